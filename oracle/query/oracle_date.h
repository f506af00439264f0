// The 7-byte Oracle DATE (century + 100, year in century + 100, month, day, hour + 1,
// minute + 1, second + 1) to and from the framework's date-time value. Pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>

#include "framework/core/datetime.h"

using TOracleDateBytes = std::array<uint8_t, 7>;

// Milliseconds are dropped.
TOracleDateBytes EncodeOracleDate(TDateTime Value);
// A year of 0 or below, or an impossible day, gives the date part of 0001-01-01 (-693594); an
// impossible time gives midnight. Never raises.
TDateTime DecodeOracleDate(const uint8_t* Bytes);
