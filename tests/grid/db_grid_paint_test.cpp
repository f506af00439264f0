// Painting the data grid: the record set's position is never disturbed (not even by a failing
// handler), stripes stay on screen rows, the silver rule of striped grids, and the filler's
// picture chosen by FillerIndex.
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/gui/bitmap.h"
#include "framework/gui/image_list.h"
#include "tests/framework/gui/gui_test_util.h"
#include "tests/grid/db_grid_fixture.h"

namespace {

// A point inside data cell (Col, Row) of the last column that text never reaches.
TPoint QuietPoint(TQCustomDBGrid& Grid, int Row) {
  // The point is 3 pixels in from the right edge of the last column's cell and 2 below its top,
  // where a pixel shows only the cell's background.
  const TRect r = Grid.CellRect(Grid.ColCount() - 1, Row);
  return {r.Right - 3, r.Top + 2};
}

}  // namespace

TEST_F(DBGridTest, PaintingPutsTheRecordBackEvenWhenAHandlerFails) {
  TMemoryDataSet& set = Attach(20);
  // Moves from record 1 to record 4, which takes the buffer's active record off the first row;
  // painting must restore it.
  set.MoveBy(3);
  const int active = grid_->DataLink().ActiveRecord();
  grid_->OnDrawColumnCell = [](TObject*, const TRect&, int, TQColumn*, TGridDrawState) {
    throw std::runtime_error("handler failed");
  };
  // The draw handler's exception reaches the caller, and the active record is still put back.
  EXPECT_THROW(grid_->PaintToImage(), std::runtime_error);
  EXPECT_EQ(grid_->DataLink().ActiveRecord(), active);
  EXPECT_EQ(CurrentId(), 4);

  int calls = 0;
  grid_->OnDrawColumnCell = nullptr;
  grid_->OnCalcImageIndex = [&](TObject*, TQColumn*, int&) {
    ++calls;
    throw std::runtime_error("image failed");
  };
  // Unlike the draw handler, the image-index handler's exception is caught, and the cell is
  // painted without an image.
  EXPECT_NO_THROW(grid_->PaintToImage()) << "an image-index handler's failure means no image";
  EXPECT_GT(calls, 0);
}

TEST_F(DBGridTest, StripesBelongToScreenRowsNotRecords) {
  TMemoryDataSet& set = Attach(100);
  grid_->SetStripeColor(clRed);
  grid_->SetSelectRowColor(clNone);  // the current row keeps its stripe
  auto stripes = [&] {
    const QImage img = grid_->PaintToImage();
    std::string s;
    for (int row = 1; row <= 4; ++row) {
      const TPoint p = QuietPoint(*grid_, row);
      const TColor c = gui_test::PixelAt(img, p.X, p.Y);
      s += c == clRed ? 'S' : (c == ColorToRGB(clWindow) ? '-' : '?');
    }
    return s;
  };
  // Grid rows 1 to 4 are checked; the stripe is on rows 2 and 4. The red even shows on the current
  // row, because that row's own colour is clNone.
  EXPECT_EQ(stripes(), "-S-S");
  set.MoveBy(grid_->DataLink().RecordCount());  // one record beyond the last row
  EXPECT_EQ(stripes(), "-S-S") << "after a scroll the stripes stay on the same rows";

  grid_->SetColor(clSilver);
  // With a stripe colour set, a silver grid paints its unstriped rows in a lighter grey instead of
  // silver.
  EXPECT_EQ(
      gui_test::PixelAt(grid_->PaintToImage(), QuietPoint(*grid_, 1).X, QuietPoint(*grid_, 1).Y),
      static_cast<TColor>(0xE8E8E8))
      << "silver turns lighter on a striped grid";
  grid_->SetStripeColor(clNone);
  EXPECT_EQ(
      gui_test::PixelAt(grid_->PaintToImage(), QuietPoint(*grid_, 1).X, QuietPoint(*grid_, 1).Y),
      clSilver);
}

TEST_F(DBGridTest, TheFillerShowsTheImageItsIndexNames) {
  // With the gradient off, an empty filler is plain button face, the colour the checks below
  // compare against.
  grid_->Gradient().SetActive(false);
  TImageList titles(nullptr, 16, 16);
  for (TColor c : {clRed, clLime, clBlue}) {
    TBitmap b;
    b.SetSize(16, 16);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(Rect(0, 0, 16, 16));
    // Images 0, 1 and 2 are solid red, lime and blue, so the pixel shows which one was drawn.
    titles.Add(b, nullptr);
  }
  grid_->SetTitleImages(&titles);
  auto centre = [&] {
    const TRect r = grid_->CellRect(0, 0);
    return gui_test::PixelAt(grid_->PaintToImage(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  grid_->SetFillerIndex(2);
  EXPECT_EQ(centre(), clBlue);
  grid_->SetFillerIndex(7);
  EXPECT_EQ(centre(), ColorToRGB(clBtnFace)) << "an index beyond the list shows nothing";
  grid_->SetFillerIndex(-1);
  EXPECT_EQ(centre(), ColorToRGB(clBtnFace));
  // Negative indexes below -1 pick from the indicator images: -7 shows one, while -40 lies beyond
  // them.
  grid_->SetFillerIndex(-7);
  EXPECT_NE(centre(), ColorToRGB(clBtnFace)) << "the down triangle of the indicator images";
  grid_->SetFillerIndex(-40);
  EXPECT_EQ(centre(), ColorToRGB(clBtnFace)) << "beyond the indicator images: nothing";
  // The list is a local object, so the grid drops it before the test returns.
  grid_->SetTitleImages(nullptr);
}
