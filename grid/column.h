// TQColumn: one column of the data grid. It binds a record-set field by name, decides how its
// cells look and how their text is produced and written back (pick lists, check boxes, record
// numbers), and can head a group of columns that collapses into one. Colour, font, width,
// alignment and read-only follow the field and the grid until assigned. Items of TQDBGridColumns;
// the grid calls them while laying out, painting and editing, on the main thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/core/alignment.h"
#include "framework/core/collection.h"
#include "framework/gui/color.h"
#include "framework/gui/font.h"
#include "grid/column_report.h"
#include "grid/column_title.h"
#include "grid/column_types.h"
#include "grid/db_grid_options.h"
#include "grid/grid_look_types.h"

class TComponent;
class TDataSet;
class TField;
class TImageList;
class TPopupMenu;
class TQColumnHost;
class TQDBGridColumns;
class TStrings;

class TQColumn : public TCollectionItem {
 public:
  explicit TQColumn(TCollection* Collection);
  ~TQColumn() override;
  std::string ClassName() const override { return "TQColumn"; }
  void Assign(const TPersistent* Source) override;
  std::string DisplayName() const override;

  TQDBGridColumns* Columns() const;
  // The grid of the collection; nullptr for a column without a grid.
  TQColumnHost* Host() const;

  // --- field binding
  const std::string& FieldName() const { return field_name_; }
  // Looks the field up at once, unless the grid is loading or the name is empty.
  void SetFieldName(const std::string& Value);
  // Resolved on demand: looked up while none is held and the record set is open or has
  // persistent fields; nullptr when the set has no such field.
  TField* Field();
  void SetField(TField* Value);
  // A user's or stored column (true) or one the grid made for a field (false).
  bool IsStored() const { return stored_; }
  void SetIsStored(bool Value) { stored_ = Value; }
  TQColumnValues AssignedValues() const { return assigned_; }

  // --- look
  TAlignment Alignment();
  void SetAlignment(TAlignment Value);
  TAlignment DefaultAlignment();
  bool IsAlignmentStored();
  TVAlignment VAlignment() const { return v_alignment_; }
  void SetVAlignment(TVAlignment Value);
  TColor Color() const;
  void SetColor(TColor Value);
  TColor DefaultColor() const;
  bool IsColorStored() const { return assigned_.Contains(cvColor); }
  // The grid's Font until assigned; changing the returned font assigns it.
  TFont& Font();
  const TFont& Font() const;
  void SetFont(const TFont& Value);
  const TFont& DefaultFont() const;
  bool IsFontStored() const { return assigned_.Contains(cvFont); }

  // --- width
  // Minus the vertical line width while not showing (not while the form is written), the default
  // width until assigned, the base width while stretching and writing the form.
  int Width();
  void SetWidth(int Value);
  int DefaultWidth();
  bool IsWidthStored();
  int WidthBase() const { return width_base_; }
  void SetWidthBase(int Value);
  int WidthMin() const { return width_min_; }
  void SetWidthMin(int Value);
  int WidthMax() const { return width_max_; }
  void SetWidthMax(int Value);
  // Stretch clamp state, kept for the grid's stretch pass: 0 free, 1 WidthMin, 2 WidthMax,
  // 3 the grid's StretchWidthMin, 4 its StretchWidthMax.
  int StretchClamp() const { return stretch_clamp_; }
  void SetStretchClamp(int Value) { stretch_clamp_ = Value; }
  // Display text width of the records in the link's buffer + 4 (+ the editor button); the base
  // width while the link is inactive.
  int OptimalWidth();

  // --- groups
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  bool Expanded() const { return expanded_; }
  // At run time the grid reacts (HostColumnExpandedChanged); while loading it is only stored.
  void SetExpanded(bool Value);
  int ExpandCols() const { return expand_cols_; }
  void SetExpandCols(int Value);
  TQColumnExpandStyle ExpandStyle() const { return expand_style_; }
  void SetExpandStyle(TQColumnExpandStyle Value);
  // An object or array field, or ExpandCols > 0.
  bool IsGroupHead();
  TQColumn* ParentColumn();
  int Depth();
  bool IsAncestorOf(TQColumn* Column);
  // Expanded for a group head, false for anything else.
  bool EffectiveExpanded();
  // Visible up the parents, every ancestor expanded, and not itself an expanded head.
  bool Showing();
  // The last descendant of a group head; the column itself otherwise.
  TQColumn* LastColumnOfGroup();
  // Moves the column (and its group) inside one layout; a default column on an active link moves
  // its field in the record set first.
  void SetIndex(int Value) override;

