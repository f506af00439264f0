// TLogOnForm: the logon dialog (user name, password, database or alias list, privilege, history
// button and menu), also used for the password change. TOracleLogon creates, fills and reads it.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/gui/bitmap.h"
#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/custom_form.h"
#include "framework/gui/edit.h"
#include "framework/gui/image.h"
#include "framework/gui/label.h"
#include "framework/gui/panel.h"
#include "framework/gui/popup_menu.h"
#include "framework/gui/speed_button.h"
#include "oracle/gui/logon_history.h"

class TLogOnForm : public TForm {
 public:
  explicit TLogOnForm(TComponent* AOwner);
  std::string ClassName() const override { return "TLogOnForm"; }

  TImage* LogonImage;
  TPanel* GroupBox;
  TLabel* Label1;
  TEdit* UsernameEdit;
  TLabel* Label2;
  TEdit* PasswordEdit;
  TSpeedButton* HistoryBtn;
  TPanel* DBPanel;
  TLabel* Label3;
  TEdit* DatabaseEdit;
  TComboBox* AliasList;
  TPanel* CAPanel;
  TLabel* Label4;
  TComboBox* ConnectAsList;
  TPanel* ButtonPanel;
  TButton* OKBtn;
  TButton* CancelBtn;
  TPopupMenu* HistoryPopup;

  // The database field in use (the alias list when shown).
  std::string DatabaseText() const;
  void SetDatabaseText(const std::string& Value);
  // Hides a panel of the group and shrinks the group and the form by its height.
  void CollapsePanel(TPanel* Panel);
  // Widens the form for a picture shown at its left.
  void ShowPicture(const TBitmap* Picture);

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject*) {}
  void FormKeyDown(TObject* Sender, TKey& Key, TShiftState Shift);
  void HistoryBtnClick(TObject* Sender);
  void HistoryClick(TObject* Sender);

  // The history the menu is built from (process-wide by default).
  THistoryItems* History = &LogonHistory();

 private:
  template <class T>
  T* Make(TWinControl* Parent, const std::string& Name, int L, int T_, int W, int H);
  void BuildControls();
  TMenuItem* NewMenuItem();
  THistoryItems menu_copy_;
  std::vector<std::unique_ptr<TMenuItem>> menu_items_;
};

// Whether Ctrl is held now; tests replace it.
using TCtrlKeyQuery = std::function<bool()>;
TCtrlKeyQuery SetCtrlKeyQuery(TCtrlKeyQuery Query);
bool CtrlKeyDown();
