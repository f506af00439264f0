/*
 * Implements a data-grid column: its binding to a field of the host's data set, its look, width,
 * group nesting, editing, pick lists and check box. Colour, width, font, alignment, read-only and
 * IME keep a flag in assigned_. Their getters return the column's own value only when the flag is
 * set, and otherwise a default taken from the field or host; their setters set the flag.
 * Everything about the grid goes through TQColumnHost, reached through the owning TQDBGridColumns,
 * so a column outside such a collection uses fixed defaults. Menus, images and lookup sets are
 * watched through the grid's free notification and cleared in ComponentRemoved.
 */
#include "grid/column.h"

#include <algorithm>
#include <cstdint>

#include "framework/core/number_convert.h"
#include "framework/core/string_list.h"
#include "framework/core/string_utils.h"
#include "framework/db/data_link.h"
#include "framework/db/dataset.h"
#include "framework/db/field.h"
#include "framework/gui/custom_grid.h"
#include "framework/gui/image_list.h"
#include "framework/gui/popup_menu.h"
#include "framework/gui/text_measurer.h"
#include "grid/active_record_scope.h"
#include "grid/column_host.h"
#include "grid/db_grid_columns.h"

namespace {

// The ticked and unticked texts, split at the first semicolon by CheckedText and UncheckedText.
constexpr const char* kDefaultCheckBoxValues = "True;False";
// Upper limit in bytes for each check-box text, applied with CutText.
constexpr std::size_t kCheckBoxTextMax = 255;

// Default font for a column that has no host; it is built once, on first use.
const TFont& StandaloneFont() {
  static const TFont font;
  return font;
}

bool IsMemo(const TField* Field) {
  return Field->DataType() == ftMemo || Field->DataType() == ftFmtMemo;
}

bool IsStringField(const TField* Field) {
  const TFieldType type = Field->DataType();
  return type == ftString || type == ftFixedChar || type == ftWideString;
}

// At most Max bytes, never ending inside a UTF-8 sequence.
std::string CutText(std::string Text, std::size_t Max) {
  // Steps back from Max while the byte there is a UTF-8 continuation byte (10xxxxxx), so the cut
  // lands before a lead byte. For example, "aé" (61 C3 A9) with Max 2 becomes "a".
  if (Text.size() <= Max) return Text;
  std::size_t end = Max;
  while (end > 0 && (static_cast<unsigned char>(Text[end]) & 0xC0) == 0x80) --end;
  Text.resize(end);
  return Text;
}

// A list that was never created counts the same as an empty one.
bool Has(const std::unique_ptr<TStrings>& List) { return List && List->Count() > 0; }

// A 1-based item number typed or stored as text, as a 0-based index; -1 for anything else.
int ItemIndex(const std::string& Text) {
  // For example, " 3 " gives 2, while "0", "-1" and "x" give -1.
  int number = 0;
  if (!TryStrToInt(Trim(Text), number) || number <= 0) return -1;
  return number - 1;
}

}  // namespace

// The font's OnChange goes to FontChanged, which marks the font as the column's own unless
// RefreshDefaultFont is copying the default in.
TQColumn::TQColumn(TCollection* Collection)
    : TCollectionItem(Collection),
      check_box_values_(kDefaultCheckBoxValues),
      title_(std::make_unique<TQColumnTitle>(this)),
      report_(std::make_unique<TQColumnReport>(this)) {
  font_.OnChange = [this](TObject*) { FontChanged(); };
}

TQColumn::~TQColumn() = default;

// Null when the column has no collection or its collection is not a TQDBGridColumns.
TQDBGridColumns* TQColumn::Columns() const { return dynamic_cast<TQDBGridColumns*>(Collection()); }

TQColumnHost* TQColumn::Host() const {
  TQDBGridColumns* columns = Columns();
  return columns ? columns->Host() : nullptr;
}

std::string TQColumn::DisplayName() const {
  std::string caption = title_->Caption();
  return caption.empty() ? ClassName() : caption;
}

// True while the grid is being written out; Width then returns the width to store instead of the
// shown width.
bool TQColumn::HostWriting() const {
  TQColumnHost* host = Host();
  TComponent* grid = host ? host->HostComponent() : nullptr;
  return grid && grid->ComponentState().Contains(csWriting);
}

bool TQColumn::HostReading() const {
  TQColumnHost* host = Host();
  if (!host) return false;
  if (host->HostLoading()) return true;
  TComponent* grid = host->HostComponent();
  return grid && grid->ComponentState().Contains(csReading);
}

// The width of the vertical grid lines: 0 without dgColLines, and 1 when the host component is not
// a TCustomGrid.
int TQColumn::VerticalLineWidth() const {
  TQColumnHost* host = Host();
  if (!host || !host->HostOptions().Contains(dgColLines)) return 0;
  auto* grid = dynamic_cast<TCustomGrid*>(host->HostComponent());
  return grid ? grid->GridLineWidth() : 1;
}

// References to components the column does not own stay valid through the grid's free
// notification: the grid hands opRemove on to ComponentRemoved.
void TQColumn::WatchComponent(TComponent* AComponent) {
  TQColumnHost* host = Host();
  TComponent* grid = host ? host->HostComponent() : nullptr;
  if (AComponent && grid) AComponent->FreeNotification(grid);
}

// --- field binding