  // --- editing
  bool ReadOnly();
  void SetReadOnly(bool Value);
  bool DefaultReadOnly();
  bool IsReadOnlyStored();
  TQColumnButtonStyle ButtonStyle() const { return button_style_; }
  void SetButtonStyle(TQColumnButtonStyle Value);
  int DropDownRows() const { return drop_down_rows_; }
  void SetDropDownRows(int Value);
  int DropDownWidth() const { return drop_down_width_; }
  void SetDropDownWidth(int Value);
  TPopupMenu* DropDownMenu() const { return drop_down_menu_; }
  void SetDropDownMenu(TPopupMenu* Value);
  TStrings* PickList();
  void SetPickList(const TStrings* Value);
  TStrings* PickText();
  void SetPickText(const TStrings* Value);
  bool HasPickList() const;
  bool HasPickText() const;
  TQPickOptions PickOptions() const { return pick_options_; }
  void SetPickOptions(TQPickOptions Value);
  TQListOptions ListOptions() const { return list_options_; }
  void SetListOptions(TQListOptions Value);
  TDataSet* LookupDataSet() const { return lookup_data_set_; }
  void SetLookupDataSet(TDataSet* Value);
  const std::string& LookupKeyField() const { return lookup_key_field_; }
  void SetLookupKeyField(const std::string& Value);
  const std::string& LookupListFields() const { return lookup_list_fields_; }
  void SetLookupListFields(const std::string& Value);
  bool EditMemo() const { return edit_memo_; }
  void SetEditMemo(bool Value);
  bool ShowEdit() const { return show_edit_; }
  void SetShowEdit(bool Value);
  bool ShowBlob() const { return show_blob_; }
  void SetShowBlob(bool Value);
  TImeMode ImeMode() const;
  void SetImeMode(TImeMode Value);
  TImeName ImeName() const;
  void SetImeName(const TImeName& Value);

