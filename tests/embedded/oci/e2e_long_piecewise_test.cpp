// LONG and LONG RAW values of a megabyte and more: binds of every size-carrying type, execute-time
// pieces (polled and through in-bind callbacks), dynamic fetch through define callbacks and by
// polling, and plain defines that truncate.
#include <algorithm>
#include <cstring>
#include <map>

#include "tests/embedded/oci/e2e_oci_client.h"

namespace oci_e2e {
namespace {

// 1 << 20 is 1048576 bytes.
constexpr size_t kMegabyte = 1 << 20;

// Text without NULs for LONG; every byte value, NULs included, for LONG RAW.
std::string Pattern(size_t n, bool binary) {
  // Text case: 'a' + (i*7 + i/26) % 26 gives a, h, o… for i = 0, 1, 2. Binary case: (i*7 + i/256)
  // & 0xFF shifts by one every 256 bytes (i = 256 gives 0x01), so the pattern does not repeat with
  // a period a piece size could line up with.
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i)
    s[i] = binary ? static_cast<char>((i * 7 + i / 256) & 0xFF)
                  : static_cast<char>('a' + (i * 7 + i / 26) % 26);
  return s;
}

// A define callback that hands out pieces growing from 4096 to 32768 bytes and records them.
struct PieceCollector {
  // There is one heap buffer per piece. If the outer vector grows, it moves the inner vectors, and
  // a move keeps each inner data pointer, so buffers already handed out stay valid.
  std::vector<std::vector<char>> buffers;
  std::vector<ub4> lengths;  // the room offered, then what the library wrote
  std::vector<ub1> pieces;
  sb2 ind = 0;
  // Records the row iteration of each callback, one entry per piece.
  std::vector<ub4> rows;

  // Joins the first lengths[i] bytes of each buffer. By now lengths[i] holds what the library
  // wrote, not the room offered.
  std::string Value() const {
    std::string v;
    for (size_t i = 0; i < buffers.size(); ++i) v.append(buffers[i].data(), lengths[i]);
    return v;
  }
  // Assigns a fresh object so the next row starts again at a 4096-byte piece with an empty
  // history.
  void Reset() { *this = PieceCollector(); }

  static sb4 Callback(void* ctx, OCIDefine*, ub4 iter, void** buf, ub4** alen, ub1* piece,
                      void** ind, ub2** rcode) {
    auto* self = static_cast<PieceCollector*>(ctx);
    // The first piece is 4096; pieces 2 to 4 are 4096 << 1, << 2 and << 3 = 8192, 16384 and 32768;
    // all later pieces are 32768. For 100000 bytes, 4096+8192+16384+32768+32768 = 94208, leaving
    // 5792 for the sixth piece.
    ub4 size = self->lengths.empty()      ? 4096
               : self->lengths.size() < 4 ? 4096u << self->lengths.size()
                                          : 32768;
    self->pieces.push_back(*piece);
    self->rows.push_back(iter);
    self->buffers.emplace_back(size);
    // Reserving 64 once means the vector never reallocates while it is at or below 64 entries, so
    // the *alen pointer into it stays put.
    self->lengths.reserve(64);  // keeps *alen valid while more pieces arrive
    // At 64 recorded pieces the callback fails rather than grow the vector and leave the library
    // an invalidated *alen.
    if (self->lengths.size() == self->lengths.capacity()) return OCI_ERROR;
    self->lengths.push_back(size);
    *buf = self->buffers.back().data();
    *alen = &self->lengths.back();
    *ind = &self->ind;
    *rcode = nullptr;
    return OCI_CONTINUE;
  }
};

class LongValues : public DatabaseFixture {
 protected:
  // Creates the LONG table tl and the LONG RAW table tr that every test here inserts into.
  void SetUp() override {
    s = Admin();
    s->Run("create table tl (id number, l long)");
    s->Run("create table tr (id number, r long raw)");
  }

