/*
 * Holds a column's title settings. Caption, alignment, colour and font follow defaults until the
 * setters add their flag to the owning column's assigned set. The defaults are the field's display
 * name, left-justified, the grid's fixed colour and the grid's title font. Changes go to the
 * column's NotifyChanged, and header and font changes count as changes of the whole collection. A
 * group member's header levels are built from its parent's effective header and caption, joined by
 * '|'. Markers are registered in the collection's marker list, whose order gives OrderIndex.
 */
#include "grid/column_title.h"

#include <algorithm>

#include "framework/db/data_link.h"
#include "framework/db/field.h"
#include "framework/gui/popup_menu.h"
#include "grid/column.h"
#include "grid/column_host.h"
#include "grid/db_grid_columns.h"

namespace {

// Returns the Level-th piece between '|' separators, or empty when there are too few bars. For
// "A|B|C", level 1 gives "B", and level 2 starts at 4; find returns npos there, so substr takes
// the rest, "C".
std::string Part(const std::string& Text, int Level) {
  if (Level < 0) return {};
  std::size_t start = 0;
  for (int i = 0; i < Level; ++i) {
    std::size_t bar = Text.find('|', start);
    if (bar == std::string::npos) return {};
    start = bar + 1;
  }
  return Text.substr(start, Text.find('|', start) - start);
}

// Built once; used as the title font of a column that has no grid.
const TFont& StandaloneFont() {
  static const TFont font;
  return font;
}

}  // namespace

TQColumnTitle::TQColumnTitle(TQColumn* Column) : column_(Column) {
  // Every change of the font marks it assigned, except while RefreshDefaultFont copies in the
  // default.
  font_.OnChange = [this](TObject*) { FontChanged(); };
}

// Caption, alignment, colour and font are copied only where the source column had assigned them,
// and they go through the setters so they become assigned here too. Marker and menus also go
// through their setters, so the marker list and the component watch stay in step. The copy ends
// with one change of the whole collection.
void TQColumnTitle::Assign(const TPersistent* Source) {
  auto* source = dynamic_cast<const TQColumnTitle*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  const TQColumnValues values = source->column_->AssignedValues();
  if (values.Contains(cvTitleCaption)) SetCaption(source->Caption());
  if (values.Contains(cvTitleAlignment)) SetAlignment(source->Alignment());
  if (values.Contains(cvTitleColor)) SetColor(source->Color());
  if (values.Contains(cvTitleFont)) SetFont(source->Font());
  v_alignment_ = source->v_alignment_;
  word_wrap_ = source->word_wrap_;
  ellipsis_ = source->ellipsis_;
  header_ = source->header_;
  header_hint_ = source->header_hint_;
  hint_ = source->hint_;
  image_index_ = source->image_index_;
  button_ = source->button_;
  auto_toggle_ = source->auto_toggle_;
  marker_index_ = source->marker_index_;
  SetMarker(source->marker_);
  SetDropDownMenu(source->drop_down_menu_);
  SetPopupMenu(source->popup_menu_);
  Changed(true);
}

std::string TQColumnTitle::Caption() const {
  return column_->AssignedValues().Contains(cvTitleCaption) ? caption_ : DefaultCaption();
}

// A column the grid made for a field keeps no caption. The value goes to the field's DisplayLabel
// while the link is active and is otherwise dropped. The equality test applies only once the
// caption is assigned, so setting the default text still marks it assigned.
void TQColumnTitle::SetCaption(const std::string& Value) {
  if (!column_->IsStored()) {
    TQColumnHost* host = column_->Host();
    if (host && host->HostDataLink().Active())
      if (TField* field = column_->Field()) field->SetDisplayLabel(Value);
    return;
  }
  if (column_->AssignedValues().Contains(cvTitleCaption) && caption_ == Value) return;
  caption_ = Value;
  column_->Assigned(cvTitleCaption);
  Changed();
}

std::string TQColumnTitle::DefaultCaption() const {
  if (TField* field = column_->Field()) return field->DisplayName();
  return column_->FieldName();
}

