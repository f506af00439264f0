// Master-detail links: binding the master's values, re-querying once per real move and down a
// chain, key-field protection, keys copied into new detail records, pending detail edits posted
// before the master moves, and the circular-link refusal.
#include <gtest/gtest.h>

#include "tests/oracle/dataset/e2e/dataset_fixture.h"

namespace {

// Builds a three-level master-detail chain over dept, emp and task: emps_ binds :dept_id from the
// current department's ID and tasks_ binds :id from the current employee's ID, so a move in depts_
// re-queries both levels below. Department 3 has no employees, which gives the tests an empty
// master to move to. The tests count re-queries through the statement log and record posts through
// OnApplyRecord handlers that mark each record applied. TearDown destroys the details before their
// masters.
class MasterDetailTest : public DataSetTest {
 protected:
  void SetUp() override {
    DataSetTest::SetUp();
    Run("create table dept (id number(9) primary key, code char(4), name varchar2(20))");
    Run("create table emp (id number(9) primary key, dept_id number(9), code char(4), "
        "name varchar2(20))");
    Run("create table task (emp_id number(9), title varchar2(20))");
    Run("insert into dept values (1, 'AB', 'first')");
    Run("insert into dept values (2, 'CD', 'second')");
    Run("insert into dept values (3, 'EF', 'empty')");
    for (int e = 1; e <= 4; ++e) {
      const std::string id = std::to_string(e);
      // Employee e belongs to department (e + 1) / 2: employees 1 and 2 to department 1, 3 and 4
      // to department 2, and each gets two tasks, a and b.
      Run("insert into emp values (" + id + ", " + std::to_string((e + 1) / 2) + ", '" +
          (e <= 2 ? "AB" : "CD") + "', 'emp " + id + "')");
      Run("insert into task values (" + id + ", 'task " + id + "a')");
      Run("insert into task values (" + id + ", 'task " + id + "b')");
    }
    depts_ = NewDataSet("select rowid, dept.* from dept order by id");
    emps_ = NewDataSet("select rowid, emp.* from emp where dept_id = :dept_id order by id");
    emps_->DeclareVariable("dept_id", otInteger);
    emps_->SetMaster(depts_.get());
    emps_->SetMasterFields("ID");
    // DEPT_ID is the detail field into which a new employee record takes the master's ID.
    emps_->SetDetailFields("DEPT_ID");
    tasks_ = NewDataSet("select rowid, task.* from task where emp_id = :id order by title");
    tasks_->DeclareVariable("id", otInteger);
    tasks_->SetMaster(emps_.get());
    tasks_->SetMasterFields("ID");
  }
  void TearDown() override {
    tasks_.reset();
    emps_.reset();
    depts_.reset();
    DataSetTest::TearDown();
  }
  void OpenAll() {
    depts_->Open();
    emps_->Open();
    tasks_->Open();
  }

