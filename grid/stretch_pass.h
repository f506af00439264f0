// The stretch distribution of the data grid: the available width shared over the showing columns
// in proportion to their base widths, within the columns' own limits and the grid's. A pure
// function; TQCustomDBGrid calls it from its stretch pass (main thread) and applies the widths.
#pragma once

#include <vector>

// Why a column holds the width it got (kept with the column between passes).
enum TStretchClamp {
  scFree = 0,        // shares the width in proportion to its base
  scWidthMin = 1,    // held at its WidthMin
  scWidthMax = 2,    // held at its WidthMax
  scStretchMin = 3,  // held at the grid's StretchWidthMin
  scStretchMax = 4   // held at the grid's StretchWidthMax
};

struct TStretchColumn {
  int Base = 0;  // WidthBase
  int WidthMin = -1;
  int WidthMax = -1;
};

struct TStretchInput {
  std::vector<TStretchColumn> Columns;  // the showing columns, in order
  // Client width less the indicator (and the border correction), as the grid computes it.
  int AvailWidth = 0;
  // Taken off AvailWidth once per showing column (the vertical line); 0 when the caller already
  // took the lines off.
  int LineWidth = 0;
  int StretchWidthMin = -1;
  int StretchWidthMax = -1;
};

struct TStretchColumnResult {
  int Width = -1;  // -1: leave the column's width as it is (nothing to share)
  TStretchClamp Clamp = scFree;
};

struct TStretchResult {
  // False when the base widths add up to 0 or less: widths stay, the leftovers are not updated.
  bool Applied = false;
  std::vector<TStretchColumnResult> Columns;
  // Width and base the free columns shared at the end; a user's width change rescales a base
  // by LeftoverBase / LeftoverWidth.
  int LeftoverWidth = 0;
  int LeftoverBase = 0;
};

TStretchResult StretchColumns(const TStretchInput& Input);
