// TCustomGrid: geometry with fixed cells, line widths and scrolling; current-cell moves and the
// key table; the sizing and moving state machine with its timed scrolling; partial repaints
// after a scroll; exceptions in event handlers reaching the application's handler.
#include "framework/gui/custom_grid.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <functional>
#include <memory>
#include <set>

#include "framework/gui/application.h"
#include "framework/gui/custom_form.h"
#include "tests/framework/gui/gui_test_util.h"

namespace {

// Exposes the protected moves and logs what the grid asks to paint.
struct TestGrid : TCustomGrid {
  using TCustomGrid::MoveColRow;
  using TCustomGrid::MoveTopLeft;
  using TCustomGrid::SetScrollBarDriven;
  using TCustomGrid::TCustomGrid;
  // Cells in the order DrawCell is asked for them, repeats kept; painted_rects holds the matching
  // rectangles.
  std::vector<TGridCoord> painted;
  std::vector<TRect> painted_rects;
  // Names of the change notifications in order, with the top-left position after the change.
  std::vector<std::string> log;
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override {
    painted.push_back({ACol, ARow});
    painted_rects.push_back(ARect);
    // Calls the base, so the cell is still drawn and OnDrawCell still runs.
    TCustomGrid::DrawCell(ACol, ARow, ARect, AState);
  }
  void TopLeftChanged() override {
    log.push_back("topleft " + std::to_string(LeftCol()) + "," + std::to_string(TopRow()));
    TCustomGrid::TopLeftChanged();
  }
  void ColWidthsChanged() override {
    log.push_back("colwidths");
    TCustomGrid::ColWidthsChanged();
  }
  void RowHeightsChanged() override {
    log.push_back("rowheights");
    TCustomGrid::RowHeightsChanged();
  }
};

// 10 columns of 50 and 20 rows of 20 pixels with 1-pixel lines, one fixed row and column, in a
// 300 x 200 client area without scroll bars: cells step 51 across and 21 down.
void Standard(TCustomGrid& G) {
  G.SetScrollBars(ssNone);
  G.SetBounds(0, 0, 300, 200);
  G.SetColCount(10);
  G.SetRowCount(20);
  G.SetDefaultColWidth(50);
  G.SetDefaultRowHeight(20);
}

TEST(CustomGridGeometry, CellRectanglesWithFixedCellsLinesAndScrolling) {
  struct Case {
    const char* what;
    std::function<void(TestGrid&)> setup;
    TGridCoord cell;
    TRect expected;
  };
  // Cell 1 starts after 50 pixels and one line, at 51. Cell 5 would end at 305 and is cut at 300,
  // and cell 6 starts at 306 and is empty. Two fixed columns put column 2 where column 1 was, at
  // 102. A 120-pixel column 1 puts column 2 at 51 + 121 = 172. A hidden column 2 lets column 3
  // take its place at 102.
  const Case cases[] = {
      {"fixed corner", nullptr, {0, 0}, Rect(0, 0, 50, 20)},
      {"first scrollable cell after the lines", nullptr, {1, 1}, Rect(51, 21, 101, 41)},
      {"cut at the client edge", nullptr, {5, 0}, Rect(255, 0, 300, 20)},
      {"beyond the client area", nullptr, {6, 1}, TRect{}},
      {"no vertical lines",
       [](TestGrid& G) { G.SetOptions(G.Options() - TGridOptions{goVertLine}); },
       {1, 1},
       Rect(50, 21, 100, 41)},
      {"three-pixel lines",
       [](TestGrid& G) { G.SetGridLineWidth(3); },
       {1, 1},
       Rect(53, 23, 103, 43)},
      {"scrolled out", [](TestGrid& G) { G.SetLeftCol(3); }, {1, 1}, TRect{}},
      {"scrolled in", [](TestGrid& G) { G.SetLeftCol(3); }, {3, 1}, Rect(51, 21, 101, 41)},
      {"fixed column stays", [](TestGrid& G) { G.SetLeftCol(3); }, {0, 1}, Rect(0, 21, 50, 41)},
      {"scrolled rows", [](TestGrid& G) { G.SetTopRow(5); }, {2, 6}, Rect(102, 42, 152, 62)},
      {"a hidden column takes no room with its line",
       [](TestGrid& G) { G.SetColWidths(2, -1); },
       {3, 1},
       Rect(102, 21, 152, 41)},
      {"two fixed columns", [](TestGrid& G) { G.SetFixedCols(2); }, {2, 1}, Rect(102, 21, 152, 41)},
      {"a wide column",
       [](TestGrid& G) { G.SetColWidths(1, 120); },
       {2, 1},
       Rect(172, 21, 222, 41)},
  };
  // A fresh grid for each case, so no setup carries over.
  for (const Case& c : cases) {
    TestGrid g(nullptr);
    Standard(g);
    if (c.setup) c.setup(g);
    EXPECT_EQ(g.CellRect(c.cell.X, c.cell.Y), c.expected) << c.what;
  }
}

TEST(CustomGridGeometry, VisibleCountsLimitsAndHitTesting) {
  TestGrid g(nullptr);
  Standard(g);
  EXPECT_EQ(g.VisibleColCount(), 4);  // 249 pixels after the fixed column hold four 51s
  EXPECT_EQ(g.VisibleRowCount(), 8);  // 179 pixels hold eight 21s
  // The grid's extent is cut at the client width rather than reaching the sum of all its columns.
  EXPECT_EQ(g.GridWidth(), 300);
  // The box runs from the start of cell (1, 1) to the end of cell (2, 2), with the line between
  // them included.
  EXPECT_EQ(g.BoxRect(1, 1, 2, 2), Rect(51, 21, 152, 62));
  struct Hit {
    int x, y;
    TGridCoord cell;
  };
  // A line pixel belongs to the cell before it, so (50, 20) is the fixed corner. Then 299 / 51 = 5
  // and 199 / 21 = 9. A point past the right edge or above the top gives -1 on that axis.
  const Hit hits[] = {
      {52, 22, {1, 1}}, {50, 20, {0, 0}}, {299, 199, {5, 9}}, {300, 0, {-1, 0}}, {10, -1, {0, -1}}};
  for (const Hit& h : hits) EXPECT_EQ(g.MouseCoord(h.x, h.y), h.cell) << h.x << "," << h.y;
  g.SetLeftCol(9);  // the last four columns fill the room: no further
  // Ten columns minus the four shown.
  EXPECT_EQ(g.LeftCol(), 6);
  g.SetTopRow(100);
  // Twenty rows minus the eight shown.
  EXPECT_EQ(g.TopRow(), 12);
  g.SetTopRow(0);
  EXPECT_EQ(g.TopRow(), 1) << "never into the fixed rows";
  g.SetRowCount(5);  // everything fits: back to the top
  EXPECT_EQ(g.TopRow(), 1);
  // Five fixed rows in a five-row grid are refused.
  EXPECT_THROW(g.SetFixedRows(5), EInvalidGridOperation);
}

TEST(CustomGridGeometry, ScrollBarsTakeRoomOnlyWhenTheRangeNeedsThem) {
  TestGrid g(nullptr);
  Standard(g);
  g.SetScrollBars(ssBoth);
  // Ten columns and twenty rows need both bars, and each takes 17 pixels.
  EXPECT_EQ(g.ClientRect(), Rect(0, 0, 283, 183));
  const TScrollInfo v = g.ScrollBar(sbVertical).Info();
  // The range starts at the first scrollable row, and a page is one screen of rows.
  EXPECT_EQ(v.Min, 1);
  EXPECT_EQ(v.Page, g.VisibleRowCount());
  EXPECT_EQ(v.MaxPos(), g.VertAxis().MaxFirst()) << "the thumb reaches the last top row";
  g.SetRowCount(3);
  // Three rows fit, so the vertical bar goes and the width comes back, while the ten columns still
  // need the horizontal bar.
  EXPECT_FALSE(g.ScrollBar(sbVertical).Visible());
  EXPECT_EQ(g.ClientRect(), Rect(0, 0, 300, 183));
  g.SetColCount(3);
  // The columns' 153 pixels fit too, so neither bar remains.
  EXPECT_EQ(g.ClientRect(), Rect(0, 0, 300, 200));
}

TEST(CustomGridGeometry, ADrivenBarKeepsWhatTheDerivedGridSet) {
  TestGrid g(nullptr);
  Standard(g);
  g.SetScrollBars(ssHorizontal);
  // A driven bar is left to the derived grid: the grid stops overwriting its range and visibility.
  g.SetScrollBarDriven(sbVertical, true);
  TControlScrollBar& v = g.ScrollBar(sbVertical);
  v.SetEnabled(true);
  v.SetInfo({0, 4, 2, 2});  // say, five positions for a record set of unknown size
  g.SetRowCount(100);
  g.SetTopRow(7);
  // The row count and top row changes left the bar as it was set.
  EXPECT_EQ(v.Info(), (TScrollInfo{0, 4, 2, 2}));
  EXPECT_TRUE(v.Visible());
  EXPECT_EQ(g.ClientRect().Right, 300 - TControlScrollBar::Size()) << "it still takes its room";
  std::vector<TScrollCode> codes;
  struct Driven : TestGrid {
    using TestGrid::TestGrid;
    std::vector<TScrollCode>* codes = nullptr;
    // Vertical commands are only recorded; horizontal ones reach the grid as usual.
    void ScrollCommand(TScrollBarKind Kind, TScrollCode Code, int Pos) override {
      if (Kind == sbVertical)
        codes->push_back(Code);
      else
        TestGrid::ScrollCommand(Kind, Code, Pos);
    }
  } d(nullptr);
  d.codes = &codes;
  d.SetScrollBarDriven(sbVertical, true);
  // A command on the driven bar reaches ScrollCommand with its code.
  d.ScrollBar(sbVertical).Command(scPageDown, 0);
  EXPECT_EQ(codes, std::vector<TScrollCode>{scPageDown});
}

TEST(CustomGridGeometry, ChangeNotifications) {
  TestGrid g(nullptr);
  Standard(g);
  int top_left_events = 0;
  g.OnTopLeftChanged = [&](TObject*) { ++top_left_events; };
  // Drops the notifications from Standard's own changes, so that only the calls below are logged.
  g.log.clear();
  g.SetColWidths(3, 70);
  g.SetColWidths(3, 70);  // unchanged: no notification
  g.SetRowHeights(2, 30);
  g.SetTopRow(4);
  g.SetTopRow(4);
  // Each notification fires only for a real change, and the top-left one also raises
  // OnTopLeftChanged.
  EXPECT_EQ(g.log, (std::vector<std::string>{"colwidths", "rowheights", "topleft 1,4"}));
  EXPECT_EQ(top_left_events, 1);
}

// ---- current cell and keys

TEST(CustomGridMoves, MoveColRowKeepsTheAnchorUnlessAsked) {
  TestGrid g(nullptr);
  Standard(g);
  // The anchor stays at the first scrollable cell, so the selection stretches from it to (4, 5).
  g.MoveColRow(4, 5, false, true);
  EXPECT_EQ(g.Anchor(), (TGridCoord{1, 1}));
  EXPECT_EQ(g.Selection(), (TGridRect{1, 1, 4, 5}));
  // Moving the anchor too collapses the selection to one cell.
  g.MoveColRow(2, 3, true, true);
  EXPECT_EQ(g.Selection(), (TGridRect{2, 3, 2, 3}));
  g.SetOptions(g.Options() | TGridOptions{goRowSelect});
  // Row select widens the selection to all scrollable columns, 1..9, of the current row.
  EXPECT_EQ(g.Selection(), (TGridRect{1, 3, 9, 3}));
  g.SetOptions(g.Options() - TGridOptions{goRowSelect, goRangeSelect});
  g.MoveColRow(4, 5, false, true);
  EXPECT_EQ(g.Anchor(), (TGridCoord{4, 5})) << "without range selection the anchor follows";
  g.MoveColRow(9, 19, true, true);
  // Showing the corner cell scrolls to the largest LeftCol and TopRow.
  EXPECT_EQ(g.LeftCol(), 6);
  EXPECT_EQ(g.TopRow(), 12);
  g.MoveColRow(9, 5, true, false);
  EXPECT_EQ(g.TopRow(), 12) << "without Show the view stays";
  // Column 10 is past the last column, 9.
  EXPECT_THROW(g.MoveColRow(10, 1, true, true), EInvalidGridOperation);
  bool allowed = false;
  g.OnSelectCell = [&](TObject*, int, int, bool& Can) { Can = allowed; };
  g.MoveColRow(3, 3, true, true);
  EXPECT_EQ(g.Col(), 9) << "a refused cell is not entered";
}

TEST(CustomGridMoves, KeyTable) {
  struct Case {
    TKey key;
    TShiftState shift;
    TGridCoord from;
    TGridCoord to;
    TGridCoord anchor;
    int top_row;
    int left_col;
  };
  const TShiftState none, shift{ssShift}, ctrl{ssCtrl};
  // Page Down moves a screen of 8 rows and scrolls with it, while Ctrl+Page Down goes to the last
  // row shown and leaves the view. Ctrl with Down or Right scrolls the view without moving the
  // cell. Shift keeps the anchor. Tab wraps from the last column to the next row, and Shift+Tab
  // back to the previous row's last column.
  const Case cases[] = {
      {VK_DOWN, none, {1, 1}, {1, 2}, {1, 2}, 1, 1},
      {VK_DOWN, shift, {1, 1}, {1, 2}, {1, 1}, 1, 1},
      {VK_UP, none, {1, 1}, {1, 1}, {1, 1}, 1, 1},
      {VK_RIGHT, none, {1, 1}, {2, 1}, {2, 1}, 1, 1},
      {VK_LEFT, none, {1, 1}, {1, 1}, {1, 1}, 1, 1},
      {VK_NEXT, none, {1, 1}, {1, 9}, {1, 9}, 9, 1},
      {VK_NEXT, ctrl, {1, 1}, {1, 8}, {1, 8}, 1, 1},
      {VK_END, none, {1, 1}, {9, 1}, {9, 1}, 1, 6},
      {VK_END, ctrl, {1, 1}, {1, 19}, {1, 19}, 12, 1},
      {VK_HOME, none, {5, 3}, {1, 3}, {1, 3}, 1, 1},
      {VK_DOWN, ctrl, {1, 1}, {1, 1}, {1, 1}, 2, 1},
      {VK_RIGHT, ctrl, {1, 1}, {1, 1}, {1, 1}, 1, 5},
      {VK_TAB, none, {9, 1}, {1, 2}, {1, 2}, 1, 1},
      {VK_TAB, none, {1, 1}, {3, 1}, {3, 1}, 1, 1},  // column 2 is no tab stop
      {VK_TAB, shift, {1, 2}, {9, 1}, {9, 1}, 1, 6},
      {VK_TAB, none, {9, 19}, {9, 19}, {9, 19}, 12, 6},  // at the end: left to the form
  };
  for (const Case& c : cases) {
    TestGrid g(nullptr);
    Standard(g);
    // Tab is handled by the grid, and column 2 is not a tab stop.
    g.SetOptions(g.Options() | TGridOptions{goTabs});
    g.SetTabStops(2, false);
    g.MoveColRow(c.from.X, c.from.Y, true, true);
    // Each case starts with the view at the top left.
    g.MoveTopLeft(1, 1);
    // Row 19 was scrolled out by the call before, so it is shown again, giving top row 12 and left
    // column 6.
    if (c.from.Y == 19) g.MoveColRow(c.from.X, c.from.Y, true, true);
    // HostKeyDown takes a modifiable key, so a copy is passed.
    TKey key = c.key;
    g.HostKeyDown(key, c.shift);
    const std::string what = std::to_string(c.key) + " from " + std::to_string(c.from.X) + "," +
                             std::to_string(c.from.Y);
    EXPECT_EQ((TGridCoord{g.Col(), g.Row()}), c.to) << what;
    EXPECT_EQ(g.Anchor(), c.anchor) << what;
    EXPECT_EQ(g.TopRow(), c.top_row) << what;
    EXPECT_EQ(g.LeftCol(), c.left_col) << what;
  }
}

// ---- sizing and moving

class CustomGridMouse : public ::testing::Test {
 protected:
  // Every test here may size and move both columns and rows.
  void SetUp() override {
    Standard(grid_);
    grid_.SetOptions(grid_.Options() |
                     TGridOptions{goColSizing, goRowSizing, goColMoving, goRowMoving});
  }
  void Down(int X, int Y, TShiftState Shift = {}) {
    grid_.HostMouseDown(mbLeft, Shift, X, Y, false);
  }
  // Moves hold the left button, so they count as drags.
  void Move(int X, int Y) { grid_.HostMouseMove(TShiftState{ssLeft}, X, Y); }
  void Up(int X, int Y) { grid_.HostMouseUp(mbLeft, {}, X, Y); }

