// ProcedureDescription: the argument list of a stored procedure or function as a client's describe
// call reports it (name, position, Oracle type code, mode, default, size). Built by
// Session::DescribeProcedure from the unit's parsed header; a plain value, any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ociembedded {

struct ArgumentDescription {
  enum class Mode : uint8_t { In = 0, Out = 1, InOut = 2 };

  std::string name;  // empty for a function's result and for the no-argument entry
  int position = 0;  // 0: a function's result; arguments from 1
  int level = 0;     // 0: no composite types are broken down
  uint16_t data_type =
      0;  // Oracle code: 1, 2, 3, 12, 23, 96, 102, 112, 113, 180, 250, 252…; 0: none
  std::string type_name;  // as USER_ARGUMENTS.DATA_TYPE shows it ("VARCHAR2", "NUMBER"…)
  bool has_default = false;
  Mode mode = Mode::In;
  uint32_t data_size = 0;  // declared length, 0 when unconstrained
  int16_t precision = 0;
  int16_t scale = 0;
  uint8_t radix = 0;  // 10 for numbers
};

struct ProcedureDescription {
  std::string owner, name;
  bool is_function = false;
  // A function's result first (position 0); a procedure without arguments has one entry of
  // position 1 and data type 0, as Oracle reports it.
  std::vector<ArgumentDescription> arguments;
};

}  // namespace ociembedded
