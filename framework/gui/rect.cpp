/*
 * Converts between TRect and QRect through left, top, width and height.
 */
#include "framework/gui/rect.h"

#include <QRect>

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

TRect FromQRect(const QRect& R) { return Bounds(R.x(), R.y(), R.width(), R.height()); }