  // Declared before scoped_ and grid_, so the manual service is in place before the grid exists
  // and is removed only after it; Advance then fires the grid's timers.
  std::shared_ptr<TManualTimerService> timers_ = std::make_shared<TManualTimerService>();
  TScopedTimerService scoped_{timers_};
  TestGrid grid_{nullptr};
};

TEST_F(CustomGridMouse, SizingColumnsAndRowsByTheirLines) {
  struct Case {
    const char* what;
    int down_x, down_y, up_x, up_y;
    TGridState state;
    int col, width;  // column or row sized (-1: none) and its new extent
    bool rows;
  };
  // Column 0 ends with its line at 50, so releasing at 70 gives 70, and pressing at 48 keeps the
  // 2-pixel offset, so 60 gives 62. Column 1 spans 51..101, so 131 gives 80, and a drag to 20
  // stops at 1. Row 1 spans 21..41, so 51 gives 30. A line between data cells starts a selection
  // instead.
  const Case cases[] = {
      {"on the line after the fixed column", 50, 10, 70, 10, gsColSizing, 0, 70, false},
      {"inside the zone, the offset kept", 48, 10, 60, 10, gsColSizing, 0, 62, false},
      {"a scrollable column", 101, 5, 131, 5, gsColSizing, 1, 80, false},
      {"dragged past the leading edge", 101, 5, 20, 5, gsColSizing, 1, 1, false},
      {"a row, in the fixed column", 10, 41, 10, 51, gsRowSizing, 1, 30, true},
      {"a data cell's line does nothing", 101, 30, 131, 30, gsSelecting, -1, 0, false},
  };
  for (const Case& c : cases) {
    // Its own grid with sizing only, so the cases share no widths.
    TestGrid g(nullptr);
    Standard(g);
    g.SetOptions(g.Options() | TGridOptions{goColSizing, goRowSizing});
    g.HostMouseDown(mbLeft, {}, c.down_x, c.down_y, false);
    EXPECT_EQ(g.GridState(), c.state) << c.what;
    g.HostMouseMove(TShiftState{ssLeft}, c.up_x, c.up_y);
    g.HostMouseUp(mbLeft, {}, c.up_x, c.up_y);
    EXPECT_EQ(g.GridState(), gsNormal) << c.what;
    // Nothing was sized, so every width keeps the default 50.
    if (c.col < 0) {
      for (int i = 0; i < g.ColCount(); ++i) EXPECT_EQ(g.ColWidths(i), 50) << c.what;
      continue;
    }
    // col holds a row index when rows is set.
    EXPECT_EQ(c.rows ? g.RowHeights(c.col) : g.ColWidths(c.col), c.width) << c.what;
  }
}

TEST_F(CustomGridMouse, MovingAColumnReordersItsWidthAndTabStopAndReportsIt) {
  grid_.SetColWidths(2, 30);
  grid_.SetTabStops(2, false);
  grid_.MoveColRow(2, 3, true, true);
  std::vector<std::pair<int, int>> moved;
  grid_.OnColumnMoved = [&](TObject*, int From, int To) { moved.push_back({From, To}); };
  Down(51 + 10, 5);  // the title of column 1
  EXPECT_EQ(grid_.GridState(), gsColMoving);
  // Column 2, now 30 wide, ends with its line at 132, so 142 lies in column 3.
  Move(51 + 50 + 31 + 10, 5);  // over column 3
  EXPECT_EQ(grid_.MovePos(), 3);
  Up(51 + 50 + 31 + 10, 5);
  // Reported once, from 1 to 3, after the release.
  EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{1, 3}}));
  EXPECT_EQ(grid_.ColWidths(1), 30) << "column 2 moved left into place 1";
  EXPECT_FALSE(grid_.TabStops(1));
  EXPECT_EQ(grid_.Col(), 1) << "the current column moved with its column";
  // The drag leaves no timer running.
  EXPECT_EQ(timers_->ActiveCount(), 0);
}

