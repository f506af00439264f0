/*
 * Draws and runs a bar of thirteen record buttons. Glyphs are built at run time from 10 x 10
 * character art into a two-image bitmap, and each TOracleNavButton routes its clicks, auto-repeats
 * and Space presses to BtnClick, which acts on the linked record set. The data link calls back
 * ActiveChanged, DataChanged and EditingChanged, which recompute every button's enabled state from
 * the set's Bof, Eof, CanModify, editing and query-by-example state. Layout flows from SetBounds
 * into AdjustSize, and keyboard focus is a logical index, focused_button_, that the button's Paint
 * draws as a focus rectangle.
 */
#include "oracle/gui/oracle_navigator.h"

#include <algorithm>

#include "framework/core/exceptions.h"
#include "framework/db/data_source.h"
#include "framework/db/dataset.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/message_box.h"
#include "framework/gui/timer.h"
#include "oracle/dataset/oracle_dataset.h"

namespace {

// Set again on each press; TimerExpired then shortens the interval to RepeatPause for the ticks
// that follow.
constexpr int InitRepeatPause = 400;  // ms before the first repeat
constexpr int RepeatPause = 100;      // ms between repeats

struct TNavButtonInfo {
  const char* Hint;
  // Used for the enabled image only; the disabled image is always drawn in white and grey.
  TColor Color;
  // 10 x 10 pixels: 'X' drawn, '.' transparent.
  const char* Art[10];
};

// Next and last are prior and first mirrored.
const TNavButtonInfo NavButtonInfo[OracleNavButtonCount] = {
    {"First record",
     clBlack,
     {"..........", "..X....X..", "..X...XX..", "..X..XXX..", "..X.XXXX..", "..X.XXXX..",
      "..X..XXX..", "..X...XX..", "..X....X..", ".........."}},
    {"Prior record",
     clBlack,
     {"..........", "......X...", ".....XX...", "....XXX...", "...XXXX...", "...XXXX...",
      "....XXX...", ".....XX...", "......X...", ".........."}},
    {"Next record", clBlack, {}},
    {"Last record", clBlack, {}},
    {"Insert record",
     clBlack,
     {"..........", "....XX....", "....XX....", "....XX....", ".XXXXXXXX.", ".XXXXXXXX.",
      "....XX....", "....XX....", "....XX....", ".........."}},
    {"Delete record",
     clBlack,
     {"..........", "..........", "..........", "..........", ".XXXXXXXX.", ".XXXXXXXX.",
      "..........", "..........", "..........", ".........."}},
    {"Edit record",
     clBlack,
     {"..........", "..........", "....XX....", "...XXXX...", "..XXXXXX..", ".XXXXXXXX.",
      "XXXXXXXXXX", "..........", "..........", ".........."}},
    {"Post edit",
     clGreen,
     {"..........", "........X.", ".......XX.", "......XX..", "X....XX...", "XX..XX....",
      ".XXXX.....", "..XX......", "..........", ".........."}},
    {"Cancel edit",
     clMaroon,
     {"..........", ".XX....XX.", "..XX..XX..", "...XXXX...", "....XX....", "...XXXX...",
      "..XX..XX..", ".XX....XX.", "..........", ".........."}},
    {"Enter Query",
     clNavy,
     {"..........", "XXXXXXXXXX", ".XXXXXXXX.", "..XXXXXX..", "...XXXX...", "....XX....",
      "....XX....", "....XX....", "....XX....", ".........."}},
    {"Execute Query",
     clNavy,
     {"......XX..", ".....XX...", "....XX....", "...XXXXXX.", "......XX..", ".....XX...",
      "....XX....", "...XX.....", "..X.......", ".........."}},
    {"Refresh data",
     clNavy,
     {"..........", "...XXXX.X.", "..X....XX.", ".X....XXX.", ".X........", "........X.",
      ".XXX....X.", ".XX....X..", ".X.XXXX...", ".........."}},
    {"Refresh record",
     clNavy,
     {"..........", "..........", "....X.....", "...XX.....", "..XXXXXXX.", "...XX...X.",
      "....X...X.", "........X.", "..XXXXXXX.", ".........."}},
};

// The art of Button, mirrored for next and last.
bool ArtPixel(TOracleNavigateBtn Button, int X, int Y) {
  // Column 9 - X reads the row right to left, so X = 0 takes the last character of the source row;
  // next and last have no art of their own, so these two checks must come before the indexed read
  // below.
  if (Button == nbNext) return NavButtonInfo[nbPrior].Art[Y][9 - X] == 'X';
  if (Button == nbLast) return NavButtonInfo[nbFirst].Art[Y][9 - X] == 'X';
  return NavButtonInfo[Button].Art[Y][X] == 'X';
}

// The query by example of a TOracleDataSet is not built yet; this is the one place that says
// whether a set allows it.
bool QBEAllowed(const TOracleDataSet* DataSet) {
  (void)DataSet;
  // EditingChanged ANDs this into the enter-query button's state, so while it returns false that
  // button stays disabled.
  return false;
}

}  // namespace

