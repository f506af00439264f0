/*
 * Drives SplitScript, which turns script lines into commands carrying a kind, text, optional name,
 * starting line and byte offset, and JoinScript, which turns commands back into lines; a round
 * trip must give the same texts and kinds. The comment stripper, the word splitter and the two
 * keyword tests that classify a command are checked on their own.
 */
#include "oracle/query/script_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// name defaults to empty, so rows for unnamed commands give only kind and text.
struct Expected {
  int kind;
  std::string text;
  std::string name = "";
};

// Splits on LF only and keeps a trailing empty piece, so "a\n" gives {"a", ""} and "" gives {""};
// the expected texts show that the splitter rejoins a command's lines with CRLF.
std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = Text.find('\n', start);
    lines.push_back(Text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

TEST(ScriptSplitter, CommandsOfEveryKind) {
  struct Case {
    const char* script;
    std::vector<Expected> commands;
  } cases[] = {
      {"set role ZEDUREDURAR_ODUZ;", {{ckSQL, "set role ZEDUREDURAR_ODUZ"}}},
      {"create or replace package body p is\n  procedure x is begin null; end;\nend;\n/",
       {{ckPLSQL, "create or replace package body p is\r\n  procedure x is begin null; end;\r\nend;"}}},
      {"PROMPT Loading the tables\nselect 1 from dual;",
       {{ckScriptCommand, "PROMPT Loading the tables"}, {ckSQL, "select 1 from dual"}}},
      {"begin\n  x := 'a;\n/\n';\nend;\n/",
       {{ckPLSQL, "begin\r\n  x := 'a;\r\n/\r\n';\r\nend;"}}},
      {"-- NAME = \"first\"\nselect 1 from dual;\n-- name='second'\nselect 2 from dual;",
       {{ckSQL, "-- NAME = \"first\"\r\nselect 1 from dual", "first"},
        {ckSQL, "-- name='second'\r\nselect 2 from dual", "second"}}},
      // A comment after the ";" keeps the statement whole and the next one apart.
      {"select 1 from dual; -- the first\nselect 2 from dual;",
       {{ckSQL, "select 1 from dual -- the first"}, {ckSQL, "select 2 from dual"}}},
      {"with t as (select 1 x from dual)\nselect x from t;\nmerge into a using b on (a.id = b.id)\n"
       "when matched then update set a.v = b.v;",
       {{ckSQL, "with t as (select 1 x from dual)\r\nselect x from t"},
        {ckSQL, "merge into a using b on (a.id = b.id)\r\nwhen matched then update set a.v = b.v"}}},
      // A "/" after a finished statement or block runs it again: no command of its own.
      {"create table t (id number);\n/\nbegin null; end;\n/\n/\n\nselect 1 from dual;",
       {{ckSQL, "create table t (id number)"},
        {ckPLSQL, "begin null; end;"},
        {ckSQL, "select 1 from dual"}}},
      {"create trigger trg before insert on t for each row\nbegin :new.id := 1; end;\n/",
       {{ckPLSQL, "create trigger trg before insert on t for each row\r\nbegin :new.id := 1; end;"}}},
      {"create type t as object (a number);\ncreate type body t as member function f return number "
       "is begin return 1; end; end;\n/",
       {{ckSQL, "create type t as object (a number)"},
        {ckPLSQL, "create type body t as member function f return number is begin return 1; end; "
                  "end;"}}},
      {"select ';' from dual;", {{ckSQL, "select ';' from dual"}}},
      {"select 1\nfrom dual", {{ckSQL, "select 1\r\nfrom dual"}}},  // the unterminated remainder
      {"-- only a comment", {{ckScriptCommand, "-- only a comment"}}},  // run as nothing
  };
  // The count is asserted before the loop so that indexing c.commands cannot run past the expected
  // list.
  for (const Case& c : cases) {
    const std::vector<TScriptCommand> commands = SplitScript(Lines(c.script));
    ASSERT_EQ(commands.size(), c.commands.size()) << c.script;
    for (size_t i = 0; i < commands.size(); ++i) {
      EXPECT_EQ(commands[i].Kind, c.commands[i].kind) << c.script;
      EXPECT_EQ(commands[i].Text, c.commands[i].text) << c.script;
      EXPECT_EQ(commands[i].Name, c.commands[i].name) << c.script;
    }
  }
}

// LineNumber counts from zero, and the second command starts at the comment line above it; its
// Offset of 24 is each earlier line plus two bytes for a line break: 8 + 2, 10 + 2 and 0 + 2.
TEST(ScriptSplitter, LineNumbersAndOffsets) {
  const std::vector<TScriptCommand> commands =
      SplitScript({"select 1", "from dual;", "", "  -- about", "begin null; end;", "/"});
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].LineNumber, 0);
  EXPECT_EQ(commands[0].Offset, 0);
  EXPECT_EQ(commands[1].LineNumber, 3);
  EXPECT_EQ(commands[1].Offset, 10 + 12 + 2);
}

