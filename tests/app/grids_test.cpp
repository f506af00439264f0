// The program's five data grids with their columns over the demo database: each shows its
// record set's rows under its titles, stretched grids fill their width, and (with
// GRID_SCREENSHOTS=<dir>) each is written as a picture for the documentation.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/rozwiazania_dm_form.h"
#include "framework/gui/custom_form.h"
#include "grid/column.h"
#include "grid/db_grid.h"
#include "grid/db_grid_columns.h"
#include "grid/grid_style.h"
#include "tests/oracle/e2e/demo_database_fixture.h"

namespace {

struct ColumnDef {
  const char* Field;
  const char* Caption;
  int Width;  // 0: the default width
};

struct GridDef {
  const char* Name;
  int Width, Height;
  bool ReadOnly, Stretch;
  std::vector<ColumnDef> Columns;
};

const std::vector<GridDef>& Grids() {
  static const std::vector<GridDef> grids = {
      {"PrzedmiotyStudentQDBG",
       497,
       120,
       true,
       true,
       {{"PR_NAZWA", "Przedmiot", 0},
        {"PR_SYMBOL", "Symbol", 64},
        {"PR_ROK", "Rok", 64},
        {"PR_SEMESTR", "Sem.", 30}}},
      {"QDBGrid1",
       297,
       120,
       true,
       false,
       {{"ZA_DATA", "Data", 0}, {"ZA_OD_GODZ", "Od godz.", 0}, {"ZA_DO_GODZ", "Do godz.", 0}}},
      {"QDBGrid2", 225, 373, false, true, {{"ROZ_ZADANIE", "Rozwiązanie (symbol)", 0}}},
      {"QDBGrid3", 222, 142, false, true, {{"PLR_NAZWA_PLIKU", "Nazwa pliku", 0}}},
      {"QDBGrid4", 209, 275, true, true, {{"ZAD_TYTUL", "Tytuł zadania", 0}}},
  };
  return grids;
}

class ProgramGrids : public DemoDatabaseTest {
 protected:
  TQDBGrid* MakeGrid(const GridDef& Def, TDataSource* Source) {
    auto* grid = new TQDBGrid(&form_);
    grid->SetName(Def.Name);
    grid->SetParent(&form_);
    grid->SetBounds(0, 0, Def.Width, Def.Height);
    grid->GridStyle().SetVisualStyle(vsXPStyle);
    grid->SetReadOnly(Def.ReadOnly);
    for (const ColumnDef& c : Def.Columns) {
      TQColumn* column = grid->Columns().Add();
      column->SetFieldName(c.Field);
      column->Title()->SetCaption(c.Caption);
      if (c.Width > 0) column->SetWidth(c.Width);
    }
    grid->SetStretchMode(Def.Stretch);
    grid->SetDataSource(Source);
    return grid;
  }

  TForm form_{nullptr};
};

TEST_F(ProgramGrids, ShowTheDemoDataUnderTheirTitles) {
  TRozwiazaniaDMForm module(nullptr);
  Connect(*module.OracleSession, "JKOWALSKI", "student1");
  module.ConnectAndOpen();
  form_.SetBounds(0, 0, 520, 400);
  const std::vector<TDataSource*> sources = {module.PrzedmiotyStudentDS, module.ZajeciaStudentDS,
                                             module.RozwiazaniaDS, module.PlikiRozwiazanDS,
                                             module.AktywneZadaniaDS};
  std::vector<TQDBGrid*> grids;
  for (std::size_t i = 0; i < Grids().size(); ++i)
    grids.push_back(MakeGrid(Grids()[i], sources[i]));
  form_.Show();
  QCoreApplication::processEvents();

  // A subject and meeting where Jan has a solution with a file, so that every grid shows rows.
  TOracleDataSet& subjects = *module.PrzedmiotyStudentODS;
  auto has_file = [&] {
    for (module.ZajeciaStudentODS->First(); !module.ZajeciaStudentODS->Eof();
         module.ZajeciaStudentODS->Next())
      if (module.PlikiRozwiazanODS->RecordCount() > 0) return true;
    return false;
  };
  bool found = false;
  for (subjects.First(); !subjects.Eof() && !(found = has_file());) subjects.Next();
  ASSERT_TRUE(found);

  for (std::size_t i = 0; i < grids.size(); ++i) {
    TQDBGrid& grid = *grids[i];
    const GridDef& def = Grids()[i];
    TDataSet* set = sources[i]->DataSet();
    SCOPED_TRACE(def.Name);
    EXPECT_EQ(grid.Columns().Count(), static_cast<int>(def.Columns.size()));
    EXPECT_EQ(grid.Columns().Items(0)->Title()->Caption(), def.Columns[0].Caption);
    EXPECT_NE(grid.Columns().Items(0)->Field(), nullptr);
    EXPECT_EQ(grid.RowCount(),
              1 + std::max(1, std::min(set->RecordCount(), grid.VisibleDataRowCount())));
    if (def.Stretch) {
      int right = 0;
      for (int c = 0; c < grid.ColCount(); ++c) right += grid.ColWidths(c) + grid.GridLineWidth();
      EXPECT_GE(right, grid.ClientWidth() - 1) << "stretched columns fill the width";
      EXPECT_LE(right, grid.ClientWidth() + 1);
    }
    if (const char* dir = std::getenv("GRID_SCREENSHOTS"))
      grid.PaintToImage().save(
          QString::fromStdString(std::string(dir) + "/grid_" + def.Name + ".png"));
  }
  EXPECT_EQ(grids[0]->Columns().Items(0)->Field()->DisplayText(),
            subjects.FieldByName("PR_NAZWA")->DisplayText());
  form_.Hide();
  for (TQDBGrid* grid : grids) grid->SetDataSource(nullptr);
}

}  // namespace
