// Window scroll bars with the platform's rules: the range includes the page, the thumb stops a
// page before the end, a bar shows only while the range holds more than a page, and commands lead
// to positions.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <vector>

#include "framework/gui/control_scroll_bar.h"
#include "framework/gui/scroll_info.h"

namespace {

TEST(ScrollInfo, NormalizingVisibilityAndQtValues) {
  struct Case {
    TScrollInfo in;
    TScrollInfo normalized;
    bool visible;
    int qt_max;
  };
  const Case cases[] = {
      {{0, 99, 10, 0}, {0, 99, 10, 0}, true, 90},
      {{0, 99, 10, 95}, {0, 99, 10, 90}, true, 90},  // the thumb stops a page before the end
      {{0, 99, 0, 120}, {0, 99, 0, 99}, true, 99},   // no page: every position
      {{1, 5, 2, 3}, {1, 5, 2, 3}, true, 4},
      {{0, 9, 10, 3}, {0, 9, 10, 0}, false, 0},  // the page covers the range
      {{0, 9, 30, 3}, {0, 9, 10, 0}, false, 0},  // a page beyond the range is cut to it
      {{0, 0, 0, 0}, {0, 0, 0, 0}, false, 0},    // empty: hidden
      {{5, 2, 1, 4}, {5, 5, 1, 5}, false, 5},    // inverted range becomes empty
      {{0, 4, 2, -3}, {0, 4, 2, 0}, true, 3},
  };
  for (const Case& c : cases) {
    const TScrollInfo n = c.in.Normalized();
    EXPECT_EQ(n, c.normalized) << c.in.Min << ".." << c.in.Max << " page " << c.in.Page;
    EXPECT_EQ(c.in.Visible(), c.visible) << c.in.Min << ".." << c.in.Max << " page " << c.in.Page;
    EXPECT_EQ(c.in.QtMaximum(), c.qt_max) << c.in.Min << ".." << c.in.Max << " page " << c.in.Page;
  }
}

TEST(ScrollInfo, CommandsLeadToPositions) {
  const TScrollInfo info{0, 99, 10, 50};
  struct Case {
    TScrollCode code;
    int thumb;
    int expected;
  };
  const Case cases[] = {
      {scLineUp, 0, 49},    {scLineDown, 0, 51}, {scPageUp, 0, 40}, {scPageDown, 0, 60},
      {scTop, 0, 0},        {scBottom, 0, 90},   {scTrack, 77, 77}, {scPosition, 95, 90},
      {scEndScroll, 0, 50}, {scPosition, -5, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScrollCommandTarget(info, c.code, c.thumb), c.expected) << c.code;
  EXPECT_EQ(ScrollCommandTarget({0, 99, 10, 0}, scLineUp, 0), 0) << "clamped at the top";
  EXPECT_EQ(ScrollCommandTarget({0, 99, 0, 98}, scPageDown, 0), 99) << "no page pages by one";
  EXPECT_EQ(ScrollCommandTarget({0, 99, 10, 50}, scLineDown, 0, 3), 53);
}

TEST(ControlScrollBar, ChangesAreReportedOnceAndCommandsReachTheOwner) {
  TControlScrollBar bar(sbVertical);
  EXPECT_TRUE(bar.SetInfo({0, 99, 10, 5}));
  EXPECT_FALSE(bar.SetInfo({0, 99, 10, 5})) << "unchanged values are not sent again";
  EXPECT_FALSE(bar.SetInfo({0, 99, 10, 5}));
  EXPECT_TRUE(bar.SetPosition(200));
  EXPECT_EQ(bar.Info().Pos, 90);
  bar.SetEnabled(false);
  EXPECT_FALSE(bar.Visible()) << "a control without this bar";

  std::vector<std::pair<TScrollCode, int>> got;
  bar.OnScroll = [&](TScrollBarKind Kind, TScrollCode Code, int Pos) {
    EXPECT_EQ(Kind, sbVertical);
    got.push_back({Code, Pos});
  };
  QWidget parent;
  bar.SetEnabled(true);
  bar.Attach(&parent);
  bar.Place(Rect(0, 0, 17, 200));
  QScrollBar* q = bar.Bar();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->maximum(), 90);
  EXPECT_EQ(q->pageStep(), 10);
  q->triggerAction(QAbstractSlider::SliderSingleStepSub);
  q->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(got, (std::vector<std::pair<TScrollCode, int>>{{scLineUp, 89}, {scPageDown, 90}}));
  EXPECT_EQ(q->value(), 90) << "the owner did not move: neither does the thumb";
  bar.SetFlat(true);
  EXPECT_FALSE(q->styleSheet().isEmpty());
  bar.SetFlat(false);
  EXPECT_TRUE(q->styleSheet().isEmpty());
  bar.Attach(nullptr);
}

}  // namespace
