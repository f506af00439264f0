// The main window's five data grids over the demo database: each shows its record set's rows
// under its titles, stretched grids fill their width. With SCREENSHOTS=<dir> the grids and the
// window's three pages are written as pictures for the documentation.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/rozwiazania_dm_form.h"
#include "app/rozwiazania_form.h"
#include "grid/column.h"
#include "grid/db_grid_columns.h"
#include "tests/oracle/e2e/demo_database_fixture.h"

namespace {

void Save(const QImage& Image, const std::string& Name) {
  if (const char* dir = std::getenv("SCREENSHOTS"))
    Image.save(QString::fromStdString(std::string(dir) + "/" + Name + ".png"));
}

class ProgramGrids : public DemoDatabaseTest {};

TEST_F(ProgramGrids, ShowTheDemoDataUnderTheirTitles) {
  TRozwiazaniaDMForm module(nullptr);
  TRozwiazaniaForm form(nullptr);
  form.Bind(&module);
  Connect(*module.OracleSession, "JKOWALSKI", "student1");
  form.Show();
  QCoreApplication::processEvents();

  // Jan's first solution, which has a file, so that every grid shows rows.
  ASSERT_TRUE(module.PrzedmiotyStudentODS->Locate("PR_ID", Variant(1), {}));
  ASSERT_TRUE(module.ZajeciaStudentODS->Locate("ZA_ID", Variant(1), {}));
  ASSERT_TRUE(module.RozwiazaniaODS->Locate("ROZ_ZADANIE", Variant("ZAD1"), {}));
  QCoreApplication::processEvents();

  struct Expect {
    TQDBGrid* Grid;
    TDataSet* Set;
    const char* FirstCaption;
    bool Stretch;
  };
  const std::vector<Expect> grids = {
      {form.PrzedmiotyStudentQDBG, module.PrzedmiotyStudentODS, "Przedmiot", true},
      {form.QDBGrid1, module.ZajeciaStudentODS, "Data", false},
      {form.QDBGrid2, module.RozwiazaniaODS, "Rozwiązanie (symbol)", true},
      {form.QDBGrid3, module.PlikiRozwiazanODS, "Nazwa pliku", true},
      {form.QDBGrid4, module.AktywneZadaniaODS, "Tytuł zadania", true},
  };
  for (const Expect& e : grids) {
    TQDBGrid& grid = *e.Grid;
    SCOPED_TRACE(grid.Name());
    EXPECT_EQ(grid.Columns().Items(0)->Title()->Caption(), e.FirstCaption);
    EXPECT_NE(grid.Columns().Items(0)->Field(), nullptr);
    EXPECT_GT(e.Set->RecordCount(), 0);
    EXPECT_EQ(grid.RowCount(),
              1 + std::max(1, std::min(e.Set->RecordCount(), grid.VisibleDataRowCount())));
    if (e.Stretch) {
      int right = 0;
      for (int c = 0; c < grid.ColCount(); ++c) right += grid.ColWidths(c) + grid.GridLineWidth();
      EXPECT_GE(right, grid.ClientWidth() - 1) << "stretched columns fill the width";
      EXPECT_LE(right, grid.ClientWidth() + 1);
    }
    Save(grid.PaintToImage(), "grid_" + grid.Name());
  }
  for (TTabSheet* page : {form.TabSheet1, form.TabSheet2, form.TabSheet3}) {
    form.PageControl1->SetActivePage(page);
    QCoreApplication::processEvents();
    Save(form.Widget()->grab().toImage(), "main_window_" + page->Name());
  }
  form.Hide();
}

}  // namespace
