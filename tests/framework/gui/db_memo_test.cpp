// TDBMemo over an in-memory set on a shown form: memo values shown exactly, typing through the
// field data link, writing back on exit with the value's own line breaks, Escape, read-only,
// AutoDisplay, and the editor's layout properties.
#include "framework/gui/db_memo.h"

#include <QPlainTextEdit>
#include <QScrollBar>

#include "tests/framework/gui/db_control_fixture.h"

namespace {

// Adds a factory that binds a new TDBMemo to source_, plus helpers that read the QPlainTextEdit's
// text and move its cursor to the end.
class DBMemoTest : public DBControlTest {
 protected:
  TDBMemo* MakeMemo(const std::string& FieldName) {
    auto* m = new TDBMemo(&form_);  // owned by the form
    m->SetParent(&form_);
    m->SetBounds(10, 10, 300, 200);
    m->SetDataSource(&source_);
    m->SetDataField(FieldName);
    return m;
  }
  static QPlainTextEdit* Editor(TDBMemo* M) { return static_cast<QPlainTextEdit*>(M->Widget()); }
  static std::string Shown(TDBMemo* M) { return Editor(M)->toPlainText().toStdString(); }
  // Each Type call is preceded by this so the typed text is appended after the stored value.
  static void ToEnd(TDBMemo* M) { Editor(M)->moveCursor(QTextCursor::End); }
};

TEST_F(DBMemoTest, ShowsTheMemoAndFollowsTheRecord) {
  // The first value uses CR LF with a trailing break and the second uses bare LF; the widget shows
  // both with LF only and keeps the first one's final empty line.
  Fill({{"a", "pierwsza\r\ndruga\r\n"}, {"b", "inny\ntekst"}});
  TDBMemo* memo = MakeMemo("NOTE");
  ShowForm();
  EXPECT_EQ(Shown(memo), "pierwsza\ndruga\n") << "the trailing line break is kept";
  set_->Next();
  EXPECT_EQ(Shown(memo), "inny\ntekst");
  // A memo can also bind to a string field; the second record's NAME is "b".
  memo->SetDataField("NAME");
  EXPECT_EQ(Shown(memo), "b");
  set_->Close();
  EXPECT_EQ(Shown(memo), "");
}

TEST_F(DBMemoTest, TypingEditsTheSetAndExitWritesBackWithTheValuesLineBreaks) {
  struct Case {
    const char* what;
    const char* stored;
    const char* written;
  };
  // Worked case: "a\r\nb\r\n" plus the typed "c", Return, "ż" is written as "a\r\nb\r\nc\r\nż";
  // the bare-LF value gets LF breaks, and the empty value, having no break to copy, gets CR LF.
  const Case cases[] = {
      {"CR LF", "a\r\nb\r\n", "a\r\nb\r\nc\r\nż"},
      {"bare LF (a file from Linux)", "a\nb\n", "a\nb\nc\nż"},
      {"empty", "", "c\r\nż"},
  };
  ShowForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewSet();
    Fill({{"r1", c.stored}});
    TDBMemo* memo = MakeMemo("NOTE");
    // Entering and then leaving first checks that a focus round trip alone neither starts an edit
    // nor rewrites the line breaks.
    memo->SetFocus();
    other_->SetFocus();
    EXPECT_EQ(set_->State(), dsBrowse) << "entering and leaving without typing changes nothing";
    EXPECT_EQ(Field("NOTE")->AsString(), c.stored);
    memo->SetFocus();
    ToEnd(memo);
    // The fixture sends "\n" as a Return key carrying "\r" text, as a keyboard would.
    Type(memo, QString::fromUtf8("c\nż"));
    EXPECT_EQ(set_->State(), dsEdit);
    EXPECT_TRUE(memo->Modified());
    EXPECT_EQ(Field("NOTE")->AsString(), c.stored) << "not written on every key";
    other_->SetFocus();
    EXPECT_EQ(Field("NOTE")->AsString(), c.written);
    // Posting must keep the written line breaks exactly, so the value is checked again afterwards.
    set_->Post();
    EXPECT_EQ(Field("NOTE")->AsString(), c.written);
    delete memo;
  }
}

TEST_F(DBMemoTest, PostingTheSetTakesThePendingTextWithoutLeaving) {
  // A navigator's Post button does not take the focus: the set asks its controls for their text.
  Fill({{"r1", "start"}, {"r2", "inny"}});
  TDBMemo* memo = MakeMemo("NOTE");
  ShowForm();
  memo->SetFocus();
  ToEnd(memo);
  Type(memo, " plus");
  // Post is called while the focus is still in the memo: the pending " plus" reaches the field and
  // Modified is cleared.
  set_->Post();
  EXPECT_EQ(Field("NOTE")->AsString(), "start plus");
  EXPECT_FALSE(memo->Modified());
  ToEnd(memo);
  Type(memo, "!");
  set_->Next();  // a move posts the edited record first, with the text
  set_->Prior();
  EXPECT_EQ(Field("NOTE")->AsString(), "start plus!");
  EXPECT_EQ(Shown(memo), "start plus!");
}

