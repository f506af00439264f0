/*
 * Builds the main window in code and carries its event handlers. The constructor lays out every
 * control, each owned by the form and placed on its parent, and hooks OnShow and OnCloseQuery.
 * Bind must then connect the data-aware controls to the module; FormShow and SettlePendingEdits
 * check module_, but the button handlers assume it is set. On show the first page is selected and
 * the module logs on and opens its record sets. Both closing buttons go through
 * SettlePendingEdits. The cancel path also sets closing_with_rollback_, so CloseQuery does not
 * post anything during that close.
 */
#include "app/rozwiazania_form.h"

#include <QWidget>
#include <cmath>
#include <filesystem>

#include "app/rozwiazania_dm_form.h"
#include "app/rozwiazania_glyphs.h"
#include "framework/db/blob_fields.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/message_box.h"
#include "grid/column.h"
#include "grid/db_grid_columns.h"
#include "grid/grid_style.h"

namespace {

// Anchored at top and bottom, a control grows in height with the window; kAll makes it grow in
// both directions.
constexpr TAnchors kLeftTopBottom{akLeft, akTop, akBottom};
constexpr TAnchors kAll{akLeft, akTop, akRight, akBottom};

// Creates a control, names it, parents it, sizes it and anchors it. The bounds are set before the
// anchors.
template <class T>
T* Place(TComponent* Owner, TWinControl* Parent, const char* Name, int L, int T_, int W, int H,
         TAnchors Anchors = {akLeft, akTop}) {
  auto* control = new T(Owner);  // owned by the form
  control->SetName(Name);
  control->SetParent(Parent);
  control->SetBounds(L, T_, W, H);
  control->SetAnchors(Anchors);
  return control;
}

// Labels get only a position and a caption; width and height are passed as 0.
TLabel* NewLabel(TComponent* Owner, TWinControl* Parent, const char* Name, int L, int T_,
                 const char* Text, TAnchors Anchors = {akLeft, akTop}) {
  auto* label = Place<TLabel>(Owner, Parent, Name, L, T_, 0, 0, Anchors);
  label->SetCaption(Text);
  return label;
}

// One grid column: the field it shows, its title and an optional width.
struct TColumnDef {
  const char* Field;
  const char* Caption;
  int Width;  // 0: the grid's default
};

// Columns are added in list order, and that becomes the grid's column order. The stretch mode is
// set only after all the columns exist. ReadOnly applies to the whole grid.
void SetUpGrid(TQDBGrid* Grid, bool ReadOnly, bool Stretch,
               std::initializer_list<TColumnDef> Columns) {
  Grid->GridStyle().SetVisualStyle(vsXPStyle);
  Grid->SetReadOnly(ReadOnly);
  for (const TColumnDef& def : Columns) {
    TQColumn* column = Grid->Columns().Add();
    column->SetFieldName(def.Field);
    column->Title()->SetCaption(def.Caption);
    if (def.Width > 0) column->SetWidth(def.Width);
  }
  Grid->SetStretchMode(Stretch);
}

// A fixed-width face at size 8 keeps columns of text aligned in the memos that show solution and
// file contents.
void Monospaced(TControl* Control) {
  Control->Font()->SetName("Courier New");
  Control->Font()->SetSize(8);
}

// The buttons first, then the size: the bar never gets narrower than its buttons need.
TOracleNavigator* NewNavigator(TComponent* Owner, TWinControl* Parent, const char* Name, int L,
                               int T_, int W, int H, TOracleButtonSet Buttons,
                               TAnchors Anchors = {akLeft, akTop}) {
  auto* navigator = new TOracleNavigator(Owner);  // owned by the form
  navigator->SetName(Name);
  navigator->SetParent(Parent);
  navigator->SetVisibleButtons(Buttons);
  navigator->SetBounds(L, T_, W, H);
  navigator->SetAnchors(Anchors);
  return navigator;
}

// The unique_ptr frees the bitmap when this returns; SetGlyph receives only the raw pointer.
void SetGlyph(TKmBitBtn* Button, std::unique_ptr<TBitmap> Glyph) { Button->SetGlyph(Glyph.get()); }

// Moving and refreshing only, for the meetings and active-task sets, which these grids show
// read-only.
const TOracleButtonSet kMoveButtons{nbFirst, nbPrior, nbNext, nbLast, nbRefresh};
// Editing buttons without first and last, for the solutions and files sets.
const TOracleButtonSet kEditButtons{nbPrior, nbNext, nbInsert, nbDelete,
                                    nbEdit,  nbPost, nbCancel, nbRefresh};

}  // namespace

