// Every SQL text the data-access layer and the application send must parse, translate and run.
#include "tests/embedded/engine/engine_fixture.h"
#include "tests/embedded/system_blocks.h"

namespace engine_test {
namespace {

// The fixture builds a schema with a foreign key, the check constraint ROZ_OPIS_CK, a sysdate
// column default, a view, a sequence and one row in each of the four main tables. pliki_rozwiazan
// and komunikaty stay empty, and everything is committed before each test.
class SystemSqlTest : public EngineTest {
 protected:
  SystemSqlTest() {
    Exec(
        "create table przedmioty_student (pr_id number(10) primary key, pr_nazwa varchar2(100), "
        "pr_rok number(4))");
    Exec(
        "create table zajecia_student (za_id number(10) primary key, pk_pr_id number(10) "
        "references przedmioty_student,"
        " za_data date, za_od_godz varchar2(5))");
    Exec("create table wszystkie_zadania (zad_id number(10) primary key, zad_tytul varchar2(200))");
    Exec(
        "create table rozwiazania (roz_symbol varchar2(10) primary key, roz_pr_id number(10), "
        "roz_za_id number(10),"
        " roz_zad_id number(10), roz_opis varchar2(4000), constraint roz_opis_ck check (roz_opis "
        "<> 'x'))");
    Exec(
        "create table pliki_rozwiazan (plr_roz_zadanie varchar2(10) references rozwiazania,"
        " plr_nazwa_pliku varchar2(255), plr_tresc clob, plr_data date default sysdate)");
    Exec(
        "create view aktywne_zadania as select z.za_id, w.zad_id, w.zad_tytul from zajecia_student "
        "z, wszystkie_zadania w");
    Exec(
        "create table komunikaty (constraint_name varchar2(30), actions varchar2(5), parent_child "
        "varchar2(1),"
        " error_message varchar2(200))");
    Exec("create sequence roz_seq");
    Exec("insert into przedmioty_student values (1, 'Bazy danych', 2024)");
    Exec("insert into zajecia_student values (5, 1, sysdate, '08:00')");
    Exec("insert into wszystkie_zadania values (7, 'Zadanie 7')");
    Exec("insert into rozwiazania values ('R1', 1, 5, 7, 'opis')");
    session_->Commit();
  }
};

TEST_F(SystemSqlTest, StatementsOfTheSystemRun) {
  // The rowid of the only rozwiazania row, bound wherever a case locks or updates by rowid.
  std::string rid = Text("select rowid from rozwiazania");
  std::string date_format;
  // The loop builds a UNION ALL of twelve SELECTs, one for each month, so that case expects 12
  // rows.
  for (int m = 1; m <= 12; ++m) {
    if (m > 1) date_format += "\nunion all\n";
    date_format += "select to_char(to_date('10-" + std::to_string(m) +
                   "-1999 10:10:10', 'dd-mm-yyyy hh24:mi:ss')) from dual";
  }
  struct Case {
    std::string sql;
    std::vector<Value> binds;
    // A value of -1 means the case is only prepared and executed, and nothing is fetched.
    int rows;  // -1: not a query
  } cases[] = {
      {"select * from przedmioty_student\norder by PR_ROK desc", {}, 1},
      {"select * from zajecia_student\nwhere pk_pr_id = :pr_id\norder by ZA_DATA desc, za_od_godz "
       "desc",
       {I(1)},
       1},
      {"select r.rowid, r.*, ZAD_TYTUL\nfrom rozwiazania r left outer join wszystkie_zadania \non "
       "(ROZ_ZAD_ID = ZAD_ID)\n"
       "where ROZ_PR_ID = :ROZ_PR_ID \nand ROZ_ZA_ID = :ROZ_ZA_ID\n",
       {I(1), I(5)},
       1},
      {"select plr.rowid, plr.* \nfrom pliki_rozwiazan plr\nwhere plr.PLR_ROZ_ZADANIE = "
       ":PLR_ROZ_ZADANIE\norder by PLR_NAZWA_PLIKU",
       {T("R1")},
       0},
      {"select az.* \nfrom aktywne_zadania az\nwhere za_id = :za_id", {I(5)}, 1},
      {"alter session set sql_trace = true", {}, -1},
      {"alter session set optimizer_mode = first_rows", {}, -1},
      {"alter session set optimizer_goal = choose", {}, -1},
      {"alter session set isolation_level = read committed", {}, -1},
      {"select length(chr(2000000000)) l4, length(chr(2000000)) l3,  length(chr(20000)) l2 from "
       "dual",
       {},
       1},
      {date_format, {}, 12},
      {"select 'x' from dual", {}, 1},
      {"select constraint_name from all_constraints\nwhere owner = :owner and table_name = "
       ":table_name\n"
       "and constraint_type in ('P', 'U')\norder by constraint_type",
       {T("ADMIN"), T("ROZWIAZANIA")},
       1},
      {"select column_name from all_cons_columns\nwhere owner = :owner and table_name = "
       ":table_name\n"
       "and constraint_name = :constraint_name\norder by position",
       {T("ADMIN"), T("ROZWIAZANIA"), T("ROZ_OPIS_CK")},
       1},
      {"select constraint_name, column_name from sys.all_cons_columns\nwhere owner = :owner and "
       "table_name = :table_name\n"
       "and constraint_name not like 'SYS_C%'\norder by constraint_name, position",
       {T("ADMIN"), T("ROZWIAZANIA")},
       1},
      {"select constraint_type, r_constraint_name, r_owner, search_condition\n  from "
       "sys.all_constraints\n"
       " where constraint_name = :constraint_name and owner = :owner\n   and status = 'ENABLED'",
       {T("ROZ_OPIS_CK"), T("ADMIN")},
       1},
      {"select table_name, column_name from sys.all_cons_columns\n where owner = :owner and "
       "constraint_name = :constraint_name\n"
       " order by position",
       {T("ADMIN"), T("ROZ_OPIS_CK")},
       1},
      {"select column_name, data_default from sys.all_tab_columns\nwhere owner = :owner and "
       "table_name = :table_name\n"
       "and data_default is not null",
       {T("ADMIN"), T("PLIKI_ROZWIAZAN")},
       1},
      {"select owner, table_name from all_tables\nwhere owner = user and table_name = :name",
       {T("ROZWIAZANIA")},
       1},
      {"select table_owner, table_name from all_synonyms\nwhere owner = 'PUBLIC' and synonym_name "
       "= :name",
       {T("X")},
       0},
      {"select roz_seq.nextval from dual", {}, 1},
      {"select count(*) from (\nselect * from zajecia_student\nwhere pk_pr_id = :pr_id)",
       {I(1)},
       1},
      {"savepoint VARNEL__LOCKPOINT", {}, -1},
      {"select * from rozwiazania where rowid = :varnel__rowid\nfor update nowait", {T(rid)}, 1},
      {"select r.rowid, r.*, ZAD_TYTUL\nfrom rozwiazania r left outer join wszystkie_zadania \non "
       "(ROZ_ZAD_ID = ZAD_ID)\n"
       "where (ROZ_PR_ID = :ROZ_PR_ID \nand ROZ_ZA_ID = :ROZ_ZA_ID)\r\nand\r\n(r.rowid = "
       ":varnel__rowid)\n"
       "for update of r.ROZ_OPIS nowait",
       {I(1), I(5), T(rid)},
       1},
      {"select 'x' from rozwiazania\nwhere rowid <> :varnel__rowid\r\nand ROZ_SYMBOL = :ROZ_SYMBOL",
       {T(rid), T("R1")},
       0},
      {"select 'x' from ADMIN.PRZEDMIOTY_STUDENT\nwhere PR_ID = :ROZ_PR_ID", {I(1)}, 1},
      {"select rowid from rozwiazania where\nROZ_SYMBOL = :ROZ_SYMBOL", {T("R1")}, 1},
      {"insert into pliki_rozwiazan\r\n  (PLR_ROZ_ZADANIE, PLR_NAZWA_PLIKU)\r\nvalues\r\n  (:v1, "
       ":v2)\r\n"
       "returning rowid into :varnel__rowid",
       {T("R1"), T("a.pas"), Value()},
       -1},
      {"update rozwiazania t\r\nset ROZ_OPIS = :v4\r\nwhere rowid = :varnel__rowid\r\nreturning "
       "rowid into :varnel__rowid",
       {T("nowy"), T(rid), Value()},
       -1},
      {"delete from pliki_rozwiazan\r\nwhere rowid = (select rowid from pliki_rozwiazan where "
       "rownum = 1)",
       {},
       -1},
      {"rollback to savepoint VARNEL__LOCKPOINT", {}, -1},
      {"select actions, parent_child, error_message from komunikaty\nwhere constraint_name = "
       "'ROZ_OPIS_CK'\norder by actions",
       {},
       0},
      {"select * from rozwiazania where rownum <= 100", {}, 1},
      {"commit", {}, -1},
  };
  // The cases run in order on one session, so later ones see earlier effects. The savepoint, the
  // lock, the insert, the update and the delete are all undone by the rollback to
  // VARNEL__LOCKPOINT.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    auto st = session_->Prepare(c.sql);
    st->Execute(c.binds);
    // Non-queries are not fetched.
    if (c.rows < 0) continue;
    int n = 0;
    Row r;
    while (st->Fetch(r)) ++n;
    EXPECT_EQ(n, c.rows);
  }
  auto probe = Query(
      "select length(chr(2000000000)) l4, length(chr(2000000)) l3,  length(chr(20000)) l2 from "
      "dual");
  // In this default database a character is one byte, so even the largest chr value has length 1.
  EXPECT_EQ(probe[0][0].AsInteger(), 1);  // byte semantics: one byte per character
  // The update to 'nowy' came after the savepoint, so the rollback to it restores 'opis'.
  EXPECT_EQ(Text("select roz_opis from rozwiazania"),
            "opis");  // undone by the rollback to the savepoint
}

TEST_F(SystemSqlTest, PlSqlBlocksOfTheDataAccessLayerRun) {
  std::string block;
  // The block's lines are joined with CRLF. lookup binds only the NAME placeholder, leaves the
  // rest empty, and reads TABLE_OWNER and TABLE_NAME from the outputs, which are indexed like the
  // placeholders. A name that resolves to nothing yields ".".
  for (const char* l : system_blocks::kOwnerResolution) block += std::string(l) + "\r\n";
  auto lookup = [&](const std::string& name) {
    auto st = session_->Prepare(block);
    std::vector<std::vector<Value>> out;
    std::vector<Value> in(st->Placeholders().size());
    for (size_t i = 0; i < in.size(); ++i)
      if (st->Placeholders()[i].name == "NAME") in[i] = T(name);
    st->Execute(in, &out);
    std::string owner, table;
    for (size_t i = 0; i < out.size(); ++i) {
      if (st->Placeholders()[i].name == "TABLE_OWNER" && !out[i][0].IsNull())
        owner = out[i][0].AsBytes();
      if (st->Placeholders()[i].name == "TABLE_NAME" && !out[i][0].IsNull())
        table = out[i][0].AsBytes();
    }
    return owner + "." + table;
  };
  // The public synonym lets PUB_ROZ resolve to the table behind it.
  Exec("create public synonym pub_roz for admin.rozwiazania");
  EXPECT_EQ(lookup("ROZWIAZANIA"), "ADMIN.ROZWIAZANIA");
  EXPECT_EQ(lookup("AKTYWNE_ZADANIA"), "ADMIN.AKTYWNE_ZADANIA");
  EXPECT_EQ(lookup("PUB_ROZ"), "ADMIN.ROZWIAZANIA");
  EXPECT_EQ(lookup("NOTHING"), ".");

  auto check = session_->Prepare(
      "begin\r\n  if not (:ROZ_OPIS <> 'x') then\r\n    :error := 2290;\r\n  else\r\n"
      "    :error := 0;\r\n  end if;\r\nend;");
  std::vector<std::vector<Value>> out;
  // Three inputs are passed for the three placeholder occurrences, :ROZ_OPIS and then :error
  // twice. out[1] is the first :error: 2290 when the value fails the check and 0 when it passes.
  check->Execute({T("x"), Value(), Value()}, &out);
  EXPECT_EQ(out[1][0].AsInteger(), 2290);
  check->Execute({T("ok"), Value(), Value()}, &out);
  EXPECT_EQ(out[1][0].AsInteger(), 0);
  auto defaults = session_->Prepare("begin\r\n  :PLR_DATA := sysdate;\r\nend;");
  defaults->Execute({Value()}, &out);
  EXPECT_EQ(out[0][0].kind(), Value::Kind::Date);
  EXPECT_EQ(Error("begin select 1 into :x from rozwiazania where 1 = 0; end;").Text(),
            "ORA-01403: no data found\nORA-06512: at line 1");
}

TEST_F(SystemSqlTest, CharacterSemanticsDatabaseCountsCharacters) {
  // The true argument creates a database that counts characters. The three letters of 'żół' take 6
  // bytes, varchar2(3) rejects four characters with 12899, and chr(2000000000) becomes 4 bytes
  // long. The column's data_size of 12 is four bytes for each of its 3 characters.
  ociembedded::Server::CreateDatabase("chardb", "admin", "secret", true);
  server_ = ociembedded::Server::Attach("chardb");
  session_ = Logon("admin", "secret");
  Exec("create table t (v varchar2(3))");
  Exec("insert into t values ('żół')");
  EXPECT_EQ(Text("select length(v) || ':' || lengthb(v) from t"), "3:6");
  EXPECT_EQ(Error("insert into t values ('abcd')").Code(), 12899);
  EXPECT_EQ(Scalar("select length(chr(2000000000)) from dual").AsInteger(), 4);
  EXPECT_EQ(session_->Prepare("select v from t")->Columns()[0].data_size, 12);
}

}  // namespace
}  // namespace engine_test
