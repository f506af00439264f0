// TOracleDataSet: SearchRecord, Locate and Lookup over the record cache, fetching further rows as
// the search runs past the cached ones; no new query is ever sent.
#include <cmath>

#include "framework/core/date_format.h"
#include "framework/core/string_utils.h"
#include "framework/core/ui_hooks.h"
#include "framework/db/field.h"
#include "oracle/dataset/oracle_dataset.h"
#include "oracle/dataset/record_layout.h"
#include "oracle/session/session.h"

namespace {

// Decides how a search value is compared: ckEmpty matches an empty field, ckRowId compares rowid
// text, and the other kinds compare numbers, day values or normalized text.
enum TCompareKind { ckEmpty, ckInteger, ckFloat, ckDateTime, ckString, ckRowId };

// Applies the same right-trim and upper-casing to search values and to field text, so the two
// compare alike.
std::string Normalized(std::string Text, bool Trim, bool Upper) {
  if (Trim) Text = TrimRight(Text);
  return Upper ? AnsiUpperCase(Text) : Text;
}

}  // namespace

// One search value after conversion to its field's kind; Float holds date-times as day values as
// well as floats.
struct TOracleDataSet::TSearchValue {
  int Kind = ckEmpty;
  std::int64_t Integer = 0;
  double Float = 0;
  std::string Text;
};

// Prepared once by PlanSearch and applied to every record by RecordMatches. It holds the fields
// with their values in the same order, or a single rowid value. Calculated asks for calculated
// fields to be computed for each record tested.
struct TOracleDataSet::TSearchPlan {
  std::vector<TField*> Fields;
  std::vector<TSearchValue> Values;
  TSearchRecordOptions Options;
  bool RowId = false;
  bool Trim = false;
  bool Calculated = false;
};

// Moves to the found record, unless soStay is set, through a bookmark made from the RecordId bytes
// in its header; returns whether a record matched.
bool TOracleDataSet::SearchRecord(const std::string& FieldNames, const Variant& Values,
                                  TSearchRecordOptions Options) {
  const int found = FindRecordIndex(FieldNames, Values, Options);
  if (found < 0) return false;
  if (!Options.Contains(soStay)) {
    const std::int32_t id = HeaderOf(CachedRecord(found))->RecordId;
    GotoBookmark(TBookmark(reinterpret_cast<const char*>(&id), sizeof id));
  }
  return true;
}

bool TOracleDataSet::Locate(const std::string& KeyFields, const Variant& KeyValues,
                            TLocateOptions Options) {
  // Locate always searches from the first record, and a partial key becomes a prefix match.
  TSearchRecordOptions search{soFromFirst};
  if (Options.Contains(loCaseInsensitive)) search.Include(soCaseInsensitive);
  if (Options.Contains(loPartialKey)) search.Include(soPrefixMatch);
  return SearchRecord(KeyFields, KeyValues, search);
}

// Finds the first match without moving and returns ResultFields as read from that record,
// computing calculated and lookup results first. Returns Null when nothing matches.
Variant TOracleDataSet::Lookup(const std::string& KeyFields, const Variant& KeyValues,
                               const std::string& ResultFields) {
  const int found = FindRecordIndex(KeyFields, KeyValues, {soFromFirst, soStay});
  if (found < 0) return Null();
  std::vector<TField*> results;
  GetFieldList(results, ResultFields);
  char* record = CachedRecord(found);
  for (const TField* field : results)
    if (field->FieldKind() == fkCalculated || field->FieldKind() == fkLookup) {
      GetCalcFields(record);
      break;
    }
  Variant value;
  {
    const TRecordStateScope scope(*this, record);
    value = FieldValues(ResultFields);
  }
  return value;
}

// Returns the cache index of the next record matching the plan, or -1. The search starts after the
// current record, or before it when going backward. soFromFirst starts before the first record,
// and soFromLast starts after the last one once every remaining row has been fetched.
int TOracleDataSet::FindRecordIndex(const std::string& FieldNames, const Variant& Values,
                                    TSearchRecordOptions Options) {
  CheckActive();
  CheckBrowseMode();
  if (SearchOptionsInvalid(Options)) throw EDatabaseError(Name() + ".SearchRecord options invalid");
  const TSearchPlan plan = PlanSearch(FieldNames, Values, Options);
  TBusyCursor busy(Cursor());
  const bool backward = Options.Contains(soBackward) || Options.Contains(soFromLast);
  int position = current_index_;
  if (Options.Contains(soFromFirst)) position = -1;
  if (Options.Contains(soFromLast)) {
    while (FetchMore()) {
    }
    position = CachedRecordCount();
  }
  for (;;) {
    // Example: from index 5 going forward, 6, 7 and so on are tested. With 10 rows cached,
    // position 10 calls FetchMore, and -1 comes back only when no more rows arrive.
    position += backward ? -1 : 1;
    if (position < 0) return -1;
    if (position >= CachedRecordCount() && !FetchMore()) return -1;
    if (position >= CachedRecordCount()) continue;
    if (RecordMatches(CachedRecord(position), plan)) return position;
  }
}

