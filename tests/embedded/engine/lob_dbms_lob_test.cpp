// DBMS_LOB's subprograms as the PL/SQL interpreter calls them through the built-in registry:
// reading, writing, editing and temporary LOBs over the session's locators, and bad arguments.
#include "embedded/engine/lob_store.h"
#include "embedded/engine/plsql_builtins.h"
#include "embedded/engine/session_impl.h"
#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

using ociembedded::BuiltinArg;
using ociembedded::LobKind;

class DbmsLob : public EngineTest {
 protected:
  // Builtins take the concrete session type; a reference dynamic_cast throws std::bad_cast if
  // session_ is any other Session.
  ociembedded::SessionImpl& Impl() { return dynamic_cast<ociembedded::SessionImpl&>(*session_); }

  // Calls DBMS_LOB.<name> with `args` (positional; missing trailing ones are omitted).
  Value Call(const std::string& name, std::vector<BuiltinArg>& args) {
    const auto* sub = ociembedded::FindBuiltin("DBMS_LOB." + name);
    // A missing registry entry fails the test and returns an empty Value instead of dereferencing
    // null.
    EXPECT_NE(sub, nullptr) << name;
    if (!sub) return {};
    // Padding with given=false gives the builtin one slot per declared parameter, so it can tell
    // omitted parameters from passed NULLs.
    while (args.size() < sub->params.size()) {
      BuiltinArg omitted;
      omitted.given = false;
      args.push_back(omitted);
    }
    // args is passed by reference, so OUT and IN OUT parameters are written back into the caller's
    // vector; tests read results such as create[0].value from it.
    return sub->fn(Impl(), args);
  }
  // This overload builds its own argument vector, so anything the builtin writes back is discarded
  // and only the return value reaches the caller.
  Value Call(const std::string& name, std::vector<Value> values) {
    std::vector<BuiltinArg> args;
    for (Value& v : values) args.push_back(BuiltinArg{std::move(v)});
    return Call(name, args);
  }
  // Reads the whole LOB through the session's store, using the locator id held in the Value.
  std::string Contents(const Value& lob) { return session_->Lobs().Contents(lob.AsInteger()); }
};

TEST_F(DbmsLob, TemporaryLobEditedByProcedures) {
  // Slot 0 is the OUT locator, starting as an empty Value; slot 1 is passed as 1.
  std::vector<BuiltinArg> create{BuiltinArg{Value()}, BuiltinArg{I(1)}};
  Call("CREATETEMPORARY", create);
  Value lob = create[0].value;
  ASSERT_EQ(lob.kind(), Value::Kind::Lob);
  EXPECT_EQ(Call("ISTEMPORARY", {lob}).AsInteger(), 1);
  // Offsets are 1-based and the amount limits the write: 5 of the 11 bytes give "hello".
  Call("WRITE", {lob, I(5), I(1), T("hello world")});
  Call("WRITEAPPEND", {lob, I(3), T("!!!")});
  // Offset 10 is past the current length of 8, so position 9 is filled with a blank: "hello!!! X".
  Call("WRITE", {lob, I(1), I(10), T("X")});
  EXPECT_EQ(Contents(lob), "hello!!! X");
  // ERASE asks for 100 bytes from offset 6, erases only the 5 that exist, and returns that count
  // in the IN OUT amount.
  std::vector<BuiltinArg> erase{BuiltinArg{lob}, BuiltinArg{I(100)}, BuiltinArg{I(6)}};
  Call("ERASE", erase);
  EXPECT_EQ(erase[1].value.AsInteger(), 5);
  // Trimming to 5 leaves "hello". APPEND then makes "hello, there", and COPY puts 2 bytes of
  // "HELLO", taken from source offset 1, at destination offset 1.
  Call("TRIM", {lob, I(5)});
  Call("APPEND", {lob, T(", there")});
  Call("COPY", {lob, T("HELLO"), I(2), I(1), I(1)});
  EXPECT_EQ(Contents(lob), "HEllo, there");
  EXPECT_EQ(Call("GETLENGTH", {lob}).AsInteger(), 12);

  // READ from offset 8 of the 12-byte LOB returns the 5 remaining bytes, "there", and shrinks the
  // amount to 5.
  std::vector<BuiltinArg> read{BuiltinArg{lob}, BuiltinArg{I(100)}, BuiltinArg{I(8)},
                               BuiltinArg{Value()}};
  Call("READ", read);
  EXPECT_EQ(read[1].value.AsInteger(), 5);
  EXPECT_EQ(read[3].value.AsBytes(), "there");
  // SUBSTR takes the amount before the offset: 3 bytes from offset 2. INSTR then finds the second
  // 'l' at position 4.
  EXPECT_EQ(Call("SUBSTR", {lob, I(3), I(2)}).AsBytes(), "Ell");
  EXPECT_EQ(Call("INSTR", {lob, T("l"), I(1), I(2)}).AsInteger(), 4);
  // All 12 bytes compared with a 5-byte text differ; limited to 5 bytes, they match.
  EXPECT_EQ(Call("COMPARE", {lob, T("HEllo")}).AsInteger(), 1);
  EXPECT_EQ(Call("COMPARE", {lob, T("HEllo"), I(5)}).AsInteger(), 0);

  // The temporary LOB binds as the value of a column.
  Exec("create table t (c clob)");
  Exec("insert into t values (:1)", {lob});
  EXPECT_EQ(Text("select c from t"), "HEllo, there");
  std::vector<BuiltinArg> free{BuiltinArg{lob}};
  // FREETEMPORARY nulls the caller's locator, and later access by the old id raises 22275.
  Call("FREETEMPORARY", free);
  EXPECT_TRUE(free[0].value.IsNull());
  EXPECT_EQ(Catch([&] { Contents(lob); }).Code(), 22275);
}

