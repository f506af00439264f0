// Searching a record set's cache by field values (SearchRecord, and Locate and Lookup on top of
// it): options, how search values are prepared and compared, and the wildcard match. The scan
// itself is TOracleDataSet's (oracle_dataset_search.cpp). Plain values and functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/flag_set.h"

enum TSearchRecordOption {
  soForward,
  soBackward,
  soFromCurrent,
  soFromFirst,
  soFromLast,
  soCaseInsensitive,
  soDateOnly,
  soWildcards,
  soPrefixMatch,
  soStay
};
using TSearchRecordOptions = TFlagSet<TSearchRecordOption>;

// Whether the options contradict each other (two starts, two directions, a start and a direction
// that exclude each other).
bool SearchOptionsInvalid(TSearchRecordOptions Options);

// Text matches Pattern as a whole: "*" any sequence (also empty), "?" exactly one character. No
// recursion: any pattern length is safe.
bool WildcardMatch(std::string_view Text, std::string_view Pattern);
