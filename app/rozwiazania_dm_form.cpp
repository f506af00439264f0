/*
 * Builds the data module in code, the way a stored form would be read. CreateComponents makes the
 * session, the logon dialog, the script, the record sets, their data sources and the persistent
 * fields, all owned by the module. ReadStoredProperties then queues each stored property on a
 * TComponentLoader and applies the whole queue with one Load call. Bind variables and
 * query-by-example entries are first written through the components' own writers, then read back
 * through TReader as streamed binary blocks. ConnectAndOpen, called once the window is shown, logs
 * on when needed and opens the record sets with each master before its details.
 */
#include "app/rozwiazania_dm_form.h"

#include <string>
#include <utility>
#include <vector>

#include "framework/core/component_loader.h"
#include "framework/core/filer.h"
#include "framework/core/streams.h"
#include "oracle/dataset/qbe_definition.h"
#include "oracle/query/type_codes.h"

namespace {

// The design-time account a stored module carries; the session discards it while it is read.
constexpr const char* kDesignUser = "projektk";
constexpr const char* kDesignPassword = "haslo123";
constexpr const char* kDesignDatabase = "KURS";

// One bind variable as a stored Variables block lists it: the name with its leading colon, a type
// code such as otInteger or otString, and the value the record set stores.
struct TStoredVariable {
  const char* name;
  int type;
  Variant value;
};

// Copies the stream's whole buffer, from its start up to Size, whatever the current position is.
// The length is passed explicitly, so zero bytes inside the data are kept.
std::string Bytes(TMemoryStream& Stream) {
  return std::string(Stream.Memory(), static_cast<std::size_t>(Stream.Size()));
}

// "Variables.Data" as a stored form carries it.
std::string VariablesData(const std::vector<TStoredVariable>& Variables) {
  // A query with no owner is used only as a serializer. Declaring and setting each variable on it,
  // then writing its variable list, gives bytes in the layout the record set's reader expects for
  // "Variables.Data".
  TOracleQuery query(nullptr);
  for (const TStoredVariable& v : Variables) {
    query.DeclareVariable(v.name, v.type);
    query.SetVariable(v.name, v.value);
  }
  TMemoryStream stream;
  query.Variables()->WriteData(stream);
  return Bytes(stream);
}

// "QBEDefinition.QBEFieldDefs": one queryable entry per column, the CLOB columns not queryable.
std::string QBEFieldDefs(const std::vector<std::string>& Columns,
                         const std::vector<std::string>& Clobs = {}) {
  // Entries are added in the order Columns gives them, so the stored definitions follow that
  // column order. A name listed in Clobs but not in Columns adds nothing.
  TQBEDefinition definition;
  for (const std::string& column : Columns) {
    TQBEField* field = definition.AddField(column);
    field->Queryable = std::find(Clobs.begin(), Clobs.end(), column) == Clobs.end();
  }
  TMemoryStream stream;
  definition.WriteFieldDefs(stream);
  return Bytes(stream);
}

// Hands the stored byte blocks to the component's own reader, as the form reader does.
void ReadBlocks(TComponent* Component,
                const std::vector<std::pair<std::string, std::string>>& Blocks) {
  // Each pair is written as a named binary property and the list is closed. The stream is then
  // rewound, because the reader would otherwise start past the data just written. TReader hands
  // each name, such as "QBEDefinition.QBEFieldDefs", to the component's handler for that property.
  TMemoryStream stream;
  for (const auto& [name, bytes] : Blocks)
    WriteBinaryBlock(stream, name, bytes.data(), static_cast<std::int64_t>(bytes.size()));
  WriteBinaryListEnd(stream);
  stream.Seek(0, soBeginning);
  TReader(stream).ReadProperties(Component);
}

// The field is owned by the module, not by the record set. Its name is the record set's name
// followed by the column, so RozwiazaniaODS with ROZ_ZADANIE gives RozwiazaniaODSROZ_ZADANIE, the
// same as the member. The record set must therefore be named before its fields are made.
template <class TFieldClass>
TFieldClass* NewField(TComponent* Module, const TOracleDataSet* DataSet, const char* Column) {
  auto* field = new TFieldClass(Module);
  field->SetName(DataSet->Name() + Column);
  return field;
}

}  // namespace

