/*
 * Builds the logon dialog in code from fixed pixel offsets and adjusts that layout at run time.
 * Panels are hidden by shrinking everything below them, a picture widens the form, and the
 * database field is either a text edit or an alias drop-down in the same place. The history button
 * fills a popup menu from a snapshot of the history. Choosing an entry fills the fields and,
 * unless Ctrl is held, accepts the dialog. The Ctrl check can be replaced through SetCtrlKeyQuery.
 */
#include "oracle/gui/logon_form.h"

#include <QGuiApplication>

#include "framework/core/string_utils.h"
#include "framework/gui/screen.h"
#include "oracle/gui/logon_settings.h"

namespace {

// Layout units in pixels: kRow is the pitch of one field row and kGroupWidth the width of the
// field group.
constexpr int kMargin = 8;
constexpr int kRow = 28;
constexpr int kGroupWidth = 292;

// A function-local static, so it exists on first use. It stays empty until SetCtrlKeyQuery stores
// a query, and while empty CtrlKeyDown asks Qt.
TCtrlKeyQuery& CtrlQuery() {
  static TCtrlKeyQuery query;
  return query;
}

}  // namespace

// Returns the query it replaces so a caller can put it back later. Passing an empty function
// restores the real keyboard check.
TCtrlKeyQuery SetCtrlKeyQuery(TCtrlKeyQuery Query) {
  TCtrlKeyQuery previous = std::move(CtrlQuery());
  CtrlQuery() = std::move(Query);
  return previous;
}

bool CtrlKeyDown() {
  if (CtrlQuery()) return CtrlQuery()();
  return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

// The form owns each control it creates, and Parent only decides which container shows it.
template <class T>
T* TLogOnForm::Make(TWinControl* Parent, const std::string& Name, int L, int T_, int W, int H) {
  auto* control = new T(this);  // owned by the form
  control->SetName(Name);
  control->SetParent(Parent);
  control->SetBounds(L, T_, W, H);
  return control;
}

// Handlers are wired after BuildControls because the last one dereferences HistoryBtn. Key preview
// lets FormKeyDown see Ctrl+Enter before the focused control does.
TLogOnForm::TLogOnForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("LogOnForm");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  Font()->SetName("MS Sans Serif");
  BuildControls();
  OnCreate = [this](TObject* S) { FormCreate(S); };
  OnShow = [this](TObject* S) { FormShow(S); };
  OnKeyDown = [this](TObject* S, TKey& K, TShiftState Sh) { FormKeyDown(S, K, Sh); };
  HistoryBtn->OnClick = [this](TObject* S) { HistoryBtnClick(S); };
}