// BuildTop must run first, because it creates PageControl1 and the three tab sheets that the page
// builders place their controls on.
TRozwiazaniaForm::TRozwiazaniaForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("RozwiazaniaForm");
  SetCaption("Rejestracja rozwiązań");
  SetBounds(0, 0, 914, 596);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetColor(clBtnFace);
  BuildTop();
  BuildSolutionPage();
  BuildFilesPage();
  BuildTasksPage();
  BuildButtons();
  // Stored with the third page active; the show handler goes to the first.
  PageControl1->SetActivePage(TabSheet3);
  // Both events are routed through lambdas to the member handlers. The close query goes to the
  // private CloseQuery.
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnCloseQuery = [this](TObject*, bool& CanClose) { CloseQuery(CanClose); };
}

// The minimum size goes to the native widget, so it can only be set once that widget exists. 600
// is taller than the designed 596, so the window is at least 600 tall.
void TRozwiazaniaForm::WidgetCreated() {
  TForm::WidgetCreated();
  Widget()->setMinimumSize(840, 600);
}

void TRozwiazaniaForm::BuildTop() {
  Label1 = NewLabel(this, this, "Label1", 8, 13, "Przedmioty");
  PrzedmiotyStudentQDBG = Place<TQDBGrid>(this, this, "PrzedmiotyStudentQDBG", 8, 32, 497, 120);
  SetUpGrid(PrzedmiotyStudentQDBG, true, true,
            {{"PR_NAZWA", "Przedmiot", 0},
             {"PR_SYMBOL", "Symbol", 64},
             {"PR_ROK", "Rok", 64},
             {"PR_SEMESTR", "Sem.", 30}});
  Label2 = NewLabel(this, this, "Label2", 528, 13, "Zajęcia");
  QDBGrid1 = Place<TQDBGrid>(this, this, "QDBGrid1", 528, 32, 297, 120);
  SetUpGrid(QDBGrid1, true, false,
            {{"ZA_DATA", "Data", 0}, {"ZA_OD_GODZ", "Od godz.", 0}, {"ZA_DO_GODZ", "Do godz.", 0}});
  OracleNavigator3 = NewNavigator(this, this, "OracleNavigator3", 528, 153, 135, 25, kMoveButtons);
  Label3 = NewLabel(this, this, "Label3", 8, 165, "Rozwiązania");
  // The solutions list keeps its left edge and grows downward. Its navigator is anchored to the
  // bottom so it stays below the list.
  QDBGrid2 = Place<TQDBGrid>(this, this, "QDBGrid2", 8, 184, 225, 373, kLeftTopBottom);
  SetUpGrid(QDBGrid2, false, true, {{"ROZ_ZADANIE", "Rozwiązanie (symbol)", 0}});
  RozwiazaniaON =
      NewNavigator(this, this, "RozwiazaniaON", 8, 563, 224, 25, kEditButtons, {akLeft, akBottom});
  PageControl1 = Place<TPageControl>(this, this, "PageControl1", 248, 184, 658, 373, kAll);
  // SetPageControl adds the sheet as a page, so the tabs appear in creation order.
  auto page = [this](const char* Name, const char* Text) {
    auto* sheet = new TTabSheet(this);
    sheet->SetName(Name);
    sheet->SetPageControl(PageControl1);
    sheet->SetCaption(Text);
    return sheet;
  };
  TabSheet1 = page("TabSheet1", "Rozwiązanie");
  TabSheet2 = page("TabSheet2", "Pliki rozwiązania");
  TabSheet3 = page("TabSheet3", "Aktywne zadania");
}