void TQColumn::SetFieldName(const std::string& Value) {
  // The field is looked up only with a host that is not loading and a non-empty name. SetField
  // overwrites field_name_ with the field's FullName when a field was found.
  TField* field = nullptr;
  TQColumnHost* host = Host();
  if (host && !Value.empty() && !host->HostLoading())
    if (TDataSet* data_set = host->HostDataLink().DataSet()) field = data_set->FindField(Value);
  field_name_ = Value;
  SetField(field);
  Changed(false);
}

TField* TQColumn::Field() {
  // Resolves field_name_ on demand. FindField is tried only when the set is active or does not use
  // default fields, and a failed lookup leaves field_ null so the next call tries again.
  if (!field_ && !field_name_.empty()) {
    if (TQColumnHost* host = Host()) {
      TDataSet* data_set = host->HostDataLink().DataSet();
      if (data_set && (data_set->Active() || !data_set->DefaultFields()))
        SetField(data_set->FindField(field_name_));
    }
  }
  return field_;
}

void TQColumn::SetField(TField* Value) {
  // Rebinding the same field does nothing, so no RestoreDefaults and no Changed happen.
  if (field_ == Value) return;
  TQColumnHost* host = Host();
  TComponent* grid = host ? host->HostComponent() : nullptr;
  if (field_ && grid) {
    // The link is shared by every column on that field; only the last one lets it go.
    bool shared = false;
    if (TQDBGridColumns* columns = Columns())
      for (int i = 0; i < columns->Count() && !shared; ++i)
        shared = columns->Items(i) != this && columns->Items(i)->field_ == field_;
    if (!shared) field_->RemoveFreeNotification(grid);
  }
  // A field that is already being destroyed is bound as null.
  if (Value && Value->ComponentState().Contains(csDestroying)) Value = nullptr;
  field_ = Value;
  if (Value) {
    if (grid) Value->FreeNotification(grid);
    field_name_ = Value->FullName();
  }
  // A column with stored_ unset takes all its look from the field: unbinding also forgets the
  // name, and every rebind resets the look through RestoreDefaults.
  if (!stored_) {
    if (!Value) field_name_.clear();
    RestoreDefaults();
  }
  Changed(false);
}

// The grid calls this on opRemove. Every pointer that refers to the removed component is set to
// null, including the title's menus; a removed field also goes through the same reset as
// unbinding.
void TQColumn::ComponentRemoved(TComponent* AComponent) {
  if (!AComponent) return;
  if (field_ && field_ == AComponent) {
    // The dying field is not touched: its free-notification link is already gone.
    field_ = nullptr;
    if (!stored_) {
      field_name_.clear();
      RestoreDefaults();
    }
    Changed(false);
  }
  if (drop_down_menu_ && drop_down_menu_ == AComponent) drop_down_menu_ = nullptr;
  if (popup_menu_ && popup_menu_ == AComponent) popup_menu_ = nullptr;
  if (images_ && images_ == AComponent) images_ = nullptr;
  if (lookup_data_set_ && lookup_data_set_ == AComponent) lookup_data_set_ = nullptr;
  if (title_->drop_down_menu_ && title_->drop_down_menu_ == AComponent)
    title_->drop_down_menu_ = nullptr;
  if (title_->popup_menu_ && title_->popup_menu_ == AComponent) title_->popup_menu_ = nullptr;
}

// Resets the look and clears assigned_, so colour, width, font, alignment, read-only and IME fall
// back to their derived defaults. field_name_ and the old values in width_, color_ and alignment_
// stay, but they are ignored until set again. The width limits do return to -1.
void TQColumn::RestoreDefaults() {
  drop_down_rows_ = 7;
  button_style_ = cbsAuto;
  ime_mode_ = imDontCare;
  ime_name_.clear();
  visible_ = true;
  expanded_ = true;
  ellipsis_ = true;
  show_blob_ = true;
  show_edit_ = true;
  word_wrap_ = true;
  v_alignment_ = tvCenter;
  image_draw_ = idCenter;
  quick_draw_ = true;
  transparent_ = false;
  wallpaper_ = false;
  width_min_ = -1;
  width_max_ = -1;
  image_offset_x_ = 0;
  image_offset_y_ = 0;
  check_box_ = false;
  check_box_values_ = kDefaultCheckBoxValues;
  check_box_toggle_ = ctOnCellClick;
  hint_.clear();
  editor_hint_.clear();
  tool_tips_ = true;
  tool_tips_width_ = ttAutoWidth;
  transparent_color_ = clNone;
  // Only pick_text_ is cleared here; pick_list_ keeps its items.
  if (pick_text_) pick_text_->Clear();
  pick_options_ = DefaultQPickOptions;
  list_options_ = DefaultQListOptions;
  suppress_rtl_ = false;
  auto_number_ = false;
  drop_down_menu_ = nullptr;
  drop_down_width_ = 0;
  expand_cols_ = 0;
  expand_style_ = cesAuto;
  dialog_options_ = DefaultDialogOptions;
  check_box_style_ = cbAuto;
  check_box_kind_ = ckCheck;
  lookup_data_set_ = nullptr;
  lookup_key_field_.clear();
  lookup_list_fields_.clear();
  edit_memo_ = false;
  assigned_ = {};
  title_->RestoreDefaults();
  report_->RestoreDefaults();
}

