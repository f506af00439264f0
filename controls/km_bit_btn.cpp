/*
 * Owner-draws a bitmap push button, themed when the platform theme is on and classic otherwise,
 * and lays its gradient under the classic face. Mouse enter and leave set mouse_in_control_, which
 * chooses the hot look and repaints only when that look can differ. Glyph state images are made
 * lazily by MakeGlyphImage into a list shared through the glyph cache. They are released when the
 * glyph changes and on destruction.
 */
#include "controls/km_bit_btn.h"

#include "controls/km_glyph_cache.h"
#include "framework/gui/theme_services.h"

TKmBitBtn::TKmBitBtn(TComponent* AOwner)
    : TBitBtn(AOwner), gradient_(std::make_unique<TKmGradientButton>(this)) {
  // Any change to the gradient's settings repaints the button.
  gradient_->OnChange = [this](TKmGradient*) { Invalidate(); };
  SetControlStyle(ControlStyle() | TControlStyle{csParentBackground});
}

TKmBitBtn::~TKmBitBtn() {
  // The gradient goes first, and the cached glyph slots are then handed back.
  gradient_.reset();
  ReleaseGlyphImages();
}

void TKmBitBtn::SetGradient(const TKmGradient* Value) { gradient_->Assign(Value); }

void TKmBitBtn::SetFine(bool Value) {
  // Setting the same value returns early and does not repaint.
  if (Value == fine_) return;
  fine_ = Value;
  Invalidate();
}

void TKmBitBtn::SetFlat(bool Value) {
  if (Value == flat_) return;
  flat_ = Value;
  Invalidate();
}

void TKmBitBtn::SetButtonStyle(bool ADefault) {
  // Kept so that DrawItem knows the default state; the focus state is added to it there.
  is_default_ = ADefault;
  TBitBtn::SetButtonStyle(ADefault);
}

bool TKmBitBtn::HotLookChanges() const {
  // With themes on, the hot element differs; without them, only a gradient with a hot option
  // changes the look.
  return ThemeServices()->ThemesEnabled() || (gradient_ && gradient_->HotEnabled());
}

void TKmBitBtn::CMMouseEnter(TControl* FromChild) {
  TBitBtn::CMMouseEnter(FromChild);
  // The base handler always runs; a repeated enter or the designer does not set the hot state.
  if (mouse_in_control_ || ComponentState().Contains(csDesigning)) return;
  mouse_in_control_ = true;
  if (HotLookChanges()) Repaint();
}

void TKmBitBtn::CMMouseLeave(TControl* FromChild) {
  TBitBtn::CMMouseLeave(FromChild);
  if (!mouse_in_control_) return;
  mouse_in_control_ = false;
  if (HotLookChanges()) Repaint();
}

void TKmBitBtn::GlyphChanged() {
  // Dropping the cached images makes the next paint rebuild them from the new glyph.
  ReleaseGlyphImages();
  TBitBtn::GlyphChanged();
}

void TKmBitBtn::ReleaseGlyphImages() {
  if (!glyph_list_) return;
  // Every slot this button holds is freed; the cache frees the list only when no button uses any
  // of it.
  for (int& index : image_index_) {
    if (index >= 0) glyph_list_->Delete(index);
    index = -1;
  }
  KmGlyphCache().ReturnList(glyph_list_);
  glyph_list_ = nullptr;
}

int TKmBitBtn::MakeGlyphImage(TButtonState State) {
  State = GlyphImageState(State, NumGlyphs());
  // A slot already made for this state is reused without building the image again.
  if (image_index_[State] >= 0) return image_index_[State];
  TGlyphStateImage img = CreateGlyphStateImage(*Glyph(), NumGlyphs(), State);
  if (!img.Bitmap) return -1;
  // The list is picked by the size of the first image made, and later states of this button go
  // into the same list.
  if (!glyph_list_) glyph_list_ = KmGlyphCache().GetList(img.Bitmap->Width(), img.Bitmap->Height());
  image_index_[State] = glyph_list_->AddMasked(*img.Bitmap, img.MaskColor);
  return image_index_[State];
}

void TKmBitBtn::DrawGlyph(TCanvas& Canvas, TPoint P, TButtonState State) {
  const int index = MakeGlyphImage(State);
  // When no image could be made (-1), nothing is drawn.
  if (index >= 0) glyph_list_->Draw(Canvas, P.X, P.Y, index);
}

