// Dragging between controls of a window: the threshold of a pending drag, the target's
// enter/move/leave notifications and its verdict, the cursors, the drop and the end report.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "framework/gui/custom_form.h"
#include "framework/gui/screen.h"
#include "framework/gui/win_control.h"

namespace {

// Three 100 by 100 controls sit side by side at left 0, 100 and 200; the handlers append each
// event to log_, so each test compares the whole ordered sequence.
class DragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.SetBounds(0, 0, 300, 200);
    source_ = Make("Source", 0, 0);
    accepting_ = Make("Accepting", 100, 0);
    refusing_ = Make("Refusing", 200, 0);
    // The drag state is logged as a number; the sequences below show 0 on entering a control, 2 on
    // moving within it and 1 on leaving it. X and Y are relative to the target, so the point
    // 120,20 is logged as 20,20 on the control at left 100.
    accepting_->OnDragOver = [this](TObject*, TObject* Src, int X, int Y, TDragState S,
                                    bool& Accept) {
      log_.push_back("over " + std::to_string(S) + " " + std::to_string(X) + "," +
                     std::to_string(Y) + " from " + static_cast<TComponent*>(Src)->Name());
      Accept = true;
    };
    refusing_->OnDragOver = [this](TObject*, TObject*, int, int, TDragState S, bool& Accept) {
      log_.push_back("refuse " + std::to_string(S));
      Accept = false;
    };
    accepting_->OnDragDrop = [this](TObject*, TObject*, int X, int Y) {
      log_.push_back("drop " + std::to_string(X) + "," + std::to_string(Y));
    };
    source_->OnStartDrag = [this](TObject*) { log_.push_back("start"); };
    // A drag that ends without a drop reports no target and 0,0.
    source_->OnEndDrag = [this](TObject*, TObject* Target, int X, int Y) {
      log_.push_back(std::string("end ") +
                     (Target ? static_cast<TComponent*>(Target)->Name() : "nowhere") + " " +
                     std::to_string(X) + "," + std::to_string(Y));
    };
    // Logged so a test can tell whether a release went to the drag or stayed a plain click.
    source_->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
      log_.push_back("mouse up");
    };
    form_.Show();
    QCoreApplication::processEvents();
  }
  void TearDown() override { form_.Hide(); }
  TWinControl* Make(const char* Name, int Left, int Top) {
    auto* c = new TWinControl(&form_);  // owned by the form
    c->SetName(Name);
    c->SetParent(&form_);
    c->SetBounds(Left, Top, 100, 100);
    return c;
  }

  TForm form_{nullptr};
  TWinControl* source_ = nullptr;
  TWinControl* accepting_ = nullptr;
  TWinControl* refusing_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(DragTest, APendingDragStartsPastTheThresholdAndDropsOnAnAcceptingControl) {
  // Automatic mode lets the mouse-down arm a pending drag, which starts only once the mouse moves
  // far enough.
  source_->SetDragMode(dmAutomatic);
  source_->SetDragCursor(crMultiDrag);
  source_->HostMouseDown(mbLeft, {}, 10, 10, false);
  // A move of 3,2 from the press stays within the threshold; the jump to 120,20 passes it and
  // enters the accepting control.
  source_->HostMouseMove(TShiftState{ssLeft}, 13, 12);
  EXPECT_FALSE(source_->Dragging()) << "within the threshold";
  source_->HostMouseMove(TShiftState{ssLeft}, 120, 20);
  EXPECT_TRUE(source_->Dragging());
  EXPECT_EQ(Screen()->Cursor(), crMultiDrag);
  source_->HostMouseMove(TShiftState{ssLeft}, 130, 25);
  // At 250,25 the point is over the refusing control: the accepting one is told it is left, the
  // refusing one is entered and refuses, and the cursor shows no-drop.
  source_->HostMouseMove(TShiftState{ssLeft}, 250, 25);
  EXPECT_EQ(Screen()->Cursor(), crNoDrop);
  // Back over the accepting control at 140,30, the drop and the end report both use its
  // coordinates 40,30, and the cursor returns to the default.
  source_->HostMouseMove(TShiftState{ssLeft}, 140, 30);
  source_->HostMouseUp(mbLeft, {}, 140, 30);
  EXPECT_FALSE(source_->Dragging());
  EXPECT_EQ(Screen()->Cursor(), crDefault);
  EXPECT_EQ(log_, (std::vector<std::string>{"start", "over 0 20,20 from Source",
                                            "over 2 30,25 from Source", "over 1 50,25 from Source",
                                            "refuse 0", "refuse 1", "over 0 40,30 from Source",
                                            "drop 40,30", "end Accepting 40,30"}))
      << "the release belongs to the drag: no mouse-up";
}

TEST_F(DragTest, AClickThatNeverMovedIsAClickAndARefusedDropEndsNowhere) {
  // BeginDrag(false) only arms a drag; a release at the pressing point without any move is
  // delivered as an ordinary mouse-up.
  source_->HostMouseDown(mbLeft, {}, 10, 10, false);
  source_->BeginDrag(false);
  source_->HostMouseUp(mbLeft, {}, 10, 10);
  EXPECT_EQ(log_, (std::vector<std::string>{"mouse up"}));
  log_.clear();
  // BeginDrag(true) drags at once; releasing over the refusing control sends it a leave and
  // reports the end with no target.
  source_->BeginDrag(true);
  EXPECT_TRUE(source_->Dragging());
  source_->HostMouseMove(TShiftState{ssLeft}, 210, 10);
  source_->HostMouseUp(mbLeft, {}, 210, 10);
  EXPECT_EQ(log_, (std::vector<std::string>{"start", "refuse 0", "refuse 1", "end nowhere 0,0"}));
  log_.clear();
  // A cancel over a willing target still sends it a leave notification, but no drop.
  source_->BeginDrag(true);
  source_->HostMouseMove(TShiftState{ssLeft}, 150, 10);
  source_->EndDrag(false);  // cancelled over an accepting control
  EXPECT_EQ(log_, (std::vector<std::string>{"start", "over 0 50,10 from Source",
                                            "over 1 50,10 from Source", "end nowhere 0,0"}));
}

TEST_F(DragTest, ATargetThatGoesAwayIsForgotten) {
  source_->BeginDrag(true);
  source_->HostMouseMove(TShiftState{ssLeft}, 150, 10);
  // The current target is destroyed in the middle of the drag; the release then ends the drag with
  // no target.
  delete accepting_;
  source_->HostMouseUp(mbLeft, {}, 150, 10);
  EXPECT_EQ(log_.back(), "end nowhere 0,0");
  EXPECT_FALSE(source_->Dragging());
}

}  // namespace