TEST_F(CustomGridMouse, ALineShowsWhereASizeOrMoveWillEnd) {
  // Reads one pixel of a fresh paint of the grid.
  auto at = [this](int X, int Y) { return gui_test::PixelAt(grid_.PaintToImage(), X, Y); };
  EXPECT_EQ(at(131, 30), ColorToRGB(clWindow));
  // Pressing on the title line after column 1 and dragging to 131 draws a black line down the
  // whole height at the new end.
  Down(101, 5);
  Move(131, 5);
  EXPECT_EQ(at(131, 30), clBlack) << "the new end of column 1";
  EXPECT_EQ(at(131, 150), clBlack);
  Up(131, 5);
  EXPECT_EQ(at(131, 30), clSilver) << "now the real line of the wider column";
  EXPECT_EQ(at(132, 30), ColorToRGB(clWindow));
  Down(61, 5);                 // move column 1 ...
  Move(61 + 81 + 51 + 10, 5);  // ... over column 3
  EXPECT_EQ(at(235, 30), clBlack) << "a bar at the end of column 3 (233..235)";
  Up(61 + 81 + 51 + 10, 5);
  EXPECT_EQ(at(235, 30), ColorToRGB(clWindow)) << "gone; the wide column now ends at 233";
  // After the move, the 80-pixel column sits in place 3, ending at 233 with its silver grid line.
  EXPECT_EQ(at(233, 30), clSilver);
}

