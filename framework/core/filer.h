// Stored byte-block properties: how a component saves named blocks of bytes with its form and
// reads them back (`Variables.Data`, `QBEDefinition.QBEFieldDefs`). Main thread only.
//
// A component (or a sub-object, through its owner) overrides DefineProperties and calls
//   Filer->DefineBinaryProperty("Variables.Data", readProc, writeProc, hasData);
// TWriter calls writeProc for every defined property with HasData true; TReader calls readProc for
// every stored block whose name matches. Each proc sees a stream holding exactly its block.
//
// Encoding of a property list, every integer little-endian:
//   repeat:  name length (1 byte, 1..255), name bytes, byte count (4 bytes, signed, >= 0), bytes
//   end:     one zero byte
// Damaged input (truncated, negative or oversized counts, unknown or repeated names) raises
// EReadError; a reader never reads outside the given stream, and a ReadData never outside its
// block.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/core/streams.h"

class TComponent;

using TStreamProc = std::function<void(TStream& Stream)>;

class TFiler {
 public:
  virtual ~TFiler() = default;
  TFiler() = default;
  TFiler(const TFiler&) = delete;
  TFiler& operator=(const TFiler&) = delete;

  virtual void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                                    const TStreamProc& WriteData, bool HasData) = 0;
};

// One stored block, as found in or written to a stream.
struct TBinaryBlock {
  std::string Name;
  std::vector<char> Data;
};
// The low-level encoding, for tools and tests. ReadBinaryBlock returns false at the end marker.
void WriteBinaryBlock(TStream& Stream, const std::string& Name, const void* Data,
                      std::int64_t Count);
void WriteBinaryListEnd(TStream& Stream);
bool ReadBinaryBlock(TStream& Stream, TBinaryBlock& Block);

class TWriter : public TFiler {
 public:
  explicit TWriter(TStream& Stream) : stream_(Stream) {}
  // Writes the blocks Define declares with HasData, in the order declared, and the end marker.
  void WriteProperties(const std::function<void(TFiler*)>& Define);
  void WriteProperties(TComponent* Instance);
  void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                            const TStreamProc& WriteData, bool HasData) override;

 private:
  TStream& stream_;
};

class TReader : public TFiler {
 public:
  explicit TReader(TStream& Stream) : stream_(Stream) {}
  // Reads blocks up to the end marker and hands each to the matching ReadData of Define.
  // Errors: EReadError "Property <name> does not exist", "Property <name> stored twice",
  // "Invalid stream format"; an error raised by a ReadData gets the prefix
  // "Error reading <Owner>.<name>: " (same exception class). Owner names the object in messages;
  // the component overload uses the component's Name, or its class name when it has none.
  void ReadProperties(const std::function<void(TFiler*)>& Define, const std::string& Owner = "");
  void ReadProperties(TComponent* Instance);
  void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                            const TStreamProc& WriteData, bool HasData) override;

 private:
  TStream& stream_;
  const TBinaryBlock* current_ = nullptr;
  bool handled_ = false;
};
