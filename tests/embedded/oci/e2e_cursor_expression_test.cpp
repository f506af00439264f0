// CURSOR(subquery) in a select list: the column describes as SQLT_RSET, the client defines it
// with a statement handle of its own, and each parent fetch leaves that handle executed with the
// row's values, ready to describe and fetch.
#include <string>
#include <vector>

#include "tests/embedded/oci/e2e_oci_client.h"

namespace oci_e2e {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class CursorExpressions : public DatabaseFixture {
 protected:
  void SetUp() override {
    s = Admin();
    s->Run("create table dept (id number(4), name varchar2(10))");
    s->Run("create table emp (id number(4), d_id number(4), name varchar2(10))");
    s->Run("insert into dept values (10, 'SALES')");
    s->Run("insert into dept values (20, 'IT')");
    s->Run("insert into dept values (30, 'EMPTY')");
    s->Run("insert into emp values (1, 10, 'ANNA')");
    s->Run("insert into emp values (2, 10, 'BOB')");
    s->Run("insert into emp values (3, 20, 'CID')");
    s->Run("commit");
  }

  // Every row of an executed statement, each column fetched as text ("<null>" for NULL).
  Rows FetchAll(OCIStmt* h) {
    ub4 count = 0;
    EXPECT_EQ(Oci().OCIAttrGet(h, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, s->err),
              OCI_SUCCESS)
        << s->ErrorText();
    std::vector<std::string> buf(count, std::string(64, '\0'));
    std::vector<sb2> ind(count);
    for (ub4 i = 0; i < count; ++i) {
      OCIDefine* d = nullptr;
      EXPECT_EQ(Oci().OCIDefineByPos(h, &d, s->err, i + 1, buf[i].data(), 64, SQLT_STR, &ind[i],
                                     nullptr, nullptr, OCI_DEFAULT),
                OCI_SUCCESS);
    }
    Rows rows;
    for (;;) {
      sword rc = Oci().OCIStmtFetch(h, s->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
      if (rc == OCI_NO_DATA) break;
      EXPECT_EQ(rc, OCI_SUCCESS) << s->ErrorText();
      if (rc != OCI_SUCCESS) break;
      std::vector<std::string> row;
      for (ub4 i = 0; i < count; ++i) row.push_back(ind[i] == -1 ? "<null>" : buf[i].c_str());
      rows.push_back(row);
    }
    return rows;
  }

  // Executes `sql` with column `position` defined as a cursor into `nested`, the first column as
  // text into `first`.
  OCIStmt* Open(const std::string& sql, ub4 position, OCIStmt** nested, char* first) {
    OCIStmt* h = s->Prepare(sql);
    OCIDefine* d1 = nullptr;
    OCIDefine* d2 = nullptr;
    if (position != 1) {
      EXPECT_EQ(Oci().OCIDefineByPos(h, &d1, s->err, 1, first, 32, SQLT_STR, nullptr, nullptr,
                                     nullptr, OCI_DEFAULT),
                OCI_SUCCESS);
    }
    EXPECT_EQ(Oci().OCIStmtExecute(s->svc, h, s->err, 0, 0, nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS)
        << s->ErrorText();
    EXPECT_EQ(Oci().OCIDefineByPos(h, &d2, s->err, position, nested, 0, SQLT_RSET, nullptr, nullptr,
                                   nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    return h;
  }

  sword Fetch(OCIStmt* h) { return Oci().OCIStmtFetch(h, s->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT); }

  std::unique_ptr<Session> s;
};

TEST_F(CursorExpressions, PlainCursorDescribesAsResultSetAndFetches) {
  OCIStmt* nested = s->Alloc<OCIStmt>(OCI_HTYPE_STMT);
  OCIStmt* h = Open("select cursor(select 1 a, 'x' b from dual) from dual", 1, &nested, nullptr);
  void* param = nullptr;
  ASSERT_EQ(Oci().OCIParamGet(h, OCI_HTYPE_STMT, s->err, &param, 1), OCI_SUCCESS);
  ub2 dty = 0;
  Oci().OCIAttrGet(param, OCI_DTYPE_PARAM, &dty, nullptr, OCI_ATTR_DATA_TYPE, s->err);
  EXPECT_EQ(dty, SQLT_RSET);
  ASSERT_EQ(Fetch(h), OCI_SUCCESS) << s->ErrorText();
  ub2 type = 0;
  Oci().OCIAttrGet(nested, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, s->err);
  EXPECT_EQ(type, OCI_STMT_SELECT);
  EXPECT_EQ(FetchAll(nested), (Rows{{"1", "x"}}));
  EXPECT_EQ(Fetch(h), OCI_NO_DATA);
  s->Free(h);
  s->Free(nested);
}

// Each parent row's values reach its nested query; a row without matches has an empty set; two
// cursor columns of one row are independent.
TEST_F(CursorExpressions, CorrelatedCursorsFollowTheParentRow) {
  struct Case {
    std::string sql;
    ub4 position;
    std::vector<std::pair<std::string, Rows>> expected;  // first column, nested rows
  } cases[] = {
      {"select d.id, cursor(select e.name from emp e where e.d_id = d.id order by e.id) "
       "from dept d order by d.id",
       2,
       {{"10", {{"ANNA"}, {"BOB"}}}, {"20", {{"CID"}}}, {"30", {}}}},
      {"select name, cursor(select count(*), max(x.name) from emp x where x.d_id = dept.id) c "
       "from dept where id < 30 order by id",
       2,
       {{"SALES", {{"2", "BOB"}}}, {"IT", {{"1", "CID"}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    OCIStmt* nested = s->Alloc<OCIStmt>(OCI_HTYPE_STMT);
    char first[32] = {};
    OCIStmt* h = Open(c.sql, c.position, &nested, first);
    for (const auto& [key, rows] : c.expected) {
      ASSERT_EQ(Fetch(h), OCI_SUCCESS) << s->ErrorText();
      EXPECT_EQ(std::string(first), key);
      EXPECT_EQ(FetchAll(nested), rows);
    }
    EXPECT_EQ(Fetch(h), OCI_NO_DATA);
    s->Free(h);
    s->Free(nested);
  }
}

TEST_F(CursorExpressions, TwoCursorColumnsAndACursorInsideACursor) {
  OCIStmt* h = s->Prepare(
      "select d.id, cursor(select e.name from emp e where e.d_id = d.id order by e.id), "
      "cursor(select e.id, cursor(select d.name || '/' || x.name from emp x where x.id = e.id) "
      "from emp e where e.d_id = d.id order by e.id) from dept d where d.id = 10");
  OCIStmt* a = s->Alloc<OCIStmt>(OCI_HTYPE_STMT);
  OCIStmt* b = s->Alloc<OCIStmt>(OCI_HTYPE_STMT);
  OCIStmt* inner = s->Alloc<OCIStmt>(OCI_HTYPE_STMT);
  OCIDefine *d1 = nullptr, *d2 = nullptr;
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, h, s->err, 0, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  Oci().OCIDefineByPos(h, &d1, s->err, 2, &a, 0, SQLT_RSET, nullptr, nullptr, nullptr, 0);
  Oci().OCIDefineByPos(h, &d2, s->err, 3, &b, 0, SQLT_RSET, nullptr, nullptr, nullptr, 0);
  ASSERT_EQ(Fetch(h), OCI_SUCCESS) << s->ErrorText();
  EXPECT_EQ(FetchAll(a), (Rows{{"ANNA"}, {"BOB"}}));
  // The inner cursor reads the outer parent's column and its own parent's.
  char id[8] = {};
  OCIDefine *b1 = nullptr, *b2 = nullptr;
  Oci().OCIDefineByPos(b, &b1, s->err, 1, id, sizeof id, SQLT_STR, nullptr, nullptr, nullptr, 0);
  Oci().OCIDefineByPos(b, &b2, s->err, 2, &inner, 0, SQLT_RSET, nullptr, nullptr, nullptr, 0);
  Rows seen;
  while (Fetch(b) == OCI_SUCCESS) {
    Rows r = FetchAll(inner);
    ASSERT_EQ(r.size(), 1u);
    seen.push_back({id, r[0][0]});
  }
  EXPECT_EQ(seen, (Rows{{"1", "SALES/ANNA"}, {"2", "SALES/BOB"}}));
  s->Free(h);
  s->Free(inner);
  s->Free(a);
  s->Free(b);
}

// Oracle closes a row's nested cursor when the parent moves on; using it then is an error.
TEST_F(CursorExpressions, NestedCursorOfAnEarlierRowIsClosed) {
  OCIStmt* nested = s->Alloc<OCIStmt>(OCI_HTYPE_STMT);
  OCIStmt* keep = nested;
  char first[32] = {};
  OCIStmt* h = Open(
      "select d.id, cursor(select e.name from emp e where e.d_id = d.id) from dept d "
      "order by d.id",
      2, &nested, first);
  ASSERT_EQ(Fetch(h), OCI_SUCCESS);
  // Point the define at another handle: the first one keeps the first row's cursor until now.
  OCIStmt* other = s->Alloc<OCIStmt>(OCI_HTYPE_STMT);
  nested = other;
  ASSERT_EQ(Fetch(h), OCI_SUCCESS) << s->ErrorText();
  EXPECT_EQ(Oci().OCIStmtFetch(keep, s->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 1001);
  EXPECT_EQ(FetchAll(other), (Rows{{"CID"}}));
  // Re-executing the parent closes the current one too.
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, h, s->err, 0, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  EXPECT_EQ(Oci().OCIStmtFetch(other, s->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 1001);
  s->Free(h);
  s->Free(keep);
  s->Free(other);
}

// Handles freed in any order: a freed nested handle is invalid, a parent fetching into a freed
// handle fails cleanly, and a nested cursor outlives nothing.
TEST_F(CursorExpressions, HandlesFreedInAnyOrder) {
  const std::string sql =
      "select d.id, cursor(select e.name from emp e where e.d_id = d.id) from dept d order by d.id";
  {  // nested first
    OCIStmt* nested = s->Alloc<OCIStmt>(OCI_HTYPE_STMT);
    char first[32] = {};
    OCIStmt* h = Open(sql, 2, &nested, first);
    ASSERT_EQ(Fetch(h), OCI_SUCCESS);
    OCIStmt* stale = nested;
    s->Free(nested);
    EXPECT_EQ(Oci().OCIStmtFetch(stale, s->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT),
              OCI_INVALID_HANDLE);
    EXPECT_EQ(Fetch(h), OCI_ERROR);
    EXPECT_EQ(s->ErrorCode(), 1001);
    s->Free(h);
  }
  {  // parent first: the nested cursor is closed with it
    OCIStmt* nested = s->Alloc<OCIStmt>(OCI_HTYPE_STMT);
    char first[32] = {};
    OCIStmt* h = Open(sql, 2, &nested, first);
    ASSERT_EQ(Fetch(h), OCI_SUCCESS);
    s->Free(h);
    EXPECT_EQ(Oci().OCIStmtFetch(nested, s->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_ERROR);
    EXPECT_EQ(s->ErrorCode(), 1001);
    s->Free(nested);
  }
}

// A nested statement whose own cursor column names its parent's handle would close the statement
// being fetched: refused.
TEST_F(CursorExpressions, NestedStatementCannotFetchIntoItsParent) {
  OCIStmt* nested = s->Alloc<OCIStmt>(OCI_HTYPE_STMT);
  char first[32] = {};
  OCIStmt* h = Open("select 1, cursor(select cursor(select 2 from dual) from dual) from dual", 2,
                    &nested, first);
  ASSERT_EQ(Fetch(h), OCI_SUCCESS) << s->ErrorText();
  OCIDefine* d = nullptr;
  Oci().OCIDefineByPos(nested, &d, s->err, 1, &h, 0, SQLT_RSET, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(Fetch(nested), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 1001);
  s->Free(h);
  s->Free(nested);
}

// Several rows in one fetch need one handle per row; a single handle takes one row at a time.
TEST_F(CursorExpressions, ArrayFetchFillsOneHandlePerRow) {
  OCIStmt* h = s->Prepare(
      "select d.id, cursor(select e.name from emp e where e.d_id = d.id order by e.id) "
      "from dept d order by d.id");
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, h, s->err, 0, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  OCIStmt* one = s->Alloc<OCIStmt>(OCI_HTYPE_STMT);
  OCIDefine* d = nullptr;
  Oci().OCIDefineByPos(h, &d, s->err, 2, &one, 0, SQLT_RSET, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(Oci().OCIStmtFetch(h, s->err, 3, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 1001);
  OCIStmt* many[3] = {s->Alloc<OCIStmt>(OCI_HTYPE_STMT), s->Alloc<OCIStmt>(OCI_HTYPE_STMT),
                      s->Alloc<OCIStmt>(OCI_HTYPE_STMT)};
  Oci().OCIDefineByPos(h, &d, s->err, 2, many, sizeof(OCIStmt*), SQLT_RSET, nullptr, nullptr,
                       nullptr, 0);
  ASSERT_EQ(Oci().OCIStmtFetch(h, s->err, 3, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(FetchAll(many[0]), (Rows{{"ANNA"}, {"BOB"}}));
  EXPECT_EQ(FetchAll(many[1]), (Rows{{"CID"}}));
  EXPECT_EQ(FetchAll(many[2]), (Rows{}));
  s->Free(h);
  for (OCIStmt* m : many) s->Free(m);
  s->Free(one);
}

// A cursor column takes a statement handle and nothing else; a handle takes nothing else.
TEST_F(CursorExpressions, DefinesOfTheWrongKindFailTheFetch) {
  struct Case {
    std::string sql;
    ub2 dty;
  } cases[] = {
      {"select cursor(select 1 from dual) from dual", SQLT_STR},
      {"select 1 from dual", SQLT_RSET},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    OCIStmt* h = s->Prepare(c.sql);
    ASSERT_EQ(Oci().OCIStmtExecute(s->svc, h, s->err, 0, 0, nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    OCIStmt* nested = s->Alloc<OCIStmt>(OCI_HTYPE_STMT);
    char text[64] = {};
    OCIDefine* d = nullptr;
    if (c.dty == SQLT_RSET)
      Oci().OCIDefineByPos(h, &d, s->err, 1, &nested, 0, SQLT_RSET, nullptr, nullptr, nullptr, 0);
    else
      Oci().OCIDefineByPos(h, &d, s->err, 1, text, sizeof text, c.dty, nullptr, nullptr, nullptr,
                           0);
    EXPECT_EQ(Fetch(h), OCI_ERROR);
    EXPECT_EQ(s->ErrorCode(), 932) << s->ErrorText();
    s->Free(h);
    s->Free(nested);
  }
}

TEST_F(CursorExpressions, CursorOutsideTheSelectListIsRefused) {
  struct Case {
    std::string sql;
    sb4 code;
  } cases[] = {
      {"select 1 from dual where cursor(select 1 from dual) is null", 22902},
      {"select (select cursor(select 1 from dual) from dual) from dual", 22902},
      {"create view v as select cursor(select 1 from dual) c from dual", 22902},
      {"select cursor(select nosuch from dual) from dual", 904},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(s->Exec(c.sql), OCI_ERROR);
    EXPECT_EQ(s->ErrorCode(), c.code) << s->ErrorText();
  }
}

}  // namespace
}  // namespace oci_e2e
