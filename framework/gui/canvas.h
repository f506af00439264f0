// TCanvas: GDI-style drawing on an image (a TBitmap's pixels or a control's paint buffer) with the
// platform's pixel rules: rectangles exclude their right and bottom edges, lines exclude their end
// point, focus rectangles are dotted XOR, edges and frame controls use the system colour table.
// Text is measured through the process-wide TTextMeasurer. Main thread only.
//
// A canvas draws only while it has a target (HandleAllocated); drawing without one raises
// EInvalidOperation "Canvas does not allow drawing".
#pragma once

#include <QImage>
#include <QRegion>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/object.h"
#include "framework/gui/brush.h"
#include "framework/gui/draw_flags.h"
#include "framework/gui/font.h"
#include "framework/gui/pen.h"
#include "framework/gui/rect.h"

class QPainter;
class TBitmap;

enum TCanvasOrientation { coLeftToRight, coRightToLeft };

// What IntersectClipRect narrowed; RestoreClip puts it back.
struct TClipState {
  std::optional<QRegion> Region;
};

class TCanvas : public TPersistent {
 public:
  TCanvas();
  explicit TCanvas(QImage* Target);
  ~TCanvas() override;
  std::string ClassName() const override { return "TCanvas"; }

  // Binds the canvas to an image (nullptr releases it). The clip region is reset.
  void SetTarget(QImage* Target);
  QImage* Target() const { return target_; }
  bool HandleAllocated() const { return target_ != nullptr; }

  TFont* Font() { return &font_; }
  TBrush* Brush() { return &brush_; }
  TPen* Pen() { return &pen_; }
  const TFont* Font() const { return &font_; }
  const TBrush* Brush() const { return &brush_; }
  const TPen* Pen() const { return &pen_; }
  TPoint PenPos() const { return pen_pos_; }
  void SetPenPos(TPoint Value) { pen_pos_ = Value; }
  TCanvasOrientation CanvasOrientation() const { return orientation_; }
  void SetCanvasOrientation(TCanvasOrientation Value) { orientation_ = Value; }

  // Fills R with the brush (nothing with a clear brush).
  void FillRect(const TRect& R);
  // A one-pixel frame in the brush colour.
  void FrameRect(const TRect& R);
  // Outline with the pen, inside filled with the brush.
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void MoveTo(int X, int Y) { pen_pos_ = {X, Y}; }
  void LineTo(int X, int Y);
  void Polyline(const std::vector<TPoint>& Points);

  // The pixel's RGB colour; -1 outside the image or without a target.
  TColor Pixels(int X, int Y) const;
  void SetPixels(int X, int Y, TColor Color);

  // Text at (X, Y) = top-left of the line; the background is filled unless the brush is clear.
  void TextOut(int X, int Y, const std::string& Text);
  // Text clipped to R.
  void TextRect(const TRect& R, int X, int Y, const std::string& Text);
  int TextWidth(const std::string& Text) const;
  int TextHeight(const std::string& Text) const;
  TSize TextExtent(const std::string& Text) const;
  // The platform's DrawText: formats Text in R with DT_* flags; with DT_CALCRECT only measures
  // (R's right and bottom are set). Returns the height of the text.
  int DrawText(const std::string& Text, TRect& R, unsigned Format);

  // 3D edge of BDR_* kinds on the BF_* sides; with BF_ADJUST R becomes the inside.
  bool DrawEdge(TRect& R, unsigned Edge, unsigned Flags);
  // DFC_BUTTON with DFCS_BUTTONPUSH or DFCS_BUTTONCHECK and DFCS_* states; DFCS_ADJUSTRECT
  // shrinks R to the content. False for kinds not drawn here.
  bool DrawFrameControl(TRect& R, unsigned Type, unsigned State);
  // Dotted XOR frame; drawing it twice restores the pixels.
  void DrawFocusRect(const TRect& R);

  void IntersectClipRect(const TRect& R);
  void IntersectClipRegion(const QRegion& Region);
  // The clip box; the whole target when nothing is clipped.
  TRect ClipRect() const;
  // Whether any pixel of R may be drawn (inside the target and the clip region): painting code
  // skips what an update does not need.
  bool RectVisible(const TRect& R) const;
  TClipState SaveClip() const { return {clip_}; }
  void RestoreClip(const TClipState& State) { clip_ = State.Region; }

  // Copies Bitmap at (X, Y); a Transparent bitmap leaves its transparent-colour pixels out.
  void Draw(int X, int Y, const TBitmap& Bitmap);
  void StretchDraw(const TRect& R, const TBitmap& Bitmap);
  void CopyRect(const TRect& Dest, const TCanvas& Source, const TRect& SourceRect);
  // Draws Image (whose alpha is 0 or 255) at (X, Y) through the clip region.
  void DrawImage(int X, int Y, const QImage& Image);

  // Runs Paint with a painter on the target, clipped. For drawing the framework has no call for.
  void WithPainter(const std::function<void(QPainter&)>& Paint);

 private:
  QImage& RequireTarget() const;
  bool Visible(int X, int Y) const;
  void Plot(int X, int Y, TColor Color, TPenMode Mode);
  void FillWith(const TRect& R, TColor Color);
  void DrawLine(TPoint From, TPoint To);
  void DrawTextLine(int X, int Y, const struct TTextLine& Line, const TRect* Clip);
  void DrawEdgeBand(TRect& R, unsigned Flags, TColor TopLeft, TColor BottomRight);
  void DrawCheckBox(TRect R, unsigned State);

  QImage* target_ = nullptr;
  TFont font_;
  TBrush brush_;
  TPen pen_;
  TPoint pen_pos_;
  TCanvasOrientation orientation_ = coLeftToRight;
  std::optional<QRegion> clip_;
};

// Narrows a canvas's clip region for its lifetime and restores it after.
class TClipGuard {
 public:
  explicit TClipGuard(TCanvas& Canvas) : canvas_(Canvas), state_(Canvas.SaveClip()) {}
  ~TClipGuard() { canvas_.RestoreClip(state_); }
  TClipGuard(const TClipGuard&) = delete;
  TClipGuard& operator=(const TClipGuard&) = delete;

 private:
  TCanvas& canvas_;
  TClipState state_;
};
