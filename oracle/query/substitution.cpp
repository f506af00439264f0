/*
 * Pastes the text of declared substitution variables into a statement before it is parsed.
 * ScanBindNames finds each ":name" outside literals and comments, Variables.Find matches it, and
 * the copy of the text is edited in place.
 */
#include "oracle/query/substitution.h"

#include "oracle/query/bind_names.h"
#include "oracle/query/type_codes.h"
#include "oracle/query/variables.h"

namespace {

bool HasSubstitutionVariables(const TVariables& variables) {
  for (int i = 0; i < variables.Count(); ++i)
    if (variables.Items(i)->DataType() == otSubstitution) return true;
  return false;
}

// Bytes of the ":name" occurrence at the colon; the name as written, which may differ in length
// from its upper-cased form.
size_t OccurrenceLength(std::string_view sql, size_t colon) {
  size_t end = colon + 1;
  while (end < sql.size() && IsBindNameChar(static_cast<unsigned char>(sql[end]))) ++end;
  return end - colon;
}

}  // namespace

std::string SubstituteVariables(std::string_view Sql, const TVariables& Variables) {
  std::string text(Sql);
  if (!HasSubstitutionVariables(Variables)) return text;
  auto names = ScanBindNames(Sql, true);
  TVariableSettings settings = Variables.Settings();
  // Replaces from the last occurrence back, so the positions still to be used, all taken from the
  // unchanged Sql, stay valid.
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    const TVariableData* data = Variables.Find(":" + it->Name);
    if (!data || data->DataType() != otSubstitution) continue;
    // Position is the index of the name's first character, so the colon sits one byte before it.
    size_t colon = size_t(it->Position) - 1;
    Variant value = data->Value(settings);
    std::string replacement = value.IsNull() || value.IsEmpty() ? "" : value.AsString();
    // The length is measured in the original Sql at the same index, which still holds because
    // nothing before this colon has been replaced yet.
    text.replace(colon, OccurrenceLength(Sql, colon), replacement);
  }
  return text;
}
