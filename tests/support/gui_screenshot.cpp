// Renders a row of styled buttons (normal, hot, pressed, disabled; classic and themed) offscreen
// into a PNG, for the documentation: gui_screenshot <output.png>.
#include <QApplication>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "controls/km_bit_btn.h"
#include "framework/core/module_state.h"
#include "framework/gui/theme_services.h"

namespace {

// Each call builds a fresh 94x30 button, applies the shared defaults and then Setup, so a state
// lambda can override them; the image is painted while the TScopedThemes object for Themed is
// still alive.
QImage Render(bool Themed, const std::function<void(TKmBitBtn&)>& Setup) {
  TScopedThemes themes(Themed);
  TKmBitBtn button(nullptr);
  button.SetBounds(0, 0, 94, 30);
  button.SetKind(bkOK);
  button.SetCaption("Zapisz");
  button.SetDefault(false);
  Setup(button);
  return button.PaintToImage();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gui_screenshot <output.png>\n");
    return 2;
  }
  // The platform is chosen when QApplication is constructed, so the variable must be set before
  // it.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setStyle("Fusion");

  const std::pair<const char*, std::function<void(TKmBitBtn&)>> states[] = {
      {"normal", [](TKmBitBtn&) {}},
      {"hot", [](TKmBitBtn& b) { b.CMMouseEnter(nullptr); }},
      {"pressed", [](TKmBitBtn& b) { b.HostMouseDown(mbLeft, {ssLeft}, 5, 5, false); }},
      {"disabled", [](TKmBitBtn& b) { b.SetEnabled(false); }},
      {"fine+flat",
       [](TKmBitBtn& b) {
         b.SetFine(true);
         b.SetFlat(true);
       }},
  };
  // With the five states the sheet is 110*5+90 = 640 pixels wide and 50*2+20 = 120 high; the first
  // 90 pixels hold the row labels.
  const int cellW = 110, cellH = 50, rows = 2;
  QImage sheet(cellW * static_cast<int>(std::size(states)) + 90, cellH * rows + 20,
               QImage::Format_RGB32);
  sheet.fill(ToQColor(clBtnFace));
  QPainter p(&sheet);
  QFont font("DejaVu Sans");
  font.setPixelSize(11);
  p.setFont(font);
  for (int row = 0; row < rows; ++row) {
    const bool themed = row == 1;
    // Row labels sit at y = 40 (classic) and y = 90 (themed), beside buttons drawn from y = 25 and
    // y = 75.
    p.drawText(8, 20 + row * cellH + 20, themed ? "themed" : "classic");
    for (int i = 0; i < static_cast<int>(std::size(states)); ++i) {
      const int x = 90 + i * cellW;
      // Column headers are drawn only once, on the first row, at y = 14, just above the buttons at
      // y = 25.
      if (row == 0) p.drawText(x, 14, states[i].first);
      p.drawImage(x, 20 + row * cellH + 5, Render(themed, states[i].second));
    }
  }
  // Painting on sheet is finished before the image is saved.
  p.end();
  const bool saved = sheet.save(QString::fromLocal8Bit(argv[1]));
  // Modules are shut down whether or not the save worked, and only then is the exit status chosen.
  ShutdownModules();
  if (!saved) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
