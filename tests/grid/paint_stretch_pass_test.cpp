/*
 * Tests StretchColumns, which shares an available width among columns in proportion to their base
 * widths, holds columns at their own or the grid's minimum and maximum, and reports the width and
 * base left for the free columns. Each table case states the expected width and clamp kind per
 * column plus LeftoverWidth and LeftoverBase.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "grid/stretch_pass.h"

namespace {

struct TStretchCase {
  std::string Name;
  TStretchInput Input;
  std::vector<int> Widths;
  std::vector<TStretchClamp> Clamps;
  int LeftoverWidth;
  int LeftoverBase;
};

// -1 means the column has no minimum or maximum of its own.
TStretchColumn Col(int Base, int Min = -1, int Max = -1) { return {Base, Min, Max}; }

// Input is the columns, the available width, the line width taken once per column, and the grid's
// minimum and maximum. For example, with column 0 held at WidthMax 50 out of 300, the one free
// column gets 300 - 50 = 250, so LeftoverWidth is 250 and LeftoverBase is its base, 100. When a
// minimum pushes the held widths past the room (300 of 200), LeftoverWidth goes negative (-100),
// and a free column falls back to the grid's minimum, or to 0 when there is none.
TEST(StretchPass, DistributesByTheTable) {
  const std::vector<TStretchCase> cases = {
      {"remainders move to the later columns",
       {{Col(100), Col(100), Col(100)}, 302},
       {100, 101, 101},
       {scFree, scFree, scFree},
       302,
       300},
      {"the lines come off once per column",
       {{Col(100), Col(100), Col(100)}, 305, 1},
       {100, 101, 101},
       {scFree, scFree, scFree},
       302,
       300},
      {"held at WidthMax, the rest goes to the free column",
       {{Col(100, -1, 50), Col(100)}, 300},
       {50, 250},
       {scWidthMax, scFree},
       250,
       100},
      {"held at WidthMin",
       {{Col(100), Col(100, 200)}, 300},
       {100, 200},
       {scFree, scWidthMin},
       100,
       100},
      {"the grid's minimum for a column without its own",
       {{Col(10), Col(290)}, 300, 0, 50},
       {50, 250},
       {scStretchMin, scFree},
       250,
       290},
      {"a column's own minimum wins over the grid's",
       {{Col(10, 5), Col(290)}, 300, 0, 50},
       {10, 290},
       {scFree, scFree},
       300,
       300},
      {"the grid's maximum holds every column; the room stays unused",
       {{Col(100), Col(100)}, 300, 0, -1, 120},
       {120, 120},
       {scStretchMax, scStretchMax},
       60,
       0},
      {"all held after the first pass with room left: minimums are released",
       {{Col(100, -1, 50), Col(100, 120)}, 200},
       {50, 150},
       {scWidthMax, scFree},
       150,
       100},
      {"no room left: a free column takes the grid's minimum",
       {{Col(100, 300), Col(100)}, 200, 0, 20},
       {300, 20},
       {scWidthMin, scFree},
       -100,
       100},
      {"no room and no grid minimum: 0",
       {{Col(100, 300), Col(100)}, 200},
       {300, 0},
       {scWidthMin, scFree},
       -100,
       100},
      {"a column with base 0 gets nothing",
       {{Col(0), Col(100)}, 250},
       {0, 250},
       {scFree, scFree},
       250,
       100},
  };
  for (const TStretchCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TStretchResult r = StretchColumns(c.Input);
    // Applied is true when the pass changed widths; ASSERT stops the case before the columns are
    // indexed.
    ASSERT_TRUE(r.Applied);
    ASSERT_EQ(r.Columns.size(), c.Widths.size());
    for (std::size_t i = 0; i < c.Widths.size(); ++i) {
      EXPECT_EQ(r.Columns[i].Width, c.Widths[i]) << "column " << i;
      EXPECT_EQ(r.Columns[i].Clamp, c.Clamps[i]) << "column " << i;
    }
    EXPECT_EQ(r.LeftoverWidth, c.LeftoverWidth);
    EXPECT_EQ(r.LeftoverBase, c.LeftoverBase);
  }
}

// All-zero bases, no columns, or a negative base: Applied is false and every column reports width
// -1 and scFree.
TEST(StretchPass, NothingToShareLeavesTheWidths) {
  for (const TStretchInput& in : {TStretchInput{{Col(0), Col(0)}, 300}, TStretchInput{{}, 300},
                                  TStretchInput{{Col(-5), Col(5)}, 300}}) {
    const TStretchResult r = StretchColumns(in);
    EXPECT_FALSE(r.Applied);
    ASSERT_EQ(r.Columns.size(), in.Columns.size());
    for (const TStretchColumnResult& c : r.Columns) {
      EXPECT_EQ(c.Width, -1);
      EXPECT_EQ(c.Clamp, scFree);
    }
  }
}

// Free columns fill the width exactly whatever the bases, and huge stored values do not overflow.
TEST(StretchPass, FreeColumnsAddUpToTheAvailableWidth) {
  // The second input sums two INT_MAX bases, which would overflow an int, and the third leaves
  // less than one pixel per base unit.
  const std::vector<TStretchInput> inputs = {
      {{Col(7), Col(13), Col(29), Col(1)}, 997},
      {{Col(INT_MAX), Col(INT_MAX), Col(1)}, INT_MAX},
      {{Col(3), Col(3), Col(3)}, 1},
  };
  for (const TStretchInput& in : inputs) {
    const TStretchResult r = StretchColumns(in);
    ASSERT_TRUE(r.Applied);
    // long long, because the widths of the INT_MAX case could overflow an int sum.
    long long sum = 0;
    for (const TStretchColumnResult& c : r.Columns) {
      EXPECT_EQ(c.Clamp, scFree);
      EXPECT_GE(c.Width, 0);
      sum += c.Width;
    }
    EXPECT_EQ(sum, in.AvailWidth);
  }
}

}  // namespace
