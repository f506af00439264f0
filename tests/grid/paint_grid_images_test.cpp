#include <gtest/gtest.h>

#include <QPainter>
#include <cstdlib>
#include <string>

#include "framework/gui/bitmap.h"
#include "framework/gui/image_list.h"
#include "grid/grid_images.h"

namespace {

const QRgb kOlive = qRgb(128, 128, 0);

QImage CellOf(const QImage& Strip, int Index, int Size) {
  return Strip.copy(Index * Size, 0, Size, Size);
}

// Every cell holds something, keeps its corners transparent, and (but for Equal pairs) differs
// from every other cell.
void ExpectDistinctCells(const QImage& Strip, int Count, int Size,
                         const std::function<bool(int, int)>& Equal = {}) {
  ASSERT_EQ(Strip.width(), Count * Size);
  ASSERT_EQ(Strip.height(), Size);
  for (int i = 0; i < Count; ++i) {
    SCOPED_TRACE("cell " + std::to_string(i));
    const QImage cell = CellOf(Strip, i, Size);
    int inked = 0;
    for (int y = 0; y < Size; ++y)
      for (int x = 0; x < Size; ++x) inked += cell.pixel(x, y) != kOlive;
    EXPECT_GT(inked, 0);
    for (auto [x, y] : {std::pair{0, 0}, {Size - 1, 0}, {0, Size - 1}, {Size - 1, Size - 1}})
      EXPECT_EQ(cell.pixel(x, y), kOlive) << x << "," << y;
    for (int j = i + 1; j < Count; ++j) {
      if (Equal && Equal(i, j))
        EXPECT_EQ(cell, CellOf(Strip, j, Size)) << "with " << j;
      else
        EXPECT_NE(cell, CellOf(Strip, j, Size)) << "with " << j;
    }
  }
}

TEST(GridImages, IndicatorsAreTwentyDistinctCells) {
  ExpectDistinctCells(IndicatorImagesStrip(), IndicatorImageCount, IndicatorImageSize);
}

// An empty box is the same whatever mark it would take; every ticked and grey cell differs.
TEST(GridImages, CheckBoxesAreNineCells) {
  const auto empty = [](int i, int j) { return i % 3 == 0 && j % 3 == 0; };
  ExpectDistinctCells(CheckBoxImagesStrip(), CheckBoxImageCount, CheckBoxImageSize, empty);
  const QImage strip = CheckBoxImagesStrip();
  EXPECT_EQ(strip.pixel(6, 6), qRgb(255, 255, 255));           // empty: a white face
  EXPECT_EQ(strip.pixel(13 * 7 + 6, 6), qRgb(0, 0, 0));        // filled square, ticked
  EXPECT_EQ(strip.pixel(13 * 8 + 6, 6), qRgb(128, 128, 128));  // filled square in grey
  EXPECT_EQ(strip.pixel(13 * 5 + 6, 6), qRgb(128, 128, 128));  // cross in grey
}

TEST(GridImages, MarkersAreTwentyDistinctCells) {
  ExpectDistinctCells(MarkerImagesStrip(TMarkerColors{}), MarkerImageCount, MarkerImageSize);
}

TEST(GridImages, MarkersTakeTheGivenColours) {
  TMarkerColors colors;
  colors.Face = clYellow;
  colors.OuterShadow = clRed;
  const QImage strip = MarkerImagesStrip(colors);
  // The big ascending triangle: tip at (7, 4), base on row 10.
  EXPECT_EQ(strip.pixel(7, 8), ToQColor(clYellow).rgb());
  EXPECT_EQ(strip.pixel(7, 10), ToQColor(clRed).rgb());
  EXPECT_EQ(strip.pixel(4, 10), ToQColor(clRed).rgb());
  // The number 1 of the first pair, in the outer shadow colour.
  EXPECT_EQ(strip.pixel(2 * 16 + 12, 5), ToQColor(clRed).rgb());

  // A transparent face leaves the triangle's inside out of the list; its rim stays.
  TImageList list(nullptr);
  colors.Face = GridImagesTransparentColor;
  LoadMarkerImages(list, colors);
  ASSERT_EQ(list.Count(), MarkerImageCount);
  EXPECT_EQ(qAlpha(list.Image(0).pixel(7, 8)), 0);
  EXPECT_EQ(qAlpha(list.Image(0).pixel(7, 10)), 255);

  // Rebuilding replaces the cells rather than adding to them.
  LoadMarkerImages(list, TMarkerColors{});
  ASSERT_EQ(list.Count(), MarkerImageCount);
  EXPECT_EQ(qAlpha(list.Image(0).pixel(7, 8)), 255);
}

TEST(GridImages, ListsLeaveOliveOut) {
  TImageList indicators(nullptr, 32, 32), boxes(nullptr);
  LoadIndicatorImages(indicators);
  LoadCheckBoxImages(boxes);
  EXPECT_EQ(indicators.Count(), IndicatorImageCount);
  EXPECT_EQ(indicators.Width(), 16);
  EXPECT_EQ(boxes.Count(), CheckBoxImageCount);
  EXPECT_EQ(boxes.Height(), 13);
  EXPECT_EQ(qAlpha(indicators.Image(iiArrow).pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(indicators.Image(iiArrow).pixel(7, 7)), 255);
  EXPECT_EQ(qAlpha(boxes.Image(0).pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(boxes.Image(0).pixel(6, 6)), 255);
}

// GRID_IMAGES_PNG=<file> writes the three lists, three times enlarged, for the documentation.
TEST(GridImages, WritesTheScreenshotWhenAsked) {
  const char* file = std::getenv("GRID_IMAGES_PNG");
  if (!file) GTEST_SKIP() << "GRID_IMAGES_PNG not set";
  const int scale = 3, gap = 8;
  const QImage strips[] = {IndicatorImagesStrip(), CheckBoxImagesStrip(),
                           MarkerImagesStrip(TMarkerColors{})};
  int height = gap, width = 0;
  for (const QImage& s : strips) {
    height += s.height() * scale + gap;
    width = std::max(width, s.width() * scale + 2 * gap);
  }
  QImage sheet(width, height, QImage::Format_RGB32);
  sheet.fill(ToQColor(clBtnFace));
  QPainter p(&sheet);
  int y = gap;
  for (const QImage& s : strips) {
    TBitmap bmp;
    bmp.LoadFromImage(s);
    const QImage masked = bmp.MaskedImage(GridImagesTransparentColor);
    p.drawImage(QRect(gap, y, s.width() * scale, s.height() * scale), masked);
    y += s.height() * scale + gap;
  }
  p.end();
  ASSERT_TRUE(sheet.save(QString::fromLocal8Bit(file)));
}

}  // namespace
