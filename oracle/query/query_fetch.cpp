// TOracleQuery: the describe of a select list, the buffers and defines, the fetch loop and the
// pieces of LONG values.
#include <algorithm>
#include <cstring>

#include "framework/core/dispatcher.h"
#include "oracle/client/client_library.h"
#include "oracle/client/oci_calls.h"
#include "oracle/query/lob_locator.h"
#include "oracle/query/query.h"
#include "oracle/query/type_codes.h"
#include "oracle/session/session.h"
#include "oracle/session/session_requirement.h"

namespace {

// The code OCI7 leaves in cda_.rc when Odescr is asked for a position past the last select-list
// column; it ends the describe loop.
constexpr int kEndOfSelectList = 1007;
// OCI7 row-buffer bytes for each LONG element; the rest of a longer value is read later with
// Oflng.
constexpr int32_t kOCI7LongElement = 4096;
// Largest sb4, given as the value size of a LONG defined for dynamic fetch under OCI8.
constexpr sb4 kDynamicLongSize = 2147483647;

bool IsLongType(int Type) { return Type == otLong || Type == otLongRaw; }

}  // namespace

// ---- Describe -----------------------------------------------------------------------------------

TFieldData& TOracleQuery::AddColumn() {
  // columns_ keeps a pointer to each new field in select-list order, and Column(Index) reads
  // through that pointer.
  auto* field = static_cast<TFieldData*>(fields_.Add());
  columns_.push_back(field);
  return *field;
}

// Empties columns_ before fields_, so no pointer to a cleared field stays reachable.
void TOracleQuery::ClearColumns() {
  columns_.clear();
  has_locators_ = false;
  fields_.Clear();
}

// Batch size is reset to read_buffer_, then each column is described: OCI8 by its parameter count,
// OCI7 until the end-of-select-list code. Buffer types are chosen, and only then are buffers
// allocated. On any failure, columns and the parsed text are dropped and the exception is
// rethrown, so described_ is set only on success.
void TOracleQuery::DescribeColumns() {
  rows_per_buffer_ = read_buffer_;
  ClearColumns();
  try {
    if (oci8_) {
      ub4 count = 0;
      {
        TSessionCallGuard guard(*this);
        CheckStatement(oci::AttrGetStatus(stmt_, OCI_HTYPE_STMT, &count, nullptr,
                                          OCI_ATTR_PARAM_COUNT, err_.Get()),
                       false);
      }
      for (ub4 position = 1; position <= count; ++position) {
        TFieldData& field = AddColumn();
        DescribeColumn8(field, position);
      }
    } else {
      for (sword position = 1;; ++position) {
        sb4 size = 0;
        sb2 type = 0, precision = 0, scale = 0, nullable = 0;
        std::string name;
        sword status;
        {
          TSessionCallGuard guard(*this);
          status = oci::Odescr(&cda_, position, size, type, name, precision, scale, nullable);
        }
        // A failing status with any other return code goes on to CheckStatement and throws there.
        if (status != 0 && cda_.rc == kEndOfSelectList) break;
        CheckStatement(status, false);
        TFieldData& field = AddColumn();
        field.DataSize = size;
        field.ServerType = type;
        field.Name = name;
        field.Precision = precision;
        field.Scale = scale;
        field.Nullable = nullable;
      }
    }
    bool has_long = false;
    for (int i = 0; i < FieldCount(); ++i) {
      TFieldData& field = MutableColumn(i);
      // Precision 0 with scale -127 is given scale 0 before the numeric mapping in DecideBuffer
      // sees it.
      if (field.Scale == -127 && field.Precision == 0) field.Scale = 0;
      DecideBuffer(field);
      has_long = has_long || IsLongType(field.BufferType);
    }
    // A LONG column forces one row per batch; Allocate below uses this size, so it must be settled
    // first.
    if (has_long) rows_per_buffer_ = 1;
    for (int i = 0; i < FieldCount(); ++i) {
      MutableColumn(i).Allocate(session_, rows_per_buffer_);
      has_locators_ = has_locators_ || MutableColumn(i).Locator();
    }
  } catch (...) {
    ClearColumns();
    ForgetParsedText();
    throw;
  }
  described_ = true;
}

