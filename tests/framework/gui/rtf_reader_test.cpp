// The RTF reader: character, paragraph and list formatting of the texts a teacher's editor writes,
// code pages and Unicode escapes, the destinations it skips, its errors and limits, and the
// QTextDocument it renders.
#include "framework/gui/rtf_reader.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <functional>
#include <string>

namespace {

using rtf::TAlign;
using rtf::TCharFormat;
using rtf::TListStyle;
using rtf::TParagraph;

// The format of the run holding Text (the first run when several do).
const TCharFormat* FormatOf(const rtf::TDocument& Doc, const std::string& Text) {
  // Runs are searched paragraph by paragraph in document order, and the first run whose text
  // contains Text wins, so a case must pick a substring that no earlier run also holds.
  for (const TParagraph& p : Doc.Paragraphs)
    for (const rtf::TRun& r : p.Runs)
      if (r.Text.find(Text) != std::string::npos) return &r.Format;
  // A null result makes the caller's ASSERT_NE fail and name the searched text, instead of
  // dereferencing nothing.
  return nullptr;
}

TEST(RtfReader, CharacterFormattingFollowsControlWordsAndGroups) {
  // The font table makes \f0 Arial (also the default, through \deff0) and \f1 Courier New. The
  // colour table opens with an empty entry, so index 0 is the automatic colour, index 1 is red
  // (0xFF0000) and index 2 is 0x0080FF.
  const std::string header =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}";
  struct Case {
    const char* body;
    const char* text;
    std::function<bool(const TCharFormat&)> check;
  };
  // Bodies such as "\\b0  c" hold two spaces: the first ends the control word and is swallowed,
  // the second is text, so the run looked for is " c". "plain" expects 24 half-points (12 points)
  // when no \fs is given, and \cf0 returns to the automatic colour, which reads as a zero Color.
  const Case cases[] = {
      {"a \\b bold\\b0  c", "bold", [](auto& f) { return f.Bold && !f.Italic; }},
      {"a \\b bold\\b0  c", " c", [](auto& f) { return !f.Bold; }},
      {"{\\i scoped} after", "after", [](auto& f) { return !f.Italic; }},
      {"{\\i scoped} after", "scoped", [](auto& f) { return f.Italic; }},
      {"\\ul under\\ulnone  not", "under", [](auto& f) { return f.Underline; }},
      {"\\ul under\\ulnone  not", " not", [](auto& f) { return !f.Underline; }},
      {"\\uldb double", "double", [](auto& f) { return f.Underline; }},
      {"\\strike gone\\strike0", "gone", [](auto& f) { return f.StrikeOut; }},
      {"\\fs32 big", "big", [](auto& f) { return f.HalfPoints == 32; }},
      {"plain", "plain", [](auto& f) { return f.HalfPoints == 24 && f.FontName == "Arial"; }},
      {"\\f1 mono", "mono", [](auto& f) { return f.FontName == "Courier New"; }},
      {"\\cf1 red\\cf0  auto", "red", [](auto& f) { return f.Color == 0xFF0000u; }},
      {"\\cf1 red\\cf0  auto", " auto", [](auto& f) { return !f.Color; }},
      {"\\highlight2 marked", "marked", [](auto& f) { return f.Background == 0x0080FFu; }},
      {"\\cb1 shaded", "shaded", [](auto& f) { return f.Background == 0xFF0000u; }},
      {"\\b\\i\\fs40\\f1 x\\plain  reset", "reset",
       [](auto& f) { return !f.Bold && !f.Italic && f.HalfPoints == 24 && f.FontName == "Arial"; }},
      {"E=mc\\super 2\\nosupersub", "2",
       [](auto& f) { return f.Vertical == rtf::TVertical::Super; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Each body is wrapped in the shared header and a closing brace so it forms a complete
    // document.
    const rtf::TDocument doc = rtf::Read(header + c.body + "}");
    const TCharFormat* f = FormatOf(doc, c.text);
    ASSERT_NE(f, nullptr) << c.text;
    EXPECT_TRUE(c.check(*f)) << c.text;
  }
}

TEST(RtfReader, ParagraphFormattingAppliesAtParAndLastsUntilPard) {
  // The last paragraph has no closing \par yet still counts, so five paragraphs are expected.
  const rtf::TDocument doc = rtf::Read(
      "{\\rtf1\\ansi\\pard\\qc centred\\par"
      "\\qr\\li720\\ri360\\fi-360\\sb120\\sa240 right\\par "
      "still right\\par"
      "\\pard\\qj justified\\par"
      "\\pard last without par}");
  // Indents and spacing stay in twips as written: \li720 is kept as 720 and \fi-360 as -360.
  ASSERT_EQ(doc.Paragraphs.size(), 5u);
  EXPECT_EQ(doc.Paragraphs[0].Align, TAlign::Center);
  const TParagraph& right = doc.Paragraphs[1];
  EXPECT_EQ(right.Align, TAlign::Right);
  EXPECT_EQ(right.LeftIndent, 720);
  EXPECT_EQ(right.RightIndent, 360);
  EXPECT_EQ(right.FirstIndent, -360);
  EXPECT_EQ(right.SpaceBefore, 120);
  EXPECT_EQ(right.SpaceAfter, 240);
  EXPECT_EQ(doc.Paragraphs[2].Align, TAlign::Right) << "paragraph formatting outlives \\par";
  EXPECT_EQ(doc.Paragraphs[2].LeftIndent, 720);
  EXPECT_EQ(doc.Paragraphs[3].Align, TAlign::Justify);
  EXPECT_EQ(doc.Paragraphs[3].LeftIndent, 0) << "\\pard resets";
  EXPECT_EQ(doc.Paragraphs[4].Text(), "last without par");
  EXPECT_EQ(doc.PlainText(), "centred\nright\nstill right\njustified\nlast without par");
}

TEST(RtfReader, ListsFromParagraphNumberingAndFromListText) {
  struct Case {
    const char* what;
    const char* rtf;
    TListStyle style;
    const char* suffix;
    int start;
  };
  // Each case writes a two-item list in one of two forms: the \pn destination, with \pntext
  // carrying the visible marker, or \listtext, with or without \ls. Style, suffix and start come
  // from \pnlvlblt, \pndec, \pnucltr, \pntxta and \pnstart, or else from the \listtext marker
  // itself ("1)" gives Decimal with ")", "a." gives LowerAlpha with "."). The marker text must
  // never reach the paragraph text.
  const Case cases[] = {
      {"bullet (\\pn)",
       "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}\\pard{\\pntext\\f1\\'B7\\tab}"
       "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 one\\par"
       "{\\pntext\\f1\\'B7\\tab}two\\par}",
       TListStyle::Bullet, "", 1},
      {"numbered (\\pn)",
       "{\\rtf1\\pard{\\pntext\\f0 3.\\tab}{\\*\\pn\\pnlvlbody\\pnindent0\\pnstart3\\pndec"
       "{\\pntxta.}}\\fi-360\\li720 one\\par{\\pntext\\f0 4.\\tab}two\\par}",
       TListStyle::Decimal, ".", 3},
      {"upper letters (\\pn)",
       "{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pnucltr{\\pntxta)}}one\\par two\\par}",
       TListStyle::UpperAlpha, ")", 1},
      {"bullet (\\listtext)",
       "{\\rtf1{\\fonttbl{\\f3\\fcharset2 Symbol;}}\\pard\\ls1 {\\listtext\\pard\\plain\\f3 "
       "\\'b7\\tab}one\\par{\\listtext\\pard\\plain\\f3 \\'b7\\tab}two\\par}",
       TListStyle::Bullet, "", 1},
      {"numbered (\\listtext)",
       "{\\rtf1\\pard{\\listtext 1)\\tab}one\\par{\\listtext 2)\\tab}two\\par}",
       TListStyle::Decimal, ")", 1},
      {"numbered (\\listtext before \\pard ... \\ls, as Word writes)",
       "{\\rtf1{\\listtext\\pard\\plain 1.\\tab}\\pard\\plain\\fi-360\\li720\\ls1 one\\par"
       "{\\listtext\\pard\\plain 2.\\tab}\\pard\\plain\\fi-360\\li720\\ls1 two\\par}",
       TListStyle::Decimal, ".", 1},
      {"lower letters (\\listtext)", "{\\rtf1\\pard{\\listtext a.\\tab}one\\par two\\par}",
       TListStyle::LowerAlpha, ".", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const rtf::TDocument doc = rtf::Read(c.rtf);
    // The second paragraph gets the same list settings even where, as in both letter cases, it
    // repeats no marker or \pn group at all.
    ASSERT_EQ(doc.Paragraphs.size(), 2u);
    for (const TParagraph& p : doc.Paragraphs) {
      EXPECT_EQ(p.List, c.style);
      EXPECT_EQ(p.ListSuffix, c.suffix);
      EXPECT_EQ(p.ListStart, c.start);
    }
    EXPECT_EQ(doc.PlainText(), "one\ntwo") << "the marker text is the list's, not the paragraph's";
  }
  // \pard resets paragraph formatting, so the paragraph after it leaves the list.
  const rtf::TDocument ended = rtf::Read("{\\rtf1{\\*\\pn\\pnlvlblt}item\\par\\pard after\\par}");
  EXPECT_EQ(ended.Paragraphs[1].List, TListStyle::None);
}

TEST(RtfReader, PolishCharactersFromCodePagesAndUnicode) {
  struct Case {
    const char* what;
    const char* rtf;
    const char* text;
  };
  const Case cases[] = {
      {"\\ansicpg1250",
       "{\\rtf1\\ansi\\ansicpg1250 \\'b9\\'ea\\'9c\\'b3\\'bf\\'9f\\'e6\\'f1\\'f3"
       "\\'a5\\'ca\\'8c\\'a3\\'af\\'8f\\'c6\\'d1\\'d3}",
       "ąęśłżźćńóĄĘŚŁŻŹĆŃÓ"},
      {"font charset 238 in a 1252 document",
       "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset238 Arial CE;}}"
       "\\f1 \\'b9\\'ea\\f0 \\'e9}",
       "ąęé"},
      {"8-bit text in the code page", "{\\rtf1\\ansicpg1250 \xb9\xea}", "ąę"},
      {"\\u with one fallback", "{\\rtf1\\u261?\\u322?\\u378?}", "ąłź"},
      {"\\uc0", "{\\rtf1\\uc0\\u261\\u347 x}", "ąśx"},
      {"\\uc2 skips hex escapes", "{\\rtf1\\ansicpg1250\\uc2\\u261\\'b9\\'b9 z}", "ą z"},
      {"negative values", "{\\rtf1\\u-3913?}", "\xEF\x82\xB7"},
      {"surrogate pair", "{\\rtf1\\u-10179?\\u-8704?}", "\xF0\x9F\x98\x80"},
      {"lone surrogate", "{\\rtf1\\u-10179?x}", "\xEF\xBF\xBDx"},
      {"fallback ends at a group", "{\\rtf1\\uc3{\\u261}b}", "ąb"},
      {"symbols", "{\\rtf1 a\\~b\\emdash c\\{\\}\\\\\\tab d\\line e}",
       "a\xC2\xA0"
       "b\xE2\x80\x94"
       "c{}\\\td\xE2\x80\xA8"
       "e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the plain text is compared here; formatting is not checked.
    EXPECT_EQ(rtf::Read(c.rtf).PlainText(), c.text);
  }
}

TEST(RtfReader, SkipsDestinationsThatAreNotShown) {
  // Most groups here are destinations dropped whole: the tables, \info, \*\generator, \pict,
  // \object together with its \result, \header, and any unknown \* group. A field contributes only
  // its \fldrslt text. \bin4 takes the next four bytes "{}}}" as raw data, so their braces open
  // and close nothing, and \v ... \v0 is hidden text.
  const rtf::TDocument doc = rtf::Read(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
      "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Tytul}{\\author Ktos}}{\\*\\generator Ed;}"
      "{\\*\\unknowndest hidden}{\\*\\bkmkstart b}A"
      "{\\pict\\wmetafile8 0123abcd}B{\\object{\\*\\objdata 00}{\\result R}}"
      "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt C}}"
      "\\bin4 {}}}D{\\header H}\\v secret\\v0 E}");
  EXPECT_EQ(doc.PlainText(), "ABCDE");
}

TEST(RtfReader, DamagedTextsRaiseClearErrors) {
  struct Case {
    std::string rtf;
    const char* message;
  };
  // Each case must raise an ERtfError whose message contains the phrase. A control word of 33
  // letters is already too long, and an eleven-digit number lies beyond the int range, whose
  // largest value is 2147483647.
  const Case cases[] = {
      {"plain words", "not RTF"},
      {"{\\rtf1 {\\b unclosed}", "ends inside a group"},
      {"{\\rtf1 x\\'4g}", "bad hexadecimal escape"},
      {"{\\rtf1 x\\'4", "ends inside an escape"},
      {"{\\rtf1 x\\", "ends with a backslash"},
      {"{\\rtf1 \\" + std::string(33, 'b') + " x}", "overlong control word"},
      {"{\\rtf1 \\fs12345678901 x}", "overlong number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    // ADD_FAILURE catches a text that parses without throwing; an exception of any other type
    // escapes and fails the test as well.
    try {
      rtf::Read(c.rtf);
      ADD_FAILURE() << "no error";
    } catch (const ERtfError& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
  }
  // Reading stops at the brace that closes the root group, so the unbalanced "{" after it raises
  // nothing.
  EXPECT_EQ(rtf::Read("{\\rtf1 done} trailing {").PlainText(), "done")
      << "what follows the document is not read";
}

TEST(RtfReader, LimitsBoundDepthGroupsAndOutputWithoutRecursion) {
  // The limits here are 50 levels of nesting, 1000 groups and 5000 units of output, and the cases
  // below probe each one at its edge.
  const rtf::TLimits limits{50, 1000, 5000};
  auto nested = [](int Depth) {
    // The root group is one level, so Depth-1 extra braces give exactly Depth levels, and
    // nested(50) is the deepest text these limits accept.
    return "{\\rtf1 " + std::string(Depth - 1, '{') + "deep" + std::string(Depth - 1, '}') + "}";
  };
  EXPECT_EQ(rtf::Read(nested(50), limits).PlainText(), "deep");
  EXPECT_THROW(rtf::Read(nested(51), limits), ERtfError);
  // Far deeper than any stack would take if groups recursed.
  try {
    // With no limits argument the default depth limit applies; a million levels must be refused by
    // a counter rather than by exhausting the call stack.
    rtf::Read(nested(1000000));
    ADD_FAILURE() << "no error";
  } catch (const ERtfError& e) {
    EXPECT_NE(e.Message().find("nested too deeply"), std::string::npos);
  }
  std::string groups = "{\\rtf1 ";
  for (int i = 0; i < 1000; ++i) groups += "{x}";
  EXPECT_THROW(rtf::Read(groups + "}", limits), ERtfError) << "1001 groups with the root";
  // Dropping the last "{x}" leaves 999 inner groups plus the root, 1000 in all, which pass and
  // yield 999 x's; 1000 inner groups make 1001 and are refused.
  EXPECT_EQ(rtf::Read(groups.substr(0, groups.size() - 3) + "}", limits).PlainText().size(), 999u);
  const std::string text(5000, 'a');
  // 5000 characters of plain text already exceed the output limit.
  EXPECT_THROW(rtf::Read("{\\rtf1 " + text + "}", limits), ERtfError);
  std::string formats = "{\\rtf1 ";
  // The 2000 repetitions make only 4000 characters, under the limit of 5000, but about 4000 runs,
  // so "too large" shows that runs count toward output too.
  for (int i = 0; i < 2000; ++i) formats += "\\b a\\b0 b";
  try {
    rtf::Read(formats + "}", limits);
    ADD_FAILURE() << "no error";
  } catch (const ERtfError& e) {
    EXPECT_NE(e.Message().find("too large"), std::string::npos) << "runs count as output";
  }
  std::string paragraphs = "{\\rtf1 ";
  // The 400 \par produce no text at all, so only the cost counted per paragraph can push this past
  // the limit.
  for (int i = 0; i < 400; ++i) paragraphs += "\\par ";
  try {
    rtf::Read(paragraphs + "}", limits);
    ADD_FAILURE() << "no error";
  } catch (const ERtfError& e) {
    EXPECT_NE(e.Message().find("too large"), std::string::npos) << "empty paragraphs count too";
  }
}

// ---- rendering

QTextBlock BlockAt(QTextDocument& Doc, int N) { return Doc.findBlockByNumber(N); }

QTextCharFormat CharAt(QTextDocument& Doc, int Block, int Offset) {
  QTextCursor c(BlockAt(Doc, Block));
  // QTextCursor::charFormat gives the format of the character before the cursor, so the position
  // is one past Offset to read the character at Offset.
  c.setPosition(BlockAt(Doc, Block).position() + Offset + 1);
  return c.charFormat();
}

TEST(RtfRender, FormattingReachesTheDocument) {
  QTextDocument doc;
  // Half-points halve into points, so \fs28 becomes 14 pt and \fs20 becomes 10 pt. The colour
  // table's empty first entry makes \cf1 red and \highlight2 blue.
  const bool formatted = rtf::LoadText(
      "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}"
      "{\\f1\\fmodern Courier New;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "\\pard\\qc\\b\\fs28 Zadanie\\b0\\par"
      "\\pard\\qj\\li1440\\ri720\\fi300\\sb150\\sa300\\fs20 Zwr\\'f3\\'e6 \\i uwag\\'ea\\i0  na "
      "\\ul b\\u322?\\'eadne\\ulnone  \\cf1 dane\\cf0  \\highlight2 tu\\highlight0  \\strike x"
      "\\strike0  \\f1 kod\\par"
      "\\pard\\qr prawo\\par}",
      doc);
  ASSERT_TRUE(formatted);
  EXPECT_EQ(doc.toPlainText().toStdString(), "Zadanie\nZwróć uwagę na błędne dane tu x kod\nprawo");
  ASSERT_EQ(doc.blockCount(), 3);
  // Only the horizontal bits of the alignment are compared, since the block may also carry
  // vertical flags.
  EXPECT_EQ(BlockAt(doc, 0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_TRUE(CharAt(doc, 0, 0).fontWeight() == QFont::Bold);
  EXPECT_EQ(CharAt(doc, 0, 0).fontPointSize(), 14.0);
  EXPECT_EQ(CharAt(doc, 0, 0).fontFamilies().toStringList(), QStringList{"Arial"});

  // Twips convert at 1440 per inch and 96 pixels per inch, which is 15 twips per pixel: \li1440
  // gives 96, \ri720 48, \fi300 20, \sb150 10 and \sa300 20.
  const QTextBlockFormat body = BlockAt(doc, 1).blockFormat();
  EXPECT_EQ(body.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
  EXPECT_EQ(body.leftMargin(), 96.0) << "1440 twips are an inch: 96 pixels";
  EXPECT_EQ(body.rightMargin(), 48.0);
  EXPECT_EQ(body.textIndent(), 20.0);
  EXPECT_EQ(body.topMargin(), 10.0);
  EXPECT_EQ(body.bottomMargin(), 20.0);
  const std::string text = BlockAt(doc, 1).text().toStdString();
  // Offsets are looked up in the block's own text, so the checks never depend on counting the
  // Polish letters by hand.
  auto at = [&](const char* Word) {
    return static_cast<int>(BlockAt(doc, 1).text().indexOf(QString::fromUtf8(Word)));
  };
  ASSERT_GE(at("uwagę"), 0) << text;
  EXPECT_FALSE(CharAt(doc, 1, 0).fontWeight() == QFont::Bold);
  EXPECT_EQ(CharAt(doc, 1, 0).fontPointSize(), 10.0);
  EXPECT_TRUE(CharAt(doc, 1, at("uwagę")).fontItalic());
  EXPECT_FALSE(CharAt(doc, 1, at(" na")).fontItalic());
  EXPECT_TRUE(CharAt(doc, 1, at("błędne")).fontUnderline());
  EXPECT_EQ(CharAt(doc, 1, at("dane")).foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(CharAt(doc, 1, at("tu")).background().color(), QColor(0, 0, 255));
  // After \highlight0 the text carries no background brush property at all, not merely an empty
  // one.
  EXPECT_FALSE(CharAt(doc, 1, at(" na")).hasProperty(QTextFormat::BackgroundBrush));
  EXPECT_TRUE(CharAt(doc, 1, at("x ")).fontStrikeOut());
  EXPECT_EQ(CharAt(doc, 1, at("kod")).fontFamilies().toStringList(), QStringList{"Courier New"});
  EXPECT_EQ(BlockAt(doc, 2).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST(RtfRender, ListsBecomeQtLists) {
  QTextDocument doc;
  // Two lists are separated by \pard, and the numbered list's \pntxta) gives it a ")" suffix.
  ASSERT_TRUE(rtf::LoadText(
      "{\\rtf1\\pard{\\*\\pn\\pnlvlblt}\\li720 a\\par b\\par"
      "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta)}}\\li720 one\\par two\\par three\\par"
      "\\pard plain\\par}",
      doc));
  // Six blocks are expected: two bullets, three numbers and the plain paragraph after the last
  // \pard.
  ASSERT_EQ(doc.blockCount(), 6);
  QTextList* bullets = BlockAt(doc, 0).textList();
  ASSERT_NE(bullets, nullptr);
  EXPECT_EQ(bullets->format().style(), QTextListFormat::ListDisc);
  EXPECT_EQ(bullets->count(), 2);
  // Consecutive items share one QTextList object, and the numbered paragraphs get a different one.
  EXPECT_EQ(BlockAt(doc, 1).textList(), bullets);
  QTextList* numbers = BlockAt(doc, 2).textList();
  ASSERT_NE(numbers, nullptr);
  EXPECT_NE(numbers, bullets);
  EXPECT_EQ(numbers->format().style(), QTextListFormat::ListDecimal);
  EXPECT_EQ(numbers->format().numberSuffix(), ")");
  EXPECT_EQ(numbers->count(), 3);
  // Block 4 is the third item of a list counting from 1, hence "3)".
  EXPECT_EQ(numbers->itemText(BlockAt(doc, 4)), "3)");
  EXPECT_EQ(BlockAt(doc, 5).textList(), nullptr);
  EXPECT_EQ(doc.toPlainText().toStdString(), "a\nb\none\ntwo\nthree\nplain");
}

TEST(RtfRender, PlainAndDamagedValuesShowAsPlainText) {
  struct Case {
    std::string value;
    std::string shown;
    bool error;
  };
  // LoadText returns false in every case. Text that is not RTF, which includes RTF preceded by a
  // space, is shown verbatim with CRLF turned into a newline and no error. Damaged RTF is also
  // shown verbatim, but it reports an error.
  const Case cases[] = {
      {"Zwykły tekst\r\nw dwóch wierszach", "Zwykły tekst\nw dwóch wierszach", false},
      {" {\\rtf1 leading space}", " {\\rtf1 leading space}", false},
      {"{\\rtf1 {\\b cut off", "{\\rtf1 {\\b cut off", true},
      {"{\\rtf1 " + std::string(300, '{'), "{\\rtf1 " + std::string(300, '{'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.substr(0, 30));
    QTextDocument doc;
    // The error starts non-empty, so the check proves that LoadText clears it when there is no
    // error rather than leaving it alone.
    std::string error = "stale";
    EXPECT_FALSE(rtf::LoadText(c.value, doc, &error));
    EXPECT_EQ(doc.toPlainText().toStdString(), c.shown);
    EXPECT_EQ(error.empty(), !c.error) << error;
  }
}

}  // namespace
