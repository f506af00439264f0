// The pieces of the editing messages: application errors without their call stack, the violated
// constraint, and the choice among message-table rows by action and side.
#include <gtest/gtest.h>

#include "oracle/dataset/message_translator.h"

namespace {

// Only the application errors, 20001 and 20999 here, are cut at their first line break, whether LF
// or CR LF; other codes keep their stack lines.
TEST(MessageTranslatorTest, ApplicationErrorsLoseTheirCallStack) {
  struct Case {
    int code;
    std::string text, expected;
  };
  const Case cases[] = {
      {20001, "ORA-20001: Za dużo plików\nORA-06512: at \"KURS.T\", line 4\nORA-06512: at line 1",
       "ORA-20001: Za dużo plików"},
      {20999, "ORA-20999: x\r\nORA-06512: at line 1", "ORA-20999: x"},
      {20001, "ORA-20001: without a stack", "ORA-20001: without a stack"},
      {1400, "ORA-01400: cannot insert NULL\nORA-06512: at line 1",
       "ORA-01400: cannot insert NULL\nORA-06512: at line 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutApplicationStack(c.code, c.text), c.expected);
}

// The name runs from the first dot to the next ')', so a check constraint whose text holds a
// parenthesis is cut inside it, and a parenthesis without a dot is passed over. No dot, no closing
// parenthesis, or an error that is not a constraint violation, such as 1400, gives an empty name.
TEST(MessageTranslatorTest, ViolatedConstraintIsTheNameAfterTheDot) {
  struct Case {
    int code;
    const char* text;
    const char* name;
  };
  const Case cases[] = {
      {1, "ORA-00001: unique constraint (KURS.ROZ_PK) violated", "ROZ_PK"},
      {2290, "ORA-02290: check constraint (KURS.ROZ_CHK (x)) violated", "ROZ_CHK (x"},
      {2291, "ORA-02291: integrity constraint (KURS.FK) violated - parent key not found", "FK"},
      {2292, "ORA-02292: integrity constraint (no dot) (A.CHILD_FK) violated", "CHILD_FK"},
      {1, "ORA-00001: unique constraint (NODOT) violated", ""},
      {1400, "ORA-01400: cannot insert NULL into (\"KURS\".\"T\".\"N\")", ""},
      {1, "ORA-00001: unique constraint (KURS.UNCLOSED violated", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ViolatedConstraint(c.code, c.text), c.name) << c.text;
}

// Rows hold actions, side and text. Action letters match in either case and '*' matches any
// action; side P applies to 2292, C to 2291 and '*' to any code. A later matching row replaces an
// earlier choice, as "u" does for 'U'.
TEST(MessageTranslatorTest, TableRowsAreChosenByActionAndSide) {
  const std::vector<TMessageTableRow> rows = {
      {"*", "*", "any action"},         {"IU", "*", "insert or update"}, {"u", "*", "update only"},
      {"D", "P", "delete of a parent"}, {"I", "C", "insert of a child"},
  };
  struct Case {
    char action;
    int code;
    const char* expected;
  };
  const Case cases[] = {
      {'I', 1, "insert or update"},     {'U', 1, "update only"},
      {'D', 1, "any action"},           {'D', 2292, "delete of a parent"},
      {'I', 2291, "insert of a child"}, {'L', 2291, "any action"},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageFromTable(rows, c.action, c.code), c.expected);
  // With no matching row the text is empty.
  EXPECT_EQ(MessageFromTable({{"D", "*", "x"}}, 'I', 1), "");
  // A "*" row does not override a message chosen before it.
  EXPECT_EQ(MessageFromTable({{"I", "*", "first"}, {"*", "*", "later"}}, 'I', 1), "first");
}

}  // namespace
