// TLookupList: the cached (key, result) pairs of a lookup field whose LookupCache is set, read
// once from the lookup record set so calculating the field needs no search there. Keys are single
// values or Variant arrays for several key fields. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "framework/core/variant.h"

class TLookupList {
 public:
  TLookupList() = default;
  TLookupList(const TLookupList&) = delete;
  TLookupList& operator=(const TLookupList&) = delete;

  void Add(const Variant& AKey, const Variant& AValue) { items_.emplace_back(AKey, AValue); }
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  // The value of the first pair whose key equals AKey (VarSameValue); Null when none.
  Variant ValueOfKey(const Variant& AKey) const;

 private:
  std::vector<std::pair<Variant, Variant>> items_;
};
