// Oci7Cursor: what a cursor data area stands for — a statement handle of this library with its own
// error handle, the binds and defines the client gave (obndra, odefin) mapped onto bind and define
// handles, the deferred-parse state, and a copy of every LONG column of the rows last fetched so
// that oflng can read them by offset. Fills the published fields of its data area after each call.
// Used by one call at a time, like its data area.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "embedded/oci/oci7_areas.h"
#include "ociapi/oci_functions.h"

namespace ociembedded::oci {

class Oci7Logon;
class StmtHandle;

// A client buffer of obndra or odefin: `size` bytes per element, packed.
struct Oci7Buffer {
  ub1* data = nullptr;
  sb4 size = 0;
  sword type = 0;
  sb2* indicators = nullptr;
  ub2* lengths = nullptr;
  ub2* rcodes = nullptr;
};

// What odescr reports of one select-list item.
struct Oci7Column {
  sb4 db_size = 0;
  sb2 db_type = 0;
  std::string name;
  sb4 display_size = 0;
  sb2 precision = 0;
  sb2 scale = 0;
  sb2 nullable = 0;
};

class Oci7Cursor : public Oci7State {
 public:
  explicit Oci7Cursor(Oci7Logon& logon) : Oci7State(Kind::kCursor), logon_(logon) {}
  ~Oci7Cursor() override;

  Oci7Outcome Open();
  Oci7Logon& Logon() const { return logon_; }

  // Deferred: errors surface at the next execute or describe. Otherwise the text is parsed now,
  // and DDL runs now.
  Oci7Outcome Parse(std::string sql, bool deferred);
  // A buffer of type SQLT_CUR is another cursor data area: its statement receives the cursor the
  // execution opens (a REF cursor of a PL/SQL block), which is then fetched without a parse.
  Oci7Outcome Bind(const std::string& name, const Oci7Buffer& buffer, ub4 max_elements,
                   ub4* current_elements);
  Oci7Outcome Define(sword position, const Oci7Buffer& buffer);
  Oci7Outcome Describe(sword position, Oci7Column& column);
  Oci7Outcome Execute(ub4 iterations, ub4 row_offset);
  Oci7Outcome Fetch(ub4 rows);
  // Fetch of exactly `rows` rows: ORA-01422 when the query has more (the cursor is cancelled).
  Oci7Outcome FetchExact(ub4 rows);
  Oci7Outcome Cancel();
  // Bytes of the LONG column at `position` of the last row fetched, from `offset` on.
  Oci7Outcome ReadLong(sword position, ub1* buf, sb4 size, ub4* returned, sb4 offset);

  // Rows processed, function code, parse error offset and ROWID into the area.
  void Publish(cda_def& area) const;

 private:
  // One LONG column kept whole per row of the batch.
  struct LongColumn {
    ub4 position = 0;
    OCIDefine* handle = nullptr;
    std::vector<std::string> rows;
    std::vector<sb2> indicators;
    ub4 piece_length = 0;
    bool piece_open = false;
    ub4 row = 0;
  };
  struct ClientDefine {
    Oci7Buffer buffer;
    OCIDefine* handle = nullptr;
  };

  static sb4 LongPiece(void* context, OCIDefine*, ub4 row, void** buf, ub4** length, ub1* piece,
                       void** indicator, ub2** rcode);
  StmtHandle* Statement() const;
  bool IsQuery() const;
  Oci7Outcome Outcome(sword status) const;
  Oci7Outcome EnsureDescribed();
  Oci7Outcome BindCursor(const std::string& name, const Oci7Buffer& buffer);
  // Made the result set of another cursor's execution.
  void AdoptResultSet();
  Oci7Outcome ApplyDefines();
  void CloseLongPieces();
  // Whether another row follows, read into scratch buffers so that the client's stay intact.
  bool AnotherRowFollows();
  Oci7Outcome CopyLongColumns(ub4 rows);

  Oci7Logon& logon_;
  OCIStmt* stmt_ = nullptr;
  OCIError* err_ = nullptr;
  bool parsed_ = false;
  bool ddl_done_ = false;    // a DDL statement already ran at parse time
  bool result_set_ = false;  // a cursor opened by another cursor's execution
  bool described_ = false;
  bool defines_applied_ = false;
  std::map<std::string, OCIBind*> binds_;
  std::map<std::string, const cda_def*> cursor_binds_;  // by bind name
  std::map<ub4, ClientDefine> defines_;
  std::map<ub4, LongColumn> longs_;
  ub4 last_batch_rows_ = 0;
  ub4 peeked_rows_ = 0;  // read by AnotherRowFollows, not counted as processed
};

}  // namespace ociembedded::oci
