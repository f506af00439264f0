/*
 * Shares AvailWidth over the showing columns in proportion to Base, in passes. Each pass measures
 * every free column's share against the room and base total left at its start. A column whose
 * share breaks its own WidthMin or WidthMax, or the grid's StretchWidthMin or StretchWidthMax, is
 * held at that limit, and its width and base leave the pool. Passes repeat while something changed
 * and room and base remain. The last loop writes each held limit and splits what is left over the
 * free columns.
 */
#include "grid/stretch_pass.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Saturates at the int range, so a huge 64-bit result becomes INT_MAX or INT_MIN instead of
// wrapping.
int ToInt(std::int64_t V) {
  return static_cast<int>(std::clamp<std::int64_t>(V, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// Share of a base in Avail over Total, truncating; Total > 0.
std::int64_t Share(int Base, std::int64_t Avail, std::int64_t Total) {
  // Base is widened before the multiply, so Base * Avail cannot overflow 32 bits; division
  // truncates, e.g. Base 1, Avail 100, Total 3 gives 33.
  return static_cast<std::int64_t>(Base) * Avail / Total;
}

}  // namespace

TStretchResult StretchColumns(const TStretchInput& In) {
  TStretchResult out;
  const std::size_t n = In.Columns.size();
  // Every result starts as Width -1 and scFree; the early return keeps that, with Applied false.
  out.Columns.resize(n);
  // 64 bits: bases and widths come from stored forms and may be anything.
  std::int64_t avail = In.AvailWidth;
  std::int64_t total = 0;
  for (const TStretchColumn& c : In.Columns) {
    // One LineWidth per column, e.g. AvailWidth 300, three columns, LineWidth 1 leaves 297.
    avail -= In.LineWidth;
    total += c.Base;
  }
  // A base sum of 0 or less leaves nothing to share in proportion.
  if (total <= 0) return out;

  const int smin = In.StretchWidthMin, smax = In.StretchWidthMax;
  // first limits the freeing of minima to the first pass, so it cannot repeat forever.
  bool first = true, changed;
  do {
    changed = false;
    // Snapshots, so every column in a pass is measured against the same pool while held columns
    // change avail and total.
    const std::int64_t a = avail, t = total;
    for (std::size_t i = 0; i < n; ++i) {
      TStretchColumnResult& r = out.Columns[i];
      if (r.Clamp != scFree) continue;
      const TStretchColumn& c = In.Columns[i];
      const std::int64_t w = t > 0 ? Share(c.Base, a, t) : 0;
      std::int64_t held;
      // The column's own limits are checked first; the grid's limits apply only where the column
      // has none of that kind (-1). E.g. share 40, WidthMin 50: held at 50, and 50 and its base
      // leave the pool.
      if (c.WidthMin > -1 && c.WidthMin > w) {
        r.Clamp = scWidthMin;
        held = c.WidthMin;
      } else if (c.WidthMax > -1 && c.WidthMax < w) {
        r.Clamp = scWidthMax;
        held = c.WidthMax;
      } else if (c.WidthMin == -1 && smin > -1 && smin > w) {
        r.Clamp = scStretchMin;
        held = smin;
      } else if (c.WidthMax == -1 && smax > -1 && smax < w) {
        r.Clamp = scStretchMax;
        held = smax;
      } else {
        continue;
      }
      avail -= held;
      total -= c.Base;
      changed = true;
    }
    // Every column got held and room is left: the ones held at a minimum share it after all.
    if (first && total <= 0 && avail > 0) {
      // Minimum-held columns give their width back to avail and their base back to total, then
      // share the room in proportion on the next pass.
      for (std::size_t i = 0; i < n; ++i) {
        TStretchColumnResult& r = out.Columns[i];
        const TStretchColumn& c = In.Columns[i];
        if (r.Clamp == scWidthMin) {
          avail += c.WidthMin;
        } else if (r.Clamp == scStretchMin) {
          avail += smin;
        } else {
          continue;
        }
        total += c.Base;
        r.Clamp = scFree;
        changed = true;
      }
    }
    first = false;
  } while (changed && avail > 0 && total > 0);

  // Set even when the passes ended with no room left.
  out.Applied = true;
  out.LeftoverWidth = ToInt(avail);
  out.LeftoverBase = ToInt(total);
  for (std::size_t i = 0; i < n; ++i) {
    TStretchColumnResult& r = out.Columns[i];
    const TStretchColumn& c = In.Columns[i];
    switch (r.Clamp) {
      case scWidthMin:
        r.Width = c.WidthMin;
        break;
      case scWidthMax:
        r.Width = c.WidthMax;
        break;
      case scStretchMin:
        r.Width = smin;
        break;
      case scStretchMax:
        r.Width = smax;
        break;
      case scFree:
        // With no room left, free columns fall back to the grid's minimum, or 0 without one.
        if (avail <= 0) {
          r.Width = smin > -1 ? smin : 0;
        } else if (total <= 0) {
          r.Width = 0;
        } else {
          // The remainder of each division moves on, so the free columns fill avail exactly.
          const std::int64_t w = Share(c.Base, avail, total);
          total -= c.Base;
          avail -= w;
          r.Width = ToInt(w);
        }
        break;
    }
  }
  return out;
}
