/*
 * Checks TControl and TWinControl behaviour inside a TForm. It covers alignment and anchors,
 * inherited font and colour, mouse enter and leave forwarding, clicks and popup menus. It also
 * covers destruction order, the Qt widgets behind shown controls, exceptions from event handlers
 * and parenting errors. The fixture's Make creates each control owned by the form and parented as
 * asked, so the form's destruction frees whatever a test leaves behind. A last test drives a
 * TComponentLoader to show that alignment waits until loading ends.
 */
#include "framework/gui/control.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "framework/core/component_loader.h"
#include "framework/gui/application.h"
#include "framework/gui/custom_form.h"
#include "framework/gui/message_box.h"
#include "framework/gui/popup_menu.h"
#include "framework/gui/win_control.h"

namespace {

// Logs each enter and leave, naming the child it came from, then calls the base so that forwarding
// to the parent still happens.
struct Recorder : TWinControl {
  using TWinControl::TWinControl;
  std::vector<std::string> log;
  void CMMouseEnter(TControl* FromChild) override {
    log.push_back(FromChild ? "enter from " + FromChild->Name() : "enter");
    TWinControl::CMMouseEnter(FromChild);
  }
  void CMMouseLeave(TControl* FromChild) override {
    log.push_back(FromChild ? "leave from " + FromChild->Name() : "leave");
    TWinControl::CMMouseLeave(FromChild);
  }
};

class ControlTest : public ::testing::Test {
 protected:
  TForm form_{nullptr};
  template <class T>
  T* Make(TWinControl* Parent, const std::string& Name = "") {
    auto* c = new T(&form_);  // owned by the form
    if (!Name.empty()) c->SetName(Name);
    c->SetParent(Parent);
    return c;
  }
};

TEST_F(ControlTest, AlignPlacesChildrenInOrderTopBottomLeftRightClient) {
  form_.SetBounds(0, 0, 200, 100);
  auto* top = Make<TWinControl>(&form_);
  top->SetHeight(10);
  top->SetAlign(alTop);
  auto* bottom = Make<TWinControl>(&form_);
  bottom->SetHeight(20);
  bottom->SetAlign(alBottom);
  auto* left = Make<TWinControl>(&form_);
  left->SetWidth(30);
  left->SetAlign(alLeft);
  auto* right = Make<TWinControl>(&form_);
  right->SetWidth(40);
  right->SetAlign(alRight);
  auto* client = Make<TWinControl>(&form_);
  client->SetAlign(alClient);
  // Top and bottom take the full width first, and left and right share the 70 rows between them;
  // the client gets the remaining 30..160 by 10..80.
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 200, 10));
  EXPECT_EQ(bottom->BoundsRect(), Rect(0, 80, 200, 100));
  EXPECT_EQ(left->BoundsRect(), Rect(0, 10, 30, 80));
  EXPECT_EQ(right->BoundsRect(), Rect(160, 10, 200, 80));
  EXPECT_EQ(client->BoundsRect(), Rect(30, 10, 160, 80));
  form_.SetBounds(0, 0, 300, 150);  // resizing the parent aligns again
  // The right control keeps its 40 and the bottom its 20: 300 - 40 = 260 and 150 - 20 = 130.
  EXPECT_EQ(client->BoundsRect(), Rect(30, 10, 260, 130));
  bottom->SetVisible(false);  // hidden controls take no room
  EXPECT_EQ(client->BoundsRect(), Rect(30, 10, 260, 150));
}

TEST_F(ControlTest, AnchorsKeepDistancesWhenTheParentResizes) {
  form_.SetBounds(0, 0, 200, 100);
  auto* fixed = Make<TWinControl>(&form_);
  fixed->SetBounds(10, 10, 20, 20);
  auto* rightBottom = Make<TWinControl>(&form_);
  rightBottom->SetBounds(150, 60, 40, 30);
  rightBottom->SetAnchors({akRight, akBottom});
  auto* stretched = Make<TWinControl>(&form_);
  stretched->SetBounds(10, 40, 180, 10);
  stretched->SetAnchors({akLeft, akTop, akRight});
  form_.SetBounds(0, 0, 250, 120);
  // Default anchors keep the top-left position and the size.
  EXPECT_EQ(fixed->BoundsRect(), Rect(10, 10, 30, 30));
  // Anchored right and bottom, it moves with the 50 by 20 growth, 150 + 50 = 200 and 60 + 20 = 80,
  // and keeps its size.
  EXPECT_EQ(rightBottom->BoundsRect(), Rect(200, 80, 240, 110));
  // Anchored on both sides, it widens by 50, from 180 to 230.
  EXPECT_EQ(stretched->BoundsRect(), Rect(10, 40, 240, 50));
}

