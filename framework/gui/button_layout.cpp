/*
 * Places a bitmap button's glyph and caption inside its client rectangle. The caption is measured
 * first, then both parts are centred across the layout axis, and Margin and Spacing are resolved
 * from the free space along it. The positions come out relative to the client, and are then moved
 * to client coordinates plus the press offset.
 */
#include "framework/gui/button_layout.h"

#include "framework/gui/canvas.h"

namespace {

TSize MeasureCaption(TCanvas& Canvas, const TButtonLayoutInput& In, TButtonLayout Layout,
                     int ClientWidth, TRect& Bounds) {
  if (In.Caption.empty()) {
    Bounds = {};
    return {};
  }
  Bounds = Rect(0, 0, ClientWidth, 0);
  const bool side = Layout == blGlyphLeft || Layout == blGlyphRight;
  // When wrapping beside the glyph, the left edge is moved in so the wrap width excludes the
  // margin and glyph; the rectangle is shifted back to x=0 afterwards.
  if ((In.TextFlags & DT_WORDBREAK) && side) Bounds.Left = In.Margin + In.GlyphSize.cx;
  Canvas.DrawText(In.Caption, Bounds, DT_CALCRECT | In.TextFlags);
  OffsetRect(Bounds, -Bounds.Left, 0);
  return {Bounds.Width(), Bounds.Height()};
}

}  // namespace

TButtonLayoutResult CalcButtonLayout(TCanvas& Canvas, const TButtonLayoutInput& In) {
  TButtonLayout layout = In.Layout;
  if (In.TextFlags & DT_RTLREADING) {
    if (layout == blGlyphLeft)
      layout = blGlyphRight;
    else if (layout == blGlyphRight)
      layout = blGlyphLeft;
  }
  const TSize client{In.Client.Width(), In.Client.Height()};
  const TSize glyph = In.GlyphSize;
  TButtonLayoutResult out;
  const TSize text = MeasureCaption(Canvas, In, layout, client.cx, out.TextBounds);
  const bool side = layout == blGlyphLeft || layout == blGlyphRight;

  TPoint glyphPos, textPos;
  if (side) {
    // The +1 rounds odd leftovers down-right: a client 25 high with a 16-high glyph puts it at
    // (25-16+1)/2 = 5.
    glyphPos.Y = (client.cy - glyph.cy + 1) / 2;
    textPos.Y = (client.cy - text.cy + 1) / 2;
  } else {
    glyphPos.X = (client.cx - glyph.cx + 1) / 2;
    textPos.X = (client.cx - text.cx + 1) / 2;
  }

  int margin = In.Margin, spacing = In.Spacing;
  // Spacing is zero when the caption or glyph has no width, for vertical layouts too.
  if (text.cx == 0 || glyph.cx == 0) spacing = 0;
  const int extent = side ? client.cx : client.cy;
  const int glyphExtent = side ? glyph.cx : glyph.cy;
  const int textExtent = side ? text.cx : text.cy;
  if (margin == -1) {
    if (spacing < 0) {
      // Both -1: the free space is split into three; 100 wide, glyph 16, text 40 gives margin =
      // spacing = 44/3 = 14.
      margin = spacing = (extent - glyphExtent - textExtent) / 3;
    } else {
      // Centres the glyph, spacing and text block: (100-(16+4+40)+1)/2 = 20.
      margin = (extent - (glyphExtent + spacing + textExtent) + 1) / 2;
    }
  } else if (spacing < 0) {
    // A fixed margin with spacing -1 gives the gap half of what remains after the margin, glyph
    // and text.
    spacing = (extent - margin - glyphExtent - textExtent) / 2;
  }

  switch (layout) {
    case blGlyphLeft:
      glyphPos.X = margin;
      textPos.X = glyphPos.X + glyph.cx + spacing;
      break;
    case blGlyphRight:
      // For glyph-right and glyph-bottom the margin is measured from the far edge, and the text
      // sits before the glyph.
      glyphPos.X = client.cx - margin - glyph.cx;
      textPos.X = glyphPos.X - spacing - text.cx;
      break;
    case blGlyphTop:
      glyphPos.Y = margin;
      textPos.Y = glyphPos.Y + glyph.cy + spacing;
      break;
    case blGlyphBottom:
      glyphPos.Y = client.cy - margin - glyph.cy;
      textPos.Y = glyphPos.Y - spacing - text.cy;
      break;
  }

  out.GlyphPos = {glyphPos.X + In.Client.Left + In.Offset.X,
                  glyphPos.Y + In.Client.Top + In.Offset.Y};
  OffsetRect(out.TextBounds, textPos.X + In.Client.Left, textPos.Y + In.Client.Top);
  // The glyph always follows Offset; the caption follows it only without a theme.
  if (!In.Themed) OffsetRect(out.TextBounds, In.Offset.X, In.Offset.Y);
  return out;
}
