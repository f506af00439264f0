/*
 * Wraps a QImage with a canvas that draws into it and an OnChange callback. Every operation that
 * replaces the image points the canvas back at the new image_ and then calls Changed. Transparency
 * is either a fixed colour or, in automatic mode, the bottom-left pixel, and it drives CreateMask
 * and MaskedImage.
 */
#include "framework/gui/bitmap.h"

#include <QPainter>

#include "framework/core/exceptions.h"

TBitmap::TBitmap() : canvas_(&image_) {}

TBitmap::TBitmap(int Width, int Height) : TBitmap() { SetSize(Width, Height); }

TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TPersistent* Source) {
  // A TBitmap source is copied in full, pixels and transparency settings, so later edits to either
  // bitmap do not affect the other.
  if (const auto* b = dynamic_cast<const TBitmap*>(Source)) {
    image_ = b->image_.copy();
    transparent_ = b->transparent_;
    transparent_color_ = b->transparent_color_;
    transparent_mode_ = b->transparent_mode_;
    monochrome_ = b->monochrome_;
    canvas_.SetTarget(&image_);
    Changed();
    return;
  }
  // A null source empties the bitmap rather than going to the base class.
  if (!Source) {
    image_ = QImage();
    canvas_.SetTarget(&image_);
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TBitmap::SetSize(int Width, int Height) {
  Width = std::max(0, Width);
  Height = std::max(0, Height);
  // Resizing keeps the old pixels at the top left, and newly exposed area is white: growing 16 x
  // 16 to 32 x 16 leaves columns 16 to 31 white.
  if (!image_.isNull() && Width == this->Width() && Height == this->Height()) return;
  QImage next(Width, Height, QImage::Format_RGB32);
  next.fill(Qt::white);
  if (!image_.isNull()) {
    QPainter p(&next);
    p.drawImage(0, 0, image_);
  }
  image_ = next;
  canvas_.SetTarget(&image_);
  Changed();
}

void TBitmap::SetTransparent(bool Value) {
  if (Value == transparent_) return;
  transparent_ = Value;
  Changed();
}

TColor TBitmap::TransparentColor() const {
  if (transparent_mode_ == tmFixed) return transparent_color_;
  if (Empty()) return clDefault;
  // Automatic mode takes the bottom-left pixel; an empty bitmap has no pixel and gives clDefault.
  return FromQColor(QColor(image_.pixel(0, Height() - 1)));
}

void TBitmap::SetTransparentColor(TColor Value) {
  transparent_color_ = Value;
  transparent_mode_ = Value == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == transparent_mode_) return;
  // Switching to fixed with no colour set freezes the current automatic colour, so the look does
  // not change.
  if (Value == tmFixed && transparent_color_ == clDefault) transparent_color_ = TransparentColor();
  transparent_mode_ = Value;
  Changed();
}

void TBitmap::SetMonochrome(bool Value) {
  if (Value == monochrome_) return;
  monochrome_ = Value;
  if (Value) {
    // Every pixel that is not pure white becomes black. Clearing the flag later does not bring
    // back the colours.
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x)
        if ((image_.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) image_.setPixel(x, y, 0xFF000000u);
  }
  Changed();
}

std::unique_ptr<TBitmap> TBitmap::CreateMask(TColor Key) const {
  auto mask = std::make_unique<TBitmap>(Width(), Height());
  const QRgb key = ToQColor(Key).rgb() & 0xFFFFFF;
  // Pixels matching the key become white in the mask and all others black, ignoring alpha.
  for (int y = 0; y < Height(); ++y)
    for (int x = 0; x < Width(); ++x)
      mask->image_.setPixel(x, y,
                            (image_.pixel(x, y) & 0xFFFFFF) == key ? 0xFFFFFFFFu : 0xFF000000u);
  mask->monochrome_ = true;
  return mask;
}

QImage TBitmap::MaskedImage(TColor Key) const {
  QImage out = image_.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = ToQColor(Key).rgb() & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      line[x] = (line[x] & 0xFFFFFF) == key ? 0u : (line[x] | 0xFF000000u);
  }
  return out;
}

void TBitmap::LoadFromFile(const std::string& FileName) {
  QImage loaded;
  if (!loaded.load(QString::fromStdString(FileName)))
    throw EFOpenError("Cannot open file \"" + FileName + "\"");
  LoadFromImage(loaded);
}

void TBitmap::SaveToFile(const std::string& FileName) const {
  if (!image_.save(QString::fromStdString(FileName)))
    throw EFCreateError("Cannot create file \"" + FileName + "\"");
}

void TBitmap::LoadFromImage(const QImage& Image) {
  // Converting to RGB32 drops any alpha channel of the loaded image.
  image_ = Image.convertToFormat(QImage::Format_RGB32);
  canvas_.SetTarget(&image_);
  Changed();
}

void TBitmap::Changed() {
  if (OnChange) OnChange(this);
}