TEST_F(CustomGridMouse, DraggingPastAnEdgeScrollsOnTheTimer) {
  Down(51 * 2 + 10, 5);  // title of column 2
  Move(310, 5);          // past the right edge
  EXPECT_EQ(grid_.LeftCol(), 1) << "nothing before the timer fires";
  timers_->Advance(TCustomGrid::kScrollTimerInterval);
  EXPECT_EQ(grid_.LeftCol(), 2);
  EXPECT_EQ(grid_.MovePos(), 5) << "the target is the last column shown whole";
  timers_->Advance(TCustomGrid::kScrollTimerInterval * 10);
  EXPECT_EQ(grid_.LeftCol(), 6) << "stops at the last column";
  // Releasing ends the move and its timer; column 1 stays current.
  Up(310, 5);
  EXPECT_EQ(grid_.Col(), 1);
  EXPECT_EQ(timers_->ActiveCount(), 0);

  Down(60, 30);  // select from cell (1, 1) downwards past the bottom
  EXPECT_EQ(grid_.GridState(), gsSelecting);
  // Below the bottom edge, each tick scrolls one row and puts the current row on the last row
  // shown: three ticks give top row 4 and row 4 + 8 - 1 = 11.
  Move(60, 250);
  timers_->Advance(TCustomGrid::kScrollTimerInterval * 3);
  EXPECT_EQ(grid_.TopRow(), 4);
  EXPECT_EQ(grid_.Row(), 11);
  EXPECT_EQ(grid_.Anchor().Y, 1) << "the anchor stays where the drag began";
  Up(60, 250);
  timers_->Advance(TCustomGrid::kScrollTimerInterval * 3);
  EXPECT_EQ(grid_.TopRow(), 4) << "the timer stopped with the button";
}

