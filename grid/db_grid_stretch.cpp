// Stretch mode: the showing columns share the client width in proportion to their base widths.
#include <algorithm>

#include "framework/db/dataset.h"
#include "grid/column.h"
#include "grid/db_grid.h"
#include "grid/db_grid_columns.h"
#include "grid/scroll_prop.h"
#include "grid/stretch_pass.h"

// Switching on with AutoStretch drops the grid's scroll bars and goes back to the first scrollable
// column. Switching off gives back the horizontal bar only if scroll_bars_ asks for one.
void TQCustomDBGrid::SetStretchMode(bool Value) {
  if (stretch_mode_ == Value) return;
  stretch_mode_ = Value;
  if (Value && scroll_prop_->AutoStretch()) {
    TCustomGrid::SetScrollBars(ssNone);
    SetLeftCol(TCustomGrid::FixedCols());
  }
  UpdateStretchActive();
  if (!Value) {
    TCustomGrid::SetScrollBars(scroll_bars_ == ssHorizontal || scroll_bars_ == ssBoth ? ssHorizontal
                                                                                      : ssNone);
    UpdateHorzScrollBar();
  }
  InvalidateEditor();
  if (!HostLoading()) UpdateRowCount();
}

void TQCustomDBGrid::SetStretchWidthMax(int Value) {
  // -1 means no limit, and values below it are ignored. A maximum under the minimum is raised to
  // it; for example, with a minimum of 50, setting 30 stores 50.
  if (Value < -1) return;
  if (Value != -1 && Value < stretch_width_min_) Value = stretch_width_min_;
  stretch_width_max_ = Value;
  if (stretch_active_) {
    StretchColumns();
    LayoutChanged();
  }
}

void TQCustomDBGrid::SetStretchWidthMin(int Value) {
  if (Value < -1) return;
  // A minimum above a set maximum is lowered to it.
  if (stretch_width_max_ != -1 && Value > stretch_width_max_) Value = stretch_width_max_;
  stretch_width_min_ = Value;
  if (stretch_active_) {
    StretchColumns();
    LayoutChanged();
  }
}

// Entering stretch saves each width as its base, and leaving restores the bases. stretching_ keeps
// those width changes from starting a new stretch. The catch clears the flag and ends the update
// before rethrowing.
void TQCustomDBGrid::UpdateStretchActive() {
  const bool active = stretch_mode_ && link_->Active();
  if (active == stretch_active_) return;
  stretch_active_ = active;
  columns_->BeginUpdate();
  stretching_ = true;
  try {
    for (int i = 0; i < columns_->Count(); ++i) {
      TQColumn* column = columns_->Items(i);
      if (active)
        column->SetWidthBase(column->Width());
      else
        column->SetWidth(column->WidthBase());
    }
  } catch (...) {
    stretching_ = false;
    columns_->EndUpdate();
    throw;
  }
  stretching_ = false;
  columns_->EndUpdate();
  if (active) StretchColumns();
}

int TQCustomDBGrid::StretchAvailableWidth() const {
  // Client width less the indicator and its line. One pixel is added back when no vertical bar
  // shows, the cells are not themed, and there is no single 3D border.
  const int lw = options_.Contains(dgColLines) ? GridLineWidth() : 0;
  int avail = ClientWidth();
  if (options_.Contains(dgIndicator)) avail -= indicator_width_ + lw;
  const bool vert_shown =
      (scroll_bars_ == ssVertical || scroll_bars_ == ssBoth) && vert_bar_.Visible();
  if (!vert_shown && !FixedThemed() && !(border_style_ == bsSingle && ctl3d_)) avail += 1;
  return avail;
}

void TQCustomDBGrid::StretchColumns() {
  // stretching_ stops the width changes below from calling back in here.
  if (!stretch_active_ || stretching_ || HostLoading()) return;
  TStretchInput input;
  input.AvailWidth = StretchAvailableWidth();
  input.LineWidth = options_.Contains(dgColLines) ? GridLineWidth() : 0;
  input.StretchWidthMin = stretch_width_min_;
  input.StretchWidthMax = stretch_width_max_;
  std::vector<TQColumn*> showing;
  for (int i = 0; i < columns_->Count(); ++i) {
    TQColumn* column = columns_->Items(i);
    if (!column->Showing()) continue;
    showing.push_back(column);
    input.Columns.push_back({column->WidthBase(), column->WidthMin(), column->WidthMax()});
  }
  // Results line up index by index with the showing columns collected above.
  const TStretchResult result = ::StretchColumns(input);
  if (!result.Applied) return;
  stretching_ = true;
  columns_->BeginUpdate();
  try {
    for (std::size_t i = 0; i < showing.size(); ++i) {
      showing[i]->SetStretchClamp(result.Columns[i].Clamp);
      const int width = result.Columns[i].Width;
      // A negative width leaves the column as it is.
      if (width >= 0 && showing[i]->Width() != width) showing[i]->SetWidth(width);
    }
  } catch (...) {
    columns_->EndUpdate();
    stretching_ = false;
    throw;
  }
  columns_->EndUpdate();
  stretching_ = false;
  stretch_left_width_ = result.LeftoverWidth;
  stretch_left_base_ = result.LeftoverBase;
  UpdateColumnAttributes();
  // Everything fits again: show the columns from the first scrollable one.
  if (LeftCol() > TCustomGrid::FixedCols() && GridWidth() <= ClientWidth())
    SetLeftCol(TCustomGrid::FixedCols());
}
