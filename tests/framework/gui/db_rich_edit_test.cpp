// TDBRichEdit over an in-memory set on a shown form: RTF values shown formatted, other values and
// RTF the reader refuses shown as plain text, record moves, and editing limited to plain values.
#include "framework/gui/db_rich_edit.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include "tests/framework/gui/db_control_fixture.h"

namespace {

// A formatted value with a centered bold first paragraph and an italic word in the second, the
// record the tests check formatting on.
const char kTask[] =
    "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}"
    "\\pard\\qc\\b\\fs24 Zadanie\\b0\\par\\pard Oblicz \\i sum\\'ea\\i0 .\\par}";

// Adds a factory that binds a TDBRichEdit to source_, plus helpers that read the control's
// document and its QTextEdit.
class DBRichEditTest : public DBControlTest {
 protected:
  TDBRichEdit* MakeRich(const std::string& FieldName) {
    auto* r = new TDBRichEdit(&form_);  // owned by the form
    r->SetParent(&form_);
    r->SetBounds(10, 10, 300, 200);
    r->SetDataSource(&source_);
    r->SetDataField(FieldName);
    return r;
  }
  static std::string Shown(TDBRichEdit* R) { return R->Document()->toPlainText().toStdString(); }
  static QTextEdit* Editor(TDBRichEdit* R) { return static_cast<QTextEdit*>(R->Widget()); }
};

TEST_F(DBRichEditTest, ShowsRtfFormattedAndOtherValuesAsPlainText) {
  // Four records: RTF, plain text with CR LF, RTF with an unclosed group, and RTF opened 5000
  // groups deep.
  Fill({{"rtf", kTask},
        {"plain", "Zwykły tekst\r\nzadania"},
        {"damaged", "{\\rtf1 {\\b no end"},
        {"deep", "{\\rtf1 " + std::string(5000, '{')}});
  TDBRichEdit* rich = MakeRich("NOTE");
  // Read-only, so this test looks only at how each value is shown.
  rich->SetReadOnly(true);
  ShowForm();
  // The control's document is the editor's own, so the formats read from it are the ones on
  // screen.
  EXPECT_EQ(Editor(rich)->document(), rich->Document());
  EXPECT_TRUE(rich->Formatted());
  EXPECT_EQ(Shown(rich), "Zadanie\nOblicz sumę.");
  const QTextBlock title = rich->Document()->firstBlock();
  EXPECT_EQ(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(title.begin().fragment().charFormat().fontWeight(), QFont::Bold);
  const QTextBlock body = title.next();
  bool italic_sum = false;
  for (auto it = body.begin(); !it.atEnd(); ++it)
    if (it.fragment().text() == QString::fromUtf8("sumę"))
      italic_sum = it.fragment().charFormat().fontItalic();
  EXPECT_TRUE(italic_sum);

  set_->Next();
  EXPECT_FALSE(rich->Formatted());
  EXPECT_EQ(Shown(rich), "Zwykły tekst\nzadania");
  EXPECT_EQ(rich->RtfError(), "");
  // A value the reader refuses is shown raw and RtfError says why; moving back to a readable value
  // clears the error.
  set_->Next();
  EXPECT_FALSE(rich->Formatted());
  EXPECT_EQ(Shown(rich), "{\\rtf1 {\\b no end");
  EXPECT_NE(rich->RtfError().find("ends inside a group"), std::string::npos);
  set_->Next();
  EXPECT_FALSE(rich->Formatted());
  // The deep value is shown whole: the 7 characters of the "{\rtf1 " prefix plus 5000 braces make
  // 5007.
  EXPECT_EQ(Shown(rich).size(), 5007u);
  EXPECT_NE(rich->RtfError().find("nested too deeply"), std::string::npos);
  set_->First();
  EXPECT_TRUE(rich->Formatted());
  EXPECT_EQ(rich->RtfError(), "");
}

TEST_F(DBRichEditTest, OnlyPlainValuesAreEditedAndWrittenBack) {
  Fill({{"rtf", kTask}, {"plain", "linia"}});
  TDBRichEdit* rich = MakeRich("NOTE");
  ShowForm();
  // On the formatted record the editor is read-only, and typing neither starts an edit nor changes
  // the text.
  rich->SetFocus();
  Type(rich, "abc");
  EXPECT_EQ(set_->State(), dsBrowse) << "formatting would be lost: a formatted value is not edited";
  EXPECT_TRUE(Editor(rich)->isReadOnly());
  EXPECT_EQ(Shown(rich), "Zadanie\nOblicz sumę.");

  set_->Next();
  Editor(rich)->moveCursor(QTextCursor::End);
  // On the plain record typing works; "linia" has no line break to copy, so the typed Return is
  // written as CR LF.
  Type(rich, QString::fromUtf8("\nżółw"));
  EXPECT_EQ(set_->State(), dsEdit);
  EXPECT_TRUE(rich->Modified());
  other_->SetFocus();
  EXPECT_EQ(Field("NOTE")->AsString(), "linia\r\nżółw");
  set_->Post();

  // A read-only control refuses typing even on a plain value.
  rich->SetReadOnly(true);
  rich->SetFocus();
  Type(rich, "x");
  EXPECT_EQ(set_->State(), dsBrowse);
  EXPECT_EQ(Shown(rich), "linia\nżółw");
}

}  // namespace
