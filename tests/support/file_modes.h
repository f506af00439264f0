// File modes in tests: the permission bits of a path, and a umask set for one scope.
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace testing_support {

inline mode_t ModeOf(const std::filesystem::path& Path) {
  struct stat st {};
  EXPECT_EQ(::stat(Path.c_str(), &st), 0) << Path;
  return st.st_mode & 07777;
}

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t Mask) : old_(::umask(Mask)) {}
  ~ScopedUmask() { ::umask(old_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t old_;
};

}  // namespace testing_support
