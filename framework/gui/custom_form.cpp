/*
 * Implements the form's runtime side. Construction registers the form with the screen, and
 * destruction unregisters it from the screen and the application when they still exist.
 * SetActiveControl keeps active_control_ and fires DoExit and DoEnter along the parent chains that
 * actually change. The static Dispatch methods give the preview form, then the target, then
 * Enter/Escape/Tab handling a chance at each key, and a handler consumes a key by zeroing it.
 * ShowModal either hands the shown form to the installed hook or runs RunModalLoop until a modal
 * result is set and CloseQuery agrees. A modal Close only sets mrCancel, leaving OnClose and
 * hiding to ShowModal.
 */
#include "framework/gui/custom_form.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <vector>

#include "framework/gui/application.h"
#include "framework/gui/button.h"
#include "framework/gui/control_host.h"
#include "framework/gui/screen.h"

namespace {
// A function-local static is built on first use, so the hook exists whenever SetShowModalHook or
// ShowModal first asks for it.
TShowModalHook& ModalHook() {
  static TShowModalHook hook;
  return hook;
}
}  // namespace

TShowModalHook SetShowModalHook(TShowModalHook Hook) {
  // The previous hook is moved out and returned so the caller can put it back later.
  TShowModalHook previous = std::move(ModalHook());
  ModalHook() = std::move(Hook);
  return previous;
}

// Every form starts hidden at 0,0 with 320x240 and is known to the screen before any other setup
// runs.
TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  SetVisible(false);
  SetBounds(0, 0, 320, 240);
  Screen()->AddForm(this);
}

TCustomForm::~TCustomForm() {
  Destroying();
  if (OnDestroy) {
    // An exception from OnDestroy goes to HandleEventException instead of leaving the destructor,
    // where it would end the program.
    try {
      OnDestroy(this);
    } catch (...) {
      HandleEventException(std::current_exception());
    }
  }
  // At program end the application and the screen may be going away themselves.
  if (TScreen* screen = ScreenIfExists()) screen->RemoveForm(this);
  if (TApplication* app = ApplicationIfExists()) app->FormDestroying(this);
}

void TCustomForm::DoCreate() {
  // created_ is set before OnCreate runs, so a throwing handler still counts and a second DoCreate
  // never fires OnCreate again.
  if (created_) return;
  created_ = true;
  if (OnCreate) OnCreate(this);
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (Control == active_control_) return;
  // Only a control inside this form that can take the focus is accepted; nullptr always is.
  if (Control && (!ContainsControl(Control) || !Control->CanFocus()))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  TWinControl* old = active_control_;
  // The new value is stored before any DoExit, so exit handlers already see it and the check
  // inside the loop can detect a handler moving the focus.
  active_control_ = Control;
  // Left are the old control and its parents up to the one that also holds the new control (a
  // grid is not left when the focus goes into its own editor), innermost first.
  for (TWinControl* c = old; c && c != this && !(Control && c->ContainsControl(Control));
       c = c->Parent()) {
    // Example: going from a grid into its own editor, the grid holds the editor, so the loop stops
    // at once and nothing is left.
    c->DoExit();
    // An OnExit handler may have moved the focus elsewhere already.
    if (active_control_ != Control) return;
  }
  BroadcastFocusChanged(this, Control);
  if (Control) {
    // If this Qt focus change is reported back through FocusArrived, it does nothing, because
    // active_control_ already equals Control.
    if (Control->HandleAllocated() && !Control->Widget()->hasFocus())
      Control->Widget()->setFocus(Qt::OtherFocusReason);
    // Entered, outermost first, are the ones that did not hold the focus already.
    std::vector<TWinControl*> entered;
    for (TWinControl* c = Control; c && c != this && !(old && c->ContainsControl(old));
         c = c->Parent())
      entered.push_back(c);
    // The chain was collected innermost first, so walking it backwards enters the outermost
    // container first.
    for (auto it = entered.rbegin(); it != entered.rend(); ++it) (*it)->DoEnter();
  }
}

