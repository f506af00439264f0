// Partial repaints of a control: an invalidated rectangle is all that is painted again, Paint sees
// the update region through its canvas, and scrolling a band of pixels repaints only the strip it
// uncovered. What reached the screen is read back from the offscreen platform's backing store.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "framework/gui/custom_form.h"
#include "framework/gui/win_control.h"
#include "tests/framework/gui/gui_test_util.h"

namespace {

constexpr int kRowHeight = 10;
constexpr TColor kHeader = RGB(1, 2, 3);

TColor ItemColor(int Item) { return RGB(40 + Item * 20, 250 - Item * 10, Item * 7); }

// A list of 10-pixel rows as a grid paints them: a fixed header row, then items from Top on.
// Every paint is logged with its clip box and the rows it drew.
struct RowList : TWinControl {
  using TWinControl::TWinControl;
  int top = 0;
  std::vector<TRect> clips;
  std::vector<std::vector<int>> painted;

  void Paint() override {
    clips.push_back(Canvas()->ClipRect());
    painted.emplace_back();
    for (int r = 0; r * kRowHeight < Height(); ++r) {
      const TRect row = Rect(0, r * kRowHeight, Width(), (r + 1) * kRowHeight);
      if (!Canvas()->RectVisible(row)) continue;
      painted.back().push_back(r);
      Canvas()->Brush()->SetColor(r == 0 ? kHeader : ItemColor(top + r));
      Canvas()->FillRect(row);
    }
  }
  void ClearLog() {
    clips.clear();
    painted.clear();
  }
};

class PartialPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.SetBounds(0, 0, 120, 140);
    list_ = new RowList(&form_);  // owned by the form
    list_->SetParent(&form_);
    list_->SetBounds(10, 20, 60, 10 * kRowHeight);
    form_.Show();
    QCoreApplication::processEvents();  // the first, full paint
    list_->ClearLog();
  }
  void TearDown() override { form_.Hide(); }

  // The control's pixels as the screen shows them.
  QImage OnScreen() const {
    QWidget* window = form_.Widget()->window();
    const QPoint at = list_->Widget()->mapTo(window, QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(window->winId(), at.x(), at.y(), list_->Width(), list_->Height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  // The colour shown in the middle of each row.
  std::vector<TColor> RowColors(const QImage& Image) const {
    std::vector<TColor> out;
    for (int y = kRowHeight / 2; y < Image.height(); y += kRowHeight)
      out.push_back(gui_test::PixelAt(Image, 30, y));
    return out;
  }
  std::vector<TColor> Expected(std::initializer_list<int> Items) const {
    std::vector<TColor> out{kHeader};
    for (int i : Items) out.push_back(ItemColor(i));
    return out;
  }

  TForm form_{nullptr};
  RowList* list_ = nullptr;
};

TEST_F(PartialPaintTest, InvalidatedRectanglesAreAllThatIsPaintedAgain) {
  ASSERT_EQ(RowColors(OnScreen()), Expected({1, 2, 3, 4, 5, 6, 7, 8, 9}));
  list_->top = 10;  // every row would change; only the invalidated ones may
  list_->InvalidateRect(Rect(0, 30, 60, 40));
  list_->Update();
  EXPECT_EQ(list_->clips, std::vector<TRect>{Rect(0, 30, 60, 40)});
  EXPECT_EQ(list_->painted, std::vector<std::vector<int>>{{3}});
  EXPECT_EQ(RowColors(OnScreen()), Expected({1, 2, 13, 4, 5, 6, 7, 8, 9}));

  list_->ClearLog();
  list_->InvalidateRect(Rect(0, 10, 60, 20));
  list_->InvalidateRect(Rect(0, 76, 60, 80));  // the lower part of a row
  list_->Update();
  ASSERT_EQ(list_->clips.size(), 1u) << "pending rectangles make one paint";
  EXPECT_EQ(list_->painted[0], (std::vector<int>{1, 7})) << "the region, not its bounding box";
  const QImage shown = OnScreen();
  EXPECT_EQ(RowColors(shown), Expected({11, 2, 13, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(gui_test::PixelAt(shown, 30, 76), ItemColor(17));
  EXPECT_EQ(gui_test::PixelAt(shown, 30, 75), ItemColor(7)) << "outside the update region";

  list_->ClearLog();
  list_->Invalidate();
  list_->Update();
  EXPECT_EQ(list_->clips, std::vector<TRect>{list_->ClientRect()});
  EXPECT_EQ(RowColors(OnScreen()), Expected({11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST_F(PartialPaintTest, ScrollingABandRepaintsOnlyTheUncoveredStrip) {
  struct Case {
    int items;  // rows the list moves by, positive = towards later items
    TRect strip;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {2, Rect(0, 80, 60, 100), {8, 9}},
      {-3, Rect(0, 10, 60, 40), {1, 2, 3}},
      {1, Rect(0, 90, 60, 100), {9}},
  };
  for (const Case& c : cases) {
    list_->ClearLog();
    list_->top += c.items;
    // The header row stays; the item rows below it move.
    list_->ScrollBy(0, -c.items * kRowHeight, Rect(0, kRowHeight, 60, 10 * kRowHeight));
    list_->Update();
    EXPECT_EQ(list_->clips, std::vector<TRect>{c.strip}) << c.items;
    ASSERT_EQ(list_->painted.size(), 1u);
    EXPECT_EQ(list_->painted[0], c.rows) << c.items;
    const QImage shown = OnScreen();
    EXPECT_EQ(shown, list_->PaintToImage()) << "the screen shows what a full paint would";
  }
  EXPECT_EQ(RowColors(OnScreen()), Expected({1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(PartialPaintTest, PendingInvalidAreaMovesWithTheScrolledPixels) {
  list_->top = 5;  // nothing repainted yet: the screen still shows items 1..9
  list_->InvalidateRect(Rect(0, 50, 60, 60));  // item row 5, not painted yet
  list_->ScrollBy(0, -20, Rect(0, kRowHeight, 60, 10 * kRowHeight));
  list_->Update();
  ASSERT_EQ(list_->painted.size(), 1u);
  EXPECT_EQ(list_->painted[0], (std::vector<int>{3, 8, 9}))
      << "the invalid row moved up with its pixels, and the uncovered strip";
}

TEST(PartialPaintWithoutWidget, RequestsAreHarmlessAndFullPaintsStillDrawEverything) {
  RowList list(nullptr);
  list.SetBounds(0, 0, 60, 30);
  list.InvalidateRect(Rect(0, 0, 10, 10));
  list.ScrollBy(0, 10, list.ClientRect());
  list.Update();
  EXPECT_TRUE(list.clips.empty());
  const QImage image = list.PaintToImage();
  EXPECT_EQ(list.clips, std::vector<TRect>{list.ClientRect()});
  EXPECT_EQ(gui_test::PixelAt(image, 5, 25), ItemColor(2));
}

}  // namespace
