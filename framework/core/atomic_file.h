// Building blocks for settings files shared between processes: an advisory lock on a lock file
// (flock, released when the object goes away), whole-file atomic replacement (temporary file in the
// same folder, fsync, rename, fsync of the folder) and a cheap change stamp (inode, size, mtime) so
// readers re-read only when a file changed. The files are private to their user, whatever the
// umask: folders created here are 0700, files and lock files 0600, and a file replaced or a lock
// file taken loses any access of the group and others. Errors raise EFOpenError / EFCreateError /
// EWriteError naming the file. Objects are used by one thread; the functions are thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Holds an exclusive flock on the file at path (created with its folders when missing).
class TFileLock {
 public:
  explicit TFileLock(const std::string& path);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

 private:
  int fd_ = -1;
};

// Identity of a file's current content as far as stat tells; equal stamps mean "not changed".
struct TFileStamp {
  bool exists = false;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t mtime_ns = 0;
  bool operator==(const TFileStamp&) const = default;
  // False while the mtime is so recent that another change within the filesystem's timestamp
  // granularity could leave the stamp equal (and the inode number may be reused by a rename):
  // a cache must not trust an equal stamp that is not settled.
  bool Settled() const;
};

TFileStamp FileStamp(const std::string& path);

// The whole file, or nullopt when it does not exist. Other errors raise EFOpenError/EReadError.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Replaces the file's content atomically, creating missing folders.
void WriteFileAtomically(const std::string& path, const std::string& content);

// Creates the folder and its missing parents, each 0700.
void CreatePrivateDirectories(const std::string& dir);

// Takes the group's and others' access away from a file or folder of this user (what earlier
// versions created with the default mode). Best effort: never raises.
void RestrictToOwner(const std::string& path);
