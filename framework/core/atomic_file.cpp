/*
 * Implements the helpers for private, shared settings files. These are an exclusive flock on a
 * lock file, a stat-based change stamp, whole-file reads, atomic replacement and creation of 0700
 * folders. Writes go through a uniquely named temporary file in the target's folder, then write,
 * fsync, close and rename over the target, then an fsync of the folder. Any failure up to the
 * rename removes the temporary file and leaves the target unchanged. Every error names the file
 * and appends strerror(errno).
 */
#include "framework/core/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>

#include "framework/core/exceptions.h"

namespace {

std::string Reason() { return std::strerror(errno); }

// Settings files hold what a user keeps to himself (scrambled passwords among it): whatever the
// umask, folders made here are 0700 and files 0600, and a file written again loses any access of
// the group and others that it had.
constexpr mode_t kPrivateDirectoryMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;

// Keeps the owner's bits, adds read and write for the owner, and drops group, others and special
// bits: 0644 gives 0600, 0755 gives 0700, 0444 gives 0600.
mode_t PrivateModeOf(mode_t mode) { return (mode & 0700) | kPrivateFileMode; }

void MakeParentDirectories(const std::string& path) {
  CreatePrivateDirectories(std::filesystem::path(path).parent_path().string());
}

// Closes a descriptor on scope exit.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

void WriteAll(int fd, const std::string& content, const std::string& path) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EWriteError("Cannot write file \"" + path + "\". " + Reason());
    done += static_cast<std::size_t>(n);
  }
}

void SyncDirectory(const std::string& path) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (dir.empty()) dir = ".";
  Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());  // best effort: the rename itself already happened
}

}  // namespace

TFileLock::TFileLock(const std::string& path) {
  MakeParentDirectories(path);
  Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kPrivateFileMode));
  if (fd.get() < 0) throw EFOpenError("Cannot open file \"" + path + "\". " + Reason());
  struct stat st {};
  // Tightened only for files this user owns, e.g. 0644 compares unequal to 0600 and is changed.
  if (::fstat(fd.get(), &st) == 0 && st.st_uid == ::getuid() &&
      (st.st_mode & 07777) != PrivateModeOf(st.st_mode))
    ::fchmod(fd.get(), PrivateModeOf(st.st_mode));  // best effort: the lock works either way
  // Blocks until the exclusive lock is held, retrying when a signal interrupts the wait.
  while (::flock(fd.get(), LOCK_EX) != 0) {
    if (errno != EINTR) throw EFOpenError("Cannot lock file \"" + path + "\". " + Reason());
  }
  // Ownership passes to the member so the guard does not close it; a throw earlier closes the
  // descriptor.
  fd_ = fd.release();
}

TFileLock::~TFileLock() {
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
}

TFileStamp FileStamp(const std::string& path) {
  struct stat st {};
  // A missing or unreadable file gives the default stamp (exists false, zeros), so two such stamps
  // compare equal.
  if (::stat(path.c_str(), &st) != 0) return {};
  return {true, static_cast<std::uint64_t>(st.st_ino), static_cast<std::uint64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool TFileStamp::Settled() const {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t now_ns = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  // Settled only when the mtime is more than two seconds old: mtime 10.5 s and now 12.4 s differ
  // by 1.9 s, which is not settled.
  return now_ns - mtime_ns > 2'000'000'000;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // Only a missing file or a non-folder path component means "no file"; other open errors throw.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throw EFOpenError("Cannot open file \"" + path + "\". " + Reason());
  }
  std::string content;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EReadError("Cannot read file \"" + path + "\". " + Reason());
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

void WriteFileAtomically(const std::string& path, const std::string& content) {
  static std::atomic<unsigned> counter{0};
  MakeParentDirectories(path);
  // The counter is atomic, so threads of one process get distinct names, and the pid separates
  // processes; O_EXCL refuses a leftover file of the same name.
  const std::string temp =
      path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode));
  if (fd.get() < 0) throw EFCreateError("Cannot create file \"" + temp + "\". " + Reason());
  try {
    struct stat st {};
    const mode_t mode =
        ::stat(path.c_str(), &st) == 0 ? PrivateModeOf(st.st_mode) : kPrivateFileMode;
    if (::fchmod(fd.get(), mode) != 0)
      throw EFCreateError("Cannot create file \"" + temp + "\". " + Reason());
    WriteAll(fd.get(), content, temp);
    // Data is flushed before the rename, so the target name is only ever given to fully written
    // content.
    if (::fsync(fd.get()) != 0)
      throw EWriteError("Cannot write file \"" + temp + "\". " + Reason());
    // Released first so the guard does not close the descriptor a second time; an error from close
    // is still reported.
    if (::close(fd.release()) != 0)
      throw EWriteError("Cannot write file \"" + temp + "\". " + Reason());
    if (::rename(temp.c_str(), path.c_str()) != 0)
      throw EWriteError("Cannot replace file \"" + path + "\". " + Reason());
  } catch (...) {
    ::unlink(temp.c_str());
    // The temporary file is unlinked on every failure in this block, including a failed rename.
    throw;
  }
  // Outside the try: after the rename the temporary name no longer exists, and a failed folder
  // sync is ignored.
  SyncDirectory(path);
}

void CreatePrivateDirectories(const std::string& dir) {
  if (dir.empty()) return;
  std::error_code ec;
  // An existing folder keeps whatever mode it has.
  if (std::filesystem::is_directory(dir, ec)) return;
  const std::filesystem::path parent = std::filesystem::path(dir).parent_path();
  // Parents are made first; the comparison stops the recursion at the root, whose parent is
  // itself.
  if (!parent.empty() && parent.string() != dir) CreatePrivateDirectories(parent.string());
  if (::mkdir(dir.c_str(), kPrivateDirectoryMode) == 0) {
    ::chmod(dir.c_str(), kPrivateDirectoryMode);  // the umask may have taken bits away
    return;
  }
  // Another process or thread created it between the check and mkdir.
  if (errno == EEXIST && std::filesystem::is_directory(dir, ec)) return;  // made meanwhile
  throw EFCreateError("Cannot create folder \"" + dir + "\". " + Reason());
}

void RestrictToOwner(const std::string& path) {
  struct stat st {};
  // Does nothing when stat fails, the file belongs to another user, or group and others already
  // have no access. 07700 keeps the owner and special bits.
  if (::stat(path.c_str(), &st) != 0 || st.st_uid != ::getuid() || (st.st_mode & 077) == 0) return;
  ::chmod(path.c_str(), st.st_mode & 07700);
}
