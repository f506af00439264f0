/*
 * Draws the grid's built-in pictures pixel by pixel into RGB32 strips, one square cell per image,
 * side by side, then loads a strip into an image list with olive as the mask colour. A TCellPen
 * per cell offsets its drawing by Index × Size and clips it to the cell, and all shape helpers are
 * built on its Dot. Check-box cell i is kind i / 3 in state i % 3. Marker cells alternate
 * ascending and descending, and every pair from cell 2 on carries a digit.
 */
#include "grid/grid_images.h"

#include <QColor>
#include <algorithm>
#include <cstdlib>

#include "framework/gui/bitmap.h"
#include "framework/gui/image_list.h"

namespace {

// Drawing into one cell of a strip, in cell coordinates; pixels outside the cell are dropped so
// that no shape leaks into its neighbour.
class TCellPen {
 public:
  TCellPen(QImage& Strip, int Index, int Size) : img_(Strip), ox_(Index * Size), size_(Size) {}

  void Dot(int X, int Y, TColor C) {
    // Clipping is against the cell alone, so a shape drawn partly off its cell loses those pixels
    // instead of painting the next image.
    if (X < 0 || Y < 0 || X >= size_ || Y >= size_) return;
    img_.setPixel(ox_ + X, Y, ToQColor(C).rgb());
  }
  // [X0, X1] × [Y0, Y1], both ends included.
  void Fill(int X0, int Y0, int X1, int Y1, TColor C) {
    for (int y = Y0; y <= Y1; ++y)
      for (int x = X0; x <= X1; ++x) Dot(x, y, C);
  }
  // Integer Bresenham line. Each step stamps a Thick × Thick square whose top-left corner lies on
  // the line, so a line of width 2 grows right and down.
  void Line(int X0, int Y0, int X1, int Y1, TColor C, int Thick = 1) {
    const int dx = std::abs(X1 - X0), dy = -std::abs(Y1 - Y0);
    const int sx = X0 < X1 ? 1 : -1, sy = Y0 < Y1 ? 1 : -1;
    int err = dx + dy;
    while (true) {
      Fill(X0, Y0, X0 + Thick - 1, Y0 + Thick - 1, C);
      if (X0 == X1 && Y0 == Y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        X0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        Y0 += sy;
      }
    }
  }
  // A disc (or a ring of width 1) around the centre (CX2 / 2, CY2 / 2), in half pixels.
  void Circle(int CX2, int CY2, int R2, TColor C, bool Ring = false) {
    // Centre and radius are in half pixels, so a centre may fall between pixels. Circle(16, 16, 5)
    // tests pixel (9, 8) as 3² + 1² = 10 ≤ 25, so it is in, and (10, 8) as 26, so it is out,
    // giving a disc four pixels across around (8, 8). Ring keeps only points less than one pixel
    // (2 half pixels) inside the edge.
    for (int y = 0; y < size_; ++y)
      for (int x = 0; x < size_; ++x) {
        const int ddx = 2 * x + 1 - CX2, ddy = 2 * y + 1 - CY2;
        const int d = ddx * ddx + ddy * ddy;
        const bool in = d <= R2 * R2;
        if (in && (!Ring || d > (R2 - 2) * (R2 - 2))) Dot(x, y, C);
      }
  }
  // Triangles by rows (up/down) or columns (left/right): the tip at (X, Y), H rows deep.
  enum TDir { dUp, dDown, dLeft, dRight };
  void Triangle(TDir Dir, int X, int Y, int H, TColor C, bool Outline = false) {
    // Row i is 2i + 1 pixels wide, so H = 5 gives a base of 9. For dRight the tip sits at X and
    // the base column at X − 4. Outline keeps both slanted edges and the base row.
    for (int i = 0; i < H; ++i) {
      for (int j = -i; j <= i; ++j) {
        if (Outline && i != H - 1 && j != -i && j != i) continue;
        switch (Dir) {
          case dUp:
            Dot(X + j, Y + i, C);
            break;
          case dDown:
            Dot(X + j, Y - i, C);
            break;
          case dLeft:
            Dot(X + i, Y + j, C);
            break;
          case dRight:
            Dot(X - i, Y + j, C);
            break;
        }
      }
    }
  }