// Required attributes go through read, which throws through CheckStatement on err_. Character size
// and charset form are optional, so they are read through err2_ and a failure leaves the field
// unchanged.
void TOracleQuery::DescribeColumn8(TFieldData& Field, ub4 Position) {
  TSessionCallGuard guard(*this);
  void* param = nullptr;
  CheckStatement(oci::ParamGet(stmt_, OCI_HTYPE_STMT, err_.Get(), &param, Position), false);
  auto read = [&](void* value, ub4 attribute) {
    CheckStatement(oci::AttrGetStatus(param, OCI_DTYPE_PARAM, value, nullptr, attribute, err_.Get()),
                   false);
  };
  ub2 size = 0, type = 0;
  read(&size, OCI_ATTR_DATA_SIZE);
  Field.DataSize = size;
  if (OCI9Available()) {
    ub2 characters = 0;
    if (oci::AttrGetStatus(param, OCI_DTYPE_PARAM, &characters, nullptr, OCI_ATTR_CHAR_SIZE,
                           err2_.Get()) == OCI_SUCCESS)
      Field.CharLength = int16_t(characters);
  }
  read(&type, OCI_ATTR_DATA_TYPE);
  Field.ServerType = int16_t(type);
  ub1 form = SQLCS_IMPLICIT;
  if (oci::AttrGetStatus(param, OCI_DTYPE_PARAM, &form, nullptr, OCI_ATTR_CHARSET_FORM,
                         err2_.Get()) == OCI_SUCCESS && form != 0)
    Field.CharsetForm = form;
  OraText* name = nullptr;
  ub4 name_length = 0;
  CheckStatement(oci::AttrGetStatus(param, OCI_DTYPE_PARAM, &name, &name_length, OCI_ATTR_NAME,
                                    err_.Get()),
                 false);
  // The name is cut to at most 30 bytes; a null name pointer gives an empty name.
  Field.Name.assign(reinterpret_cast<const char*>(name), name ? std::min<ub4>(name_length, 30) : 0);
  sb2 precision = 0;
  sb1 scale = 0;
  ub1 nullable = 0;
  read(&precision, OCI_ATTR_PRECISION);
  read(&scale, OCI_ATTR_SCALE);
  read(&nullable, OCI_ATTR_IS_NULL);
  Field.Precision = precision;
  Field.Scale = scale;
  Field.Nullable = nullable;
}

// Maps the server type code to the buffer type and the bytes per row used by Allocate and the
// defines.
void TOracleQuery::DecideBuffer(TFieldData& Field) {
  // Asked only where it matters: the probe itself is a query of numbers.
  auto bytes_per_character = [this] { return session_->BytesPerCharacterInUse(); };
  switch (Field.ServerType) {
    case 2:
    case 100:
    // For example, ServerType 2 asks the session for a mapping from Precision and Scale, which
    // string_fields_only_ can force to a string.
    case 101: {
      const TNumericMapping mapping =
          session_->NumericColumnMapping(Field.Precision, Field.Scale, string_fields_only_);
      Field.BufferType = int16_t(mapping.ExternalType);
      Field.ElementSize = mapping.BufferSize;
      break;
    }
    case 8:
    case 24:
      Field.BufferType = Field.ServerType == 8 ? otLong : otLongRaw;
      // Under OCI8 a LONG has no row buffer, since its value arrives in pieces through
      // LongPieceCallback; under OCI7 each row gets kOCI7LongElement bytes.
      Field.ElementSize = oci8_ ? 0 : kOCI7LongElement;
      break;
    case 11:
    case 104:
      Field.BufferType = otString;
      // At least 19 bytes: a DataSize of 10 gives max(11, 19) = 19.
      Field.ElementSize = std::max(Field.DataSize + 1, 19);
      break;
    case 12:
      Field.BufferType = string_fields_only_ ? otString : otDate;
      // As a string, a date takes the session's date format length plus a terminator; otherwise it
      // takes the 7-byte date buffer.
      Field.ElementSize = string_fields_only_ ? session_->DateFormatLength() + 1 : 7;
      break;
    case 23:
      Field.BufferType = otString;
      // Two characters per raw byte plus a terminator: a DataSize of 16 gives 33.
      Field.ElementSize = Field.DataSize * 2 + 1;
      break;
    case 106:
      Field.BufferType = otString;
      Field.ElementSize = 255;
      break;
    case 108:
      CheckOracleRequirement(session_, "A query with objects", rqOCI8);
      throw Exception("Column " + Field.Name + ": object columns are not supported yet");
    case 110:
      CheckOracleRequirement(session_, "A query with references", rqOCI8);
      throw Exception("Column " + Field.Name + ": reference columns are not supported yet");
    case 112:
    case 113:
    case 114:
      CheckOracleRequirement(session_, "A query with LOB's", rqOCI8);
      // For a LOB the row buffer holds one pointer-sized descriptor for each row.
      Field.BufferType = Field.ServerType;
      Field.ElementSize = sizeof(void*);
      break;
    case 116:
      CheckOracleRequirement(session_, "A query with sub-queries", rqOCI8);
      throw Exception("Column " + Field.Name + ": cursor columns are not supported yet");
    case 187:
    case 188:
    case 232:
      // With the preference set, a timestamp is fetched as a string of 50 characters at the
      // session's bytes per character; the probe runs only on this path.
      if (session_->Preferences()->TimestampAsString()) {
        Field.BufferType = otString;
        Field.ElementSize = bytes_per_character() * 50;
      } else {
        CheckOracleRequirement(session_, "A query with timestamps", rqOCI8);
        Field.BufferType = Field.ServerType;
        Field.ElementSize = sizeof(void*);
      }
      break;
    case 189:
    case 190:
      Field.BufferType = otString;
      Field.ElementSize = bytes_per_character() * 20;
      break;
    default:
      Field.BufferType = otString;
      // Any other type is read as a string of DataSize plus a terminator.
      Field.ElementSize = Field.DataSize + 1;
      break;
  }
}

