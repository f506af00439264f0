/*
 * Works out the brush and font of a data cell in layers, each one able to override the one before.
 * The base is the column's colours, then stripes on odd screen rows, then the highlight text
 * colour. Then come the selection colours in the order selected record, current row, selected
 * cell. A disabled grid always ends with grey text, whatever the layers chose.
 */
#include "grid/cell_colors.h"

TColor DefaultStripeColor() {
  // When clBtnHighlight and clWindow give the same RGB, a stripe would be invisible, so cl3DLight
  // is used instead.
  return ColorToRGB(clBtnHighlight) == ColorToRGB(clWindow) ? cl3DLight : clBtnHighlight;
}

TCellColors CellColors(const TCellColorInput& In) {
  TCellColors out;
  out.Font = In.ColumnFontColor;
  out.Brush = In.ColumnColor;
  const bool striped = In.StripeColor != clNone;
  // Screen rows 1, 3, 5 take the stripe colour and rows 0, 2, 4 take the grid's colour.
  const bool oddRow = In.ScreenRow % 2 != 0;
  if (striped) {
    if (oddRow)
      out.Brush = In.StripeColor == clDefault ? DefaultStripeColor() : In.StripeColor;
    else
      out.Brush = In.GridColor;
    // Silver is too dark next to the stripes.
    if (ColorToRGB(out.Brush) == clSilver) out.Brush = RGB(0xE8, 0xE8, 0xE8);
  }

  // A selected cell counts only when the grid has the focus or always shows the selection. While
  // updates are locked, it counts only in row-select mode.
  const bool cellSelected =
      In.Selected && (In.Focused || In.AlwaysShowSelection) && (!In.UpdateLocked || In.RowSelect);
  const bool multiSelected = In.MultiSelect && In.RecordSelected && !In.Fixed;
  out.Highlight = multiSelected || cellSelected;
  if (out.Highlight) out.Font = clHighlightText;

  if (cellSelected) out.Selections.Include(slCellSelected);
  if (In.CurrentRow) out.Selections.Include(slRowSelected);
  if (In.RecordSelected) out.Selections.Include(slMultiSelected);
  if (In.Fixed) out.Selections.Include(slCellFixed);
  if (striped && oddRow) out.Selections.Include(slRowStriped);

  // clNone leaves the brush as it is, and clDefault picks the given system colour.
  auto apply = [&out](TColor Color, TColor Default) {
    if (Color == clNone) return;
    out.Brush = Color == clDefault ? Default : Color;
  };
  if (out.Highlight && In.RecordSelected) apply(In.SelectionColor, clGradientActiveCaption);
  if (!In.Fixed && In.CurrentRow) apply(In.SelectRowColor, clGradientInactiveCaption);
  if (out.Highlight && cellSelected) {
    apply(In.SelectCellColor, clHighlight);
    // No cell colour: the text stays readable on the row's colour.
    if (In.SelectCellColor == clNone && !In.RecordSelected) out.Font = In.ColumnFontColor;
  }
  if (!In.Enabled) out.Font = clGrayText;
  return out;
}