// Components must exist before the stored properties that refer to them are applied. DoCreate
// comes last, so anything it triggers sees a fully configured module.
TRozwiazaniaDMForm::TRozwiazaniaDMForm(TComponent* AOwner) : TDataModule(AOwner) {
  SetName("RozwiazaniaDMForm");
  CreateComponents();
  ReadStoredProperties();
  DoCreate();
}

TRozwiazaniaDMForm::~TRozwiazaniaDMForm() {
  // The record sets go before their session; the session logs off without commit or rollback.
  Destroying();
  DestroyComponents();
}

// Each record set is created and named before its fields, because NewField builds field names from
// the set's name.
void TRozwiazaniaDMForm::CreateComponents() {
  // Being generic, the lambda returns the concrete component type, so the result goes into the
  // typed member without a cast.
  auto named = [this](auto* Component, const char* Name) {
    Component->SetName(Name);
    return Component;
  };
  OracleSession = named(new TOracleSession(this), "OracleSession");
  OracleLogon = named(new TOracleLogon(this), "OracleLogon");
  PrzedmiotyStudentODS = named(new TOracleDataSet(this), "PrzedmiotyStudentODS");
  PrzedmiotyStudentDS = named(new TDataSource(this), "PrzedmiotyStudentDS");
  RozwiazaniaODS = named(new TOracleDataSet(this), "RozwiazaniaODS");
  RozwiazaniaODSROZ_ZADANIE = NewField<TStringField>(this, RozwiazaniaODS, "ROZ_ZADANIE");
  RozwiazaniaODSROZ_TRESC = NewField<TStringField>(this, RozwiazaniaODS, "ROZ_TRESC");
  RozwiazaniaODSROZ_WYNIK = NewField<TMemoField>(this, RozwiazaniaODS, "ROZ_WYNIK");
  RozwiazaniaODSROZ_PR_ID = NewField<TFloatField>(this, RozwiazaniaODS, "ROZ_PR_ID");
  RozwiazaniaODSROZ_ZA_ID = NewField<TFloatField>(this, RozwiazaniaODS, "ROZ_ZA_ID");
  RozwiazaniaODSROZ_ZAD_ID = NewField<TFloatField>(this, RozwiazaniaODS, "ROZ_ZAD_ID");
  RozwiazaniaODSZAD_TYTUL = NewField<TStringField>(this, RozwiazaniaODS, "ZAD_TYTUL");
  RozwiazaniaDS = named(new TDataSource(this), "RozwiazaniaDS");
  ZajeciaStudentODS = named(new TOracleDataSet(this), "ZajeciaStudentODS");
  ZajeciaStudentODSZA_DATA = NewField<TDateTimeField>(this, ZajeciaStudentODS, "ZA_DATA");
  ZajeciaStudentODSZA_OD_GODZ = NewField<TIntegerField>(this, ZajeciaStudentODS, "ZA_OD_GODZ");
  ZajeciaStudentODSZA_DO_GODZ = NewField<TIntegerField>(this, ZajeciaStudentODS, "ZA_DO_GODZ");
  ZajeciaStudentODSPK_PR_ID = NewField<TFloatField>(this, ZajeciaStudentODS, "PK_PR_ID");
  ZajeciaStudentODSZA_ID = NewField<TFloatField>(this, ZajeciaStudentODS, "ZA_ID");
  ZajeciaStudentDS = named(new TDataSource(this), "ZajeciaStudentDS");
  PlikiRozwiazanODS = named(new TOracleDataSet(this), "PlikiRozwiazanODS");
  PlikiRozwiazanODSPLR_NAZWA_PLIKU =
      NewField<TStringField>(this, PlikiRozwiazanODS, "PLR_NAZWA_PLIKU");
  PlikiRozwiazanODSPLR_TRESC = NewField<TMemoField>(this, PlikiRozwiazanODS, "PLR_TRESC");
  PlikiRozwiazanODSPLR_ROZ_ZADANIE =
      NewField<TStringField>(this, PlikiRozwiazanODS, "PLR_ROZ_ZADANIE");
  PlikiRozwiazanODSPLR_UWAGI = NewField<TStringField>(this, PlikiRozwiazanODS, "PLR_UWAGI");
  PlikiRozwiazanDS = named(new TDataSource(this), "PlikiRozwiazanDS");
  WlaczRoleRozwiazaniaOS = named(new TOracleScript(this), "WlaczRoleRozwiazaniaOS");
  AktywneZadaniaODS = named(new TOracleDataSet(this), "AktywneZadaniaODS");
  AktywneZadaniaODSZAD_ID = NewField<TFloatField>(this, AktywneZadaniaODS, "ZAD_ID");
  AktywneZadaniaODSZAD_TYTUL = NewField<TStringField>(this, AktywneZadaniaODS, "ZAD_TYTUL");
  AktywneZadaniaODSZAD_TRESC = NewField<TMemoField>(this, AktywneZadaniaODS, "ZAD_TRESC");
  AktywneZadaniaODSZA_ID = NewField<TFloatField>(this, AktywneZadaniaODS, "ZA_ID");
  AktywneZadaniaDS = named(new TDataSource(this), "AktywneZadaniaDS");
}