void TOracleQuery::DefineColumns() {
  TSessionCallGuard guard(*this);
  for (int i = 0; i < FieldCount(); ++i) {
    TFieldData& field = MutableColumn(i);
    // Type 106 is defined with its server type code and every other column with its buffer type,
    // although DecideBuffer gives 106 a string buffer.
    const ub2 type = field.ServerType == 106 ? 106 : ub2(field.BufferType);
    // Columns with descriptors, such as LOBs and timestamps, are defined over the descriptor array
    // rather than the data buffer.
    void* buffer = field.Descriptors() ? static_cast<void*>(field.Descriptors()) : field.Buffer();
    if (!oci8_) {
      CheckStatement(oci::Odefin(&cda_, i + 1, buffer, field.ElementSize, type,
                                 field.Indicators(), field.Lengths()),
                     false);
      continue;
    }
    OCIDefine* define = nullptr;
    // An OCI8 LONG is defined with no buffer and dynamic fetch, with &field as the callback's
    // context. The field must therefore keep its address for as long as the define is used.
    if (IsLongType(field.BufferType)) {
      CheckStatement(oci::DefineByPos(stmt_, &define, err_.Get(), ub4(i + 1), nullptr,
                                      kDynamicLongSize, type, field.Indicators(), nullptr,
                                      OCI_DYNAMIC_FETCH),
                     false);
      CheckStatement(oci::DefineDynamic(define, err_.Get(), &field, &LongPieceCallback), false);
      continue;
    }
    CheckStatement(oci::DefineByPos(stmt_, &define, err_.Get(), ub4(i + 1), buffer,
                                    field.ElementSize, type, field.Indicators(), field.Lengths(),
                                    OCI_DEFAULT),
                   false);
  }
}

// Called by the client for each piece of a LONG value. Each call adds a new piece to the field,
// and the client fills its bytes and its Filled count. The indicator pointer is the start of the
// field's indicator array, which is enough because a LONG forces one row per batch.
sb4 TOracleQuery::LongPieceCallback(void* Context, OCIDefine*, ub4, void** Buffer, ub4** Length,
                                    ub1*, void** Indicator, ub2** ReturnCode) {
  auto* field = static_cast<TFieldData*>(Context);
  TLongPiece& piece = field->NextPiece();
  *Buffer = piece.Bytes.data();
  *Length = &piece.Filled;
  *Indicator = field->Indicators();
  *ReturnCode = nullptr;
  return OCI_CONTINUE;
}

// ---- Fetching -----------------------------------------------------------------------------------

void TOracleQuery::PrepareBatch() {
  // Runs before each OCI8 fetch. It drops the previous batch's LONG pieces, rewinds locators, and
  // with OCI 8.1 frees any temporary LOBs the last batch left in the CLOB and BLOB descriptors.
  for (int i = 0; i < FieldCount(); ++i) {
    TFieldData& field = MutableColumn(i);
    field.Pieces().clear();
    if (TLOBLocator* locator = field.Locator()) locator->Seek(0, soBeginning);
    if ((field.BufferType == otCLOB || field.BufferType == otBLOB) && OCI81Available())
      FreeTemporaryLOBs(field);
  }
}

