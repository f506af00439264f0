// TReentrantLock: the recursive lock of the data-access layer (the process-wide client-library lock
// and each session's lock). The owning thread may enter again; every entry is balanced by one
// release. A release by a thread that does not hold the lock does nothing, so an unmatched release
// (an error built after a call that took no lock) can never unbalance it. Any thread.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class TReentrantLock {
 public:
  TReentrantLock() = default;
  TReentrantLock(const TReentrantLock&) = delete;
  TReentrantLock& operator=(const TReentrantLock&) = delete;

  void Acquire();
  // Gives up one entry when the calling thread holds the lock; otherwise does nothing.
  void Release();
  bool HeldByCurrentThread() const;
  // Entries of the calling thread (0 when another thread or none holds it).
  int EntryCount() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable free_;
  std::thread::id owner_;
  int count_ = 0;
};

// Holds a TReentrantLock for a scope, optionally (a null lock or Enabled false takes nothing).
class TReentrantLockGuard {
 public:
  explicit TReentrantLockGuard(TReentrantLock* Lock, bool Enabled = true)
      : lock_(Enabled ? Lock : nullptr) {
    if (lock_) lock_->Acquire();
  }
  ~TReentrantLockGuard() {
    if (lock_) lock_->Release();
  }
  TReentrantLockGuard(const TReentrantLockGuard&) = delete;
  TReentrantLockGuard& operator=(const TReentrantLockGuard&) = delete;

 private:
  TReentrantLock* lock_;
};
