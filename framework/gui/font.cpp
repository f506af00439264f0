/*
 * TFont keeps a name, a size in points, a colour and a style, and calls OnChange once per actual
 * change; setters given an equal value do nothing, and SetName ignores an empty name. Height and
 * SetHeight convert between points and pixels at 96 per inch, and ToQFont builds a pixel-sized
 * QFont from that conversion.
 */
#include "framework/gui/font.h"

#include <QFont>

#include "framework/core/exceptions.h"

void TFont::Assign(const TPersistent* Source) {
  if (const auto* f = dynamic_cast<const TFont*>(Source)) {
    if (Equals(*f)) return;
    name_ = f->name_;
    size_ = f->size_;
    color_ = f->color_;
    style_ = f->style_;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TFont::SetName(const std::string& Value) {
  if (Value.empty() || Value == name_) return;
  name_ = Value;
  Changed();
}

void TFont::SetSize(int Value) {
  if (Value == size_) return;
  size_ = Value;
  Changed();
}

// Rounds points to pixels: size 8 gives -(768 + 36) / 72 = -11.
int TFont::Height() const { return -(size_ * kScreenPixelsPerInch + 36) / 72; }

void TFont::SetHeight(int Value) {
  const int pixels = Value < 0 ? -Value : Value;
  // Rounds pixels to points: height -11 gives (792 + 48) / 96 = 8.
  SetSize((pixels * 72 + kScreenPixelsPerInch / 2) / kScreenPixelsPerInch);
}

void TFont::SetColor(TColor Value) {
  if (Value == color_) return;
  color_ = Value;
  Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == style_) return;
  style_ = Value;
  Changed();
}

bool TFont::Equals(const TFont& Other) const {
  return name_ == Other.name_ && size_ == Other.size_ && color_ == Other.color_ &&
         style_ == Other.style_;
}

QFont TFont::ToQFont() const {
  QFont f(QString::fromStdString(name_));
  // Clamped to at least one pixel, so a size of zero or below still gives QFont a valid pixel
  // size.
  f.setPixelSize(std::max(1, -Height()));
  f.setBold(style_.Contains(fsBold));
  f.setItalic(style_.Contains(fsItalic));
  f.setUnderline(style_.Contains(fsUnderline));
  f.setStrikeOut(style_.Contains(fsStrikeOut));
  f.setStyleStrategy(QFont::NoAntialias);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

void TFont::Changed() {
  if (OnChange) OnChange(this);
}
