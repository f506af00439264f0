// LOBs in PL/SQL: SELECT INTO, FETCH and RETURNING give CLOB/BLOB variables locators of the row,
// DBMS_LOB edits the row through them (with the same lock rule as the OCI), text assigned to a
// CLOB variable behaves as a temporary LOB, and the locators a block makes do not outlive it.
#include "embedded/engine/lob_store.h"
#include "embedded/engine/session_impl.h"
#include "tests/embedded/engine/plsql_fixture.h"

namespace engine_test {
namespace {

class PlSqlLobTest : public PlSqlTest {
 protected:
  PlSqlLobTest() {
    Exec("create table doc (id number primary key, c clob, b blob)");
    Exec("insert into doc values (1, 'hello', hextoraw('0102'))");
    Exec("insert into doc values (2, null, null)");
    Exec("insert into doc values (3, empty_clob(), empty_blob())");
    Exec("create procedure tag(p in out clob) is begin dbms_lob.writeappend(p, 1, '#'); end;");
    Exec("create function body(k number) return clob is v clob; begin "
         "select c into v from doc where id = k; return v; end;");
    Exec("commit");
  }
  // Reads the row's CLOB back through SQL and formats it with Show, so text comes back quoted,
  // e.g. 'hello', which is the form the stored column of Case holds.
  std::string Stored(int id) {
    Value v = Scalar("select c from doc where id = " + std::to_string(id));
    return Show(v);
  }
};

// One PL/SQL block run by LocatorsOfSelectIntoFetchAndReturning, with the text Run is expected to
// return and, when row is not 0, the CLOB that row must hold afterwards.
struct Case {
  const char* what;
  const char* block;
  const char* result;  // Run()'s text, or the start of the error
  int row;             // row whose CLOB is then checked (0: none)
  const char* stored;  // its value as Show() prints it
};

// Every case runs in its own transaction on top of the fixture's committed rows, and each is
// rolled back at the end of the loop.
TEST_F(PlSqlLobTest, LocatorsOfSelectIntoFetchAndReturning) {
  // Worked results: writeappend of ' world' makes 'hello world', so substr(v, 5, 7) is 'world'.
  // Trim to 2 keeps 'he'. Erase of 10 from offset 2 finds only 4 characters there, so n becomes 4
  // and they turn into spaces, giving 'h    '. Without FOR UPDATE or the session's own UPDATE, a
  // write fails with ORA-22920 and the row keeps 'hello'. Cases whose block never sets :r expect
  // an empty string.
  const Case cases[] = {
      {"write through a locked row",
       "declare v clob; begin select c into v from doc where id = 1 "
       "for update; dbms_lob.write(v, 5, 1, 'HELLO'); :r := dbms_lob.getlength(v); end;",
       "R=5", 1, "'HELLO'"},
      {"writeappend",
       "declare v clob; begin select c into v from doc where id = 1 for update; "
       "dbms_lob.writeappend(v, 6, ' world'); :r := dbms_lob.substr(v, 5, 7); end;",
       "R='world'", 1, "'hello world'"},
      {"trim",
       "declare v clob; begin select c into v from doc where id = 1 for update; "
       "dbms_lob.trim(v, 2); :r := dbms_lob.getlength(v); end;",
       "R=2", 1, "'he'"},
      {"erase",
       "declare v clob; n integer := 10; begin select c into v from doc where id = 1 "
       "for update; dbms_lob.erase(v, n, 2); :r := n; end;",
       "R=4", 1, "'h    '"},
      {"row locked by the session's own update",
       "declare v clob; begin update doc set id = id "
       "where id = 1; select c into v from doc where id = 1; dbms_lob.writeappend(v, 1, '!'); "
       "end;",
       "", 1, "'hello!'"},
      {"no lock",
       "declare v clob; begin select c into v from doc where id = 1; "
       "dbms_lob.write(v, 1, 1, 'x'); end;",
       "ORA-22920", 1, "'hello'"},
      {"read",
       "declare v clob; n integer := 3; buf varchar2(10); begin select c into v from doc "
       "where id = 1; dbms_lob.read(v, n, 2, buf); :r := buf || n; end;",
       "R='ell3'", 0, ""},
      {"null LOB stays null",
       "declare v clob; begin select c into v from doc where id = 2; "
       "if v is null then :r := 'null'; end if; end;",
       "R='null'", 0, ""},
      {"empty LOB",
       "declare v clob; begin select c into v from doc where id = 3 for update; "
       "dbms_lob.writeappend(v, 2, 'ab'); :r := dbms_lob.getlength(v); end;",
       "R=2", 3, "'ab'"},
      {"cursor fetch",
       "declare cursor k is select c from doc where id = 1 for update; v clob; "
       "begin open k; fetch k into v; close k; dbms_lob.writeappend(v, 1, '?'); end;",
       "", 1, "'hello?'"},
      {"returning",
       "declare v clob; begin insert into doc values (9, empty_clob(), null) "
       "returning c into v; dbms_lob.writeappend(v, 3, 'new'); end;",
       "", 9, "'new'"},
      {"stored procedure gets the locator",
       "declare v clob; begin select c into v from doc "
       "where id = 1 for update; tag(v); end;",
       "", 1, "'hello#'"},
      {"update copies the LOB",
       "declare v clob; begin select c into v from doc where id = 1; "
       "update doc set c = v where id = 2; end;",
       "", 2, "'hello'"},
      {"empty_clob() is a temporary",
       "declare v clob; begin v := empty_clob(); "
       "dbms_lob.writeappend(v, 2, 'ab'); insert into doc (id, c) values (8, v); end;",
       "", 8, "'ab'"},
      {"text is a temporary",
       "declare v clob := 'xy'; s varchar2(10); begin "
       "dbms_lob.append(v, 'z'); s := v; :r := s || '.' || dbms_lob.istemporary(v); end;",
       "R='xyz.1'", 0, ""},
      {"LOB into VARCHAR2 variable",
       "declare s varchar2(10); begin select c into s from doc "
       "where id = 1; :r := s; end;",
       "R='hello'", 0, ""},
      {"LOB too long for VARCHAR2 variable",
       "declare s varchar2(3); begin select c into s "
       "from doc where id = 1; end;",
       "ORA-06502", 0, ""},
      {"locator too long for VARCHAR2 variable",
       "declare v clob; s varchar2(3); begin "
       "select c into v from doc where id = 1; s := v; end;",
       "ORA-06502", 0, ""},
      {"freed temporary",
       "declare v clob; begin dbms_lob.createtemporary(v, true); "
       "dbms_lob.freetemporary(v); dbms_lob.writeappend(v, 1, 'x'); end;",
       "ORA-22275", 0, ""},
      {"BLOB",
       "declare v blob; begin select b into v from doc where id = 1 for update; "
       "dbms_lob.writeappend(v, 1, hextoraw('FF')); :r := rawtohex(dbms_lob.substr(v)); end;",
       "R='0102FF'", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // R is bound as a null Value so each block can set :r, and the result comes back as text such
    // as "R=5".
    std::string got = Run(c.block, {{"R", Value()}});
    // When either side is an error, only the first 9 characters are compared, which is exactly a
    // code like "ORA-22920". The full text is streamed on failure, and an unexpected error still
    // mismatches the expected text.
    if (got.rfind("ORA-", 0) == 0 || std::string(c.result).rfind("ORA-", 0) == 0) {
      EXPECT_EQ(got.substr(0, 9), c.result) << got;
    } else {
      EXPECT_EQ(got, c.result);
    }
    // A row of 0 means the case checks no stored value.
    if (c.row) {
      EXPECT_EQ(Stored(c.row), c.stored);
    }
    // The rollback undoes the case's edits, so the next case starts again from 'hello', null and
    // empty LOBs.
    Exec("rollback");
  }
}

// The block makes locators for v (row 1), w (row 3) and a temporary for 'text'. Afterwards the
// store must hold exactly one more locator than before, the one bound to :loc.
TEST_F(PlSqlLobTest, BindReceivesLocatorAndBlockLeavesNoOtherLocator) {
  ociembedded::LobStore& lobs = session_->Lobs();
  size_t before = lobs.Count();
  auto st = session_->Prepare(
      "declare v clob; w clob; begin select c into v from doc where id = 1 for update; "
      "select c into w from doc where id = 3; v := 'text'; dbms_lob.writeappend(v, 1, '!'); "
      "select c into :loc from doc where id = 1 for update; :n := dbms_lob.getlength(:loc); end;");
  std::vector<std::vector<Value>> out;
  // Each placeholder starts as a null Value. out holds one entry per placeholder in order, so
  // out[0] is :loc and out[1] is :n.
  st->Execute(std::vector<Value>(st->Placeholders().size()), &out);
  ASSERT_EQ(out[0][0].kind(), Value::Kind::Lob);
  EXPECT_EQ(Show(out[1][0]), "5");
  // Only the locator handed back through :loc is left.
  EXPECT_EQ(lobs.Count(), before + 1);
  // The Lob value's integer is its LobStore id. Writing "?" at offset 5 goes right after 'hello',
  // and because the locator came from a FOR UPDATE select, the commit stores 'hello?' in row 1.
  // Release then brings the count back to before.
  int64_t id = out[0][0].AsInteger();
  lobs.Write(id, 5, "?");
  lobs.Release(id);
  Exec("commit");
  EXPECT_EQ(Stored(1), "'hello?'");
  EXPECT_EQ(lobs.Count(), before);
}

// A locator returned by a stored function into SQL is used for both the concatenation and
// getlength ('hello', 5), and the statement leaves no locator in the store.
TEST_F(PlSqlLobTest, StoredFunctionReturningALocatorToSql) {
  ociembedded::LobStore& lobs = session_->Lobs();
  size_t before = lobs.Count();
  EXPECT_EQ(Text("select body(1) || '|' || dbms_lob.getlength(body(1)) from dual"), "hello|5");
  EXPECT_EQ(lobs.Count(), before);
  EXPECT_EQ(Run("begin :r := dbms_lob.getlength(body(1)); end;"), "R=5");
}

// The temporary is made outside the block and bound as T. The insert copies its 4 characters into
// row 7, and the later writeappend changes only the temporary. Row 7 stays 'temp' while the store,
// which still holds the temporary after the block, reads 'temp+'.
TEST_F(PlSqlLobTest, LocatorBoundIntoBlockIsUsedAndKept) {
  ociembedded::LobStore& lobs = session_->Lobs();
  int64_t tmp = lobs.NewTemporary(ociembedded::LobKind::Clob);
  lobs.Write(tmp, 0, "temp");
  EXPECT_EQ(Run("begin insert into doc (id, c) values (7, :t); :n := dbms_lob.getlength(:t); "
                "dbms_lob.writeappend(:t, 1, '+'); end;",
                {{"T", Value::Lob(tmp)}}),
            "T=other,N=4");
  EXPECT_EQ(Stored(7), "'temp'");
  EXPECT_EQ(lobs.Contents(tmp), "temp+");
}

}  // namespace
}  // namespace engine_test
