// TOracleQuery: reading the current row's columns, as Variants and with typed conversions.
#include <cmath>
#include <cstring>

#include "framework/core/date_format.h"
#include "framework/core/number_convert.h"
#include "framework/core/string_utils.h"
#include "oracle/client/oci_calls.h"
#include "oracle/query/buffer_values.h"
#include "oracle/query/line_breaks.h"
#include "oracle/query/lob_locator.h"
#include "oracle/query/oracle_date.h"
#include "oracle/query/query.h"
#include "oracle/query/timestamp.h"
#include "oracle/query/type_codes.h"
#include "oracle/session/session.h"

namespace {

// First chunk of an OCI7 LONG read in LongText; the chunk doubles after each full read.
constexpr int kLongChunk = 4096;
// Upper bound for the doubling chunk.
constexpr int kLargestLongChunk = 32768;
// Most bytes requested from ReadLong7 in one call.
constexpr int kOCI7LongCall = 64000;

}  // namespace

// A negative index or one past the last column throws rather than reading columns_.
const TFieldData& TOracleQuery::Column(int Index) const {
  if (Index < 0 || size_t(Index) >= columns_.size())
    throw Exception("Field " + std::to_string(Index) + " does not exist");
  return *columns_[size_t(Index)];
}

// The index is checked before Eof, so a bad index reports that error even at Eof.
const TFieldData& TOracleQuery::CurrentColumn(int Index) const {
  const TFieldData& field = Column(Index);
  if (eof_) throw Exception("You cannot access field data beyond Eof");
  return field;
}

int TOracleQuery::FieldIndex(const std::string& Name) const {
  for (int i = 0; i < FieldCount(); ++i)
    if (AnsiSameText(Column(i).Name, Name)) return i;
  return -1;
}

int TOracleQuery::FieldSize(int Index) const {
  const TFieldData& field = Column(Index);
  // For a string buffer the terminator byte is excluded; any other buffer type reports 0.
  return field.BufferType == otString ? field.ElementSize - 1 : 0;
}

bool TOracleQuery::FieldIsNull(int Index) const {
  return CurrentColumn(Index).Indicator(current_row_) == -1;
}

const void* TOracleQuery::FieldBuffer(int Index) const {
  const TFieldData& field = CurrentColumn(Index);
  // An element size of 0, as for an OCI8 LONG, has no row buffer to point at.
  if (field.ElementSize == 0) return nullptr;
  return field.Element(current_row_);
}

Variant TOracleQuery::Field(const std::string& Name) const {
  const int index = FieldIndex(Name);
  if (index < 0) throw Exception("Field " + Name + " does not exist");
  return Field(index);
}

Variant TOracleQuery::Field(int Index) const {
  const TFieldData& field = CurrentColumn(Index);
  const TVariableSettings settings = ColumnSettings();
  // A null indicator and any cursor column both give the settings' null value.
  if (field.Indicator(current_row_) == -1 || field.BufferType == otCursor)
    return settings.NullValue();
  switch (field.BufferType) {
    case otLong:
      return Variant(ClientText(LongText(Index), settings));
    case otLongRaw:
      return VarFromBytes(std::string_view(LongText(Index)));
    case otCLOB:
    case otBLOB:
    case otBFile: {
      // Reading the value leaves the stream where it was.
      TLOBLocator* locator = field.Locator();
      // An empty LOB also reads as the null value.
      if (locator->Size() == 0) return settings.NullValue();
      const std::int64_t position = locator->Position();
      Variant value;
      if (field.BufferType == otCLOB) {
        value = Variant(locator->AsString());
      } else {
        std::string bytes(size_t(locator->Size()), '\0');
        locator->Seek(0, soBeginning);
        // The whole BLOB or BFILE is read from the start, and the string keeps only as many bytes
        // as Read returned.
        bytes.resize(size_t(locator->Read(bytes.data(), std::int64_t(bytes.size()))));
        value = VarFromBytes(std::string_view(bytes));
      }
      locator->Seek(position, soBeginning);
      return value;
    }
    case otTimestamp:
    case otTimestampTZ:
    case otTimestampLTZ:
      return VarFromDateTime(TimestampValue(Index));
    default:
      return ScalarElementValue(field.BufferType, field.Element(current_row_),
                                size_t(field.ElementSize), settings);
  }
}

