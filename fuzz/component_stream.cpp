// Fuzz target: stored byte-block properties read back into a component. The reader must turn any
// damage into EReadError; the block readers below parse like the record set's stored formats do
// (counts and length-prefixed names inside a block), so their stream use is exercised too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/core/component.h"
#include "framework/core/filer.h"
#include "framework/core/streams.h"

namespace {

std::int32_t ReadInt(TStream& s) {
  unsigned char b[4];
  s.ReadBuffer(b, 4);
  return static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t{b[3]} << 24));
}

class TTarget : public TComponent {
 public:
  TTarget() : TComponent(nullptr) { SetName("Target"); }
  std::string names;
  std::string raw;

  void DefineProperties(TFiler* Filer) override {
    Filer->DefineBinaryProperty(
        "Variables.Data", [this](TStream& s) { ReadNamedList(s); }, nullptr, false);
    Filer->DefineBinaryProperty(
        "QBEDefinition.QBEFieldDefs", [this](TStream& s) { ReadNamedList(s); }, nullptr, false);
    Filer->DefineBinaryProperty(
        "Raw",
        [this](TStream& s) {
          raw.resize(static_cast<size_t>(s.Size()));
          s.ReadBuffer(raw.data(), s.Size());
        },
        nullptr, false);
  }

 private:
  void ReadNamedList(TStream& s) {
    std::int32_t version = ReadInt(s);
    if (version > 4) throw EReadError("Invalid version");
    std::int32_t count = ReadInt(s);
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t length = ReadInt(s);
      if (length < 0 || length > s.Size() - s.Position()) throw EReadError("Invalid name length");
      std::string name(static_cast<size_t>(length), '\0');
      s.ReadBuffer(name.data(), length);
      names += name;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream stream;
  if (size) stream.WriteBuffer(data, static_cast<std::int64_t>(size));
  stream.SetPosition(0);
  TTarget target;
  try {
    TReader(stream).ReadProperties(&target);
  } catch (const EReadError&) {
    // The one acceptable outcome for damaged data.
  }
  return 0;
}
