/*
 * Implements the bitmap push button: kinds map to a caption, modal result, role and a drawn 16 x
 * 16 glyph, and the owner-draw path lays out glyph and caption. Every glyph change, whether
 * through SetKind, SetGlyph or edits to the owned bitmap via its OnChange hook, ends in
 * GlyphChanged, which repaints. DrawItem picks a themed or classic frame, then DrawGlyphAndCaption
 * positions both through CalcButtonLayout and DrawGlyph paints the state cell.
 */
#include "framework/gui/bit_btn.h"

#include "framework/gui/custom_form.h"
#include "framework/gui/theme_services.h"

namespace {

struct TKindInfo {
  const char* Caption;
  TModalResult Result;
};

// Indexed directly by TBitBtnKind, so the entries must stay in enumerator order from bkCustom to
// bkAll.
constexpr TKindInfo kKinds[] = {
    {"", mrNone},        {"OK", mrOk},          {"Cancel", mrCancel}, {"&Help", mrNone},
    {"&Yes", mrYes},     {"&No", mrNo},         {"&Close", mrNone},   {"Abort", mrAbort},
    {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll},
};

// Coordinates lie within the 16 x 16 glyph cell.
void DrawTick(TCanvas& C, TColor Color) {
  C.Pen()->SetColor(Color);
  C.Pen()->SetWidth(2);
  C.Polyline({{3, 8}, {6, 11}, {12, 4}});
}

void DrawCross(TCanvas& C, TColor Color) {
  C.Pen()->SetColor(Color);
  C.Pen()->SetWidth(2);
  C.MoveTo(4, 4);
  C.LineTo(12, 12);
  C.MoveTo(11, 4);
  C.LineTo(3, 12);
}

}  // namespace

// Every shape stays clear of the bottom-left pixel, so it remains olive, the colour
// TBitmap::TransparentColor reports in automatic mode.
std::unique_ptr<TBitmap> StandardGlyph(TBitBtnKind Kind) {
  if (Kind == bkCustom) return nullptr;
  auto b = std::make_unique<TBitmap>(16, 16);
  TCanvas& c = *b->Canvas();
  c.Brush()->SetColor(clOlive);
  c.FillRect(Rect(0, 0, 16, 16));
  switch (Kind) {
    case bkOK:
    case bkYes:
      DrawTick(c, clGreen);
      break;
    case bkAll:
      DrawTick(c, clGreen);
      DrawTick(c, clLime);
      break;
    case bkCancel:
    case bkNo:
    case bkAbort:
      DrawCross(c, clRed);
      break;
    case bkClose:
      c.Brush()->SetColor(clNavy);
      c.FillRect(Rect(4, 2, 12, 14));
      c.Brush()->SetColor(clYellow);
      c.FillRect(Rect(9, 7, 11, 9));
      break;
    case bkRetry:
      c.Pen()->SetColor(clGreen);
      c.Pen()->SetWidth(2);
      c.Polyline({{12, 5}, {9, 3}, {5, 4}, {3, 8}, {5, 12}, {9, 13}, {12, 10}});
      break;
    case bkIgnore:
      c.Pen()->SetColor(clBlack);
      c.Polyline({{4, 8}, {12, 8}});
      break;
    case bkHelp:
      c.Brush()->SetColor(clBlue);
      c.FillRect(Rect(5, 3, 11, 5));
      c.FillRect(Rect(9, 5, 11, 8));
      c.FillRect(Rect(7, 8, 9, 10));
      c.FillRect(Rect(7, 11, 9, 13));
      break;
    default:
      break;
  }
  return b;
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), glyph_(std::make_unique<TBitmap>()) {
  // The owned bitmap reports its own edits here; the destructor clears the hook before the bitmap
  // outlives this button's use of it.
  glyph_->OnChange = [this](TObject*) { GlyphChanged(); };
}

TBitBtn::~TBitBtn() { glyph_->OnChange = nullptr; }

// A custom kind keeps the current caption, glyph and roles; only the kind changes.
void TBitBtn::SetKind(TBitBtnKind Value) {
  kind_ = Value;
  if (Value == bkCustom) return;
  SetCaption(kKinds[Value].Caption);
  SetModalResult(kKinds[Value].Result);
  SetDefault(Value == bkOK || Value == bkYes);
  SetCancel(Value == bkCancel || Value == bkNo);
  const auto glyph = StandardGlyph(Value);
  // Assign copies the standard glyph into the owned bitmap.
  glyph_->Assign(glyph.get());
  num_glyphs_ = 1;
  kind_ = Value;  // Assign went through GlyphChanged
  GlyphChanged();
}

void TBitBtn::SetGlyph(const TBitmap* Value) {
  glyph_->Assign(Value);
  // 64 x 16 gives four cells and 48 x 16 gives three. A width of 40 at height 16 leaves a
  // remainder, so NumGlyphs keeps its previous value.
  if (Value && !Value->Empty() && Value->Height() > 0 && Value->Width() % Value->Height() == 0) {
    const int n = Value->Width() / Value->Height();
    if (n >= 1 && n <= 4) num_glyphs_ = n;
  }
  // Any explicit glyph turns the button into a custom one, even after SetKind.
  kind_ = bkCustom;
  GlyphChanged();
}