void TLogOnForm::BuildControls() {
  // For example, width 292 + 2*8 = 308 and height 4*28 + 16 + 44 = 172.
  SetBounds(0, 0, kGroupWidth + 2 * kMargin, 4 * kRow + 2 * kMargin + 44);
  // The image has zero width until ShowPicture gives it one. Its height of 120 matches the group.
  LogonImage = Make<TImage>(this, "LogonImage", 0, 0, 0, 4 * kRow + kMargin);
  LogonImage->SetVisible(false);
  GroupBox = Make<TPanel>(this, "GroupBox", kMargin, kMargin, kGroupWidth, 4 * kRow + 8);
  GroupBox->SetBevelOuter(bvLowered);
  Label1 = Make<TLabel>(GroupBox, "Label1", 8, 10, 84, 16);
  UsernameEdit = Make<TEdit>(GroupBox, "UsernameEdit", 96, 6, 160, 22);
  Label2 = Make<TLabel>(GroupBox, "Label2", 8, 10 + kRow, 84, 16);
  PasswordEdit = Make<TEdit>(GroupBox, "PasswordEdit", 96, 6 + kRow, 160, 22);
  PasswordEdit->SetPasswordChar('*');
  HistoryBtn = Make<TSpeedButton>(GroupBox, "HistoryBtn", 260, 6, 24, 22);
  HistoryBtn->SetCaption("...");
  HistoryBtn->SetVisible(false);
  // DBPanel is the third row (top 58) and CAPanel the fourth (top 86). Each is one row high, so
  // collapsing one removes 28 pixels.
  DBPanel = Make<TPanel>(GroupBox, "DBPanel", 2, 2 * kRow + 2, kGroupWidth - 4, kRow);
  DBPanel->SetBevelOuter(bvNone);
  Label3 = Make<TLabel>(DBPanel, "Label3", 6, 8, 84, 16);
  DatabaseEdit = Make<TEdit>(DBPanel, "DatabaseEdit", 94, 4, 160, 22);
  // Same bounds as DatabaseEdit. Only one of the two is visible, and DatabaseText reads whichever
  // that is.
  AliasList = Make<TComboBox>(DBPanel, "AliasList", 94, 4, 160, 22);
  AliasList->SetVisible(false);
  CAPanel = Make<TPanel>(GroupBox, "CAPanel", 2, 3 * kRow + 2, kGroupWidth - 4, kRow);
  CAPanel->SetBevelOuter(bvNone);
  Label4 = Make<TLabel>(CAPanel, "Label4", 6, 8, 84, 16);
  ConnectAsList = Make<TComboBox>(CAPanel, "ConnectAsList", 94, 4, 160, 22);
  ConnectAsList->SetStyle(csDropDownList);
  // The order gives Normal, SYSDBA and SYSOPER the indexes 0, 1 and 2, which HistoryClick relies
  // on.
  for (const char* item : {"Normal", "SYSDBA", "SYSOPER"}) ConnectAsList->Items()->Add(item);
  ConnectAsList->SetItemIndex(0);
  // Top 4*28 + 16 + 8 = 136, and with height 36 it ends at 172, the form's height.
  ButtonPanel = Make<TPanel>(this, "ButtonPanel", 0, 4 * kRow + 2 * kMargin + 8, Width(), 36);
  ButtonPanel->SetBevelOuter(bvNone);
  OKBtn = Make<TButton>(ButtonPanel, "OKBtn", kGroupWidth - 152, 4, 75, 25);
  OKBtn->SetDefault(true);
  OKBtn->SetModalResult(mrOk);
  // OK spans 140..215, so Cancel starts at 215 + 8 = 223.
  CancelBtn = Make<TButton>(ButtonPanel, "CancelBtn", OKBtn->Left() + 75 + kMargin, 4, 75, 25);
  CancelBtn->SetCancel(true);
  CancelBtn->SetModalResult(mrCancel);
  Label1->SetFocusControl(UsernameEdit);
  Label2->SetFocusControl(PasswordEdit);
  Label3->SetFocusControl(DatabaseEdit);
  Label4->SetFocusControl(ConnectAsList);
  HistoryPopup = new TPopupMenu(this);  // owned by the form
  HistoryPopup->SetName("HistoryPopup");
}

std::string TLogOnForm::DatabaseText() const {
  return AliasList->Visible() ? AliasList->Text() : DatabaseEdit->Text();
}

void TLogOnForm::SetDatabaseText(const std::string& Value) {
  if (AliasList->Visible())
    AliasList->SetText(Value);
  else
    DatabaseEdit->SetText(Value);
}

// The early return keeps a second call from shrinking the form again. Example: collapsing DBPanel
// moves CAPanel from 86 to 58, the group from 120 to 92, the buttons from 136 to 108 and the form
// from 172 to 144.
void TLogOnForm::CollapsePanel(TPanel* Panel) {
  if (!Panel->Visible()) return;
  const int h = Panel->Height();
  Panel->SetVisible(false);
  if (Panel == DBPanel && CAPanel->Top() > DBPanel->Top()) CAPanel->SetTop(CAPanel->Top() - h);
  GroupBox->SetHeight(GroupBox->Height() - h);
  ButtonPanel->SetTop(ButtonPanel->Top() - h);
  LogonImage->SetHeight(LogonImage->Height() - h);
  SetHeight(Height() - h);
}

// A null or empty picture only hides the image and leaves the layout as it is. Otherwise, with
// margin 8 and a picture 100 wide, the image becomes 132 wide, the form grows from 308 to 432, and
// the group and OK button move to 132.
void TLogOnForm::ShowPicture(const TBitmap* Picture) {
  if (Picture == nullptr || Picture->Empty()) {
    LogonImage->SetVisible(false);
    return;
  }
  const int margin = GroupBox->Left();
  const int w = Picture->Width();
  LogonImage->Picture()->Assign(Picture);
  LogonImage->SetWidth(w + 4 * margin);
  LogonImage->SetVisible(true);
  SetWidth(Width() + w + 3 * margin);
  ButtonPanel->SetWidth(Width());
  GroupBox->SetLeft(w + 4 * margin);
  OKBtn->SetLeft(w + 4 * margin);
  CancelBtn->SetLeft(OKBtn->Left() + OKBtn->Width() + margin);
}

