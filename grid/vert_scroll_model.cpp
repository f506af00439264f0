/*
 * VertScrollInfo turns the record set's state into bar settings, and VertScrollMove turns a bar
 * command back into a record move. Without record numbers both share a five-position layout: 0 is
 * the first record, 1 a page up, 2 stays, 3 a page down and 4 or more the last.
 */
#include "grid/vert_scroll_model.h"

TScrollInfo VertScrollInfo(const TVertScrollInput& In) {
  if (!In.Shown) return {};
  TScrollInfo info;
  if (In.Sequenced) {
    info.Min = 1;
    if (In.Proportional) {
      info.Page = In.VisibleRows;
      // The page is added so the thumb can reach the last page, e.g. 100 records and 20 rows give
      // Max 119.
      info.Max = In.RecordCount + info.Page - 1;
    } else {
      info.Max = In.RecordCount;
    }
    info.Pos = In.BrowseOrEdit ? In.RecNo : info.Min;
  } else {
    info.Min = 0;
    info.Page = In.Proportional ? 2 : 0;
    info.Max = In.Proportional ? 5 : 4;
    info.Pos = In.Bof ? 0 : (In.Eof ? info.Max : 2);
  }
  if (In.AutoHidden && In.AllFit) return {};
  // E.g. an empty sequenced set without proportion gives Min 1, Max 0, which becomes Max 2.
  if (info.Max <= info.Min) info.Max = info.Min + 1;  // the bar stays, with nowhere to go
  return info.Normalized();
}

TVertScrollMove VertScrollMove(const TVertScrollState& S, TScrollCode Code, int Pos) {
  using M = TVertScrollMove;
  switch (Code) {
    case scLineUp:
      // Moves to the record just above the buffer's first, e.g. ActiveRecord 3 gives -4; line down
      // moves to the one just below its last.
      return {M::MoveBy, -(S.ActiveRecord + 1)};
    case scLineDown:
      return {M::MoveBy, S.BufferRecords - S.ActiveRecord};
    case scPageUp:
      return {M::MoveBy, -S.VisibleRows};
    case scPageDown:
      return {M::MoveBy, S.VisibleRows};
    case scTop:
      return {M::First, 0};
    case scBottom:
      return {M::Last, 0};
    case scPosition:
    case scTrack:
      if (S.Sequenced) {
        // Positions are clamped: 1 or less goes to First, RecordCount or more goes to Last.
        if (Pos <= 1) return {M::First, 0};
        if (Pos < S.RecordCount) return {M::SetRecNo, Pos};
        return {M::Last, 0};
      }
      switch (Pos) {
        case 0:
          return {M::First, 0};
        case 1:
          return {M::MoveBy, -S.VisibleRows};
        case 2:
          return {};
        case 3:
          return {M::MoveBy, S.VisibleRows};
        default:
          return {M::Last, 0};
      }
    case scEndScroll:
      break;
  }
  return {};
}
