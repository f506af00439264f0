// How a NUMBER or FLOAT select-list column is fetched: as a 32-bit integer, a double, or text,
// from its declared precision and scale and the session's precision limits. Pure; any thread.
#pragma once

#include <cstdint>

struct TNumericMapping {
  int ExternalType;    // otInteger, otFloat or otString
  int32_t BufferSize;  // bytes per element, the terminating zero of text included
};

// IntegerLimit: the most digits an integer column may have (the session gives 9 by default);
// FloatLimit: the most a floating-point one may have, 0 for no limit. A scale of -127 marks a
// FLOAT column; precision 0 with scale 0 an unconstrained NUMBER.
TNumericMapping MapNumericColumn(int Precision, int Scale, bool ForceString, int IntegerLimit,
                                 int FloatLimit);
