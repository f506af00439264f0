/*
 * Tests timer and hint behaviour under a manual clock. TimerTest installs a TManualTimerService
 * through TScopedTimerService in each test, so only Advance decides when timers fire and nothing
 * waits on real time. HintTest builds on that clock. It puts hinted controls on a form, simulates
 * the mouse with CMMouseEnter and CMMouseLeave, and reads the shared application's hint window. It
 * cancels any hint after each test so none carries into the next.
 */
#include "framework/gui/timer.h"

#include <gtest/gtest.h>

#include "framework/gui/application.h"
#include "framework/gui/custom_form.h"
#include "framework/gui/hint_window.h"
#include "framework/gui/message_box.h"
#include "framework/gui/win_control.h"

namespace {

class TimerTest : public ::testing::Test {
 protected:
  std::shared_ptr<TManualTimerService> clock_ = std::make_shared<TManualTimerService>();
  // Members are built in declaration order, so clock_ exists before the scope takes it.
  TScopedTimerService scoped_{clock_};
};

TEST_F(TimerTest, FiresEveryIntervalWhileEnabled) {
  TTimer timer(nullptr);
  timer.SetInterval(200);
  int fired = 0;
  timer.OnTimer = [&](TObject*) { ++fired; };
  clock_->Advance(199);
  EXPECT_EQ(fired, 0);
  clock_->Advance(1);
  EXPECT_EQ(fired, 1);
  // At an interval of 200 the clock now stands at 800, and the firings at 400, 600 and 800 bring
  // the count to 4.
  clock_->Advance(600);
  EXPECT_EQ(fired, 4);
  timer.SetEnabled(false);
  clock_->Advance(1000);
  EXPECT_EQ(fired, 4);
  // Disabling must also withdraw the timer from the service, not only silence its handler.
  EXPECT_EQ(clock_->ActiveCount(), 0);
}

TEST_F(TimerTest, ChangingTheIntervalRestartsTheCountdown) {
  TTimer timer(nullptr);
  timer.SetInterval(200);
  int fired = 0;
  timer.OnTimer = [&](TObject*) { ++fired; };
  clock_->Advance(150);
  timer.SetInterval(200);  // unchanged: keeps running
  // Setting the same interval keeps the 150 ms already counted, while a new interval restarts from
  // zero, so nothing has fired 99 ms later.
  timer.SetInterval(100);
  clock_->Advance(99);
  EXPECT_EQ(fired, 0);
  clock_->Advance(1);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, HandlerMayStopItsTimerAndExceptionsGoToTheApplication) {
  TMessageBoxRecorder boxes;
  // The call makes sure the application exists to take the handler's exception.
  Application();
  TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.OnTimer = [&](TObject*) {
    timer.SetEnabled(false);
    throw Exception("timer failed");
  };
  // An interval of 10 would allow ten firings in 100 ms, but the handler disables the timer before
  // throwing, so exactly one message box appears. The expected text ends with a full stop that the
  // handler's message lacks.
  clock_->Advance(100);
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"timer failed."});
}

TEST_F(TimerTest, DestroyedTimerStopsFiring) {
  int fired = 0;
  {
    TTimer timer(nullptr);
    // Once the scope destroys the timer, its handler, which still refers to fired, must not be
    // called.
    timer.OnTimer = [&](TObject*) { ++fired; };
  }
  clock_->Advance(5000);
  EXPECT_EQ(fired, 0);
}

class HintTest : public TimerTest {
 protected:
  void SetUp() override {
    // The text before "|" is the short hint shown in the window, and the rest is the long hint
    // passed to OnHint. "Anuluj" has no "|", so both parts are the whole text; Plain has no hint.
    a_ = Make("A", "Zapisz|Zapisuje rozwiazanie");
    b_ = Make("B", "Anuluj");
    plain_ = Make("Plain", "");
  }
  // The hint window belongs to the shared application, so a hint left showing would carry into the
  // next test.
  void TearDown() override { Application()->CancelHint(); }
  TWinControl* Make(const std::string& Name, const std::string& Hint) {
    auto* c = new TWinControl(&form_);  // owned by the form
    c->SetName(Name);
    c->SetParent(&form_);
    c->SetHint(Hint);
    c->SetShowHint(true);
    return c;
  }
  bool HintShown() { return Application()->HintWindow()->Active(); }

  TForm form_{nullptr};
  TWinControl* a_;
  TWinControl* b_;
  TWinControl* plain_;
};

TEST_F(HintTest, HintShowsAfterThePauseAndHidesAfterTheHidePause) {
  std::vector<std::string> hints;
  Application()->OnHint = [&](TObject*) { hints.push_back(Application()->Hint()); };
  a_->CMMouseEnter(nullptr);
  EXPECT_EQ(hints, std::vector<std::string>{"Zapisuje rozwiazanie"});
  // One millisecond short of HintPause nothing shows; the final millisecond opens the window.
  clock_->Advance(Application()->HintPause() - 1);
  EXPECT_FALSE(HintShown());
  clock_->Advance(1);
  ASSERT_TRUE(HintShown());
  EXPECT_EQ(Application()->HintWindow()->Caption(), "Zapisz");
  clock_->Advance(Application()->HintHidePause());
  EXPECT_FALSE(HintShown());
  // The handler captures the local vector, so it is removed before the test returns.
  Application()->OnHint = nullptr;
}

TEST_F(HintTest, MovingToAnotherHintedControlUsesTheShortPause) {
  a_->CMMouseEnter(nullptr);
  clock_->Advance(500);
  ASSERT_TRUE(HintShown());
  a_->CMMouseLeave(nullptr);
  b_->CMMouseEnter(nullptr);
  // While a hint is showing, entering another hinted control takes only HintShortPause.
  clock_->Advance(Application()->HintShortPause());
  ASSERT_TRUE(HintShown());
  EXPECT_EQ(Application()->HintWindow()->Caption(), "Anuluj");
}

TEST_F(HintTest, NoHintWithoutTextOrWhenSwitchedOff) {
  plain_->CMMouseEnter(nullptr);
  clock_->Advance(5000);
  EXPECT_FALSE(HintShown());
  plain_->CMMouseLeave(nullptr);
  b_->SetShowHint(false);
  b_->CMMouseEnter(nullptr);
  clock_->Advance(5000);
  EXPECT_FALSE(HintShown());
  b_->CMMouseLeave(nullptr);
  Application()->SetShowHint(false);
  a_->CMMouseEnter(nullptr);
  clock_->Advance(5000);
  // Hints are switched back on before the check, so a failing expectation cannot leave them off
  // for later tests.
  Application()->SetShowHint(true);
  EXPECT_FALSE(HintShown());
}

TEST_F(HintTest, ShortAndLongHintParts) {
  EXPECT_EQ(GetShortHint("a|b"), "a");
  EXPECT_EQ(GetLongHint("a|b"), "b");
  EXPECT_EQ(GetShortHint("ab"), "ab");
  EXPECT_EQ(GetLongHint("ab"), "ab");
}

}  // namespace
