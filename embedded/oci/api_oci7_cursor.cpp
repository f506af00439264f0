// OCI7 cursor data area calls: open and close a cursor, parse, bind, define, describe, execute,
// fetch and read LONG columns by offset — each mapped onto the statement, bind and define handles
// of this library (oci7_cursor.h), so that every type and behaviour of those applies.
#include <cstring>

#include "embedded/oci/api_support.h"
#include "embedded/oci/oci7_call.h"

using namespace ociembedded;
using namespace ociembedded::oci;

namespace {

// Packs a caller's buffer description for the cursor; the size is narrowed to sb4.
Oci7Buffer BufferOf(ub1* data, sword size, sword type, sb2* indicators, ub2* lengths, ub2* rcodes) {
  return {data, static_cast<sb4>(size), type, indicators, lengths, rcodes};
}

}  // namespace

extern "C" {

OCIAPI_EXPORT sword oopen(Cda_Def* cda, Lda_Def* lda, OraText*, sword, sword, OraText*, sword) {
  OCIEMBEDDED_COUNT_CALL("oopen");
  // A null cursor area returns -1 before any logon lookup.
  if (cda == nullptr) return -1;
  return WithOci7Logon(lda, kOopen, [&](Oci7Logon& logon) {
    // Reopening an area that still holds a cursor destroys the old cursor first.
    if (Oci7Cursor* previous = Oci7Areas::Instance().CursorOf(cda))
      Oci7Areas::Instance().Destroy(previous);
    std::memset(cda, 0, sizeof *cda);
    auto cursor = std::make_unique<Oci7Cursor>(logon);
    // If Open fails, the outcome is returned, the unique_ptr drops the cursor and the area stays
    // unattached.
    Oci7Outcome outcome = cursor->Open();
    if (outcome.code) return outcome;
    // The logon records the raw cursor before the registry takes ownership.
    logon.AddCursor(cursor.get());
    Oci7Areas::Instance().Attach(cda, std::move(cursor));
    cda->fc = kOopen;
    return Oci7Outcome{};
  });
}

OCIAPI_EXPORT sword oclose(Cda_Def* cda) {
  OCIEMBEDDED_COUNT_CALL("oclose");
  Oci7Cursor* cursor = Oci7Areas::Instance().CursorOf(cda);
  // An area with no cursor gets ORA-01001 recorded through FinishOci7, with no logon.
  if (cursor == nullptr)
    return FinishOci7(cda, kOclose, Oci7Outcome::Error(1001, "invalid cursor"), nullptr);
  Oci7Areas::Instance().Destroy(cursor);
  // library_state is cleared after the cursor is destroyed.
  cda->library_state = nullptr;
  return FinishOci7(cda, kOclose, {}, nullptr);
}

OCIAPI_EXPORT sword oparse(Cda_Def* cda, OraText* sql, sb4 sqllen, sword defer, ub4) {
  OCIEMBEDDED_COUNT_CALL("oparse");
  return WithOci7Cursor(cda, kOparse, [&](Oci7Cursor& c) {
    if (sql == nullptr) return Oci7Outcome::Error(1009, "missing mandatory parameter");
    // A negative length becomes -1 for TextArg; any nonzero defer asks Parse to defer.
    return c.Parse(TextArg(sql, sqllen < 0 ? -1 : sqllen), defer != 0);
  });
}

OCIAPI_EXPORT sword obndra(Cda_Def* cda, OraText* name, sword namel, ub1* progv, sword progvl,
                           sword ftype, sword, sb2* indp, ub2* alenp, ub2* arcode, ub4 maxsiz,
                           ub4* cursiz, OraText*, sword, sword) {
  OCIEMBEDDED_COUNT_CALL("obndra");
  return WithOci7Cursor(cda, kObndra, [&](Oci7Cursor& c) {
    if (name == nullptr) return Oci7Outcome::Error(1036, "illegal variable name/number");
    // A PL/SQL table has maxsiz elements, cursiz of them in use; anything else is a scalar
    // (or, for oexn, an array as long as the iterations).
    const bool table = maxsiz > 0 && cursiz != nullptr;
    return c.Bind(TextArg(name, namel < 0 ? -1 : namel),
                  BufferOf(progv, progvl, ftype, indp, alenp, arcode), table ? maxsiz : 0,
                  table ? cursiz : nullptr);
  });
}

OCIAPI_EXPORT sword odefin(Cda_Def* cda, sword pos, ub1* buf, sword bufl, sword ftype, sword,
                           sb2* indp, OraText*, sword, sword, ub2* rlen, ub2* rcode) {
  OCIEMBEDDED_COUNT_CALL("odefin");
  return WithOci7Cursor(cda, kOdefin, [&](Oci7Cursor& c) {
    return c.Define(pos, BufferOf(buf, bufl, ftype, indp, rlen, rcode));
  });
}

OCIAPI_EXPORT sword odescr(Cda_Def* cda, sword pos, sb4* dbsize, sb2* dbtype, sb1* cbuf, sb4* cbufl,
                           sb4* dsize, sb2* prec, sb2* scale, sb2* nullok) {
  OCIEMBEDDED_COUNT_CALL("odescr");
  return WithOci7Cursor(cda, kOdescr, [&](Oci7Cursor& c) {
    Oci7Column column;
    Oci7Outcome outcome = c.Describe(pos, column);
    if (outcome.code) return outcome;
    if (dbsize) *dbsize = column.db_size;
    if (dbtype) *dbtype = column.db_type;
    // For example, a 12-byte name with *cbufl 8 copies 8 bytes and sets *cbufl to 8, and a
    // negative size copies nothing. The name is not terminated. With no buffer, *cbufl gets the
    // full name length. Every output pointer is optional.
    if (cbuf && cbufl) {
      // On entry the buffer's size, on return the name's length (cut to the buffer).
      const size_t n = std::min<size_t>(column.name.size(), *cbufl > 0 ? *cbufl : 0);
      std::memcpy(cbuf, column.name.data(), n);
      *cbufl = static_cast<sb4>(n);
    } else if (cbufl) {
      *cbufl = static_cast<sb4>(column.name.size());
    }
    if (dsize) *dsize = column.display_size;
    if (prec) *prec = column.precision;
    if (scale) *scale = column.scale;
    if (nullok) *nullok = column.nullable;
    return outcome;
  });
}

OCIAPI_EXPORT sword oexec(Cda_Def* cda) {
  OCIEMBEDDED_COUNT_CALL("oexec");
  // A single iteration starting at row 0.
  return WithOci7Cursor(cda, kOexec, [](Oci7Cursor& c) { return c.Execute(1, 0); });
}

OCIAPI_EXPORT sword oexn(Cda_Def* cda, sword iters, sword rowoff) {
  OCIEMBEDDED_COUNT_CALL("oexn");
  return WithOci7Cursor(cda, kOexn, [&](Oci7Cursor& c) {
    // rowoff must lie inside the iterations; for example, iters 5 with rowoff 5 is refused.
    if (iters <= 0 || rowoff < 0 || rowoff >= iters)
      return Oci7Outcome::Error(1009, "missing mandatory parameter");
    // The published call runs elements rowoff .. iters-1, as OCIStmtExecute does.
    return c.Execute(static_cast<ub4>(iters), static_cast<ub4>(rowoff));
  });
}

OCIAPI_EXPORT sword oexfet(Cda_Def* cda, ub4 nrows, sword cancel, sword exact) {
  OCIEMBEDDED_COUNT_CALL("oexfet");
  return WithOci7Cursor(cda, kOexfet, [&](Oci7Cursor& c) {
    Oci7Outcome outcome = c.Execute(1, 0);
    if (outcome.code) return outcome;
    // nrows 0 is caught only after the statement has already run.
    if (nrows == 0) return Oci7Outcome::Error(1009, "missing mandatory parameter");
    // The exact form returns FetchExact's outcome and never reaches the cancel step.
    if (exact) return c.FetchExact(nrows);
    outcome = c.Fetch(nrows);
    // After a plain fetch, cancel ends the cursor's query, but the fetch outcome is still
    // returned.
    if (cancel) c.Cancel();
    return outcome;
  });
}

OCIAPI_EXPORT sword ofen(Cda_Def* cda, sword nrows) {
  OCIEMBEDDED_COUNT_CALL("ofen");
  return WithOci7Cursor(cda, kOfen, [&](Oci7Cursor& c) {
    // A zero or negative row count is refused before any fetch.
    if (nrows <= 0) return Oci7Outcome::Error(1009, "missing mandatory parameter");
    return c.Fetch(static_cast<ub4>(nrows));
  });
}

OCIAPI_EXPORT sword oflng(Cda_Def* cda, sword pos, ub1* buf, sb4 bufl, sword, ub4* retl,
                          sb4 offset) {
  OCIEMBEDDED_COUNT_CALL("oflng");
  // The column position, buffer, size, returned-length pointer and offset are passed to ReadLong
  // unchanged; the type argument is ignored.
  return WithOci7Cursor(cda, kOflng,
                        [&](Oci7Cursor& c) { return c.ReadLong(pos, buf, bufl, retl, offset); });
}

}  // extern "C"
