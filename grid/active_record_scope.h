// TActiveRecordScope: puts a row of a data link's buffer under the fields for the length of a
// scope (painting, measuring) and puts the link's active record back whatever happens. Nothing is
// fetched. Main thread only.
#pragma once

#include "framework/db/data_link.h"

class TActiveRecordScope {
 public:
  TActiveRecordScope(TDataLink& Link, int Row) : link_(Link), old_(Link.ActiveRecord()) {
    link_.SetActiveRecord(Row);
  }
  ~TActiveRecordScope() { link_.SetActiveRecord(old_); }
  TActiveRecordScope(const TActiveRecordScope&) = delete;
  TActiveRecordScope& operator=(const TActiveRecordScope&) = delete;

 private:
  TDataLink& link_;
  int old_;
};
