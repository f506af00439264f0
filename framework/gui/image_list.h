// TImageList: a list of equally sized images with masks, drawn transparently, enabled or with the
// engraved disabled look. A component (usually owned by a form). Main thread only.
#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "framework/core/component.h"
#include "framework/gui/color.h"

class TBitmap;
class TCanvas;

class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* AOwner, int Width = 16, int Height = 16);
  std::string ClassName() const override { return "TImageList"; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Changing the size clears the list.
  void SetSize(int Width, int Height);
  int Count() const { return static_cast<int>(images_.size()); }

  // Adds Image cut into cells of the list's width; Mask (white = leave out) may be nullptr.
  // Returns the index of the first cell added. A bitmap of another height raises
  // EInvalidOperation "Invalid image size".
  int Add(const TBitmap& Image, const TBitmap* Mask);
  // As Add, leaving out the pixels of MaskColor (clDefault: the bottom-left pixel's colour).
  virtual int AddMasked(const TBitmap& Image, TColor MaskColor);
  void Replace(int Index, const TBitmap& Image, const TBitmap* Mask);
  void ReplaceMasked(int Index, const TBitmap& Image, TColor MaskColor);
  virtual void Delete(int Index);
  void Clear();

  // Draws image Index with its top-left at (X, Y); disabled images are engraved in the
  // button-highlight and button-shadow colours.
  void Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled = true) const;
  // The cell as ARGB (alpha 0 where masked). EListError for a bad index.
  const QImage& Image(int Index) const;

 private:
  void CheckIndex(int Index) const;
  std::vector<QImage> Cells(const TBitmap& Image, const TBitmap* Mask, TColor Key) const;

  int width_;
  int height_;
  std::vector<QImage> images_;
};

// The engraved look of a masked image: highlight at (1, 1), shadow in place, the rest left out.
QImage EngraveImage(const QImage& Masked);
