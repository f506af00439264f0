// LOB locators of the engine: rows found by RETURNING and by queries, temporary LOBs, piecewise
// writes that reach the row with the next statement, the row-lock rule and transactions, BFILEs.
#include <fstream>

#include "embedded/engine/lob_store.h"
#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

using ociembedded::LobKind;
using ociembedded::LobStore;

class LobLocators : public EngineTest {
 protected:
  // Each test gets a fresh table with a CLOB and a BLOB column.
  LobLocators() { Exec("create table t (id number(10) primary key, c clob, b blob)"); }

  LobStore& Lobs() { return session_->Lobs(); }

  // The locator RETURNING gives for column `col` of the inserted row.
  int64_t InsertReturning(int id, const std::string& col) {
    // The row starts with empty LOBs rather than NULL, so RETURNING has a LOB to give a locator
    // for.
    auto st = session_->Prepare(
        "insert into t (id, c, b) values (:1, empty_clob(), empty_blob()) "
        "returning " +
        col + " into :2");
    std::vector<std::vector<Value>> out;
    // out is indexed by bind position; out[1] holds the single RETURNING row for :2.
    st->Execute({I(id), Value()}, &out);
    EXPECT_EQ(out[1].size(), 1u);
    EXPECT_EQ(out[1][0].kind(), Value::Kind::Lob);
    return out[1][0].AsInteger();
  }

  // The locator of column 0 of the first row of `sql`.
  int64_t Select(const std::string& sql, ociembedded::Session* s = nullptr) {
    // Uses session_ unless another session is given.
    auto st = (s ? s : session_.get())->Prepare(sql);
    st->Execute({});
    Row r;
    EXPECT_TRUE(st->Fetch(r));
    // LobLocator turns the fetched column value into a locator id in the store.
    Value v = st->LobLocator(0, r[0]);
    EXPECT_EQ(v.kind(), Value::Kind::Lob) << sql;
    return v.AsInteger();
  }

  std::string Read(int64_t id, uint64_t offset, size_t n) {
    // The buffer is sized for n bytes and then cut to the count Read returns, so a read near or
    // past the end gives a shorter or empty string.
    std::string s(n, '\0');
    s.resize(Lobs().Read(id, offset, n, s.data()));
    return s;
  }
};

TEST_F(LobLocators, WritesThroughReturnedLocatorInPieces) {
  int64_t loc = InsertReturning(1, "c");
  std::string expected;
  // Writes 40 pieces of 32 KiB (1,310,720 bytes in total). Each piece is one letter, running a
  // through z and then a through n. Each piece is written at the 0-based offset where the previous
  // one ended.
  for (int i = 0; i < 40; ++i) {
    std::string piece(32 * 1024, static_cast<char>('a' + i % 26));
    Lobs().Write(loc, expected.size(), piece);
    expected += piece;
  }
  EXPECT_EQ(Lobs().Length(loc), expected.size());
  // LobStore offsets are 0-based, so offset 5 reads the 6th through 8th bytes.
  EXPECT_EQ(Read(loc, 5, 3), expected.substr(5, 3));
  // The next statement sees the writes; the commit keeps them.
  EXPECT_EQ(Text("select dbms_lob.getlength(c) from t where id = 1"),
            std::to_string(expected.size()));
  session_->Commit();
  // A second session sees the pieces only through the committed row.
  auto other = Logon("admin", "secret");
  auto st = other->Prepare("select c from t where id = 1");
  st->Execute({});
  Row r;
  ASSERT_TRUE(st->Fetch(r));
  EXPECT_TRUE(r[0].AsBytes() == expected);
}