// An assigned caption equal to the default text is not written to the form.
bool TQColumnTitle::IsCaptionStored() const {
  return column_->AssignedValues().Contains(cvTitleCaption) && caption_ != DefaultCaption();
}

TAlignment TQColumnTitle::Alignment() const {
  return column_->AssignedValues().Contains(cvTitleAlignment) ? alignment_ : taLeftJustify;
}

// As with the caption, assigning taLeftJustify on an unassigned title still sets the flag.
void TQColumnTitle::SetAlignment(TAlignment Value) {
  if (column_->AssignedValues().Contains(cvTitleAlignment) && alignment_ == Value) return;
  alignment_ = Value;
  column_->Assigned(cvTitleAlignment);
  Changed();
}

bool TQColumnTitle::IsAlignmentStored() const {
  return column_->AssignedValues().Contains(cvTitleAlignment) && alignment_ != taLeftJustify;
}

void TQColumnTitle::SetVAlignment(TVAlignment Value) {
  if (v_alignment_ == Value) return;
  v_alignment_ = Value;
  Changed();
}

TColor TQColumnTitle::Color() const {
  return column_->AssignedValues().Contains(cvTitleColor) ? color_ : DefaultColor();
}

void TQColumnTitle::SetColor(TColor Value) {
  if (column_->AssignedValues().Contains(cvTitleColor) && color_ == Value) return;
  color_ = Value;
  column_->Assigned(cvTitleColor);
  Changed();
}

TColor TQColumnTitle::DefaultColor() const {
  TQColumnHost* host = column_->Host();
  return host ? host->HostFixedColor() : clBtnFace;
}

bool TQColumnTitle::IsColorStored() const {
  return column_->AssignedValues().Contains(cvTitleColor);
}

// An unassigned font is refreshed from the grid's title font whenever it differs, so that a
// caller who changes it (and so assigns it) starts from what was shown.
void TQColumnTitle::RefreshDefaultFont() const {
  if (column_->AssignedValues().Contains(cvTitleFont)) return;
  TQColumnHost* host = column_->Host();
  const TFont& source = host ? host->HostTitleFont() : StandaloneFont();
  if (font_.Equals(source)) return;
  // Stops FontChanged from treating the copy of the default as an assignment.
  refreshing_font_ = true;
  font_.Assign(&source);
  refreshing_font_ = false;
}

TFont& TQColumnTitle::Font() {
  RefreshDefaultFont();
  return font_;
}

const TFont& TQColumnTitle::Font() const {
  RefreshDefaultFont();
  return font_;
}

void TQColumnTitle::SetFont(const TFont& Value) { font_.Assign(&Value); }

bool TQColumnTitle::IsFontStored() const { return column_->AssignedValues().Contains(cvTitleFont); }

void TQColumnTitle::FontChanged() {
  if (refreshing_font_) return;
  column_->Assigned(cvTitleFont);
  Changed(true);  // title row heights follow the font
}

void TQColumnTitle::SetWordWrap(bool Value) {
  if (word_wrap_ == Value) return;
  word_wrap_ = Value;
  Changed();
}

void TQColumnTitle::SetEllipsis(bool Value) {
  if (ellipsis_ == Value) return;
  ellipsis_ = Value;
  Changed();
}

void TQColumnTitle::SetHeader(const std::string& Value) {
  if (header_ == Value) return;
  header_ = Value;
  Changed(true);  // the header bands may gain or lose a level
}

void TQColumnTitle::SetHeaderHint(const std::string& Value) { header_hint_ = Value; }

void TQColumnTitle::SetHint(const std::string& Value) { hint_ = Value; }

void TQColumnTitle::SetImageIndex(int Value) {
  if (image_index_ == Value) return;
  image_index_ = Value;
  Changed();
}

void TQColumnTitle::SetButton(bool Value) {
  if (button_ == Value) return;
  button_ = Value;
  Changed();
}

void TQColumnTitle::SetAutoToggle(bool Value) { auto_toggle_ = Value; }

