/*
 * Implements the recursive lock with a mutex guarding the owner and count, and a condition
 * variable that wakes one waiter when the count falls to zero.
 */
#include "oracle/client/reentrant_lock.h"

void TReentrantLock::Acquire() {
  std::unique_lock<std::mutex> guard(mutex_);
  const auto self = std::this_thread::get_id();
  if (count_ > 0 && owner_ == self) {
    ++count_;
    return;
  }
  // While another thread owns the lock, this waits until its last release.
  free_.wait(guard, [this] { return count_ == 0; });
  owner_ = self;
  count_ = 1;
}

void TReentrantLock::Release() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (count_ == 0 || owner_ != std::this_thread::get_id()) return;
  if (--count_ == 0) {
    owner_ = std::thread::id();
    free_.notify_one();
  }
}

bool TReentrantLock::HeldByCurrentThread() const { return EntryCount() > 0; }

int TReentrantLock::EntryCount() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return owner_ == std::this_thread::get_id() ? count_ : 0;
}