void TOracleQuery::FreeTemporaryLOBs(TFieldData& Field) {
  for (int row = 0; row < Field.Rows; ++row) {
    auto* locator = static_cast<OCILobLocator*>(Field.Descriptors()[row]);
    bool temporary = false;
    // A failing LobIsTemporary counts as not temporary, and a failing free is ignored.
    if (oci::LobIsTemporary(session_->EnvironmentHandle(), err2_.Get(), locator, temporary) ==
            OCI_SUCCESS &&
        temporary)
      (void)oci::LobFreeTemporary(session_->ServiceContextHandle(), err2_.Get(), locator);
  }
}

void TOracleQuery::FetchBatch(bool First) {
  TSessionCallGuard guard(*this);
  if (!oci8_) {
    // Under OCI7 the first batch of an ordinary query is executed and fetched in one Oexfet call;
    // a cursor result, already executed, and every later batch use Ofen.
    const sword status = First && !cursor_result_ ? oci::Oexfet(&cda_, ub4(rows_per_buffer_))
                                                  : oci::Ofen(&cda_, rows_per_buffer_);
    CheckFetch(status);
    return;
  }
  PrepareBatch();
  const sword status =
      OCI9Available()
          ? oci::StmtFetch2(stmt_, err_.Get(), ub4(rows_per_buffer_), OCI_FETCH_NEXT, 0)
          : oci::StmtFetch(stmt_, err_.Get(), ub4(rows_per_buffer_));
  CheckFetch(status);
}

int TOracleQuery::ProcessedCount() {
  // Under both interfaces the value counts all rows fetched so far, not just the last batch; Next
  // relies on this to take the difference. Under OCI8 a failed attribute read gives 0.
  if (!oci8_) return int(cda_.rpc);
  ub4 count = 0;
  (void)oci::AttrGetStatus(stmt_, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT,
                           err2_.Get());
  return int(count);
}

// After the first batch the total so far is exactly what the buffer holds.
void TOracleQuery::AfterFirstBatch() {
  count_pending_ = false;
  rows_processed_ = ProcessedCount();
  current_row_ = 0;
  rows_in_buffer_ = rows_processed_;
  eof_ = rows_in_buffer_ == 0;
  if (!eof_) PrepareCurrentRow();
}

// For example, with 25 rows per buffer the first batch holds 25. At current_row_ 25 a fetch raises
// the total to 40, so rows_in_buffer_ becomes 15. When current_row_ later reaches 15, 15 < 25 ends
// the query without another fetch.
void TOracleQuery::Next() {
  if (eof_) return;
  if (!session_) throw Exception("Session undefined");
  if (!session_->Connected()) throw Exception("Not logged on");
  ++current_row_;
  // Rewinds the locators of the row being left before PrepareCurrentRow moves them.
  RewindLocators();
  bool fetched = false;
  if (current_row_ >= rows_in_buffer_) {
    if (rows_in_buffer_ < rows_per_buffer_) {
      eof_ = true;  // the last batch was short: no fetch can bring more
    } else {
      fetched = true;
      // Kept so that the rows in the new batch can be worked out from the rise in the total.
      const int before = RowsProcessed();
      ShowCursor();
      FetchBatch(false);
      busy_.reset();
      rows_processed_ = ProcessedCount();
      current_row_ = 0;
      rows_in_buffer_ = rows_processed_ - before;
      eof_ = rows_in_buffer_ <= 0;
    }
  }
  if (!eof_)
    PrepareCurrentRow();
  else if (in_query_)
    FireAfterQuery();
  // Between fetches the counts and the ROWID cannot change.
  if (fetched) SaveRowsProcessed();
  ApplyReleasePolicy();
}

void TOracleQuery::RewindLocators() {
  if (!has_locators_) return;
  for (int i = 0; i < FieldCount(); ++i)
    if (TLOBLocator* locator = MutableColumn(i).Locator()) locator->Seek(0, soBeginning);
}

// Points each column's single TLOBLocator at the current row's descriptor slot and indicator, so
// one object serves every row of the buffer.
void TOracleQuery::PrepareCurrentRow() {
  if (!has_locators_) return;
  for (int i = 0; i < FieldCount(); ++i) {
    TFieldData& field = MutableColumn(i);
    if (TLOBLocator* locator = field.Locator()) {
      locator->UseSlot(reinterpret_cast<OCILobLocator**>(&field.Descriptors()[current_row_]));
      locator->SetIndicator(&field.Indicators()[current_row_]);
    }
  }
}
