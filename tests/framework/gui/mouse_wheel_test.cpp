// The mouse wheel: deltas accumulate and act once per notch of 120 units, in either direction;
// OnMouseWheel can take a turn before that, OnMouseWheelUp/Down can mark a notch handled, and an
// unused turn goes on to the parent widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <vector>

#include "framework/gui/custom_form.h"
#include "framework/gui/win_control.h"

namespace {

// Records each notch the control acts on, 'u' for up and 'd' for down, before the base class
// handles it; WheelAccumulator is made public for the checks.
struct WheelLog : TWinControl {
  using TWinControl::TWinControl;
  using TWinControl::WheelAccumulator;
  std::string notches;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override {
    notches += 'd';
    return TWinControl::DoMouseWheelDown(Shift, MousePos);
  }
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override {
    notches += 'u';
    return TWinControl::DoMouseWheelUp(Shift, MousePos);
  }
};

TEST(MouseWheel, DeltasAccumulatePerNotch) {
  struct Case {
    std::vector<int> deltas;
    std::string notches;
    int left;
  };
  // Traces: {-100, -100} sums to -200, acting down once and keeping -80. {100, -250} sums to -150,
  // giving one notch down and leaving -30. {130, 130} acts up at 130 and keeps 10, then acts again
  // at 140 and keeps 20. {60, -30} never reaches a notch and leaves 30.
  const Case cases[] = {
      {{120}, "u", 0},  {{-120}, "d", 0},         {{40, 40, 40}, "u", 0},  {{60, -30}, "", 30},
      {{240}, "uu", 0}, {{-100, -100}, "d", -80}, {{100, -250}, "d", -30}, {{130, 130}, "uu", 20},
  };
  for (const Case& c : cases) {
    // A fresh control for each case, so no remainder carries over between cases.
    WheelLog w(nullptr);
    for (int d : c.deltas) w.HostMouseWheel({}, d, {1, 1});
    EXPECT_EQ(w.notches, c.notches) << c.deltas.size() << " deltas from " << c.deltas[0];
    EXPECT_EQ(w.WheelAccumulator(), c.left) << c.deltas.size() << " deltas from " << c.deltas[0];
  }
}

TEST(MouseWheel, EventsAndTheHandledFlag) {
  WheelLog w(nullptr);
  w.SetBounds(10, 20, 50, 50);
  std::vector<std::string> events;
  // OnMouseWheel gets the raw delta and a position offset by the control's bounds: (1, 2) + (10,
  // 20) = (11, 22). With Ctrl held it marks the turn handled.
  w.OnMouseWheel = [&](TObject*, TShiftState Shift, int Delta, TPoint At, bool& Handled) {
    events.push_back("wheel " + std::to_string(Delta) + " at " + std::to_string(At.X) + "," +
                     std::to_string(At.Y));
    Handled = Shift.Contains(ssCtrl);
  };
  w.OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool& Handled) {
    events.push_back("up");
    Handled = true;
  };
  w.OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool&) { events.push_back("down"); };
  // Trace: the Ctrl turn is taken by OnMouseWheel and returns true. The plain up turn reaches a
  // notch, which OnMouseWheelUp marks handled. The down notch's handler leaves Handled false, so
  // HostMouseWheel returns false.
  EXPECT_TRUE(w.HostMouseWheel(TShiftState{ssCtrl}, 120, {1, 2}));
  EXPECT_EQ(w.notches, "") << "a handled turn is not accumulated";
  EXPECT_TRUE(w.HostMouseWheel({}, 120, {1, 2}));
  EXPECT_FALSE(w.HostMouseWheel({}, -120, {1, 2}));
  EXPECT_EQ(events, (std::vector<std::string>{"wheel 120 at 11,22", "wheel 120 at 11,22", "up",
                                              "wheel -120 at 11,22", "down"}));
}

TEST(MouseWheel, QtWheelEventsReachTheControlAndUnusedOnesItsParent) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 200);
  auto* outer = new WheelLog(&form);  // owned by the form
  outer->SetParent(&form);
  outer->SetBounds(0, 0, 200, 200);
  auto* inner = new WheelLog(&form);
  inner->SetParent(outer);
  inner->SetBounds(10, 10, 50, 50);
  form.Show();
  // Only the inner control's down notch is handled; its up notch is left unused.
  inner->OnMouseWheelDown = [](TObject*, TShiftState, TPoint, bool& Handled) { Handled = true; };
  auto send = [&](int Delta) {
    // QPoint(0, Delta) is the angle delta, a vertical turn of Delta units.
    QWheelEvent e(QPointF(5, 5), QPointF(20, 20), QPoint(), QPoint(0, Delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent to the inner widget: the down notch stops there, while the up notch is left unused and
    // reaches the outer control.
    QApplication::sendEvent(inner->Widget(), &e);
  };
  send(-120);
  send(120);
  EXPECT_EQ(inner->notches, "du");
  EXPECT_EQ(outer->notches, "u") << "only the notch the inner control left unused";
  form.Hide();
}

}  // namespace
