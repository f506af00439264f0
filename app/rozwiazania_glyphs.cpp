/*
 * Draws the button pictures into bitmaps at run time. Glyph makes a strip of square cells side by
 * side, fills it with the fuchsia transparent colour and calls the painter once per cell with the
 * origin moved to that cell, so every painter draws in cell-local coordinates. Each public
 * function picks a cell size, a cell count and a painter, which uses Or to switch to grey when
 * asked for the disabled image.
 */
#include "app/rozwiazania_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"

namespace {

// Fuchsia never appears in the pictures, so it marks the transparent part.
const QColor kTransparent(255, 0, 255);

using TCellPainter = std::function<void(QPainter&, bool Disabled)>;

std::unique_ptr<TBitmap> Glyph(int CellSize, int Cells, const TCellPainter& Paint) {
  auto bitmap = std::make_unique<TBitmap>(CellSize * Cells, CellSize);
  bitmap->Canvas()->WithPainter([&](QPainter& p) {
    p.fillRect(0, 0, CellSize * Cells, CellSize, kTransparent);
    for (int cell = 0; cell < Cells; ++cell) {
      // Saving and restoring keeps the translation and any pen or brush the painter sets from
      // carrying into the next cell.
      p.save();
      p.translate(cell * CellSize, 0);
      // With antialiasing off, every pixel is either a shape colour or exactly fuchsia, so no
      // blended edge pixel comes near the transparent colour without matching it.
      p.setRenderHint(QPainter::Antialiasing, false);
      // With two cells, cell 0 is normal and cell 1 disabled; single-cell glyphs never get a
      // disabled image.
      Paint(p, cell == 1);
      p.restore();
    }
  });
  return bitmap;
}

QColor Or(bool Disabled, QColor Normal, QColor Grey) { return Disabled ? Grey : Normal; }

}  // namespace

std::unique_ptr<TBitmap> TickGlyph() {
  return Glyph(18, 2, [](QPainter& p, bool disabled) {
    QPen pen(Or(disabled, QColor(0, 128, 0), QColor(128, 128, 128)), 3);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.drawPolyline(QPolygon({QPoint(3, 9), QPoint(7, 13), QPoint(14, 4)}));
  });
}

std::unique_ptr<TBitmap> CrossGlyph() {
  return Glyph(16, 1, [](QPainter& p, bool) {
    p.setPen(QPen(QColor(192, 0, 0), 3));
    p.drawLine(4, 4, 11, 11);
    p.drawLine(11, 4, 4, 11);
  });
}

std::unique_ptr<TBitmap> FolderGlyph() {
  return Glyph(16, 2, [](QPainter& p, bool disabled) {
    p.setPen(Or(disabled, QColor(128, 96, 0), QColor(128, 128, 128)));
    p.setBrush(Or(disabled, QColor(255, 204, 0), QColor(192, 192, 192)));
    p.drawPolygon(QPolygon(
        {QPoint(1, 3), QPoint(6, 3), QPoint(7, 5), QPoint(12, 5), QPoint(12, 13), QPoint(1, 13)}));
    p.setBrush(Or(disabled, QColor(255, 230, 110), QColor(224, 224, 224)));
    p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(12, 13), QPoint(1, 13)}));
  });
}

std::unique_ptr<TBitmap> AssignGlyph() {
  return Glyph(16, 1, [](QPainter& p, bool) {
    p.setPen(QColor(0, 96, 0));
    p.setBrush(QColor(0, 160, 0));
    p.drawEllipse(1, 1, 13, 13);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(4, 8, 11, 8);
    p.drawLine(4, 8, 7, 5);
    p.drawLine(4, 8, 7, 11);
  });
}