void TCustomForm::FocusArrived(TWinControl* Control) {
  // The form itself, a repeat of the active control and a control that cannot focus are ignored,
  // so SetActiveControl's exception never fires from here.
  if (Control != this && Control != active_control_ && Control->CanFocus())
    SetActiveControl(Control);
}

void TCustomForm::ControlRemoving(TControl* Control) {
  if (!active_control_) return;
  auto* wc = dynamic_cast<TWinControl*>(Control);
  // Removing the active control or any control that holds it clears the pointer without DoExit, so
  // active_control_ never points at a removed control.
  if (Control == active_control_ || (wc && wc->ContainsControl(active_control_)))
    active_control_ = nullptr;
}

void TCustomForm::SelectNext(TWinControl* Current, bool Forward) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  // Only focusable stops remain; with none, the focus stays where it is.
  std::erase_if(list, [](TWinControl* c) { return !c->CanFocus(); });
  if (list.empty()) return;
  auto it = std::find(list.begin(), list.end(), Current);
  // A control that is no stop itself (a grid's editor) counts as the stop that holds it.
  for (TWinControl* c = Current; it == list.end() && c && c->Parent();) {
    c = c->Parent();
    it = std::find(list.begin(), list.end(), c);
  }
  std::size_t i;
  // When Current is not in the list, and none of its parents is either, the search starts at an
  // end: the first stop forward, the last backward.
  if (it == list.end())
    i = Forward ? 0 : list.size() - 1;
  else {
    const std::size_t at = static_cast<std::size_t>(it - list.begin());
    // Wraps around both ways: with 4 stops, at 3 forward gives 0, and at 0 backward gives
    // (0+4-1)%4 = 3. Adding the size first keeps the unsigned value from going below zero.
    i = Forward ? (at + 1) % list.size() : (at + list.size() - 1) % list.size();
  }
  SetActiveControl(list[i]);
}

void TCustomForm::DispatchKeyDown(TWinControl* Target, TKey& Key, TShiftState Shift) {
  TCustomForm* form = GetParentForm(Target);
  // With KeyPreview the form sees the key before the target, except when the target is the form
  // itself. A zeroed Key stops the dispatch.
  if (form && form->key_preview_ && form != Target) {
    form->HostKeyDown(Key, Shift);
    if (Key == 0) return;
  }
  Target->HostKeyDown(Key, Shift);
  if (Key == 0 || !form) return;
  // Enter and Escape reach DialogKey only without modifiers and only when the target does not use
  // them; DialogKey returning true consumes the key.
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && !Target->WantsKey(Key) && Shift.Empty()) {
    if (form->DialogKey(Key)) Key = 0;
  } else if (Key == VK_TAB && !Target->WantsKey(VK_TAB) && !Shift.Contains(ssCtrl)) {
    // Ctrl+Tab is left to the target, and Shift+Tab goes backward. The move starts at the active
    // control, or at Target when there is none, and the Tab is consumed either way.
    form->SelectNext(form->ActiveControl() ? form->ActiveControl() : Target,
                     !Shift.Contains(ssShift));
    Key = 0;
  }
}

void TCustomForm::DispatchKeyPress(TWinControl* Target, char& Key) {
  TCustomForm* form = GetParentForm(Target);
  if (form && form->key_preview_ && form != Target) {
    // Key presses get only the preview step, with no Enter, Escape or Tab handling.
    form->HostKeyPress(Key);
    if (Key == 0) return;
  }
  Target->HostKeyPress(Key);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  border_style_ = Value;
  // An existing widget gets its flags rebuilt at once; otherwise WidgetCreated applies them when
  // the widget is made. Qt hides a widget whose window flags are set, so a shown form may need
  // Show again.
  if (HandleAllocated()) WidgetCreated();
}

void TCustomForm::TextChanged() {
  if (HandleAllocated()) Widget()->setWindowTitle(QString::fromStdString(Caption()));
}

std::unique_ptr<QWidget> TCustomForm::CreateWidget() {
  auto w = TWinControl::CreateWidget();
  // Qt must not delete the widget on close, because the form holds it in the returned unique_ptr.
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  return w;
}

