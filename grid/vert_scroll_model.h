// The data grid's vertical scroll bar as a function of where the record set stands: a bar over
// record numbers when the set can tell them, else a five-position bar (top, upper, middle,
// lower, bottom), and the record move a scroll command asks for. Pure values; any thread.
#pragma once

#include "framework/gui/scroll_info.h"

struct TVertScrollInput {
  bool Shown = true;         // ScrollBars includes the vertical bar and the link is active
  bool Proportional = true;  // ScrollProp.ThumbBar includes the vertical bar
  bool AutoHidden = false;   // ScrollProp.AutoHidden includes the vertical bar
  bool Sequenced = false;    // the record set tells record numbers
  bool BrowseOrEdit = true;  // the position follows the record only in these states
  int RecordCount = 0;       // of the record set (sequenced) or of the link's buffer (else)
  int RecNo = 0;
  int VisibleRows = 1;  // data rows shown whole
  bool AllFit = false;  // every record fits into the visible data rows
  bool Bof = false;
  bool Eof = false;
};

TScrollInfo VertScrollInfo(const TVertScrollInput& In);

// What a scroll command does to the record set: move by Distance, or jump.
struct TVertScrollMove {
  enum TKind { None, MoveBy, First, Last, SetRecNo } Kind = None;
  int Value = 0;
};

struct TVertScrollState {
  bool Sequenced = false;
  int RecordCount = 0;
  int ActiveRecord = 0;   // inside the link's buffer
  int BufferRecords = 0;  // records in the link's buffer
  int VisibleRows = 1;
};

TVertScrollMove VertScrollMove(const TVertScrollState& S, TScrollCode Code, int Pos);
