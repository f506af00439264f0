// DBMS_LOB: the package's subprograms over the session's LOB locators (LobStore). Offsets count
// from 1 and amounts in bytes, as everywhere in the default database. A LOB argument is a locator
// (Value::Kind::Lob); the reading subprograms also take plain text or bytes.
#include <algorithm>
#include <string>

#include "embedded/engine/lob_store.h"
#include "embedded/engine/ora_error.h"
#include "embedded/engine/plsql_builtins.h"
#include "embedded/engine/plsql_value_text.h"
#include "embedded/engine/session_impl.h"

namespace ociembedded {
namespace {

// The largest AMOUNT that READ, SUBSTR, WRITE and WRITEAPPEND accept. READ, WRITE and WRITEAPPEND
// raise ORA-21560 above it, while SUBSTR returns null.
constexpr int64_t kMaxBuffer = 32767;
// The default AMOUNT of COMPARE, 2^32 − 1, so that an omitted amount compares both LOBs to their
// ends.
constexpr int64_t kMaxAmount = 4294967295LL;

// Raises ORA-21560 with the parameter's name in the message.
[[noreturn]] void BadArgument(const char* name) {
  throw OraError(21560, std::string("argument ") + name + " is null, invalid, or out of range");
}

// An omitted argument yields `def`, while an explicit NULL is an error. A non-integer number is
// truncated toward zero by the cast, so 2.9 becomes 2 and -2.9 becomes -2.
int64_t Int(const BuiltinArg& a, int64_t def, const char* name) {
  if (!a.given) return def;
  if (a.value.IsNull()) BadArgument(name);
  Number n = ValueToNumber(a.value);
  return n.is_int ? n.i : static_cast<int64_t>(n.d);
}

// Only a Lob-kind value counts as a locator. Its integer is the id that LobStore is keyed by.
int64_t Locator(const BuiltinArg& a) {
  if (a.value.kind() != Value::Kind::Lob) throw OraError(22275, "invalid LOB locator specified");
  return a.value.AsInteger();
}

// True for BLOB and BFILE locators and for Raw values; CLOB locators, text and every other kind
// count as character data. This decides whether returned pieces are Raw or Text.
bool IsBinary(LobStore& lobs, const Value& v) {
  if (v.kind() == Value::Kind::Lob) {
    LobKind k = lobs.Kind(v.AsInteger());
    return k == LobKind::Blob || k == LobKind::BFile;
  }
  return v.kind() == Value::Kind::Raw;
}

// The whole contents of a LOB argument (a locator, or a value standing for one).
std::string Bytes(SessionImpl& s, const Value& v) {
  // Locators are read through the session's LobStore, while text and raw values stand in for a LOB
  // with their own bytes.
  if (v.kind() == Value::Kind::Lob) return s.Lobs().Contents(v.AsInteger());
  if (v.kind() == Value::Kind::Text || v.kind() == Value::Kind::Raw) return v.AsBytes();
  // NULL reads as empty, and any other kind is converted to text in the session's context.
  return v.IsNull() ? std::string() : ValueToText(v, s.Context());
}

Value Piece(bool binary, std::string bytes) {
  return binary ? Value::Raw(std::move(bytes)) : Value::Text(std::move(bytes));
}

// Returns the first `amount` bytes of a BUFFER argument. The amount must lie in 1..32767 and not
// exceed the buffer, so 'abcdef' with 3 gives 'abc' but 'abc' with 5 raises ORA-21560.
std::string Buffer(SessionImpl& s, const BuiltinArg& a, int64_t amount) {
  std::string b = Bytes(s, a.value);
  if (amount < 1 || amount > kMaxBuffer || static_cast<size_t>(amount) > b.size())
    BadArgument("AMOUNT");
  b.resize(static_cast<size_t>(amount));
  return b;
}

// A locator's length comes from LobStore without reading its contents; any other value is measured
// by its bytes.
Value GetLength(SessionImpl& s, std::vector<BuiltinArg>& a) {
  if (a[0].value.IsNull()) return {};
  if (a[0].value.kind() == Value::Kind::Lob)
    return Value::Integer(static_cast<int64_t>(s.Lobs().Length(a[0].value.AsInteger())));
  return Value::Integer(static_cast<int64_t>(Bytes(s, a[0].value).size()));
}

// AMOUNT and OFFSET have no usable default here, because an omitted one is 0 and fails the checks.
// A read running past the end is shortened, and AMOUNT is written back with the bytes read: a
// 10-byte LOB read with amount 8 at offset 5 returns bytes 5..10 and sets AMOUNT to 6.
Value Read(SessionImpl& s, std::vector<BuiltinArg>& a) {
  int64_t amount = Int(a[1], 0, "AMOUNT"), offset = Int(a[2], 0, "OFFSET");
  if (amount < 1 || amount > kMaxBuffer) BadArgument("AMOUNT");
  if (offset < 1) BadArgument("OFFSET");
  std::string all = Bytes(s, a[0].value);
  // An offset equal to the size still returns the last byte; only offsets beyond it raise
  // ORA-01403.
  if (static_cast<uint64_t>(offset) > all.size()) throw OraError(1403, "no data found");
  std::string piece = all.substr(static_cast<size_t>(offset - 1), static_cast<size_t>(amount));
  a[1].value = Value::Integer(static_cast<int64_t>(piece.size()));
  a[3].value = Piece(IsBinary(s.Lobs(), a[0].value), std::move(piece));
  return {};
}

// Unlike READ, bad amounts or offsets give null rather than an error, and the defaults are 32767
// bytes from offset 1.
Value Substr(SessionImpl& s, std::vector<BuiltinArg>& a) {
  if (a[0].value.IsNull()) return {};
  int64_t amount = Int(a[1], kMaxBuffer, "AMOUNT"), offset = Int(a[2], 1, "OFFSET");
  std::string all = Bytes(s, a[0].value);
  if (amount < 1 || amount > kMaxBuffer || offset < 1 || static_cast<uint64_t>(offset) > all.size())
    return {};
  return Piece(IsBinary(s.Lobs(), a[0].value),
               all.substr(static_cast<size_t>(offset - 1), static_cast<size_t>(amount)));
}

// Returns the 1-based position of the NTH occurrence at or after OFFSET, 0 when there are fewer,
// and null for null input, bad arguments or an empty pattern. Matches may overlap because the
// search resumes one byte past each hit, so 'aaa' with pattern 'aa' and NTH 2 gives 2.
Value Instr(SessionImpl& s, std::vector<BuiltinArg>& a) {
  if (a[0].value.IsNull() || a[1].value.IsNull()) return {};
  int64_t offset = Int(a[2], 1, "OFFSET"), nth = Int(a[3], 1, "NTH");
  std::string all = Bytes(s, a[0].value), pattern = Bytes(s, a[1].value);
  if (offset < 1 || nth < 1 || pattern.empty()) return {};
  size_t at = static_cast<size_t>(offset - 1);
  // An offset beyond the end skips the loop and yields 0.
  while (at <= all.size()) {
    size_t found = all.find(pattern, at);
    if (found == std::string::npos) break;
    if (--nth == 0) return Value::Integer(static_cast<int64_t>(found) + 1);
    at = found + 1;
  }
  return Value::Integer(0);
}

// Compares up to AMOUNT bytes from each offset and returns -1, 0 or 1, or null for a null LOB or a
// non-positive argument.
Value Compare(SessionImpl& s, std::vector<BuiltinArg>& a) {
  if (a[0].value.IsNull() || a[1].value.IsNull()) return {};
  int64_t amount = Int(a[2], kMaxAmount, "AMOUNT"), o1 = Int(a[3], 1, "OFFSET_1"),
          o2 = Int(a[4], 1, "OFFSET_2");
  if (amount < 1 || o1 < 1 || o2 < 1) return {};
  auto part = [&](const std::string& x, int64_t off) {
    // Clamping the start keeps std::string::substr from throwing when an offset lies past the end;
    // that side then compares as empty.
    size_t start = std::min(x.size(), static_cast<size_t>(off - 1));
    return x.substr(start, static_cast<size_t>(std::min<int64_t>(amount, kMaxAmount)));
  };
  // std::string::compare is lexicographic, and a proper prefix sorts first, so 'ab' against 'abc'
  // gives -1.
  int c = part(Bytes(s, a[0].value), o1).compare(part(Bytes(s, a[1].value), o2));
  return Value::Integer(c < 0 ? -1 : c > 0 ? 1 : 0);
}

// Overwrites at zero-based position OFFSET−1 with the first AMOUNT bytes of BUFFER, which is
// checked by Buffer.
Value Write(SessionImpl& s, std::vector<BuiltinArg>& a) {
  int64_t id = Locator(a[0]);
  int64_t amount = Int(a[1], 0, "AMOUNT"), offset = Int(a[2], 0, "OFFSET");
  if (offset < 1) BadArgument("OFFSET");
  s.Lobs().Write(id, static_cast<uint64_t>(offset - 1), Buffer(s, a[3], amount));
  return {};
}

// The write position is the LOB's current length, so the bytes land at its end.
Value WriteAppend(SessionImpl& s, std::vector<BuiltinArg>& a) {
  int64_t id = Locator(a[0]);
  std::string b = Buffer(s, a[2], Int(a[1], 0, "AMOUNT"));
  s.Lobs().Write(id, s.Lobs().Length(id), b);
  return {};
}

// Appends the whole source, with no 32767-byte limit because no buffer is involved.
Value Append(SessionImpl& s, std::vector<BuiltinArg>& a) {
  int64_t id = Locator(a[0]);
  std::string src = Bytes(s, a[1].value);
  s.Lobs().Write(id, s.Lobs().Length(id), src);
  return {};
}

Value Trim(SessionImpl& s, std::vector<BuiltinArg>& a) {
  int64_t len = Int(a[1], 0, "NEWLEN");
  if (len < 0) BadArgument("NEWLEN");
  s.Lobs().Trim(Locator(a[0]), static_cast<uint64_t>(len));
  return {};
}

// AMOUNT is written back with the count that LobStore reports as erased, which can be less than
// requested.
Value Erase(SessionImpl& s, std::vector<BuiltinArg>& a) {
  int64_t amount = Int(a[1], 0, "AMOUNT"), offset = Int(a[2], 1, "OFFSET");
  if (amount < 1) BadArgument("AMOUNT");
  if (offset < 1) BadArgument("OFFSET");
  uint64_t n = s.Lobs().Erase(Locator(a[0]), static_cast<uint64_t>(offset - 1),
                              static_cast<uint64_t>(amount));
  a[1].value = Value::Integer(static_cast<int64_t>(n));
  return {};
}

// A source offset beyond the source's end copies nothing and raises no error, and a source shorter
// than AMOUNT copies only what remains.
Value Copy(SessionImpl& s, std::vector<BuiltinArg>& a) {
  int64_t id = Locator(a[0]);
  int64_t amount = Int(a[2], 0, "AMOUNT"), dst = Int(a[3], 1, "DEST_OFFSET"),
          src = Int(a[4], 1, "SRC_OFFSET");
  if (amount < 1) BadArgument("AMOUNT");
  if (dst < 1) BadArgument("DEST_OFFSET");
  if (src < 1) BadArgument("SRC_OFFSET");
  std::string from = Bytes(s, a[1].value);
  if (static_cast<uint64_t>(src) > from.size()) return {};
  s.Lobs().Write(id, static_cast<uint64_t>(dst - 1),
                 from.substr(static_cast<size_t>(src - 1), static_cast<size_t>(amount)));
  return {};
}

Value CreateTemporary(SessionImpl& s, std::vector<BuiltinArg>& a) {
  // The kind follows the value the variable holds: a BLOB locator or bytes make a BLOB.
  LobKind kind = IsBinary(s.Lobs(), a[0].value) ? LobKind::Blob : LobKind::Clob;
  // A locator that LobStore knows keeps its own kind, so a CLOB locator makes a CLOB.
  if (a[0].value.kind() == Value::Kind::Lob && s.Lobs().Known(a[0].value.AsInteger()))
    kind = s.Lobs().Kind(a[0].value.AsInteger());
  // A temporary LOB is never a BFILE, so a BFILE locator yields a temporary BLOB.
  if (kind == LobKind::BFile) kind = LobKind::Blob;
  a[0].value = Value::Lob(s.Lobs().NewTemporary(kind));
  return {};
}

// Only temporary locators may be freed; the variable is then set to null.
Value FreeTemporary(SessionImpl& s, std::vector<BuiltinArg>& a) {
  int64_t id = Locator(a[0]);
  if (!s.Lobs().IsTemporary(id)) throw OraError(22275, "invalid LOB locator specified");
  s.Lobs().Release(id);
  a[0].value = Value();
  return {};
}

// Any value that is not a locator answers 0 instead of raising ORA-22275.
Value IsTemporary(SessionImpl& s, std::vector<BuiltinArg>& a) {
  if (a[0].value.kind() != Value::Kind::Lob) return Value::Integer(0);
  return Value::Integer(s.Lobs().IsTemporary(a[0].value.AsInteger()) ? 1 : 0);
}

// `has_default` marks parameters a caller may omit, which leaves `given` false so that Int applies
// its default.
BuiltinParam In(const char* name, bool has_default = false) {
  return {name, ParamMode::In, has_default};
}
BuiltinParam Out(const char* name) { return {name, ParamMode::Out, false}; }
BuiltinParam InOut(const char* name) { return {name, ParamMode::InOut, false}; }

}  // namespace

// Each subprogram is registered as DBMS_LOB.<name>. `fn` passes true and `proc` passes false for
// the third field. Parameter order must match the argument indexes the handlers use.
void RegisterDbmsLob() {
  auto fn = [](const char* name, std::vector<BuiltinParam> params, BuiltinFn f) {
    RegisterBuiltin({std::string("DBMS_LOB.") + name, std::move(params), true, std::move(f)});
  };
  auto proc = [](const char* name, std::vector<BuiltinParam> params, BuiltinFn f) {
    RegisterBuiltin({std::string("DBMS_LOB.") + name, std::move(params), false, std::move(f)});
  };
  fn("GETLENGTH", {In("LOB_LOC")}, GetLength);
  fn("SUBSTR", {In("LOB_LOC"), In("AMOUNT", true), In("OFFSET", true)}, Substr);
  fn("INSTR", {In("LOB_LOC"), In("PATTERN"), In("OFFSET", true), In("NTH", true)}, Instr);
  fn("COMPARE",
     {In("LOB_1"), In("LOB_2"), In("AMOUNT", true), In("OFFSET_1", true), In("OFFSET_2", true)},
     Compare);
  fn("ISTEMPORARY", {In("LOB_LOC")}, IsTemporary);
  // AMOUNT is IN OUT and BUFFER is OUT because Read writes a[1] and a[3].
  proc("READ", {In("LOB_LOC"), InOut("AMOUNT"), In("OFFSET"), Out("BUFFER")}, Read);
  proc("WRITE", {InOut("LOB_LOC"), In("AMOUNT"), In("OFFSET"), In("BUFFER")}, Write);
  proc("WRITEAPPEND", {InOut("LOB_LOC"), In("AMOUNT"), In("BUFFER")}, WriteAppend);
  proc("APPEND", {InOut("DEST_LOB"), In("SRC_LOB")}, Append);
  proc("TRIM", {InOut("LOB_LOC"), In("NEWLEN")}, Trim);
  // AMOUNT is IN OUT so Erase can report the erased count.
  proc("ERASE", {InOut("LOB_LOC"), InOut("AMOUNT"), In("OFFSET", true)}, Erase);
  proc("COPY",
       {InOut("DEST_LOB"), In("SRC_LOB"), In("AMOUNT"), In("DEST_OFFSET", true),
        In("SRC_OFFSET", true)},
       Copy);
  proc("CREATETEMPORARY", {InOut("LOB_LOC"), In("CACHE"), In("DUR", true)}, CreateTemporary);
  proc("FREETEMPORARY", {InOut("LOB_LOC")}, FreeTemporary);
}

}  // namespace ociembedded
