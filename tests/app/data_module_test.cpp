// The program's data module: what its creation leaves (nothing connected, nothing sent, the stored
// SQL, variables, query-by-example entries, fields and links in place, the design-time account
// discarded), its stored blocks in their byte formats, and its record sets opened after a logon as
// a demo student, following each other down the chain.
#include <gtest/gtest.h>

#include "app/rozwiazania_dm_form.h"
#include "framework/core/filer.h"
#include "tests/oracle/e2e/demo_database_fixture.h"

namespace {

// Fixture on the demo database. RecordSets lists the module's five record sets with each master
// before its details, and LogOnAs logs on the module's own session.
class DataModuleTest : public DemoDatabaseTest {
 protected:
  std::vector<TOracleDataSet*> RecordSets(TRozwiazaniaDMForm& Module) {
    return {Module.PrzedmiotyStudentODS, Module.ZajeciaStudentODS, Module.RozwiazaniaODS,
            Module.PlikiRozwiazanODS, Module.AktywneZadaniaODS};
  }
  void LogOnAs(TRozwiazaniaDMForm& Module, const std::string& User, const std::string& Password) {
    Connect(*Module.OracleSession, User, Password);
  }
  // The stored blocks of a component, by name, as a form writer writes them.
  static std::map<std::string, std::string> Blocks(TComponent* Component) {
    // Writes the component's properties into a memory stream, rewinds it and reads blocks back
    // until ReadBinaryBlock fails, so each block is seen as a stored form holds it.
    TMemoryStream stream;
    TWriter(stream).WriteProperties(Component);
    stream.Seek(0, soBeginning);
    std::map<std::string, std::string> blocks;
    TBinaryBlock block;
    while (ReadBinaryBlock(stream, block))
      blocks[block.Name] = std::string(block.Data.begin(), block.Data.end());
    return blocks;
  }
};

TEST_F(DataModuleTest, CreationConnectsNothingAndSendsNothing) {
  // The log starts before the module exists, so any statement sent during creation would leave
  // StatementLog non-empty.
  StartLog();
  TRozwiazaniaDMForm module(nullptr);
  EXPECT_FALSE(module.OracleSession->Connected());
  EXPECT_EQ(module.OracleSession->LogonUsername(), "");
  EXPECT_EQ(module.OracleSession->LogonPassword(), "");
  EXPECT_EQ(module.OracleSession->LogonDatabase(), "");
  EXPECT_TRUE(module.OracleSession->DesignConnection());
  for (TOracleDataSet* ds : RecordSets(module)) {
    EXPECT_FALSE(ds->Active()) << ds->Name();
    EXPECT_EQ(ds->Session(), module.OracleSession);
    EXPECT_TRUE(ds->CommitOnPost());
    EXPECT_EQ(ds->LockingMode(), lmCheckImmediate);
    EXPECT_TRUE(ds->QueryAllRecords());
  }
  EXPECT_EQ(StatementLog(), "");
  EXPECT_EQ(module.OracleLogon->Session(), module.OracleSession);
  EXPECT_EQ(module.WlaczRoleRozwiazaniaOS->Lines()->Text(), "set role ZEDUREDURAR_ODUZ;\r\n");
  EXPECT_EQ(module.RozwiazaniaODS->SQL()->Count(), 6);
  // Strings(3) is the fourth of the six SQL lines: the detail condition on ROZ_PR_ID.
  EXPECT_EQ(module.RozwiazaniaODS->SQL()->Strings(3), "where ROZ_PR_ID = :ROZ_PR_ID ");
  EXPECT_EQ(module.RozwiazaniaODS->UniqueFields(), "ROZ_ZADANIE");
  EXPECT_EQ(module.RozwiazaniaODS->Master(), module.ZajeciaStudentODS);
  // Master and detail fields pair by position, PK_PR_ID with ROZ_PR_ID and ZA_ID with ROZ_ZA_ID.
  EXPECT_EQ(module.RozwiazaniaODS->MasterFields(), "PK_PR_ID; ZA_ID");
  EXPECT_EQ(module.RozwiazaniaODS->DetailFields(), "ROZ_PR_ID; ROZ_ZA_ID");
  EXPECT_EQ(module.PlikiRozwiazanODS->Master(), module.RozwiazaniaODS);
  EXPECT_EQ(module.AktywneZadaniaODS->Master(), module.ZajeciaStudentODS);
  EXPECT_EQ(module.ZajeciaStudentODS->Master(), module.PrzedmiotyStudentODS);
  EXPECT_EQ(module.PrzedmiotyStudentDS->DataSet(), module.PrzedmiotyStudentODS);
  EXPECT_EQ(module.AktywneZadaniaDS->DataSet(), module.AktywneZadaniaODS);
}

TEST_F(DataModuleTest, VariablesQBEEntriesAndFieldsAreAsStored) {
  TRozwiazaniaDMForm module(nullptr);
  struct Variable {
    TOracleDataSet* ds;
    const char* name;
    int type;
    std::string value;
  };
  // These are the values the form stores; after a logon the masters' keys replace them, as the
  // chain test shows with :PR_ID going from 7 to 2.
  const Variable variables[] = {{module.ZajeciaStudentODS, ":PR_ID", otInteger, "7"},
                                {module.RozwiazaniaODS, ":ROZ_PR_ID", otInteger, "7"},
                                {module.RozwiazaniaODS, ":ROZ_ZA_ID", otInteger, "34"},
                                {module.PlikiRozwiazanODS, ":PLR_ROZ_ZADANIE", otString, "ZAD3"},
                                {module.AktywneZadaniaODS, ":ZA_ID", otInteger, "34"}};
  for (const Variable& v : variables) {
    const int index = v.ds->VariableIndex(v.name);
    // A missing name gives a negative index, and the assertion stops the test before that index is
    // used.
    ASSERT_GE(index, 0) << v.name;
    EXPECT_EQ(v.ds->VariableName(index), v.name);
    EXPECT_EQ(v.ds->VariableType(index), v.type);
    EXPECT_EQ(v.ds->GetVariable(v.name).AsString(), v.value);
  }
  EXPECT_EQ(module.PrzedmiotyStudentODS->VariableCount(), 0);
  TQBEDefinition* qbe = module.RozwiazaniaODS->QBEDefinition();
  // Stops the test when the count differs, before the entries FindField returns are dereferenced.
  ASSERT_EQ(qbe->FieldCount(), 7);
  EXPECT_FALSE(qbe->FindField("ROZ_WYNIK")->Queryable);
  EXPECT_TRUE(qbe->FindField("ZAD_TYTUL")->Queryable);
  // The subjects' entries as a stored form carries them: 96 bytes.
  const std::string subjects = Blocks(module.PrzedmiotyStudentODS)["QBEDefinition.QBEFieldDefs"];
  EXPECT_EQ(subjects.size(), 96u);
  // The literal contains zero bytes, so its length is given explicitly as 18; only its first 17
  // bytes are compared with the start of the block.
  EXPECT_EQ(subjects.substr(0, 17),
            std::string("\x04\0\0\0\x05\0\0\0\x05\0\0\0PR_ID\x01", 18).substr(0, 17));
  // The subjects' record set, which has no variables as checked above, stores no Variables.Data
  // block, while the files' record set, which has one variable, stores one.
  EXPECT_EQ(Blocks(module.PrzedmiotyStudentODS).count("Variables.Data"), 0u);
  EXPECT_EQ(Blocks(module.PlikiRozwiazanODS).count("Variables.Data"), 1u);
  // Field objects: exactly these, in this order.
  auto shape = [](TOracleDataSet* DataSet) {
    std::string text;
    // Each field object, in order, becomes name, colon and class, plus ! when required and
    // (hidden) when not visible, followed by a space.
    for (TField* f : DataSet->Fields())
      text += f->Name() + ":" + f->ClassName() + (f->Required() ? "!" : "") +
              (f->Visible() ? "" : "(hidden)") + " ";
    return text;
  };
  EXPECT_EQ(shape(module.ZajeciaStudentODS),
            "ZajeciaStudentODSZA_DATA:TDateTimeField! ZajeciaStudentODSZA_OD_GODZ:TIntegerField "
            "ZajeciaStudentODSZA_DO_GODZ:TIntegerField "
            "ZajeciaStudentODSPK_PR_ID:TFloatField!(hidden) "
            "ZajeciaStudentODSZA_ID:TFloatField!(hidden) ");
  EXPECT_EQ(module.ZajeciaStudentODSZA_OD_GODZ->DisplayFormat(), "##:##");
  EXPECT_EQ(module.RozwiazaniaODS->FieldCount(), 7);
  EXPECT_EQ(module.RozwiazaniaODSROZ_WYNIK->BlobType(), ftOraClob);
  EXPECT_EQ(module.RozwiazaniaODSROZ_TRESC->Size(), 250);
  EXPECT_EQ(module.PlikiRozwiazanODS->FieldCount(), 4);
  EXPECT_EQ(module.AktywneZadaniaODS->FieldCount(), 4);
  EXPECT_EQ(module.PrzedmiotyStudentODS->FieldCount(), 0) << "fields come from the columns";
}

TEST_F(DataModuleTest, AfterLogonTheRecordSetsOpenAndFollowTheChain) {
  TRozwiazaniaDMForm module(nullptr);
  LogOnAs(module, "JKOWALSKI", "student1");
  // After the logon, ConnectAndOpen must leave all five record sets active.
  module.ConnectAndOpen();
  for (TOracleDataSet* ds : RecordSets(module)) EXPECT_TRUE(ds->Active()) << ds->Name();
  TOracleDataSet& subjects = *module.PrzedmiotyStudentODS;
  // The demo student takes three subjects.
  ASSERT_EQ(subjects.RecordCount(), 3);
  // Bookmarks keyed by PR_ID let the test jump to a subject by its key whatever the row order.
  std::map<int, TBookmark> subject;
  for (subjects.First(); !subjects.Eof(); subjects.Next())
    subject[subjects.FieldByName("PR_ID")->AsInteger()] = subjects.Bookmark();
  // Moving to subject 3 before the log starts makes the later move to 2 a real change and keeps
  // earlier queries out of the counts.
  subjects.GotoBookmark(subject[3]);
  // One move of the subject re-queries each level below it once.
  StartLog();
  subjects.GotoBookmark(subject[2]);
  EXPECT_EQ(module.ZajeciaStudentODS->GetVariable(":PR_ID").AsInteger(), 2)
      << "the subject's key, not the stored 7";
  EXPECT_EQ(Logged("from zajecia_student"), 1);
  EXPECT_EQ(Logged("from rozwiazania r"), 1);
  EXPECT_EQ(Logged("from aktywne_zadania"), 1);
  EXPECT_EQ(module.ZajeciaStudentODS->RecordCount(), 2);
  EXPECT_EQ(module.ZajeciaStudentODSZA_ID->AsInteger(), 5) << "newest meeting first";
  EXPECT_EQ(module.ZajeciaStudentODSZA_OD_GODZ->DisplayText(), "12:15");
  // The active tasks follow the current meeting, 5, rather than the stored 34.
  EXPECT_EQ(module.AktywneZadaniaODS->GetVariable(":ZA_ID").AsInteger(), 5);
  EXPECT_EQ(module.AktywneZadaniaODSZAD_TYTUL->AsString(), "Hierarchia klas figur");
  subjects.GotoBookmark(subject[1]);
  EXPECT_EQ(module.ZajeciaStudentODSZA_ID->AsInteger(), 3);
  EXPECT_EQ(module.ZajeciaStudentODSZA_OD_GODZ->DisplayText(), "10:15");
  EXPECT_EQ(module.AktywneZadaniaODSZAD_TYTUL->AsString(), "Wyzwalacze");
  // Re-selecting the subject re-queries nothing.
  StartLog();
  subjects.Resync({});
  EXPECT_EQ(Logged("from zajecia_student"), 0);
  // Walking every subject and meeting finds Jan's two solutions and their one file.
  int solutions = 0, files = 0;
  // Each level is walked under the current row of its master, so PlikiRozwiazanODS->RecordCount()
  // counts only the files of the current solution.
  for (subjects.First(); !subjects.Eof(); subjects.Next())
    for (module.ZajeciaStudentODS->First(); !module.ZajeciaStudentODS->Eof();
         module.ZajeciaStudentODS->Next())
      for (module.RozwiazaniaODS->First(); !module.RozwiazaniaODS->Eof();
           module.RozwiazaniaODS->Next()) {
        ++solutions;
        files += module.PlikiRozwiazanODS->RecordCount();
      }
  // Across all subjects and meetings there are two solutions with one file between them.
  EXPECT_EQ(solutions, 2);
  EXPECT_EQ(files, 1);
}

}  // namespace