TEST_F(DbmsLob, BlobTemporaryAndRowLocators) {
  // With a raw value in the locator slot, the new temporary LOB is a BLOB.
  std::vector<BuiltinArg> create{BuiltinArg{Value::Raw("x")}, BuiltinArg{I(0)}};
  Call("CREATETEMPORARY", create);
  Value blob = create[0].value;
  EXPECT_EQ(session_->Lobs().Kind(blob.AsInteger()), LobKind::Blob);
  Call("WRITE", {blob, I(3), I(1), Value::Raw(std::string("\x00\x01\x02", 3))});
  std::vector<BuiltinArg> read{BuiltinArg{blob}, BuiltinArg{I(2)}, BuiltinArg{I(2)},
                               BuiltinArg{Value()}};
  // Reads 2 bytes from offset 2, returned as a Raw value.
  Call("READ", read);
  EXPECT_EQ(read[3].value.kind(), Value::Kind::Raw);
  EXPECT_EQ(read[3].value.AsBytes(), std::string("\x01\x02", 2));

  // A row's LOB written through DBMS_LOB keeps the row-lock rule.
  Exec("create table r (id number, c clob)");
  Exec("insert into r values (1, 'abc')");
  // The commit ends the insert's transaction, so this session holds no lock on the row fetched
  // below.
  session_->Commit();
  auto st = session_->Prepare("select c from r");
  st->Execute({});
  Row row;
  ASSERT_TRUE(st->Fetch(row));
  Value plain = st->LobLocator(0, row[0]);
  // Writing through a locator from a plain SELECT fails with 22920, and the failed append leaves
  // the length at 3.
  EXPECT_EQ(Catch([&] { Call("WRITEAPPEND", {plain, I(1), T("d")}); }).Code(), 22920);
  EXPECT_EQ(Call("GETLENGTH", {plain}).AsInteger(), 3);
}

TEST_F(DbmsLob, BadArguments) {
  std::vector<BuiltinArg> create{BuiltinArg{Value()}, BuiltinArg{I(1)}};
  Call("CREATETEMPORARY", create);
  Value lob = create[0].value;
  Call("WRITE", {lob, I(3), I(1), T("abc")});
  struct Case {
    const char* name;
    std::vector<Value> args;
    int code;
  };
  // Each case runs against the 3-byte "abc". Zero or too-large amounts and zero offsets raise
  // 21560, a non-locator raises 22275, READ at offset 4 finds no data (1403), and TRIM beyond the
  // length raises 22926.
  for (Case& k : std::vector<Case>{
           {"WRITE", {lob, I(0), I(1), T("abc")}, 21560},
           {"WRITE", {lob, I(4), I(1), T("abc")}, 21560},
           {"WRITE", {lob, I(1), I(0), T("abc")}, 21560},
           {"WRITE", {T("not a locator"), I(1), I(1), T("a")}, 22275},
           {"READ", {lob, I(1), I(4), Value()}, 1403},
           {"READ", {lob, I(0), I(1), Value()}, 21560},
           {"TRIM", {lob, I(9)}, 22926},
           {"ERASE", {lob, I(1), I(0)}, 21560},
           {"FREETEMPORARY", {I(1)}, 22275},
       }) {
    EXPECT_EQ(Catch([&] { Call(k.name, k.args); }).Code(), k.code) << k.name;
  }
  // Unlike READ, SUBSTR past the end returns NULL rather than raising, and GETLENGTH of NULL is
  // NULL.
  EXPECT_TRUE(Call("SUBSTR", {lob, I(1), I(9)}).IsNull());
  EXPECT_TRUE(Call("GETLENGTH", {Value()}).IsNull());
  // None of the failed calls changed the LOB.
  EXPECT_EQ(Contents(lob), "abc");
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

// The package called from a PL/SQL block: a temporary LOB built piece by piece, stored, measured.
TEST_F(DbmsLob, CalledFromABlock) {
  Exec("create table t (id number, c clob)");
  auto st = session_->Prepare(
      "declare v clob; begin "
      "dbms_lob.createtemporary(v, true); "
      "dbms_lob.writeappend(v, 5, 'hello'); "
      "dbms_lob.append(v, ' world'); "
      "insert into t (id, c) values (1, v); "
      ":n := dbms_lob.getlength(v) || '/' || dbms_lob.istemporary(v) || '/' || "
      "dbms_lob.substr(v, 5, 7); "
      "dbms_lob.freetemporary(v); "
      "end;");
  std::vector<std::vector<Value>> out;
  // The single bind :n is an OUT slot; out collects its value after the block runs.
  st->Execute({Value()}, &out);
  ASSERT_EQ(out.size(), 1u);
  // Length 11, ISTEMPORARY 1, and 5 bytes from offset 7 give "11/1/world".
  EXPECT_EQ(out[0][0].AsBytes(), "11/1/world");
  // The row keeps its value after FREETEMPORARY, so the stored column does not depend on the freed
  // temporary.
  EXPECT_EQ(Text("select c from t"), "hello world");
}

}  // namespace
}  // namespace engine_test
