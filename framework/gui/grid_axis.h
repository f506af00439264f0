// TGridAxis: the geometry of one axis of a cell grid (columns across, rows down): cell extents,
// fixed cells, the first scrollable cell shown, the line after every cell and the room of the
// client area. Fixed cells always come first; scrollable cells follow from First on. Every cell
// is followed by a line of LineWidth pixels, so a cell of extent -LineWidth takes no room at all.
// A view over the grid's extent list; pure functions.
#pragma once

#include <vector>

struct TGridAxis {
  const std::vector<int>* Extents = nullptr;  // one per cell
  int FixedCount = 0;
  int First = 0;  // the first scrollable cell shown (LeftCol, TopRow)
  int LineWidth = 0;
  int ClientExtent = 0;

  int Count() const { return static_cast<int>(Extents->size()); }
  int Extent(int I) const { return (*Extents)[I]; }
  // Cell plus its line, never negative.
  int Step(int I) const;
  // Where the scrollable part starts.
  int FixedBoundary() const;
  // The leading edge of cell I; -1 for a scrollable cell scrolled out before First.
  int Start(int I) const;
  // The last cell that shows at least partly; First - 1 when none does.
  int LastVisible() const;
  // The last scrollable cell shown whole (with its line); First - 1 when none is.
  int LastFullVisible() const;
  // Scrollable cells shown whole.
  int FullVisibleCount() const { return LastFullVisible() - First + 1; }
  // Where painting of cells ends: the end of the last visible cell's line, or the client edge.
  int GridBoundary() const;
  // The cell under coordinate P (a cell owns the line after it); -1 outside all cells.
  int CellAt(int P) const;
  // The largest First that still fills the client area from the last cell backwards.
  int MaxFirst() const;
  // The sum of all cells with lines, as if nothing were scrolled.
  int TotalExtent() const;
};