TEST_F(LobLocators, EditingCallsFillGapsAndCheckBounds) {
  int64_t c = InsertReturning(1, "c");
  int64_t b = InsertReturning(2, "b");
  Lobs().Write(c, 0, "hello");
  Lobs().Write(c, 7, "X");  // past the end: blanks in between
  // A BLOB gap is filled with zero bytes instead of blanks.
  Lobs().Write(b, 2, std::string("\x01", 1));
  EXPECT_EQ(Lobs().Contents(c), "hello  X");
  EXPECT_EQ(Lobs().Contents(b), std::string("\0\0\x01", 3));
  // Erase blanks the 2 bytes from offset 1 ("el") without shortening the value, and returns the
  // count.
  EXPECT_EQ(Lobs().Erase(c, 1, 2), 2u);
  EXPECT_EQ(Lobs().Contents(c), "h  lo  X");
  // From offset 6 only 2 bytes remain, so the count is 2 though 100 were asked.
  EXPECT_EQ(Lobs().Erase(c, 6, 100), 2u);
  Lobs().Trim(c, 3);
  // The trim is visible to the next statement.
  EXPECT_EQ(Text("select c from t where id = 1"), "h  ");
  // Trim cannot lengthen: 4 is beyond the current 3 bytes.
  EXPECT_EQ(Catch([&] { Lobs().Trim(c, 4); }).Code(), 22926);
  EXPECT_EQ(Read(c, 10, 5), "");
  // 9999 is not an id the store knows.
  EXPECT_EQ(Catch([&] { Lobs().Length(9999); }).Code(), 22275);
}

TEST_F(LobLocators, WritingNeedsTheRowLocked) {
  Exec("insert into t (id, c) values (1, 'abc')");
  // Committing releases the insert's row lock, so the SELECT below holds no lock.
  session_->Commit();
  int64_t plain = Select("select c from t where id = 1");
  EXPECT_EQ(Lobs().Contents(plain), "abc");
  EXPECT_EQ(Catch([&] { Lobs().Write(plain, 0, "x"); }).Code(), 22920);

  int64_t locked = Select("select c from t where id = 1 for update");
  // FOR UPDATE locks the row, and writing at offset 3 extends "abc" to "abcdef".
  Lobs().Write(locked, 3, "def");
  // The row is locked now, so the earlier locator may write too.
  Lobs().Write(plain, 0, "A");
  session_->Commit();
  EXPECT_EQ(Text("select c from t where id = 1"), "Abcdef");
  // The commit released the lock, so the FOR UPDATE locator can no longer write.
  EXPECT_EQ(Catch([&] { Lobs().Write(locked, 0, "x"); }).Code(), 22920);

  int64_t returned = InsertReturning(2, "c");
  session_->Commit();
  // A RETURNING locator also loses write access once its transaction commits.
  EXPECT_EQ(Catch([&] { Lobs().Write(returned, 0, "x"); }).Code(), 22920);
  // A computed value can be read, never written.
  int64_t computed = Select("select c || 'z' from t where id = 1");
  EXPECT_EQ(Lobs().Contents(computed), "Abcdefz");
  EXPECT_EQ(Catch([&] { Lobs().Write(computed, 0, "x"); }).Code(), 22920);
}

TEST_F(LobLocators, RollbackDropsLocatorWrites) {
  Exec("insert into t (id, c) values (1, 'keep')");
  session_->Commit();
  int64_t loc = Select("select c from t where id = 1 for update");
  // Both writes happen in the transaction that locked the row, so the rollback undoes them along
  // with it.
  Lobs().Write(loc, 0, "LOST");
  Lobs().Write(loc, 4, " and more");
  session_->Rollback();
  EXPECT_EQ(Text("select c from t where id = 1"), "keep");

  Exec("savepoint s");
  Exec("update t set c = 'new' where id = 1");
  // This locator sees 'new' from the update; writing "er" at offset 3 would make it 'newer'.
  int64_t after = Select("select c from t where id = 1 for update");
  Lobs().Write(after, 3, "er");
  // Rolling back to the savepoint undoes the update and the later locator write together.
  Exec("rollback to s");
  EXPECT_EQ(Text("select c from t where id = 1"), "keep");
}

TEST_F(LobLocators, NullAndEmptyFetchDiffer) {
  Exec("insert into t (id, c) values (1, empty_clob())");
  Exec("insert into t (id, c) values (2, null)");
  auto st = session_->Prepare("select c from t order by id");
  st->Execute({});
  Row r;
  ASSERT_TRUE(st->Fetch(r));
  Value empty = st->LobLocator(0, r[0]);
  ASSERT_EQ(empty.kind(), Value::Kind::Lob);
  // empty_clob() fetches a locator of length 0, while NULL below fetches a NULL value and no
  // locator.
  EXPECT_EQ(Lobs().Length(empty.AsInteger()), 0u);
  ASSERT_TRUE(st->Fetch(r));
  EXPECT_TRUE(st->LobLocator(0, r[0]).IsNull());
}

