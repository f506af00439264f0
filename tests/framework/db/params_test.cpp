// TParams / TParam and TIndexDefs: lookup by name, typed values, copying, parameters found in SQL,
// index search by keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/db/database_error.h"
#include "framework/db/index_defs.h"
#include "framework/db/params.h"

namespace {

TEST(Params, TypedValuesAndLookup) {
  TParams params;
  // A parameter created with ftUnknown takes its type from its first value, so 7 makes it
  // ftInteger; lookups by name ignore case.
  params.CreateParam(ftUnknown, "ID", ptInput)->SetValue(7);
  params.CreateParam(ftString, "Name", ptInput)->SetAsString("x");
  TParam* out = params.CreateParam(ftUnknown, "RESULT", ptOutput);
  EXPECT_EQ(params.ParamByName("id")->DataType(), ftInteger) << "the value decides an unknown type";
  EXPECT_EQ(params.ParamByName("ID")->AsInteger(), 7);
  EXPECT_TRUE(out->IsNull());
  // An output parameter that was never given a value is null and not bound; after Clear it reads
  // as an empty string.
  EXPECT_FALSE(out->Bound());
  out->Clear();
  EXPECT_EQ(out->AsString(), "");
  EXPECT_EQ(params.FindParam("missing"), nullptr);
  try {
    params.ParamByName("missing");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Parameter 'missing' not found");
  }
  // Names separated by ';' may carry spaces and are matched ignoring case; ParamValues returns the
  // values in the order asked for, not the order of creation.
  params.SetParamValues("ID; NAME", VarArrayOf({8, "y"}));
  const Variant both = params.ParamValues("NAME;ID");
  EXPECT_EQ(both.GetElement(0).AsString(), "y");
  EXPECT_EQ(both.GetElement(1).AsInteger(), 8);
  // There are three parameters, indexed 0 to 2, so index 3 raises.
  EXPECT_THROW(params.Items(3), EDatabaseError);
}

TEST(Params, AssignCopiesAndAssignValuesMatchesNames) {
  TParams a, b;
  a.CreateParam(ftInteger, "K", ptInput)->SetAsInteger(1);
  a.CreateParam(ftString, "S", ptInput)->SetAsString("s");
  b.CreateParam(ftInteger, "k", ptInput);
  b.CreateParam(ftFloat, "OTHER", ptInput)->SetAsFloat(2.5);
  // AssignValues copies values only into parameters whose names match, ignoring case: k gets 1,
  // OTHER keeps 2.5, and S is not added.
  b.AssignValues(a);
  EXPECT_EQ(b.ParamByName("K")->AsInteger(), 1);
  EXPECT_EQ(b.ParamByName("OTHER")->AsFloat(), 2.5);
  EXPECT_EQ(b.Count(), 2);
  // Assign replaces the whole list with a copy of a, so b[1] is now S.
  b.Assign(a);
  EXPECT_EQ(b.Count(), 2);
  EXPECT_EQ(b[1]->AsString(), "s");
  b.Remove(b[0]);
  EXPECT_EQ(b.Count(), 1);
}

TEST(Params, ParseSQLFindsParametersOutsideQuotesAndComments) {
  struct Case {
    const char* sql;
    const char* result;
    std::vector<std::string> names;
  };
  // The cases show the rules: text inside quotes and comments is left alone, "::" becomes one ":",
  // a ':' followed by space or ending the text is kept, a double-quoted name may hold spaces, and
  // an unclosed quote covers the rest of the text.
  const Case cases[] = {
      {"select * from T where A = :A and B=:b_2",
       "select * from T where A = ? and B=?",
       {"A", "b_2"}},
      {"values (:1, :x$#)", "values (?, ?)", {"1", "x$#"}},
      {"where N = ':no' and M = :yes", "where N = ':no' and M = ?", {"yes"}},
      {"where N = 'it''s :no' or :p", "where N = 'it''s :no' or ?", {"p"}},
      {"select \"A:B\" from T", "select \"A:B\" from T", {}},
      {"x -- :no\n:p", "x -- :no\n?", {"p"}},
      {"x /* :no */ :p /* open :no", "x /* :no */ ? /* open :no", {"p"}},
      {"a::int + :p", "a:int + ?", {"p"}},
      {"begin :x := 1; y := :z; end;", "begin ? := 1; y := ?; end;", {"x", "z"}},
      {":\"My Param\" + :\"\"", "? + :\"\"", {"My Param"}},
      {"a : b :", "a : b :", {}},
      {":p :P", "? ?", {"p", "P"}},
      {"where A = 'unterminated :no", "where A = 'unterminated :no", {}},
      {"x = :\xC3\xA9t\xC3\xA9", "x = ?", {"\xC3\xA9t\xC3\xA9"}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    TParams params;
    // KEPT sits at index 0. ParseSQL without creation adds nothing, and with creation it appends
    // the found names after KEPT, so the loop starts at 1.
    params.CreateParam(ftInteger, "KEPT", ptInput);
    EXPECT_EQ(params.ParseSQL(c.sql, false), c.result) << c.sql;
    EXPECT_EQ(params.Count(), 1) << "without DoCreate nothing is added";
    EXPECT_EQ(params.ParseSQL(c.sql, true), c.result) << c.sql;
    std::vector<std::string> names;
    for (int i = 1; i < params.Count(); ++i) {
      names.push_back(params[i]->Name());
      EXPECT_EQ(params[i]->ParamType(), ptInput);
      EXPECT_EQ(params[i]->DataType(), ftUnknown);
    }
    EXPECT_EQ(names, c.names) << c.sql;
  }
}

TEST(IndexDefs, FindsIndexesByNameAndKeyFields) {
  TIndexDefs defs;
  // Key field lists are compared ignoring spaces around ';' and ignoring case, but the order of
  // the fields matters.
  defs.Add("PK", "ID", {ixPrimary, ixUnique});
  defs.Add("BY_NAME", "Last ; First", {ixCaseInsensitive});
  defs.Add("EXPR", "ID", {ixExpression});
  EXPECT_EQ(defs.Find("pk")->Fields(), "ID");
  EXPECT_EQ(defs.GetIndexForFields("last;FIRST", false)->Name(), "BY_NAME");
  // Asking for a case-insensitive index finds nothing on ID, because PK lacks ixCaseInsensitive.
  EXPECT_EQ(defs.GetIndexForFields("ID", true), nullptr) << "PK is case-sensitive";
  EXPECT_EQ(defs.GetIndexForFields("ID", false)->Name(), "PK");
  EXPECT_EQ(defs.GetIndexForFields("First;Last", false), nullptr) << "key order matters";
  // FindIndexForFields raises where GetIndexForFields returns null, and Find raises for an unknown
  // index name.
  EXPECT_THROW(defs.FindIndexForFields("NOPE"), EDatabaseError);
  try {
    defs.Find("NOPE");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Index 'NOPE' not found");
  }
}

}  // namespace
