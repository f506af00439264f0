/*
 * Exercises TForm behaviour: modal showing through a hook that runs in place of the modal loop,
 * default and cancel buttons answering Enter and Escape, OnEnter/OnExit along the active control,
 * tab order, key preview, closing and deferred freeing, creation through the application, and
 * screen-centred placement. The fixture builds a 300 x 200 form. It holds an OK button that is the
 * default with mrOk, a Cancel button with mrCancel, an edit and a memo. Keys arrive as Qt key
 * events sent straight to a control's widget. Tests that show the fixture form hide or close it
 * before they end.
 */
#include "framework/gui/custom_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "framework/gui/application.h"
#include "framework/gui/button.h"
#include "framework/gui/edit.h"
#include "framework/gui/memo.h"
#include "framework/gui/screen.h"

namespace {

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.SetBounds(0, 0, 300, 200);
    ok_ = Add<TButton>("OkButton");
    ok_->SetDefault(true);
    ok_->SetModalResult(mrOk);
    cancel_ = Add<TButton>("CancelButton");
    cancel_->SetCancel(true);
    cancel_->SetModalResult(mrCancel);
    edit_ = Add<TEdit>("Edit");
    memo_ = Add<TMemo>("Memo");
  }
  // The form is both owner, which frees the control, and parent, which places its widget on the
  // form; the name is what the logging tests print.
  template <class T>
  T* Add(const std::string& Name) {
    auto* c = new T(&form_);  // owned by the form
    c->SetName(Name);
    c->SetParent(&form_);
    return c;
  }
  // Sends a key press to the focused control's widget, as the keyboard would.
  void Press(TWinControl* Target, int QtKey, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, QtKey, Mods, QtKey == Qt::Key_Return ? QString("\r") : QString());
    // sendEvent delivers the event synchronously, so its effect is visible as soon as Press
    // returns.
    QCoreApplication::sendEvent(Target->Widget(), &e);
  }

  // The form has no owner, so the fixture member destroys it, and with it the controls that Add
  // created.
  TForm form_{nullptr};
  TButton* ok_;
  TButton* cancel_;
  TEdit* edit_;
  TMemo* memo_;
};

TEST_F(FormTest, ShowModalHookAnswersAndButtonsSetTheResult) {
  int shown = 0;
  form_.OnShow = [&](TObject*) { ++shown; };
  {
    // The hook runs with the form already modal. The click sets the modal result to mrOk, and
    // returning mrNone leaves that value as the result.
    TScopedShowModalHook hook([&](TCustomForm& F) {
      EXPECT_EQ(&F, &form_);
      EXPECT_TRUE(F.Modal());
      ok_->Click();
      return mrNone;  // keep what the click set
    });
    EXPECT_EQ(form_.ShowModal(), mrOk);
  }
  {
    TScopedShowModalHook hook([](TCustomForm&) { return mrNone; });
    EXPECT_EQ(form_.ShowModal(), mrCancel);  // nothing chosen counts as cancel
  }
  // OnShow fires once per ShowModal, and each ShowModal leaves the form hidden and no longer
  // modal.
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(form_.Visible());
  EXPECT_FALSE(form_.Modal());
}

TEST_F(FormTest, ShowModalOfAVisibleFormRaises) {
  form_.Show();
  TScopedShowModalHook hook([](TCustomForm&) { return mrOk; });
  // Hide runs afterwards so the form does not stay shown past the test.
  EXPECT_THROW(form_.ShowModal(), EInvalidOperation);
  form_.Hide();
}

