/*
 * Checks how statement text is analysed: UpdatingTableName takes the table name after the
 * top-level FROM, TableAlias takes the word that follows that name, and SplitStatement cuts a
 * statement into head, keyword, condition and tail. The cases cover literals, quoted names,
 * comments and subqueries, which must not count, as well as inline views, collection expressions
 * and unbalanced input. Statements of one program are then checked by all three functions
 * together. A final statement nested a hundred thousand levels deep checks that depth alone does
 * not break any of them.
 */
#include "oracle/dataset/updating_table.h"

#include <gtest/gtest.h>

#include "oracle/dataset/statement_split.h"

namespace {

// Names come out upper case even when quoted, with schema and database link kept and only the
// first of a comma list taken. An inline view yields its own top-level FROM, but a parenthesised
// plain table yields nothing. TABLE and THE keep their expression as written, with the keyword
// upper case and the space before the parenthesis dropped. A FROM inside an unclosed parenthesis
// is not top level, while an unclosed parenthesis after the name does not matter.
TEST(UpdatingTableName, NameAfterTheTopLevelFrom) {
  const struct {
    const char* sql;
    const char* table;
  } cases[] = {
      {"select * from emp", "EMP"},
      {"SELECT e.* FROM scott.emp@remote e WHERE 1 = 1", "SCOTT.EMP@REMOTE"},
      {"select a.*from t", "T"},
      {"select a from t1, t2", "T1"},
      {"select * from zażółć", "ZAŻÓŁĆ"},
      {"select * from tables", "TABLES"},
      // Quotes go, the case does not stay; a quoted name is read whole.
      {"select * from \"Scott\".\"My Emp\" e", "SCOTT.MY EMP"},
      {"select * from \"TABLE\" t", "TABLE"},
      // FROM in a select-list subquery, a literal, a quoted name or a comment is not the one.
      {"select (select max(x) from other) m, t.* from t", "T"},
      {"select 'from x' a, \"FROM y\" b from t", "T"},
      {"select a /* from c */ from t", "T"},
      {"select a -- from c\nfrom t", "T"},
      {"select a from t where b in (select c from u)", "T"},
      {"with x as (select * from base) select * from x", "X"},
      // Inline views are entered; their own top-level FROM counts.
      {"select * from(select a from base) v", "BASE"},
      {"select * from ( ( select a from base ) ) v", "BASE"},
      {"select * from (select (select max(x) from other) m, b.* from base b) v", "BASE"},
      {"select * from (t) where a in (select b from u)", ""},
      // Collections come with their expression as written.
      {"select * from table(cast(:list as t_list)) l", "TABLE(cast(:list as t_list))"},
      {"select * from THE (select x from \"Y)\" where z = ')') t",
       "THE(select x from \"Y)\" where z = ')')"},
      {"select * from table(f('(')", "TABLE(f('(')"},
      {"select * from table", "TABLE"},
      // No name to be found.
      {"select sysdate", ""},
      {"select * from", ""},
      {"", ""},
      {"select (select 1 from dual from t", ""},
      {"select * from t where x = (", "T"},
  };
  // Each statement is checked on its own, and the statement is printed when it fails.
  for (const auto& c : cases) EXPECT_EQ(UpdatingTableName(c.sql), c.table) << c.sql;
}

// TableAlias first looks for the name with a space on each side, then anywhere: for "empx e, emp
// f" it finds " emp " and returns f. A comma, a clause word such as WHERE, JOIN, UNION or AS, or
// the end of text means no alias, and the name itself comes back. An alias keeps its case and
// quotes, so a quoted "WHERE" is one.
TEST(TableAlias, WordAfterTheTableOrInlineView) {
  const struct {
    const char* sql;
    const char* table;
    const char* alias;
  } cases[] = {
      {"select * from emp e where x = 1", "EMP", "e"},
      {"select * from emp\tE2\nwhere x = 1", "EMP", "E2"},
      {"select * from scott.emp@remote Ex", "SCOTT.EMP@REMOTE", "Ex"},
      {"select * from emp", "EMP", "EMP"},
      {"select * from \"My Emp\" \"e\"", "MY EMP", "\"e\""},
      // " NAME " first, then anywhere; a name not found is its own alias.
      {"select * from empx e, emp f", "EMP", "f"},
      {"select * from emp,dept d", "EMP", "EMP"},
      {"select * from emp e", "DEPT", "DEPT"},
      {"select * from emp e", "", ""},
      {"select * from t", "T ", "T "},
      // Clause words are no alias.
      {"select * from emp where x = 1", "EMP", "EMP"},
      {"select * from emp order by 1", "EMP", "EMP"},
      {"select * from emp for update", "EMP", "EMP"},
      {"select * from emp start with a connect by b", "EMP", "EMP"},
      {"select * from emp connect by b", "EMP", "EMP"},
      {"select * from emp group by a", "EMP", "EMP"},
      {"select * from emp union select * from dept d", "EMP", "EMP"},
      {"select * from emp join dept d on 1 = 1", "EMP", "EMP"},
      {"select * from emp left outer join dept d on 1 = 1", "EMP", "EMP"},
      {"select * from emp natural join dept", "EMP", "EMP"},
      {"select * from emp as of scn 5", "EMP", "EMP"},
      {"select * from \"EMP\" \"WHERE\"", "EMP", "\"WHERE\""},
      // Inline views, collections, and the FROM of a select-list subquery.
      {"select * from (select a from base) v where a = 1", "BASE", "v"},
      {"select * from (select a from base) where a = 1", "BASE", "BASE"},
      {"select * from (select a from base", "BASE", "BASE"},
      {"select (select max(x) from other o) m, t.* from t x", "T", "x"},
      {"select * from table(cast(:l as t_list)) l", "TABLE(cast(:l as t_list))", "l"},
      {"select /* from c */ * from t x", "T", "x"},
      {"select 1 from dual", "", ""},
      {"select 1", "T", "T"},
  };
  // A name that is not in the statement, including the empty one, comes back as it was given.
  for (const auto& c : cases) EXPECT_EQ(TableAlias(c.sql, c.table), c.alias) << c.sql;
}

// The statements of the solution registration program.
TEST(StatementAnalysis, StatementsOfTheProgram) {
  // Each statement is checked by the split, the table name and the alias together, as the same
  // text meets all three.
  const struct {
    const char* sql;
    const char* parts;  // head|keyword|condition|tail
    const char* table;
    const char* alias;
  } cases[] = {
      {"select * from przedmioty_student\norder by PR_ROK desc",
       "select * from przedmioty_student|where||order by PR_ROK desc", "PRZEDMIOTY_STUDENT",
       "PRZEDMIOTY_STUDENT"},
      {"select * from zajecia_student\nwhere pk_pr_id = :pr_id\norder by ZA_DATA desc, za_od_godz "
       "desc",
       "select * from zajecia_student|where|pk_pr_id = :pr_id|order by ZA_DATA desc, za_od_godz "
       "desc",
       "ZAJECIA_STUDENT", "ZAJECIA_STUDENT"},
      {"select r.rowid, r.*, ZAD_TYTUL\nfrom rozwiazania r left outer join wszystkie_zadania on "
       "(roz_zad_id = zad_id)\nwhere roz_pr_id = :roz_pr_id and roz_za_id = :roz_za_id\norder by "
       "roz_zadanie",
       "select r.rowid, r.*, ZAD_TYTUL\nfrom rozwiazania r left outer join wszystkie_zadania on "
       "(roz_zad_id = zad_id)|where|roz_pr_id = :roz_pr_id and roz_za_id = :roz_za_id|order by "
       "roz_zadanie",
       "ROZWIAZANIA", "r"},
      {"select plr.rowid, plr.* \nfrom pliki_rozwiazan plr\nwhere plr.PLR_ROZ_ZADANIE = "
       ":PLR_ROZ_ZADANIE\norder by PLR_NAZWA_PLIKU",
       "select plr.rowid, plr.* \nfrom pliki_rozwiazan plr|where|plr.PLR_ROZ_ZADANIE = "
       ":PLR_ROZ_ZADANIE|order by PLR_NAZWA_PLIKU",
       "PLIKI_ROZWIAZAN", "plr"},
      {"select az.* \nfrom aktywne_zadania az\nwhere za_id = :za_id",
       "select az.* \nfrom aktywne_zadania az|where|za_id = :za_id|", "AKTYWNE_ZADANIA", "az"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    // Comments are removed before the split, as in the split's own tests.
    const TStatementParts p = SplitStatement(c.sql, cmRemoveComments);
    EXPECT_EQ(p.Head + "|" + p.Keyword + "|" + p.Condition + "|" + p.Tail, c.parts);
    EXPECT_EQ(UpdatingTableName(c.sql), c.table);
    // The alias is looked up with the name UpdatingTableName gave, so one wrong name fails both
    // checks.
    EXPECT_EQ(TableAlias(c.sql, c.table), c.alias);
  }
}

// Nesting is counted, not recursed into: a hundred thousand levels are no deeper than one.
TEST(StatementAnalysis, DeeplyNestedStatement) {
  // The same depth appears twice: inside the inline view after FROM, and inside the condition. The
  // literal 'x)' must not close a level.
  const std::string open(100000, '('), close(100000, ')');
  const std::string sql = "select * from " + open + "select a from base where b = 'x)'" + close +
                          " v where a = (" + open + "1" + close + ") order by a";
  EXPECT_EQ(UpdatingTableName(sql), "BASE");
  EXPECT_EQ(TableAlias(sql, "BASE"), "v");
  const TStatementParts p = SplitStatement(sql, cmRemoveComments);
  // The condition keeps the deeply nested expression whole, and only the ORDER BY after it goes to
  // the tail.
  EXPECT_EQ(p.Condition, "a = (" + open + "1" + close + ")");
  EXPECT_EQ(p.Tail, "order by a");
}

}  // namespace
