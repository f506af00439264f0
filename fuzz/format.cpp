// Fuzz target for the text formats of framework/core: Format with a fixed argument list, and the
// user-supplied masks and texts of FormatFloat, FormatDateTime and the number/date parsers.
// The first byte picks the routine; the rest is the format or text. Only the framework's own
// exceptions may come out, and formatting must never touch printf with the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/date_format.h"
#include "framework/core/exceptions.h"
#include "framework/core/format.h"
#include "framework/core/number_convert.h"
#include "framework/core/variant.h"

namespace {

void RunFormat(std::string_view text) {
  static const std::string name = "ROZWIAZANIA";
  static const Variant variant = 12.5;
  static const int marker = 0;
  Format(text, {42, -7, name, "const char", 3.25, int64_t{-9000000000},
                uint64_t{18000000000000000000u}, static_cast<const void*>(&marker),
                Currency::FromScaled(123456), variant, 'c', true, 1.0e300});
}

void RunText(uint8_t selector, std::string_view text) {
  TFormatSettings s;
  if (selector & 0x10) {
    s.DecimalSeparator = ',';
    s.ThousandSeparator = ' ';
    s.DateSeparator = '.';
    s.ShortDateFormat = "dd.mm.yyyy";
  }
  switch (selector & 0x0F) {
    case 1:
      FormatFloat(text, -1234567.891, s);
      FormatFloat(text, 0, s);
      FormatFloat(text, 1e-7, s);
      break;
    case 2:
      FormatDateTime(text, 45356.5884, s);
      FormatDateTime(text, -1.25, s);
      break;
    case 3: {
      double d;
      TryStrToFloat(text, d, s);
      Currency c;
      TryStrToCurr(text, c, s);
      break;
    }
    case 4: {
      int i;
      int64_t l;
      TryStrToInt(text, i);
      TryStrToInt64(text, l);
      break;
    }
    case 5: {
      TDateTime t;
      TryStrToDateTime(text, t, s);
      TryStrToDate(text, t, s);
      TryStrToTime(text, t, s);
      break;
    }
    case 6: {
      Variant v{std::string(text)};
      VarToStr(v + Variant(1));
      v.AsBoolean();
      v.AsInteger();
      break;
    }
    default:
      RunFormat(text);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    RunText(data[0], text);
  } catch (const Exception&) {
    // Bad input is reported through the framework's exceptions: that is the contract.
  }
  return 0;
}