TEST_F(ControlTest, ParentFontAndColorFollowUntilSetOwn) {
  auto* child = Make<TWinControl>(&form_);
  auto* grandchild = Make<TControl>(child);
  form_.Font()->SetSize(12);
  form_.SetColor(clInfoBk);
  EXPECT_EQ(grandchild->Font()->Size(), 12);
  EXPECT_EQ(grandchild->Color(), clInfoBk);
  child->Font()->SetName("Courier");
  // Changing any font property of the child clears its ParentFont.
  EXPECT_FALSE(child->ParentFont());
  form_.Font()->SetSize(14);
  // The child keeps the 12 it had, and the grandchild still follows the child, now with Courier.
  EXPECT_EQ(child->Font()->Size(), 12);
  EXPECT_EQ(grandchild->Font()->Name(), "Courier");
  child->SetParentFont(true);
  // Setting ParentFont again copies the form's current size.
  EXPECT_EQ(child->Font()->Size(), 14);
}

TEST_F(ControlTest, MouseEnterIsForwardedToParentsMarkedAsAChilds) {
  auto* outer = Make<Recorder>(&form_, "Outer");
  auto* inner = Make<Recorder>(outer, "Inner");
  int own = 0;
  outer->OnMouseEnter = [&](TObject*) { ++own; };
  // Called directly with no source child, as when the inner control itself is entered.
  inner->CMMouseEnter(nullptr);
  inner->CMMouseLeave(nullptr);
  EXPECT_EQ(inner->log, (std::vector<std::string>{"enter", "leave"}));
  EXPECT_EQ(outer->log, (std::vector<std::string>{"enter from Inner", "leave from Inner"}));
  EXPECT_EQ(own, 0);  // OnMouseEnter is for the control's own notification only
}

TEST_F(ControlTest, ClickNeedsPressAndReleaseInside) {
  auto* c = Make<TWinControl>(&form_);
  c->SetBounds(0, 0, 50, 20);
  int clicks = 0;
  c->OnClick = [&](TObject*) { ++clicks; };
  c->HostMouseDown(mbLeft, {}, 5, 5, false);
  c->HostMouseUp(mbLeft, {}, 10, 10);
  c->HostMouseDown(mbLeft, {}, 5, 5, false);
  c->HostMouseUp(mbLeft, {}, 60, 10);  // released outside
  c->HostMouseUp(mbLeft, {}, 10, 10);  // no press before
  // Only the first press and release, both inside the 50 by 20 bounds, count.
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlTest, RightClickPopsUpTheMenuThroughTheHook) {
  auto* c = Make<TWinControl>(&form_);
  c->SetBounds(10, 20, 50, 20);
  auto* menu = new TPopupMenu(&form_);
  auto* item = new TMenuItem(&form_);
  item->SetCaption("&Kopiuj");
  menu->Items()->Add(item);
  int chosen = 0;
  item->OnClick = [&](TObject*) { ++chosen; };
  c->SetPopupMenu(menu);
  TPoint at;
  // The hook receives the menu and the point instead of the menu being shown, and returns the item
  // to run; the previous hook is put back afterwards.
  const auto previous = SetPopupMenuHook([&](TPopupMenu& M, TPoint P) {
    at = P;
    EXPECT_EQ(M.PopupComponent(), c);
    return M.Items()->Find("Kopiuj");
  });
  c->HostMouseDown(mbRight, {}, 3, 4, false);
  c->HostMouseUp(mbRight, {}, 3, 4);
  SetPopupMenuHook(previous);
  // The returned item's OnClick ran once.
  EXPECT_EQ(chosen, 1);
  // The press point (3, 4), offset by the control's position (10, 20).
  EXPECT_EQ(at, Point(13, 24));
  delete menu;  // the control forgets it
  EXPECT_EQ(c->PopupMenu(), nullptr);
}

