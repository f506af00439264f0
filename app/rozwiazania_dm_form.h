// TRozwiazaniaDMForm: the program's data module. It holds the Oracle session and its logon
// component, the role script (never run), the five record sets with their data sources, SQL,
// variables, query-by-example entries, field objects and master-detail chain (subjects -> meetings
// -> solutions -> files, meetings -> active tasks). It is built in code as a stored form would be
// read: the components are created, then their stored properties are applied in stored order
// inside the framework's loading bracket, so the design-time account and Connected = true are
// discarded and the stored activations are skipped; creating it sends nothing to the server.
// Main thread only.
#pragma once

#include "framework/db/blob_fields.h"
#include "framework/db/data_source.h"
#include "framework/db/date_time_fields.h"
#include "framework/db/float_fields.h"
#include "framework/db/integer_fields.h"
#include "framework/db/string_field.h"
#include "framework/gui/data_module.h"
#include "oracle/dataset/oracle_dataset.h"
#include "oracle/gui/oracle_logon.h"
#include "oracle/query/script.h"
#include "oracle/session/session.h"

class TRozwiazaniaDMForm : public TDataModule {
 public:
  explicit TRozwiazaniaDMForm(TComponent* AOwner);
  ~TRozwiazaniaDMForm() override;
  std::string ClassName() const override { return "TRozwiazaniaDMForm"; }

  // The main window's opening after it is shown: log on through the dialog when the session is not
  // connected (its answer is not looked at), then open the five record sets in their order.
  void ConnectAndOpen();
  void OpenRecordSets();

  TOracleSession* OracleSession;
  TOracleLogon* OracleLogon;
  TOracleDataSet* PrzedmiotyStudentODS;
  TDataSource* PrzedmiotyStudentDS;
  TOracleDataSet* RozwiazaniaODS;
  TStringField* RozwiazaniaODSROZ_ZADANIE;
  TStringField* RozwiazaniaODSROZ_TRESC;
  TMemoField* RozwiazaniaODSROZ_WYNIK;
  TFloatField* RozwiazaniaODSROZ_PR_ID;
  TFloatField* RozwiazaniaODSROZ_ZA_ID;
  TFloatField* RozwiazaniaODSROZ_ZAD_ID;
  TStringField* RozwiazaniaODSZAD_TYTUL;
  TDataSource* RozwiazaniaDS;
  TOracleDataSet* ZajeciaStudentODS;
  TDateTimeField* ZajeciaStudentODSZA_DATA;
  TIntegerField* ZajeciaStudentODSZA_OD_GODZ;
  TIntegerField* ZajeciaStudentODSZA_DO_GODZ;
  TFloatField* ZajeciaStudentODSPK_PR_ID;
  TFloatField* ZajeciaStudentODSZA_ID;
  TDataSource* ZajeciaStudentDS;
  TOracleDataSet* PlikiRozwiazanODS;
  TStringField* PlikiRozwiazanODSPLR_NAZWA_PLIKU;
  TMemoField* PlikiRozwiazanODSPLR_TRESC;
  TStringField* PlikiRozwiazanODSPLR_ROZ_ZADANIE;
  TStringField* PlikiRozwiazanODSPLR_UWAGI;
  TDataSource* PlikiRozwiazanDS;
  TOracleScript* WlaczRoleRozwiazaniaOS;
  TOracleDataSet* AktywneZadaniaODS;
  TFloatField* AktywneZadaniaODSZAD_ID;
  TStringField* AktywneZadaniaODSZAD_TYTUL;
  TMemoField* AktywneZadaniaODSZAD_TRESC;
  TFloatField* AktywneZadaniaODSZA_ID;
  TDataSource* AktywneZadaniaDS;

 private:
  void CreateComponents();
  void ReadStoredProperties();
};