TEST_F(CustomGridMouse, RefusedDragsAndTheWheelMovesTheCurrentRow) {
  struct Refusing : TestGrid {
    using TestGrid::TestGrid;
    // Refusing the drag keeps a press on a title from starting a column move.
    bool BeginColumnDrag(int&, int&, TPoint) override { return false; }
  } g(nullptr);
  Standard(g);
  g.SetOptions(g.Options() | TGridOptions{goColMoving});
  g.HostMouseDown(mbLeft, {}, 70, 5, false);
  EXPECT_EQ(g.GridState(), gsNormal);
  g.HostMouseUp(mbLeft, {}, 70, 5);

  // A full notch with a negative delta moves the current row down by one.
  grid_.HostMouseWheel({}, -kWheelDelta, {60, 30});
  EXPECT_EQ(grid_.Row(), 2);
  grid_.HostMouseWheel({}, kWheelDelta / 2, {60, 30});
  EXPECT_EQ(grid_.Row(), 2) << "half a notch does nothing yet";
  // The two halves add up to one notch upwards.
  grid_.HostMouseWheel({}, kWheelDelta / 2, {60, 30});
  EXPECT_EQ(grid_.Row(), 1);
}

// ---- on the screen

class CustomGridOnForm : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.SetBounds(0, 0, 400, 300);
    grid_ = new TestGrid(&form_);  // owned by the form
    grid_->SetParent(&form_);
    Standard(*grid_);
    form_.Show();
    // Lets the first paint finish before the logs are cleared, so each test sees only its own
    // paints.
    QCoreApplication::processEvents();
    grid_->painted.clear();
    grid_->painted_rects.clear();
  }
  void TearDown() override {
    // OnException may hold a lambda capturing a test's locals; clearing it keeps the handler from
    // outliving them.
    Application()->OnException = nullptr;
    form_.Hide();
  }
  QImage OnScreen() const {
    QWidget* window = form_.Widget()->window();
    // The grid's origin inside its top-level window.
    const QPoint at = grid_->Widget()->mapTo(window, QPoint(0, 0));
    // Grabs the grid's pixels from the screen, converted to RGB32 so they can be compared with
    // PaintToImage.
    return QGuiApplication::primaryScreen()
        ->grabWindow(window->winId(), at.x(), at.y(), grid_->Width(), grid_->Height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  // A set drops both the paint order and repeated cells.
  std::set<std::pair<int, int>> Painted() const {
    std::set<std::pair<int, int>> s;
    for (const TGridCoord& c : grid_->painted) s.insert({c.X, c.Y});
    return s;
  }
  // Every column 0..LastCol of each given row.
  static std::set<std::pair<int, int>> Cells(std::initializer_list<int> Rows, int LastCol) {
    std::set<std::pair<int, int>> s;
    for (int r : Rows)
      for (int c = 0; c <= LastCol; ++c) s.insert({c, r});
    return s;
  }

  TForm form_{nullptr};
  TestGrid* grid_ = nullptr;
};

TEST_F(CustomGridOnForm, AScrollRepaintsOnlyTheCellsThatCameIntoView) {
  // Every cell shows its own colour, so the screen tells whether moved pixels are right.
  grid_->OnDrawCell = [this](TObject*, int C, int R, const TRect& Rc, TGridDrawState) {
    // A colour taken from the cell's column and row, so a misplaced cell shows on screen.
    grid_->Canvas()->Brush()->SetColor(RGB(C * 20, R * 10, 99));
    grid_->Canvas()->FillRect(Rc);
  };
  // Invalidate followed by Update gives one synchronous full paint.
  grid_->Invalidate();
  grid_->Update();
  ASSERT_EQ(grid_->painted.size(), 60u) << "a full paint: 6 columns by 10 rows";
  grid_->painted.clear();

  grid_->SetTopRow(2);  // one row: the band moves 21 pixels up
  grid_->Update();
  EXPECT_EQ(Painted(), Cells({9, 10}, 5)) << "the strip at the bottom only";
  // Everything except rows 9 and 10 was moved on screen, and this comparison checks those moved
  // pixels.
  EXPECT_EQ(OnScreen(), grid_->PaintToImage()) << "the screen shows what a full paint would";

  grid_->painted.clear();
  grid_->SetLeftCol(2);
  grid_->Update();
  std::set<std::pair<int, int>> expected;
  // With LeftCol 2, columns 5 and 6 at the right are new or newly whole; they are repainted in the
  // title row and in rows 2..10.
  for (int r : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
    expected.insert({5, r});
    expected.insert({6, r});
  }
  EXPECT_EQ(Painted(), expected);
  EXPECT_EQ(OnScreen(), grid_->PaintToImage());

  grid_->painted.clear();
  grid_->SetTopRow(12);  // more than the band: everything below the titles
  grid_->Update();
  EXPECT_EQ(grid_->painted.size(), 6u * 8u) << "rows 12..19 in the six columns shown";
}

TEST_F(CustomGridOnForm, InvalidatingACellRepaintsItAndItsLinesOnly) {
  grid_->InvalidateCell(2, 3);
  grid_->Update();
  // Only that cell is asked for.
  EXPECT_EQ(Painted(), (std::set<std::pair<int, int>>{{2, 3}}));
  grid_->painted.clear();
  grid_->InvalidateRow(4);
  grid_->Update();
  // Row 4 across the six columns shown.
  EXPECT_EQ(Painted(), Cells({4}, 5));
  grid_->painted.clear();
  grid_->InvalidateCol(1);
  grid_->Update();
  // Column 1 in the ten rows shown, 0..9.
  EXPECT_EQ(grid_->painted.size(), 10u);
}

TEST_F(CustomGridOnForm, ScrollBarCommandsMoveTheRowsAndTheThumbFollowsTheGridOnly) {
  grid_->SetScrollBars(ssVertical);
  // Lets the new bar be laid out before it is used.
  QCoreApplication::processEvents();
  QScrollBar* bar = grid_->ScrollBar(sbVertical).Bar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(grid_->ScrollBar(sbVertical).Visible());
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // A single step moves one row, and the thumb follows.
  EXPECT_EQ(grid_->TopRow(), 2);
  EXPECT_EQ(bar->value(), 2);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // A page step moves by the visible row count.
  EXPECT_EQ(grid_->TopRow(), 2 + grid_->VisibleRowCount());
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(grid_->TopRow(), 12);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(grid_->TopRow(), 1);

  // Dragging the thumb: tracking only with goThumbTracking, the position on release.
  bar->setSliderDown(true);
  // While the thumb is held without goThumbTracking, the top row waits.
  bar->setSliderPosition(6);
  EXPECT_EQ(grid_->TopRow(), 1);
  bar->setSliderDown(false);
  // The release applies the position.
  EXPECT_EQ(grid_->TopRow(), 6);
  EXPECT_EQ(bar->value(), 6);
  grid_->SetOptions(grid_->Options() | TGridOptions{goThumbTracking});
  bar->setSliderDown(true);
  bar->setSliderPosition(8);
  // With thumb tracking, the top row follows while the thumb is held.
  EXPECT_EQ(grid_->TopRow(), 8);
  bar->setSliderDown(false);

  // A control that ignores the commands keeps the thumb where it was.
  grid_->ScrollBar(sbVertical).OnScroll = nullptr;
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // With no handler the grid does not move, and the thumb is put back where it was.
  EXPECT_EQ(bar->value(), 8);
  EXPECT_EQ(bar->sliderPosition(), 8);
}

TEST_F(CustomGridOnForm, ExceptionsInEventHandlersReachTheApplicationsHandler) {
  std::vector<std::string> errors;
  // Collects each exception's message, in order.
  Application()->OnException = [&](TObject*, const Exception& E) { errors.push_back(E.Message()); };
  grid_->SetScrollBars(ssVertical);
  QCoreApplication::processEvents();
  grid_->OnTopLeftChanged = [](TObject*) { throw EInvalidOperation("top-left failed"); };
  // The exception thrown from the handler during a scroll command goes to OnException.
  grid_->ScrollBar(sbVertical).Bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  grid_->OnTopLeftChanged = nullptr;
  grid_->OnDrawCell = [](TObject*, int, int, const TRect&, TGridDrawState) {
    throw EInvalidOperation("paint failed");
  };
  grid_->Invalidate();
  // The paint's exception arises during this update but is reported later.
  grid_->Update();
  grid_->OnDrawCell = nullptr;
  QCoreApplication::processEvents();  // the paint's error is shown from the event loop
  // Checked with ASSERT, so the two reads below stay within the vector.
  ASSERT_GE(errors.size(), 2u);
  EXPECT_EQ(errors[0], "top-left failed");
  EXPECT_EQ(errors[1], "paint failed");
}

}  // namespace