  // Binds `bytes` whole as `dty` (no actual-length array: the buffer size is the length).
  sword InsertWhole(const char* table, ub2 dty, std::string bytes) {
    std::string sql = std::string("insert into ") + table + " values (1, :v)";
    OCIStmt* st = s->Prepare(sql);
    OCIBind* b = nullptr;
    // The value size is the full buffer size cast to sb4, so it must stay below 2^31. The bytes
    // are taken by value, so they live until the execute has run.
    EXPECT_EQ(Oci().OCIBindByName(st, &b, s->err, T(":v"), -1, bytes.data(),
                                  static_cast<sb4>(bytes.size()), dty, nullptr, nullptr, nullptr, 0,
                                  nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    sword rc = Oci().OCIStmtExecute(s->svc, st, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    s->Free(st);
    return rc;
  }

  // Reads column 1 of the single row of `sql` through a polled dynamic define with `piece`-byte
  // buffers; also checks the piece protocol as it goes.
  std::string FetchPolled(const std::string& sql, ub2 dty, ub4 piece_size, sb2* ind_out = nullptr) {
    OCIStmt* st = s->Prepare(sql);
    OCIDefine* d = nullptr;
    // The null buffer, the maximum size and OCI_DYNAMIC_FETCH defer the buffer, so each fetch that
    // reaches the column returns OCI_NEED_DATA and asks for a piece.
    EXPECT_EQ(Oci().OCIDefineByPos(st, &d, s->err, 1, nullptr, 0x7FFFFFFF, dty, nullptr, nullptr,
                                   nullptr, OCI_DYNAMIC_FETCH),
              OCI_SUCCESS);
    // Zero iterations on a query only executes it. The first fetch below is what starts the piece
    // exchange.
    sword rc = Oci().OCIStmtExecute(s->svc, st, s->err, 0, 0, nullptr, nullptr, OCI_DEFAULT);
    EXPECT_EQ(rc, OCI_SUCCESS) << s->ErrorText();
    rc = Oci().OCIStmtFetch(st, s->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
    std::string value;
    std::vector<char> buf(piece_size);
    sb2 ind = 0;
    bool first = true;
    while (rc == OCI_NEED_DATA) {
      void* h = nullptr;
      // iter, index and piece are preset to 9 so the checks fail if OCIStmtGetPieceInfo leaves
      // them unwritten.
      ub4 htype = 0, iter = 9, index = 9;
      ub1 in_out = 0, piece = 9;
      EXPECT_EQ(Oci().OCIStmtGetPieceInfo(st, s->err, &h, &htype, &in_out, &iter, &index, &piece),
                OCI_SUCCESS);
      EXPECT_EQ(h, d);
      EXPECT_EQ(htype, static_cast<ub4>(OCI_HTYPE_DEFINE));
      EXPECT_EQ(in_out, OCI_PARAM_OUT);
      EXPECT_EQ(iter, 0u);
      EXPECT_EQ(piece, first ? OCI_FIRST_PIECE : OCI_NEXT_PIECE);
      first = false;
      // alen goes in as the room in buf and comes back as the bytes written, which is valid only
      // after the fetch that follows.
      ub4 alen = piece_size;
      EXPECT_EQ(
          Oci().OCIStmtSetPieceInfo(h, htype, s->err, buf.data(), &alen, piece, &ind, nullptr),
          OCI_SUCCESS);
      rc = Oci().OCIStmtFetch(st, s->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
      EXPECT_LE(alen, piece_size);
      // The bytes are appended after the fetch because the fetch is what fills buf.
      value.append(buf.data(), alen);
    }
    EXPECT_EQ(rc, OCI_SUCCESS) << s->ErrorText();
    EXPECT_FALSE(first) << "no piece was asked for";
    if (ind_out) *ind_out = ind;
    s->Free(st);
    return value;
  }

  std::unique_ptr<Session> s;
};

TEST_F(LongValues, EverySizeCarryingTypeRoundTripsAMegabyte) {
  struct Case {
    const char* table;
    ub2 dty;
    size_t prefix;  // the length-prefixed types carry a 4-byte length before the data
    bool binary;
  };
  // Each table is tried with its own LONG type, the plain character or binary type, and the
  // length-prefixed type.
  const Case cases[] = {
      {"tl", SQLT_LNG, 0, false}, {"tl", SQLT_CHR, 0, false}, {"tl", SQLT_LVC, 4, false},
      {"tr", SQLT_LBI, 0, true},  {"tr", SQLT_BIN, 0, true},  {"tr", SQLT_LVB, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dty " << c.dty);
    s->Run(std::string("delete from ") + c.table);
    // kMegabyte + 17 is 1048593 bytes: 16 full 65536-byte pieces plus 17 bytes, so the last polled
    // piece is short.
    std::string value = Pattern(kMegabyte + 17, c.binary);
    std::string bytes = value;
    if (c.prefix) {
      sb4 n = static_cast<sb4>(value.size());
      // An sb4 length in native byte order goes first, and text is added past it. A correct round
      // trip proves the bind used the prefix and not the buffer size.
      bytes.insert(0, reinterpret_cast<const char*>(&n), sizeof n);
      bytes += "trailing bytes past the prefixed length are ignored";
    }
    ASSERT_EQ(InsertWhole(c.table, c.dty, bytes), OCI_SUCCESS) << s->ErrorText();
    std::string column = c.binary ? "r" : "l";
    // The fetch always uses SQLT_LNG or SQLT_LBI, whatever type was bound, so only the stored
    // value is compared.
    std::string back =
        FetchPolled("select " + column + " from " + c.table, c.binary ? SQLT_LBI : SQLT_LNG, 65536);
    // EXPECT_TRUE with == keeps a failure from printing megabyte strings; only the sizes are
    // shown.
    EXPECT_TRUE(back == value) << "sizes " << back.size() << " and " << value.size();
  }
}

TEST_F(LongValues, LengthPrefixedDefinesReportLengthsBeyondSixteenBits) {
  // 300000 is past 65535, so the length can only come back through the 4-byte prefix of SQLT_LVC.
  std::string value = Pattern(300000, false);
  ASSERT_EQ(InsertWhole("tl", SQLT_LNG, value), OCI_SUCCESS) << s->ErrorText();
  OCIStmt* st = s->Prepare("select l from tl");
  // The extra 4 bytes hold the length prefix before the data.
  std::vector<char> buf(value.size() + 4);
  // The indicator is preset to 5 so the check below sees it overwritten with 0.
  sb2 ind = 5;
  OCIDefine* d = nullptr;
  ASSERT_EQ(Oci().OCIDefineByPos(st, &d, s->err, 1, buf.data(), static_cast<sb4>(buf.size()),
                                 SQLT_LVC, &ind, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  sb4 n = 0;
  // memcpy reads the prefix without assuming the char buffer is aligned for sb4.
  std::memcpy(&n, buf.data(), sizeof n);
  EXPECT_EQ(n, 300000);
  EXPECT_EQ(ind, 0);
  EXPECT_TRUE(std::string(buf.data() + 4, value.size()) == value);
  s->Free(st);
}

// The client's loop for execute-time pieces: `chunks` pieces per value, for each iteration.
sword SupplyPieces(Session& s, OCIStmt* st, ub4 iters, const std::vector<std::string>& values,
                   size_t chunk, std::vector<ub4>* iterations_seen, sb2 null_at = -1) {
  // Each OCI_NEED_DATA is answered by one OCIStmtSetPieceInfo and then the same execute is issued
  // again, until it returns something else.
  sword rc = Oci().OCIStmtExecute(s.svc, st, s.err, iters, 0, nullptr, nullptr, OCI_DEFAULT);
  // offset is the position within the current iteration's value. It returns to 0 after a last
  // piece, so the next value starts with a first piece.
  size_t offset = 0;
  sb2 ind = 0;
  while (rc == OCI_NEED_DATA) {
    void* h = nullptr;
    ub4 htype = 0, iter = 0, index = 0;
    ub1 in_out = 0, piece = 0;
    EXPECT_EQ(Oci().OCIStmtGetPieceInfo(st, s.err, &h, &htype, &in_out, &iter, &index, &piece),
              OCI_SUCCESS);
    EXPECT_EQ(htype, static_cast<ub4>(OCI_HTYPE_BIND));
    EXPECT_EQ(in_out, OCI_PARAM_IN);
    EXPECT_EQ(piece, offset == 0 ? OCI_FIRST_PIECE : OCI_NEXT_PIECE);
    // An iteration is recorded only when it differs from the previous entry, so a value sent in
    // many pieces appears once.
    if (iterations_seen && (iterations_seen->empty() || iterations_seen->back() != iter))
      iterations_seen->push_back(iter);
    const std::string& v = values.at(iter);
    // With chunk 100000 and a 1048576-byte value, this gives ten 100000-byte pieces and then
    // 48576, 11 pieces in all. values.at throws if the library asks for an iteration with no
    // value.
    ub4 n = static_cast<ub4>(std::min(chunk, v.size() - offset));
    // A value that fits in one chunk, such as "x", is sent with OCI_LAST_PIECE, because that code
    // takes precedence over OCI_FIRST_PIECE below.
    bool last = offset + n >= v.size();
    // The iteration matching null_at gets indicator -1, so its row is stored as NULL even though
    // its bytes are still supplied.
    ind = static_cast<sb2>(null_at == static_cast<sb2>(iter) ? -1 : 0);
    EXPECT_EQ(Oci().OCIStmtSetPieceInfo(
                  h, htype, s.err, v.data() + offset, &n,
                  last ? OCI_LAST_PIECE : (offset == 0 ? OCI_FIRST_PIECE : OCI_NEXT_PIECE), &ind,
                  nullptr),
              OCI_SUCCESS);
    offset = last ? 0 : offset + n;
    rc = Oci().OCIStmtExecute(s.svc, st, s.err, iters, 0, nullptr, nullptr, OCI_DEFAULT);
  }
  return rc;
}

TEST_F(LongValues, DataAtExecInsertsTakeTheirValuesPieceByPiece) {
  OCIStmt* st = s->Prepare("insert into tr values (:id, :r)");
  // The three ids form an array bound once; execute with 3 iterations inserts one row per element.
  ub4 ids[3] = {1, 2, 3};
  OCIBind *bid = nullptr, *br = nullptr;
  ASSERT_EQ(Oci().OCIBindByName(st, &bid, s->err, T(":id"), -1, ids, sizeof(ub4), SQLT_INT, nullptr,
                                nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  // No buffer and OCI_DATA_AT_EXEC: each row's LONG RAW arrives only through SupplyPieces.
  ASSERT_EQ(Oci().OCIBindByName(st, &br, s->err, T(":r"), -1, nullptr, 0x7FFFFFFF, SQLT_LBI,
                                nullptr, nullptr, nullptr, 0, nullptr, OCI_DATA_AT_EXEC),
            OCI_SUCCESS);
  // The third value is not empty, but null_at = 2 below makes its row NULL, as the count at the
  // end checks.
  std::vector<std::string> values = {Pattern(kMegabyte, true), "x", "ignored: null"};
  std::vector<ub4> iterations;
  // Chunk 100000 sends row 0 in 11 pieces and rows 1 and 2 in one piece each, and each iteration
  // must appear once and in order.
  ASSERT_EQ(SupplyPieces(*s, st, 3, values, 100000, &iterations, 2), OCI_SUCCESS) << s->ErrorText();
  EXPECT_EQ(iterations, (std::vector<ub4>{0, 1, 2}));
  s->Free(st);
  EXPECT_EQ(s->Scalar("select count(*) from tr where r is null"), "1");
  EXPECT_EQ(s->Scalar("select rawtohex(r) from tr where id = 2"), "78");
  // The fetch reads back with 30000-byte pieces, a size unrelated to the 100000-byte insert
  // pieces.
  EXPECT_TRUE(FetchPolled("select r from tr where id = 1", SQLT_LBI, 30000) == values[0]);

  // A query's execute-time bind is asked for before the query runs; the text is logged once.
  Oci().set_statement_log(1);
  // The log is cleared after it is enabled, so only this query's text is in it. The single line
  // expected at the end shows that executing again after OCI_NEED_DATA does not log the text a
  // second time.
  Oci().clear_statement_log();
  OCIStmt* q = s->Prepare("select count(*) from tr where id >= :id");
  OCIBind* bq = nullptr;
  ASSERT_EQ(Oci().OCIBindByPos(q, &bq, s->err, 1, nullptr, 0x7FFFFFFF, SQLT_CHR, nullptr, nullptr,
                               nullptr, 0, nullptr, OCI_DATA_AT_EXEC),
            OCI_SUCCESS);
  ub4 count = 0;
  OCIDefine* dq = nullptr;
  Oci().OCIDefineByPos(q, &dq, s->err, 1, &count, sizeof count, SQLT_INT, nullptr, nullptr, nullptr,
                       OCI_DEFAULT);
  // The value "2" is one 1-byte piece, and ids 2 and 3 satisfy id >= 2, so the count is 2.
  ASSERT_EQ(SupplyPieces(*s, q, 1, {"2"}, 1, nullptr), OCI_SUCCESS) << s->ErrorText();
  EXPECT_EQ(count, 2u);
  Oci().set_statement_log(0);
  char log[256] = {};
  Oci().statement_log(log, sizeof log);
  EXPECT_EQ(std::string(log), "select count(*) from tr where id >= :id");
  s->Free(q);
}

// Hands the library consecutive slices of value on each call; fail makes the next call refuse.
struct InBindSource {
  std::string value;
  size_t offset = 0;
  size_t chunk = 65536;
  sb2 ind = 0;
  std::vector<ub4> iterations;
  bool fail = false;

  static sb4 Callback(void* ctx, OCIBind*, ub4 iter, ub4, void** buf, ub4* alen, ub1* piece,
                      void** ind) {
    auto* self = static_cast<InBindSource*>(ctx);
    // A failing call returns before touching offset or iterations.
    if (self->fail) return OCI_ERROR;
    self->iterations.push_back(iter);
    size_t n = std::min(self->chunk, self->value.size() - self->offset);
    *buf = self->value.data() + self->offset;
    *alen = static_cast<ub4>(n);
    // After advancing, the code chooses OCI_ONE_PIECE if the whole value fit in one slice,
    // OCI_LAST_PIECE if the end was reached, OCI_FIRST_PIECE for the first slice, and
    // OCI_NEXT_PIECE otherwise. For 1048579 bytes at 65536, that is 16 full slices and then 3
    // bytes, so 17 calls.
    self->offset += n;
    *piece = self->offset >= self->value.size()
                 ? (n == self->value.size() ? OCI_ONE_PIECE : OCI_LAST_PIECE)
                 : (self->offset == n ? OCI_FIRST_PIECE : OCI_NEXT_PIECE);
    *ind = &self->ind;
    return OCI_CONTINUE;
  }
};

TEST_F(LongValues, InBindCallbacksSupplyPieces) {
  OCIStmt* st = s->Prepare("insert into tl values (7, :l)");
  OCIBind* b = nullptr;
  ASSERT_EQ(Oci().OCIBindByPos(st, &b, s->err, 1, nullptr, 0x7FFFFFFF, SQLT_LNG, nullptr, nullptr,
                               nullptr, 0, nullptr, OCI_DATA_AT_EXEC),
            OCI_SUCCESS);
  InBindSource source;
  source.value = Pattern(kMegabyte + 3, false);
  ASSERT_EQ(Oci().OCIBindDynamic(b, s->err, &source, InBindSource::Callback, nullptr, nullptr),
            OCI_SUCCESS);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  // kMegabyte / 65536 + 1 = 17, the 16 full slices plus the 3-byte tail.
  EXPECT_EQ(source.iterations.size(), kMegabyte / 65536 + 1);
  EXPECT_TRUE(FetchPolled("select l from tl", SQLT_LNG, 4096) == source.value);

  source.fail = true;  // a callback that fails stops the execute
  EXPECT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_ERROR);
  // A callback's OCI_ERROR surfaces as 24343, and the row count of 1 below shows that the failed
  // execute inserted nothing.
  EXPECT_EQ(s->ErrorCode(), 24343);
  s->Free(st);
  EXPECT_EQ(s->Scalar("select count(*) from tl"), "1");
}

// Each callback first banks the bytes of the previous piece and then offers the same 1000-byte
// buffer again. The text is kept per returned row in values.
struct OutBindSink {
  std::map<ub4, std::string> values;  // by returned row
  std::map<ub4, sb2> indicators;
  std::vector<ub1> pieces;
  // There is a single buffer reused for every piece, which is why Collect must run before it is
  // handed out again.
  char buf[1000];
  ub4 alen = 0;
  // Records the returned row that the buffer now being filled belongs to.
  ub4 last_index = 0;

  static sb4 Callback(void* ctx, OCIBind*, ub4, ub4 index, void** buf, ub4** alen, ub1* piece,
                      void** ind, ub2** rcode) {
    auto* self = static_cast<OutBindSink*>(ctx);
    self->Collect();
    self->pieces.push_back(*piece);
    self->last_index = index;
    // alen is reset to the full 1000 bytes of room, and the library replaces it with the count it
    // wrote.
    self->alen = sizeof self->buf;
    *buf = self->buf;
    *alen = &self->alen;
    *ind = &self->indicators[index];
    *rcode = nullptr;
    return OCI_CONTINUE;
  }
  // The previous call's bytes, once the library has written them.
  void Collect() {
    // Nothing has been handed out while pieces is empty. Zeroing alen makes a second Collect in a
    // row append nothing.
    if (!pieces.empty()) values[last_index].append(buf, alen);
    alen = 0;
  }
};

TEST_F(LongValues, OutBindCallbacksReceiveReturnedValuesInPieces) {
  std::string value = Pattern(2500, false);
  ASSERT_EQ(InsertWhole("tl", SQLT_LNG, value), OCI_SUCCESS);
  s->Run("insert into tl values (2, null)");
  // The update touches both rows: the 2500-byte one and the NULL one. Each returns its LONG
  // through :o.
  OCIStmt* st = s->Prepare("update tl set id = id + 10 returning l into :o");
  OCIBind* b = nullptr;
  ASSERT_EQ(Oci().OCIBindByName(st, &b, s->err, T(":o"), -1, nullptr, 0x7FFFFFFF, SQLT_LNG, nullptr,
                                nullptr, nullptr, 0, nullptr, OCI_DATA_AT_EXEC),
            OCI_SUCCESS);
  OutBindSink sink;
  ASSERT_EQ(Oci().OCIBindDynamic(b, s->err, nullptr, nullptr, &sink, OutBindSink::Callback),
            OCI_SUCCESS);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  // The final piece is collected after execute, because no further callback arrives to bank it.
  sink.Collect();
  s->Free(st);
  ASSERT_EQ(sink.values.size(), 2u);
  std::string got[2] = {sink.values[0], sink.values[1]};
  sb2 inds[2] = {sink.indicators[0], sink.indicators[1]};
  if (got[0].empty()) {  // the rows may come back in either order
    std::swap(got[0], got[1]);
    std::swap(inds[0], inds[1]);
  }
  EXPECT_TRUE(got[0] == value);
  EXPECT_EQ(inds[0], 0);
  EXPECT_EQ(got[1], "");
  EXPECT_EQ(inds[1], -1);
  // Each returned row starts with OCI_FIRST_PIECE.
  EXPECT_EQ(std::count(sink.pieces.begin(), sink.pieces.end(), OCI_FIRST_PIECE), 2);
  EXPECT_EQ(sink.pieces.size(), 4u);  // 1000 + 1000 + 500 bytes, and one call for the NULL
}

TEST_F(LongValues, DefineCallbacksReceiveGrowingPieces) {
  // InsertWhole always uses id 1. The length test in the update below moves the megabyte row to id
  // 3, so ordering by id gives the 100000-byte row, then the NULL row, then the megabyte.
  ASSERT_EQ(InsertWhole("tl", SQLT_LNG, Pattern(100000, false)), OCI_SUCCESS);
  s->Run("insert into tl values (2, null)");
  std::string big = Pattern(kMegabyte, false);
  ASSERT_EQ(InsertWhole("tl", SQLT_LNG, big), OCI_SUCCESS);
  s->Run("update tl set id = 3 where id = 1 and length(l) > 100000");

  OCIStmt* st = s->Prepare("select id, l from tl order by id");
  ub4 id = 0;
  OCIDefine *did = nullptr, *dl = nullptr;
  PieceCollector collector;
  ASSERT_EQ(Oci().OCIDefineByPos(st, &did, s->err, 1, &id, sizeof id, SQLT_INT, nullptr, nullptr,
                                 nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(Oci().OCIDefineByPos(st, &dl, s->err, 2, nullptr, 0x7FFFFFFF, SQLT_LNG, nullptr,
                                 nullptr, nullptr, OCI_DYNAMIC_FETCH),
            OCI_SUCCESS);
  ASSERT_EQ(Oci().OCIDefineDynamic(dl, s->err, &collector, PieceCollector::Callback), OCI_SUCCESS);
  // One iteration on a query also fetches the first row, so the callback runs for the id-1 value
  // during this execute.
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(id, 1u);
  // These are the growing sizes from Callback; the final 5792 is 100000 - 94208.
  EXPECT_EQ(collector.lengths, (std::vector<ub4>{4096, 8192, 16384, 32768, 32768, 5792}));
  EXPECT_EQ(collector.pieces.front(), OCI_FIRST_PIECE);
  EXPECT_EQ(collector.pieces.back(), OCI_NEXT_PIECE);
  EXPECT_TRUE(collector.Value() == Pattern(100000, false));
  EXPECT_EQ(collector.ind, 0);

  // Resetting before each fetch keeps earlier pieces out of the next row and restarts the sizes at
  // 4096.
  collector.Reset();
  ASSERT_EQ(Oci().OCIStmtFetch(st, s->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(id, 2u);
  // The NULL row sets the indicator to -1 and leaves Value() empty.
  EXPECT_EQ(collector.ind, -1);
  EXPECT_EQ(collector.Value(), "");

  collector.Reset();
  ASSERT_EQ(Oci().OCIStmtFetch(st, s->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(id, 3u);
  EXPECT_TRUE(collector.Value() == big);
  s->Free(st);
}

TEST_F(LongValues, PolledFetchContinuesTheRowAfterTheLongColumn) {
  std::string value = Pattern(50000, false);
  ASSERT_EQ(InsertWhole("tl", SQLT_LNG, value), OCI_SUCCESS);
  s->Run("insert into tl values (2, 'short')");
  // The LONG column sits between two ordinary ones, to check that column 3 is still filled once
  // the pieces are done.
  OCIStmt* st = s->Prepare("select id, l, id * 10 from tl order by id");
  // There is one slot per row for a two-row fetch. lind is preset to 9 so the zero indicators
  // checked later are proven to be written.
  ub4 id[2] = {0, 0}, tenfold[2] = {0, 0};
  sb2 lind[2] = {9, 9};
  OCIDefine *d1 = nullptr, *d2 = nullptr, *d3 = nullptr;
  Oci().OCIDefineByPos(st, &d1, s->err, 1, id, sizeof(ub4), SQLT_INT, nullptr, nullptr, nullptr,
                       OCI_DEFAULT);
  Oci().OCIDefineByPos(st, &d2, s->err, 2, nullptr, 0x7FFFFFFF, SQLT_CHR, lind, nullptr, nullptr,
                       OCI_DYNAMIC_FETCH);
  Oci().OCIDefineByPos(st, &d3, s->err, 3, tenfold, sizeof(ub4), SQLT_INT, nullptr, nullptr,
                       nullptr, OCI_DEFAULT);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 0, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  // A two-row fetch asks for pieces of each row's LONG in turn, and iter names the row a piece
  // belongs to.
  sword rc = Oci().OCIStmtFetch(st, s->err, 2, OCI_FETCH_NEXT, OCI_DEFAULT);
  std::string values[2];
  std::vector<char> buf(20000);
  while (rc == OCI_NEED_DATA) {
    void* h = nullptr;
    ub4 htype = 0, iter = 0, index = 0;
    ub1 in_out = 0, piece = 0;
    ASSERT_EQ(Oci().OCIStmtGetPieceInfo(st, s->err, &h, &htype, &in_out, &iter, &index, &piece),
              OCI_SUCCESS);
    ASSERT_LT(iter, 2u);
    // With a 20000-byte buffer, the 50000-byte value arrives as 20000, 20000 and 10000, and
    // "short" arrives in one piece.
    ub4 alen = static_cast<ub4>(buf.size());
    // The piece code is passed back as it was reported, and no indicator is given here. The zeros
    // expected in lind come through the define's own indicator array.
    ASSERT_EQ(
        Oci().OCIStmtSetPieceInfo(h, htype, s->err, buf.data(), &alen, piece, nullptr, nullptr),
        OCI_SUCCESS);
    rc = Oci().OCIStmtFetch(st, s->err, 2, OCI_FETCH_NEXT, OCI_DEFAULT);
    values[iter].append(buf.data(), alen);
  }
  ASSERT_EQ(rc, OCI_SUCCESS) << s->ErrorText();
  EXPECT_TRUE(values[0] == value);
  EXPECT_EQ(values[1], "short");
  EXPECT_EQ(id[0], 1u);
  EXPECT_EQ(id[1], 2u);
  EXPECT_EQ(tenfold[0], 10u);
  EXPECT_EQ(tenfold[1], 20u);
  EXPECT_EQ(lind[0], 0);
  EXPECT_EQ(lind[1], 0);
  ub4 rows = 0;
  // Both rows count as fetched, and the next fetch returns OCI_NO_DATA.
  Oci().OCIAttrGet(st, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROWS_FETCHED, s->err);
  EXPECT_EQ(rows, 2u);
  EXPECT_EQ(Oci().OCIStmtFetch(st, s->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_NO_DATA);
  s->Free(st);
}

TEST_F(LongValues, PlainDefinesTruncateAsOracleDoes) {
  struct Case {
    size_t length;
    sb2 indicator;  // the untruncated length, or -2 past what an indicator holds
  };
  // 20000 fits in an sb2, whose maximum is 32767, so it is reported as the indicator; 100000 does
  // not, so -2 is expected.
  const Case cases[] = {{20000, 20000}, {100000, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    s->Run("delete from tl");
    std::string value = Pattern(c.length, false);
    ASSERT_EQ(InsertWhole("tl", SQLT_LNG, value), OCI_SUCCESS);
    OCIStmt* st = s->Prepare("select l from tl");
    char buf[1000];
    sb2 ind = 0;
    ub2 rlen = 0, rcode = 0;
    OCIDefine* d = nullptr;
    Oci().OCIDefineByPos(st, &d, s->err, 1, buf, sizeof buf, SQLT_LNG, &ind, &rlen, &rcode,
                         OCI_DEFAULT);
    // Truncation is only a warning, 1406. The return length is what was stored (1000 bytes), the
    // column return code is 1406, and the buffer holds the value's first 1000 bytes.
    EXPECT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS_WITH_INFO);
    EXPECT_EQ(s->ErrorCode(), 1406);
    EXPECT_EQ(ind, c.indicator);
    EXPECT_EQ(rlen, sizeof buf);
    EXPECT_EQ(rcode, 1406);
    EXPECT_EQ(std::string(buf, sizeof buf), value.substr(0, sizeof buf));
    s->Free(st);
  }
}

TEST_F(LongValues, DictionaryLongColumnsFetchThroughEveryForm) {
  // The default, the check constraint and the view give three dictionary rows whose text is read
  // from LONG columns.
  s->Run(
      "create table dv (a number default 42 + 1, "
      "b varchar2(10) constraint b_chk check (b in ('x', 'y')))");
  s->Run("create view dvv as select a from dv");
  struct Case {
    const char* sql;
    const char* expected;
  };
  const Case cases[] = {
      {"select data_default from user_tab_columns where table_name = 'DV' and column_name = 'A'",
       "42 + 1"},
      {"select search_condition from user_constraints where constraint_name = 'B_CHK'",
       "b in ('x', 'y')"},
      {"select text from user_views where view_name = 'DVV'", "select a from dv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    OCIStmt* st = s->Prepare(c.sql);
    // OCI_DESCRIBE_ONLY exposes the column's type without fetching it, so the type can be checked
    // as SQLT_LNG.
    ASSERT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY),
              OCI_SUCCESS);
    void* param = nullptr;
    ub2 type = 0;
    ASSERT_EQ(Oci().OCIParamGet(st, OCI_HTYPE_STMT, s->err, &param, 1), OCI_SUCCESS);
    Oci().OCIAttrGet(param, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, s->err);
    EXPECT_EQ(type, SQLT_LNG);
    s->Free(st);

    // 3-byte pieces split even these short texts; "42 + 1", at 6 bytes, takes two pieces.
    EXPECT_EQ(FetchPolled(c.sql, SQLT_LNG, 3), c.expected);

    // The statement is prepared again, this time reading through a define callback.
    st = s->Prepare(c.sql);
    PieceCollector collector;
    OCIDefine* d = nullptr;
    Oci().OCIDefineByPos(st, &d, s->err, 1, nullptr, 0x7FFFFFFF, SQLT_LNG, nullptr, nullptr,
                         nullptr, OCI_DYNAMIC_FETCH);
    Oci().OCIDefineDynamic(d, s->err, &collector, PieceCollector::Callback);
    ASSERT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    EXPECT_EQ(collector.Value(), c.expected);
    s->Free(st);

    std::string text = s->Scalar(c.sql);  // and a plain character define
    EXPECT_EQ(text, c.expected);
  }
}

TEST_F(LongValues, PieceCallsRejectMisuse) {
  OCIStmt* st = s->Prepare("insert into tl values (1, :l)");
  void* h = nullptr;
  ub4 htype = 0, iter = 0, index = 0;
  ub1 in_out = 0, piece = 0;
  // Nothing is waiting for a piece.
  EXPECT_EQ(Oci().OCIStmtGetPieceInfo(st, s->err, &h, &htype, &in_out, &iter, &index, &piece),
            OCI_ERROR);
  // With no pending piece, GetPieceInfo fails with 1002.
  EXPECT_EQ(s->ErrorCode(), 1002);
  // A statement handle is neither a bind nor a define.
  ub4 alen = 0;
  EXPECT_EQ(Oci().OCIStmtSetPieceInfo(st, OCI_HTYPE_BIND, s->err, nullptr, &alen, OCI_ONE_PIECE,
                                      nullptr, nullptr),
            OCI_INVALID_HANDLE);
  EXPECT_EQ(Oci().OCIStmtSetPieceInfo(nullptr, OCI_HTYPE_DEFINE, s->err, nullptr, &alen,
                                      OCI_ONE_PIECE, nullptr, nullptr),
            OCI_INVALID_HANDLE);
  // Callbacks need an execute-time bind.
  OCIBind* b = nullptr;
  char value[4] = "abc";
  // This is an ordinary bind with a 3-byte buffer. Callbacks are refused below because it lacks
  // OCI_DATA_AT_EXEC.
  ASSERT_EQ(Oci().OCIBindByPos(st, &b, s->err, 1, value, 3, SQLT_CHR, nullptr, nullptr, nullptr, 0,
                               nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  EXPECT_EQ(Oci().OCIBindDynamic(b, s->err, nullptr, InBindSource::Callback, nullptr, nullptr),
            OCI_ERROR);
  EXPECT_EQ(
      Oci().OCIBindDynamic(nullptr, s->err, nullptr, InBindSource::Callback, nullptr, nullptr),
      OCI_INVALID_HANDLE);
  // A piece code outside the published four.
  ASSERT_EQ(Oci().OCIBindByPos(st, &b, s->err, 1, nullptr, 0x7FFFFFFF, SQLT_CHR, nullptr, nullptr,
                               nullptr, 0, nullptr, OCI_DATA_AT_EXEC),
            OCI_SUCCESS);
  // Position 1 is now bound again, execute-time with no buffer, so the execute stops and asks for
  // its first piece.
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_NEED_DATA);
  // Piece code 7 is refused with OCI_ERROR, and no piece is recorded.
  EXPECT_EQ(Oci().OCIStmtSetPieceInfo(b, OCI_HTYPE_BIND, s->err, value, &alen, 7, nullptr, nullptr),
            OCI_ERROR);
  // Executing again before a piece was given asks for the same piece.
  EXPECT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_NEED_DATA);
  ASSERT_EQ(Oci().OCIStmtGetPieceInfo(st, s->err, &h, &htype, &in_out, &iter, &index, &piece),
            OCI_SUCCESS);
  EXPECT_EQ(piece, OCI_FIRST_PIECE);
  // 3 is the byte count of "abc", and OCI_ONE_PIECE completes the value, so the next execute
  // inserts the row read back below.
  alen = 3;
  ASSERT_EQ(
      Oci().OCIStmtSetPieceInfo(h, htype, s->err, value, &alen, OCI_ONE_PIECE, nullptr, nullptr),
      OCI_SUCCESS);
  EXPECT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  s->Free(st);
  EXPECT_EQ(s->Scalar("select l from tl"), "abc");
}

}  // namespace
}  // namespace oci_e2e