void TKmBitBtn::DrawItem(const TDrawItemStruct& Item) {
  const bool pressed = Item.itemState & ODS_SELECTED;
  const bool focused = Item.itemState & ODS_FOCUS;
  const bool isDefault = is_default_ || focused;
  if (ThemeServices()->ThemesEnabled())
    DrawThemed(Item, pressed, isDefault, focused);
  else
    DrawClassic(Item, pressed, isDefault, focused);
}

void TKmBitBtn::DrawThemed(const TDrawItemStruct& Item, bool Pressed, bool Default, bool Focused) {
  TCanvas& c = *Item.Canvas;
  // The element is chosen in order of precedence: disabled, then pressed, then hot, then default,
  // then normal.
  const TThemedButton element = !Enabled()          ? tbPushButtonDisabled
                                : Pressed           ? tbPushButtonPressed
                                : mouse_in_control_ ? tbPushButtonHot
                                : Default           ? tbPushButtonDefaulted
                                                    : tbPushButtonNormal;
  const auto details = ThemeServices()->GetElementDetails(element);
  ThemeServices()->DrawParentBackground(*this, c, Item.rcItem);
  ThemeServices()->DrawElement(c, details, Item.rcItem);
  const TRect content = ThemeServices()->ContentRect(details, Item.rcItem);
  const TButtonState state = !Enabled() ? bsDisabled : Pressed ? bsDown : bsUp;
  // The pressed themed face moves the content one pixel to the right.
  DrawGlyphAndCaption(c, content, {element == tbPushButtonPressed ? 1 : 0, 0}, state, true);
  if (Default && Focused) {
    c.Pen()->SetColor(clWindowFrame);
    c.Brush()->SetColor(clBtnFace);
    c.DrawFocusRect(content);
  }
}

void TKmBitBtn::DrawClassic(const TDrawItemStruct& Item, bool Pressed, bool Default, bool Focused) {
  TCanvas& c = *Item.Canvas;
  const TRect client = ClientRect();
  TRect r = client;
  // The default button gets an extra one-pixel frame, and the face is drawn inside it.
  if (Default) {
    c.Pen()->SetColor(clWindowFrame);
    c.Brush()->SetStyle(bsClear);
    c.Rectangle(r);
    InflateRect(r, -1, -1);
  }
  if (Pressed) {
    c.Pen()->SetColor(clBtnShadow);
    c.Brush()->SetColor(clBtnFace);
    c.Rectangle(r);
    InflateRect(r, -1, -1);
  } else {
    // DFCS_ADJUSTRECT shrinks r to the inside of the drawn frame.
    c.DrawFrameControl(
        r, DFC_BUTTON,
        DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (Item.itemState & ODS_DISABLED ? DFCS_INACTIVE : 0));
  }
  if (Default) {
    // The glyph and caption area is reset to the client inset by 1, which drops the frame
    // adjustment.
    r = client;
    InflateRect(r, -1, -1);
  }
  if (Pressed) OffsetRect(r, 1, 1);
  const TButtonState state = !Enabled() ? bsDisabled : Pressed ? bsDown : bsUp;
  DrawGlyphAndCaption(c, r, {0, 0}, state, false);

  // Available is false with themes on, so in practice the gradient is painted only by the classic
  // path.
  if (gradient_->Available()) {
    const bool hot = mouse_in_control_ && Enabled();
    if (fine_ && flat_) {
      TRect e = client;
      if (Default) InflateRect(e, -1, -1);
      c.DrawEdge(e, Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
    // The insets keep the frame visible: fine and default give inner 1 and outer 2; the plain
    // style not pressed and default shifts by one pixel with inner 0 and outer 3.
    if (fine_)
      gradient_->PaintBehind(c, client, false, Pressed, hot, 1, (Default ? 1 : 0) + 1, clBtnFace);
    else if (flat_)
      gradient_->PaintBehind(c, client, false, Pressed, hot, 2, Default ? 1 : 0, clBtnFace);
    else
      gradient_->PaintBehind(c, client, !Pressed, Pressed, hot, Default && Pressed ? 1 : 0,
                             2 + (Default && !Pressed ? 1 : 0), clBtnFace);
  }
  if (Default && Focused) {
    TRect f = client;
    // The focus rectangle sits four pixels inside the client.
    InflateRect(f, -4, -4);
    c.DrawFocusRect(f);
  }
}
