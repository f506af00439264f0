/*
 * Reports a BLOB stream's pending write once: it marks the field Modified and calls DataWritten,
 * but only while the field's set is editing or inserting.
 */
#include "framework/db/blob_stream.h"

#include <exception>

#include "framework/core/ui_hooks.h"
#include "framework/db/blob_fields.h"
#include "framework/db/dataset.h"

TDataSetBlobStream::~TDataSetBlobStream() {
  try {
    ReportWrite();
  } catch (...) {
    HandleException(std::current_exception());
  }
}

void TDataSetBlobStream::ReportWrite() {
  if (!changed_) return;
  // Cleared before the checks, so a write made outside edit state is dropped rather than reported
  // later.
  changed_ = false;
  TDataSet* ds = field_->DataSet();
  if (ds == nullptr || (ds->State() != dsEdit && ds->State() != dsInsert)) return;
  if (auto* blob = dynamic_cast<TBlobField*>(field_)) blob->SetModified(true);
  field_->DataWritten();
}
