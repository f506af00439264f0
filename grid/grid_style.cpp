/*
 * Keeps the grid's six spacings and the visual style that fills them. Each explicit spacing setter
 * switches the style to vsCustom. A preset writes all six spacings from one of two tables and
 * leaves the chosen style in place. Every change goes out through OnChange, with RowSpacing false
 * only for the two column margins.
 */
#include "grid/grid_style.h"

#include "framework/core/exceptions.h"

namespace {

struct TSpacings {
  int DataRow, HeaderRow, TitleMargin, TitleRow, TotalMargin, TotalRow;
};
// The XP table equals the member defaults, which go with the initial vsXPStyle.
constexpr TSpacings kXPStyle{4, 8, 1, 8, 0, 8};
constexpr TSpacings kStandard{3, 4, 0, 4, 0, 4};

}  // namespace

TQGridStyle::TQGridStyle() = default;

void TQGridStyle::Assign(const TPersistent* Source) {
  const auto* s = dynamic_cast<const TQGridStyle*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  data_row_space_ = s->data_row_space_;
  header_row_space_ = s->header_row_space_;
  title_col_margin_ = s->title_col_margin_;
  title_row_space_ = s->title_row_space_;
  total_col_margin_ = s->total_col_margin_;
  total_row_space_ = s->total_row_space_;
  // The style is copied as it is; no preset is applied, so the copied spacings stand.
  visual_style_ = s->visual_style_;
  Changed(true);
}

void TQGridStyle::Changed(bool RowSpacing) {
  if (OnChange) OnChange(this, RowSpacing);
}

void TQGridStyle::SetSpacing(int& Field, int Value, bool RowSpacing) {
  if (Field == Value) return;
  Field = Value;
  visual_style_ = vsCustom;
  Changed(RowSpacing);
}

void TQGridStyle::SetDataRowSpace(int Value) { SetSpacing(data_row_space_, Value, true); }
void TQGridStyle::SetHeaderRowSpace(int Value) { SetSpacing(header_row_space_, Value, true); }
void TQGridStyle::SetTitleColMargin(int Value) { SetSpacing(title_col_margin_, Value, false); }
void TQGridStyle::SetTitleRowSpace(int Value) { SetSpacing(title_row_space_, Value, true); }
void TQGridStyle::SetTotalColMargin(int Value) { SetSpacing(total_col_margin_, Value, false); }
void TQGridStyle::SetTotalRowSpace(int Value) { SetSpacing(total_row_space_, Value, true); }

TVisualStyle TQGridStyle::ResolvedVisualStyle() const {
  if (visual_style_ != vsDefault) return visual_style_;
  // vsCustom, vsStandard and vsXPStyle return themselves. vsDefault becomes XP only when
  // FixedCellsThemed is set and answers true.
  return FixedCellsThemed && FixedCellsThemed() ? vsXPStyle : vsStandard;
}

void TQGridStyle::ApplyPreset(TVisualStyle Preset) {
  const TSpacings& s = Preset == vsXPStyle ? kXPStyle : kStandard;
  data_row_space_ = s.DataRow;
  header_row_space_ = s.HeaderRow;
  title_col_margin_ = s.TitleMargin;
  title_row_space_ = s.TitleRow;
  total_col_margin_ = s.TotalMargin;
  total_row_space_ = s.TotalRow;
  Changed(true);
}

void TQGridStyle::SetVisualStyle(TVisualStyle Value) {
  if (Value < vsCustom || Value > vsXPStyle)
    throw EInvalidArgument("Invalid visual style " + std::to_string(static_cast<int>(Value)));
  if (Value == visual_style_ && Value != vsDefault) return;
  visual_style_ = Value;
  // vsCustom keeps the current spacings, and every other style applies its table. For example,
  // vsDefault on an unthemed grid writes the standard 3, 4, 0, 4, 0, 4.
  if (Value == vsCustom) return;
  ApplyPreset(ResolvedVisualStyle());
}

void TQGridStyle::FixedThemeChanged() {
  // Re-applies vsDefault, which SetVisualStyle never skips as unchanged; other styles ignore the
  // theme.
  if (visual_style_ == vsDefault) SetVisualStyle(vsDefault);
}