 private:
  QImage& img_;
  int ox_;
  int size_;
};

QImage Strip(int Count, int Size) {
  QImage img(Count * Size, Size, QImage::Format_RGB32);
  // Every pixel that is not drawn stays olive and is masked out when loaded.
  img.fill(ToQColor(GridImagesTransparentColor));
  return img;
}

void DrawIndicator(TCellPen& P, int Index) {
  const TColor k = clBlack;
  switch (Index) {
    case iiArrow:
      P.Triangle(TCellPen::dRight, 9, 7, 5, k);
      break;
    case iiEdit:
      P.Fill(5, 3, 9, 3, k);
      P.Fill(5, 12, 9, 12, k);
      P.Fill(7, 3, 7, 12, k);
      break;
    case iiInsert:
      P.Line(7, 3, 7, 11, k);
      P.Line(3, 7, 11, 7, k);
      P.Line(4, 4, 10, 10, k);
      P.Line(10, 4, 4, 10, k);
      break;
    case iiSelected:
      P.Circle(16, 16, 5, k);
      break;
    case iiArrowSelected:
      P.Triangle(TCellPen::dRight, 7, 7, 5, k);
      P.Circle(24, 16, 5, k);
      break;
    case iiFiller:
      P.Triangle(TCellPen::dDown, 7, 9, 5, k);
      break;
    case iiAnchor:
      P.Circle(16, 16, 11, k, true);
      break;
    case iiAnchorSelected:
      P.Circle(16, 16, 11, k, true);
      P.Circle(16, 16, 5, k);
      break;
    case iiUp:
      P.Triangle(TCellPen::dUp, 7, 4, 7, k, true);
      break;
    case iiDown:
      P.Triangle(TCellPen::dDown, 7, 10, 7, k, true);
      break;
    case iiLeft:
      P.Triangle(TCellPen::dLeft, 4, 7, 7, k, true);
      break;
    case iiRight:
      P.Triangle(TCellPen::dRight, 10, 7, 7, k, true);
      break;
    case iiCheck:
      P.Line(3, 7, 6, 10, k, 2);
      P.Line(6, 10, 11, 4, k, 2);
      break;
    case iiCross:
      P.Line(4, 4, 10, 10, k, 2);
      P.Line(10, 4, 4, 10, k, 2);
      break;
    case iiSquare:
      P.Fill(4, 4, 11, 11, k);
      break;
    case iiDisc:
      P.Circle(16, 16, 11, k);
      break;
    case iiSolidUp:
      P.Triangle(TCellPen::dUp, 7, 4, 7, k);
      break;
    case iiPlus:
      P.Fill(3, 7, 12, 8, k);
      P.Fill(7, 3, 8, 12, k);
      break;
    case iiMinus:
      P.Fill(3, 7, 12, 8, k);
      break;
    case iiExclamation:
      P.Fill(7, 2, 8, 9, k);
      P.Fill(7, 11, 8, 12, k);
      break;
  }
}

void DrawCheckBox(TCellPen& P, int Kind, int State) {
  // Rows and columns 0 and 12 stay olive, so only the 11 × 11 white face and its mark remain.
  P.Fill(1, 1, 11, 11, clWhite);
  if (State == 0) return;
  const TColor mark = State == 2 ? clGray : clBlack;
  switch (Kind) {
    case 0:  // a tick three pixels thick
      for (int i = 0; i < 7; ++i) {
        // Column 3 + i runs three pixels down from top, and top goes 5, 6, 7, then 6, 5, 4, 3. The
        // tick's lowest point is at x = 5 and its long arm ends at x = 9.
        const int top = i < 3 ? 5 + i : 7 - (i - 2);
        P.Fill(3 + i, top, 3 + i, top + 2, mark);
      }
      break;
    case 1:
      P.Line(3, 3, 8, 8, mark, 2);
      P.Line(8, 3, 3, 8, mark, 2);
      break;
    default:
      P.Fill(4, 4, 8, 8, mark);
      break;
  }
}

// 3 × 5 digits, one row per string, '#' inked.
constexpr const char* kDigits[9][5] = {
    {".#.", "##.", ".#.", ".#.", "###"}, {"##.", "..#", ".#.", "#..", "###"},
    {"##.", "..#", ".#.", "..#", "##."}, {"#.#", "#.#", "###", "..#", "..#"},
    {"###", "#..", "##.", "..#", "##."}, {".##", "#..", "###", "#.#", "###"},
    {"###", "..#", ".#.", ".#.", ".#."}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "##."}};

