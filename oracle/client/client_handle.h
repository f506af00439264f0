// TClientHandle: owns one client handle (environment, error, service context, server, user
// session…) and frees it when freed explicitly or destroyed. Move-only; used by the thread of its
// owner.
#pragma once

#include <utility>

#include "oracle/client/oci_calls.h"

template <class T, ub4 Type>
class TClientHandle {
 public:
  TClientHandle() = default;
  ~TClientHandle() { Free(); }
  TClientHandle(const TClientHandle&) = delete;
  TClientHandle& operator=(const TClientHandle&) = delete;
  TClientHandle(TClientHandle&& Other) noexcept : handle_(std::exchange(Other.handle_, nullptr)) {}
  TClientHandle& operator=(TClientHandle&& Other) noexcept {
    if (this != &Other) {
      Free();
      handle_ = std::exchange(Other.handle_, nullptr);
    }
    return *this;
  }

  T* Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

  // Allocates the handle under Env unless it exists; a failure raises for Caller.
  void Allocate(OCIEnv* Env, const oci::TCaller& Caller) {
    if (!handle_) oci::HandleAlloc(Env, reinterpret_cast<void**>(&handle_), Type, Caller);
  }
  // For calls that create or replace the handle in place (OCIEnvCreate, OCILdaToSvcCtx).
  T** Address() { return &handle_; }

  // Gives up a handle the holder only borrowed (another session's, a pooled connection's),
  // without freeing it.
  void Release() noexcept { handle_ = nullptr; }

  // A handle the client refuses to free is lost: a destructor has nobody to tell.
  void Free() noexcept {
    if (!handle_) return;
    try {
      (void)oci::HandleFree(handle_, Type);
    } catch (...) {
      // The client library went away first: its handles went with it.
    }
    handle_ = nullptr;
  }

 private:
  T* handle_ = nullptr;
};

// Frees a descriptor its owner holds (a LOB locator, a timestamp), for destructors and log-off
// paths where nothing can be reported: a descriptor the client refuses to free is lost, and one
// whose library went away first went with it.
inline void FreeClientDescriptor(void* Descriptor, ub4 Type) noexcept {
  if (!Descriptor) return;
  try {
    (void)oci::DescriptorFree(Descriptor, Type);
  } catch (...) {
  }
}