// The collection's marker list is updated even when the value is unchanged: tmNone removes the
// column and any other value adds it.
void TQColumnTitle::SetMarker(TMarker Value) {
  TQDBGridColumns* columns = column_->Columns();
  if (columns) {
    if (Value == tmNone)
      columns->RemoveMarker(column_);
    else
      columns->AddMarker(column_);
  }
  if (marker_ == Value) return;
  marker_ = Value;
  Changed();
}

void TQColumnTitle::SetMarkerIndex(int Value) {
  if (marker_index_ == Value) return;
  marker_index_ = Value;
  Changed();
}

// The column's position in the collection's marker list, so the second marked column gives 1.
// Returns -1 with no collection or when the column is not listed.
int TQColumnTitle::OrderIndex() const {
  TQDBGridColumns* columns = column_->Columns();
  if (!columns) return -1;
  const auto& list = columns->MarkerColumns();
  auto it = std::find(list.begin(), list.end(), column_);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The collection decides where the column lands; with no collection nothing happens.
void TQColumnTitle::SetOrderIndex(int Value) {
  if (TQDBGridColumns* columns = column_->Columns()) columns->SetMarkerPosition(column_, Value);
}

void TQColumnTitle::SetDropDownMenu(TPopupMenu* Value) {
  drop_down_menu_ = Value;
  column_->WatchComponent(Value);
}

void TQColumnTitle::SetPopupMenu(TPopupMenu* Value) {
  popup_menu_ = Value;
  column_->WatchComponent(Value);
}

// Example: a parent with no header and caption "Address" gives a child without a header "Address";
// a child header "Home" makes it "Address|Home". A parent header "Contact" gives
// "Contact|Address". When both parent parts are empty, " " keeps the parent's level so the bands
// still line up.
std::string TQColumnTitle::EffectiveHeader() const {
  TQColumn* parent = column_->ParentColumn();
  if (!parent) return header_;
  const std::string parent_header = parent->Title()->EffectiveHeader();
  const std::string parent_caption = parent->Title()->Caption();
  std::string result =
      parent_header.empty() ? parent_caption : parent_header + "|" + parent_caption;
  if (result.empty()) result = " ";
  if (!header_.empty()) result += "|" + header_;
  return result;
}

// "Contact|Address" has two levels; an empty header has none.
int TQColumnTitle::HeaderLevels() const {
  const std::string header = EffectiveHeader();
  if (header.empty()) return 0;
  return 1 + static_cast<int>(std::count(header.begin(), header.end(), '|'));
}

std::string TQColumnTitle::HeaderText(int Level) const { return Part(EffectiveHeader(), Level); }

// The parent's own caption level takes the parent title's Hint. The child's header hint is added
// only when the child has a header, so the hint levels match EffectiveHeader. Example: a root
// parent with header "Contact" (one level) and hints "C" and title hint "A" gives "C|A".
std::string TQColumnTitle::EffectiveHeaderHint() const {
  TQColumn* parent = column_->ParentColumn();
  if (!parent) return header_hint_;
  // One part per level of the parent's header, so that the levels line up.
  const TQColumnTitle* head = parent->Title();
  const std::string head_hints = head->EffectiveHeaderHint();
  std::string result;
  for (int level = 0; level < head->HeaderLevels(); ++level)
    result += Part(head_hints, level) + "|";
  result += head->Hint();
  if (!header_.empty()) result += "|" + header_hint_;
  return result;
}

std::string TQColumnTitle::HeaderHintText(int Level) const {
  return Part(EffectiveHeaderHint(), Level);
}

// Leaves colour, font, menus and the column's assigned flags as they are. The marker goes through
// SetMarker, so the collection drops the column, and a changed marker still sends a notification.
void TQColumnTitle::RestoreDefaults() {
  caption_.clear();
  alignment_ = taLeftJustify;
  v_alignment_ = tvCenter;
  word_wrap_ = true;
  ellipsis_ = true;
  header_.clear();
  header_hint_.clear();
  hint_.clear();
  image_index_ = -1;
  button_ = true;
  auto_toggle_ = true;
  marker_index_ = -1;
  SetMarker(tmNone);
}

// AllItems asks the grid to treat the change as one of the whole collection rather than of this
// column.
void TQColumnTitle::Changed(bool AllItems) { column_->NotifyChanged(AllItems); }