std::unique_ptr<TBitmap> OracleNavGlyph(TOracleNavigateBtn Button) {
  constexpr int cell = 10;
  // Twice as wide as high: columns 0 to 9 hold the enabled image and 10 to 19 the disabled one,
  // matching SetNumGlyphs(2) in the navigator's constructor.
  auto bitmap = std::make_unique<TBitmap>(2 * cell, cell);
  TCanvas* c = bitmap->Canvas();
  // The transparent colour is taken from the bottom-left pixel.
  c->Brush()->SetColor(clOlive);
  // Each art's bottom row is blank and the disabled image draws nothing in column 10, so pixel (0,
  // 9) stays olive and the olive background becomes the transparent colour.
  c->FillRect(Rect(0, 0, 2 * cell, cell));
  for (int y = 0; y < cell; ++y)
    for (int x = 0; x < cell; ++x)
      if (ArtPixel(Button, x, y)) c->SetPixels(x, y, NavButtonInfo[Button].Color);
  // Disabled: engraved in white and grey, which the button maps to the system colours.
  for (int y = 0; y < cell; ++y)
    for (int x = 0; x < cell; ++x)
      if (ArtPixel(Button, x, y) && x + 1 < cell && y + 1 < cell && !ArtPixel(Button, x + 1, y + 1))
        c->SetPixels(cell + x + 1, y + 1, clWhite);
  // White marks each art pixel's lower-right neighbour that is not art; for the delete bar (rows 4
  // and 5, columns 1 to 8) that is row 6 at columns 12 to 19 plus (19, 5), after which grey
  // redraws the bar itself at columns 11 to 18.
  for (int y = 0; y < cell; ++y)
    for (int x = 0; x < cell; ++x)
      if (ArtPixel(Button, x, y)) c->SetPixels(cell + x, y, clGray);
  return bitmap;
}

std::string OracleNavDefaultHint(TOracleNavigateBtn Button) { return NavButtonInfo[Button].Hint; }

// ---- TOracleNavButton ---------------------------------------------------------------------------

TOracleNavButton::TOracleNavButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

TOracleNavButton::~TOracleNavButton() = default;

TOracleNavigator* TOracleNavButton::Navigator() const {
  // Null when the button has any other parent, and Paint and MouseDown then skip the navigator's
  // focus handling.
  return dynamic_cast<TOracleNavigator*>(Parent());
}

void TOracleNavButton::Paint() {
  TSpeedButton::Paint();
  TOracleNavigator* nav = Navigator();
  // The rectangle shows only while the navigator itself has the focus and this button's index is
  // the one it marks as focused.
  if (nav && nav->FocusedButton() == index_ && nav->Focused()) {
    TRect r = ClientRect();
    InflateRect(r, -3, -3);
    if (mouse_down_) OffsetRect(r, 1, 1);
    canvas_.DrawFocusRect(r);
  }
}

void TOracleNavButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TOracleNavigator* nav = Navigator();
  // A disabled button takes no press, so it does not take the keyboard focus either.
  if (Button == mbLeft && nav && Enabled() && !nav->ButtonPressed(this)) {
    // Clearing these flags keeps the later mouse-up from being taken as a click.
    SetControlStateFlag(csClicked, false);
    SetControlStateFlag(csLButtonDown, false);
    return;
  }
  TSpeedButton::MouseDown(Button, Shift, X, Y);
  // Right or middle presses, and presses on a disabled button, start no repeat.
  if (Button != mbLeft || !Enabled()) return;
  mouse_down_ = true;
  if (repeats_) {
    if (!repeat_timer_) {
      // Owned through its owner argument; made on the first repeating press and reused for later
      // ones.
      repeat_timer_ = new TTimer(this);
      repeat_timer_->SetEnabled(false);
      repeat_timer_->OnTimer = [this](TObject*) { TimerExpired(); };
    }
    // Each press starts over at the longer pause, so a held prior button fires after 400 ms and
    // then every 100 ms.
    repeat_timer_->SetInterval(InitRepeatPause);
    repeat_timer_->SetEnabled(true);
  }
}

void TOracleNavButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    mouse_down_ = false;
    // TimerExpired also checks mouse_down_ and csLButtonDown, so a tick arriving after release
    // clicks nothing.
    if (repeat_timer_) repeat_timer_->SetEnabled(false);
  }
  TSpeedButton::MouseUp(Button, Shift, X, Y);
}

void TOracleNavButton::TimerExpired() {
  // The interval is shortened before the checks; when a check fails the tick clicks nothing but
  // the timer stays enabled.
  repeat_timer_->SetInterval(RepeatPause);
  if (!mouse_down_ || !ControlState().Contains(csLButtonDown)) return;
  try {
    Click();
  } catch (...) {
    // A throwing click stops the repeat, so the error is not raised again on every tick, and then
    // propagates.
    repeat_timer_->SetEnabled(false);
    throw;
  }
}

// ---- TOracleNavDataLink -------------------------------------------------------------------------

void TOracleNavDataLink::EditingChanged() { navigator_->EditingChanged(); }
// Record moves and field changes both arrive here and recompute the navigation and delete buttons.
void TOracleNavDataLink::DataSetChanged() { navigator_->DataChanged(); }
void TOracleNavDataLink::ActiveChanged() { navigator_->ActiveChanged(); }

// ---- TOracleNavigator ---------------------------------------------------------------------------