TEST_F(FormTest, EnterAndEscapeReachDefaultAndCancelButtonsOnlyWhenUnused) {
  std::vector<std::string> clicks;
  ok_->OnClick = [&](TObject*) { clicks.push_back("ok"); };
  cancel_->OnClick = [&](TObject*) { clicks.push_back("cancel"); };
  form_.Show();
  edit_->SetFocus();
  // Trace of the presses: the edit passes Enter to the default button and Escape to the cancel
  // button. The memo keeps Enter while it wants returns but still passes Escape. After
  // SetWantReturns(false), Enter reaches the default button again.
  Press(edit_, Qt::Key_Return);
  Press(edit_, Qt::Key_Escape);
  memo_->SetFocus();
  Press(memo_, Qt::Key_Return);  // the memo wants Enter: a new line, no default button
  Press(memo_, Qt::Key_Escape);
  memo_->SetWantReturns(false);
  Press(memo_, Qt::Key_Return);
  cancel_->SetFocus();
  Press(cancel_, Qt::Key_Return);  // a focused button clicks itself
  EXPECT_EQ(clicks, (std::vector<std::string>{"ok", "cancel", "cancel", "ok", "cancel"}));
  form_.Hide();
}

TEST_F(FormTest, DisabledDefaultButtonDoesNotAnswer) {
  int clicks = 0;
  ok_->OnClick = [&](TObject*) { ++clicks; };
  ok_->SetEnabled(false);
  form_.Show();
  edit_->SetFocus();
  // The disabled default button ignores Enter, and nothing else claims the key either.
  Press(edit_, Qt::Key_Return);
  EXPECT_EQ(clicks, 0);
  form_.Hide();
}

TEST_F(FormTest, EnterAndExitFollowTheActiveControl) {
  std::vector<std::string> log;
  for (TWinControl* c : std::vector<TWinControl*>{edit_, memo_}) {
    c->OnEnter = [&log](TObject* S) {
      log.push_back("enter " + static_cast<TComponent*>(S)->Name());
    };
    c->OnExit = [&log](TObject* S) {
      log.push_back("exit " + static_cast<TComponent*>(S)->Name());
    };
  }
  form_.Show();
  edit_->SetFocus();
  edit_->SetFocus();  // no change, no events
  memo_->SetFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"enter Edit", "exit Edit", "enter Memo"}));
  EXPECT_TRUE(memo_->Focused());
  // The form's focus is also visible through the screen's ActiveControl.
  EXPECT_EQ(Screen()->ActiveControl(), memo_);
  edit_->SetEnabled(false);
  // A disabled control refuses the focus by throwing EInvalidOperation.
  EXPECT_THROW(edit_->SetFocus(), EInvalidOperation);
  form_.Hide();
}

// A control holding the focus in one of its children (a grid and its editor) is neither left
// when the focus goes into the child nor entered again when it comes back; leaving both exits
// the child first, then its holder.
TEST_F(FormTest, EnterAndExitStopAtTheControlThatHoldsBothEnds) {
  std::vector<std::string> log;
  auto* holder = new TEdit(&form_);  // owned by the form; stands for a grid
  holder->SetName("Holder");
  holder->SetParent(&form_);
  auto* inner = new TEdit(&form_);
  inner->SetName("Inner");
  inner->SetParent(holder);
  for (TWinControl* c : std::vector<TWinControl*>{holder, inner, memo_}) {
    c->OnEnter = [&log](TObject* S) {
      log.push_back("enter " + static_cast<TComponent*>(S)->Name());
    };
    c->OnExit = [&log](TObject* S) {
      log.push_back("exit " + static_cast<TComponent*>(S)->Name());
    };
  }
  form_.Show();
  holder->SetFocus();
  inner->SetFocus();
  holder->SetFocus();
  inner->SetFocus();
  memo_->SetFocus();
  inner->SetFocus();
  // Trace: moving into the child enters only Inner, and returning to the holder exits only Inner.
  // Going to the memo exits Inner, then Holder. Coming back to Inner from the memo enters Holder
  // before Inner.
  EXPECT_EQ(log, (std::vector<std::string>{"enter Holder", "enter Inner", "exit Inner",
                                           "enter Inner", "exit Inner", "exit Holder", "enter Memo",
                                           "exit Memo", "enter Holder", "enter Inner"}));
  form_.Hide();
}