// Nothing is set directly here. Each helper lambda queues a setter under a component and a
// property name, and loader.Load at the end applies the queue. The order of the calls below is
// therefore the order in which the properties are applied.
void TRozwiazaniaDMForm::ReadStoredProperties() {
  TComponentLoader loader(this);
  // The lines are captured by value because the setter runs later, inside Load, after this lambda
  // has returned. The blocks helper below captures its data the same way for the same reason.
  auto sql = [&loader](TOracleDataSet* DataSet, std::vector<std::string> Lines) {
    loader.Property(DataSet, "SQL", [DataSet, Lines] {
      TStringList text;
      for (const std::string& line : Lines) text.Add(line);
      DataSet->SetSQL(&text);
    });
  };
  auto blocks = [&loader](TOracleDataSet* DataSet,
                          std::vector<std::pair<std::string, std::string>> Blocks) {
    loader.Property(DataSet, "Variables/QBEDefinition",
                    [DataSet, Blocks] { ReadBlocks(DataSet, Blocks); });
  };
  // MasterFields and DetailFields pair up by position. For RozwiazaniaODS, PK_PR_ID feeds
  // ROZ_PR_ID and ZA_ID feeds ROZ_ZA_ID.
  auto link = [&loader](TOracleDataSet* Detail, TOracleDataSet* Master, const char* MasterFields,
                        const char* DetailFields) {
    loader.Property(Detail, "Master", [=] { Detail->SetMaster(Master); });
    loader.Property(Detail, "MasterFields", [=] { Detail->SetMasterFields(MasterFields); });
    loader.Property(Detail, "DetailFields", [=] { Detail->SetDetailFields(DetailFields); });
  };
  // Active is queued only when asked for. The setter captures this and reads OracleSession when
  // Load runs it.
  auto session = [&](TOracleDataSet* DataSet, bool Active) {
    loader.Property(DataSet, "Session", [=, this] { DataSet->SetSession(OracleSession); });
    if (Active) loader.Property(DataSet, "Active", [=] { DataSet->SetActive(true); });
  };
  auto source = [&loader](TDataSource* Source, TOracleDataSet* DataSet) {
    loader.Property(Source, "DataSet", [=] { Source->SetDataSet(DataSet); });
  };
  // A Size of 0 or Required of false queues nothing, which leaves the field's default. DataSet is
  // queued last, after the name, size and required flag.
  auto field = [&loader](TField* Field, TOracleDataSet* DataSet, const char* Column, int Size,
                         bool Required) {
    loader.Property(Field, "FieldName", [=] { Field->SetFieldName(Column); });
    if (Size) loader.Property(Field, "Size", [=] { Field->SetSize(Size); });
    if (Required) loader.Property(Field, "Required", [=] { Field->SetRequired(true); });
    loader.Property(Field, "DataSet", [=] { Field->SetDataSet(DataSet); });
  };
  // The memo is marked as an Oracle CLOB before the common field properties are queued.
  auto clob = [&](TMemoField* Field, TOracleDataSet* DataSet, const char* Column) {
    loader.Property(Field, "BlobType", [=] { Field->SetBlobType(ftOraClob); });
    field(Field, DataSet, Column, 0, false);
  };

  TOracleSession* s = OracleSession;
  loader.Property(s, "DesignConnection", [s] { s->SetDesignConnection(true); });
  loader.Property(s, "LogonUsername", [s] { s->SetLogonUsername(kDesignUser); });
  loader.Property(s, "LogonPassword", [s] { s->SetLogonPassword(kDesignPassword); });
  loader.Property(s, "LogonDatabase", [s] { s->SetLogonDatabase(kDesignDatabase); });
  loader.Property(s, "Connected", [s] { s->SetConnected(true); });
  // ConnectAndOpen runs this logon dialog, so it must act on the module's own session.
  loader.Property(OracleLogon, "Session", [this] { OracleLogon->SetSession(OracleSession); });

  // Subjects, newest year first. This set heads the master-detail chain and has no variables and
  // no master.
  sql(PrzedmiotyStudentODS, {"select * from przedmioty_student", "order by PR_ROK desc"});
  blocks(PrzedmiotyStudentODS,
         {{"QBEDefinition.QBEFieldDefs",
           QBEFieldDefs({"PR_ID", "PR_NAZWA", "PR_SYMBOL", "PR_ROK", "PR_SEMESTR"})}});
  session(PrzedmiotyStudentODS, true);
  source(PrzedmiotyStudentDS, PrzedmiotyStudentODS);

  // The left outer join keeps solutions that have no task yet; for those, ZAD_TYTUL is null.
  sql(RozwiazaniaODS,
      {"select r.rowid, r.*, ZAD_TYTUL", "from rozwiazania r left outer join wszystkie_zadania ",
       "on (ROZ_ZAD_ID = ZAD_ID)", "where ROZ_PR_ID = :ROZ_PR_ID ", "and ROZ_ZA_ID = :ROZ_ZA_ID",
       ""});
  // 7 and 34 are only the stored values. The detail fields named by the master link below carry
  // the same names as these variables, ROZ_PR_ID and ROZ_ZA_ID. ROZ_WYNIK is the CLOB column and
  // is left out of query-by-example.
  blocks(RozwiazaniaODS,
         {{"Variables.Data", VariablesData({{":ROZ_PR_ID", otInteger, Variant(7)},
                                            {":ROZ_ZA_ID", otInteger, Variant(34)}})},
          {"QBEDefinition.QBEFieldDefs",
           QBEFieldDefs({"ROZ_ZADANIE", "ROZ_TRESC", "ROZ_WYNIK", "ROZ_PR_ID", "ROZ_ZA_ID",
                         "ROZ_ZAD_ID", "ZAD_TYTUL"},
                        {"ROZ_WYNIK"})}});
  // AssignTask relies on ROZ_ZADANIE to find the same solution again after Refresh.
  loader.Property(RozwiazaniaODS, "UniqueFields",
                  [this] { RozwiazaniaODS->SetUniqueFields("ROZ_ZADANIE"); });
  link(RozwiazaniaODS, ZajeciaStudentODS, "PK_PR_ID; ZA_ID", "ROZ_PR_ID; ROZ_ZA_ID");
  session(RozwiazaniaODS, true);
  // The symbol is required and at most 15 characters, the same size as PLR_ROZ_ZADANIE, which the
  // files set matches against it.
  field(RozwiazaniaODSROZ_ZADANIE, RozwiazaniaODS, "ROZ_ZADANIE", 15, true);
  field(RozwiazaniaODSROZ_TRESC, RozwiazaniaODS, "ROZ_TRESC", 250, false);
  clob(RozwiazaniaODSROZ_WYNIK, RozwiazaniaODS, "ROZ_WYNIK");
  field(RozwiazaniaODSROZ_PR_ID, RozwiazaniaODS, "ROZ_PR_ID", 0, false);
  field(RozwiazaniaODSROZ_ZA_ID, RozwiazaniaODS, "ROZ_ZA_ID", 0, false);
  field(RozwiazaniaODSROZ_ZAD_ID, RozwiazaniaODS, "ROZ_ZAD_ID", 0, false);
  field(RozwiazaniaODSZAD_TYTUL, RozwiazaniaODS, "ZAD_TYTUL", 200, false);
  source(RozwiazaniaDS, RozwiazaniaODS);

  // Meetings of the current subject, newest date and start hour first.
  sql(ZajeciaStudentODS, {"select * from zajecia_student", "where pk_pr_id = :pr_id",
                          "order by ZA_DATA desc, za_od_godz desc"});
  blocks(ZajeciaStudentODS,
         {{"Variables.Data", VariablesData({{":PR_ID", otInteger, Variant(7)}})},
          {"QBEDefinition.QBEFieldDefs",
           QBEFieldDefs({"PK_PR_ID", "ZA_ID", "ZA_DATA", "ZA_OD_GODZ", "ZA_DO_GODZ"})}});
  // Subjects to meetings: the subject's PR_ID goes to the :PR_ID variable in the where clause.
  link(ZajeciaStudentODS, PrzedmiotyStudentODS, "PR_ID", "PR_ID");
  session(ZajeciaStudentODS, true);
  field(ZajeciaStudentODSZA_DATA, ZajeciaStudentODS, "ZA_DATA", 0, true);
  // Both hour fields get the same display format. The ternary chooses each field's column.
  for (TIntegerField* hours : {ZajeciaStudentODSZA_OD_GODZ, ZajeciaStudentODSZA_DO_GODZ}) {
    loader.Property(hours, "DisplayFormat", [hours] { hours->SetDisplayFormat("##:##"); });
    field(hours, ZajeciaStudentODS,
          hours == ZajeciaStudentODSZA_OD_GODZ ? "ZA_OD_GODZ" : "ZA_DO_GODZ", 0, false);
  }
  // The two key columns are hidden from the grids but stay required, since they join meetings to
  // solutions and to active tasks.
  for (TFloatField* key : {ZajeciaStudentODSPK_PR_ID, ZajeciaStudentODSZA_ID}) {
    loader.Property(key, "Visible", [key] { key->SetVisible(false); });
    field(key, ZajeciaStudentODS, key == ZajeciaStudentODSPK_PR_ID ? "PK_PR_ID" : "ZA_ID", 0, true);
  }
  source(ZajeciaStudentDS, ZajeciaStudentODS);

  // Files of one solution, ordered by name, with plr.rowid fetched alongside the columns.
  sql(PlikiRozwiazanODS,
      {"select plr.rowid, plr.* ", "from pliki_rozwiazan plr",
       "where plr.PLR_ROZ_ZADANIE = :PLR_ROZ_ZADANIE", "order by PLR_NAZWA_PLIKU"});
  // "ZAD3" is only the stored value for the variable. PLR_TRESC, the CLOB, is not queryable.
  blocks(PlikiRozwiazanODS,
         {{"Variables.Data",
           VariablesData({{":PLR_ROZ_ZADANIE", otString, Variant(std::string("ZAD3"))}})},
          {"QBEDefinition.QBEFieldDefs",
           QBEFieldDefs({"PLR_ROZ_ZADANIE", "PLR_NAZWA_PLIKU", "PLR_TRESC", "PLR_UWAGI"},
                        {"PLR_TRESC"})}});
  // Solutions to files: the current solution's ROZ_ZADANIE selects the files whose PLR_ROZ_ZADANIE
  // equals it.
  link(PlikiRozwiazanODS, RozwiazaniaODS, "ROZ_ZADANIE", "PLR_ROZ_ZADANIE");
  session(PlikiRozwiazanODS, false);  // opened by the window only
  field(PlikiRozwiazanODSPLR_NAZWA_PLIKU, PlikiRozwiazanODS, "PLR_NAZWA_PLIKU", 100, true);
  clob(PlikiRozwiazanODSPLR_TRESC, PlikiRozwiazanODS, "PLR_TRESC");
  field(PlikiRozwiazanODSPLR_ROZ_ZADANIE, PlikiRozwiazanODS, "PLR_ROZ_ZADANIE", 15, true);
  field(PlikiRozwiazanODSPLR_UWAGI, PlikiRozwiazanODS, "PLR_UWAGI", 200, false);
  source(PlikiRozwiazanDS, PlikiRozwiazanODS);

  loader.Property(WlaczRoleRozwiazaniaOS, "Session",
                  [this] { WlaczRoleRozwiazaniaOS->SetSession(OracleSession); });
  loader.Property(WlaczRoleRozwiazaniaOS, "Lines", [this] {
    TStringList lines;
    lines.Add("set role ZEDUREDURAR_ODUZ;");
    WlaczRoleRozwiazaniaOS->SetLines(&lines);
  });

  sql(AktywneZadaniaODS, {"select az.* ", "from aktywne_zadania az", "where za_id = :za_id"});
  blocks(AktywneZadaniaODS,
         {{"Variables.Data", VariablesData({{":ZA_ID", otInteger, Variant(34)}})},
          {"QBEDefinition.QBEFieldDefs",
           QBEFieldDefs({"ZAD_ID", "ZAD_TYTUL", "ZAD_TRESC", "ZA_ID"}, {"ZAD_TRESC"})}});
  // Active tasks hang off meetings by ZA_ID, beside solutions rather than under them.
  link(AktywneZadaniaODS, ZajeciaStudentODS, "ZA_ID", "ZA_ID");
  session(AktywneZadaniaODS, true);
  field(AktywneZadaniaODSZAD_ID, AktywneZadaniaODS, "ZAD_ID", 0, true);
  field(AktywneZadaniaODSZAD_TYTUL, AktywneZadaniaODS, "ZAD_TYTUL", 200, false);
  clob(AktywneZadaniaODSZAD_TRESC, AktywneZadaniaODS, "ZAD_TRESC");
  field(AktywneZadaniaODSZA_ID, AktywneZadaniaODS, "ZA_ID", 0, true);
  source(AktywneZadaniaDS, AktywneZadaniaODS);

  // Applies every queued property in the order queued. Until this call the components hold only
  // their defaults.
  loader.Load();
}

void TRozwiazaniaDMForm::ConnectAndOpen() {
  // When the session is already connected, the dialog is not shown again.
  if (!OracleSession->Connected()) OracleLogon->Execute();
  OpenRecordSets();
}

// Masters open before their details: subjects, then meetings, then solutions, then files (under
// solutions), then active tasks (under meetings).
void TRozwiazaniaDMForm::OpenRecordSets() {
  for (TOracleDataSet* data_set : {PrzedmiotyStudentODS, ZajeciaStudentODS, RozwiazaniaODS,
                                   PlikiRozwiazanODS, AktywneZadaniaODS})
    data_set->Open();
}
