// Views and triggers through the published calls: posting through a view by the ROWID it
// returns, its check option as an error, and a trigger that fills the key and the owner of the
// rows the client inserts.
#include <cstring>

#include "tests/embedded/oci/e2e_oci_client.h"

namespace oci_e2e {
namespace {

// Each test starts from an admin session that owns a sequence, a table, a before-insert trigger
// and a check-option view. They are created in that order because the trigger reads the sequence
// and the view selects from the table.
class ViewsAndTriggers : public DatabaseFixture {
 protected:
  void SetUp() override {
    s = Admin();
    s->Run("create sequence solution_seq");
    s->Run(
        "create table solution (id number(10) not null primary key, owner varchar2(30) not null, "
        "title varchar2(40))");
    // The trigger overwrites id and owner whatever the client sends, so an insert through the view
    // that lists only title still fills both not-null columns. A title of 'forbidden' raises an
    // application error from the trigger body.
    s->Run(
        "create trigger solution_bi before insert on solution for each row\n"
        "begin\n"
        "  :new.id := solution_seq.nextval;\n"
        "  :new.owner := user;\n"
        "  if :new.title = 'forbidden' then\n"
        "    raise_application_error(-20005, 'not this title');\n"
        "  end if;\n"
        "end;");
    // The view hides owner and shows only the current user's rows. With check option, an insert or
    // update that would leave the row outside the view fails.
    s->Run(
        "create view my_solutions as select id, title from solution where owner = user "
        "with check option");
  }

  // Inserts one title through the view with a single bound string and returns the raw status, so
  // callers can check both success and the trigger's error. The bind length counts the terminating
  // zero that SQLT_STR expects. The error stays in s->err after the statement is freed, for
  // ErrorCode and ErrorText.
  sword Insert(const char* title) {
    OCIStmt* st = s->Prepare("insert into my_solutions (title) values (:t)");
    OCIBind* b = nullptr;
    Oci().OCIBindByName(st, &b, s->err, T(":t"), -1, const_cast<char*>(title),
                        static_cast<sb4>(std::strlen(title) + 1), SQLT_STR, nullptr, nullptr,
                        nullptr, 0, nullptr, OCI_DEFAULT);
    sword rc = Oci().OCIStmtExecute(s->svc, st, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    s->Free(st);
    return rc;
  }

  std::unique_ptr<Session> s;
};

TEST_F(ViewsAndTriggers, InsertThroughTheViewGetsKeyAndOwnerFromTheTrigger) {
  ASSERT_EQ(Insert("first"), OCI_SUCCESS) << s->ErrorText();
  ASSERT_EQ(Insert("second"), OCI_SUCCESS) << s->ErrorText();
  // The sequence is new in each fixture, so the second insert takes id 2. Owner comes from user,
  // which is the admin session.
  EXPECT_EQ(s->Scalar("select id || ':' || owner from solution where title = 'second'"), "2:ADMIN");
  EXPECT_EQ(Insert("forbidden"), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 20005);
  EXPECT_EQ(s->ErrorText(),
            "ORA-20005: not this title\n"
            "ORA-06512: at \"ADMIN.SOLUTION_BI\", line 5\n"
            "ORA-04088: error during execution of trigger 'ADMIN.SOLUTION_BI'");
  // The refused insert adds no row, so the count stays 2.
  EXPECT_EQ(s->Scalar("select count(*) from solution"), "2");
}

TEST_F(ViewsAndTriggers, PostingByTheViewsRowid) {
  ASSERT_EQ(Insert("draft"), OCI_SUCCESS) << s->ErrorText();
  // The extended rowid text has 18 characters and is the same through the view as through the
  // table.
  std::string rid = s->Scalar("select rowid from my_solutions");
  ASSERT_EQ(rid.size(), 18u);
  EXPECT_EQ(rid, s->Scalar("select rowid from solution"));

  OCIStmt* up = s->Prepare("update my_solutions set title = :t where rowid = :r");
  char title[16] = "final";
  // With 19 zeroed bytes, copying 18 characters leaves the terminating zero that SQLT_STR reads up
  // to.
  char r[19] = {};
  std::memcpy(r, rid.data(), 18);
  OCIBind *bt = nullptr, *br = nullptr;
  Oci().OCIBindByName(up, &bt, s->err, T(":t"), -1, title, sizeof title, SQLT_STR, nullptr, nullptr,
                      nullptr, 0, nullptr, OCI_DEFAULT);
  Oci().OCIBindByName(up, &br, s->err, T(":r"), -1, r, sizeof r, SQLT_STR, nullptr, nullptr,
                      nullptr, 0, nullptr, OCI_DEFAULT);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, up, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  ub4 rows = 0;
  // The row count attribute is read after execute to confirm that the rowid matched exactly one
  // row.
  Oci().OCIAttrGet(up, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, s->err);
  EXPECT_EQ(rows, 1u);
  s->Free(up);
  EXPECT_EQ(s->Scalar("select title from solution"), "final");

  // Moving the row out of the view is refused.
  EXPECT_EQ(s->Exec("update my_solutions set title = title || '!', id = id + 0"), OCI_SUCCESS);
  // The view is recreated with owner exposed, so an update can try to move the row out of the
  // view.
  s->Run(
      "create or replace view my_solutions as select id, title, owner from solution where "
      "owner = user with check option");
  // Setting owner to another user would make the row invisible to the view, so the check option
  // refuses the update and the owner stays ADMIN.
  EXPECT_EQ(s->Exec("update my_solutions set owner = 'OTHER'"), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 1402);
  EXPECT_EQ(s->Scalar("select owner from solution"), "ADMIN");
}

}  // namespace
}  // namespace oci_e2e
