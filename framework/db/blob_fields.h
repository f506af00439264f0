// The BLOB fields: TBlobField (bytes), TMemoField (text) and TGraphicField (a picture's bytes).
// Values live outside the record buffer and travel through the record set's CreateBlobStream;
// Modified tells that the value was written during the current edit (the set clears it at every
// state change). Main thread only.
#pragma once

#include "framework/core/streams.h"
#include "framework/db/field.h"

class TBlobField : public TField {
 public:
  explicit TBlobField(TComponent* AOwner);
  std::string ClassName() const override { return "TBlobField"; }
  bool IsBlob() const override { return true; }
  TFieldType BlobType() const { return DataType(); }
  void SetBlobType(TFieldType Value) { SetDataType(Value); }
  bool Modified() const { return modified_; }
  void SetModified(bool Value) { modified_ = Value; }
  int64_t BlobSize() const;

  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const std::string& FileName);
  void SaveToStream(TStream* Stream) const;
  void SaveToFile(const std::string& FileName) const;

 protected:
  TBlobField(TComponent* AOwner, TFieldType Type);
  int DefaultDisplayWidth() const override { return 10; }
  bool AcceptsType(TFieldType Type) const override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& Value) override;
  std::string GetAsString() const override;
  void SetAsStringImpl(const std::string& Value) override;
  void GetText(std::string& Text, bool DisplayText) const override;
  // "(BLOB)", "(MEMO)", "(GRAPHIC)": upper case when the value is not null.
  virtual std::string ClassDesc() const { return "BLOB"; }

 private:
  void WriteAll(const void* Data, std::int64_t Size);
  bool modified_ = false;
};

class TMemoField : public TBlobField {
 public:
  explicit TMemoField(TComponent* AOwner) : TBlobField(AOwner, ftMemo) {}
  std::string ClassName() const override { return "TMemoField"; }

 protected:
  bool AcceptsType(TFieldType Type) const override {
    return Type == ftMemo || Type == ftFmtMemo || Type == ftOraClob;
  }
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& Value) override { SetAsStringImpl(Value.AsString()); }
  std::string ClassDesc() const override { return "MEMO"; }
};

class TGraphicField : public TBlobField {
 public:
  explicit TGraphicField(TComponent* AOwner) : TBlobField(AOwner, ftGraphic) {}
  std::string ClassName() const override { return "TGraphicField"; }

 protected:
  bool AcceptsType(TFieldType Type) const override {
    return Type == ftGraphic || Type == ftBlob || Type == ftTypedBinary;
  }
  std::string ClassDesc() const override { return "GRAPHIC"; }
};
