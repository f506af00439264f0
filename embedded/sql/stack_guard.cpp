#include "embedded/sql/stack_guard.h"

#include <pthread.h>

#include <cstdint>

namespace ociembedded::sql {
namespace {

// Room kept for the frames between two checks and for whatever runs after the error is thrown
// (unwinding, the error's text); sanitizers make every frame several times larger.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kReserve = 256 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kReserve = 256 * 1024;
#else
constexpr size_t kReserve = 64 * 1024;
#endif
#else
constexpr size_t kReserve = 64 * 1024;
#endif

struct StackBounds {
  uintptr_t low = 0;  // lowest usable address; 0 when unknown
  StackBounds() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    void* addr = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0) low = reinterpret_cast<uintptr_t>(addr);
    pthread_attr_destroy(&attr);
  }
};

}  // namespace

bool StackLow() {
  thread_local StackBounds bounds;
  if (bounds.low == 0) return false;
  // The frame address, not a local's: sanitizers may move locals off the stack.
  uintptr_t sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return sp < bounds.low + kReserve;
}

}  // namespace ociembedded::sql
