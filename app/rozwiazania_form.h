// TRozwiazaniaForm: the program's only window. Subjects and meetings at the top, the meeting's
// solutions at the left, and on three pages the solution's texts, its files and the meeting's
// active tasks; commands tie a solution to a task or clear the tie, load files from disk into a
// solution, and close the window committing or rolling back. All data comes from the data
// module; Bind wires the data-aware controls to it before the window is shown. Main thread only.
#pragma once

#include <string>

#include "controls/km_bit_btn.h"
#include "framework/gui/custom_form.h"
#include "framework/gui/db_edit.h"
#include "framework/gui/db_memo.h"
#include "framework/gui/db_rich_edit.h"
#include "framework/gui/label.h"
#include "framework/gui/open_dialog.h"
#include "framework/gui/page_control.h"
#include "grid/db_grid.h"
#include "oracle/gui/oracle_navigator.h"

class TRozwiazaniaDMForm;

class TRozwiazaniaForm : public TForm {
 public:
  explicit TRozwiazaniaForm(TComponent* AOwner);
  std::string ClassName() const override { return "TRozwiazaniaForm"; }

  // The data module whose data sources the controls show (the stored form's references).
  void Bind(TRozwiazaniaDMForm* Module);
  TRozwiazaniaDMForm* Module() const { return module_; }

  // The six handlers.
  void FormShow(TObject* Sender);
  void KmBitBtn1Click(TObject* Sender);
  void KmBitBtn2Click(TObject* Sender);
  void ZaczytajPlikiKmBBClick(TObject* Sender);
  void AnulujKmBBClick(TObject* Sender);
  void ZatwierdzKmBBClick(TObject* Sender);

  TLabel* Label1;
  TQDBGrid* PrzedmiotyStudentQDBG;
  TLabel* Label2;
  TQDBGrid* QDBGrid1;
  TOracleNavigator* OracleNavigator3;
  TLabel* Label3;
  TQDBGrid* QDBGrid2;
  TOracleNavigator* RozwiazaniaON;
  TPageControl* PageControl1;
  TTabSheet* TabSheet1;
  TLabel* Label4;
  TDBMemo* DBMemo1;
  TLabel* Label8;
  TDBEdit* DBEdit1;
  TKmBitBtn* KmBitBtn2;
  TLabel* Label5;
  TDBMemo* DBMemo2;
  TTabSheet* TabSheet2;
  TQDBGrid* QDBGrid3;
  TOracleNavigator* OracleNavigator1;
  TKmBitBtn* ZaczytajPlikiKmBB;
  TLabel* Label6;
  TDBMemo* DBMemo3;
  TLabel* Label7;
  TDBMemo* DBMemo4;
  TTabSheet* TabSheet3;
  TQDBGrid* QDBGrid4;
  TOracleNavigator* OracleNavigator2;
  TKmBitBtn* KmBitBtn1;
  TDBRichEdit* DBRichEdit1;
  TKmBitBtn* ZatwierdzKmBB;
  TKmBitBtn* AnulujKmBB;
  TOpenDialog* OpenDialog;

 protected:
  void WidgetCreated() override;

 private:
  void BuildTop();
  void BuildSolutionPage();
  void BuildFilesPage();
  void BuildTasksPage();
  void BuildButtons();
  // Ties the current solution to ZadId (or clears the tie when ZadId is null) and finds it again.
  void AssignTask(bool Clear);
  // Writes what the record sets hold unposted; Cancel drops it instead.
  void SettlePendingEdits(bool Cancel);
  void CloseQuery(bool& CanClose);

  TRozwiazaniaDMForm* module_ = nullptr;
  bool closing_with_rollback_ = false;
};
