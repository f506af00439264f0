/*
 * Maps the data-set state, data event and field type enums to their names. Each table is indexed
 * by the enumerator's value. Its entries must therefore stay in declaration order, and its size
 * must equal the enumerator count (13, 15 and 38).
 */
#include "framework/db/db_types.h"

#include <array>

const char* DataSetStateName(TDataSetState state) {
  static constexpr std::array<const char*, 13> kNames = {
      "dsInactive",   "dsBrowse",       "dsEdit",     "dsInsert",   "dsSetKey",
      "dsCalcFields", "dsFilter",       "dsNewValue", "dsOldValue", "dsCurValue",
      "dsBlockRead",  "dsInternalCalc", "dsOpening"};
  // at() throws std::out_of_range for a value past the last state, such as a cast integer, instead
  // of reading past the array.
  return kNames.at(static_cast<std::size_t>(state));
}

const char* DataEventName(TDataEvent event) {
  static constexpr std::array<const char*, 15> kNames = {
      "deFieldChange",    "deRecordChange",    "deDataSetChange",      "deDataSetScroll",
      "deLayoutChange",   "deUpdateRecord",    "deUpdateState",        "deCheckBrowseMode",
      "dePropertyChange", "deFieldListChange", "deFocusControl",       "deParentScroll",
      "deConnectChange",  "deReconcileError",  "deDisabledStateChange"};
  return kNames.at(static_cast<std::size_t>(event));
}

const char* FieldTypeName(TFieldType type) {
  // These names drop the ft prefix, while the state and event tables keep ds and de.
  static constexpr std::array<const char*, 38> kNames = {
      "Unknown",     "String",    "SmallInt",  "Integer",    "Word",     "Boolean",    "Float",
      "Currency",    "BCD",       "Date",      "Time",       "DateTime", "Bytes",      "VarBytes",
      "AutoInc",     "Blob",      "Memo",      "Graphic",    "FmtMemo",  "ParadoxOle", "DBaseOle",
      "TypedBinary", "Cursor",    "FixedChar", "WideString", "Largeint", "ADT",        "Array",
      "Reference",   "DataSet",   "OraBlob",   "OraClob",    "Variant",  "Interface",  "IDispatch",
      "Guid",        "TimeStamp", "FMTBcd"};
  return kNames.at(static_cast<std::size_t>(type));
}