// Copies from another TQColumn between BeginUpdate and EndUpdate of the collection. A source that
// is not a TQColumn goes to the base class.
void TQColumn::Assign(const TPersistent* Source) {
  auto* source = dynamic_cast<const TQColumn*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  TQDBGridColumns* columns = Columns();
  if (columns) columns->BeginUpdate();
  try {
    // The field name goes first, because SetField can reset the look through RestoreDefaults and
    // would undo the values copied below.
    SetFieldName(source->field_name_);
    // The limits are copied directly before SetWidth so that the copied width is clamped to the
    // source's limits.
    width_min_ = source->width_min_;
    width_max_ = source->width_max_;
    // Only values the source had set are copied, through their setters; a value the source left at
    // its default is not copied, and this column keeps its own.
    const TQColumnValues values = source->assigned_;
    if (values.Contains(cvColor)) SetColor(source->color_);
    if (values.Contains(cvWidth)) SetWidth(source->width_);
    if (values.Contains(cvFont)) SetFont(source->font_);
    if (values.Contains(cvAlignment)) SetAlignment(source->alignment_);
    if (values.Contains(cvReadOnly)) SetReadOnly(source->read_only_);
    if (values.Contains(cvImeMode)) SetImeMode(source->ime_mode_);
    if (values.Contains(cvImeName)) SetImeName(source->ime_name_);
    v_alignment_ = source->v_alignment_;
    width_base_ = source->width_base_;
    visible_ = source->visible_;
    expanded_ = source->expanded_;
    expand_cols_ = source->expand_cols_;
    expand_style_ = source->expand_style_;
    button_style_ = source->button_style_;
    drop_down_rows_ = source->drop_down_rows_;
    drop_down_width_ = source->drop_down_width_;
    SetDropDownMenu(source->drop_down_menu_);
    if (source->pick_list_)
      SetPickList(source->pick_list_.get());
    else if (pick_list_)
      pick_list_->Clear();
    if (source->pick_text_)
      SetPickText(source->pick_text_.get());
    else if (pick_text_)
      pick_text_->Clear();
    pick_options_ = source->pick_options_;
    list_options_ = source->list_options_;
    SetLookupDataSet(source->lookup_data_set_);
    lookup_key_field_ = source->lookup_key_field_;
    lookup_list_fields_ = source->lookup_list_fields_;
    edit_memo_ = source->edit_memo_;
    show_edit_ = source->show_edit_;
    show_blob_ = source->show_blob_;
    check_box_ = source->check_box_;
    check_box_kind_ = source->check_box_kind_;
    check_box_style_ = source->check_box_style_;
    check_box_toggle_ = source->check_box_toggle_;
    check_box_values_ = source->check_box_values_;
    SetImages(source->images_);
    image_draw_ = source->image_draw_;
    image_offset_x_ = source->image_offset_x_;
    image_offset_y_ = source->image_offset_y_;
    transparent_ = source->transparent_;
    transparent_color_ = source->transparent_color_;
    wallpaper_ = source->wallpaper_;
    quick_draw_ = source->quick_draw_;
    auto_number_ = source->auto_number_;
    word_wrap_ = source->word_wrap_;
    ellipsis_ = source->ellipsis_;
    suppress_rtl_ = source->suppress_rtl_;
    hint_ = source->hint_;
    editor_hint_ = source->editor_hint_;
    tool_tips_ = source->tool_tips_;
    tool_tips_width_ = source->tool_tips_width_;
    SetPopupMenu(source->popup_menu_);
    dialog_options_ = source->dialog_options_;
    title_->Assign(source->title_.get());
    report_->Assign(source->report_.get());
    Changed(true);
  } catch (...) {
    // EndUpdate also runs when copying throws, so the collection's update count stays balanced.
    if (columns) columns->EndUpdate();
    throw;
  }
  if (columns) columns->EndUpdate();
}

// --- look

TAlignment TQColumn::Alignment() {
  return assigned_.Contains(cvAlignment) ? alignment_ : DefaultAlignment();
}

void TQColumn::SetAlignment(TAlignment Value) {
  if (assigned_.Contains(cvAlignment) && alignment_ == Value) return;
  alignment_ = Value;
  Assigned(cvAlignment);
  Changed(false);
}

TAlignment TQColumn::DefaultAlignment() {
  TField* field = Field();
  return field ? field->Alignment() : taLeftJustify;
}

bool TQColumn::IsAlignmentStored() {
  // Alignment is stored only when it was set and differs from the field's alignment.
  return assigned_.Contains(cvAlignment) && alignment_ != DefaultAlignment();
}

void TQColumn::SetVAlignment(TVAlignment Value) {
  if (v_alignment_ == Value) return;
  v_alignment_ = Value;
  Changed(false);
}

TColor TQColumn::Color() const { return assigned_.Contains(cvColor) ? color_ : DefaultColor(); }

void TQColumn::SetColor(TColor Value) {
  if (assigned_.Contains(cvColor) && color_ == Value) return;
  color_ = Value;
  Assigned(cvColor);
  Changed(false);
}

TColor TQColumn::DefaultColor() const {
  TQColumnHost* host = Host();
  return host ? host->HostColor() : clWindow;
}

const TFont& TQColumn::DefaultFont() const {
  TQColumnHost* host = Host();
  return host ? host->HostFont() : StandaloneFont();
}

// Copies the host's font into font_ while the column has no font of its own. refreshing_font_
// keeps that copy from marking cvFont through FontChanged.
void TQColumn::RefreshDefaultFont() const {
  if (assigned_.Contains(cvFont)) return;
  const TFont& source = DefaultFont();
  if (font_.Equals(source)) return;
  refreshing_font_ = true;
  font_.Assign(&source);
  refreshing_font_ = false;
}

TFont& TQColumn::Font() {
  RefreshDefaultFont();
  return font_;
}

const TFont& TQColumn::Font() const {
  RefreshDefaultFont();
  return font_;
}

