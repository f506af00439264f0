#include "oracle/dataset/statement_split.h"

#include <gtest/gtest.h>

namespace {

TEST(RemoveSQLComments, RemovesCommentsOutsideQuotes) {
  struct Case {
    const char* sql;
    const char* without;     // every comment removed
    const char* with_hints;  // hints kept
  } cases[] = {
      {"select a -- c\nfrom t", "select a \nfrom t", "select a \nfrom t"},
      {"select a -- c\r\nfrom t", "select a \r\nfrom t", "select a \r\nfrom t"},
      {"select /*+ first_rows */ a from t", "select  a from t",
       "select /*+ first_rows */ a from t"},
      {"select --+ ordered\na", "select \na", "select --+ ordered\na"},
      {"select /* + no hint */ a", "select  a", "select  a"},
      // Comment openers inside literals and quoted names are text.
      {"select 'a--b', '/*x*/', \"c--d\" from t", "select 'a--b', '/*x*/', \"c--d\" from t",
       "select 'a--b', '/*x*/', \"c--d\" from t"},
      {"select 'it''s -- no' -- yes", "select 'it''s -- no' ", "select 'it''s -- no' "},
      // A comment separates words, and no new comment forms where one was removed.
      {"a/**/b", "a b", "a b"},
      {"-/**/-", "- -", "- -"},
      {"a /**/b", "a b", "a b"},
      {"a/*+ h */b", "a b", "a/*+ h */b"},
      // The opener's "*" does not close the comment; unterminated ones run to the end.
      {"select /*/ still */ 1", "select  1", "select  1"},
      {"select 1 /* open", "select 1 ", "select 1 "},
      {"select 1 --+ to end", "select 1 ", "select 1 --+ to end"},
      {"select 'open /* x", "select 'open /* x", "select 'open /* x"},
      {"select \"open -- x", "select \"open -- x", "select \"open -- x"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RemoveSQLComments(c.sql, false), c.without) << c.sql;
    EXPECT_EQ(RemoveSQLComments(c.sql, true), c.with_hints) << c.sql;
  }
}

TEST(SQLNesting, DepthOfEveryByte) {
  // Digits give the depth, q a literal or quoted name, c a comment.
  auto render = [](const std::string& sql) {
    std::string out;
    for (int n : SQLNesting(sql)) out += n == nsQuoted ? 'q' : n == nsComment ? 'c' : char('0' + n);
    return out;
  };
  EXPECT_EQ(render("a(b(c)'x)')\"(\"--(\n"), "011222qqqq1qqqccc0");
  EXPECT_EQ(render("))(/*)*/"), "001ccccc");
  EXPECT_EQ(render("('it''s'"), "1qqqqqqq");
}

std::string Render(const TStatementParts& p) {
  return p.Head + "|" + p.Keyword + "|" + p.Condition + "|" + p.Tail;
}

struct SplitCase {
  const char* sql;
  TCommentMode mode;
  const char* parts;  // head|keyword|condition|tail
};

TEST(SplitStatement, SplitsAtTopLevelWords) {
  const SplitCase cases[] = {
      {"select * from t", cmRemoveComments, "select * from t|where||"},
      {" select *\nfrom t\nWhere a = 1\norder by b\n", cmRemoveComments,
       "select *\nfrom t|where|a = 1|order by b"},
      {"select a, count(*) from t where x = 1 group by a having count(*) > 1 order by a",
       cmRemoveComments,
       "select a, count(*) from t where x = 1 group by a|having|count(*) > 1|order by a"},
      {"select a from t where x = 1 group by a", cmRemoveComments,
       "select a from t where x = 1 group by a|having||"},
      // Only GROUP BY groups; HAVING without it makes one group.
      {"select listagg(a, ',') within group (order by a) from t where b = 1", cmRemoveComments,
       "select listagg(a, ',') within group (order by a) from t|where|b = 1|"},
      {"select a from t group\nby a order by a", cmRemoveComments,
       "select a from t group\nby a|having||order by a"},
      {"select count(*) from t having count(*) > 1", cmRemoveComments,
       "select count(*) from t|having|count(*) > 1|"},
      {"select * from t where a = 1 for update nowait", cmRemoveComments,
       "select * from t|where|a = 1|for update nowait"},
      // ORDER starts the tail even before FOR; a keyword inside the tail is not the statement's.
      {"select * from t order by x for update", cmRemoveComments,
       "select * from t|where||order by x for update"},
      {"select * from t order by x where", cmRemoveComments,
       "select * from t|where||order by x where"},
      {"select * from t for update where", cmRemoveComments,
       "select * from t|where||for update where"},
      {"select * from t where(a=1)order by b", cmRemoveComments,
       "select * from t|where|(a=1)|order by b"},
      // Nested, quoted and commented words do not count; neither do parts of longer words.
      {"select (select max(x) from u where u.id = t.id group by y) m from t", cmRemoveComments,
       "select (select max(x) from u where u.id = t.id group by y) m from t|where||"},
      {"select * from t where a in (select b from u where c = 1 order by d)", cmRemoveComments,
       "select * from t|where|a in (select b from u where c = 1 order by d)|"},
      {"select 'where' w, \"ORDER\" from t where a = 'x order by y' and b = 'it''s for'",
       cmRemoveComments,
       "select 'where' w, \"ORDER\" from t|where|a = 'x order by y' and b = 'it''s for'|"},
      {"select whereabouts, fortune, order_no, x$for, #group from t", cmRemoveComments,
       "select whereabouts, fortune, order_no, x$for, #group from t|where||"},
      {"select * from zażółć where gęś = 1", cmRemoveComments,
       "select * from zażółć|where|gęś = 1|"},
      // Comment modes.
      {"select * from t -- where x\n/* order by y */ where a = 1", cmRemoveComments,
       "select * from t|where|a = 1|"},
      {"select * from t -- where x\nwhere a = 1 /* order by y */", cmKeepComments,
       "select * from t -- where x|where|a = 1 /* order by y */|"},
      {"select /*+ no where order */ * from t where a = 1", cmKeepHints,
       "select /*+ no where order */ * from t|where|a = 1|"},
      {"select /*+ no where order */ * from t where a = 1", cmRemoveComments,
       "select  * from t|where|a = 1|"},
      {"select * from t where /* unterminated order by", cmKeepComments,
       "select * from t|where|/* unterminated order by|"},
      // Unbalanced input: what an open parenthesis or quote holds is nested to the end; a stray
      // closing parenthesis changes nothing.
      {"select * from t where a = (1 order by b", cmRemoveComments,
       "select * from t|where|a = (1 order by b|"},
      {"select * from t where a = 'x order by b", cmRemoveComments,
       "select * from t|where|a = 'x order by b|"},
      {"select * from t) where a = 1) order by b", cmRemoveComments,
       "select * from t)|where|a = 1)|order by b"},
      {"", cmRemoveComments, "|where||"},
      {" \n-- only a comment\n", cmRemoveComments, "|where||"},
      // The known limit of a split by words: a later branch's WHERE is taken.
      {"select a from t union select a from u where b = 1", cmRemoveComments,
       "select a from t union select a from u|where|b = 1|"},
  };
  for (const auto& c : cases) EXPECT_EQ(Render(SplitStatement(c.sql, c.mode)), c.parts) << c.sql;
}

}  // namespace
