// Handle: the common part of every OCI handle and descriptor this library hands out (a magic, the
// handle type and the parent), and HandleRegistry, the process-wide set of live handles through
// which every entry point validates the pointers it receives: a stale, freed or wrong-type handle
// is found missing here and gives OCI_INVALID_HANDLE instead of being dereferenced. The registry is
// thread-safe; a handle itself is used by one call at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "ociapi/oci_types.h"

namespace ociembedded::oci {

inline constexpr uint32_t kHandleMagic = 0x4F434948;  // "OCIH"

class Handle {
 public:
  Handle(ub4 type, Handle* parent) : type_(type), parent_(parent) {}
  virtual ~Handle() { magic_ = 0; }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  ub4 Type() const { return type_; }
  Handle* Parent() const { return parent_; }
  bool Alive() const { return magic_ == kHandleMagic; }
  // The address the client holds. Most handles are their own address; the ROWID descriptor hands
  // out its documented layout.
  virtual const void* ClientAddress() const { return this; }

 private:
  friend class HandleRegistry;
  uint32_t magic_ = kHandleMagic;
  ub4 type_;
  Handle* parent_;
  std::vector<Handle*> children_;
};

class HandleRegistry {
 public:
  static HandleRegistry& Instance();

  // Takes ownership; the handle is freed with its parent.
  template <typename T>
  T* Adopt(std::unique_ptr<T> handle) {
    T* raw = handle.get();
    AdoptHandle(std::move(handle));
    return raw;
  }

  // The live handle at `address` when it has type `type` (OCI_HTYPE_SESSION and
  // OCI_HTYPE_AUTHINFO share a number), else nullptr.
  Handle* Find(const void* address, ub4 type) const;
  template <typename T>
  T* Find(const void* address) const {
    return static_cast<T*>(Find(address, T::kType));
  }
  // The live handle at `address` of any type, or nullptr.
  Handle* FindAny(const void* address) const;

  // Frees the handle and, first, everything allocated under it.
  void Free(Handle* handle);
  // Frees the children of `handle` of the given type (a statement's binds, for example).
  void FreeChildren(Handle* handle, ub4 type);
  size_t LiveCount() const;

 private:
  void AdoptHandle(std::unique_ptr<Handle> handle);
  void FreeLocked(Handle* handle, std::vector<std::unique_ptr<Handle>>& doomed);

  mutable std::recursive_mutex mutex_;
  std::unordered_map<const void*, std::unique_ptr<Handle>> live_;
};

}  // namespace ociembedded::oci
