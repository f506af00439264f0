#include "framework/gui/color.h"

#include <QColor>
#include <algorithm>
#include <array>

namespace {

// The classic ("Windows Standard") scheme; fixed so that tests and screenshots are repeatable.
constexpr std::array<TColor, COLOR_ENDCOLORS + 1> kSystemColors = {
    RGB(212, 208, 200),  // scroll bar
    RGB(58, 110, 165),   // background
    RGB(10, 36, 106),    // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(212, 208, 200),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(212, 208, 200),  // active border
    RGB(212, 208, 200),  // inactive border
    RGB(128, 128, 128),  // application work space
    RGB(10, 36, 106),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(212, 208, 200),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(212, 208, 200),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(64, 64, 64),     // 3D dark shadow
    RGB(212, 208, 200),  // 3D light
    RGB(0, 0, 0),        // info text
    RGB(255, 255, 225),  // info background
    RGB(181, 181, 181),  // (unused slot 25)
    RGB(0, 0, 128),      // hot light
    RGB(166, 202, 240),  // gradient active caption
    RGB(192, 192, 192),  // gradient inactive caption
    RGB(10, 36, 106),    // menu highlight
    RGB(212, 208, 200),  // menu bar
};

constexpr int kHLSMax = 240;
constexpr int kRGBMax = 255;
constexpr int kUndefinedHue = kHLSMax * 2 / 3;

int HueToRGB(int N1, int N2, int Hue) {
  if (Hue < 0) Hue += kHLSMax;
  if (Hue > kHLSMax) Hue -= kHLSMax;
  if (Hue < kHLSMax / 6) return N1 + (((N2 - N1) * Hue + kHLSMax / 12) / (kHLSMax / 6));
  if (Hue < kHLSMax / 2) return N2;
  if (Hue < kHLSMax * 2 / 3)
    return N1 + (((N2 - N1) * (kHLSMax * 2 / 3 - Hue) + kHLSMax / 12) / (kHLSMax / 6));
  return N1;
}

}  // namespace

TColor ColorToRGB(TColor C) {
  if (IsSystemColor(C)) {
    const int index = C & 0xFF;
    return index < static_cast<int>(kSystemColors.size()) ? kSystemColors[index] : clBlack;
  }
  if (C == clNone || C == clDefault) return clBlack;
  return C & 0xFFFFFF;
}

QColor ToQColor(TColor C) {
  const TColor rgb = ColorToRGB(C);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor& C) { return RGB(C.red(), C.green(), C.blue()); }

THLS ColorRGBToHLS(TColor RGBColor) {
  const TColor c = ColorToRGB(RGBColor);
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  const int cmax = std::max({r, g, b}), cmin = std::min({r, g, b});
  THLS hls;
  hls.L = ((cmax + cmin) * kHLSMax + kRGBMax) / (2 * kRGBMax);
  if (cmax == cmin) {
    hls.H = kUndefinedHue;
    return hls;
  }
  const int sum = cmax + cmin, diff = cmax - cmin;
  if (hls.L <= kHLSMax / 2)
    hls.S = (diff * kHLSMax + sum / 2) / sum;
  else
    hls.S = (diff * kHLSMax + (2 * kRGBMax - sum) / 2) / (2 * kRGBMax - sum);
  const int rd = ((cmax - r) * (kHLSMax / 6) + diff / 2) / diff;
  const int gd = ((cmax - g) * (kHLSMax / 6) + diff / 2) / diff;
  const int bd = ((cmax - b) * (kHLSMax / 6) + diff / 2) / diff;
  if (r == cmax)
    hls.H = bd - gd;
  else if (g == cmax)
    hls.H = kHLSMax / 3 + rd - bd;
  else
    hls.H = 2 * kHLSMax / 3 + gd - rd;
  if (hls.H < 0) hls.H += kHLSMax;
  if (hls.H > kHLSMax) hls.H -= kHLSMax;
  return hls;
}

TColor ColorHLSToRGB(int Hue, int Luminance, int Saturation) {
  const int l = std::clamp(Luminance, 0, kHLSMax), s = std::clamp(Saturation, 0, kHLSMax);
  if (s == 0) {
    const int v = l * kRGBMax / kHLSMax;
    return RGB(v, v, v);
  }
  const int m2 = l <= kHLSMax / 2 ? (l * (kHLSMax + s) + kHLSMax / 2) / kHLSMax
                                  : l + s - (l * s + kHLSMax / 2) / kHLSMax;
  const int m1 = 2 * l - m2;
  auto channel = [&](int hue) {
    return std::clamp((HueToRGB(m1, m2, hue) * kRGBMax + kHLSMax / 2) / kHLSMax, 0, kRGBMax);
  };
  return RGB(channel(Hue + kHLSMax / 3), channel(Hue), channel(Hue - kHLSMax / 3));
}

TColor DarkenColor(TColor C, int N) {
  const THLS hls = ColorRGBToHLS(C);
  return ColorHLSToRGB(hls.H, std::clamp(hls.L - N, 0, kHLSMax), hls.S);
}
