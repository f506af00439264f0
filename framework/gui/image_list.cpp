/*
 * Keeps cells as ARGB QImages of one fixed size, which Cells cuts side by side from a source
 * bitmap, taking transparency from a mask bitmap or a key colour. Add and AddMasked append every
 * cell cut, Replace and ReplaceMasked keep only the first one, and Draw paints a cell as it is or
 * through EngraveImage.
 */
#include "framework/gui/image_list.h"

#include <QPainter>

#include "framework/core/exceptions.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"

TImageList::TImageList(TComponent* AOwner, int Width, int Height)
    : TComponent(AOwner), width_(Width), height_(Height) {}

void TImageList::SetSize(int Width, int Height) {
  if (Width == width_ && Height == height_) return;
  width_ = Width;
  height_ = Height;
  // Stored cells have the old size, so they are dropped.
  Clear();
}

void TImageList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

std::vector<QImage> TImageList::Cells(const TBitmap& Image, const TBitmap* Mask, TColor Key) const {
  // A non-positive width is refused as well, since the cutting loop could not advance with it.
  if (Image.Height() != height_ || Image.Width() < width_ || width_ <= 0)
    throw EInvalidOperation("Invalid image size");
  const QImage argb =
      Key == clNone ? Image.Image().convertToFormat(QImage::Format_ARGB32) : Image.MaskedImage(Key);
  std::vector<QImage> cells;
  // Columns left after the last whole cell are dropped. For example, a 40-pixel bitmap with
  // 16-pixel cells gives cells at 0 and 16 and ignores the last 8 columns.
  for (int x = 0; x + width_ <= Image.Width(); x += width_) {
    QImage cell = argb.copy(x, 0, width_, height_);
    if (Mask && !Mask->Empty()) {
      // A white mask pixel, with alpha ignored, makes the cell pixel fully transparent; pixels
      // beyond the mask's size leave the cell as it is.
      for (int y = 0; y < height_; ++y)
        for (int cx = 0; cx < width_; ++cx)
          if (x + cx < Mask->Width() && y < Mask->Height() &&
              (Mask->Image().pixel(x + cx, y) & 0xFFFFFF) == 0xFFFFFF)
            cell.setPixel(cx, y, 0);
    }
    cells.push_back(std::move(cell));
  }
  return cells;
}

int TImageList::Add(const TBitmap& Image, const TBitmap* Mask) {
  const int first = Count();
  // Cells finishes before anything is appended, so an image that is refused leaves the list
  // unchanged.
  for (QImage& cell : Cells(Image, Mask, clNone)) images_.push_back(std::move(cell));
  return first;
}

int TImageList::AddMasked(const TBitmap& Image, TColor MaskColor) {
  const TColor key = MaskColor == clDefault ? Image.TransparentColor() : MaskColor;
  const int first = Count();
  for (QImage& cell : Cells(Image, nullptr, key)) images_.push_back(std::move(cell));
  return first;
}

void TImageList::Replace(int Index, const TBitmap& Image, const TBitmap* Mask) {
  CheckIndex(Index);
  images_[Index] = Cells(Image, Mask, clNone).front();
}

void TImageList::ReplaceMasked(int Index, const TBitmap& Image, TColor MaskColor) {
  CheckIndex(Index);
  const TColor key = MaskColor == clDefault ? Image.TransparentColor() : MaskColor;
  images_[Index] = Cells(Image, nullptr, key).front();
}

void TImageList::Delete(int Index) {
  CheckIndex(Index);
  images_.erase(images_.begin() + Index);
}

void TImageList::Clear() { images_.clear(); }

const QImage& TImageList::Image(int Index) const {
  CheckIndex(Index);
  return images_[Index];
}

void TImageList::Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled) const {
  const QImage& cell = Image(Index);
  Canvas.DrawImage(X, Y, Enabled ? cell : EngraveImage(cell));
}

QImage EngraveImage(const QImage& Masked) {
  QImage out(Masked.width(), Masked.height(), QImage::Format_ARGB32);
  out.fill(0);
  const QRgb highlight = ToQColor(clBtnHighlight).rgb(), shadow = ToQColor(clBtnShadow).rgb();
  // The highlight pass runs first so that the shadow pass overwrites it wherever the shape covers
  // its own offset copy; the highlight then remains only along lower-right edges, and it is
  // skipped where (x + 1, y + 1) falls outside.
  for (int y = 0; y < Masked.height(); ++y)
    for (int x = 0; x < Masked.width(); ++x)
      if (qAlpha(Masked.pixel(x, y)) != 0 && x + 1 < out.width() && y + 1 < out.height())
        out.setPixel(x + 1, y + 1, highlight);
  for (int y = 0; y < Masked.height(); ++y)
    for (int x = 0; x < Masked.width(); ++x)
      if (qAlpha(Masked.pixel(x, y)) != 0) out.setPixel(x, y, shadow);
  return out;
}
