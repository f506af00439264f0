// Opening a record set: the describe into field definitions and fields, the rowid column, unique
// names, the record layout, activation rules and failures.
#include <gtest/gtest.h>

#include "framework/core/component_loader.h"
#include "framework/db/blob_fields.h"
#include "oracle/dataset/record_layout.h"
#include "oracle/session/session.h"
#include "tests/oracle/dataset/e2e/dataset_fixture.h"

namespace {

// Opens record sets on tables each test creates and checks what the describe and the open make of
// them: each column's field type, class and size, the effect of session preferences, the hidden
// rowid column and de-duplicated names, records wider than 64 KB, nulls and trimming. It also
// covers how a failed open leaves the set, which property changes reopen an open set, activation
// read from a stored form, log-off with and without Detachable, and the release of rowid copies.
TEST_F(DataSetTest, ColumnTypesBecomeFieldClasses) {
  Run("create table types (i number(9), s number(3), f number, d number(10,2), v varchar2(30), "
      "c char(5), dt date, ts timestamp, cl clob, bl blob, lg long)");
  Run("create table raws (lr long raw)");
  struct Case {
    const char* column;
    const char* table;
    TFieldType type;
    const char* field_class;
    int size;
  };
  // Both number(9) and number(3) give integer fields, number without precision or with a scale
  // gives floats, and clob, blob, long and long raw get four different field types but share the
  // memo and blob field classes.
  const Case cases[] = {
      {"I", "types", ftInteger, "TIntegerField", 0},
      {"S", "types", ftInteger, "TIntegerField", 0},  // SmallIntPrecision -1: never small
      {"F", "types", ftFloat, "TFloatField", 0},
      {"D", "types", ftFloat, "TFloatField", 0},
      {"V", "types", ftString, "TStringField", 30},
      {"C", "types", ftString, "TStringField", 5},
      {"DT", "types", ftDateTime, "TDateTimeField", 0},
      {"TS", "types", ftDateTime, "TDateTimeField", 0},
      {"CL", "types", ftOraClob, "TMemoField", 0},
      {"BL", "types", ftOraBlob, "TBlobField", 0},
      {"LG", "types", ftMemo, "TMemoField", 0},
      {"LR", "raws", ftBlob, "TBlobField", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    auto ds = NewDataSet(std::string("select ") + c.column + " from " + c.table);
    ds->Open();
    ASSERT_EQ(ds->FieldCount(), 1);
    TField* field = ds->Fields().Fields(0);
    EXPECT_EQ(field->FieldName(), c.column);
    EXPECT_EQ(field->DataType(), c.type);
    EXPECT_EQ(field->ClassName(), c.field_class);
    // Size is checked only for the string columns, the only cases with a non-zero size.
    if (c.size) {
      EXPECT_EQ(field->Size(), c.size);
    }
    EXPECT_EQ(field->FieldNo(), 1);
  }
}

TEST_F(DataSetTest, SessionPreferencesShapeTheFields) {
  Run("create table p (small number(4), big number(9), short varchar2(100), long varchar2(250))");
  // With these settings number(4) becomes a small integer while number(9) stays an integer, and
  // varchar2(250) exceeds the 100-character limit and becomes a memo while varchar2(100) stays a
  // string.
  session_.Preferences()->SetSmallIntPrecision(0);
  session_.Preferences()->SetMaxStringFieldSize(100);
  auto ds = NewDataSet("select * from p");
  ds->Open();
  EXPECT_EQ(ds->FieldByName("SMALL")->DataType(), ftSmallint);
  EXPECT_EQ(ds->FieldByName("BIG")->DataType(), ftInteger);
  EXPECT_EQ(ds->FieldByName("SHORT")->DataType(), ftString);
  EXPECT_EQ(ds->FieldByName("LONG")->DataType(), ftMemo);
}

TEST_F(DataSetTest, RowIdColumnIsUsedButNotShownAndNamesAreUnique) {
  MakeTable(3);
  auto ds = NewDataSet(
      "select t.rowid, t.amount, t.amount, t.amount amount_1, t.name from t "
      "order by id");
  ds->Open();
  std::vector<std::string> names;
  for (TField* field : ds->Fields()) names.push_back(field->FieldName());
  // The rowid column gets no field; the second AMOUNT becomes AMOUNT_1, which pushes the alias
  // amount_1 on to AMOUNT_1_1.
  EXPECT_EQ(names, (std::vector<std::string>{"AMOUNT", "AMOUNT_1", "AMOUNT_1_1", "NAME"}));
  // RowIdColumn is the rowid's position in the select list, and -1 when there is none.
  EXPECT_EQ(ds->RowIdColumn(), 0);
  // RowId follows the current record, checked against a separate query for rows 1 and 2.
  EXPECT_EQ(ds->RowId(), Text("select rowid from t where id = 1"));
  ds->Next();
  EXPECT_EQ(ds->RowId(), Text("select rowid from t where id = 2"));
  // Without a rowid column and without OnApplyRecord the set cannot be modified.
  EXPECT_TRUE(ds->CanModify());
  auto plain = NewDataSet("select name from t");
  plain->Open();
  EXPECT_EQ(plain->RowIdColumn(), -1);
  EXPECT_FALSE(plain->CanModify());
}

TEST_F(DataSetTest, WideRowsAreNotLimitedToSixteenBitRecords) {
  std::string columns, values;
  for (int i = 1; i <= 17; ++i) {
    // Seventeen columns of 4000 characters give 68000 bytes of data, past the 65535 a 16-bit
    // record size could hold.
    columns += std::string(i > 1 ? ", " : "") + "c" + std::to_string(i) + " varchar2(4000)";
    // Column i is filled with the letter 'a' + i, so C1 holds b's and C17 the seventeenth letter
    // after a.
    values += std::string(i > 1 ? ", " : "") + "rpad('" + char('a' + i) + "', 4000, '" +
              char('a' + i) + "')";
  }
  Run("create table wide (" + columns + ")");
  Run("insert into wide values (" + values + ")");
  Run("insert into wide values (" + values + ")");
  auto ds = NewDataSet("select * from wide");
  ds->Open();
  EXPECT_GT(ds->RecordBytesInCache(), 65535u);
  EXPECT_EQ(ds->RecordCount(), 2);
  ds->Last();
  EXPECT_EQ(ds->FieldByName("C17")->AsString(), std::string(4000, char('a' + 17)));
  EXPECT_EQ(ds->FieldByName("C1")->AsString(), std::string(4000, 'b'));
}

TEST_F(DataSetTest, NullsEmptyStringsAndTrimming) {
  Run("create table n (id number(9), s varchar2(10), c char(6))");
  Run("insert into n values (1, null, 'ab')");
  session_.Preferences()->SetTrimStringFields(true);
  auto ds = NewDataSet("select * from n");
  ds->Open();
  EXPECT_TRUE(ds->FieldByName("S")->IsNull());
  EXPECT_EQ(ds->FieldByName("C")->AsString(), "ab");
  // Trimming is read when the set opens, so it is closed and reopened to show the padded
  // six-character value.
  session_.Preferences()->SetTrimStringFields(false);
  ds->Close();
  ds->Open();
  EXPECT_EQ(ds->FieldByName("C")->AsString(), "ab    ");
}

TEST_F(DataSetTest, FailedOpenLeavesTheSetClosedAndAfterQueryRuns) {
  auto ds = NewDataSet("select * from missing_table");
  int before = 0, after = 0;
  ds->BeforeQuery = [&](TOracleDataSet*) { ++before; };
  ds->AfterQuery = [&](TOracleDataSet*) { ++after; };
  EXPECT_THROW(ds->Open(), EOracleError);
  EXPECT_FALSE(ds->Active());
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  // A BeforeQuery that refuses stops the open as well.
  MakeTable(2);
  ds->SQL()->SetText("select * from t");
  ds->BeforeQuery = [](TOracleDataSet*) { throw Exception("not now"); };
  EXPECT_THROW(ds->Open(), Exception);
  EXPECT_FALSE(ds->Active());
  // AfterQuery runs even when BeforeQuery throws, raising the count to 2.
  EXPECT_EQ(after, 2);
}

TEST_F(DataSetTest, SqlAndStringFieldsOnlyReopenAnOpenSet) {
  MakeTable(3);
  auto ds = NewDataSet("select id from t");
  ds->Open();
  EXPECT_EQ(ds->FieldByName("ID")->DataType(), ftInteger);
  // Setting new SQL on an open set reopens it at once with the new fields and rows.
  ds->SQL()->SetText("select id, name from t where id < 3");
  EXPECT_TRUE(ds->Active());
  EXPECT_EQ(ds->FieldCount(), 2);
  EXPECT_EQ(ds->RecordCount(), 2);
  ds->SetStringFieldsOnly(true);
  EXPECT_TRUE(ds->Active());
  // StringFieldsOnly also reopens the set, and ID then comes back as a string field.
  EXPECT_EQ(ds->FieldByName("ID")->DataType(), ftString);
}

// Reads Active = true as a stored form would, inside the loading bracket.
void LoadActive(TOracleDataSet& DataSet) {
  TComponentLoader loader(&DataSet);
  // The property is set inside the load bracket, so the activation waits until Load completes, as
  // for a stored form.
  loader.Property(&DataSet, "Active", [&] { DataSet.SetActive(true); });
  loader.Load();
}

TEST_F(DataSetTest, PendingActivationWaitsForAConnectedSession) {
  MakeTable(3);
  // Committing first keeps the three rows for the later reconnection.
  session_.Commit();
  session_.LogOff();
  StartLog();
  {
    auto ds = NewDataSet("select * from t");
    LoadActive(*ds);
    EXPECT_FALSE(ds->Active()) << "stored activation without a connected session";
    EXPECT_EQ(StatementLog(), "");
  }
  {
    // Without a session the activation waits for one.
    auto ds = std::make_unique<TOracleDataSet>(nullptr);
    ds->SQL()->SetText("select * from t");
    LoadActive(*ds);
    EXPECT_FALSE(ds->Active());
    Connect(session_, "SCOTT", "tiger");
    // Attaching a connected session completes the waiting activation.
    ds->SetSession(&session_);
    EXPECT_TRUE(ds->Active());
    EXPECT_EQ(ds->RecordCount(), 3);
  }
  {
    // DesignActivation: a stored Active is ignored at run time.
    auto ds = NewDataSet("select * from t");
    ds->SetDesignActivation(true);
    LoadActive(*ds);
    EXPECT_FALSE(ds->Active());
  }
  {
    auto ds = NewDataSet("select * from t");
    LoadActive(*ds);
    EXPECT_TRUE(ds->Active()) << "a connected session opens it when loading completes";
  }
}

TEST_F(DataSetTest, LogOffClosesUnlessDetachable) {
  MakeTable(3);
  auto plain = NewDataSet("select * from t");
  auto detachable = NewDataSet("select * from t");
  detachable->SetDetachable(true);
  plain->Open();
  detachable->Open();
  session_.LogOff();
  EXPECT_FALSE(plain->Active());
  ASSERT_TRUE(detachable->Active());
  EXPECT_TRUE(detachable->Detached());
  EXPECT_EQ(detachable->RecordCount(), 3);
  // A detached set keeps its cached rows but cannot be modified.
  EXPECT_FALSE(detachable->CanModify());
  detachable->Refresh();
  EXPECT_TRUE(detachable->IsEmpty()) << "a detached set queries nothing";
  Connect(session_, "SCOTT", "tiger");
  EXPECT_FALSE(detachable->Detached());
}

TEST_F(DataSetTest, RowIdCopiesAreReleasedWithTheirRecords) {
  MakeTable(30);
  const int before = RowIdAllocations();
  {
    auto ds = NewDataSet("select rowid, t.* from t");
    ds->Open();
    ds->Last();
    // Only longer rowids are checked per record, so the at-least-30 expectation applies just then.
    const bool long_rowids = ds->RowId().size() > 17;
    if (long_rowids) {
      EXPECT_GE(RowIdAllocations() - before, 30);
    }
    ds->Refresh();
    ds->Close();
    // Close releases every copy, including those made again by the refresh.
    EXPECT_EQ(RowIdAllocations(), before);
    ds->Open();
  }
  // Destroying the open set releases its copies too.
  EXPECT_EQ(RowIdAllocations(), before);
}

}  // namespace