  // --- check boxes and pictures
  bool CheckBox() const { return check_box_; }
  void SetCheckBox(bool Value);
  TCheckBoxKind CheckBoxKind() const { return check_box_kind_; }
  void SetCheckBoxKind(TCheckBoxKind Value);
  TCheckBoxStyle CheckBoxStyle() const { return check_box_style_; }
  void SetCheckBoxStyle(TCheckBoxStyle Value);
  TCheckBoxToggle CheckBoxToggle() const { return check_box_toggle_; }
  void SetCheckBoxToggle(TCheckBoxToggle Value);
  const std::string& CheckBoxValues() const { return check_box_values_; }
  void SetCheckBoxValues(const std::string& Value);
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* Value);
  TImageDraw ImageDraw() const { return image_draw_; }
  void SetImageDraw(TImageDraw Value);
  int ImageOffsetX() const { return image_offset_x_; }
  void SetImageOffsetX(int Value);
  int ImageOffsetY() const { return image_offset_y_; }
  void SetImageOffsetY(int Value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool Value);
  TColor TransparentColor() const { return transparent_color_; }
  void SetTransparentColor(TColor Value);
  bool Wallpaper() const { return wallpaper_; }
  void SetWallpaper(bool Value);
  bool QuickDraw() const { return quick_draw_; }
  void SetQuickDraw(bool Value);

  // --- text
  bool AutoNumber() const { return auto_number_; }
  void SetAutoNumber(bool Value);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool Value);
  bool Ellipsis() const { return ellipsis_; }
  void SetEllipsis(bool Value);
  bool SuppressRTL() const { return suppress_rtl_; }
  void SetSuppressRTL(bool Value);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& Value);
  const std::string& EditorHint() const { return editor_hint_; }
  void SetEditorHint(const std::string& Value);
  bool ToolTips() const { return tool_tips_; }
  void SetToolTips(bool Value);
  TToolTipsWidth ToolTipsWidth() const { return tool_tips_width_; }
  void SetToolTipsWidth(TToolTipsWidth Value);
  TPopupMenu* PopupMenu() const { return popup_menu_; }
  void SetPopupMenu(TPopupMenu* Value);
  TDialogOptions DialogOptions() const { return dialog_options_; }
  void SetDialogOptions(TDialogOptions Value);

  TQColumnTitle* Title() { return title_.get(); }
  const TQColumnTitle* Title() const { return title_.get(); }
  void SetTitle(const TQColumnTitle* Value) { title_->Assign(Value); }
  TQColumnReport* Report() { return report_.get(); }
  void SetReport(const TQColumnReport* Value) { report_->Assign(Value); }

  // --- cell text of the current record
  // Painting and tool tips: a memo's whole value with ShowBlob, else the field's display text;
  // then the get-text hook (tkDisplay).
  std::string DisplayText();
  // The editor: a memo's whole value with EditMemo (no OnGetText on the field), else the field's
  // edit text; then the get-text hook (tkEdit).
  std::string EditText();
  // A report: the field's display text through the get-text hook (tkReport, no record number).
  std::string ReportText();
  // Writes an edited text through the set-text hook; an unchanged text writes nothing.
  void SetEditText(const std::string& Value);
  // AutoNumber, pick text, list-only values, then the grid's OnColGetText.
  void GetTextHook(std::string& Text, TTextKind Kind);
  // The grid's OnColSetText, then pick text and pick list to stored value.
  void SetTextHook(std::string& Text);

  // --- check box and image of the current record
  TQCheckBoxState CheckBoxState();
  std::string CheckedText() const;
  std::string UncheckedText() const;
  // Writes the other text through the set-text hook (an unbound column toggles the record's
  // selection). False for a read-only column or field, or a record set that cannot be edited.
  bool ToggleCheckBox();
  // State + 3 x CheckBoxKind for check boxes, 0/1 for Boolean fields, else the field's text as a
  // number (-1 when not one).
  int ImageIndex();

  // Clears the column's and its title's references to a component that is going away.
  void ComponentRemoved(TComponent* AComponent);
  // Back to the defaults of a new column (default columns get them at every field binding).
  void RestoreDefaults();
  // A change of this column (AllItems: of the whole collection) for the grid.
  void NotifyChanged(bool AllItems) { Changed(AllItems); }

 private:
  friend class TQColumnTitle;
  void FontChanged();
  void RefreshDefaultFont() const;
  void Assigned(TQColumnValue Value) { assigned_.Include(Value); }
  bool HostWriting() const;
  bool HostReading() const;
  int VerticalLineWidth() const;
  void WatchComponent(TComponent* AComponent);
  void SetDisplayWidthFromPixels(TField* AField, int Value);
  void ClampToLimit();

  std::string field_name_;
  TField* field_ = nullptr;
  bool stored_ = true;
  TQColumnValues assigned_;

  TAlignment alignment_ = taLeftJustify;
  TVAlignment v_alignment_ = tvCenter;
  TColor color_ = clWindow;
  mutable TFont font_;
  mutable bool refreshing_font_ = false;
  int width_ = 64;
  int width_base_ = 64;
  int width_min_ = -1;
  int width_max_ = -1;
  int stretch_clamp_ = 0;
  bool visible_ = true;
  bool expanded_ = true;
  int expand_cols_ = 0;
  TQColumnExpandStyle expand_style_ = cesAuto;
  bool read_only_ = false;
  TQColumnButtonStyle button_style_ = cbsAuto;
  int drop_down_rows_ = 7;
  int drop_down_width_ = 0;
  TPopupMenu* drop_down_menu_ = nullptr;
  std::unique_ptr<TStrings> pick_list_;
  std::unique_ptr<TStrings> pick_text_;
  TQPickOptions pick_options_ = DefaultQPickOptions;
  TQListOptions list_options_ = DefaultQListOptions;
  TDataSet* lookup_data_set_ = nullptr;
  std::string lookup_key_field_;
  std::string lookup_list_fields_;
  bool edit_memo_ = false;
  bool show_edit_ = true;
  bool show_blob_ = true;
  TImeMode ime_mode_ = imDontCare;
  TImeName ime_name_;
  bool check_box_ = false;
  TCheckBoxKind check_box_kind_ = ckCheck;
  TCheckBoxStyle check_box_style_ = cbAuto;
  TCheckBoxToggle check_box_toggle_ = ctOnCellClick;
  std::string check_box_values_;
  TImageList* images_ = nullptr;
  TImageDraw image_draw_ = idCenter;
  int image_offset_x_ = 0;
  int image_offset_y_ = 0;
  bool transparent_ = false;
  TColor transparent_color_ = clNone;
  bool wallpaper_ = false;
  bool quick_draw_ = true;
  bool auto_number_ = false;
  bool word_wrap_ = true;
  bool ellipsis_ = true;
  bool suppress_rtl_ = false;
  std::string hint_;
  std::string editor_hint_;
  bool tool_tips_ = true;
  TToolTipsWidth tool_tips_width_ = ttAutoWidth;
  TPopupMenu* popup_menu_ = nullptr;
  TDialogOptions dialog_options_ = DefaultDialogOptions;
  std::unique_ptr<TQColumnTitle> title_;
  std::unique_ptr<TQColumnReport> report_;
};
