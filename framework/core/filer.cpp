/*
 * Encodes and decodes lists of named byte blocks. TWriter has the component declare its properties
 * and writes each block whose WriteData runs. TReader reads block by block, and for each one it
 * calls the declarations again with current_ set, so the first DefineBinaryProperty with the same
 * name and a ReadData handles it. Names seen twice in one list are rejected.
 */
#include "framework/core/filer.h"

#include <algorithm>
#include <set>

#include "framework/core/component.h"

namespace {

constexpr std::int64_t kMaxBlock = 0x7FFFFFFF;

// The byte order is little-endian whatever the host: 0x01020304 is written as 04 03 02 01.
void PutInt32(TStream& Stream, std::int32_t Value) {
  auto u = static_cast<std::uint32_t>(Value);
  unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                        static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
  Stream.WriteBuffer(b, 4);
}

std::int32_t GetInt32(TStream& Stream) {
  unsigned char b[4];
  Stream.ReadBuffer(b, 4);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (std::uint32_t{b[1]} << 8) |
                                   (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24));
}

std::string ObjectName(TComponent* Instance) {
  return Instance->Name().empty() ? Instance->ClassName() : Instance->Name();
}

}  // namespace

void WriteBinaryBlock(TStream& Stream, const std::string& Name, const void* Data,
                      std::int64_t Count) {
  // All checks come before any byte is written. A zero name length would read back as the end
  // marker, hence the 1..255 range.
  if (Name.empty() || Name.size() > 255)
    throw EWriteError("Invalid property name \"" + Name + "\"");
  if (Count < 0 || Count > kMaxBlock) throw EWriteError("Property " + Name + " is too large");
  auto length = static_cast<unsigned char>(Name.size());
  Stream.WriteBuffer(&length, 1);
  Stream.WriteBuffer(Name.data(), static_cast<std::int64_t>(Name.size()));
  PutInt32(Stream, static_cast<std::int32_t>(Count));
  Stream.WriteBuffer(Data, Count);
}

void WriteBinaryListEnd(TStream& Stream) {
  unsigned char zero = 0;
  Stream.WriteBuffer(&zero, 1);
}

bool ReadBinaryBlock(TStream& Stream, TBinaryBlock& Block) {
  try {
    unsigned char length = 0;
    Stream.ReadBuffer(&length, 1);
    if (length == 0) return false;
    Block.Name.assign(length, '\0');
    Stream.ReadBuffer(Block.Name.data(), length);
    std::int32_t count = GetInt32(Stream);
    // Check against what is left before allocating, so a forged count cannot exhaust memory.
    if (count < 0 || count > Stream.Size() - Stream.Position()) throw EReadError("");
    Block.Data.resize(static_cast<size_t>(count));
    Stream.ReadBuffer(Block.Data.data(), count);
    return true;
  } catch (const EReadError&) {
    throw EReadError("Invalid stream format");
  }
}

// TWriter

void TWriter::WriteProperties(const std::function<void(TFiler*)>& Define) {
  Define(this);
  WriteBinaryListEnd(stream_);
}

void TWriter::WriteProperties(TComponent* Instance) {
  WriteProperties([Instance](TFiler* f) { Instance->DefineProperties(f); });
}

void TWriter::DefineBinaryProperty(const std::string& Name, const TStreamProc& /*ReadData*/,
                                   const TStreamProc& WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  // The bytes are collected in memory first because the byte count is written ahead of them.
  TMemoryStream block;
  WriteData(block);
  WriteBinaryBlock(stream_, Name, block.Memory(), block.Size());
}

// TReader

void TReader::ReadProperties(const std::function<void(TFiler*)>& Define, const std::string& Owner) {
  std::set<std::string> seen;
  TBinaryBlock block;
  while (ReadBinaryBlock(stream_, block)) {
    if (!seen.insert(block.Name).second)
      throw EReadError("Property " + block.Name + " stored twice");
    // current_ points at this block only while Define runs. It is cleared before leaving, also
    // when an Exception escapes, so declarations made at other times are ignored.
    current_ = &block;
    handled_ = false;
    try {
      Define(this);
    } catch (Exception& e) {
      current_ = nullptr;
      // throw; rethrows the same object and class. With Owner "Query1", the message begins "Error
      // reading Query1.Variables.Data: ".
      e.SetMessage("Error reading " + (Owner.empty() ? "" : Owner + ".") + block.Name + ": " +
                   e.Message());
      throw;
    }
    current_ = nullptr;
    if (!handled_) throw EReadError("Property " + block.Name + " does not exist");
  }
}

void TReader::ReadProperties(TComponent* Instance) {
  ReadProperties([Instance](TFiler* f) { Instance->DefineProperties(f); }, ObjectName(Instance));
}

void TReader::DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                                   const TStreamProc& /*WriteData*/, bool /*HasData*/) {
  if (!current_ || handled_ || Name != current_->Name || !ReadData) return;
  // Set first, so a later declaration of the same name is skipped. ReadData gets a fresh stream at
  // position 0 holding only this block.
  handled_ = true;
  TMemoryStream data;
  data.WriteBuffer(current_->Data.data(), static_cast<std::int64_t>(current_->Data.size()));
  data.SetPosition(0);
  ReadData(data);
}