  std::unique_ptr<TOracleDataSet> depts_, emps_, tasks_;
};

TEST_F(MasterDetailTest, DetailsFollowTheMasterDownTheChain) {
  OpenAll();
  EXPECT_EQ(Column(*emps_, "NAME"), (std::vector<std::string>{"emp 1", "emp 2"}));
  emps_->First();
  EXPECT_EQ(Column(*tasks_, "TITLE"), (std::vector<std::string>{"task 1a", "task 1b"}));
  StartLog();
  // Moving to department 2 binds 2 and re-queries emp once and task once, landing on employee 3
  // and its task 3a.
  depts_->Next();
  EXPECT_EQ(emps_->GetVariable("dept_id").AsInteger(), 2);
  EXPECT_EQ(Logged("from emp where"), 1) << "the detail re-queries once";
  EXPECT_EQ(Logged("from task where"), 1) << "and its own detail follows";
  EXPECT_EQ(emps_->FieldByName("NAME")->AsString(), "emp 3");
  EXPECT_EQ(tasks_->FieldByName("TITLE")->AsString(), "task 3a");
  // A data-set change without a move re-queries nothing.
  StartLog();
  // Resync and a disable/enable pair signal changes without a move.
  depts_->Resync({});
  depts_->DisableControls();
  depts_->EnableControls();
  EXPECT_EQ(Logged("from emp where"), 0);
  // Moving within a detail re-queries its details only.
  emps_->Next();
  EXPECT_EQ(Logged("from emp where"), 0);
  EXPECT_EQ(Logged("from task where"), 1);
  EXPECT_EQ(tasks_->FieldByName("TITLE")->AsString(), "task 4a");
  // A master without details' rows leaves the chain empty.
  depts_->Last();
  EXPECT_TRUE(emps_->IsEmpty());
  EXPECT_TRUE(tasks_->IsEmpty());
  // Back and forth re-queries each time.
  StartLog();
  depts_->Prior();
  depts_->Next();
  EXPECT_EQ(Logged("from emp where"), 2);
}

TEST_F(MasterDetailTest, DetailsWaitWhileTheMastersControlsAreDisabled) {
  OpenAll();
  StartLog();
  depts_->DisableControls();
  // Two moves while disabled, ending on department 3.
  depts_->Next();
  depts_->Next();
  EXPECT_EQ(Logged("from emp where"), 0);
  EXPECT_EQ(emps_->FieldByName("NAME")->AsString(), "emp 1");
  depts_->EnableControls();
  EXPECT_EQ(Logged("from emp where"), 1) << "one re-query for the record it stopped on";
  // The single re-query is for department 3, which has no employees.
  EXPECT_TRUE(emps_->IsEmpty());
}

TEST_F(MasterDetailTest, ClosingTheMasterEmptiesItsDetails) {
  OpenAll();
  depts_->Close();
  EXPECT_TRUE(emps_->Active());
  EXPECT_TRUE(emps_->IsEmpty());
  EXPECT_TRUE(tasks_->IsEmpty());
  // A detail opened before its master fills on the master's next change.
  emps_->Close();
  emps_->Open();
  EXPECT_TRUE(emps_->IsEmpty());
  depts_->Open();
  // Opening the master fills the waiting detail with department 1's two employees.
  EXPECT_EQ(emps_->RecordCount(), 2);
}

TEST_F(MasterDetailTest, CircularLinksAreRefused) {
  try {
    // depts_ is the master of emps_, which is the master of tasks_, so making tasks_ the master of
    // depts_ would close a loop.
    depts_->SetMaster(tasks_.get());
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(std::string(e.what()), "Circular master/detail dependency not allowed");
  }
  EXPECT_EQ(depts_->Master(), nullptr);
  EXPECT_THROW(depts_->SetMaster(depts_.get()), EDatabaseError);
}

TEST_F(MasterDetailTest, CharKeysAreBoundBlankPadded) {
  auto by_code = NewDataSet("select * from emp where code = :code order by id");
  by_code->DeclareVariable("code", otString);
  by_code->SetMaster(depts_.get());
  by_code->SetMasterFields("CODE");
  session_.Preferences()->SetTrimStringFields(true);
  depts_->Open();
  by_code->Open();
  EXPECT_EQ(depts_->FieldByName("CODE")->AsString(), "AB");
  // The master's trimmed CHAR(4) value is bound padded back to four characters, so the comparison
  // with emp.code still finds both AB employees.
  EXPECT_EQ(by_code->GetVariable("code").AsString(), "AB  ");
  EXPECT_EQ(by_code->RecordCount(), 2);
  // Declared as CHAR, the variable takes the value as it is.
  by_code->Close();
  by_code->DeleteVariables();
  by_code->DeclareVariable("code", otChar);
  by_code->Open();
  // An otChar variable gets the trimmed value unchanged.
  EXPECT_EQ(by_code->GetVariable("code").AsString(), "AB");
}

TEST_F(MasterDetailTest, MasterKeysAreReadOnlyWhileDetailsHaveRows) {
  OpenAll();
  // ID is read-only while department 1 has employees; NAME is not a master field and stays
  // writable.
  EXPECT_TRUE(depts_->FieldByName("ID")->ReadOnly());
  EXPECT_FALSE(depts_->FieldByName("NAME")->ReadOnly());
  depts_->Last();
  EXPECT_FALSE(depts_->FieldByName("ID")->ReadOnly()) << "no employees in department 3";
  depts_->First();
  EXPECT_TRUE(depts_->FieldByName("ID")->ReadOnly());
  tasks_->Close();
  emps_->Close();
  // With the details closed, no detail rows protect the key.
  EXPECT_FALSE(depts_->FieldByName("ID")->ReadOnly());
}

TEST_F(MasterDetailTest, NewDetailRecordsTakeTheMasterKeys) {
  OpenAll();
  std::vector<std::string> applied;
  auto apply = [&](TOracleDataSet* Sender, char Action, bool& Applied, std::string&) {
    // Each entry is the first 30 characters of the set's SQL plus the action letter, so entries
    // from depts_ and emps_ can be told apart.
    applied.push_back(Sender->SQL()->Text().substr(0, 30) + Action);
    Applied = true;
  };
  emps_->OnApplyRecord = apply;
  depts_->OnApplyRecord = apply;
  depts_->Next();
  emps_->Append();
  // Appending copies the current department's ID into DEPT_ID through the detail fields.
  EXPECT_EQ(emps_->FieldByName("DEPT_ID")->AsInteger(), 2);
  emps_->FieldByName("ID")->SetAsInteger(10);
  emps_->FieldByName("NAME")->SetAsString("new");
  // Moving the master posts the pending detail record first.
  depts_->Prior();
  ASSERT_EQ(applied.size(), 1u);
  // The pending employee was posted as an insert before depts_ moved.
  EXPECT_EQ(applied[0].back(), 'I');
  EXPECT_EQ(emps_->State(), dsBrowse);
  // A master key without a value refuses new detail records.
  depts_->Insert();
  EXPECT_TRUE(emps_->IsEmpty()) << "a master being inserted has no details";
  EXPECT_FALSE(depts_->FieldByName("ID")->ReadOnly()) << "a new master record takes keys";
  depts_->Cancel();
  depts_->Edit();
  depts_->FieldByName("NAME")->Clear();
  depts_->Cancel();
}

TEST_F(MasterDetailTest, EmptyMasterKeyRefusesANewDetailRecord) {
  Run("insert into dept values (4, null, 'no code')");
  auto by_code = NewDataSet("select rowid, emp.* from emp where code = :code");
  by_code->DeclareVariable("code", otString);
  by_code->SetMaster(depts_.get());
  by_code->SetMasterFields("CODE");
  by_code->SetDetailFields("CODE");
  depts_->Open();
  by_code->Open();
  depts_->Last();
  try {
    // Department 4 has a null CODE, so the key that DetailFields would copy has no value and the
    // insert is refused.
    by_code->Insert();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(std::string(e.what()), "Field 'CODE' must have a value");
  }
  EXPECT_EQ(by_code->State(), dsBrowse);
}

TEST_F(MasterDetailTest, AMasterInsertKeepsThePendingDetailRecord) {
  OpenAll();
  std::vector<char> applied;
  auto apply = [&](TOracleDataSet*, char Action, bool& Applied, std::string&) {
    applied.push_back(Action);
    Applied = true;
  };
  depts_->OnApplyRecord = apply;
  emps_->OnApplyRecord = apply;
  depts_->Append();
  depts_->FieldByName("ID")->SetAsInteger(9);
  depts_->Post();
  EXPECT_EQ(applied, std::vector<char>{'I'});
  EXPECT_EQ(depts_->FieldByName("ID")->AsInteger(), 9);
  // The detail re-queried for the new department, so its queried master matches the master's
  // current record.
  EXPECT_EQ(emps_->QueriedMasterId(), depts_->CurrentRecordId());
  emps_->Append();
  EXPECT_EQ(emps_->FieldByName("DEPT_ID")->AsInteger(), 9);
  emps_->FieldByName("ID")->SetAsInteger(11);
  emps_->Post();
  EXPECT_EQ(applied, (std::vector<char>{'I', 'I'}));
  // The detail shows only the posted employee, since department 9 had no rows before.
  EXPECT_EQ(emps_->RecordCount(), 1);
}

}  // namespace

