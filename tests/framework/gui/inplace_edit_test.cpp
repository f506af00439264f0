// TInplaceEdit in a TCustomGrid: when it shows, where, with which text, mask and limit; the
// grid's checks on typed characters and on modifying; the keys it hands to the grid.
#include "framework/gui/inplace_edit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <map>

#include "framework/gui/button.h"
#include "framework/gui/custom_form.h"
#include "framework/gui/custom_grid.h"

namespace {

// A grid holding a text per cell, refusing digits when asked and any change when read-only.
struct TextGrid : TCustomGrid {
  using TCustomGrid::TCustomGrid;
  // A missing cell reads as empty, because operator[] inserts a default string.
  std::map<std::pair<int, int>, std::string> cells;
  bool no_digits = false;
  bool read_only = false;
  int limit = 0;
  std::string mask;
  std::string GetEditText(int C, int R) override { return cells[{C, R}]; }
  void SetEditText(int C, int R, const std::string& V) override { cells[{C, R}] = V; }
  // Refuses only '0' to '9', and only while no_digits is set.
  bool CanEditAcceptKey(char Key) override { return !(no_digits && Key >= '0' && Key <= '9'); }
  // read_only makes the grid refuse every modification.
  bool CanEditModify() override { return !read_only; }
  int GetEditLimit() override { return limit; }
  std::string GetEditMask(int, int) override { return mask; }
};

class InplaceEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.SetBounds(0, 0, 400, 300);
    grid_ = new TextGrid(&form_);  // owned by the form
    grid_->SetParent(&form_);
    grid_->SetBounds(0, 0, 300, 200);
    grid_->SetScrollBars(ssNone);
    grid_->SetDefaultColWidth(50);
    grid_->SetDefaultRowHeight(20);
    grid_->SetRowCount(20);
    // Editing and Tab handling are added to the grid's existing options; the tests begin at cell
    // (1, 1), which holds "one".
    grid_->SetOptions(grid_->Options() | TGridOptions{goEditing, goTabs});
    grid_->cells[{1, 1}] = "one";
    grid_->cells[{1, 2}] = "two";
    form_.Show();
    grid_->SetFocus();
    // Lets Qt deliver the pending show and focus events before a test sends keys.
    QCoreApplication::processEvents();
  }
  void TearDown() override { form_.Hide(); }
  // GridKey and EditorKey call HostKeyDown directly, skipping Qt's key events and the form; only
  // the last grid test goes through Qt.
  void GridKey(TKey Key, TShiftState Shift = {}) { grid_->HostKeyDown(Key, Shift); }
  void EditorKey(TKey Key, TShiftState Shift = {}) {
    grid_->InplaceEditor()->HostKeyDown(Key, Shift);
  }
  void GridChar(char C) { grid_->HostKeyPress(C); }

  TForm form_{nullptr};
  TextGrid* grid_ = nullptr;
};

TEST_F(InplaceEditTest, F2ShowsTheEditorOverTheCurrentCellWithItsText) {
  GridKey(VK_F2);
  ASSERT_TRUE(grid_->EditorMode());
  TInplaceEdit* e = grid_->InplaceEditor();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Text(), "one");
  EXPECT_EQ(e->BoundsRect(), grid_->CellRect(1, 1));
  EXPECT_TRUE(e->Visible());
  EXPECT_EQ(form_.ActiveControl(), e);
  EXPECT_EQ(e->SelLength(), 3) << "the whole text is selected";
  // With row 2 as the top row, row 1 is out of view; the editor is hidden while its cell is
  // off-screen and shown again when the cell returns.
  grid_->SetTopRow(2);  // the cell scrolls out: the editor goes with it
  EXPECT_FALSE(e->Visible());
  grid_->SetTopRow(1);
  EXPECT_TRUE(e->Visible());
}