void TLogOnForm::FormCreate(TObject*) {
  // Centre on the chosen monitor when it exists; otherwise on the whole screen.
  const int index = LogonSettings().MonitorIndex;
  // An index of -1 or one past the monitor count falls back to centring on the screen. poDesigned
  // keeps the explicit bounds from being re-centred.
  if (index >= 0 && index < Screen()->MonitorCount()) {
    const TRect r = Screen()->Monitors(index).BoundsRect;
    SetPosition(poDesigned);
    SetBounds(r.Left + (r.Width() - Width()) / 2, r.Top + (r.Height() - Height()) / 2, Width(),
              Height());
  } else {
    SetPosition(poScreenCenter);
  }
}

// Focus goes to the user name only when it is enabled and empty, otherwise to the password. A
// disabled or hidden target leaves focus unchanged.
void TLogOnForm::FormShow(TObject*) {
  TWinControl* target =
      UsernameEdit->Enabled() && UsernameEdit->Text().empty() ? UsernameEdit : PasswordEdit;
  if (target->Enabled() && target->Visible()) SetActiveControl(target);
}

void TLogOnForm::FormKeyDown(TObject*, TKey& Key, TShiftState Shift) {
  // Clearing Key consumes it here, and the modal result closes the dialog as OK.
  if (Key == VK_RETURN && Shift.Contains(ssCtrl)) {
    Key = 0;
    SetModalResult(mrOk);
  }
}

void TLogOnForm::HistoryBtnClick(TObject*) {
  // Menu items keep indexes into this copy, so later changes to the shared history cannot shift
  // them.
  menu_copy_ = *History;
  TMenuItem* root = HistoryPopup->Items();
  // Destroys the items of the previous popup.
  menu_items_.clear();  // each item leaves its parent menu as it goes
  TMenuItem* current = root;
  for (int i = 0; i < menu_copy_.Count(); ++i) {
    const THistoryItem& entry = menu_copy_.Item(i);
    // Entries whose user name starts with '>' are headings. For example, ">Prod", "scott", ">",
    // "x" gives a Prod submenu holding scott, followed by x at root level.
    if (entry.Username.starts_with('>')) {
      const THistoryItem heading{entry.Username.substr(1), "", entry.Database, entry.Role};
      const std::string caption = heading.Username.empty() ? "" : heading.DisplayText();
      // A bare '>' closes the current submenu, going up one level but never above the root.
      if (caption.empty()) {
        if (current != root) current = current->Parent();
        continue;
      }
      TMenuItem* sub = NewMenuItem();
      sub->SetCaption(caption);
      current->Add(sub);
      current = sub;
      continue;
    }
    // A "-" entry is dropped while it would be the very first item of the root menu.
    if (entry.Username == "-" && current == root && root->Count() == 0) continue;
    TMenuItem* item = NewMenuItem();
    item->SetCaption(entry.DisplayText());
    // The tag is the index in menu_copy_, so heading entries leave gaps in the tags.
    item->SetTag(i);
    item->OnClick = [this](TObject* S) { HistoryClick(S); };
    current->Add(item);
  }
  const TPoint p = HistoryBtn->ClientToScreen(TPoint{0, HistoryBtn->Height()});
  HistoryPopup->Popup(p.X, p.Y);
}

// Items are created without an owner and are freed through menu_items_ at the next rebuild or when
// the form is destroyed.
TMenuItem* TLogOnForm::NewMenuItem() {
  menu_items_.push_back(std::make_unique<TMenuItem>(nullptr));
  return menu_items_.back().get();
}

void TLogOnForm::HistoryClick(TObject* Sender) {
  const auto* item = dynamic_cast<TMenuItem*>(Sender);
  // The range check guards against a tag that does not index the current snapshot.
  if (item == nullptr || item->Tag() < 0 || item->Tag() >= menu_copy_.Count()) return;
  const THistoryItem& entry = menu_copy_.Item(static_cast<int>(item->Tag()));
  UsernameEdit->SetText(entry.Username);
  // The password is filled only when the history keeps passwords or the entry is fixed.
  PasswordEdit->SetText(menu_copy_.HistoryWithPassword() || entry.Fixed ? entry.Password : "");
  SetDatabaseText(entry.Database);
  if (CAPanel->Visible()) {
    int index = 0;
    // The role is matched without regard to case, and any other role maps to 0 (Normal).
    if (SameText(entry.Role, "SYSDBA")) index = 1;
    if (SameText(entry.Role, "SYSOPER")) index = 2;
    ConnectAsList->SetItemIndex(index);
  }
  // Holding Ctrl while choosing leaves the dialog open for editing.
  if (!UsernameEdit->Text().empty() && !PasswordEdit->Text().empty() && !CtrlKeyDown())
    SetModalResult(mrOk);
}
