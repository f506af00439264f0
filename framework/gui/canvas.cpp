/*
 * Implements TCanvas on a QImage target. Pixel work (lines, pixels, XOR modes) goes through Plot,
 * which checks bounds and clip_. Fills, text and images go through WithPainter, which opens a
 * QPainter with the same clip. Every drawing entry point calls RequireTarget first, so a canvas
 * without a target raises instead of drawing. clip_ is empty when nothing is clipped, which stands
 * for the whole image.
 */
#include "framework/gui/canvas.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "framework/core/exceptions.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/text_layout.h"
#include "framework/gui/text_measurer.h"

TCanvas::TCanvas() = default;

TCanvas::TCanvas(QImage* Target) : target_(Target) {}

TCanvas::~TCanvas() = default;

void TCanvas::SetTarget(QImage* Target) {
  target_ = Target;
  // A clip region from the previous image would not fit the new one.
  clip_.reset();
}

QImage& TCanvas::RequireTarget() const {
  if (!target_) throw EInvalidOperation("Canvas does not allow drawing");
  return *target_;
}

bool TCanvas::Visible(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= target_->width() || Y >= target_->height()) return false;
  return !clip_ || clip_->contains(QPoint(X, Y));
}

// The painter lives only for this call, so each drawing call opens and closes its own.
void TCanvas::WithPainter(const std::function<void(QPainter&)>& Paint) {
  QPainter p(&RequireTarget());
  if (clip_) p.setClipRegion(*clip_);
  Paint(p);
}

void TCanvas::Plot(int X, int Y, TColor Color, TPenMode Mode) {
  if (!Visible(X, Y)) return;
  const QRgb old = target_->pixel(X, Y);
  QRgb value;
  switch (Mode) {
    case pmXor:
      // Only the RGB bits are XORed; for example, 0x808080 with pmNot becomes 0x7F7F7F. The alpha
      // is forced to opaque below.
      value = old ^ (ToQColor(Color).rgb() & 0xFFFFFF);
      break;
    case pmNot:
      value = old ^ 0xFFFFFF;
      break;
    default:
      value = ToQColor(Color).rgb();
      break;
  }
  target_->setPixel(X, Y, value | 0xFF000000u);
}

void TCanvas::FillWith(const TRect& R, TColor Color) {
  if (IsRectEmpty(R)) return;
  WithPainter([&](QPainter& p) { p.fillRect(ToQRect(R), ToQColor(Color)); });
}

void TCanvas::FillRect(const TRect& R) {
  // The check comes first, so a canvas without a target raises even when the brush is clear.
  RequireTarget();
  if (brush_.Style() == bsClear) return;
  FillWith(R, brush_.Color());
}

void TCanvas::FrameRect(const TRect& R) {
  RequireTarget();
  if (IsRectEmpty(R)) return;
  const TColor c = brush_.Color();
  // Four one-pixel strips just inside R; the corner pixels are filled twice.
  FillWith(Rect(R.Left, R.Top, R.Right, R.Top + 1), c);
  FillWith(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom), c);
  FillWith(Rect(R.Left, R.Top, R.Left + 1, R.Bottom), c);
  FillWith(Rect(R.Right - 1, R.Top, R.Right, R.Bottom), c);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  RequireTarget();
  const int w = pen_.Style() == psClear ? 0 : pen_.Width();
  // The fill is inset by the pen width on each side, leaving room for the outline.
  if (brush_.Style() != bsClear) FillWith(Rect(X1 + w, Y1 + w, X2 - w, Y2 - w), brush_.Color());
  if (w == 0) return;
  const TPoint saved = pen_pos_;
  // The outline runs through X2-1 and Y2-1, so the rectangle excludes its right and bottom edges
  // like the fill.
  const TRect r = Rect(X1, Y1, X2 - 1, Y2 - 1);
  Polyline({{r.Left, r.Top},
            {r.Right, r.Top},
            {r.Right, r.Bottom},
            {r.Left, r.Bottom},
            {r.Left, r.Top}});
  pen_pos_ = saved;
}