void TRozwiazaniaForm::BuildSolutionPage() {
  Label4 = NewLabel(this, TabSheet1, "Label4", 3, 3, "Treść zadania");
  DBMemo1 = Place<TDBMemo>(this, TabSheet1, "DBMemo1", 3, 22, 428, 67, {akLeft, akTop, akRight});
  DBMemo1->SetDataField("ROZ_TRESC");
  Label8 =
      NewLabel(this, TabSheet1, "Label8", 446, 3, "Przyporządkowane zadanie", {akTop, akRight});
  DBEdit1 = Place<TDBEdit>(this, TabSheet1, "DBEdit1", 446, 22, 201, 21, {akTop, akRight});
  DBEdit1->SetDataField("ZAD_TYTUL");
  // ZAD_TYTUL comes from the joined task table, so it is shown read-only. The tie is changed only
  // through the two task buttons.
  DBEdit1->SetReadOnly(true);
  KmBitBtn2 = Place<TKmBitBtn>(this, TabSheet1, "KmBitBtn2", 446, 49, 201, 25, {akTop, akRight});
  KmBitBtn2->SetCaption("Kasuj przyporządkowanie zadania");
  SetGlyph(KmBitBtn2, CrossGlyph());
  KmBitBtn2->OnClick = [this](TObject* Sender) { KmBitBtn2Click(Sender); };
  Label5 = NewLabel(this, TabSheet1, "Label5", 3, 95, "Rozwiązanie");
  DBMemo2 = Place<TDBMemo>(this, TabSheet1, "DBMemo2", 3, 114, 644, 227, kAll);
  DBMemo2->SetDataField("ROZ_WYNIK");
  Monospaced(DBMemo2);
}

void TRozwiazaniaForm::BuildFilesPage() {
  QDBGrid3 = Place<TQDBGrid>(this, TabSheet2, "QDBGrid3", 3, 3, 222, 142);
  SetUpGrid(QDBGrid3, false, true, {{"PLR_NAZWA_PLIKU", "Nazwa pliku", 0}});
  OracleNavigator1 =
      NewNavigator(this, TabSheet2, "OracleNavigator1", 3, 151, 216, 26, kEditButtons);
  ZaczytajPlikiKmBB = Place<TKmBitBtn>(this, TabSheet2, "ZaczytajPlikiKmBB", 3, 183, 118, 25);
  ZaczytajPlikiKmBB->SetCaption("Zaczytaj pliki");
  SetGlyph(ZaczytajPlikiKmBB, FolderGlyph());
  ZaczytajPlikiKmBB->OnClick = [this](TObject* Sender) { ZaczytajPlikiKmBBClick(Sender); };
  Label6 = NewLabel(this, TabSheet2, "Label6", 3, 214, "Uwagi dot. pliku");
  DBMemo3 = Place<TDBMemo>(this, TabSheet2, "DBMemo3", 3, 233, 222, 109, kLeftTopBottom);
  DBMemo3->SetDataField("PLR_UWAGI");
  Label7 = NewLabel(this, TabSheet2, "Label7", 234, 5, "Treść (zawartość) pliku");
  DBMemo4 = Place<TDBMemo>(this, TabSheet2, "DBMemo4", 231, 24, 416, 318, kAll);
  DBMemo4->SetDataField("PLR_TRESC");
  Monospaced(DBMemo4);
}

// The task list is read-only; its content is shown in a read-only rich edit beside it.
void TRozwiazaniaForm::BuildTasksPage() {
  QDBGrid4 = Place<TQDBGrid>(this, TabSheet3, "QDBGrid4", 3, 3, 209, 275, kLeftTopBottom);
  SetUpGrid(QDBGrid4, true, true, {{"ZAD_TYTUL", "Tytuł zadania", 0}});
  OracleNavigator2 = NewNavigator(this, TabSheet3, "OracleNavigator2", 3, 284, 135, 25,
                                  kMoveButtons, {akLeft, akBottom});
  KmBitBtn1 = Place<TKmBitBtn>(this, TabSheet3, "KmBitBtn1", 3, 315, 209, 25, {akLeft, akBottom});
  KmBitBtn1->SetCaption("Przypisz zadanie do akt. rozwiązania");
  SetGlyph(KmBitBtn1, AssignGlyph());
  KmBitBtn1->OnClick = [this](TObject* Sender) { KmBitBtn1Click(Sender); };
  DBRichEdit1 = Place<TDBRichEdit>(this, TabSheet3, "DBRichEdit1", 218, 3, 429, 339, kAll);
  DBRichEdit1->SetDataField("ZAD_TRESC");
  DBRichEdit1->SetReadOnly(true);
}