// JoinScript ends SQL with ";" and a PL/SQL block with a "/" line, and puts a blank line before
// the block; splitting that output again must give back the original commands.
TEST(ScriptSplitter, JoinedLinesSplitIntoTheSameCommands) {
  const std::vector<TScriptCommand> commands = {
      {"select 1 from dual", "", ckSQL},
      {"delete from t", "", ckSQL},
      {"begin\r\n  null;\r\nend;", "", ckPLSQL},
  };
  // A statement whose ";" stood before a comment gets it back there.
  EXPECT_EQ(JoinScript(SplitScript({"select 1 from dual; -- why", "select 2 from dual;"})),
            (std::vector<std::string>{"select 1 from dual; -- why", "select 2 from dual;"}));
  const std::vector<std::string> lines = JoinScript(commands);
  EXPECT_EQ(lines, (std::vector<std::string>{"select 1 from dual;", "delete from t;", "", "begin",
                                             "  null;", "end;", "/"}));
  const std::vector<TScriptCommand> again = SplitScript(lines);
  ASSERT_EQ(again.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(again[i].Text, commands[i].Text);
    EXPECT_EQ(again[i].Kind, commands[i].Kind);
  }
}

TEST(ScriptSplitter, CommentsWordsAndTests) {
  EXPECT_EQ(StripScriptComments("select /* a */ 1 -- b\r\nfrom dual"), "select  1 from dual");
  EXPECT_EQ(StripScriptComments("select /*+ index(t) */ 1 from t", true),
            "select /*+ index(t) */ 1 from t");
  EXPECT_EQ(StripScriptComments("select '/* not */' from dual"), "select '/* not */' from dual");
  // Words come out upper-cased and split at whitespace with the ";" dropped, and a quoted name
  // joined with ".", "$", "#", "@" and digits stays one word.
  EXPECT_EQ(ScriptWords(" create or replace\tPACKAGE \"P\".x$#@1;"),
            (std::vector<std::string>{"CREATE", "OR", "REPLACE", "PACKAGE", "\"P\".X$#@1"}));
  // SET counts as SQL only with a following word such as ROLE; SET ECHO and PROMPT are treated as
  // script commands.
  EXPECT_TRUE(IsSQLCommand("SET", "ROLE"));
  EXPECT_FALSE(IsSQLCommand("SET", "ECHO"));
  EXPECT_FALSE(IsSQLCommand("PROMPT", ""));
  // The second argument is the command's full text: CREATE of a Java source counts as a PL/SQL
  // block, CREATE VIEW does not.
  EXPECT_TRUE(IsPLSQLBlock("CREATE", "create or replace and compile java source named x as"));
  EXPECT_FALSE(IsPLSQLBlock("CREATE", "create or replace view v as select 1 from dual"));
}

}  // namespace