// Converts the values to the fields' kinds once per search. A field list of exactly ROWID, case
// ignored, becomes a rowid search. Otherwise the value count must equal the field count, and a
// single non-array value serves one field. Wildcard and prefix searches treat every field as text.
TOracleDataSet::TSearchPlan TOracleDataSet::PlanSearch(const std::string& FieldNames,
                                                       const Variant& Values,
                                                       TSearchRecordOptions Options) {
  TSearchPlan plan;
  plan.Options = Options;
  plan.Trim = Session() && Session()->Preferences()->TrimStringFields();
  const bool upper = Options.Contains(soCaseInsensitive);
  const bool as_text = Options.Contains(soWildcards) || Options.Contains(soPrefixMatch);
  if (SameText(Trim(FieldNames), "ROWID")) {
    if (rowid_column_ < 0)
      DatabaseError("You cannot search a rowid if it is not included in the select list");
    plan.RowId = true;
    TSearchValue value;
    value.Kind = ckRowId;
    // Only the first element of an array is used.
    value.Text = (Values.IsArray() ? Values.GetElement(Values.LowBound()) : Values).AsString();
    plan.Values.push_back(value);
    return plan;
  }
  GetFieldList(plan.Fields, FieldNames);
  const int count = Values.IsArray() ? Values.HighBound() - Values.LowBound() + 1 : 1;
  if (count != static_cast<int>(plan.Fields.size()))
    throw EDatabaseError(Name() + ".SearchRecord: number of fields and values do not match");
  for (std::size_t i = 0; i < plan.Fields.size(); ++i) {
    const TField* field = plan.Fields[i];
    if (field->FieldKind() == fkCalculated || field->FieldKind() == fkLookup)
      plan.Calculated = true;
    const Variant raw =
        Values.IsArray() ? Values.GetElement(Values.LowBound() + static_cast<int>(i)) : Values;
    TSearchValue value;
    // Null or empty values keep ckEmpty, and so they match only empty fields.
    if (!raw.IsNull() && !raw.IsEmpty()) {
      switch (as_text ? ftString : field->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
          value.Kind = ckInteger;
          value.Integer = raw.AsInt64();
          break;
        case ftFloat:
        case ftCurrency:
        case ftBCD:
          value.Kind = ckFloat;
          value.Float = raw.AsDouble();
          break;
        case ftDate:
        case ftTime:
        case ftDateTime:
        case ftTimeStamp:
          value.Kind = ckDateTime;
          value.Float = VarIsStr(raw) ? StrToDateTime(raw.AsString()) : raw.AsDateTime();
          // Example: 45123.75 becomes 45123, so only the day is compared.
          if (Options.Contains(soDateOnly)) value.Float = std::trunc(value.Float);
          break;
        default:
          value.Text = Normalized(raw.AsString(), plan.Trim, upper);
          // Text that normalizes to nothing, such as all blanks with trimming, searches for an
          // empty field.
          value.Kind = value.Text.empty() ? ckEmpty : ckString;
      }
    }
    plan.Values.push_back(value);
  }
  return plan;
}

// A rowid plan needs no field values or calculated fields. Otherwise every field must match, and
// the loop stops at the first that does not.
bool TOracleDataSet::RecordMatches(char* Record, const TSearchPlan& Plan) {
  if (Plan.RowId) return RecordRowId(Record) == Plan.Values[0].Text;
  if (Plan.Calculated) GetCalcFields(Record);
  bool match = true;
  {
    const TRecordStateScope scope(*this, Record);
    for (std::size_t i = 0; i < Plan.Fields.size() && match; ++i)
      match = FieldMatches(Plan.Fields[i], Plan.Values[i], Plan);
  }
  return match;
}

// A null field never matches a non-empty value. Numbers and day values must be exactly equal, with
// both sides truncated under soDateOnly. Text compares after normalization, by wildcard pattern,
// or cut to the value's length for a prefix match: field ABCDEF against ABC compares ABC.
bool TOracleDataSet::FieldMatches(const TField* Field, const TSearchValue& Value,
                                  const TSearchPlan& Plan) {
  if (Value.Kind == ckEmpty) return ValueEmpty(Field);
  if (Field->IsNull()) return false;
  switch (Value.Kind) {
    case ckInteger:
      return Field->AsLargeInt() == Value.Integer;
    case ckFloat:
      return Field->AsFloat() == Value.Float;
    case ckDateTime: {
      double have = Field->AsDateTime();
      if (Plan.Options.Contains(soDateOnly)) have = std::trunc(have);
      return have == Value.Float;
    }
    default: {
      std::string text =
          Normalized(Field->AsString(), Plan.Trim, Plan.Options.Contains(soCaseInsensitive));
      if (Plan.Options.Contains(soWildcards)) return WildcardMatch(text, Value.Text);
      if (Plan.Options.Contains(soPrefixMatch) && text.size() > Value.Text.size())
        text.resize(Value.Text.size());
      return text == Value.Text;
    }
  }
}