TOracleNavigator::TOracleNavigator(TComponent* AOwner)
    : TPanel(AOwner),
      data_link_(std::make_unique<TOracleNavDataLink>(this)),
      hints_(std::make_unique<TStringList>()) {
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  // Any change to the Hints list reapplies every hint at once.
  hints_->OnChange = [this](TObject*) { InitHints(); };
  for (int i = 0; i < OracleNavButtonCount; ++i) {
    // Every button except refresh-record starts visible, twelve in all.
    if (i != nbRefreshRecord) visible_buttons_.Include(static_cast<TOracleNavigateBtn>(i));
  }
  for (int i = 0; i < OracleNavButtonCount; ++i) {
    const auto index = static_cast<TOracleNavigateBtn>(i);
    auto* b = new TOracleNavButton(this);
    b->SetIndex(index);
    b->SetFlat(flat_);
    b->SetVisible(visible_buttons_.Contains(index));
    // Placed side by side at the minimum size until the SetBounds call at the end of the
    // constructor lays them out.
    b->SetBounds(i * MinBtnWidth, 0, MinBtnWidth, MinBtnHeight);
    auto glyph = OracleNavGlyph(index);
    b->SetGlyph(glyph.get());
    b->SetNumGlyphs(2);
    // All start disabled; ActiveChanged enables them once an active data source is linked.
    b->SetEnabled(false);
    b->OnClick = [this, index](TObject*) { BtnClick(index); };
    b->SetParent(this);
    buttons_[i] = b;
  }
  // Group index 1 with AllowAllUp lets the enter-query button stay down as a toggle and be
  // released again; EditingChanged and BtnClick set its Down state from the set's query mode.
  buttons_[nbEnterQBE]->SetGroupIndex(1);
  buttons_[nbEnterQBE]->SetAllowAllUp(true);
  // Only prior and next auto-repeat while held.
  buttons_[nbPrior]->SetRepeats(true);
  buttons_[nbNext]->SetRepeats(true);
  InitHints();
  int visible = 0;
  for (auto* b : buttons_) visible += b->Visible() ? 1 : 0;
  // With twelve visible buttons this asks for 1 + 24 * 12 = 289 by 25 pixels; AdjustSize then
  // gives each button 289 / 12 = 24 pixels and, when unaligned, a bar 288 pixels wide.
  SetBounds(Left(), Top(), 1 + 24 * visible, 25);
}

TOracleNavigator::~TOracleNavigator() {
  // The link must not call back into a half-destroyed navigator.
  data_link_->SetDataSource(nullptr);
}

void TOracleNavigator::InitHints() {
  for (int i = 0; i < OracleNavButtonCount; ++i)
    buttons_[i]->SetHint(OracleNavDefaultHint(static_cast<TOracleNavigateBtn>(i)));
  // Entry i replaces the hint of button i only when it is not empty, so a blank line keeps the
  // default; entries past the thirteenth are ignored.
  for (int i = 0; i < std::min(hints_->Count(), OracleNavButtonCount); ++i)
    if (!hints_->Strings(i).empty()) buttons_[i]->SetHint(hints_->Strings(i));
}

void TOracleNavigator::SetDataSource(TDataSource* Value) {
  // Setting the same source again does nothing.
  if (Value == data_link_->DataSource()) return;
  if (data_link_->DataSource()) RemoveFreeNotification(data_link_->DataSource());
  data_link_->SetDataSource(Value);
  // Registering for free notification lets Notification unlink the source when it is destroyed.
  if (Value) FreeNotification(Value);
  // While loading, Loaded calls ActiveChanged once the component is complete.
  if (!Loading()) ActiveChanged();
}

void TOracleNavigator::Notification(TComponent* AComponent, TOperation Operation) {
  TPanel::Notification(AComponent, Operation);
  // Going through SetDataSource also recomputes the button states once the source is gone.
  if (Operation == opRemove && data_link_ && AComponent == data_link_->DataSource())
    SetDataSource(nullptr);
}

void TOracleNavigator::SetVisibleButtons(TOracleButtonSet Value) {
  visible_buttons_ = Value;
  for (int i = 0; i < OracleNavButtonCount; ++i)
    buttons_[i]->SetVisible(Value.Contains(static_cast<TOracleNavigateBtn>(i)));
  // The keyboard focus never rests on a hidden button.
  SetFocusedButton(NearestVisible(focused_button_));
  // Relayout reruns SetBounds, so AdjustSize shares the width among the buttons now visible.
  Relayout();
  Invalidate();
}

void TOracleNavigator::SetFlat(bool Value) {
  flat_ = Value;
  for (auto* b : buttons_) b->SetFlat(Value);
}

