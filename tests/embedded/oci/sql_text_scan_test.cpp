/*
 * Tests the SQL text scanner. Placeholders are found with their offsets, but not inside string
 * literals, quoted identifiers or comments. Plain names are upper-cased while quoted ones keep
 * their case. "::" is not a placeholder, and an unterminated literal or comment hides everything
 * after it. StatementTypeOf takes a type from the first keyword after blanks, comments and opening
 * parentheses, and gives 0 for anything it does not classify.
 */
#include "embedded/oci/sql_text_scan.h"

#include <gtest/gtest.h>

namespace ociembedded::oci {
namespace {

// Renders each placeholder as NAME@offset, where the offset is the zero-based position of its
// colon; ":a" in "select :a" gives "A@7".
std::vector<std::string> Names(std::string_view sql) {
  std::vector<std::string> out;
  for (const auto& p : ScanPlaceholders(sql))
    out.push_back(p.name + "@" + std::to_string(p.offset));
  return out;
}

TEST(SqlTextScan, FindsPlaceholdersOutsideLiteralsAndComments) {
  EXPECT_EQ(Names("select :a, :Bee from t where x = ':c' and \"y:d\" = 1 -- :e\n"
                  " /* :f */ and z = :1"),
            (std::vector<std::string>{"A@7", "BEE@11", "1@76"}));
  EXPECT_EQ(Names("begin :x := 'it''s :no'; end;"), (std::vector<std::string>{"X@6"}));
  EXPECT_EQ(Names("select :\"Mixed\" from dual"), (std::vector<std::string>{"Mixed@7"}));
  EXPECT_EQ(Names("select a::int, :_ok$ from t"), (std::vector<std::string>{"_OK$@15"}));
  EXPECT_TRUE(Names("select ':' || ':' from dual where 'unterminated :x").empty());
  EXPECT_TRUE(Names("select 1 from dual /* :x").empty());
}

TEST(SqlTextScan, StatementTypeFromLeadingKeyword) {
  const std::pair<const char*, uint16_t> cases[] = {
      {"select 1 from dual", 1},
      {"  (select 1 from dual)", 1},
      {"WITH q as (select 1) select *", 1},
      {"-- c\nupdate t set a=1", 2},
      {"/* x */ delete t", 3},
      {"Insert into t values(1)", 4},
      {"create table t(a int)", 5},
      {"drop table t", 6},
      {"alter session set x=1", 7},
      {"begin null; end;", 8},
      {"declare x int; begin null; end;", 9},
      {"call p()", 10},
      {"merge into t using s on (1=1)", 16},
      {"commit", 0},
      {"", 0},
      {"'select'", 0},
  };
  for (auto [sql, type] : cases) EXPECT_EQ(StatementTypeOf(sql), type) << sql;
}

TEST(SqlTextScan, NormalizesBindNames) {
  EXPECT_EQ(NormalizeBindName(":id"), "ID");
  EXPECT_EQ(NormalizeBindName("Name"), "NAME");
  // The colon is dropped and plain names are upper-cased, while a quoted name keeps its case and
  // loses the quotes.
  EXPECT_EQ(NormalizeBindName(":\"Quoted\""), "Quoted");
}

}  // namespace
}  // namespace ociembedded::oci