void TRozwiazaniaForm::BuildButtons() {
  ZatwierdzKmBB =
      Place<TKmBitBtn>(this, this, "ZatwierdzKmBB", 708, 563, 94, 25, {akRight, akBottom});
  ZatwierdzKmBB->SetCaption("Zamknij");
  // ModalResult is mrOk, but the click handler still commits and calls Close itself.
  ZatwierdzKmBB->SetModalResult(mrOk);
  SetGlyph(ZatwierdzKmBB, TickGlyph());
  ZatwierdzKmBB->OnClick = [this](TObject* Sender) { ZatwierdzKmBBClick(Sender); };
  AnulujKmBB = Place<TKmBitBtn>(this, this, "AnulujKmBB", 812, 563, 94, 25, {akRight, akBottom});
  AnulujKmBB->SetKind(bkCancel);
  AnulujKmBB->SetCaption("Anuluj");
  AnulujKmBB->OnClick = [this](TObject* Sender) { AnulujKmBBClick(Sender); };
  OpenDialog = new TOpenDialog(this);
  OpenDialog->SetName("OpenDialog");
  OpenDialog->SetTitle("Wybierz pliki do zaczytania");
  OpenDialog->SetDefaultExt("xml");
  // Multi-select returns every chosen path through Files(). Each path must exist when the dialog
  // is confirmed.
  OpenDialog->SetOptions(
      {ofHideReadOnly, ofAllowMultiSelect, ofPathMustExist, ofFileMustExist, ofEnableSizing});
}

// Every data-aware control gets its source here. Until this runs the controls show nothing, and
// module_ stays null.
void TRozwiazaniaForm::Bind(TRozwiazaniaDMForm* Module) {
  module_ = Module;
  PrzedmiotyStudentQDBG->SetDataSource(Module->PrzedmiotyStudentDS);
  QDBGrid1->SetDataSource(Module->ZajeciaStudentDS);
  OracleNavigator3->SetDataSource(Module->ZajeciaStudentDS);
  QDBGrid2->SetDataSource(Module->RozwiazaniaDS);
  RozwiazaniaON->SetDataSource(Module->RozwiazaniaDS);
  DBMemo1->SetDataSource(Module->RozwiazaniaDS);
  DBEdit1->SetDataSource(Module->RozwiazaniaDS);
  DBMemo2->SetDataSource(Module->RozwiazaniaDS);
  QDBGrid3->SetDataSource(Module->PlikiRozwiazanDS);
  OracleNavigator1->SetDataSource(Module->PlikiRozwiazanDS);
  DBMemo3->SetDataSource(Module->PlikiRozwiazanDS);
  DBMemo4->SetDataSource(Module->PlikiRozwiazanDS);
  QDBGrid4->SetDataSource(Module->AktywneZadaniaDS);
  OracleNavigator2->SetDataSource(Module->AktywneZadaniaDS);
  DBRichEdit1->SetDataSource(Module->AktywneZadaniaDS);
}

// ---------------------------------------------------------------- handlers

void TRozwiazaniaForm::FormShow(TObject*) {
  // The page stored as active is replaced by the first page before any data is opened.
  PageControl1->SetActivePage(TabSheet1);
  if (module_) module_->ConnectAndOpen();
}

// Worked through: solution ZAD3, in browse state, goes into edit. Its ROZ_ZAD_ID is set from the
// current active task's ZAD_ID, with 12.0 rounded to 12. The row is then posted and refreshed,
// which reloads the joined title, and ZAD3 is located again. With Clear, ROZ_ZAD_ID is emptied
// instead.
void TRozwiazaniaForm::AssignTask(bool Clear) {
  TOracleDataSet& solutions = *module_->RozwiazaniaODS;
  if (solutions.State() != dsEdit) solutions.Edit();
  // The symbol is read before Post and Refresh, because those can move the cursor.
  const std::string symbol = module_->RozwiazaniaODSROZ_ZADANIE->AsString();
  if (Clear) {
    module_->RozwiazaniaODSROZ_ZAD_ID->Clear();
  } else {
    TField* task = module_->AktywneZadaniaODS->FieldByName("ZAD_ID");
    // A null task id, as when there is no current active task, is stored as 0 rather than as null.
    module_->RozwiazaniaODSROZ_ZAD_ID->SetAsInteger(
        static_cast<int>(std::lround(task->IsNull() ? 0.0 : task->AsFloat())));
  }
  solutions.Post();
  solutions.Refresh();
  // No options are given, so the match is exact and case-sensitive.
  solutions.Locate("ROZ_ZADANIE", Variant(symbol), {});
}