// Marks cvFont and calls Changed through FontChanged whenever the Assign raises the font's
// OnChange.
void TQColumn::SetFont(const TFont& Value) { font_.Assign(&Value); }

void TQColumn::FontChanged() {
  if (refreshing_font_) return;
  Assigned(cvFont);
  Changed(false);
}

// --- width

int TQColumn::Width() {
  // A column that is not showing reports zero or a negative width: minus the grid line width, or
  // -1 without a host. While the grid is written out with stretching active, the stored value is
  // width_base_ instead of width_.
  TQColumnHost* host = Host();
  const bool writing = HostWriting();
  if (!writing && !Showing()) return host ? -VerticalLineWidth() : -1;
  if (!assigned_.Contains(cvWidth)) return DefaultWidth();
  if (writing && host && host->HostStretchActive()) return width_base_;
  return width_;
}

// The width of "0" times the field's display width, plus 4 pixels, widened to fit the title when
// titles are shown. For example, 7-pixel digits and a display width of 10 give 74. Without a host
// the width is 64; without a field it is the host's default column width.
int TQColumn::DefaultWidth() {
  TQColumnHost* host = Host();
  if (!host) return 64;
  TField* field = Field();
  if (!field) return host->HostDefaultColWidth();
  const TTextMeasurer& measurer = TextMeasurer();
  int width = measurer.TextWidth(Font(), "0") * field->DisplayWidth() + 4;
  const TQDBGridOptions options = host->HostOptions();
  if (options.Contains(dgTitles) && !options.Contains(dgTitleWidthOff))
    width = std::max(width, measurer.TextWidth(title_->Font(), title_->Caption()) + 4);
  return width;
}

bool TQColumn::IsWidthStored() {
  if (!assigned_.Contains(cvWidth)) return false;
  // A width of 64 is stored even when it matches DefaultWidth.
  return width_ != DefaultWidth() || width_ == 64;
}

// A default column's width lives in its field's display width, in characters of the column font.
void TQColumn::SetDisplayWidthFromPixels(TField* AField, int Value) {
  // Inverse of DefaultWidth, rounded to the nearest character. For example, 74 pixels with 7-pixel
  // digits gives (74 + 3 - 4) / 7 = 10. When "0" measures 0, the average width of the 52 letters
  // is used with a margin of 3.
  if (Value < 0) return;
  const TTextMeasurer& measurer = TextMeasurer();
  int c = measurer.TextWidth(Font(), "0");
  int margin = 4;
  if (c <= 0) {
    static constexpr const char* kSample = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    c = measurer.TextWidth(Font(), kSample) / 52;
    margin = 3;
  }
  if (c <= 0) return;
  // A display width of 0 means "the type's default" to the field: one character is the least.
  const std::int64_t chars = (static_cast<std::int64_t>(Value) + c / 2 - margin) / c;
  AField->SetDisplayWidth(static_cast<int>(std::clamp<std::int64_t>(chars, 1, INT32_MAX)));
}

void TQColumn::SetWidth(int Value) {
  // For a column with stored_ unset, the pixels go into the field's display width. Such a column
  // keeps its own width only while the host updates fields or when a width was already set.
  TQColumnHost* host = Host();
  bool keep = true;
  if (!stored_) {
    TField* field = host ? Field() : nullptr;
    if (field && !host->HostLoading()) SetDisplayWidthFromPixels(field, Value);
    keep = (host && host->HostUpdatingFields()) || assigned_.Contains(cvWidth);
  }
  if (width_min_ > -1 && Value < width_min_) Value = width_min_;
  if (width_max_ > -1 && Value > width_max_) Value = width_max_;
  // Without column lines a width of 0 is refused; with them, or without a host, 0 is accepted.
  const int least = host && !host->HostOptions().Contains(dgColLines) ? 1 : 0;
  // A value equal to the default is taken as the column's own only when a width was already set or
  // the grid is being read.
  if (keep && Value >= least &&
      (assigned_.Contains(cvWidth) || Value != DefaultWidth() || HostReading())) {
    width_ = Value;
    Assigned(cvWidth);
  }
  Changed(false);
  if (host && host->HostStretchActive() && !host->HostStretching()) {
    const int left_width = host->HostStretchLeftWidth();
    const int left_base = host->HostStretchLeftBase();
    // While stretching is active, the base width scales with the left part. For example, Value 100
    // with a left width of 200 and a left base of 400 gives a base of 200.
    if (left_width > 0 && left_base > 0)
      width_base_ = static_cast<int>(std::min<std::int64_t>(
          static_cast<std::int64_t>(Value) * left_base / left_width, INT32_MAX));
    host->HostStretchPass();
  }
}

// While stretching is active only the base width changes, and negative values are ignored;
// otherwise this is SetWidth.
void TQColumn::SetWidthBase(int Value) {
  TQColumnHost* host = Host();
  if (host && host->HostStretchActive()) {
    if (Value < 0) return;
    width_base_ = Value;
    if (!host->HostStretching()) host->HostStretchPass();
    return;
  }
  SetWidth(Value);
}

void TQColumn::ClampToLimit() {
  // Reapplies the limits to the current width through SetWidth. When the width is already inside
  // them, a stretch pass still runs.
  const int current = assigned_.Contains(cvWidth) ? width_ : DefaultWidth();
  if (width_min_ > -1 && current < width_min_) {
    SetWidth(width_min_);
  } else if (width_max_ > -1 && current > width_max_) {
    SetWidth(width_max_);
  } else {
    TQColumnHost* host = Host();
    if (host && host->HostStretchActive() && !host->HostStretching()) host->HostStretchPass();
  }
}

