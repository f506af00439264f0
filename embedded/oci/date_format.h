// Oracle date format models (the session's NLS_DATE_FORMAT, "DD-MON-RR" by default): DATE values
// to text and back, as the client library converts them between DATE and character buffers.
// Stateless functions; usable from any thread.
#pragma once

#include <string>
#include <string_view>

#include "embedded/engine/value.h"

namespace ociembedded::oci {

inline constexpr std::string_view kDefaultDateFormat = "DD-MON-RR";

// Supported elements: YYYY RRRR YY RR MONTH MON MM DAY DY DD HH24 HH12 HH MI SS AM PM A.M. P.M. FM,
// "quoted text" and punctuation. Unknown letters are copied.
std::string FormatDate(const OraDate& date, std::string_view format);

// Reads `text` with `format`. `today` supplies the missing year and month and the century of RR.
// Throws OraError (01858, 01861, 01843, 01847, 01849, 01850, 01851, 01852, 01830).
OraDate ParseDate(std::string_view text, std::string_view format, const OraDate& today);

// Today's date from the system clock, for ParseDate.
OraDate Today();

}  // namespace ociembedded::oci
