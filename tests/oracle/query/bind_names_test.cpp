#include "oracle/query/bind_names.h"

#include <gtest/gtest.h>

namespace {

std::string Render(const std::vector<TBindName>& names) {
  std::string out;
  for (const auto& n : names) out += n.Name + "@" + std::to_string(n.Position) + " ";
  return out;
}

struct ScanCase {
  const char* sql;
  const char* expected;  // NAME@position, in order
};

TEST(BindNames, FindsNamesOutsideLiteralsAndComments) {
  const ScanCase cases[] = {
      {"select * from t where a = :a", "A@27 "},
      {"where x=:roz_pr_id and y=:Roz_Pr_Id", "ROZ_PR_ID@9 ROZ_PR_ID@26 "},
      {"where a = ':no' and b = :yes", "YES@25 "},
      {"where a = 'it''s :no' and b = :b", "B@31 "},
      {"where a = :a -- :no\r\nand b = :b", "A@11 B@30 "},
      // A comment ended by a lone LF (text from files or typed on Linux).
      {"where a = :a -- :no\nand b = :b", "A@11 B@29 "},
      {"where /* :no */ a = :a", "A@21 "},
      {"where /* :no\n still */ a = :a /* :no", "A@28 "},
      // The comment's own "*" does not close it, and "*/" followed by "*" does not reopen one.
      {"select /*/ :no */ :a", "A@19 "},
      {"select /*+ first_rows */* from t where id = :id", "ID@45 "},
      // Names of # $ _ digits; the character after a name is consumed unexamined.
      {":a#1$_b2:c", "A#1$_B2@1 "},
      {"begin :x := :y; end;", "X@7 Y@13 "},
      {"a := b; c :: d; e :", ""},
      {"select \":no_special\" from t", "NO_SPECIAL@9 "},
      {"where a = :żółw", "ŻÓŁW@11 "},
      {"", ""},
      {":", ""},
      {"'unterminated :a", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Render(ScanBindNames(c.sql)), c.expected) << c.sql;
}

TEST(BindNames, WithoutDuplicatesKeepsFirstOccurrence) {
  EXPECT_EQ(Render(ScanBindNames(":a :b :A :c :b", false)), "A@1 B@4 C@10 ");
}

TEST(BindNames, LongAndDeepInputs) {
  std::string sql;
  for (int i = 0; i < 20000; ++i) sql += "(:v" + std::to_string(i % 7) + " /* x */ ";
  EXPECT_EQ(ScanBindNames(sql).size(), 20000u);
  EXPECT_EQ(ScanBindNames(sql, false).size(), 7u);
}

}  // namespace
