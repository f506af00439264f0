// TOracleQuery's columns against the embedded server: how each server type is fetched, the
// conversions of column access, LONG values in pieces, LOB and timestamp columns, ROWIDs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/core/date_format.h"
#include "framework/core/datetime.h"
#include "oracle/query/lob_locator.h"
#include "tests/oracle/e2e/query_fixture.h"

namespace {

// Only number(9) maps to otInteger; number(10), the scaled column, the unconstrained number, float
// and the negative-scale column all map to otFloat.
TEST_F(QueryTest, NumberColumnsMapByPrecisionAndScale) {
  Run("create table n (a number(9), b number(10), c number(5,2), d number, e float, "
      "f number(9,-2))");
  Run("insert into n values (1, 2, 3.25, 4.5, 5.5, 700)");
  struct Case {
    int column;
    int type;
  } cases[] = {{0, otInteger}, {1, otFloat}, {2, otFloat}, {3, otFloat}, {4, otFloat}, {5, otFloat}};
  auto q = NewQuery("select * from n");
  q->Execute();
  for (const Case& c : cases) EXPECT_EQ(q->FieldType(c.column), c.type) << c.column;
  // The number(5,2) value 3.25 prints as "3.25", without a padded trailing zero.
  EXPECT_EQ(q->FieldAsString(2), "3.25");
  auto text = NewQuery("select * from n");
  // Set before Execute; afterwards every column reports otString, yet FieldAsInteger and
  // FieldAsFloat still convert the text, giving 1 and 3.25.
  text->SetStringFieldsOnly(true);
  text->Execute();
  for (int i = 0; i < text->FieldCount(); ++i) EXPECT_EQ(text->FieldType(i), otString) << i;
  EXPECT_EQ(text->FieldAsInteger(0), 1);
  EXPECT_DOUBLE_EQ(text->FieldAsFloat(2), 3.25);
}

// Integer access truncates toward zero, so 2.9 gives 2 and -2.9 gives -2; text is converted when
// it holds a number ('12') and throws when it does not ('x').
TEST_F(QueryTest, ConversionsOfColumnAccess) {
  auto q = NewQuery(
      "select 2.9 a, -2.9 b, to_date('2021-03-04', 'yyyy-mm-dd') c, "
      "to_date('2021-03-04 12:00', 'yyyy-mm-dd hh24:mi') d, 'x' e, cast(null as number) f, "
      "'12' g from dual");
  q->Execute();
  EXPECT_EQ(q->FieldAsInteger(0), 2);
  EXPECT_EQ(q->FieldAsInteger(1), -2);
  const TDateTime midnight = EncodeDate(2021, 3, 4);
  // A date without a time part formats with the short date format alone; 12:00 is half a day, so
  // column 3 is midnight + 0.5 and its text adds the " tt" time.
  EXPECT_EQ(q->FieldAsString(2), FormatDateTime("ddddd", midnight));
  EXPECT_EQ(q->FieldAsString(3), FormatDateTime("ddddd tt", midnight + 0.5));
  EXPECT_DOUBLE_EQ(q->FieldAsDate(3), midnight + 0.5);
  EXPECT_EQ(q->FieldAsInteger(6), 12);
  EXPECT_THROW(q->FieldAsInteger(4), Exception);
  EXPECT_TRUE(q->FieldIsNull(5));
  // The null column reads as 0 and as an empty string, and Field returns an empty variant until
  // the session's null value is switched to nvNull.
  EXPECT_EQ(q->FieldAsInteger(5), 0);
  EXPECT_EQ(q->FieldAsString(5), "");
  EXPECT_TRUE(q->Field(5).IsEmpty());
  // The setting is made on the session, yet it changes what Field returns for the query that has
  // already run.
  session_.SetNullValue(nvNull);
  EXPECT_TRUE(q->Field(5).IsNull());
  try {
    // The select has seven columns, indexed 0 to 6, so index 7 is out of range and the message
    // names that index.
    q->FieldName(7);
    FAIL();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Field 7 does not exist");
  }
  try {
    q->Field("nothing");
    FAIL();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Field nothing does not exist");
  }
}

// The bound text has "\r\n", but the stored value holds only a line feed, as the chr(10)
// comparison shows; reading it back yields "\r\n" again, and the multibyte letters come back
// intact.
TEST_F(QueryTest, TextKeepsItsLineBreaksAndWholeCharacters) {
  Run("create table s (v varchar2(20))");
  auto insert = NewQuery("insert into s values (:v)");
  insert->DeclareVariable("v", otString);
  insert->SetVariable("v", "a\r\nżółw");
  insert->Execute();
  EXPECT_EQ(Int("select count(*) from s where v = 'a' || chr(10) || 'żółw'"), 1);
  auto q = NewQuery("select v from s");
  q->Execute();
  EXPECT_EQ(q->FieldAsString(0), "a\r\nżółw");
}

TEST_F(QueryTest, LongValuesArriveInGrowingPieces) {
  Run("create table l (id number, v long)");
  std::string value(100000, 'x');
  // Fills the 100000 bytes with a repeating a..z cycle, so any misplaced piece changes the
  // compared text.
  for (size_t i = 0; i < value.size(); ++i) value[i] = char('a' + i % 26);
  auto insert = NewQuery("insert into l values (:id, :v)");
  insert->DeclareVariable("id", otInteger);
  insert->DeclareVariable("v", otLong);
  insert->SetVariable("id", 1);
  insert->SetVariable("v", value);
  insert->Execute();
  std::string mega(1 << 20, 'm');
  insert->SetVariable("id", 2);
  insert->SetVariable("v", mega);
  insert->Execute();
  EXPECT_EQ(Int("select count(*) from l where length(v) = 100000"), 1);

  auto q = NewQuery("select v, id from l order by id");
  // With a read buffer of 10, the pieces start at 4096 bytes and double up to 32768;
  // 4096+8192+16384+32768+32768 is 94208, short of 100000, so a sixth piece brings the total to
  // 126976.
  q->SetReadBuffer(10);
  StartCounting();
  q->Execute();
  const TFieldData& column = q->Column(0);
  std::vector<size_t> sizes;
  // Pieces is called through const_cast because Column hands back a const reference.
  for (const TLongPiece& piece : const_cast<TFieldData&>(column).Pieces())
    sizes.push_back(piece.Bytes.size());
  EXPECT_EQ(sizes, (std::vector<size_t>{4096, 8192, 16384, 32768, 32768, 32768}));
  EXPECT_EQ(q->Field(0).AsString(), value);
  char part[10] = {};
  // Reading from offset 99995 with a 10-byte buffer returns only the 5 bytes left, 100000 - 99995.
  EXPECT_EQ(q->GetLongField(0, part, 10, 99995), 5);
  EXPECT_EQ(std::string(part, 5), value.substr(99995));
  // Column 1 is the number id, not a LONG, so GetLongField throws.
  EXPECT_THROW(q->GetLongField(1, part, 1, 0), Exception);
  // The fetch count below works out to one fetch per row plus one that returns no row: 2 rows, 3
  // fetches.
  q->Next();
  EXPECT_EQ(q->Field(0).AsString().size(), mega.size());
  q->Next();
  EXPECT_TRUE(q->Eof());
  // A LONG column fetches one row at a time.
  EXPECT_EQ(Calls("OCIStmtFetch") + Calls("OCIStmtFetch2"), 3u);
}

TEST_F(QueryTest, LongVariablesOverSixtyFourKilobytesKeepTheirExactLength) {
  Run("create table l (v long raw)");
  std::string bytes(70000, '\0');
  // Byte i is i*7 cut to a char, so the 70000 bytes include many zero bytes, and the string
  // comparison checks that they survive along with the full length.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
  auto insert = NewQuery("insert into l values (:v)");
  insert->DeclareVariable("v", otLongRaw);
  insert->SetVariable("v", VarFromBytes(std::string_view(bytes)));
  insert->Execute();
  auto q = NewQuery("select v from l");
  q->Execute();
  EXPECT_EQ(VarToBytes(q->Field(0)).size(), bytes.size());
  EXPECT_EQ(q->FieldAsString(0), bytes);
}

// CLOB and BLOB columns read through Field as text and bytes; the locator from LOBField reads
// "first" in a 5-byte read, and after Next that same locator is back at position 0.
TEST_F(QueryTest, LobColumnsReadThroughTheirLocator) {
  Run("create table b (id number, c clob, b blob)");
  Run("insert into b values (1, 'first text', hextoraw('0102'))");
  Run("insert into b values (2, empty_clob(), null)");
  auto q = NewQuery("select c, b from b order by id");
  q->Execute();
  EXPECT_EQ(q->FieldType(0), otCLOB);
  EXPECT_EQ(q->Field(0).AsString(), "first text");
  EXPECT_EQ(VarToBytes(q->Field(1)), (std::vector<uint8_t>{1, 2}));
  TLOBLocator* locator = q->LOBField(0);
  char text[5] = {};
  EXPECT_EQ(locator->Read(text, 5), 5);
  EXPECT_EQ(std::string(text, 5), "first");
  q->Next();
  EXPECT_EQ(locator->Position(), 0);
  EXPECT_TRUE(q->Field(0).IsEmpty());  // an empty LOB reads as the null value
  EXPECT_TRUE(q->FieldIsNull(1));
  // Only columns 0 and 1 exist, so LOBField(5) throws.
  EXPECT_THROW(q->LOBField(5), Exception);
  // Logging off while the query holds its columns' locators: each is told once, none after it
  // went with its column.
  session_.LogOff();
  // After the log-off the query reports Eof.
  EXPECT_TRUE(q->Eof());
  // Reconnects so that TearDown's LogOff acts on a connected session, as in the other tests.
  Connect(session_, "SCOTT", "tiger");
}

TEST_F(QueryTest, TimestampColumnsAndVariables) {
  Run("create table ts (v timestamp)");
  auto insert = NewQuery("insert into ts values (:v)");
  insert->DeclareVariable("v", otTimestamp);
  // TDateTime counts days, so the 1e-9 tolerance is about 86 microseconds, close enough that the
  // 500 milliseconds must come back both from the column and from the PL/SQL out variable.
  const TDateTime when = EncodeDate(2022, 5, 6) + EncodeTime(7, 8, 9, 500);
  insert->SetVariable("v", VarFromDateTime(when));
  insert->Execute();
  auto q = NewQuery("select v from ts");
  q->Execute();
  EXPECT_EQ(q->FieldType(0), otTimestamp);
  EXPECT_NEAR(q->FieldAsDate(0), when, 1e-9);
  auto out = NewQuery("begin select v into :o from ts; end;");
  out->DeclareVariable("o", otTimestamp);
  out->Execute();
  EXPECT_NEAR(out->GetVariable("o").AsDateTime(), when, 1e-9);
}

TEST_F(QueryTest, RowIdAndFunctionCodeOfEachStatement) {
  MakeTable(0);
  auto q = NewQuery("insert into t (id) values (1)");
  q->Execute();
  // A ROWID is an 18-character string, and selecting rowid afterwards returns that same text.
  EXPECT_EQ(q->RowId().size(), 18u);
  auto select = NewQuery("select rowid from t");
  select->Execute();
  EXPECT_EQ(select->FieldAsString(0), q->RowId());
  struct Case {
    const char* sql;
    int code;
  } cases[] = {{"update t set name = 'x'", fcUpdate},
               {"delete from t where id = 5", fcDelete},
               {"begin null; end;", fcPLSQL},
               {"commit", 54}};
  for (const Case& c : cases) {
    auto statement = NewQuery(c.sql);
    statement->Execute();
    EXPECT_EQ(statement->FunctionCode(), c.code) << c.sql;
  }
}

}  // namespace