void DrawDigit(TCellPen& P, int Digit, int X, int Y, TColor C) {
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 3; ++col)
      if (kDigits[Digit - 1][row][col] == '#') P.Dot(X + col, Y + row, C);
}

// A raised triangle: the face, an outer and an inner ring lit from the top left.
void DrawMarker(TCellPen& P, bool Ascending, int CX, int Top, int H, const TMarkerColors& C) {
  for (int i = 0; i < H; ++i) {
    const int y = Ascending ? Top + i : Top + H - 1 - i;
    for (int j = -i; j <= i; ++j) {
      const bool base = i == H - 1, innerBase = i == H - 2;
      const int fromLeft = j + i, fromRight = i - j;
      TColor c = C.Face;
      // The edge tests come first, so each row's end pixels take the outer colours even on the
      // base row, and the second ring inside them takes the inner colours. When Ascending, the tip
      // is at Top and the base is at the bottom in shadow. Descending flips the triangle and
      // lights the base.
      if (fromLeft == 0) {
        c = C.OuterLight;
      } else if (fromRight == 0) {
        c = C.OuterShadow;
      } else if (base) {
        c = Ascending ? C.OuterShadow : C.OuterLight;
      } else if (fromLeft == 1) {
        c = C.InnerLight;
      } else if (fromRight == 1) {
        c = C.InnerShadow;
      } else if (innerBase) {
        c = Ascending ? C.InnerShadow : C.InnerLight;
      }
      P.Dot(CX + j, y, c);
    }
  }
}

void Load(TImageList& List, const QImage& Strip, int Size) {
  TBitmap bitmap;
  bitmap.LoadFromImage(Strip);
  List.SetSize(Size, Size);
  // Cleared before adding, so a reload replaces the old images rather than appending to them.
  List.Clear();
  List.AddMasked(bitmap, GridImagesTransparentColor);
}

}  // namespace

QImage IndicatorImagesStrip() {
  QImage img = Strip(IndicatorImageCount, IndicatorImageSize);
  for (int i = 0; i < IndicatorImageCount; ++i) {
    TCellPen pen(img, i, IndicatorImageSize);
    DrawIndicator(pen, i);
  }
  return img;
}

QImage CheckBoxImagesStrip() {
  QImage img = Strip(CheckBoxImageCount, CheckBoxImageSize);
  for (int i = 0; i < CheckBoxImageCount; ++i) {
    TCellPen pen(img, i, CheckBoxImageSize);
    // Cell i = 4, for instance, is the cross (kind 1) ticked (state 1).
    DrawCheckBox(pen, i / 3, i % 3);
  }
  return img;
}

QImage MarkerImagesStrip(const TMarkerColors& Colors) {
  QImage img = Strip(MarkerImageCount, MarkerImageSize);
  for (int i = 0; i < MarkerImageCount; ++i) {
    TCellPen pen(img, i, MarkerImageSize);
    const bool ascending = i % 2 == 0;
    // Cells 0 and 1 are the large plain markers. From cell 2 on, a smaller triangle spanning x 1
    // to 9 leaves room for digit i / 2 at x 11 to 13, so cells 2 and 3 show 1 and cells 18 and 19
    // show 9.
    if (i < 2) {
      DrawMarker(pen, ascending, 7, 4, 7, Colors);
    } else {
      DrawMarker(pen, ascending, 5, 5, 5, Colors);
      DrawDigit(pen, i / 2, 11, 5, Colors.OuterShadow);
    }
  }
  return img;
}

void LoadIndicatorImages(TImageList& List) {
  Load(List, IndicatorImagesStrip(), IndicatorImageSize);
}

void LoadCheckBoxImages(TImageList& List) { Load(List, CheckBoxImagesStrip(), CheckBoxImageSize); }

void LoadMarkerImages(TImageList& List, const TMarkerColors& Colors) {
  Load(List, MarkerImagesStrip(Colors), MarkerImageSize);
}
