// Fuzz target for the stored query-by-example field options ("QBEDefinition.QBEFieldDefs"), read
// from forms. Must never crash or read past the block; a block it accepts is written back as
// version 4 and reads again to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/core/exceptions.h"
#include "framework/core/streams.h"
#include "oracle/dataset/qbe_definition.h"

namespace {
std::string Written(const TQBEDefinition& Definition) {
  TMemoryStream stream;
  Definition.WriteFieldDefs(stream);
  return std::string(stream.Memory(), std::size_t(stream.Size()));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TMemoryStream input;
  input.WriteBuffer(Data, std::int64_t(Size));
  input.Seek(0, soBeginning);
  TQBEDefinition definition;
  definition.AddField("BEFORE");
  try {
    definition.ReadFieldDefs(input);
  } catch (const EReadError&) {
    if (definition.FieldCount() != 1 || definition.Fields(0)->FieldName() != "BEFORE") std::abort();
    return 0;
  }
  if (input.Position() > std::int64_t(Size)) std::abort();
  const std::string once = Written(definition);
  TMemoryStream again;
  again.WriteBuffer(once.data(), std::int64_t(once.size()));
  again.Seek(0, soBeginning);
  TQBEDefinition copy;
  copy.ReadFieldDefs(again);
  if (Written(copy) != once || again.Position() != again.Size()) std::abort();
  return 0;
}
