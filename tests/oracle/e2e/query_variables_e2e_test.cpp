// Bind variables of every kind through TOracleQuery against the embedded server: PL/SQL tables in
// and out, LOB locators in and out, dates, nulls, and dates fetched as text.
#include <gtest/gtest.h>

#include "framework/core/datetime.h"
#include "oracle/query/lob_locator.h"
#include "tests/oracle/e2e/query_fixture.h"

namespace {

// Two PL/SQL tables are bound: numbers goes into the block and names comes out of it.
TEST_F(QueryTest, PLSQLTablesGoInAndComeOut) {
  auto q = NewQuery(
      "begin for i in 1 .. :n loop :names(i) := 'n' || (:numbers(i) * 2); end loop; end;");
  q->DeclareVariable("n", otInteger);
  q->DeclareVariable("numbers", otInteger);
  q->DeclareVariable("names", otString);
  // Each table is declared after the variable of the same name has been declared.
  q->DeclarePLSQLTable("numbers", 10, 0);
  q->DeclarePLSQLTable("names", 10, 20);
  q->SetVariable("numbers", VarArrayOf({1, 2, 3}));
  // n limits the loop to the three elements that were set.
  q->SetVariable("n", 3);
  q->Execute();
  const Variant names = q->GetVariable("names");
  ASSERT_TRUE(names.IsArray());
  // Element 0 holds 'n' || 1*2 = "n2", and element 2 holds 'n' || 3*2 = "n6".
  EXPECT_EQ(VarArrayGet(names, 0).AsString(), "n2");
  EXPECT_EQ(VarArrayGet(names, 2).AsString(), "n6");
}

TEST_F(QueryTest, NullsAndDatesInBothDirections) {
  auto q = NewQuery("begin :out := :in + 1; :empty := null; end;");
  q->DeclareVariable("in", otDate);
  q->DeclareVariable("out", otDate);
  q->DeclareVariable("empty", otString);
  // 2024 is a leap year, so the block's :in + 1 gives 29 February, which equals day + 1 as a
  // TDateTime.
  const TDateTime day = EncodeDate(2024, 2, 28);
  q->SetVariable("in", VarFromDateTime(day));
  // The value set here is overwritten by the block's null, which reads back as an empty variant.
  q->SetVariable("empty", "something");
  q->Execute();
  EXPECT_DOUBLE_EQ(q->GetVariable("out").AsDateTime(), day + 1);
  EXPECT_TRUE(q->GetVariable("empty").IsEmpty());
}

TEST_F(QueryTest, LobVariablesWriteAndReturnLocators) {
  Run("create table c (id number, v clob)");
  // A temporary CLOB filled on the client side is bound as the value of an insert.
  auto temporary = TLOBLocator::CreateTemporary(&session_, false, otCLOB);
  temporary->SetAsString("text of a temporary LOB");
  auto insert = NewQuery("insert into c values (1, :v)");
  insert->DeclareVariable("v", otCLOB);
  insert->SetComplexVariable("v", temporary.get());
  insert->Execute();
  // "text of a temporary LOB" has 23 characters.
  EXPECT_EQ(Int("select length(v) from c"), 23);

  // A locator owned by the test receives the value that the block selects into :v.
  TLOBLocator returned(&session_, otCLOB);
  auto select = NewQuery("begin select v into :v from c where id = :id; end;");
  select->DeclareVariable("v", otCLOB);
  select->DeclareVariable("id", otInteger);
  select->SetComplexVariable("v", &returned);
  select->SetVariable("id", 1);
  select->Execute();
  EXPECT_EQ(returned.AsString(), "text of a temporary LOB");
  // Binding the same locator to a block that assigns null makes the locator null.
  auto nothing = NewQuery("begin :v := null; end;");
  nothing->DeclareVariable("v", otCLOB);
  nothing->SetComplexVariable("v", &returned);
  nothing->Execute();
  EXPECT_TRUE(returned.IsNull());

  // A CLOB variable with no locator assigned fails at Execute, with the variable named in upper
  // case.
  auto unassigned = NewQuery("insert into c values (3, :v)");
  unassigned->DeclareVariable("v", otCLOB);
  try {
    unassigned->Execute();
    FAIL();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "LOB variable :V cannot be nil");
  }
}

// With StringFieldsOnly the date column comes back as a string whose size is the session's date
// format length.
TEST_F(QueryTest, DatesAsTextUnderStringFieldsOnly) {
  auto q = NewQuery("select to_date('2021-12-24 18:30', 'yyyy-mm-dd hh24:mi') d from dual");
  q->SetStringFieldsOnly(true);
  q->Execute();
  EXPECT_EQ(q->FieldType(0), otString);
  EXPECT_EQ(q->FieldSize(0), session_.DateFormatLength());
  EXPECT_FALSE(q->FieldAsString(0).empty());
}

}  // namespace