void TQColumn::SetWidthMin(int Value) {
  if (Value < -1) return;
  // A minimum above the maximum is lowered to the maximum; -1 means no minimum.
  if (width_max_ != -1 && Value > width_max_) Value = width_max_;
  if (width_min_ == Value) return;
  width_min_ = Value;
  ClampToLimit();
}

void TQColumn::SetWidthMax(int Value) {
  if (Value < -1) return;
  // A maximum below the minimum is raised to the minimum; -1 means no maximum.
  if (Value != -1 && Value < width_min_) Value = width_min_;
  if (width_max_ == Value) return;
  width_max_ = Value;
  ClampToLimit();
}

// Makes each buffered record active in turn with TActiveRecordScope and measures its display text,
// so only rows already in the link's buffer count. The widest text plus 4 gets the host's
// editor-button width added. Without an active link the result is the base width.
int TQColumn::OptimalWidth() {
  TQColumnHost* host = Host();
  if (!host || !host->HostDataLink().Active()) return WidthBase();
  TDataLink& link = host->HostDataLink();
  const TTextMeasurer& measurer = TextMeasurer();
  int widest = 0;
  for (int i = 0; i < link.RecordCount(); ++i) {
    TActiveRecordScope row(link, i);
    widest = std::max(widest, measurer.TextWidth(Font(), DisplayText()) + 4);
  }
  return widest + host->HostEditorButtonWidth(this);
}

// --- groups

void TQColumn::SetVisible(bool Value) {
  // Hiding or showing a column also reruns the stretch pass, because the space available to the
  // other columns changes.
  if (visible_ == Value) return;
  visible_ = Value;
  Changed(true);
  TQColumnHost* host = Host();
  if (host && host->HostStretchActive() && !host->HostStretching()) host->HostStretchPass();
}

void TQColumn::SetExpanded(bool Value) {
  if (expanded_ == Value) return;
  expanded_ = Value;
  TQColumnHost* host = Host();
  // While the host loads, only the flag changes and the host is not told.
  if (!host || host->HostLoading()) return;
  host->HostColumnExpandedChanged(this, Value);
}

void TQColumn::SetExpandCols(int Value) {
  Value = std::max(0, Value);
  if (expand_cols_ == Value) return;
  expand_cols_ = Value;
  Changed(true);
}

void TQColumn::SetExpandStyle(TQColumnExpandStyle Value) {
  if (expand_style_ == Value) return;
  expand_style_ = Value;
  Changed(false);
}

bool TQColumn::IsGroupHead() {
  // A column heads a group when it spans expand_cols_ following columns, or when its field is an
  // ADT or array field.
  if (expand_cols_ > 0) return true;
  TField* field = Field();
  return field && (field->DataType() == ftADT || field->DataType() == ftArray);
}

// For a child field, the parent is the nearest earlier column bound to the parent field. Otherwise
// it is the nearest earlier column whose expand_cols_ reaches this index: a column at 2 with
// expand_cols_ 3 is the parent of columns 3 to 5.
TQColumn* TQColumn::ParentColumn() {
  TQDBGridColumns* columns = Columns();
  if (!columns) return nullptr;
  const int index = Index();
  TField* field = Field();
  if (field && field->ParentField()) {
    for (int i = index - 1; i >= 0; --i)
      if (columns->Items(i)->Field() == field->ParentField()) return columns->Items(i);
    return nullptr;
  }
  for (int i = index - 1; i >= 0; --i)
    if (columns->Items(i)->expand_cols_ >= index - i) return columns->Items(i);
  return nullptr;
}

int TQColumn::Depth() {
  int depth = 0;
  for (TQColumn* parent = ParentColumn(); parent; parent = parent->ParentColumn()) ++depth;
  return depth;
}

bool TQColumn::IsAncestorOf(TQColumn* Column) {
  for (TQColumn* parent = Column ? Column->ParentColumn() : nullptr; parent;
       parent = parent->ParentColumn())
    if (parent == this) return true;
  return false;
}

bool TQColumn::EffectiveExpanded() { return expanded_ && IsGroupHead(); }

bool TQColumn::Showing() {
  // An expanded group head is not shown itself. A column shows only when it is visible and every
  // ancestor is both visible and expanded.
  if (EffectiveExpanded() || !visible_) return false;
  for (TQColumn* parent = ParentColumn(); parent; parent = parent->ParentColumn())
    if (!parent->visible_ || !parent->EffectiveExpanded()) return false;
  return true;
}

// Walks forward while the next columns descend from this one; without descendants the result is
// this column.
TQColumn* TQColumn::LastColumnOfGroup() {
  TQDBGridColumns* columns = Columns();
  if (!columns) return this;
  int next = Index() + 1;
  while (next < columns->Count() && IsAncestorOf(columns->Items(next))) ++next;
  return columns->Items(next - 1);
}

