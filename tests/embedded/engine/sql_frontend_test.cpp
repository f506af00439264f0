// The SQL front end: error codes and offsets, statement kinds, placeholders.
#include <gtest/gtest.h>

#include "embedded/engine/ora_error.h"
#include "embedded/sql/parser.h"
#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

using ociembedded::sql::Parse;

// Each offset is the 0-based index of the character where the parser gives up. For "select * from
// dual;" it is 18, the index of the semicolon right after the 18-character statement. Code 0 means
// Parse accepts the text, as it does for number(40).
TEST(SqlFrontEnd, SyntaxErrorsCarryCodeAndOffset) {
  struct Case {
    const char* sql;
    int code;
    int offset;
  } cases[] = {
      {"selec * from dual", 900, 0},
      {"select * from dual where (a = 1", 907, 31},
      {"select a b c from dual", 923, 11},
      {"select * from dual order", 924, 24},
      {"select * from dual x y", 933, 21},
      {"select * from dual where", 936, 24},
      {"select from dual", 936, 7},
      {"select 1 # 2 from dual", 911, 9},
      {"select * from dual;", 911, 18},
      {"select 'abc from dual", 1756, 7},
      {"select * from dual where a not b", 920, 27},
      {"insert into t values (1, 2", 907, 26},
      {"update t a = 1", 971, 11},
      {"create table t (a varchar2)", 906, 26},
      {"create table t (a number(40))", 0, 0},
  };
  for (const Case& c : cases) {
    OraError e = Catch([&] { Parse(c.sql); });
    EXPECT_EQ(e.Code(), c.code) << c.sql << " -> " << e.Text() << " at " << e.ParseOffset();
    // The offset is compared only when an error is expected.
    if (c.code) {
      EXPECT_EQ(e.ParseOffset(), c.offset) << c.sql;
    }
  }
}

// Leading comments, a wrapping parenthesis or a WITH clause still classify the text as a query of
// type 1 with code 4.
TEST(SqlFrontEnd, StatementTypeAndFunctionCode) {
  struct Case {
    const char* sql;
    unsigned type, code;
  } cases[] = {
      {"select 1 from dual", 1, 4},
      {"/* lead */ -- line\n (select 1 from dual)", 1, 4},
      {"with q as (select 1 x from dual) select x from q", 1, 4},
      {"insert into t values (1)", 4, 3},
      {"update t set a = 1", 2, 5},
      {"delete t where a = 1", 3, 9},
      {"create table t (a number)", 5, 1},
      {"drop table t", 6, 8},
      {"alter session set nls_date_format = 'YYYY'", 7, 52},
      {"commit", 0, 54},
      {"rollback to savepoint x", 0, 55},
      {"savepoint x", 0, 56},
      {"begin null; end;", 8, 34},
      {"declare x number; begin null; end;", 9, 34},
      {"create or replace procedure p is begin null; end;", 5, 24},
      {"create function f return number is begin return 1; end;", 5, 91},
      {"drop procedure p", 6, 68},
      {"drop function f", 6, 93},
      {"create sequence s", 5, 13},
      {"create user u identified by p", 5, 19},
      {"lock table t in exclusive mode nowait", 0, 35},
      {"merge into t using s on (t.a = s.a) when matched then update set b = 1", 16, 189},
  };
  for (const Case& c : cases) {
    auto r = Parse(c.sql);
    EXPECT_EQ(ociembedded::sql::StatementTypeOf(*r.stmt), c.type) << c.sql;
    EXPECT_EQ(ociembedded::sql::FunctionCodeOf(*r.stmt), c.code) << c.sql;
  }
}

TEST(SqlFrontEnd, PlaceholdersSkipLiteralsQuotedNamesAndComments) {
  auto r = Parse(
      "select ':no', \":nor\" from t /* :nope */ -- :never\n"
      "where a = :A and b = :1 and c = :a and d = :\"Mixed\"");
  // Names inside literals, quoted identifiers and comments are skipped. Unquoted names are
  // upper-cased and quoted ones keep their case, and the repeated :a is listed once for each
  // occurrence.
  ASSERT_EQ(r.binds.size(), 4u);
  EXPECT_EQ(r.binds[0].name, "A");
  EXPECT_EQ(r.binds[1].name, "1");
  EXPECT_EQ(r.binds[2].name, "A");
  EXPECT_EQ(r.binds[3].name, "Mixed");
  // The offset is the index of the colon of :A. The first line takes up indexes 0 to 50, so "where
  // a = " ends at 59 and the colon is at 60.
  EXPECT_EQ(r.binds[0].offset, 60);
  auto b = Parse("begin :x := 'a:b'; end;");
  ASSERT_EQ(b.binds.size(), 1u);
  EXPECT_EQ(b.binds[0].name, "X");
}

class TranslateErrorTest : public EngineTest {};

// Offsets point into the text exactly as the caller passed it. In the third case "select t.a\n" is
// 11 characters and "  from t where " is 15 more, so zz is at 26.
TEST_F(TranslateErrorTest, SemanticErrorsPointIntoTheCallersText) {
  Exec("create table t (a number)");
  struct Case {
    const char* sql;
    int code, offset;
  } cases[] = {{"select b from t", 904, 7},
               {"select a from t, nosuch x", 942, 17},
               {"select t.a\n  from t where zz = 1", 904, 26}};
  for (const Case& c : cases) {
    OraError e = Catch([&] { session_->Prepare(c.sql); });
    EXPECT_EQ(e.Code(), c.code) << c.sql;
    EXPECT_EQ(e.ParseOffset(), c.offset) << c.sql;
  }
}

TEST_F(TranslateErrorTest, IdentifiersFoldUnlessQuoted) {
  Exec("create table \"Mixed\" (\"lower\" number, plain number)");
  Exec("insert into \"Mixed\" values (1, 2)");
  EXPECT_EQ(Text("select \"lower\" + PLAIN from \"Mixed\""), "3");
  // The unquoted lower folds to LOWER, which does not match the column created as "lower". A
  // quoted name is never matched by the unquoted, folded form.
  EXPECT_EQ(Error("select lower from \"Mixed\"").Text(),
            "ORA-00904: \"LOWER\": invalid identifier");
  EXPECT_EQ(Error("select * from mixed").Code(), 942);
  auto st = session_->Prepare("select plain, \"lower\" l2, plain + 1 from \"Mixed\"");
  EXPECT_EQ(st->Columns()[0].name, "PLAIN");
  EXPECT_EQ(st->Columns()[1].name, "L2");
  // Column names are folded as well. An expression column is named after its text with the spaces
  // removed.
  EXPECT_EQ(st->Columns()[2].name, "PLAIN+1");
}

}  // namespace
}  // namespace engine_test