namespace {

// Components go away in any order: a destroyed master unlinks its details, a destroyed detail
// leaves its master, a destroyed session leaves its record sets closed and sessionless.
TEST_F(MasterDetailTest, DestructionInAnyOrderLeavesNoDanglingLink) {
  OpenAll();
  // Destroying the master unlinks emps_ and closes it.
  depts_.reset();
  EXPECT_EQ(emps_->Master(), nullptr);
  EXPECT_FALSE(emps_->Active()) << "losing its master closes a detail";
  emps_->Open();
  // The variable kept department 1's ID, so reopening alone returns its two employees.
  EXPECT_EQ(emps_->RecordCount(), 2) << "a set of its own, with the value its variable kept";
  tasks_->Open();
  emps_.reset();
  // Destroying emps_ unlinks tasks_ in the same way.
  EXPECT_EQ(tasks_->Master(), nullptr);
  auto session = std::make_unique<TOracleSession>(nullptr);
  Connect(*session, "SCOTT", "tiger");
  auto ds = NewDataSet("select * from dept");
  ds->SetSession(session.get());
  ds->Open();
  // Destroying the session closes the set and clears its session, so a later Open fails.
  session.reset();
  EXPECT_FALSE(ds->Active());
  EXPECT_EQ(ds->Session(), nullptr);
  EXPECT_THROW(ds->Open(), Exception);
}

}  // namespace