// Moves this column and all its descendants as one block, clamped so that the whole block fits.
// For example, with 10 columns, a block of 3 sent to index 9 lands at 7.
void TQColumn::SetIndex(int Value) {
  TQDBGridColumns* columns = Columns();
  if (!columns) return;
  TQColumnHost* host = Host();
  if (host) host->HostBeginLayout();
  columns->BeginUpdate();
  try {
    const int current = Index();
    const int size = LastColumnOfGroup()->Index() - current + 1;
    Value = std::clamp(Value, 0, columns->Count() - 1);
    const int target = std::min(Value, columns->Count() - size);
    if (target != current) {
      // The layout's own reconciliation moves default columns to follow the fields.
      if (!stored_ && host && host->HostDataLink().Active() && !host->HostUpdatingFields()) {
        // The column at the requested index, climbed up to this column's depth, gives the field
        // index that this column's field takes.
        TQColumn* there = columns->Items(Value);
        const int depth = Depth();
        while (there && there->Depth() > depth) there = there->ParentColumn();
        TField* mine = Field();
        TField* theirs = there ? there->Field() : nullptr;
        if (mine && theirs && mine != theirs) mine->SetIndex(theirs->Index());
      }
      std::vector<TQColumn*> group;
      for (int i = 0; i < size; ++i) group.push_back(columns->Items(current + i));
      // Moving right, the last one goes first, so that each lands where it belongs.
      if (target > current)
        for (int i = size - 1; i >= 0; --i) group[i]->TCollectionItem::SetIndex(target + i);
      else
        for (int i = 0; i < size; ++i) group[i]->TCollectionItem::SetIndex(target + i);
    }
  } catch (...) {
    // The collection update and the host layout are both closed even when the move throws.
    columns->EndUpdate();
    if (host) host->HostEndLayout();
    throw;
  }
  columns->EndUpdate();
  if (host) host->HostEndLayout();
}

// --- editing

bool TQColumn::ReadOnly() {
  return assigned_.Contains(cvReadOnly) ? read_only_ : DefaultReadOnly();
}

void TQColumn::SetReadOnly(bool Value) {
  if (assigned_.Contains(cvReadOnly) && read_only_ == Value) return;
  read_only_ = Value;
  Assigned(cvReadOnly);
  Changed(false);
}

// A read-only host makes every column read-only by default; otherwise the field decides, and
// without a field the column is writable.
bool TQColumn::DefaultReadOnly() {
  TQColumnHost* host = Host();
  if (host && host->HostReadOnly()) return true;
  TField* field = Field();
  return field && field->ReadOnly();
}

bool TQColumn::IsReadOnlyStored() {
  return assigned_.Contains(cvReadOnly) && read_only_ != DefaultReadOnly();
}

void TQColumn::SetButtonStyle(TQColumnButtonStyle Value) {
  if (button_style_ == Value) return;
  button_style_ = Value;
  Changed(false);
}

// The drop-down settings and several others below only store the value and do not call Changed.
void TQColumn::SetDropDownRows(int Value) { drop_down_rows_ = Value; }

void TQColumn::SetDropDownWidth(int Value) { drop_down_width_ = Value; }

void TQColumn::SetDropDownMenu(TPopupMenu* Value) {
  drop_down_menu_ = Value;
  WatchComponent(Value);
}

// Created on first use, so HasPickList can check for emptiness without creating the list.
TStrings* TQColumn::PickList() {
  if (!pick_list_) pick_list_ = std::make_unique<TStringList>();
  return pick_list_.get();
}

// Null clears an existing list rather than deleting it.
void TQColumn::SetPickList(const TStrings* Value) {
  if (!Value) {
    if (pick_list_) pick_list_->Clear();
    return;
  }
  PickList()->Assign(Value);
}

TStrings* TQColumn::PickText() {
  if (!pick_text_) pick_text_ = std::make_unique<TStringList>();
  return pick_text_.get();
}

void TQColumn::SetPickText(const TStrings* Value) {
  if (!Value) {
    if (pick_text_) pick_text_->Clear();
    return;
  }
  PickText()->Assign(Value);
}

bool TQColumn::HasPickList() const { return Has(pick_list_); }

bool TQColumn::HasPickText() const { return Has(pick_text_); }

void TQColumn::SetPickOptions(TQPickOptions Value) {
  if (pick_options_ == Value) return;
  pick_options_ = Value;
  Changed(false);
}

void TQColumn::SetListOptions(TQListOptions Value) { list_options_ = Value; }

void TQColumn::SetLookupDataSet(TDataSet* Value) {
  lookup_data_set_ = Value;
  WatchComponent(Value);
}

void TQColumn::SetLookupKeyField(const std::string& Value) { lookup_key_field_ = Value; }

void TQColumn::SetLookupListFields(const std::string& Value) { lookup_list_fields_ = Value; }

void TQColumn::SetEditMemo(bool Value) {
  if (edit_memo_ == Value) return;
  edit_memo_ = Value;
  Changed(false);
}

void TQColumn::SetShowEdit(bool Value) { show_edit_ = Value; }

void TQColumn::SetShowBlob(bool Value) {
  if (show_blob_ == Value) return;
  show_blob_ = Value;
  Changed(false);
}

TImeMode TQColumn::ImeMode() const {
  // Unset IME values read as imDontCare and an empty name. Setting them marks them assigned
  // without calling Changed.
  return assigned_.Contains(cvImeMode) ? ime_mode_ : imDontCare;
}

void TQColumn::SetImeMode(TImeMode Value) {
  ime_mode_ = Value;
  Assigned(cvImeMode);
}

TImeName TQColumn::ImeName() const {
  return assigned_.Contains(cvImeName) ? ime_name_ : TImeName();
}

void TQColumn::SetImeName(const TImeName& Value) {
  ime_name_ = Value;
  Assigned(cvImeName);
}

// --- check boxes and pictures

void TQColumn::SetCheckBox(bool Value) {
  if (check_box_ == Value) return;
  check_box_ = Value;
  Changed(false);
}

void TQColumn::SetCheckBoxKind(TCheckBoxKind Value) {
  if (check_box_kind_ == Value) return;
  check_box_kind_ = Value;
  Changed(false);
}

