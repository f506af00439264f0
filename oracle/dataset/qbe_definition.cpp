/*
 * Reads and writes the per-field QBE options block, and keeps the entries in step with the field
 * definitions. WriteInt32 writes each integer as four little-endian bytes, and TBlockReader reads
 * them back, raising EReadError on any short read. ReadFieldDefs therefore builds a new list and
 * swaps it in only after the whole block has been read. Older versions carry fewer flags per
 * entry, while writing always uses the current version. Synchronize and ReadFieldDefs replace
 * entries without calling OnChange, and Assign calls it once at the end.
 */
#include "oracle/dataset/qbe_definition.h"

#include <algorithm>
#include <cstring>

#include "framework/core/exceptions.h"
#include "framework/core/string_utils.h"
#include "framework/db/field_defs.h"

namespace {
// Versions below 2 carry three flags per entry; 2 adds DateOnly, 3 adds MatchAnywhere and 4 adds
// Soundex.
constexpr std::int32_t kVersion = 4;

// Synchronize marks these types not queryable every time it sees them, even when the stored entry
// said queryable.
bool NeverQueryable(TFieldType Type) {
  return Type == ftBlob || Type == ftMemo || Type == ftGraphic || Type == ftOraBlob ||
         Type == ftOraClob;
}

[[noreturn]] void Damaged() { throw EReadError("Invalid QBEDefinition data"); }

// Reads what the block still holds, refusing a truncated one.
class TBlockReader {
 public:
  explicit TBlockReader(TStream& Stream) : stream_(Stream) {}
  std::int32_t Int32() {
    std::uint8_t bytes[4];
    Bytes(bytes, 4);
    return static_cast<std::int32_t>(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                     std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
  }
  bool Flag() {
    std::uint8_t byte;
    Bytes(&byte, 1);
    return byte != 0;
  }
  std::string Text(std::int32_t Length) {
    // The length is checked against the bytes left before anything is allocated, so a damaged
    // length cannot request a huge string.
    if (Length < 0 || Length > Left()) Damaged();
    std::string text(std::size_t(Length), '\0');
    Bytes(text.data(), Length);
    return text;
  }
  std::int64_t Left() const { return stream_.Size() - stream_.Position(); }

 private:
  void Bytes(void* Target, std::int64_t Count) {
    if (stream_.Read(Target, Count) != Count) Damaged();
  }
  TStream& stream_;
};

void WriteInt32(TStream& Stream, std::int32_t Value) {
  const auto v = static_cast<std::uint32_t>(Value);
  const std::uint8_t bytes[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                 std::uint8_t(v >> 24)};
  Stream.WriteBuffer(bytes, 4);
}
}  // namespace

TQBEField* TQBEDefinition::FindField(const std::string& FieldName) const {
  for (const auto& field : fields_)
    if (AnsiSameText(field->FieldName(), FieldName)) return field.get();
  return nullptr;
}

TQBEField* TQBEDefinition::AddField(const std::string& FieldName) {
  fields_.push_back(std::make_unique<TQBEField>(FieldName));
  return fields_.back().get();
}

void TQBEDefinition::ClearFields() { fields_.clear(); }

void TQBEDefinition::Synchronize(const TFieldDefs& Defs) {
  std::vector<std::unique_ptr<TQBEField>> kept;
  for (int i = 0; i < Defs.Count(); ++i) {
    const TFieldDef* def = Defs.Items(i);
    // Matched entries are moved out of fields_ as the loop runs, which leaves nulls behind;
    // skipping nulls makes a duplicate definition name get a fresh entry.
    auto it = std::find_if(fields_.begin(), fields_.end(), [&](const auto& field) {
      return field && AnsiSameText(field->FieldName(), def->Name());
    });
    std::unique_ptr<TQBEField> field =
        it != fields_.end() ? std::move(*it) : std::make_unique<TQBEField>(def->Name());
    if (NeverQueryable(def->DataType())) field->Queryable = false;
    kept.push_back(std::move(field));
  }
  // Entries whose definition is gone are still in fields_ and are destroyed by this assignment.
  fields_ = std::move(kept);
}

void TQBEDefinition::ReadFieldDefs(TStream& Stream) {
  TBlockReader reader(Stream);
  const std::int32_t version = reader.Int32();
  if (version > kVersion) throw EReadError("Invalid version of QBEDefinition");
  if (version < 0) Damaged();
  const std::int32_t count = reader.Int32();
  // The smallest entry is a length and three flags.
  if (count < 0 || count > reader.Left() / 7) Damaged();
  std::vector<std::unique_ptr<TQBEField>> read;
  for (std::int32_t i = 0; i < count; ++i) {
    auto field = std::make_unique<TQBEField>(reader.Text(reader.Int32()));
    field->Queryable = reader.Flag();
    field->MatchPrefix = reader.Flag();
    field->CaseInsensitive = reader.Flag();
    if (version > 1) field->DateOnly = reader.Flag();
    if (version > 2) field->MatchAnywhere = reader.Flag();
    if (version > 3) field->Soundex = reader.Flag();
    read.push_back(std::move(field));
  }
  fields_ = std::move(read);
}

void TQBEDefinition::WriteFieldDefs(TStream& Stream) const {
  WriteInt32(Stream, kVersion);
  WriteInt32(Stream, FieldCount());
  for (const auto& field : fields_) {
    WriteInt32(Stream, static_cast<std::int32_t>(field->FieldName().size()));
    Stream.WriteBuffer(field->FieldName().data(), std::int64_t(field->FieldName().size()));
    // The flags are written in the order ReadFieldDefs reads them, and each bool becomes one byte,
    // 0 or 1.
    const std::uint8_t flags[6] = {field->Queryable, field->MatchPrefix,   field->CaseInsensitive,
                                   field->DateOnly,  field->MatchAnywhere, field->Soundex};
    Stream.WriteBuffer(flags, sizeof flags);
  }
}

void TQBEDefinition::Assign(const TPersistent* Source) {
  const auto* other = dynamic_cast<const TQBEDefinition*>(Source);
  if (other == nullptr) return TPersistent::Assign(Source);
  save_qbe_values_ = other->save_qbe_values_;
  allow_file_wild_cards_ = other->allow_file_wild_cards_;
  allow_operators_ = other->allow_operators_;
  font_color_ = other->font_color_;
  background_color_ = other->background_color_;
  fields_.clear();
  // Entries are copied, not shared, and the copies include SavedValue and ConditionText.
  for (const auto& field : other->fields_) fields_.push_back(std::make_unique<TQBEField>(*field));
  if (OnChange) OnChange();
}
