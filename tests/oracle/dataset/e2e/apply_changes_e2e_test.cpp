// Posting and deleting through the statements the record set builds: only changed columns are
// updated, only non-empty ones inserted, rows deleted by rowid or key, LOBs written, values
// compressed, each change committed, and what another session did meanwhile reported.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "framework/db/blob_fields.h"
#include "oracle/dataset/blob_compression.h"
#include "oracle/session/session.h"
#include "tests/oracle/dataset/e2e/dataset_fixture.h"

namespace {

class ApplyChangesTest : public DataSetTest {
 protected:
  void SetUp() override {
    DataSetTest::SetUp();
    Run("create table w (id number(9) constraint w_pk primary key, name varchar2(30), "
        "amount number(10,2) default 7, note clob, data blob)");
    Run("insert into w (id, name, amount) values (1, 'one', 1)");
    Run("insert into w (id, name, amount) values (2, 'two', 2)");
    session_.Commit();
    Connect(other_, "SCOTT", "tiger");
  }
  void TearDown() override {
    ds_.reset();
    other_.LogOff();
    DataSetTest::TearDown();
  }
  TOracleDataSet& Open(const std::string& Sql = "select rowid, w.* from w order by id") {
    ds_ = NewDataSet(Sql);
    ds_->Open();
    return *ds_;
  }
  // What another session sees (so only committed work counts).
  int OtherInt(const std::string& Sql) { return QueryInt(other_, Sql); }
  TOracleSession other_{nullptr};
  std::unique_ptr<TOracleDataSet> ds_;
};

TEST_F(ApplyChangesTest, UpdatesOnlyWhatChangedAndCommits) {
  TOracleDataSet& ds = Open();
  ds.Edit();
  ds.FieldByName("NAME")->SetAsString("uno");
  StartLog();
  ds.Post();
  EXPECT_EQ(Logged("update W\nset NAME = :v2\nwhere rowid = :varnel__rowid"), 1) << StatementLog();
  EXPECT_EQ(Logged("AMOUNT ="), 0);
  EXPECT_EQ(OtherInt("select count(*) from w where name = 'uno'"), 1) << "committed";
  // An edit that changes nothing writes nothing.
  ds.Edit();
  ds.FieldByName("NAME")->SetAsString("uno");
  StartLog();
  ds.Post();
  EXPECT_EQ(Logged("update W"), 0);
  // Emptying a column writes null.
  ds.Edit();
  ds.FieldByName("NAME")->Clear();
  ds.Post();
  EXPECT_EQ(OtherInt("select count(*) from w where id = 1 and name is null"), 1);
}

TEST_F(ApplyChangesTest, ADefaultPostLocksComparesUpdatesAndCommits) {
  TOracleDataSet& ds = Open();
  ds.Edit();
  ds.FieldByName("NAME")->SetAsString("uno");
  StartLog();
  ds.Post();
  const std::string log = StatementLog();
  const std::size_t savepoint = log.find("savepoint VARNEL__LOCKPOINT");
  const std::size_t lock =
      log.find("select * from W where rowid = :varnel__rowid\nfor update nowait");
  const std::size_t update = log.find("update W\nset NAME = :v2");
  ASSERT_NE(savepoint, std::string::npos) << log;
  ASSERT_NE(lock, std::string::npos) << log;
  ASSERT_NE(update, std::string::npos) << log;
  EXPECT_LT(savepoint, lock);
  EXPECT_LT(lock, update);
  EXPECT_EQ(OtherInt("select count(*) from w where name = 'uno'"), 1) << "committed";
}

TEST_F(ApplyChangesTest, InsertsTheGivenColumnsAndLearnsTheRowId) {
  TOracleDataSet& ds = Open();
  ds.Append();
  ds.FieldByName("ID")->SetAsInteger(3);
  StartLog();
  ds.Post();
  EXPECT_EQ(Logged("insert into W\n  (ID)\nvalues\n  (:v1)"), 1) << StatementLog();
  EXPECT_EQ(OtherInt("select amount from w where id = 3"), 7) << "the column default applied";
  EXPECT_EQ(ds.RowId(), Text("select rowid from w where id = 3"));
  EXPECT_EQ(ds.RecordCount(), 3);
  // The new record can be changed and deleted by its rowid at once.
  ds.Edit();
  ds.FieldByName("NAME")->SetAsString("three");
  ds.Post();
  EXPECT_EQ(OtherInt("select count(*) from w where name = 'three'"), 1);
  ds.Delete();
  EXPECT_EQ(OtherInt("select count(*) from w where id = 3"), 0);
  EXPECT_EQ(ds.RecordCount(), 2);
  // A new record without any value is kept in the set, and nothing is inserted.
  TOracleDataSet& optional = Open("select rowid, name, amount from w");
  StartLog();
  optional.Append();
  optional.Post();
  EXPECT_EQ(Logged("insert"), 0);
  EXPECT_EQ(optional.RecordCount(), 3);
}

TEST_F(ApplyChangesTest, ErrorsKeepTheRecordAndArriveTranslated) {
  TOracleDataSet& ds = Open();
  ds.Append();
  ds.FieldByName("ID")->SetAsInteger(1);
  EXPECT_NE(ErrorOf([&] { ds.Post(); }).find("ORA-00001"), std::string::npos);
  EXPECT_EQ(ds.State(), dsInsert) << "the record stays to be corrected";
  ds.OracleDictionary()->SetUseMessageTable(false);
  ds.OnTranslateMessage = [](TOracleDataSet*, int, const std::string& Constraint, char Action,
                             std::string& Msg) { Msg = std::string(1, Action) + ":" + Constraint; };
  EXPECT_EQ(ErrorOf([&] { ds.Post(); }), "I:W_PK");
  ds.FieldByName("ID")->SetAsInteger(4);
  ds.Post();
  EXPECT_EQ(OtherInt("select count(*) from w"), 3);
}

TEST_F(ApplyChangesTest, LockingModesMeetAnotherSessionsWork) {
  TOracleDataSet& ds = Open();
  // Default lmCheckImmediate: editing a row changed since it was fetched.
  Exec(other_, "update w set amount = 11 where id = 1");
  other_.Commit();
  EXPECT_EQ(ErrorOf([&] { ds.Edit(); }), "Record has been changed by another user");
  ds.Refresh();
  // lmLockImmediate: a row another session holds.
  ds.SetLockingMode(lmLockImmediate);
  Exec(other_, "update w set amount = 12 where id = 1");
  EXPECT_EQ(ErrorOf([&] { ds.Edit(); }), "Record is locked by another user");
  other_.Rollback();
  ds.Edit();
  EXPECT_THROW(Exec(other_, "select id from w where id = 1 for update nowait"), EOracleError)
      << "the edit holds the row";
  ds.Cancel();
  Exec(other_, "select id from w where id = 1 for update nowait");  // released by the cancel
  other_.Rollback();
  // lmNone: an update of a row deleted meanwhile.
  ds.SetLockingMode(lmNone);
  ds.Last();
  Exec(other_, "delete from w where id = 2");
  other_.Commit();
  ds.Edit();
  ds.FieldByName("NAME")->SetAsString("gone");
  EXPECT_EQ(ErrorOf([&] { ds.Post(); }), "Record has been deleted by another user");
}

TEST_F(ApplyChangesTest, LobsAreWrittenWithAndWithoutTemporaryLobs) {
  const std::string text(100000, 'x');
  for (TTemporaryLOBOption option : {tlCache, tlNone}) {
    SCOPED_TRACE(option);
    session_.Preferences()->SetTemporaryLOB(option);
    TOracleDataSet& ds = Open();
    ds.Edit();
    ds.FieldByName("NOTE")->SetAsString(text + std::to_string(option));
    StartLog();
    ds.Post();
    if (option == tlNone) {
      EXPECT_EQ(Logged("NOTE = empty_clob()"), 1) << StatementLog();
      EXPECT_EQ(Logged("returning NOTE, rowid into :v4, :varnel__rowid"), 1);
    }
    EXPECT_EQ(OtherInt("select dbms_lob.getlength(note) from w where id = 1"), 100001);
    ds.Refresh();
    EXPECT_EQ(ds.FieldByName("NOTE")->AsString(), text + std::to_string(option));
  }
}

TEST_F(ApplyChangesTest, CompressedBlobsCarryTheMarkerAndReadBack) {
  TOracleDataSet& ds = Open();
  ds.SetCompressBLOBs(true);
  const std::string bytes(20000, 'b');
  ds.Edit();
  static_cast<TBlobField*>(ds.FieldByName("DATA"))->SetAsString(bytes);
  ds.Post();
  EXPECT_GT(ds.CompressedBytes(), ds.CompressedTo());
  auto stored = NewQuery("select data from w where id = 1");
  stored->Execute();
  const std::string raw = stored->FieldAsString(0);
  EXPECT_TRUE(IsCompressedBlob(raw));
  EXPECT_LT(raw.size(), 1000u);
  // Read back by a set that does not compress: the marker is enough.
  TOracleDataSet& plain = Open();
  EXPECT_FALSE(plain.CompressBLOBs());
  EXPECT_EQ(plain.FieldByName("DATA")->AsString(), bytes);
}

TEST_F(ApplyChangesTest, UniqueFieldsIdentifyRows) {
  TOracleDataSet& ds = Open("select w.* from w order by id");
  ds.SetUniqueFields("ID");
  ds.OnApplyRecord = nullptr;
  EXPECT_FALSE(ds.CanModify()) << "without a rowid column the set cannot be changed";
  TOracleDataSet& keyed = Open();
  keyed.SetUniqueFields("ID");
  keyed.Edit();
  keyed.FieldByName("NAME")->SetAsString("keyed");
  StartLog();
  keyed.Post();
  EXPECT_EQ(Logged("where ID = :varnel__key1"), 1) << StatementLog();
  EXPECT_EQ(OtherInt("select count(*) from w where name = 'keyed'"), 1);
}

// Where rows are known by their key, a new row's rowid is looked up by its key values; the
// lookup must find the one row, else the insert is undone and the record stays to be posted.
TEST_F(ApplyChangesTest, KeyFieldsFindTheRowIdOfANewRow) {
  // Without LOB columns, which a set in OCI7 mode cannot read.
  Run("create table k (id number(9) primary key, name varchar2(30), "
      "amount number(10,2) default 7)");
  Run("insert into k (id, name) values (1, 'one')");
  Run("insert into k (id, name) values (2, 'two')");
  session_.Commit();
  struct Case {
    const char* unique_fields;
    int id;
    const char* name;  // nullptr: left empty
    const char* key_query;
    const char* error;  // nullptr: found
  } cases[] = {
      {"ID", 3, "three", "select rowid from K where\nID = :ID", nullptr},
      {"ID;NAME", 4, nullptr, "select rowid from K where\nID = :ID\nand NAME is null", nullptr},
      // The server's default fills the key left empty: no row has it empty.
      {"AMOUNT", 5, "five", "select rowid from K where\nAMOUNT is null",
       "Error determining ROWID: no record found"},
      {"NAME", 6, "one", "select rowid from K where\nNAME = :NAME",
       "Error determining ROWID: more than one record found"},
  };
  // Neither mode's own way to the rowid (returned by the insert, or the processed row's) is taken.
  for (bool oci7 : {false, true}) {
    session_.LogOff();
    session_.Preferences()->SetUseOCI7(oci7);
    Connect(session_, "SCOTT", "tiger");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.unique_fields) + (oci7 ? " (OCI7)" : ""));
      const int id = c.id + (oci7 ? 10 : 0);
      TOracleDataSet& ds = Open("select rowid, k.* from k order by id");
      ds.SetUniqueFields(c.unique_fields);
      ds.Append();
      ds.FieldByName("ID")->SetAsInteger(id);
      if (c.name) ds.FieldByName("NAME")->SetAsString(c.name);
      StartLog();
      const std::string error = ErrorOf([&] { ds.Post(); });
      EXPECT_EQ(Logged(c.key_query), 1) << StatementLog();
      const std::string count = "select count(*) from k where id = " + std::to_string(id);
      if (c.error) {
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(ds.State(), dsInsert);
        EXPECT_EQ(Int(count), 0) << "the insert is undone";
        ds.Cancel();
        continue;
      }
      EXPECT_EQ(error, "no error");
      EXPECT_EQ(ds.RowId(), Text("select rowid from k where id = " + std::to_string(id)));
      // The default locking mode locks and compares by that rowid.
      ds.Edit();
      ds.FieldByName("NAME")->SetAsString("renamed");
      ds.Post();
      EXPECT_EQ(OtherInt(count + " and name = 'renamed'"), 1);
    }
  }
}