void TQColumn::SetCheckBoxStyle(TCheckBoxStyle Value) {
  if (check_box_style_ == Value) return;
  check_box_style_ = Value;
  Changed(false);
}

void TQColumn::SetCheckBoxToggle(TCheckBoxToggle Value) { check_box_toggle_ = Value; }

void TQColumn::SetCheckBoxValues(const std::string& Value) {
  if (check_box_values_ == Value) return;
  check_box_values_ = Value;
  Changed(false);
}

void TQColumn::SetImages(TImageList* Value) {
  if (images_ == Value) return;
  images_ = Value;
  WatchComponent(Value);
  Changed(false);
}

void TQColumn::SetImageDraw(TImageDraw Value) {
  if (image_draw_ == Value) return;
  image_draw_ = Value;
  Changed(false);
}

void TQColumn::SetImageOffsetX(int Value) {
  if (image_offset_x_ == Value) return;
  image_offset_x_ = Value;
  Changed(false);
}

void TQColumn::SetImageOffsetY(int Value) {
  if (image_offset_y_ == Value) return;
  image_offset_y_ = Value;
  Changed(false);
}

void TQColumn::SetTransparent(bool Value) {
  if (transparent_ == Value) return;
  transparent_ = Value;
  Changed(false);
}

void TQColumn::SetTransparentColor(TColor Value) {
  if (transparent_color_ == Value) return;
  transparent_color_ = Value;
  Changed(false);
}

void TQColumn::SetWallpaper(bool Value) {
  if (wallpaper_ == Value) return;
  wallpaper_ = Value;
  Changed(false);
}

void TQColumn::SetQuickDraw(bool Value) {
  if (quick_draw_ == Value) return;
  quick_draw_ = Value;
  Changed(false);
}

// --- text

void TQColumn::SetAutoNumber(bool Value) {
  if (auto_number_ == Value) return;
  auto_number_ = Value;
  Changed(false);
}

void TQColumn::SetWordWrap(bool Value) {
  if (word_wrap_ == Value) return;
  word_wrap_ = Value;
  Changed(false);
}

void TQColumn::SetEllipsis(bool Value) {
  if (ellipsis_ == Value) return;
  ellipsis_ = Value;
  Changed(false);
}

void TQColumn::SetSuppressRTL(bool Value) {
  if (suppress_rtl_ == Value) return;
  suppress_rtl_ = Value;
  Changed(false);
}

void TQColumn::SetHint(const std::string& Value) { hint_ = Value; }

void TQColumn::SetEditorHint(const std::string& Value) { editor_hint_ = Value; }

void TQColumn::SetToolTips(bool Value) { tool_tips_ = Value; }

void TQColumn::SetToolTipsWidth(TToolTipsWidth Value) { tool_tips_width_ = Value; }

void TQColumn::SetPopupMenu(TPopupMenu* Value) {
  popup_menu_ = Value;
  WatchComponent(Value);
}

void TQColumn::SetDialogOptions(TDialogOptions Value) { dialog_options_ = Value; }

std::string TQColumn::DisplayText() {
  // A memo field shows its full content when show_blob_ is on; any other field uses its
  // DisplayText. The text then goes through GetTextHook.
  std::string text;
  if (TField* field = Field())
    text = IsMemo(field) && show_blob_ ? field->AsString() : field->DisplayText();
  GetTextHook(text, tkDisplay);
  return text;
}

std::string TQColumn::EditText() {
  std::string text;
  // A memo's raw content is edited only with edit_memo_ on and no OnGetText handler on the field.
  if (TField* field = Field())
    text = IsMemo(field) && edit_memo_ && !field->OnGetText ? field->AsString() : field->Text();
  GetTextHook(text, tkEdit);
  return text;
}

std::string TQColumn::ReportText() {
  std::string text;
  if (TField* field = Field()) text = field->DisplayText();
  GetTextHook(text, tkReport);
  return text;
}

void TQColumn::SetEditText(const std::string& Value) {
  // Text equal to the current EditText is not written back. Otherwise SetTextHook turns the shown
  // text into the value to store before it reaches the field.
  if (Value == EditText()) return;
  std::string text = Value;
  SetTextHook(text);
  TField* field = Field();
  if (!field) return;
  if (IsMemo(field) && edit_memo_ && !field->OnSetText)
    field->SetAsString(text);
  else
    field->SetText(text);
}

// Turns a stored value into shown text. Auto numbering replaces the text (not in reports), then
// the value maps to a pick text, then the host's handler gets the result. With poStoreItemIndex
// the value is a 1-based number: a stored " 2" shows pick_text_ item 1.
void TQColumn::GetTextHook(std::string& Text, TTextKind Kind) {
  TQColumnHost* host = Host();
  if (auto_number_ && Kind != tkReport) {
    const int number = host ? host->HostRecordNumber() : 0;
    // A record number of 0 or less shows nothing, and 5 shows "5.".
    Text = number > 0 ? std::to_string(number) + "." : std::string();
  }
  if (pick_options_.Contains(poSelectPickText) && HasPickText()) {
    int index;
    if (pick_options_.Contains(poStoreItemIndex))
      index = ItemIndex(Text);
    else if (HasPickList())
      index = pick_list_->IndexOf(Text);
    else
      index = pick_text_->IndexOf(Text);
    // A value with no pick text is shown unchanged, unless poListItemsOnly blanks it.
    if (index >= 0 && index < pick_text_->Count())
      Text = pick_text_->Strings(index);
    else if (pick_options_.Contains(poListItemsOnly))
      Text.clear();
  } else if (HasPickList() && pick_options_.Contains(poListItemsOnly) &&
             pick_list_->IndexOf(Text) < 0) {
    Text.clear();
  }
  if (host) host->HostColGetText(this, Text, Kind);
}

