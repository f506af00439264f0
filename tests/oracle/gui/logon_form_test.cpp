// The dialog on its own: the history menu, Ctrl+Enter, the panels that fold away and the picture.
#include "oracle/gui/logon_form.h"

#include <gtest/gtest.h>

#include "framework/gui/popup_menu.h"

namespace {

class LogOnFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    history_.SetHistorySize(0);
    history_.SetHistoryWithPassword(false);
    form_.History = &history_;
    // SetCtrlKeyQuery answers the previous query. It is kept in ctrl_ and put back in TearDown,
    // and the popup hook is cleared there too.
    ctrl_ = SetCtrlKeyQuery([this] { return ctrl_down_; });
  }
  void TearDown() override {
    SetPopupMenuHook(nullptr);
    SetCtrlKeyQuery(ctrl_);
  }
  // Opens the history menu and picks the item with Caption inside Submenu ("" = top level).
  std::vector<std::string> PickFromMenu(const std::string& Submenu, const std::string& Caption) {
    std::vector<std::string> top;
    // The hook takes the place of showing the menu. It records the top-level captions and answers
    // the item to choose, where null means nothing was chosen.
    SetPopupMenuHook([&](TPopupMenu& Menu, TPoint) -> TMenuItem* {
      TMenuItem* root = Menu.Items();
      for (int i = 0; i < root->Count(); ++i) top.push_back(root->Items(i)->Caption());
      TMenuItem* parent = Submenu.empty() ? root : root->Find(Submenu);
      return parent ? parent->Find(Caption) : nullptr;
    });
    form_.HistoryBtn->Click();
    return top;
  }

  THistoryItems history_;
  TLogOnForm form_{nullptr};
  bool ctrl_down_ = false;
  TCtrlKeyQuery ctrl_;
};

TEST_F(LogOnFormTest, HistoryMenuGroupsHeadingsAndFillsTheFields) {
  // A leading "-" line is dropped. ">Test servers" opens a submenu, which ">" closes. Captions
  // read user@database, plus " as ROLE" when a role is set. So the top level holds scott@orcl, the
  // submenu and last, and SYSDBA selects ConnectAsList index 1.
  history_.Add("-", "", "", "", false, true);  // a leading line is dropped
  history_.Add("scott", "tiger", "orcl", "", false, false);
  history_.Add(">Test servers", "", "", "", false, true);
  history_.Add("demo", "demo", "test", "SYSDBA", false, true);
  history_.Add(">", "", "", "", false, true);
  history_.Add("last", "", "", "", false, false);
  const auto top = PickFromMenu("Test servers", "demo@test as SYSDBA");
  EXPECT_EQ(top, (std::vector<std::string>{"scott@orcl", "Test servers", "last"}));
  EXPECT_EQ(form_.UsernameEdit->Text(), "demo");
  EXPECT_EQ(form_.PasswordEdit->Text(), "demo");  // fixed: its password is offered
  EXPECT_EQ(form_.DatabaseEdit->Text(), "test");
  EXPECT_EQ(form_.ConnectAsList->ItemIndex(), 1);
  EXPECT_EQ(form_.ModalResult(), mrOk);  // user and password given: the choice logs on
}

TEST_F(LogOnFormTest, HistoryChoiceWithoutPasswordOrWithCtrlStaysOpen) {
  // The last argument false marks the entry as not fixed, so its password is not offered. A choice
  // without a password leaves the dialog open.
  history_.Add("scott", "tiger", "orcl", "", false, false);  // password dropped
  PickFromMenu("", "scott@orcl");
  EXPECT_EQ(form_.UsernameEdit->Text(), "scott");
  EXPECT_EQ(form_.PasswordEdit->Text(), "");
  EXPECT_EQ(form_.ModalResult(), mrNone);
  history_.Add("fixed", "pw", "", "", false, true);
  // Ctrl held while choosing keeps the dialog open even though the fixed entry supplies a
  // password.
  ctrl_down_ = true;
  PickFromMenu("", "fixed");
  EXPECT_EQ(form_.PasswordEdit->Text(), "pw");
  EXPECT_EQ(form_.ModalResult(), mrNone);
}

TEST_F(LogOnFormTest, CtrlEnterActsAsOK) {
  // A letter with Ctrl leaves the result unchanged. Only Ctrl+Enter sets mrOk.
  form_.OKBtn->SetDefault(false);  // the form's own key handler, not the default button, acts
  TKey key = 'A';
  TCustomForm::DispatchKeyDown(form_.UsernameEdit, key, TShiftState{ssCtrl});
  EXPECT_EQ(form_.ModalResult(), mrNone);
  key = VK_RETURN;
  TCustomForm::DispatchKeyDown(form_.UsernameEdit, key, TShiftState{ssCtrl});
  EXPECT_EQ(form_.ModalResult(), mrOk);
}

TEST_F(LogOnFormTest, FoldedPanelsShrinkTheGroupAndTheForm) {
  const int height = form_.Height();
  const int group = form_.GroupBox->Height();
  const int ca_top = form_.CAPanel->Top();
  form_.CollapsePanel(form_.DBPanel);
  EXPECT_FALSE(form_.DBPanel->Visible());
  // Folding a panel moves the panels below it up by its height.
  EXPECT_EQ(form_.CAPanel->Top(), ca_top - form_.DBPanel->Height());
  form_.CollapsePanel(form_.DBPanel);  // twice changes nothing
  form_.CollapsePanel(form_.CAPanel);
  // The expectations assume CAPanel is as tall as DBPanel. The button panel must still sit below
  // the shrunk group box.
  EXPECT_EQ(form_.Height(), height - 2 * form_.DBPanel->Height());
  EXPECT_EQ(form_.GroupBox->Height(), group - 2 * form_.DBPanel->Height());
  EXPECT_GT(form_.ButtonPanel->Top(), form_.GroupBox->Top() + form_.GroupBox->Height() - 1);
}

TEST_F(LogOnFormTest, PictureWidensTheFormAndMovesTheGroupAndButtons) {
  const int width = form_.Width();
  const int margin = form_.GroupBox->Left();
  TBitmap picture(40, 60);
  form_.ShowPicture(&picture);
  EXPECT_TRUE(form_.LogonImage->Visible());
  // For a 40-pixel picture and a margin of 8, the image is 72 wide and the form grows by 64. The
  // group box and the OK button move to the image's right edge at 72, and Cancel follows OK one
  // margin later.
  EXPECT_EQ(form_.LogonImage->Width(), 40 + 4 * margin);
  EXPECT_EQ(form_.Width(), width + 40 + 3 * margin);
  EXPECT_EQ(form_.GroupBox->Left(), 40 + 4 * margin);
  EXPECT_EQ(form_.OKBtn->Left(), 40 + 4 * margin);
  EXPECT_EQ(form_.CancelBtn->Left(), form_.OKBtn->Left() + form_.OKBtn->Width() + margin);
}

}  // namespace
