// TQGridStyle: the data grid's row spacings and title/total margins with the visual-style preset
// that sets them. Owned by TQCustomDBGrid, which sets OnChange (rebuild the layout) and
// FixedCellsThemed (whether its fixed cells are drawn with the theme). Main thread only.
#pragma once

#include <functional>
#include <string>

#include "framework/core/object.h"
#include "grid/grid_look_types.h"

class TQGridStyle : public TPersistent {
 public:
  TQGridStyle();
  std::string ClassName() const override { return "TQGridStyle"; }
  void Assign(const TPersistent* Source) override;

  int DataRowSpace() const { return data_row_space_; }
  void SetDataRowSpace(int Value);
  int HeaderRowSpace() const { return header_row_space_; }
  void SetHeaderRowSpace(int Value);
  int TitleColMargin() const { return title_col_margin_; }
  void SetTitleColMargin(int Value);
  int TitleRowSpace() const { return title_row_space_; }
  void SetTitleRowSpace(int Value);
  int TotalColMargin() const { return total_col_margin_; }
  void SetTotalColMargin(int Value);
  int TotalRowSpace() const { return total_row_space_; }
  void SetTotalRowSpace(int Value);
  TVisualStyle VisualStyle() const { return visual_style_; }
  // vsDefault is re-applied even when it is the current value (the theme may have changed).
  void SetVisualStyle(TVisualStyle Value);

  // The grid's FixedTheme went between ftNone and a theme: vsDefault follows it.
  void FixedThemeChanged();
  // The preset vsDefault stands for now.
  TVisualStyle ResolvedVisualStyle() const;

  // Stored-form rules: the spacings only for vsCustom; VisualStyle always.
  bool SpacingsStored() const { return visual_style_ == vsCustom; }

  // Called after every change; RowSpacing tells that a row height changed (the editor too).
  std::function<void(TQGridStyle* Sender, bool RowSpacing)> OnChange;
  // Whether the grid's fixed cells are themed; unset means they are not.
  std::function<bool()> FixedCellsThemed;

 private:
  void SetSpacing(int& Field, int Value, bool RowSpacing);
  void ApplyPreset(TVisualStyle Preset);
  void Changed(bool RowSpacing);

  int data_row_space_ = 4;
  int header_row_space_ = 8;
  int title_col_margin_ = 1;
  int title_row_space_ = 8;
  int total_col_margin_ = 0;
  int total_row_space_ = 8;
  TVisualStyle visual_style_ = vsXPStyle;
};