// The whole LONG value of the current row: the pieces (OCI8) or growing reads (OCI7).
std::string TOracleQuery::LongText(int Index) const {
  const TFieldData& field = CurrentColumn(Index);
  if (oci8_) {
    std::string text(field.PiecesLength(), '\0');
    field.CopyFromPieces(text.data(), text.size(), 0);
    return text;
  }
  std::string text;
  for (int chunk = kLongChunk;; chunk = std::min(chunk * 2, kLargestLongChunk)) {
    const size_t offset = text.size();
    text.resize(offset + size_t(chunk));
    const int got = GetLongField(Index, text.data() + offset, chunk, int(offset));
    text.resize(offset + size_t(std::max(got, 0)));
    if (got < chunk) break;
  }
  return text;
}

int TOracleQuery::GetLongField(int Index, void* Buffer, int Length, int Offset) const {
  const TFieldData& field = CurrentColumn(Index);
  if (field.BufferType != otLong && field.BufferType != otLongRaw)
    throw Exception("Field " + std::to_string(Index) + " is not a Long");
  // A non-positive Length or a negative Offset returns 0 without reading.
  if (Length <= 0 || Offset < 0) return 0;
  if (oci8_) return int(field.CopyFromPieces(Buffer, size_t(Length), size_t(Offset)));
  auto* self = const_cast<TOracleQuery*>(this);
  int copied = 0;
  // The request is split into calls of at most kOCI7LongCall bytes, and a short call ends the
  // value.
  while (copied < Length) {
    const int part = std::min(Length - copied, kOCI7LongCall);
    const int got =
        self->ReadLong7(Index, static_cast<uint8_t*>(Buffer) + copied, part, Offset + copied);
    copied += got;
    if (got < part) break;
  }
  return copied;
}

// At most 64000 bytes of an OCI7 LONG from Offset: what the row buffer holds, then the server.
int TOracleQuery::ReadLong7(int Index, uint8_t* Buffer, int Length, int Offset) {
  TFieldData& field = MutableColumn(Index);
  // Bytes of the value that the row buffer holds, bounded by the element size.
  const int in_buffer = std::min<int>(field.Length(current_row_), field.ElementSize);
  int copied = 0;
  if (Offset < in_buffer) {
    copied = std::min(in_buffer - Offset, Length);
    std::memcpy(Buffer, field.Element(current_row_) + Offset, size_t(copied));
  }
  // A buffer that is not full means the value ended inside it, so the server is not asked.
  if (copied == Length || in_buffer < field.ElementSize) return copied;
  const ub4 saved_rows = cda_.rpc;
  ub4 returned = 0;
  sword status;
  {
    TSessionCallGuard guard(*this);
    status = oci::Oflng(&cda_, Index + 1, Buffer + copied, Length - copied, field.BufferType,
                        returned, Offset + copied);
  }
  // The rows-processed count is put back after Oflng so that ProcessedCount still counts fetched
  // rows.
  cda_.rpc = saved_rows;
  CheckFetch(status);
  return copied + int(returned);
}

TDateTime TOracleQuery::TimestampValue(int Index) const {
  // Wraps the current row's descriptor in a temporary TOracleTimestamp just long enough to read
  // its date-time.
  const TFieldData& field = CurrentColumn(Index);
  auto* descriptor =
      static_cast<OCIDateTime*>(const_cast<TFieldData&>(field).Descriptors()[current_row_]);
  TOracleTimestamp value(session_, field.BufferType);
  value.Attach(descriptor, false, field.BufferType, false);
  return value.AsDateTime();
}

