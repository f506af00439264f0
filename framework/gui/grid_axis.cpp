/*
 * Computes pixel positions along one grid axis by summing per-cell steps, each an extent plus its
 * line. Fixed cells are laid out from 0, and scrollable cells continue from FixedBoundary,
 * starting at First. Each query rescans the extent list, so every result follows a change to the
 * list at once.
 */
#include "framework/gui/grid_axis.h"

#include <algorithm>

int TGridAxis::Step(int I) const { return std::max(0, Extent(I) + LineWidth); }

int TGridAxis::FixedBoundary() const {
  int p = 0;
  for (int i = 0; i < std::min(FixedCount, Count()); ++i) p += Step(i);
  return p;
}

int TGridAxis::Start(int I) const {
  if (I < 0 || I >= Count()) return -1;
  int p = 0;
  if (I < FixedCount) {
    for (int i = 0; i < I; ++i) p += Step(i);
    return p;
  }
  // Scrollable cells before First are not laid out, so they have no start.
  if (I < First) return -1;
  p = FixedBoundary();
  for (int i = First; i < I; ++i) p += Step(i);
  return p;
}

int TGridAxis::LastVisible() const {
  int p = FixedBoundary();
  int last = First - 1;
  // A cell counts while it begins before the client edge. For example, FixedBoundary 20, First 2,
  // steps of 30 and ClientExtent 70 give cells 2 and 3 here, while LastFullVisible gives only 2.
  for (int i = First; i < Count() && p < ClientExtent; ++i) {
    last = i;
    p += Step(i);
  }
  return last;
}

int TGridAxis::LastFullVisible() const {
  int p = FixedBoundary();
  int last = First - 1;
  for (int i = First; i < Count(); ++i) {
    p += Step(i);
    if (p > ClientExtent) break;
    last = i;
  }
  return last;
}

int TGridAxis::GridBoundary() const {
  int p = FixedBoundary();
  for (int i = First; i < Count() && p < ClientExtent; ++i) p += Step(i);
  return std::min(p, ClientExtent);
}

int TGridAxis::CellAt(int P) const {
  if (P < 0 || P >= ClientExtent) return -1;
  int p = 0;
  for (int i = 0; i < std::min(FixedCount, Count()); ++i) {
    p += Step(i);
    if (P < p) return i;
  }
  for (int i = First; i < Count(); ++i) {
    p += Step(i);
    if (P < p) return i;
    if (p >= ClientExtent) break;
  }
  return -1;
}

int TGridAxis::MaxFirst() const {
  const int room = ClientExtent - FixedBoundary();
  int used = 0;
  int first = Count();
  while (first > FixedCount && used + Step(first - 1) <= room) used += Step(--first);
  return std::clamp(first, FixedCount, std::max(FixedCount, Count() - 1));
}

int TGridAxis::TotalExtent() const {
  int p = 0;
  for (int i = 0; i < Count(); ++i) p += Step(i);
  return p;
}