void TOracleNavigator::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // buttons_.back() is null until the constructor has made all thirteen buttons, so an earlier
  // call skips the layout; while loading, Loaded lays the bar out instead.
  if (!Loading() && buttons_.back()) AdjustSize(AWidth, AHeight);
  TPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TOracleNavigator::AdjustSize(int& W, int& H) {
  int count = 0;
  for (auto* b : buttons_) count += b->Visible() ? 1 : 0;
  // At least one, so the divisions below never divide by zero when no button is visible, and the
  // bar keeps a minimum width of 20.
  count = std::max(count, 1);
  // Raised first: a width computed from the narrow size would leave buttons under the minimum.
  W = std::max(W, count * MinBtnWidth);
  H = std::max(H, MinBtnHeight);
  button_width_ = W / count;
  const int used = count * button_width_;
  // Only an unaligned bar shrinks to a whole multiple of the button width; an aligned one keeps
  // its width and spreads the remainder.
  if (Align() == alNone) W = used;
  const int remainder = W - used;  // < count: spread one pixel each from the left
  int x = 0;
  // Example: 12 buttons, aligned width 293, button width 24, remainder 5; running starts at 6 and
  // goes 1, -4 to 8, 3, -2 to 10, 5, 0, -5 to 7, 2, -3 to 9, 4, -1 to 11, so the 2nd, 4th, 7th,
  // 9th and 11th visible buttons get 25 pixels.
  int running = count / 2;
  for (auto* b : buttons_) {
    if (!b->Visible()) {
      // Hidden buttons are parked just past the right edge at their own width, so they take no
      // space in the row.
      b->SetBounds(W + 1, 0, b->Width(), H);
      continue;
    }
    int w = button_width_;
    running -= remainder;
    if (running < 0) {
      running += count;
      ++w;
    }
    b->SetBounds(x, 0, w, H);
    x += w;
  }
}

void TOracleNavigator::Loaded() {
  TPanel::Loaded();
  // Layout and button states are skipped while loading (SetBounds and SetDataSource check Loading)
  // and are done here once.
  Relayout();
  ActiveChanged();
}

void TOracleNavigator::EnabledChanged() {
  TPanel::EnabledChanged();
  // Disabling the navigator disables every button through ActiveChanged.
  if (!Loading()) ActiveChanged();
}

TDataSet* TOracleNavigator::LinkedDataSet() const { return data_link_->DataSet(); }

TOracleDataSet* TOracleNavigator::OracleDataSet() const {
  return dynamic_cast<TOracleDataSet*>(LinkedDataSet());
}

void TOracleNavigator::ActiveChanged() {
  if (Enabled() && data_link_->Active()) {
    // For a TOracleDataSet, DataChanged already calls EditingChanged, so it runs twice; for other
    // sets this call is what sets insert, edit, post, cancel and refresh.
    DataChanged();
    EditingChanged();
  } else {
    for (auto* b : buttons_) b->SetEnabled(false);
  }
}

void TOracleNavigator::DataChanged() {
  TDataSet* ds = LinkedDataSet();
  TOracleDataSet* ods = OracleDataSet();
  const bool live = Enabled() && data_link_->Active() && ds;
  const bool qbe = ods && ods->QBEMode();
  // Query mode disables all four moves; on the first record (Bof) first and prior are off while
  // next and last stay on.
  const bool up = live && !ds->Bof() && !qbe;
  const bool down = live && !ds->Eof() && !qbe;
  buttons_[nbFirst]->SetEnabled(up);
  buttons_[nbPrior]->SetEnabled(up);
  buttons_[nbNext]->SetEnabled(down);
  buttons_[nbLast]->SetEnabled(down);
  // Bof and Eof together mean an empty set, with nothing to delete.
  buttons_[nbDelete]->SetEnabled(live && ds->CanModify() && !(ds->Bof() && ds->Eof()));
  if (ods) {
    EditingChanged();
  } else {
    // For other sets the three Oracle-only buttons are turned off here, and EditingChanged leaves
    // them off as well.
    buttons_[nbEnterQBE]->SetEnabled(false);
    buttons_[nbExecuteQBE]->SetEnabled(false);
    buttons_[nbRefreshRecord]->SetEnabled(false);
  }
}

