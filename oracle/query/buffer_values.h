// The value of one scalar element of a client buffer (a bind variable's or a fetch buffer's):
// text, integer, floating point or DATE, as a Variant, with the inbound line-break rule. Pure;
// any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/variant.h"
#include "oracle/query/variable_settings.h"

// Text from the server as the program sees it (CR LF line ends while the rules are on).
std::string ClientText(std::string_view Text, const TVariableSettings& Settings);
// Element holds Size bytes of type DataType (otString, otChar, otPLSQLString, otSubstitution:
// zero-terminated text; otInteger; otFloat; otDate). Other types give an empty Variant.
Variant ScalarElementValue(int DataType, const uint8_t* Element, size_t Size,
                           const TVariableSettings& Settings);