void TBitBtn::SetNumGlyphs(int Value) {
  // Values outside 1 to 4 are clamped: 0 becomes 1 and 7 becomes 4.
  Value = std::clamp(Value, 1, 4);
  if (Value == num_glyphs_) return;
  num_glyphs_ = Value;
  GlyphChanged();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  layout_ = Value;
  Invalidate();
}

void TBitBtn::SetMargin(int Value) {
  // -1 is the lowest margin kept; anything below becomes -1.
  margin_ = std::max(-1, Value);
  Invalidate();
}

void TBitBtn::SetSpacing(int Value) {
  spacing_ = Value;
  Invalidate();
}

void TBitBtn::SetWordWrap(bool Value) {
  word_wrap_ = Value;
  Invalidate();
}

void TBitBtn::GlyphChanged() { Invalidate(); }

void TBitBtn::Click() {
  // A Close button with a parent form closes that form and skips TButton::Click. Without a form it
  // falls through to the normal click.
  if (kind_ == bkClose) {
    if (TCustomForm* form = GetParentForm(this)) {
      form->Close();
      TWinControl::Click();
      return;
    }
  }
  TButton::Click();
}

unsigned TBitBtn::CaptionFlags() const {
  unsigned flags = UseRightToLeftReading() ? DT_RTLREADING : 0;
  if (word_wrap_) flags |= DT_WORDBREAK;
  return flags;
}

// One cell of the strip: a 64 x 16 glyph with four cells gives 16 x 16.
TSize TBitBtn::GlyphSize() const {
  if (glyph_->Empty()) return {};
  return {glyph_->Width() / num_glyphs_, glyph_->Height()};
}

void TBitBtn::DrawGlyph(TCanvas& Canvas, TPoint P, TButtonState State) {
  TGlyphStateImage img = CreateGlyphStateImage(*glyph_, num_glyphs_, State);
  if (!img.Bitmap) return;
  Canvas.DrawImage(P.X, P.Y, img.Bitmap->MaskedImage(img.MaskColor));
}

void TBitBtn::DrawGlyphAndCaption(TCanvas& Canvas, const TRect& Client, TPoint Offset,
                                  TButtonState State, bool Themed) {
  Canvas.Font()->Assign(Font());
  TButtonLayoutInput in;
  in.Client = Client;
  in.Offset = Offset;
  in.Caption = Caption();
  in.Layout = layout_;
  in.Margin = margin_;
  in.Spacing = spacing_;
  in.GlyphSize = GlyphSize();
  in.TextFlags = CaptionFlags();
  in.Themed = Themed;
  const TButtonLayoutResult r = CalcButtonLayout(Canvas, in);
  if (!glyph_->Empty()) DrawGlyph(Canvas, r.GlyphPos, State);
  Canvas.Brush()->SetStyle(bsClear);
  TRect text = r.TextBounds;
  const unsigned flags = in.TextFlags | DT_CENTER | DT_VCENTER;
  // Engraved look: the caption is drawn in highlight one pixel down and right, then in shadow at
  // its place.
  if (State == bsDisabled) {
    OffsetRect(text, 1, 1);
    Canvas.Font()->SetColor(clBtnHighlight);
    Canvas.DrawText(in.Caption, text, flags);
    OffsetRect(text, -1, -1);
    Canvas.Font()->SetColor(clBtnShadow);
    Canvas.DrawText(in.Caption, text, flags);
  } else {
    Canvas.DrawText(in.Caption, text, flags);
  }
}

void TBitBtn::DrawItem(const TDrawItemStruct& Item) {
  TCanvas& c = *Item.Canvas;
  const bool pressed = Item.itemState & ODS_SELECTED;
  // Disabled wins over pressed, so a pressed disabled button draws as disabled.
  const TButtonState state = !Enabled() ? bsDisabled : pressed ? bsDown : bsUp;
  TRect r = Item.rcItem;
  if (ThemeServices()->ThemesEnabled()) {
    const TThemedButton e = !Enabled()    ? tbPushButtonDisabled
                            : pressed     ? tbPushButtonPressed
                            : IsDefault() ? tbPushButtonDefaulted
                                          : tbPushButtonNormal;
    const auto details = ThemeServices()->GetElementDetails(e);
    ThemeServices()->DrawElement(c, details, r);
    // Themed content shifts right only when pressed; the classic frame below shifts one pixel both
    // right and down.
    DrawGlyphAndCaption(c, ThemeServices()->ContentRect(details, r), {pressed ? 1 : 0, 0}, state,
                        true);
  } else {
    // The default button gets a one-pixel outer frame, and the push frame is drawn inside it.
    if (IsDefault()) {
      c.Brush()->SetColor(clWindowFrame);
      c.FrameRect(r);
      InflateRect(r, -1, -1);
    }
    c.DrawFrameControl(r, DFC_BUTTON,
                       DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? DFCS_PUSHED : 0));
    DrawGlyphAndCaption(c, r, {pressed ? 1 : 0, pressed ? 1 : 0}, state, false);
  }
  if (Item.itemState & ODS_FOCUS) {
    // The focus rectangle is inset from the full item, not from the rectangle shrunk for the
    // default frame.
    TRect f = Item.rcItem;
    InflateRect(f, -4, -4);
    c.DrawFocusRect(f);
  }
}