void TOracleNavigator::EditingChanged() {
  // busy_ makes BtnClick ignore clicks raised while button states change, such as through SetDown
  // on the grouped enter-query button; it is cleared on both the normal and the throwing path.
  busy_ = true;
  try {
    TDataSet* ds = LinkedDataSet();
    TOracleDataSet* ods = OracleDataSet();
    const bool active = data_link_->Active() && ds;
    buttons_[nbEnterQBE]->SetEnabled(ods && active && QBEAllowed(ods));
    const bool qbe = ods && ods->QBEMode();
    if (qbe) {
      buttons_[nbInsert]->SetEnabled(false);
      buttons_[nbEdit]->SetEnabled(false);
      buttons_[nbPost]->SetEnabled(false);
      buttons_[nbCancel]->SetEnabled(false);
      // In query mode refresh stays on, and BtnClick turns it into leaving query mode.
      buttons_[nbRefresh]->SetEnabled(true);
      buttons_[nbRefreshRecord]->SetEnabled(false);
      buttons_[nbEnterQBE]->SetDown(true);
    } else {
      const bool m = Enabled() && active && ds->CanModify();
      const bool editing = data_link_->Editing();
      buttons_[nbInsert]->SetEnabled(m);
      buttons_[nbEdit]->SetEnabled(m && !editing);
      buttons_[nbPost]->SetEnabled(m && editing);
      buttons_[nbCancel]->SetEnabled(m && editing);
      // Refresh needs no modifiable set, only an enabled navigator and, for a TOracleDataSet, one
      // that is not detached.
      buttons_[nbRefresh]->SetEnabled(Enabled() && !(ods && ods->Detached()));
      // Off for other sets, for a detached set, and while a new record is being inserted.
      buttons_[nbRefreshRecord]->SetEnabled(ods && !ods->Detached() && ods->State() != dsInsert);
      buttons_[nbEnterQBE]->SetDown(false);
    }
    buttons_[nbExecuteQBE]->SetEnabled(qbe && active);
  } catch (...) {
    busy_ = false;
    throw;
  }
  busy_ = false;
}

void TOracleNavigator::BtnClick(TOracleNavigateBtn Index) {
  if (busy_) return;
  TDataSet* ds = LinkedDataSet();
  // With no set or an inactive one the action is skipped, but OnClick below still fires.
  if (ds && ds->State() != dsInactive) {
    // BeforeAction runs before the action, and neither handler runs at design time.
    if (!Designing() && BeforeAction) BeforeAction(this, Index);
    TOracleDataSet* ods = OracleDataSet();
    switch (Index) {
      case nbFirst:
        ds->First();
        break;
      case nbPrior:
        ds->Prior();
        break;
      case nbNext:
        ds->Next();
        break;
      case nbLast:
        ds->Last();
        break;
      case nbInsert:
        ds->Insert();
        break;
      case nbEdit:
        ds->Edit();
        break;
      case nbPost:
        ds->Post();  // virtual: a TOracleDataSet posts its own way
        break;
      case nbCancel:
        ds->Cancel();
        break;
      case nbDelete:
        DeleteRecord();
        break;
      case nbEnterQBE:
        if (ods) {
          try {
            ToggleQBE(ods);
          } catch (...) {
            // Down is set back from the set's real mode on both paths, so a failed toggle leaves
            // the button showing the mode the set is actually in.
            buttons_[nbEnterQBE]->SetDown(ods->QBEMode());
            throw;
          }
          buttons_[nbEnterQBE]->SetDown(ods->QBEMode());
        }
        break;
      case nbExecuteQBE:
        if (ods) ToggleQBE(ods);
        break;
      case nbRefresh:
        // Refresh doubles as leaving query mode; the set is re-read only outside it.
        if (ods && ods->QBEMode())
          ToggleQBE(ods);
        else
          ds->Refresh();
        break;
      case nbRefreshRecord:
        // For other sets refresh-record does nothing here.
        if (ods) {
          if (ods->QBEMode())
            ToggleQBE(ods);
          else
            ods->RefreshRecord();
        }
        break;
    }
  }
  if (!Designing() && OnClick) OnClick(this, Index);
}

