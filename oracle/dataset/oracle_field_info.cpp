/*
 * Stores descriptors in insertion order, each owned by the list through a unique_ptr, so a
 * reference returned by Add stays valid as the list grows. Find and UniqueName both compare names
 * ignoring case.
 */
#include "oracle/dataset/oracle_field_info.h"

#include "framework/core/string_utils.h"

TOracleFieldInfo& TOracleFieldInfoList::Add() {
  items_.push_back(std::make_unique<TOracleFieldInfo>());
  return *items_.back();
}

TOracleFieldInfo* TOracleFieldInfoList::Find(const std::string& Name) {
  for (auto& item : items_)
    if (SameText(item->Name, Name)) return item.get();
  return nullptr;
}

std::string TOracleFieldInfoList::UniqueName(const std::string& Name) const {
  auto taken = [&](const std::string& Candidate) {
    for (const auto& item : items_)
      if (SameText(item->Name, Candidate)) return true;
    return false;
  };
  if (!taken(Name)) return Name;
  // Suffixes are tried in order: with NAME and NAME_1 taken, NAME_2 is returned.
  for (int n = 1;; ++n) {
    std::string candidate = Name + "_" + std::to_string(n);
    if (!taken(candidate)) return candidate;
  }
}
