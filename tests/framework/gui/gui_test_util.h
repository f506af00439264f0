// Helpers of the GUI layer's tests: images filled with a colour and pixel reads as TColor.
#pragma once

#include <QImage>

#include "framework/gui/color.h"

namespace gui_test {

inline QImage FilledImage(int W, int H, TColor C) {
  QImage img(W, H, QImage::Format_RGB32);
  img.fill(ToQColor(C));
  return img;
}

inline TColor PixelAt(const QImage& Img, int X, int Y) {
  return FromQColor(QColor(Img.pixel(X, Y)));
}

}  // namespace gui_test
