/*
 * Keeps a collection of index descriptions whose names are unique ignoring case, and finds an
 * index either by name or by its list of key fields. Every rename is checked against the owning
 * TIndexDefs. Key lists are compared only after NormaliseFields has trimmed and upper-cased each
 * name. TIndexDefs::Update, the collection's change hook, clears Updated and forwards the changed
 * item to OnUpdate.
 */
#include "framework/db/index_defs.h"

#include "framework/core/string_utils.h"
#include "framework/db/database_error.h"

namespace {

// "a; B ;c" -> "A;B;C" for comparing key lists.
std::string NormaliseFields(const std::string& Fields) {
  // Blank entries are dropped, so ";;a ;" gives "A".
  std::string out;
  // The loop runs while pos <= size so the segment after the last ';' is still read. pos = end + 1
  // then ends the loop.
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

TIndexDef::TIndexDef(TIndexDefs* Owner, const std::string& Name, const std::string& Fields,
                     TIndexOptions Options)
    : TIndexDef(static_cast<TCollection*>(Owner)) {
  SetName(Name);
  fields_ = Fields;
  options_ = Options;
  // Fields and options are stored directly, so the whole construction reports a single change.
  Changed(false);
}

TIndexDefs* TIndexDef::Collection() const {
  return dynamic_cast<TIndexDefs*>(TCollectionItem::Collection());
}

void TIndexDef::SetName(const std::string& Value) {
  // Setting the same name again sends no change notification.
  if (Value == name_) return;
  // An item outside a collection, and an empty name, skip the duplicate check, so several unnamed
  // indexes can coexist.
  if (TIndexDefs* defs = Collection(); defs != nullptr && !Value.empty()) {
    const int i = defs->IndexOf(Value);
    // Finding itself is allowed, so renaming "idx" to "IDX" passes.
    if (i >= 0 && defs->Items(i) != this)
      DatabaseError(FormatDbMessage("Duplicate name '%s' in %s", {Value, defs->ClassName()}));
  }
  name_ = Value;
  Changed(false);
}

void TIndexDef::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TIndexDef*>(Source);
  if (source == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Assigning an index to itself changes nothing.
  if (source == this) return;
  // Goes through SetName, so a duplicate name raises before any other property is copied.
  SetName(source->name_);
  fields_ = source->fields_;
  options_ = source->options_;
  desc_fields_ = source->desc_fields_;
  case_ins_fields_ = source->case_ins_fields_;
  expression_ = source->expression_;
  source_ = source->source_;
  Changed(false);
}

TIndexDefs::TIndexDefs(TPersistent* AOwner)
    : TCollection(AOwner, CollectionItemClass<TIndexDef>()) {}

TIndexDef* TIndexDefs::Add(const std::string& Name, const std::string& Fields,
                           TIndexOptions Options) {
  return AddConfigured<TIndexDef>([&](TIndexDef* def) {
    def->SetName(Name);
    def->SetFields(Fields);
    def->SetOptions(Options);
  });
}

TIndexDef* TIndexDefs::AddIndexDef() { return static_cast<TIndexDef*>(TCollection::Add()); }

TIndexDef* TIndexDefs::Items(int Index) const {
  // Checked here, so every caller in this class that reads by position gets the database error
  // rather than an unchecked access.
  if (Index < 0 || Index >= Count())
    DatabaseError("List index out of bounds (" + std::to_string(Index) + ")");
  return static_cast<TIndexDef*>(TCollection::Items(Index));
}

int TIndexDefs::IndexOf(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name(), Name)) return i;
  return -1;
}

TIndexDef* TIndexDefs::Find(const std::string& Name) const {
  const int i = IndexOf(Name);
  if (i < 0) DatabaseError(FormatDbMessage(dbmsg::IndexNotFound, {Name}));
  return Items(i);
}

TIndexDef* TIndexDefs::GetIndexForFields(const std::string& Fields, bool CaseInsensitive) const {
  const std::string want = NormaliseFields(Fields);
  // An empty or all-blank list matches no index.
  if (want.empty()) return nullptr;
  for (int i = 0; i < Count(); ++i) {
    TIndexDef* def = Items(i);
    // With CaseInsensitive set, only indexes carrying ixCaseInsensitive qualify. Without it,
    // indexes of any case rule match.
    if (CaseInsensitive && !def->Options().Contains(ixCaseInsensitive)) continue;
    // Expression indexes are never matched against a field list.
    if (def->Options().Contains(ixExpression)) continue;
    if (NormaliseFields(def->Fields()) == want) return def;
  }
  return nullptr;
}

TIndexDef* TIndexDefs::FindIndexForFields(const std::string& Fields) const {
  TIndexDef* def = GetIndexForFields(Fields, false);
  if (def == nullptr) DatabaseError("No index for fields '" + Fields + "'");
  return def;
}

void TIndexDefs::Update(TCollectionItem* Item) {
  // Any change marks the list as not updated, until whoever fills it calls SetUpdated(true).
  updated_ = false;
  if (OnUpdate) OnUpdate(this, static_cast<TIndexDef*>(Item));
}