// Bresenham from From up to, but not including, To; a dotted pen lights every other pixel.
void TCanvas::DrawLine(TPoint From, TPoint To) {
  if (pen_.Style() == psClear) return;
  const int dx = std::abs(To.X - From.X), dy = -std::abs(To.Y - From.Y);
  const int sx = From.X < To.X ? 1 : -1, sy = From.Y < To.Y ? 1 : -1;
  int err = dx + dy, x = From.X, y = From.Y, step = 0;
  // The pen is a square block; width 3 gives offsets -1..1, width 2 gives 0..1, reaching right and
  // down.
  const int half = (pen_.Width() - 1) / 2;
  // The loop stops on reaching To, so To is never plotted and From == To draws nothing.
  while (x != To.X || y != To.Y) {
    // The dot pattern counts line steps, not pixels plotted.
    if (pen_.Style() != psDot || step % 2 == 0) {
      for (int ox = -half; ox < pen_.Width() - half; ++ox)
        for (int oy = -half; oy < pen_.Width() - half; ++oy)
          Plot(x + ox, y + oy, pen_.Color(), pen_.Mode());
    }
    ++step;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void TCanvas::LineTo(int X, int Y) {
  RequireTarget();
  DrawLine(pen_pos_, {X, Y});
  pen_pos_ = {X, Y};
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  RequireTarget();
  // Each segment stops short of its end point, but the next segment starts there, so only the
  // final point is missing.
  for (std::size_t i = 1; i < Points.size(); ++i) DrawLine(Points[i - 1], Points[i]);
  // The platform leaves out the last point of the last segment only.
  if (Points.size() > 1) {
    const TPoint last = Points.back();
    if (pen_.Style() != psClear) Plot(last.X, last.Y, pen_.Color(), pen_.Mode());
  }
}

TColor TCanvas::Pixels(int X, int Y) const {
  if (!target_ || X < 0 || Y < 0 || X >= target_->width() || Y >= target_->height()) return -1;
  return FromQColor(QColor(target_->pixel(X, Y)));
}

void TCanvas::SetPixels(int X, int Y, TColor Color) {
  RequireTarget();
  Plot(X, Y, Color, pmCopy);
}

int TCanvas::TextWidth(const std::string& Text) const {
  return TextMeasurer().TextWidth(font_, Text);
}

// The height is the font's line height whatever the text.
int TCanvas::TextHeight(const std::string&) const { return TextMeasurer().LineHeight(font_); }

TSize TCanvas::TextExtent(const std::string& Text) const {
  return {TextWidth(Text), TextHeight(Text)};
}

void TCanvas::DrawTextLine(int X, int Y, const TTextLine& Line, const TRect* Clip) {
  const TTextMeasurer& m = TextMeasurer();
  const int h = m.LineHeight(font_);
  const int ascent = m.Ascent(font_);
  WithPainter([&](QPainter& p) {
    // The extra clip intersects the canvas clip, or replaces the painter's clip when the canvas
    // has none.
    if (Clip) p.setClipRect(ToQRect(*Clip), clip_ ? Qt::IntersectClip : Qt::ReplaceClip);
    if (brush_.Style() != bsClear) p.fillRect(QRect(X, Y, Line.Width, h), ToQColor(brush_.Color()));
    p.setFont(font_.ToQFont());
    p.setPen(ToQColor(font_.Color()));
    p.drawText(QPoint(X, Y + ascent), QString::fromStdString(Line.Text));
    if (Line.UnderlineAt >= 0) {
      // The underline starts at the width of the text before UnderlineAt and lies one pixel below
      // the baseline.
      const int ux =
          X + m.TextWidth(font_, std::string_view(Line.Text).substr(0, Line.UnderlineAt));
      const int uw = m.TextWidth(
          font_, std::string_view(Line.Text).substr(Line.UnderlineAt, Line.UnderlineLength));
      p.fillRect(QRect(ux, Y + ascent + 1, uw, 1), ToQColor(font_.Color()));
    }
  });
}

void TCanvas::TextOut(int X, int Y, const std::string& Text) {
  RequireTarget();
  TTextLine line{Text, TextWidth(Text)};
  DrawTextLine(X, Y, line, nullptr);
  // The pen position moves to the end of the text, as with the platform.
  pen_pos_ = {X + line.Width, Y};
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const std::string& Text) {
  RequireTarget();
  if (brush_.Style() != bsClear) FillWith(R, brush_.Color());
  TTextLine line{Text, TextWidth(Text)};
  const TBrushStyle style = brush_.Style();
  // R is already filled, so the line's own background is turned off; the style is restored after,
  // and each change fires the brush's OnChange.
  brush_.SetStyle(bsClear);
  DrawTextLine(X, Y, line, &R);
  brush_.SetStyle(style);
}

int TCanvas::DrawText(const std::string& Text, TRect& R, unsigned Format) {
  const std::vector<TTextLine> lines = LayoutText(Text, Format, R.Width(), font_);
  const int lh = TextMeasurer().LineHeight(font_);
  const int height = static_cast<int>(lines.size()) * lh;
  // Measuring returns before RequireTarget, so DT_CALCRECT works on a canvas without a target; the
  // width is that of the widest line.
  if (Format & DT_CALCRECT) {
    int width = 0;
    for (const TTextLine& l : lines) width = std::max(width, l.Width);
    R.Right = R.Left + width;
    R.Bottom = R.Top + height;
    return height;
  }
  RequireTarget();
  int y = R.Top;
  if (Format & DT_SINGLELINE) {
    // Vertical alignment applies only to single-line text: R from 0 to 25 with a 13-pixel line
    // starts at y = 6.
    if (Format & DT_VCENTER)
      y = (R.Top + R.Bottom - lh) / 2;
    else if (Format & DT_BOTTOM)
      y = R.Bottom - lh;
  }
  const bool clip = (Format & DT_NOCLIP) == 0;
  for (const TTextLine& l : lines) {
    int x = R.Left;
    if (Format & DT_CENTER)
      x = (R.Left + R.Right - l.Width) / 2;
    else if (Format & DT_RIGHT)
      x = R.Right - l.Width;
    DrawTextLine(x, y, l, clip ? &R : nullptr);
    y += lh;
  }
  return height;
}

void TCanvas::IntersectClipRect(const TRect& R) {
  QImage& img = RequireTarget();
  // Without a clip, narrowing starts from the whole image.
  const QRegion base = clip_ ? *clip_ : QRegion(img.rect());
  clip_ = base.intersected(ToQRect(R));
}

void TCanvas::IntersectClipRegion(const QRegion& Region) {
  QImage& img = RequireTarget();
  const QRegion base = clip_ ? *clip_ : QRegion(img.rect());
  clip_ = base.intersected(Region);
}

bool TCanvas::RectVisible(const TRect& R) const {
  if (!target_ || IsRectEmpty(R)) return false;
  const QRect r = ToQRect(R) & target_->rect();
  return !r.isEmpty() && (!clip_ || clip_->intersects(r));
}

TRect TCanvas::ClipRect() const {
  if (!target_) return {};
  return clip_ ? FromQRect(clip_->boundingRect()) : FromQRect(target_->rect());
}

void TCanvas::DrawImage(int X, int Y, const QImage& Image) {
  WithPainter([&](QPainter& p) { p.drawImage(QPoint(X, Y), Image); });
}

void TCanvas::Draw(int X, int Y, const TBitmap& Bitmap) {
  RequireTarget();
  if (Bitmap.Empty()) return;
  DrawImage(X, Y,
            Bitmap.Transparent() ? Bitmap.MaskedImage(Bitmap.TransparentColor()) : Bitmap.Image());
}

void TCanvas::StretchDraw(const TRect& R, const TBitmap& Bitmap) {
  RequireTarget();
  if (Bitmap.Empty() || IsRectEmpty(R)) return;
  // Nearest-pixel scaling to R's size, ignoring the aspect ratio, keeps masked pixels fully
  // transparent or fully opaque.
  const QImage src =
      Bitmap.Transparent() ? Bitmap.MaskedImage(Bitmap.TransparentColor()) : Bitmap.Image();
  DrawImage(R.Left, R.Top,
            src.scaled(R.Width(), R.Height(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void TCanvas::CopyRect(const TRect& Dest, const TCanvas& Source, const TRect& SourceRect) {
  RequireTarget();
  const QImage& src = Source.RequireTarget();
  const QImage part = src.copy(ToQRect(SourceRect));
  WithPainter([&](QPainter& p) {
    // Source mode overwrites the destination pixels, alpha included, instead of blending; a Dest
    // size different from SourceRect scales the part.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(ToQRect(Dest), part);
  });
}