TEST_F(ApplyChangesTest, AKeyMatchingSeveralRowsChangesNothing) {
  Run("update w set name = 'same'");
  session_.Commit();
  TOracleDataSet& ds = Open();
  ds.SetUniqueFields("NAME");
  ds.SetLockingMode(lmNone);
  ds.Edit();
  ds.FieldByName("AMOUNT")->SetAsFloat(5);
  EXPECT_EQ(ErrorOf([&] { ds.Post(); }),
            "The UniqueFields (NAME) identify 2 rows; the change was undone");
  EXPECT_EQ(OtherInt("select count(*) from w where amount = 5"), 0);
  ds.Cancel();
  EXPECT_NE(ErrorOf([&] { ds.Delete(); }), "no error");
  EXPECT_EQ(OtherInt("select count(*) from w"), 2);
  session_.Commit();
  EXPECT_EQ(OtherInt("select count(*) from w where amount = 5"), 0) << "undone, not kept";
}

TEST_F(ApplyChangesTest, CancellingALockedEditKeepsTheRestOfTheTransaction) {
  TOracleDataSet& ds = Open();
  ds.SetLockingMode(lmLockImmediate);
  ds.SetCommitOnPost(true);
  Run("insert into w (id) values (9)");  // the session's own work, not yet committed
  ds.Edit();
  ds.Cancel();
  Exec(other_, "select id from w where id = 1 for update nowait");  // the lock is gone
  other_.Rollback();
  session_.Commit();
  EXPECT_EQ(OtherInt("select count(*) from w where id = 9"), 1) << "not rolled back";
}