TEST_F(InplaceEditTest, TypingOnTheGridStartsEditingAndTheTextGoesBack) {
  grid_->no_digits = true;
  GridChar('x');
  ASSERT_TRUE(grid_->EditorMode());
  EXPECT_EQ(grid_->InplaceEditor()->Text(), "x") << "the typed character replaces the text";
  // With no_digits set, the '1' and the '2' are dropped, leaving "xy".
  grid_->InplaceEditor()->TypeText("1y2");
  EXPECT_EQ(grid_->InplaceEditor()->Text(), "xy");
  EXPECT_EQ((grid_->cells[{1, 1}]), "xy") << "every change reaches the grid";
  GridChar('\r');
  EXPECT_FALSE(grid_->EditorMode());
  EXPECT_EQ(form_.ActiveControl(), grid_) << "the grid takes the focus back";
  // Read-only: typing does not open the editor. F2 still opens it, but its text stays "xy" because
  // typed input is refused.
  grid_->read_only = true;
  GridChar('z');
  EXPECT_FALSE(grid_->EditorMode()) << "nothing may change: typing does not start editing";
  GridKey(VK_F2);
  grid_->InplaceEditor()->TypeText("q");
  EXPECT_EQ(grid_->InplaceEditor()->Text(), "xy");
}

TEST_F(InplaceEditTest, KeysTheEditorHandsToTheGrid) {
  struct Case {
    TKey key;
    TShiftState shift;
    int caret;  // -1: all selected
    int row, col;
    bool editor;
  };
  const TShiftState none, ctrl{ssCtrl};
  // Without a caret position the whole of "one" is selected, so Down, Escape and Tab act on the
  // grid; caret 3 is the end of the text.
  const Case cases[] = {
      {VK_DOWN, none, -1, 2, 1, false},
      {VK_ESCAPE, none, -1, 1, 1, false},
      {VK_TAB, none, -1, 1, 2, false},
      {VK_RIGHT, none, -1, 1, 1, true},  // inside the text: the caret moves, not the cell
      {VK_RIGHT, none, 3, 1, 2, false},  // at the end: the next cell
      {VK_LEFT, none, 0, 1, 1, true},    // at the start of the first column: nowhere to go
      {VK_RIGHT, ctrl, 1, 1, 1, true},   // Ctrl scrolls the grid, the cell stays
      {VK_HOME, none, 1, 1, 1, true},
  };
  // Each case starts fresh: the editor is hidden, the cell is (1, 1), and F2 then selects all of
  // "one". Setting a caret position clears that selection.
  for (const Case& c : cases) {
    grid_->HideEditor();
    grid_->SetCol(1);
    grid_->SetRow(1);
    GridKey(VK_F2);
    // The editor's widget is a QLineEdit, so the caret can be placed on it directly.
    QLineEdit* line = static_cast<QLineEdit*>(grid_->InplaceEditor()->Widget());
    if (c.caret >= 0) line->setCursorPosition(c.caret);
    EditorKey(c.key, c.shift);
    EXPECT_EQ(grid_->Row(), c.row) << c.key << " caret " << c.caret;
    EXPECT_EQ(grid_->Col(), c.col) << c.key << " caret " << c.caret;
    EXPECT_EQ(grid_->EditorMode(), c.editor) << c.key << " caret " << c.caret;
  }
}