void TOracleNavigator::DeleteRecord() {
  // With confirmation on, any answer but OK, including closing the box, cancels the delete.
  if (confirm_delete_ &&
      MessageDlg("Delete record?", mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}) != mrOk)
    return;
  LinkedDataSet()->Delete();
}

void TOracleNavigator::ToggleQBE(TOracleDataSet* DataSet) {
  // Query by example (mode switch, value toggle, execution) arrives with the record set's QBE
  // support; until then its buttons stay disabled and a direct call says so.
  (void)DataSet;
  throw EInvalidOperation("Query by example is not available for this record set");
}

// ---- Keyboard and focus -------------------------------------------------------------------------

bool TOracleNavigator::WantsKey(TKey Key) const {
  return Key == VK_LEFT || Key == VK_RIGHT || Key == VK_SPACE;
}

TOracleNavigateBtn TOracleNavigator::NearestVisible(TOracleNavigateBtn Index) const {
  // Searches outward one step at a time, trying the left neighbour before the right at each
  // distance: from a hidden nbEdit, d = 1 tries nbDelete and then nbPost, so a tie goes to the
  // left.
  for (int d = 0; d < OracleNavButtonCount; ++d) {
    if (Index - d >= 0 && buttons_[Index - d]->Visible())
      return static_cast<TOracleNavigateBtn>(Index - d);
    if (Index + d < OracleNavButtonCount && buttons_[Index + d]->Visible())
      return static_cast<TOracleNavigateBtn>(Index + d);
  }
  return Index;
}

void TOracleNavigator::SetFocusedButton(TOracleNavigateBtn Value) {
  if (Value == focused_button_) return;
  const TOracleNavigateBtn old = focused_button_;
  focused_button_ = Value;
  // Both the old and the new button repaint, so the focus rectangle moves between them.
  buttons_[old]->Invalidate();
  buttons_[Value]->Invalidate();
}

void TOracleNavigator::KeyDown(TKey& Key, TShiftState Shift) {
  TPanel::KeyDown(Key, Shift);
  switch (Key) {
    case VK_SPACE: {
      TOracleNavButton* b = buttons_[focused_button_];
      // The press goes through Click, as a mouse click would, but only for a button that is
      // visible and enabled.
      if (b->Visible() && b->Enabled()) b->Click();
      break;
    }
    case VK_LEFT:
      // Hidden buttons are skipped; with none visible to the left the focus stays.
      for (int i = focused_button_ - 1; i >= 0; --i)
        if (buttons_[i]->Visible()) {
          SetFocusedButton(static_cast<TOracleNavigateBtn>(i));
          break;
        }
      break;
    case VK_RIGHT:
      for (int i = focused_button_ + 1; i < OracleNavButtonCount; ++i)
        if (buttons_[i]->Visible()) {
          SetFocusedButton(static_cast<TOracleNavigateBtn>(i));
          break;
        }
      break;
    default:
      break;
  }
}

bool TOracleNavigator::ButtonPressed(TOracleNavButton* Button) {
  // With TabStop off the navigator is not focused first, yet the pressed button still becomes the
  // focused one.
  if (TabStop() && !Focused()) {
    if (!CanFocus()) return false;
    SetFocus();
    if (!Focused()) return false;
  }
  SetFocusedButton(Button->Index());
  return true;
}

void TOracleNavigator::DoEnter() {
  TPanel::DoEnter();
  // Repainting lets the focus rectangle appear or vanish with the navigator's own focus.
  buttons_[focused_button_]->Invalidate();
}

void TOracleNavigator::DoExit() {
  TPanel::DoExit();
  buttons_[focused_button_]->Invalidate();
}
