// ColumnInfo: how a select-list item describes itself (what OCIParamGet on a statement reports).
#pragma once

#include <cstdint>
#include <string>

namespace ociembedded {

struct ColumnInfo {
  std::string name;          // as Oracle shows it: upper-cased unless quoted, else the expression text
  uint16_t data_type = 1;    // describe code: 1, 2, 8, 11/104, 12, 23, 24, 96, 112, 113, 114, 187, …
  uint16_t data_size = 0;    // bytes (22 for NUMBER, 7 for DATE, declared length for strings)
  int16_t precision = 0;     // 0 with scale -127 for unconstrained NUMBER and computed numbers
  int8_t scale = 0;
  bool nullable = true;
  uint16_t char_size = 0;    // length in characters for character columns
  bool char_used = false;    // declared with CHAR length semantics
  uint8_t charset_form = 1;  // SQLCS_IMPLICIT, or SQLCS_NCHAR for N-types
  std::string type_name;     // for named types; empty otherwise
  std::string schema_name;
};

}  // namespace ociembedded
