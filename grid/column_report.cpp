/*
 * Keeps a column's report settings and copies them with the column. Each setter ignores an
 * unchanged value and otherwise passes the change on to the owning column as a change of that one
 * item. Assign copies every setting from another report and sends a single notification; any other
 * kind of source goes to the base class. RestoreDefaults resets the settings without sending a
 * notification.
 */
#include "grid/column_report.h"

#include "grid/column.h"

void TQColumnReport::Assign(const TPersistent* Source) {
  auto* source = dynamic_cast<const TQColumnReport*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  auto_height_ = source->auto_height_;
  dialog_options_ = source->dialog_options_;
  total_mask_ = source->total_mask_;
  total_text_ = source->total_text_;
  total_type_ = source->total_type_;
  visible_ = source->visible_;
  Changed();
}

void TQColumnReport::SetAutoHeight(bool Value) {
  if (auto_height_ == Value) return;
  auto_height_ = Value;
  Changed();
}

void TQColumnReport::SetDialogOptions(TDialogOptions Value) {
  if (dialog_options_ == Value) return;
  dialog_options_ = Value;
  Changed();
}

void TQColumnReport::SetTotalMask(const std::string& Value) {
  if (total_mask_ == Value) return;
  total_mask_ = Value;
  Changed();
}

void TQColumnReport::SetTotalText(const std::string& Value) {
  if (total_text_ == Value) return;
  total_text_ = Value;
  Changed();
}

void TQColumnReport::SetTotalType(TTotalType Value) {
  if (total_type_ == Value) return;
  total_type_ = Value;
  Changed();
}

void TQColumnReport::SetVisible(bool Value) {
  if (visible_ == Value) return;
  visible_ = Value;
  Changed();
}

// Sends no notification, so the caller decides whether the grid hears of the reset.
void TQColumnReport::RestoreDefaults() {
  auto_height_ = false;
  dialog_options_ = DefaultDialogOptions;
  total_mask_.clear();
  total_text_.clear();
  total_type_ = ttNone;
  visible_ = true;
}

// Nothing on screen depends on the report, but the stored form does.
void TQColumnReport::Changed() {
  // A report built without a column keeps its settings silently.
  if (column_) column_->NotifyChanged(false);
}
