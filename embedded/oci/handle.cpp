/*
 * Keeps every handle in a map keyed by the address the client holds, and links each handle into
 * its parent's child list so that freeing a handle frees its whole subtree. Lookups and frees take
 * the recursive mutex. A freed handle is unlinked while the lock is held, but it is destroyed only
 * after the lock is released.
 */
#include "embedded/oci/handle.h"

#include <algorithm>
#include <new>

namespace ociembedded::oci {

HandleRegistry& HandleRegistry::Instance() {
  // Never destroyed: clients may free handles from their own exit handlers.
  alignas(HandleRegistry) static unsigned char storage[sizeof(HandleRegistry)];
  // Function-local static initialisation runs once, even when several threads race to the first
  // call.
  static HandleRegistry* instance = ::new (storage) HandleRegistry();
  return *instance;
}

void HandleRegistry::AdoptHandle(std::unique_ptr<Handle> handle) {
  std::lock_guard lock(mutex_);
  if (handle->parent_ != nullptr) handle->parent_->children_.push_back(handle.get());
  const void* address = handle->ClientAddress();
  // The key is ClientAddress, not the object's own address, so a ROWID descriptor is found from
  // the layout pointer the client holds.
  live_[address] = std::move(handle);
}

Handle* HandleRegistry::FindAny(const void* address) const {
  if (address == nullptr) return nullptr;
  std::lock_guard lock(mutex_);
  auto it = live_.find(address);
  if (it == live_.end() || !it->second->Alive()) return nullptr;
  return it->second.get();
}

Handle* HandleRegistry::Find(const void* address, ub4 type) const {
  Handle* h = FindAny(address);
  return h != nullptr && h->Type() == type ? h : nullptr;
}

// Each child's own call erases it from this handle's child list, so taking back() until the list
// is empty terminates. The subtree lands in doomed deepest first, with this handle last.
void HandleRegistry::FreeLocked(Handle* handle, std::vector<std::unique_ptr<Handle>>& doomed) {
  while (!handle->children_.empty()) FreeLocked(handle->children_.back(), doomed);
  if (Handle* parent = handle->parent_) {
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
  }
  auto it = live_.find(handle->ClientAddress());
  if (it != live_.end()) {
    doomed.push_back(std::move(it->second));
    live_.erase(it);
  }
}

void HandleRegistry::Free(Handle* handle) {
  std::vector<std::unique_ptr<Handle>> doomed;
  {
    std::lock_guard lock(mutex_);
    FreeLocked(handle, doomed);
  }
  // Children first (they were collected first), outside the lock: destructors may end sessions.
  for (auto& h : doomed) h.reset();
}

void HandleRegistry::FreeChildren(Handle* handle, ub4 type) {
  std::vector<std::unique_ptr<Handle>> doomed;
  {
    std::lock_guard lock(mutex_);
    std::vector<Handle*> matching;
    // The matches are copied out first because FreeLocked erases from children_ while it runs.
    for (Handle* c : handle->children_)
      if (c->Type() == type) matching.push_back(c);
    for (Handle* c : matching) FreeLocked(c, doomed);
  }
  for (auto& h : doomed) h.reset();
}

size_t HandleRegistry::LiveCount() const {
  std::lock_guard lock(mutex_);
  return live_.size();
}

}  // namespace ociembedded::oci
