// TImage: shows a picture (a TBitmap), as it is, centred or stretched, optionally transparent.
// Main thread only.
#pragma once

#include <memory>

#include "framework/gui/bitmap.h"
#include "framework/gui/control.h"

class TImage : public TControl {
 public:
  explicit TImage(TComponent* AOwner);
  std::string ClassName() const override { return "TImage"; }

  TBitmap* Picture() { return picture_.get(); }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool Value);
  bool Center() const { return center_; }
  void SetCenter(bool Value);
  bool Transparent() const { return picture_->Transparent(); }
  void SetTransparent(bool Value) { picture_->SetTransparent(Value); }
  // Where the picture goes in the client area.
  TRect DestRect() const;

 protected:
  void Paint() override;

 private:
  std::unique_ptr<TBitmap> picture_;
  bool stretch_ = false;
  bool center_ = false;
};