std::string TOracleQuery::FieldAsString(int Index) const {
  if (FieldIsNull(Index)) return "";
  const TFieldData& field = Column(Index);
  const uint8_t* element = field.ElementSize ? field.Element(current_row_) : nullptr;
  switch (field.BufferType) {
    case otInteger: {
      int32_t value;
      std::memcpy(&value, element, sizeof value);
      return std::to_string(value);
    }
    case otFloat: {
      double value;
      std::memcpy(&value, element, sizeof value);
      return FloatToStr(value);
    }
    case otString: {
      const size_t length =
          strnlen(reinterpret_cast<const char*>(element), size_t(field.ElementSize));
      const std::string_view text(reinterpret_cast<const char*>(element), length);
      // Line breaks are converted from the server's form unless the session's preference turns
      // this off; with no session they are always converted.
      if (session_ && !session_->Preferences()->ConvertCRLF()) return std::string(text);
      return TextFromServer(text);
    }
    case otLong:
    case otCLOB:
      return Field(Index).AsString();
    case otDate: {
      const TDateTime value = DecodeOracleDate(element);
      // The time is shown only when the value has a fractional part: a whole value prints the date
      // alone.
      return FormatDateTime(std::fmod(value, 1.0) != 0 ? "ddddd tt" : "ddddd", value);
    }
    case otLongRaw:
      return LongText(Index);
    case otBLOB:
    case otBFile: {
      const Variant value = Field(Index);
      if (value.IsNull() || value.IsEmpty()) return "";  // an empty LOB
      const std::vector<uint8_t> bytes = VarToBytes(value);
      return std::string(bytes.begin(), bytes.end());
    }
    case otTimestamp:
    case otTimestampTZ:
    case otTimestampLTZ:
      return FormatDateTime("ddddd tt", TimestampValue(Index));
    default:
      ConversionError(Index, "a String");
  }
}

int TOracleQuery::FieldAsInteger(int Index) const {
  if (FieldIsNull(Index)) return 0;
  const TFieldData& field = Column(Index);
  const uint8_t* element = field.Element(current_row_);
  switch (field.BufferType) {
    case otInteger: {
      int32_t value;
      std::memcpy(&value, element, sizeof value);
      return value;
    }
    case otFloat:
    case otDate: {
      double value;
      if (field.BufferType == otFloat)
        std::memcpy(&value, element, sizeof value);
      else
        value = DecodeOracleDate(element);
      // Out-of-range values throw, and so does NaN, because the comparison fails. For example 3e9
      // throws, and -2.7 gives -2.
      if (!(std::fabs(value) < 2147483648.0)) ConversionError(Index, "an Integer");
      return int(std::trunc(value));
    }
    case otString:
      return StrToInt(Field(Index).AsString());
    default:
      ConversionError(Index, "an Integer");
  }
}

double TOracleQuery::FieldAsFloat(int Index) const {
  if (FieldIsNull(Index)) return 0.0;
  const TFieldData& field = Column(Index);
  const uint8_t* element = field.Element(current_row_);
  switch (field.BufferType) {
    case otInteger:
      // An integer buffer goes through FieldAsInteger and is widened to double.
      return FieldAsInteger(Index);
    case otFloat: {
      double value;
      std::memcpy(&value, element, sizeof value);
      return value;
    }
    case otString:
      return StrToFloat(Field(Index).AsString());
    case otDate:
      return DecodeOracleDate(element);
    default:
      ConversionError(Index, "a Float");
  }
}

TDateTime TOracleQuery::FieldAsDate(int Index) const {
  if (FieldIsNull(Index)) return 0;
  const TFieldData& field = Column(Index);
  switch (field.BufferType) {
    case otInteger:
    case otFloat:
    case otDate:
      // Integer, float and date buffers are returned as their numeric value, read as a TDateTime.
      return FieldAsFloat(Index);
    case otString:
      return StrToDateTime(Field(Index).AsString());
    case otTimestamp:
    case otTimestampTZ:
    case otTimestampLTZ:
      return TimestampValue(Index);
    default:
      ConversionError(Index, "a Date");
  }
}

void TOracleQuery::ConversionError(int Index, const char* Target) const {
  // Always throws; the typed readers use it for buffer types they do not convert.
  throw Exception("Cannot convert field " + Column(Index).Name + " to " + Target);
}

TLOBLocator* TOracleQuery::LOBField(int Index) const {
  const TFieldData& field = Column(Index);
  // Only a column with a locator, that is a LOB column, is accepted.
  if (!field.Locator()) throw Exception("Field " + field.Name + " is not a LOB");
  return field.Locator();
}

TObject* TOracleQuery::ObjField(int Index) const {
  // Always throws, since no column is read as an object.
  throw Exception("Field " + Column(Index).Name + " is not an Object");
}

TObject* TOracleQuery::RefField(int Index) const {
  throw Exception("Field " + Column(Index).Name + " is not a Reference");
}
