/*
 * Turns one element of a variable's buffer into a Variant chosen by type code: text ends at the
 * first NUL within Size, integers and floats are copied out byte by byte, dates go through
 * DecodeOracleDate, and unknown codes give an empty Variant.
 */
#include "oracle/query/buffer_values.h"

#include <cstring>

#include "framework/core/datetime.h"
#include "oracle/query/line_breaks.h"
#include "oracle/query/oracle_date.h"
#include "oracle/query/type_codes.h"

std::string ClientText(std::string_view Text, const TVariableSettings& Settings) {
  return Settings.LineBreakRules() ? TextFromServer(Text) : std::string(Text);
}

Variant ScalarElementValue(int DataType, const uint8_t* Element, size_t Size,
                           const TVariableSettings& Settings) {
  switch (DataType) {
    case otSubstitution:
    case otString:
    case otPLSQLString:
    case otChar: {
      // A buffer with no NUL yields all Size bytes.
      const size_t length = strnlen(reinterpret_cast<const char*>(Element), Size);
      return Variant(ClientText({reinterpret_cast<const char*>(Element), length}, Settings));
    }
    case otInteger: {
      int32_t value;
      std::memcpy(&value, Element, sizeof value);
      return Variant(value);
    }
    case otFloat: {
      double value;
      std::memcpy(&value, Element, sizeof value);
      return Variant(value);
    }
    case otDate:
      return VarFromDateTime(DecodeOracleDate(Element));
    default:
      return Variant();
  }
}