TEST_F(LobLocators, TemporaryLobsBindAsValues) {
  int64_t tc = Lobs().NewTemporary(LobKind::Clob);
  int64_t tb = Lobs().NewTemporary(LobKind::Blob);
  EXPECT_TRUE(Lobs().IsTemporary(tc));
  Lobs().Write(tc, 0, "temporary text");
  // Temporary locators bind as LOB values; tb was never written.
  Exec("insert into t (id, c, b) values (1, :1, :2)", {Value::Lob(tc), Value::Lob(tb)});
  // An empty temporary LOB stores an empty LOB, not NULL.
  EXPECT_EQ(Text("select c || '|' || dbms_lob.getlength(b) from t"), "temporary text|0");
  // Assign gives a separate LOB, so writing "T" into the copy leaves tc unchanged.
  int64_t copy = Lobs().Assign(tc);
  Lobs().Write(copy, 0, "T");
  EXPECT_EQ(Lobs().Contents(tc), "temporary text");
  EXPECT_FALSE(Lobs().SameLob(tc, copy));
  // After Release the id is unknown, raising the same 22275 as any bad locator.
  Lobs().Release(tc);
  EXPECT_EQ(Catch([&] { Lobs().Contents(tc); }).Code(), 22275);
  // Asking for a BFILE temporary raises 24801.
  EXPECT_EQ(Catch([&] { Lobs().NewTemporary(LobKind::BFile); }).Code(), 24801);
}

TEST_F(LobLocators, DirectoriesAndFiles) {
  {
    // The inner scope closes the stream, so the 13 bytes are on disk before the directory is used.
    std::ofstream f(dir_.File("data.bin"), std::ios::binary);
    f << "file contents";
  }
  Exec("create directory lobdir as '" + dir_.Path().string() + "'");
  // Creating the same name again raises 955, while CREATE OR REPLACE below succeeds.
  EXPECT_EQ(Error("create directory lobdir as '/tmp'").Code(), 955);
  Exec("create or replace directory lobdir as '" + dir_.Path().string() + "'");
  EXPECT_EQ(Text("select directory_path from all_directories where directory_name = 'LOBDIR'"),
            dir_.Path().string());
  Exec("create table f (id number, bf bfile)");
  // bfilename is stored without checking the directory or the file; rows 2 and 3 fail only when
  // opened.
  Exec("insert into f values (1, bfilename('LOBDIR', 'data.bin'))");
  Exec("insert into f values (2, bfilename('LOBDIR', 'missing.bin'))");
  Exec("insert into f values (3, bfilename('NODIR', 'data.bin'))");
  int64_t file = Select("select bf from f where id = 1");
  // Reading before FileOpen raises 22289.
  EXPECT_EQ(Catch([&] { Lobs().Read(file, 0, 4, nullptr); }).Code(), 22289);
  EXPECT_TRUE(Lobs().FileExists(file));
  Lobs().FileOpen(file);
  EXPECT_EQ(Lobs().Length(file), 13u);
  // From offset 5 only the 8 bytes "contents" remain, so the read returns fewer than the 100
  // asked.
  EXPECT_EQ(Read(file, 5, 100), "contents");
  // Writing to a BFILE raises 22286.
  EXPECT_EQ(Catch([&] { Lobs().Write(file, 0, "x"); }).Code(), 22286);

  int64_t missing = Select("select bf from f where id = 2");
  EXPECT_FALSE(Lobs().FileExists(missing));
  // A missing file raises 22288 on open, while an unknown directory raises 22285.
  EXPECT_EQ(Catch([&] { Lobs().FileOpen(missing); }).Code(), 22288);
  int64_t nodir = Select("select bf from f where id = 3");
  EXPECT_EQ(Catch([&] { Lobs().FileOpen(nodir); }).Code(), 22285);
  // Escaping the directory is not a file name.
  int64_t escape = Lobs().ForFile("LOBDIR", "../data.bin");
  // A ".." path is refused with the same code as an unknown directory.
  EXPECT_EQ(Catch([&] { Lobs().FileOpen(escape); }).Code(), 22285);

  Exec("drop directory lobdir");
  EXPECT_EQ(Error("drop directory lobdir").Code(), 4043);
  // Once the directory is dropped, opening the earlier locator fails as for an unknown directory;
  // dropping it a second time raised 4043.
  EXPECT_EQ(Catch([&] { Lobs().FileOpen(file); }).Code(), 22285);
}

}  // namespace
}  // namespace engine_test
