// Themed header items and scroll-arrow buttons: each state has its own look, drawn only inside
// the rectangle asked for.
#include <gtest/gtest.h>

#include <QImage>

#include "framework/gui/canvas.h"
#include "framework/gui/theme_services.h"
#include "tests/framework/gui/gui_test_util.h"

namespace {

// Fills a 40×30 image with fuchsia and has the theme draw into the rectangle from (5,5) to
// (35,25), so any change outside that rectangle shows drawing out of bounds.
QImage Draw(const TThemedElementDetails& D) {
  QImage img = gui_test::FilledImage(40, 30, clFuchsia);
  TCanvas c(&img);
  ThemeServices()->DrawElement(c, D, Rect(5, 5, 35, 25));
  return img;
}

// Only pixels outside the target rectangle are checked; inside it the element may draw anything,
// fuchsia included.
bool Untouched(const QImage& Img) {
  for (int x = 0; x < Img.width(); ++x)
    for (int y = 0; y < Img.height(); ++y) {
      const bool inside = x >= 5 && x < 35 && y >= 5 && y < 25;
      if (!inside && gui_test::PixelAt(Img, x, y) != clFuchsia) return false;
    }
  return true;
}

TEST(ThemeElements, HeaderStatesDifferAndStayInTheirRectangle) {
  TThemeServices* t = ThemeServices();
  const QImage normal = Draw(t->GetElementDetails(thHeaderItemNormal));
  const QImage hot = Draw(t->GetElementDetails(thHeaderItemHot));
  const QImage pressed = Draw(t->GetElementDetails(thHeaderItemPressed));
  EXPECT_NE(normal, pressed);
  EXPECT_NE(normal, hot);
  for (const QImage* i : {&normal, &hot, &pressed}) EXPECT_TRUE(Untouched(*i));
  // The centre pixel must change, so an element that drew nothing cannot pass on the bounds check
  // alone.
  EXPECT_NE(gui_test::PixelAt(normal, 20, 15), clFuchsia);
  EXPECT_EQ(Draw(t->GetElementDetails(thHeaderItemNormal)), normal) << "repeatable";
}

TEST(ThemeElements, ArrowButtonsByDirectionAndState) {
  TThemeServices* t = ThemeServices();
  const TThemedScrollBar kinds[] = {tsArrowBtnUpNormal,   tsArrowBtnDownNormal,
                                    tsArrowBtnLeftNormal, tsArrowBtnRightNormal,
                                    tsArrowBtnUpPressed,  tsArrowBtnUpDisabled};
  std::vector<QImage> images;
  for (TThemedScrollBar k : kinds) {
    images.push_back(Draw(t->GetElementDetails(k)));
    EXPECT_TRUE(Untouched(images.back())) << k;
  }
  // Every pair of the six images must differ, so both direction and state change the drawing.
  for (std::size_t i = 0; i < images.size(); ++i)
    for (std::size_t j = i + 1; j < images.size(); ++j)
      EXPECT_NE(images[i], images[j]) << kinds[i] << " and " << kinds[j];
  // The header item's content area is inset by two pixels on each side of the given rectangle.
  EXPECT_EQ(t->ContentRect(t->GetElementDetails(thHeaderItemNormal), Rect(0, 0, 20, 10)),
            Rect(2, 2, 18, 8));
}

}  // namespace
