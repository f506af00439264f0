// The vertical scroll bar: it shows where the record set stands and moves it; the rows never
// scroll. The horizontal bar is the cell grid's own.
#include "framework/db/dataset.h"
#include "grid/counter_scope.h"
#include "grid/db_grid.h"
#include "grid/scroll_prop.h"
#include "grid/vert_scroll_model.h"

namespace {

// ssBoth covers either kind; the other styles match only their own kind.
bool Includes(TScrollStyle Style, TScrollBarKind Kind) {
  return Style == ssBoth || (Kind == sbVertical ? Style == ssVertical : Style == ssHorizontal);
}

}  // namespace

void TQCustomDBGrid::UpdateVertScrollBar() {
  TVertScrollInput in;
  TDataSet* set = link_->DataSet();
  // The bar shows only when vertical scrolling is allowed, the link is active, a dataset exists
  // and the window handle exists.
  in.Shown = Includes(scroll_bars_, sbVertical) && link_->Active() && set && HandleAllocated();
  if (in.Shown) {
    in.Proportional = Includes(scroll_prop_->ThumbBar(), sbVertical);
    in.AutoHidden = Includes(scroll_prop_->AutoHidden(), sbVertical);
    in.Sequenced = set->IsSequenced();
    in.BrowseOrEdit = set->State() == dsBrowse || set->State() == dsEdit;
    in.VisibleRows = VisibleDataRowCount();
    // A sequenced set places the thumb by RecNo and RecordCount; for example, 8 records in 10
    // visible rows all fit. Otherwise everything fits only when the buffer is not full and the set
    // is at its beginning.
    if (in.Sequenced) {
      in.RecordCount = set->RecordCount();
      in.RecNo = set->RecNo();
      in.AllFit = in.RecordCount <= in.VisibleRows;
    } else {
      in.AllFit = link_->RecordCount() < link_->BufferCount() && link_->Bof();
    }
    in.Bof = set->Bof();
    in.Eof = set->Eof();
  }
  const TScrollInfo info = VertScrollInfo(in);
  // An unchanged bar is left alone, which avoids re-stretching columns on each call.
  if (info == vert_bar_) return;
  const bool was_visible = vert_bar_.Visible();
  vert_bar_ = info;
  TControlScrollBar& bar = TCustomGrid::ScrollBar(sbVertical);
  bar.SetEnabled(in.Shown);
  bar.SetInfo(info);
  UpdateScrollRange();
  // The bar takes or gives back width: stretched columns follow.
  if (was_visible != info.Visible()) StretchColumns();
}

void TQCustomDBGrid::UpdateHorzScrollBar() { UpdateScrollRange(); }

void TQCustomDBGrid::ScrollCommand(TScrollBarKind Kind, TScrollCode Code, int Pos) {
  if (Kind == sbVertical)
    VertScrollCommand(Code, Pos);
  else
    TCustomGrid::ScrollCommand(Kind, Code, Pos);
}

void TQCustomDBGrid::VertScrollCommand(TScrollCode Code, int Pos) {
  TDataSet* set = link_->DataSet();
  // End-of-scroll is ignored, and thumb dragging moves the set only with dgThumbTracking.
  if (!link_->Active() || !set || Code == scEndScroll) return;
  if (Code == scTrack && !options_.Contains(dgThumbTracking)) return;
  const TVertScrollMove move =
      VertScrollMove({set->IsSequenced(), set->IsSequenced() ? set->RecordCount() : 0,
                      link_->ActiveRecord(), link_->RecordCount(), VisibleDataRowCount()},
                     Code, Pos);
  switch (move.Kind) {
    case TVertScrollMove::MoveBy:
      link_->MoveBy(move.Value);
      break;
    case TVertScrollMove::First: {
      // first_last_jump_ stays raised while First or Last runs.
      TCounterScope jump(first_last_jump_);
      set->First();
      break;
    }
    case TVertScrollMove::Last: {
      TCounterScope jump(first_last_jump_);
      set->Last();
      break;
    }
    case TVertScrollMove::SetRecNo:
      set->SetRecNo(move.Value);
      break;
    case TVertScrollMove::None:
      break;
  }
  // The move shifts the set, so the bar is recomputed from its new place.
  UpdateVertScrollBar();
}