TEST_F(ApplyChangesTest, SequenceFieldsFillTheKeyAtTheirMoment) {
  Run("create sequence w_seq start with 100");
  struct Case {
    TSequenceApplyMoment moment;
    bool filled_at_start;
    const char* insert_text;
  };
  const Case cases[] = {{amOnNewRecord, true, "(:v1, :v2)"},
                        {amOnPost, false, "(:v1, :v2)"},
                        {amOnServer, false, "(W_SEQ.nextval, :v2)"}};
  int expected = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    auto ds = NewDataSet("select rowid, w.* from w order by id");
    ds->SequenceField()->SetField("ID");
    ds->SequenceField()->SetSequence("W_SEQ");
    ds->SequenceField()->SetApplyMoment(c.moment);
    ds->Open();
    ds->Append();
    EXPECT_EQ(ds->FieldByName("ID")->IsNull(), !c.filled_at_start);
    ds->FieldByName("NAME")->SetAsString("seq");
    StartLog();
    ds->Post();
    EXPECT_EQ(Logged(c.insert_text), 1) << StatementLog();
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), expected) << "the record shows its key";
    EXPECT_EQ(OtherInt("select count(*) from w where id = " + std::to_string(expected)), 1);
    ++expected;
  }
}

// Runs in a second process started by the test below (a fresh exec of this program, since
// database connections must not cross a fork): edits row 2 of w through a record set of its own,
// one step per cue on its stdin, and reports each step, or the error that stopped it, on the
// pipe the environment names.
TEST(DataSetEditorProcess, EditsRowTwoOnCue) {
  const char* database = std::getenv("ROZW_DATASET_EDITOR_DB");
  const char* pipe = std::getenv("ROZW_DATASET_EDITOR_FD");
  const char* mode = std::getenv("ROZW_DATASET_EDITOR_MODE");
  if (!database || !pipe || !mode)
    GTEST_SKIP() << "only runs as the helper process of the test below";
  const int fd = std::atoi(pipe);
  auto report = [fd](const std::string& Text) { (void)!write(fd, Text.data(), Text.size()); };
  auto cue = [](char Expected) {
    char c = 0;
    if (read(0, &c, 1) != 1 || c != Expected) throw std::runtime_error("no cue");
  };
  try {
    SetOCIDLL(OCI_EMBEDDED_LIBRARY);
    LoadClientLibrary();
    TOracleSession session(nullptr);
    session.SetLogonUsername("SCOTT");
    session.SetLogonPassword("tiger");
    session.SetLogonDatabase(database);
    session.LogOn();
    {
      TOracleDataSet ds(nullptr);
      ds.SetSession(&session);
      ds.SQL()->SetText("select rowid, w.* from w order by id");
      ds.SetLockingMode(TLockingModeOptions(std::atoi(mode)));
      ds.Open();
      ds.Last();
      cue('e');
      ds.Edit();
      ds.FieldByName("NAME")->SetAsString("child");
      report("E");
      cue('p');
      ds.Post();
      report("P");
    }
    session.LogOff();
  } catch (const std::exception& e) {
    report(std::string("X") + e.what());
  }
  _exit(0);
}

