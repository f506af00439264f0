// Hostile nesting: statements nested deeper than the parsers allow fail with ORA-00036 (SQL) or
// PLS-00123 (PL/SQL) instead of exhausting the stack, also on a thread with a small stack.
#include <pthread.h>

#include <functional>

#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

// Builds n back-to-back copies of s, with the whole size reserved up front; for example, Repeat("(
// ", 3) gives "( ( ( ", and the cases below use it to make 3000 to 30000 levels of nesting.
std::string Repeat(const std::string& s, int n) {
  std::string r;
  r.reserve(s.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// Runs `f` on a new thread with a stack of `bytes`.
void OnSmallStack(size_t bytes, const std::function<void()>& f) {
  // The attribute object carries the requested stack size to pthread_create and is destroyed only
  // after the thread is joined.
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, bytes);
  pthread_t t;
  // A lambda that captures nothing converts to the plain function pointer pthread_create expects;
  // p is the address of f, passed through as void*.
  auto body = [](void* p) -> void* {
    (*static_cast<const std::function<void()>*>(p))();
    return nullptr;
  };
  // The const_cast is needed only because pthread_create takes a non-const void*, and body casts
  // it back to const before calling.
  ASSERT_EQ(pthread_create(&t, &attr, body, const_cast<std::function<void()>*>(&f)), 0);
  // Joining before returning keeps f, and every local it captures by reference, alive for the
  // whole run, so the caller can read e or got right after this returns.
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
}

class NestingDepthTest : public EngineTest {};

TEST_F(NestingDepthTest, DeepNestingFailsCleanlyOnASmallStack) {
  struct Case {
    const char* name;
    std::string sql;
    int code;
  } cases[] = {
      {"parentheses", "select " + Repeat("(", 6000) + "5" + Repeat(")", 6000) + " from dual", 36},
      {"unary minus", "select " + Repeat("- ", 6000) + "5 from dual", 36},
      {"not", "select 1 from dual where " + Repeat("not ", 6000) + "1 = 1", 36},
      {"inline views",
       "select * from " + Repeat("(select * from ", 3000) + "dual" + Repeat(")", 3000), 36},
      {"scalar subqueries",
       "select " + Repeat("(select ", 3000) + "1" + Repeat(" from dual)", 3000) + " from dual", 36},
      {"function calls", "select " + Repeat("abs(", 6000) + "1" + Repeat(")", 6000) + " from dual",
       36},
      {"operator chain", "select 1" + Repeat(" + 1", 30000) + " from dual", 36},
      {"nested chains",
       "select " + Repeat("(1" + Repeat(" + 1", 50) + " + ", 200) + "1" + Repeat(")", 200) +
           " from dual",
       36},
      {"plsql blocks", Repeat("begin ", 6000) + "null;" + Repeat(" end;", 6000), 6550},
      {"plsql expression", "begin :x := " + Repeat("(", 6000) + "1" + Repeat(")", 6000) + "; end;",
       6550},
      {"plsql subprograms",
       "declare " + Repeat("procedure p is ", 3000) + Repeat("begin null; end; ", 3000) +
           "begin null; end;",
       6550},
      {"plsql ifs",
       "begin " + Repeat("if 1 = 1 then ", 3000) + "null;" + Repeat(" end if;", 3000) + " end;",
       6550},
  };
  // Each case runs on a 1 MiB (1 << 20 bytes) thread, so nesting thousands of levels deep would
  // overflow that stack if each level recursed without a bound.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OraError e(0, "");
    OnSmallStack(1 << 20, [&] {
      e = Catch([&] {
        auto st = session_->Prepare(c.sql);
        std::vector<std::vector<Value>> out;
        // A single null bind and an output vector serve the PL/SQL case that assigns :x; for
        // queries, the rows are fetched to the end so errors raised while fetching are caught too.
        st->Execute({Value()}, &out);
        Row r;
        if (!st->Columns().empty())
          while (st->Fetch(r)) {
          }
      });
    });
    // A PL/SQL case may instead hit the SQL limit inside an expression it contains, as the 6000
    // parentheses after :x := can, and then 36 is accepted in place of 6550.
    if (c.code == 6550 && e.Code() == 36) continue;  // an expression inside the block
    EXPECT_EQ(e.Code(), c.code) << e.Text().substr(0, 200);
    if (c.code == 36) {
      // rfind with start position 0 matches only at the beginning, so this checks that the message
      // starts with the ORA-00036 text.
      EXPECT_EQ(e.Text().rfind("ORA-00036: maximum number of recursive SQL levels (", 0), 0u)
          << e.Text().substr(0, 200);
    }
  }
}

// The bound is far from what real statements need, on the main thread and on a small stack.
TEST_F(NestingDepthTest, ReasonableNestingStillRuns) {
  // The result is 5 plus one for each parenthesis and each chained + 1, for example sql(20, 40,
  // 20) gives 5 + 20 + 40 = 65; an even number of nots keeps 1 = 1 true, so dual's single row is
  // returned.
  auto sql = [](int parens, int chain, int nots) {
    return "select " + Repeat("(", parens) + "5" + Repeat(" + 1)", parens) + Repeat(" + 1", chain) +
           " from dual where " + Repeat("not ", nots) + "1 = 1";
  };
  EXPECT_EQ(Text(sql(20, 40, 20)), "65");
  OraError e(0, "");
  std::string got;
  // Shallower nesting, sql(10, 20, 10) = 5 + 10 + 20 = 35, must also run on the 1 MiB thread
  // without error.
  OnSmallStack(1 << 20, [&] { e = Catch([&] { got = Text(sql(10, 20, 10)); }); });
  EXPECT_EQ(e.Code(), 0) << e.Text().substr(0, 200);
  EXPECT_EQ(got, "35");
}

}  // namespace
}  // namespace engine_test