void TCustomForm::WidgetCreated() {
  QWidget* w = Widget();
  w->setWindowTitle(QString::fromStdString(Caption()));
  // bsSingle and bsSizeable stay a plain window and bsNone only adds frameless, while bsDialog and
  // the tool styles replace the flags entirely.
  Qt::WindowFlags flags = Qt::Window;
  switch (border_style_) {
    case bsNone:
      flags |= Qt::FramelessWindowHint;
      break;
    case bsDialog:
      flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
      break;
    case bsToolWindow:
    case bsSizeToolWin:
      flags = Qt::Tool;
      break;
    default:
      break;
  }
  w->setWindowFlags(flags);
}

void TCustomForm::PlaceWindow() {
  if (position_ != poScreenCenter && position_ != poMainFormCenter &&
      position_ != poOwnerFormCenter)
    return;
  TRect area = Screen()->WorkAreaRect();
  // Both main- and owner-centred positions use the main form's bounds, but only when it is visible
  // and not this form; otherwise the screen's work area is used. Example: area 0,0 to 1920x1040
  // and a 320x240 form give Left 800, Top 400.
  if (position_ != poScreenCenter) {
    const TCustomForm* main = Application()->MainForm();
    if (main && main != this && main->Visible()) area = main->BoundsRect();
  }
  SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2,
            Width(), Height());
}

void TCustomForm::Show() {
  CreateHandleTree();
  PlaceWindow();
  // The widget is moved explicitly to the bounds that PlaceWindow may just have changed.
  Widget()->move(Left(), Top());
  SetVisible(true);
  Widget()->show();
  Screen()->SetActiveForm(this);
  if (OnShow) OnShow(this);
}

void TCustomForm::Hide() {
  SetVisible(false);
  if (HandleAllocated()) Widget()->hide();
  if (OnHide) OnHide(this);
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  modal_result_ = mrNone;
  modal_ = true;
  // Reset clears modal_ on every way out, including an exception from the hook, OnShow or OnClose.
  struct Reset {
    TCustomForm* f;
    ~Reset() { f->modal_ = false; }
  } reset{this};
  TModalResult result;
  if (ModalHook()) {
    // The hook path does what Show does except showing the widget, so no real window appears.
    CreateHandleTree();
    PlaceWindow();
    SetVisible(true);
    Screen()->SetActiveForm(this);
    if (OnShow) OnShow(this);
    const TModalResult answer = ModalHook()(*this);
    if (answer != mrNone) modal_result_ = answer;
    // When neither the hook's answer nor SetModalResult gave a result, the form ends as cancelled.
    if (modal_result_ == mrNone) modal_result_ = mrCancel;
    result = modal_result_;
  } else {
    result = RunModalLoop();
  }
  TCloseAction action = caHide;
  // The form is hidden whatever action OnClose picks here.
  if (OnClose) OnClose(this, action);
  Hide();
  return result;
}

TModalResult TCustomForm::RunModalLoop() {
  CreateHandleTree();
  Widget()->setWindowModality(Qt::ApplicationModal);
  Show();
  while (true) {
    Application()->HandleMessage();
    // Termination forces mrCancel so the loop can end, but OnCloseQuery can still refuse and keep
    // it running.
    if (Application()->Terminated()) modal_result_ = mrCancel;
    if (modal_result_ == mrNone) continue;
    if (CloseQuery()) break;
    // A refused close clears the result so the loop waits for the next one.
    modal_result_ = mrNone;
  }
  Widget()->setWindowModality(Qt::NonModal);
  return modal_result_;
}

bool TCustomForm::CloseQuery() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TCustomForm::Close() {
  if (modal_) {
    // Only the result is set; RunModalLoop asks CloseQuery again before it stops.
    if (CloseQuery()) modal_result_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  if (action == caNone) return;
  Hide();
  // Closing the main form terminates the application whatever the action, and caFree also hands
  // the form to ReleaseForm.
  if (Application()->MainForm() == this) Application()->Terminate();
  if (action == caFree) Application()->ReleaseForm(this);
}

bool TCustomForm::HostCloseRequested() {
  // The close may have been refused or cancelled with caNone, and the host is never told to close
  // the widget itself.
  Close();
  // The window stays; Hide() already hid it when the close went through.
  return false;
}