void TRozwiazaniaForm::KmBitBtn1Click(TObject*) { AssignTask(false); }

void TRozwiazaniaForm::KmBitBtn2Click(TObject*) { AssignTask(true); }

void TRozwiazaniaForm::ZaczytajPlikiKmBBClick(TObject*) {
  if (!OpenDialog->Execute()) return;
  // Files belong to a stored solution: one still being typed is posted first.
  TOracleDataSet& solutions = *module_->RozwiazaniaODS;
  if (solutions.State() == dsEdit || solutions.State() == dsInsert) solutions.Post();
  TOracleDataSet& files = *module_->PlikiRozwiazanODS;
  TStrings* chosen = OpenDialog->Files();
  for (int i = 0; i < chosen->Count(); ++i) {
    const std::string path = chosen->Strings(i);
    const std::string name = std::filesystem::path(path).filename().string();
    // Searches the files of the current solution only, since the set holds just that solution's
    // rows.
    if (files.Locate("PLR_NAZWA_PLIKU", Variant(name), {loCaseInsensitive})) {
      files.Edit();
    } else {
      files.Insert();
      module_->PlikiRozwiazanODSPLR_NAZWA_PLIKU->SetAsString(name);
    }
    module_->PlikiRozwiazanODSPLR_TRESC->LoadFromFile(path);
    // Each file is posted on its own. A failure stops the loop, and the files posted before it
    // remain.
    files.Post();
  }
}

// Unposted edits are cancelled first, then Rollback undoes what was already posted. The flag makes
// CloseQuery skip posting while Close runs. It is cleared afterward so that a later close posts
// again.
void TRozwiazaniaForm::AnulujKmBBClick(TObject*) {
  if (MessageDlg("Czy na pewno chcesz wycofać wprowadzone i niezatwierdzone zmiany?", mtWarning,
                 {mbOK, mbCancel}, 0) != mrOk)
    return;
  SettlePendingEdits(true);
  module_->OracleSession->Rollback();
  closing_with_rollback_ = true;
  Close();
  closing_with_rollback_ = false;
}

void TRozwiazaniaForm::ZatwierdzKmBBClick(TObject*) {
  // A failing post or commit leaves the window open with the error shown; nothing is rolled back.
  SettlePendingEdits(false);
  module_->OracleSession->Commit();
  Close();
}

// ---------------------------------------------------------------- closing

namespace {

std::vector<TOracleDataSet*> RecordSetsOf(TRozwiazaniaDMForm& Module) {
  // Details first: a detail's pending record is written before its master moves.
  return {Module.PlikiRozwiazanODS, Module.RozwiazaniaODS, Module.AktywneZadaniaODS,
          Module.ZajeciaStudentODS, Module.PrzedmiotyStudentODS};
}

}  // namespace

// Sets in browse state are skipped. A Post that fails throws, leaving the sets after it in the
// list unsettled.
void TRozwiazaniaForm::SettlePendingEdits(bool Cancel) {
  if (!module_) return;
  for (TOracleDataSet* set : RecordSetsOf(*module_)) {
    if (set->State() != dsEdit && set->State() != dsInsert) continue;
    if (Cancel)
      set->Cancel();
    else
      set->Post();
  }
}

// The close box, Alt+F4 and the end of the desktop session come here too: what the student typed
// and did not post is written (each post commits), or the window stays open with the error.
void TRozwiazaniaForm::CloseQuery(bool& CanClose) {
  // During the cancel path the edits have already been cancelled and rolled back, so there is
  // nothing to post.
  if (closing_with_rollback_) return;
  try {
    SettlePendingEdits(false);
  } catch (...) {
    // CanClose is cleared before the rethrow, so the window stays open and the error still
    // propagates to the caller.
    CanClose = false;
    throw;
  }
}