// Reverses GetTextHook: the host's handler runs first, then shown text becomes the value to store.
// A picked text's index is sought in pick_text_, then, where the options allow, in pick_list_ or
// as a typed item number. The result is stored as the item number, the matching pick_list_ entry
// or the pick text itself.
void TQColumn::SetTextHook(std::string& Text) {
  if (TQColumnHost* host = Host()) host->HostColSetText(this, Text);
  const bool items_only = pick_options_.Contains(poListItemsOnly);
  if (pick_options_.Contains(poSelectPickText) && HasPickText()) {
    int index = pick_text_->IndexOf(Text);
    if (index < 0 && pick_options_.Contains(poAcceptPickList) && HasPickList())
      index = pick_list_->IndexOf(Text);
    if (index < 0 && pick_options_.Contains(poAcceptItemIndex)) index = ItemIndex(Text);
    if (index >= pick_text_->Count()) index = -1;
    if (index >= 0 && pick_options_.Contains(poStoreItemIndex)) {
      std::string digits = std::to_string(index + 1);
      TField* field = Field();
      // The number is padded on the left with spaces to the string field's size. For example,
      // index 2 in a field of size 4 becomes "   3".
      if (field && IsStringField(field) && static_cast<int>(digits.size()) < field->Size())
        digits.insert(0, static_cast<std::size_t>(field->Size()) - digits.size(), ' ');
      Text = digits;
      return;
    }
    if (index >= 0 && HasPickList()) {
      if (index < pick_list_->Count()) {
        Text = pick_list_->Strings(index);
        return;
      }
      // An index beyond pick_list_ is treated as not found.
      index = -1;
    }
    if (index >= 0)
      Text = pick_text_->Strings(index);
    else if (items_only)
      Text.clear();
    return;
  }
  // Without pick texts, a text not in the pick list can still be a typed item number when
  // poAcceptItemIndex is set. A text that is neither is blanked only with poListItemsOnly.
  if (HasPickList()) {
    int index = pick_list_->IndexOf(Text);
    if (index < 0 && pick_options_.Contains(poAcceptItemIndex)) index = ItemIndex(Text);
    if (index >= 0 && index < pick_list_->Count())
      Text = pick_list_->Strings(index);
    else if (items_only)
      Text.clear();
  }
}

// --- check box and image of the current record

std::string TQColumn::CheckedText() const {
  // The text before the first semicolon, or the whole string when there is none.
  const std::size_t semicolon = check_box_values_.find(';');
  return CutText(check_box_values_.substr(0, semicolon), kCheckBoxTextMax);
}

std::string TQColumn::UncheckedText() const {
  const std::size_t semicolon = check_box_values_.find(';');
  if (semicolon == std::string::npos) return {};
  return CutText(check_box_values_.substr(semicolon + 1), kCheckBoxTextMax);
}

// Without a field, the box shows whether the current record is in the host's selection. With a
// field, its text after GetTextHook is compared case-insensitively with the ticked and unticked
// texts, and any other text reads as grayed.
TQCheckBoxState TQColumn::CheckBoxState() {
  TField* field = Field();
  if (!field) {
    TQColumnHost* host = Host();
    return host && host->HostCurrentRowSelected() ? cbsChecked : cbsUnchecked;
  }
  std::string text = field->Text();
  GetTextHook(text, tkEdit);
  if (AnsiSameText(text, CheckedText())) return cbsChecked;
  // Without ";" there is no unticked text: only the ticked one is recognised.
  if (check_box_values_.find(';') != std::string::npos && AnsiSameText(text, UncheckedText()))
    return cbsUnchecked;
  return cbsGrayed;
}

// Without a field this toggles the current record's selection. Otherwise it returns false when the
// column is read-only, the field cannot be modified or the link cannot enter edit mode. A grayed
// box becomes ticked, and the new text passes through SetTextHook before it is written.
bool TQColumn::ToggleCheckBox() {
  TQColumnHost* host = Host();
  TField* field = Field();
  if (!field) {
    if (!host) return false;
    host->HostSetCurrentRowSelected(!host->HostCurrentRowSelected());
    return true;
  }
  if (ReadOnly() || !field->CanModify()) return false;
  std::string text = CheckBoxState() == cbsChecked ? UncheckedText() : CheckedText();
  SetTextHook(text);
  if (host && !host->HostDataLink().Edit()) return false;
  field->SetText(text);
  return true;
}

int TQColumn::ImageIndex() {
  if (check_box_) {
    // Check-box images come in threes per kind: index = state + 3 × kind. When the image list is
    // too short, the kind is dropped with % 3. For example, a state value of 2 with kind 1 gives
    // 5, or 2 with only 5 images.
    int index = static_cast<int>(CheckBoxState()) + 3 * static_cast<int>(check_box_kind_);
    if (images_ && images_->Count() <= index) index %= 3;
    return index;
  }
  TField* field = Field();
  if (!field) return -1;
  // Without a check box, a boolean field gives 1 or 0 and any other field gives its text as an
  // integer; text that is not an integer, or no field, gives -1.
  if (field->DataType() == ftBoolean) return field->AsBoolean() ? 1 : 0;
  int value = 0;
  return TryStrToInt(Trim(field->Text()), value) ? value : -1;
}