TEST_F(InplaceEditTest, AlwaysShowEditorFollowsTheCurrentCellAndLimitAndMaskApply) {
  grid_->limit = 2;
  // The limit and the mask come from GetEditLimit and GetEditMask; the mask reaches the line edit
  // in Qt's form, "00;_".
  grid_->mask = "!99;1;_";
  // Turning goAlwaysShowEditor on opens the editor at once, without F2.
  grid_->SetOptions(grid_->Options() | TGridOptions{goAlwaysShowEditor});
  ASSERT_TRUE(grid_->EditorMode());
  TInplaceEdit* e = grid_->InplaceEditor();
  EXPECT_EQ(e->MaxLength(), 2);
  EXPECT_EQ(e->EditMask(), "!99;1;_");
  EXPECT_EQ(static_cast<QLineEdit*>(e->Widget())->inputMask(), "00;_");
  // Moving down keeps the same editor object in editing mode and moves it to cell (1, 2).
  GridKey(VK_DOWN);
  EXPECT_TRUE(grid_->EditorMode());
  EXPECT_EQ(e->BoundsRect(), grid_->CellRect(1, 2));
  EditorKey(VK_ESCAPE);
  EXPECT_TRUE(grid_->EditorMode()) << "Escape does not hide an editor that always shows";
  // Adding goRowSelect takes goAlwaysShowEditor out of the options and closes the editor.
  grid_->SetOptions(grid_->Options() | TGridOptions{goRowSelect});
  EXPECT_FALSE(grid_->Options().Contains(goAlwaysShowEditor));
  EXPECT_FALSE(grid_->EditorMode()) << "row selection never edits";
}

// Through Qt's key events and the form: Tab and Enter are the grid's while it wants them, the
// form's otherwise.
TEST_F(InplaceEditTest, KeysThroughTheFormReachTheGridOrTheForm) {
  // The extra edit gives the form somewhere to move the focus, and the default button shows
  // whether Enter gets past the grid.
  auto* other = new TEdit(&form_);  // owned by the form
  other->SetParent(&form_);
  other->SetBounds(310, 0, 80, 20);
  auto* ok = new TButton(&form_);
  ok->SetParent(&form_);
  ok->SetBounds(310, 30, 80, 20);
  ok->SetDefault(true);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  auto press = [](TWinControl* C, int Key) {
    QKeyEvent e(QEvent::KeyPress, Key, Qt::NoModifier, Key == Qt::Key_Return ? "\r" : "");
    QCoreApplication::sendEvent(C->Widget(), &e);
  };
  GridKey(VK_F2);
  TInplaceEdit* e = grid_->InplaceEditor();
  press(e, Qt::Key_Tab);
  EXPECT_EQ(grid_->Col(), 2) << "goTabs: the next cell";
  GridKey(VK_F2);
  // After the Tab the current column is 2, and F2 opens the editor there.
  press(e, Qt::Key_Return);
  EXPECT_FALSE(grid_->EditorMode()) << "Enter ends editing";
  EXPECT_EQ(clicks, 0) << "and is not the default button's";
  // With goTabs removed, Tab leaves the column at 2, and the form moves the focus off both the
  // editor and the grid.
  grid_->SetOptions(grid_->Options() - TGridOptions{goTabs});
  GridKey(VK_F2);
  press(grid_->InplaceEditor(), Qt::Key_Tab);
  EXPECT_EQ(grid_->Col(), 2);
  EXPECT_NE(form_.ActiveControl(), grid_->InplaceEditor()) << "without goTabs the form moves on";
  EXPECT_NE(form_.ActiveControl(), grid_);
}

TEST(EditMask, QtInputMaskTable) {
  struct Case {
    const char* mask;
    const char* qt;
  };
  // Trace of the table: the framework's '0' and '9' swap to '9' and '0'. L/l become A/a, A/a
  // become N/n, and C/c become X/x. '!' and the middle field are dropped, and the blank character
  // follows ';', with '_' when the mask names none. A literal that Qt would read as a mask
  // character, such as H, is escaped, and '_' in the mask becomes a space. An empty mask stays
  // empty.
  const Case cases[] = {
      {"", ""},
      {"!99/99/00;1;_", "00/00/99;_"},
      {"(999)000-0000;0;*", "(000)999-9999;*"},
      {">LL<ll", ">AA<aa;_"},
      {"AaCc#", "NnXx#;_"},
      {"\\A0", "\\A9;_"},
      {"H0", "\\H9;_"},
      {"0_0;1; ", "9 9; "},
  };
  for (const Case& c : cases) EXPECT_EQ(QtInputMask(c.mask), c.qt) << c.mask;
}

}  // namespace