TEST_F(DBMemoTest, EscapeAndReadOnly) {
  Fill({{"r1", "tekst"}});
  TDBMemo* memo = MakeMemo("NOTE");
  ShowForm();
  memo->SetFocus();
  ToEnd(memo);
  Type(memo, "xyz");
  EXPECT_TRUE(memo->WantsKey(VK_ESCAPE));
  // Escape puts "tekst" back into the editor; the typing had put the set into edit state, so it is
  // cancelled afterwards and the read-only checks start from browse.
  Key(memo, Qt::Key_Escape, "\x1b");
  EXPECT_EQ(Shown(memo), "tekst");
  EXPECT_FALSE(memo->Modified());
  set_->Cancel();

  // With the control read-only, typed text, Return, Delete and Backspace all leave the text and
  // the set untouched, and the Qt editor itself is read-only.
  memo->SetReadOnly(true);
  ToEnd(memo);
  Type(memo, "abc\n");
  Key(memo, Qt::Key_Delete);
  Key(memo, Qt::Key_Backspace, "\b");
  EXPECT_EQ(Shown(memo), "tekst");
  EXPECT_EQ(set_->State(), dsBrowse);
  EXPECT_TRUE(Editor(memo)->isReadOnly());
  // The control is writable again but the set is read-only, and that alone must refuse the typing.
  memo->SetReadOnly(false);
  set_->SetReadOnly(true);
  Type(memo, "abc");
  EXPECT_EQ(Shown(memo), "tekst") << "a read-only set";
  EXPECT_EQ(set_->State(), dsBrowse);
}

TEST_F(DBMemoTest, WithoutAutoDisplayTheMemoWaitsToBeLoaded) {
  Fill({{"r1", "treść"}, {"r2", "druga"}});
  TDBMemo* memo = MakeMemo("NOTE");
  memo->SetAutoDisplay(false);
  ShowForm();
  set_->Next();
  // Without AutoDisplay, moving to a record shows the field name in parentheses instead of the
  // value.
  EXPECT_EQ(Shown(memo), "(NOTE)");
  EXPECT_FALSE(memo->MemoLoaded());
  memo->SetFocus();
  Type(memo, "x");
  EXPECT_EQ(Shown(memo), "(NOTE)") << "typing is refused until the memo is loaded";
  EXPECT_EQ(set_->State(), dsBrowse);
  // Return loads the memo of the current record, here the second, and the next record move unloads
  // it again.
  Key(memo, Qt::Key_Return, "\r");
  EXPECT_TRUE(memo->MemoLoaded());
  EXPECT_EQ(Shown(memo), "druga");
  set_->Prior();
  EXPECT_EQ(Shown(memo), "(NOTE)");
  // A double-click sent to the viewport, where a QPlainTextEdit receives its mouse events, also
  // loads the memo.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Editor(memo)->viewport(), &dbl);
  EXPECT_EQ(Shown(memo), "treść");
  // With AutoDisplay back on, the next move shows the value at once.
  memo->SetAutoDisplay(true);
  set_->Next();
  EXPECT_EQ(Shown(memo), "druga");
}

TEST_F(DBMemoTest, FontWordWrapAndScrollBarsReachTheEditor) {
  Fill({{"r1", "x"}});
  TDBMemo* memo = MakeMemo("NOTE");
  memo->Font()->SetName("Courier New");
  memo->Font()->SetSize(8);
  memo->SetScrollBars(ssVertical);
  ShowForm();
  EXPECT_EQ(Editor(memo)->font().family(), "Courier New");
  // 8 points at 96 DPI are 8 * 96 / 72 = 10.67 pixels, rounded to 11; the 10 points set below give
  // 13.33, rounded to 13.
  EXPECT_EQ(Editor(memo)->font().pixelSize(), 11) << "8 points at 96 DPI";
  EXPECT_EQ(Editor(memo)->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  // With only the vertical bar, that bar is always on, the horizontal one is off, and lines wrap
  // at the widget width.
  EXPECT_EQ(Editor(memo)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(Editor(memo)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  memo->SetScrollBars(ssBoth);
  EXPECT_EQ(Editor(memo)->lineWrapMode(), QPlainTextEdit::NoWrap)
      << "a horizontal bar turns wrapping off";
  memo->SetScrollBars(ssNone);
  // With no bars, turning word wrap off also gives NoWrap.
  memo->SetWordWrap(false);
  EXPECT_EQ(Editor(memo)->lineWrapMode(), QPlainTextEdit::NoWrap);
  memo->Font()->SetSize(10);
  EXPECT_EQ(Editor(memo)->font().pixelSize(), 13);
}

}  // namespace
