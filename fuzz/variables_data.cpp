// Fuzz target for the stored form of a query's variables (`Variables.Data`), read from forms on
// disk. A damaged stream must end in an exception with a message, never a crash or an overrun;
// what reads without error must write back and read again to the same declarations and values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "framework/core/exceptions.h"
#include "framework/core/streams.h"
#include "oracle/query/variables.h"

namespace {

struct Owner : TObject {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Owner owner;
  TVariables variables(&owner);
  TMemoryStream in;
  if (Size) in.WriteBuffer(Data, static_cast<int64_t>(Size));
  in.SetPosition(0);
  try {
    variables.ReadData(in);
  } catch (const Exception& e) {
    if (std::strlen(e.what()) == 0) std::abort();
    return 0;
  }
  TMemoryStream out;
  variables.WriteData(out);
  out.SetPosition(0);
  TVariables again(&owner);
  again.ReadData(out);
  if (variables.DataDiffers(&again)) std::abort();
  return 0;
}
