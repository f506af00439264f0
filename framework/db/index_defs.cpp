#include "framework/db/index_defs.h"

#include "framework/core/string_utils.h"
#include "framework/db/database_error.h"

namespace {

// "a; B ;c" -> "A;B;C" for comparing key lists.
std::string NormaliseFields(const std::string& Fields) {
  std::string out;
  for (std::size_t pos = 0; pos <= Fields.size();) {
    std::size_t end = Fields.find(';', pos);
    if (end == std::string::npos) end = Fields.size();
    const std::string name = Trim(std::string_view(Fields).substr(pos, end - pos));
    if (!name.empty()) out += (out.empty() ? "" : ";") + UpperCase(name);
    pos = end + 1;
  }
  return out;
}

}  // namespace

TIndexDef* TIndexDefs::Add(const std::string& Name, const std::string& Fields,
                           TIndexOptions Options) {
  items_.push_back(std::make_unique<TIndexDef>(this, Name, Fields, Options));
  return items_.back().get();
}

TIndexDef* TIndexDefs::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    DatabaseError("List index out of bounds (" + std::to_string(Index) + ")");
  return items_[static_cast<std::size_t>(Index)].get();
}

int TIndexDefs::IndexOf(const std::string& Name) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameText(items_[i]->Name(), Name)) return static_cast<int>(i);
  return -1;
}

TIndexDef* TIndexDefs::Find(const std::string& Name) const {
  const int i = IndexOf(Name);
  if (i < 0) DatabaseError(FormatDbMessage(dbmsg::IndexNotFound, {Name}));
  return items_[static_cast<std::size_t>(i)].get();
}

TIndexDef* TIndexDefs::GetIndexForFields(const std::string& Fields, bool CaseInsensitive) const {
  const std::string want = NormaliseFields(Fields);
  if (want.empty()) return nullptr;
  for (const auto& def : items_) {
    if (CaseInsensitive && !def->Options().Contains(ixCaseInsensitive)) continue;
    if (def->Options().Contains(ixExpression)) continue;
    if (NormaliseFields(def->Fields()) == want) return def.get();
  }
  return nullptr;
}

TIndexDef* TIndexDefs::FindIndexForFields(const std::string& Fields) const {
  TIndexDef* def = GetIndexForFields(Fields, false);
  if (def == nullptr) DatabaseError("No index for fields '" + Fields + "'");
  return def;
}

void TIndexDefs::Clear() {
  items_.clear();
  updated_ = false;
}
