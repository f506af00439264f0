// TBitmap: an RGB picture in memory with a canvas to draw on it, the framework's transparency
// rules (Transparent, TransparentColor: fixed or the bottom-left pixel) and monochrome masks.
// Backed by a QImage. Main thread only.
#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/object.h"
#include "framework/gui/canvas.h"
#include "framework/gui/color.h"

enum TTransparentMode { tmAuto, tmFixed };

class TBitmap : public TPersistent {
 public:
  TBitmap();
  TBitmap(int Width, int Height);
  ~TBitmap() override;
  std::string ClassName() const override { return "TBitmap"; }
  void Assign(const TPersistent* Source) override;

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  // New pixels are white; kept pixels stay where they were.
  void SetWidth(int Value) { SetSize(Value, Height()); }
  void SetHeight(int Value) { SetSize(Width(), Value); }
  void SetSize(int Width, int Height);
  bool Empty() const { return image_.isNull() || Width() == 0 || Height() == 0; }

  TCanvas* Canvas() { return &canvas_; }
  const TCanvas* Canvas() const { return &canvas_; }

  bool Transparent() const { return transparent_; }
  void SetTransparent(bool Value);
  // tmFixed: the colour set last; tmAuto: the bottom-left pixel (clDefault for an empty bitmap).
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return transparent_mode_; }
  void SetTransparentMode(TTransparentMode Value);

  // A monochrome bitmap holds only black and white; turning it on maps every pixel that is not
  // white to black.
  bool Monochrome() const { return monochrome_; }
  void SetMonochrome(bool Value);
  // White where the pixel has colour Key (the part to leave out), black elsewhere.
  std::unique_ptr<TBitmap> CreateMask(TColor Key) const;
  // The picture as ARGB with the Key-coloured pixels fully transparent.
  QImage MaskedImage(TColor Key) const;

  // Raises EFOpenError "Cannot open file <name>" when the file cannot be read as a picture.
  void LoadFromFile(const std::string& FileName);
  // Raises EFCreateError "Cannot create file <name>". The format follows the extension.
  void SaveToFile(const std::string& FileName) const;
  void LoadFromImage(const QImage& Image);

  const QImage& Image() const { return image_; }
  QImage& Image() { return image_; }

  std::function<void(TObject* Sender)> OnChange;

 private:
  void Changed();

  QImage image_;
  TCanvas canvas_;
  bool transparent_ = false;
  TColor transparent_color_ = clDefault;
  TTransparentMode transparent_mode_ = tmAuto;
  bool monochrome_ = false;
};
