// TDataSetBlobStream: the base of the streams a record set's CreateBlobStream hands out for a BLOB
// field. Changing the value through the stream counts as editing the field: the field becomes
// Modified and the set hears of the change (its Modified flag, OnChange, the links' RecordChanged),
// so the next move posts the edit instead of cancelling it. A descendant stores each write in the
// record before it returns and calls ValueChanged(); the report is made once, by ReportWrite() or
// when the stream goes away. The stream must not outlive its field. Main thread only.
#pragma once

#include "framework/core/streams.h"
#include "framework/db/db_types.h"

class TField;

class TDataSetBlobStream : public TStream {
 public:
  ~TDataSetBlobStream() override;
  TDataSetBlobStream(const TDataSetBlobStream&) = delete;
  TDataSetBlobStream& operator=(const TDataSetBlobStream&) = delete;
  std::string ClassName() const override { return "TDataSetBlobStream"; }

  TField* Field() const { return field_; }
  TBlobStreamMode Mode() const { return mode_; }
  // Reports the change now when the value changed since the last report; raises what the field's
  // handlers raise. The destructor reports what is left and hands a failure to the application's
  // exception handler instead. Nothing is reported once the set left edit or insert state.
  void ReportWrite();

 protected:
  TDataSetBlobStream(TField* Field, TBlobStreamMode Mode) : field_(Field), mode_(Mode) {}
  // Called by descendants whenever the value changed (a write, a truncation, a bmWrite open).
  void ValueChanged() { changed_ = true; }

 private:
  TField* field_;
  TBlobStreamMode mode_;
  bool changed_ = false;
};
