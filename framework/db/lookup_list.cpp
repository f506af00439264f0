/*
 * Linear search of the cached pairs. A Null or empty key never matches anything.
 */
#include "framework/db/lookup_list.h"

Variant TLookupList::ValueOfKey(const Variant& AKey) const {
  if (AKey.IsNull() || AKey.IsEmpty()) return Null();
  for (const auto& [key, value] : items_)
    if (VarSameValue(key, AKey)) return value;
  return Null();
}
