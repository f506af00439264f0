// TFont: the typeface, size, colour and style a canvas or control writes text with. A persistent
// value object with an OnChange notification (controls repaint, children with ParentFont follow).
// Sizes are points at the fixed 96 DPI of the screen. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "framework/core/flag_set.h"
#include "framework/core/object.h"
#include "framework/gui/color.h"

class QFont;

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TFlagSet<TFontStyle>;

constexpr int kScreenPixelsPerInch = 96;

class TFont : public TPersistent {
 public:
  TFont() = default;
  std::string ClassName() const override { return "TFont"; }
  void Assign(const TPersistent* Source) override;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& Value);
  int Size() const { return size_; }
  void SetSize(int Value);
  // Negative: character height in pixels, as the framework stores it.
  int Height() const;
  void SetHeight(int Value);
  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles Value);

  bool Equals(const TFont& Other) const;
  // Pixel-sized, without antialiasing, so that drawn text is two-coloured and repeatable.
  QFont ToQFont() const;

  std::function<void(TObject* Sender)> OnChange;

 private:
  void Changed();

  std::string name_ = "Tahoma";
  int size_ = 8;
  TColor color_ = clWindowText;
  TFontStyles style_;
};
