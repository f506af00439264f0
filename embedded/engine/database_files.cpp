/*
 * Creates a database's folders and files with fixed permission bits, whatever the umask. Folders
 * get 0700 and the database file gets 0600. The lock file copies the database file's read and
 * write bits.
 */
#include "embedded/engine/database_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace ociembedded {

namespace {

// Creates path with exactly mode (the umask cannot widen nor narrow it); false if it exists.
bool CreateFileWithMode(const std::string& path, mode_t mode) {
  // Opening with at most 0600 and O_EXCL refuses an existing file, and the file is never wider
  // than owner-only before fchmod sets the exact mode.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0600);
  if (fd < 0) return false;
  ::fchmod(fd, mode);
  ::close(fd);
  return true;
}

}  // namespace

void CreatePrivateDirectories(const std::string& dir) {
  std::error_code ec;
  if (dir.empty() || std::filesystem::is_directory(dir, ec)) return;
  const std::string parent = std::filesystem::path(dir).parent_path().string();
  if (!parent.empty() && parent != dir) CreatePrivateDirectories(parent);
  if (::mkdir(dir.c_str(), 0700) == 0) ::chmod(dir.c_str(), 0700);
}

bool CreatePrivateDatabaseFile(const std::string& path) { return CreateFileWithMode(path, 0600); }

void CreateLockFileLike(const std::string& lock_file, const std::string& database) {
  struct stat st {};
  // For a database with mode 0664 the lock file also gets 0664; the owner's 0600 bits are always
  // kept.
  const mode_t mode = ::stat(database.c_str(), &st) == 0 ? (st.st_mode & 0666) | 0600 : 0600;
  CreateFileWithMode(lock_file, mode);
}

}  // namespace ociembedded
