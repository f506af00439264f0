/*
 * Implements BLOB and memo fields whose contents live in the dataset's blob streams, not in the
 * record buffer. Reads open a read stream and copy every byte into a string. Writes all go through
 * WriteAll, which opens a write stream and then signals the change. Stream and file loading and
 * saving reuse that same string path.
 */
#include "framework/db/blob_fields.h"

#include <vector>

#include "framework/core/string_utils.h"
#include "framework/db/blob_stream.h"
#include "framework/db/dataset.h"

TBlobField::TBlobField(TComponent* AOwner) : TBlobField(AOwner, ftBlob) {}

TBlobField::TBlobField(TComponent* AOwner, TFieldType Type) : TField(AOwner) { SetDataType(Type); }

bool TBlobField::AcceptsType(TFieldType Type) const {
  return Type == ftBlob || Type == ftGraphic || Type == ftTypedBinary || Type == ftOraBlob ||
         Type == ftParadoxOle || Type == ftDBaseOle;
}

int64_t TBlobField::BlobSize() const {
  // A null field reports size 0 without opening a stream.
  if (IsNull()) return 0;
  auto stream = DataSet()->CreateBlobStream(const_cast<TBlobField*>(this), bmRead);
  return stream->Size();
}

std::string TBlobField::GetAsString() const {
  // The string is sized from the stream and filled in one read, which is skipped when there are
  // zero bytes.
  if (DataSet() == nullptr || IsNull()) return {};
  auto stream = DataSet()->CreateBlobStream(const_cast<TBlobField*>(this), bmRead);
  std::string result(static_cast<std::size_t>(stream->Size()), '\0');
  if (!result.empty()) stream->ReadBuffer(result.data(), static_cast<std::int64_t>(result.size()));
  return result;
}

void TBlobField::WriteAll(const void* Data, std::int64_t Size) {
  auto stream = DataSet()->CreateBlobStream(this, bmWrite);
  if (Size > 0) stream->WriteBuffer(Data, Size);
  // A dataset blob stream reports the write itself. Any other stream falls back to setting
  // modified_ and calling DataWritten here.
  if (auto* own = dynamic_cast<TDataSetBlobStream*>(stream.get())) {
    own->ReportWrite();  // here, so that a failing OnChange reaches the caller
    return;
  }
  modified_ = true;
  DataWritten();
}

void TBlobField::SetAsStringImpl(const std::string& Value) {
  WriteAll(Value.data(), static_cast<std::int64_t>(Value.size()));
}

Variant TBlobField::GetAsVariant() const {
  if (IsNull()) return Null();
  return VarFromBytes(std::string_view(GetAsString()));
}

void TBlobField::SetVarValue(const Variant& Value) {
  // VarToBytes accepts a byte array or a string and raises EVariantError for anything else.
  const std::vector<uint8_t> bytes = VarToBytes(Value);
  WriteAll(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TBlobField::GetText(std::string& Text, bool) const {
  const std::string desc = ClassDesc();
  // A null field keeps only the first letter upper case, so a description such as "BLOB" becomes
  // "(Blob)". A non-null field shows "(BLOB)".
  Text = "(" + (IsNull() ? desc.substr(0, 1) + LowerCase(desc.substr(1)) : desc) + ")";
}

void TBlobField::LoadFromStream(TStream* Stream) {
  // Rewinds first so the whole stream is loaded, whatever its position. An empty stream still
  // writes an empty value.
  Stream->SetPosition(0);
  std::string data(static_cast<std::size_t>(Stream->Size()), '\0');
  if (!data.empty()) Stream->ReadBuffer(data.data(), static_cast<std::int64_t>(data.size()));
  WriteAll(data.data(), static_cast<std::int64_t>(data.size()));
}

void TBlobField::LoadFromFile(const std::string& FileName) {
  TMemoryStream stream;
  stream.LoadFromFile(FileName);
  LoadFromStream(&stream);
}

void TBlobField::SaveToStream(TStream* Stream) const {
  const std::string data = GetAsString();
  if (!data.empty()) Stream->WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
}

void TBlobField::SaveToFile(const std::string& FileName) const {
  TMemoryStream stream;
  SaveToStream(&stream);
  stream.SaveToFile(FileName);
}

Variant TMemoField::GetAsVariant() const {
  if (IsNull()) return Null();
  // Memos hand back a varString rather than a byte array.
  return Variant(GetAsString());
}