TEST_F(FormTest, TabMovesThroughTabStopsInTabOrder) {
  // With the memo moved to tab order 0 the order becomes memo, OK, Cancel, edit, and Cancel is
  // skipped because it is no tab stop.
  memo_->SetTabOrder(0);
  cancel_->SetTabStop(false);
  form_.Show();
  form_.SetActiveControl(memo_);
  form_.SelectNext(memo_, true);
  EXPECT_EQ(form_.ActiveControl(), ok_);
  form_.SelectNext(ok_, true);
  EXPECT_EQ(form_.ActiveControl(), edit_);
  // Forward from the last tab stop wraps to the first, and backward from the first wraps to the
  // last.
  form_.SelectNext(edit_, true);
  EXPECT_EQ(form_.ActiveControl(), memo_);
  form_.SelectNext(memo_, false);
  EXPECT_EQ(form_.ActiveControl(), edit_);
  form_.Hide();
}

TEST_F(FormTest, KeyPreviewSeesKeysFirstAndMayEatThem) {
  form_.SetKeyPreview(true);
  std::vector<std::string> log;
  form_.OnKeyDown = [&](TObject*, TKey& K, TShiftState) {
    log.push_back("form");
    // Setting the key to 0 in the preview handler eats it: F2 never reaches the edit, while F5
    // does.
    if (K == VK_F2) K = 0;
  };
  edit_->OnKeyDown = [&](TObject*, TKey&, TShiftState) { log.push_back("edit"); };
  form_.Show();
  edit_->SetFocus();
  Press(edit_, Qt::Key_F5);
  Press(edit_, Qt::Key_F2);
  EXPECT_EQ(log, (std::vector<std::string>{"form", "edit", "form"}));
  form_.Hide();
}

TEST_F(FormTest, CloseQueryCanRefuseAndCloseActionChoosesWhatHappens) {
  bool allow = false;
  form_.OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = allow; };
  TCloseAction action = caHide;
  form_.OnClose = [&](TObject*, TCloseAction& A) { A = action; };
  form_.Show();
  // Trace: OnCloseQuery refuses first. Then the close is allowed, but caNone keeps the form open.
  // Finally caHide hides it.
  form_.Close();
  EXPECT_TRUE(form_.Visible());
  allow = true;
  action = caNone;
  form_.Close();
  EXPECT_TRUE(form_.Visible());
  action = caHide;
  form_.Close();
  EXPECT_FALSE(form_.Visible());
}

TEST_F(FormTest, ReleasedFormIsFreedFromTheEventLoop) {
  auto* form = Application()->CreateForm<TForm>();
  bool destroyed = false;
  form->OnDestroy = [&](TObject*) { destroyed = true; };
  // caFree does not destroy the form during Close; destruction waits for the event loop, which
  // ProcessMessages runs.
  form->OnClose = [](TObject*, TCloseAction& A) { A = caFree; };
  form->Show();
  form->Close();
  EXPECT_FALSE(destroyed);
  Application()->ProcessMessages();
  EXPECT_TRUE(destroyed);
}

struct CountingForm : TForm {
  explicit CountingForm(TComponent* AOwner) : TForm(AOwner) {
    // OnCreate is assigned in the constructor, so it is already in place when CreateForm makes the
    // form.
    OnCreate = [this](TObject*) { ++created; };
  }
  int created = 0;
};

TEST_F(FormTest, CreateFormFiresOnCreateOnceAndTheApplicationOwnsTheForm) {
  auto* form = Application()->CreateForm<CountingForm>();
  // The test expects a count of 1 after CreateForm and this extra DoCreate together.
  form->DoCreate();
  EXPECT_EQ(form->created, 1);
  EXPECT_EQ(form->Owner(), Application());
  EXPECT_NE(Application()->MainForm(), nullptr);
  delete form;
}

TEST_F(FormTest, ScreenCenterPlacesTheFormInTheWorkArea) {
  form_.SetPosition(poScreenCenter);
  form_.Show();
  const TRect area = Screen()->WorkAreaRect();
  // The form is centred in the work area using integer halves of the space left around its 300 x
  // 200 size.
  EXPECT_EQ(form_.Left(), area.Left + (area.Width() - 300) / 2);
  EXPECT_EQ(form_.Top(), area.Top + (area.Height() - 200) / 2);
  form_.Hide();
}

}  // namespace