TEST_F(ControlTest, DestroyingParentOrChildFirstIsSafe) {
  auto* parent = Make<TWinControl>(&form_);
  auto* child = Make<TWinControl>(parent);
  // Showing the form allocates the widgets, so the Qt parent link can be checked.
  form_.Show();
  ASSERT_TRUE(child->HandleAllocated());
  EXPECT_EQ(child->Widget()->parentWidget(), parent->Widget());
  delete parent;  // the child stays owned by the form, without a parent
  EXPECT_EQ(child->Parent(), nullptr);
  // The form's only child was the deleted parent.
  EXPECT_EQ(form_.ControlCount(), 0);
  auto* other = Make<TWinControl>(&form_);
  auto* inner = Make<TWinControl>(other);
  delete inner;
  // Deleting a child removes it from its parent's list.
  EXPECT_EQ(other->ControlCount(), 0);
  form_.Hide();
}

TEST_F(ControlTest, WidgetsFollowTheControlsState) {
  auto* c = Make<TWinControl>(&form_);
  c->SetBounds(5, 6, 70, 20);
  form_.Show();
  QWidget* w = c->Widget();
  ASSERT_NE(w, nullptr);
  // Geometry, enabled state and visibility are pushed to the widget.
  EXPECT_EQ(w->geometry(), QRect(5, 6, 70, 20));
  c->SetEnabled(false);
  EXPECT_FALSE(w->isEnabled());
  c->SetVisible(false);
  EXPECT_TRUE(w->isHidden());
  // Showing is false once the control itself is hidden.
  EXPECT_FALSE(c->Showing());
  form_.Hide();
}

// Fails from its paint and mouse handlers, so the error path can be followed.
struct Faulty : TWinControl {
  using TWinControl::TWinControl;
  void Paint() override { throw Exception("paint failed"); }
  void MouseDown(TMouseButton, TShiftState, int, int) override { throw Exception("click failed"); }
};

TEST_F(ControlTest, ExceptionsInEventHandlersGoToTheApplication) {
  // Records message box requests for as long as it lives.
  TMessageBoxRecorder boxes;
  auto* c = Make<Faulty>(&form_);
  c->SetBounds(0, 0, 30, 30);
  form_.Show();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // The mouse handler's exception is reported at once, with a period added to its message.
  QCoreApplication::sendEvent(c->Widget(), &press);
  ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"click failed."});
  // From a paint the message comes later, from the event loop.
  c->Widget()->grab();
  // Right after the paint there is still only one request.
  EXPECT_EQ(boxes.Requests().size(), 1u);
  Application()->ProcessMessages();
  ASSERT_EQ(boxes.Requests().size(), 2u);
  EXPECT_EQ(boxes.Requests()[1].Text, "paint failed.");
  // Reported as an error box.
  EXPECT_EQ(boxes.Requests()[1].Type, mtError);
  form_.Hide();
  // A repaint of the shown form fails again; its queued message must not outlive the recorder.
  Application()->ProcessMessages();
}

TEST_F(ControlTest, ParentingErrors) {
  auto* c = Make<TWinControl>(&form_);
  // A control cannot be its own parent.
  EXPECT_THROW(c->SetParent(c), EInvalidOperation);
  // Index 5 with a single control raises EListError.
  EXPECT_THROW(form_.Controls(5), EListError);
}

}  // namespace

namespace {

TEST(ControlLoadingTest, AlignmentWaitsUntilTheFormIsLoaded) {
  TForm form(nullptr);
  auto* client = new TWinControl(&form);  // owned by the form
  client->SetParent(&form);
  int placements = 0;
  client->OnResize = [&](TObject*) { ++placements; };
  TComponentLoader loader(&form);
  loader.Property(client, "Align", [&] { client->SetAlign(alClient); });
  loader.Property(&form, "Width", [&] { form.SetWidth(400); });
  loader.Property(&form, "Height", [&] { form.SetHeight(300); });
  // Load runs the three property callbacks, but alignment is held back until loading is over.
  loader.Load();
  EXPECT_EQ(client->BoundsRect(), Rect(0, 0, 400, 300));
  // The client is placed only once, at the final 400 by 300, not after each of Width and Height.
  EXPECT_EQ(placements, 1);
}

}  // namespace