// The process of DataSetEditorProcess, driven step by step.
class TEditorProcess {
 public:
  TEditorProcess(const std::string& Database, TLockingModeOptions Mode) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) throw std::runtime_error("no pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("no fork");
    if (pid_ == 0) {
      dup2(to_child[0], 0);
      close(to_child[1]);
      close(from_child[0]);
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      setenv("ROZW_DATASET_EDITOR_DB", Database.c_str(), 1);
      setenv("ROZW_DATASET_EDITOR_FD", std::to_string(from_child[1]).c_str(), 1);
      setenv("ROZW_DATASET_EDITOR_MODE", std::to_string(int(Mode)).c_str(), 1);
      execl("/proc/self/exe", "editor", "--gtest_filter=DataSetEditorProcess.*", "--gtest_brief=1",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    cue_ = to_child[1];
    report_ = from_child[0];
  }
  ~TEditorProcess() { Finish(); }
  TEditorProcess(const TEditorProcess&) = delete;
  TEditorProcess& operator=(const TEditorProcess&) = delete;

  // Gives the cue for the next step and returns its report: a letter, or X and the error.
  std::string Step(char Cue) {
    if (write(cue_, &Cue, 1) != 1) return "no cue";
    std::string text;
    char buffer[512];
    pollfd ready{report_, POLLIN, 0};
    while (poll(&ready, 1, 60'000) == 1) {
      const ssize_t n = read(report_, buffer, text.empty() ? 1 : sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, std::size_t(n));
      if (text[0] != 'X') break;
    }
    return text;
  }

  // The exit status once the process has ended.
  int Finish() {
    if (pid_ <= 0) return status_;
    close(cue_);
    waitpid(pid_, &status_, 0);
    close(report_);
    pid_ = 0;
    return status_;
  }

 private:
  pid_t pid_ = 0;
  int cue_ = -1;
  int report_ = -1;
  int status_ = -1;
};

// Each process holds its row for editing while the other edits and posts its own: in the default
// mode the lock comes with the post, with lmLockImmediate both rows are locked at once.
TEST_F(ApplyChangesTest, TwoProcessesEditDifferentRowsOfOneTable) {
  for (TLockingModeOptions mode : {lmCheckImmediate, lmLockImmediate}) {
    SCOPED_TRACE(mode);
    Run("update w set name = null");
    session_.Commit();
    TOracleDataSet& ds = Open();
    ds.SetLockingMode(mode);
    TEditorProcess other(database_, mode);
    ds.Edit();
    ds.FieldByName("NAME")->SetAsString("parent");
    EXPECT_EQ(other.Step('e'), "E");
    ds.Post();
    EXPECT_EQ(other.Step('p'), "P");
    EXPECT_EQ(other.Finish(), 0);
    EXPECT_EQ(OtherInt("select count(*) from w where id = 1 and name = 'parent'"), 1);
    EXPECT_EQ(OtherInt("select count(*) from w where id = 2 and name = 'child'"), 1);
  }
}

}  // namespace
