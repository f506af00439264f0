/*
 * Parses RTF text into a TDocument of paragraphs and formatted runs, then renders that model into
 * a QTextDocument. TReader walks the text once and keeps a stack of per-group TState: each '{'
 * copies the parent's state and each '}' drops it. The first control word of a group can name a
 * destination that decides where the group's text goes: shown text, font table, color table, list
 * markers, or skipped. Other control words change the top state's character and paragraph
 * formatting. Runs collect in the reader until \par or a similar word closes a paragraph. Render
 * turns paragraphs into blocks and joins neighbouring matching list paragraphs into one QTextList;
 * LoadText falls back to plain text when the input is not RTF or reading fails.
 */
#include "framework/gui/rtf_reader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <map>

#include "framework/core/utf8.h"
#include "framework/gui/rtf_code_page.h"

namespace rtf {

// Concatenates the text of the runs; a paragraph with no runs gives an empty string.
std::string TParagraph::Text() const {
  std::string s;
  for (const TRun& r : Runs) s += r.Text;
  return s;
}

// Joins paragraphs with a single '\n' between them and none after the last; an empty document
// gives an empty string.
std::string TDocument::PlainText() const {
  std::string s;
  for (std::size_t i = 0; i < Paragraphs.size(); ++i) {
    if (i) s += '\n';
    s += Paragraphs[i].Text();
  }
  return s;
}

// A case-sensitive prefix test; leading whitespace or a BOM makes the text read as not RTF.
bool IsRtf(std::string_view Text) { return Text.starts_with("{\\rtf"); }

namespace {

// What the text of a group is for.
enum class TDest { Text, Skip, FontTable, ColorTable, Pn, PnBefore, PnAfter, ListText };

// Formatting and destination state of one group. Push copies the parent's state, so a nested group
// inherits dest (text inside a skipped group stays skipped) and formatting, and '}' restores the
// parent simply by popping.
struct TState {
  TDest dest = TDest::Text;
  bool owner = false;        // this group chose dest (its end hands the result to the parent)
  bool group_start = false;  // no control word seen yet: the next one may name a destination
  bool ignorable = false;    // after \*: an unknown destination is skipped
  TCharFormat chr;
  int font = -1;
  bool hidden = false;
  TParagraph para;            // formatting only; runs collect in the reader
  bool list_guessed = false;  // para's list comes from \ls or a marker text, not from \pn
  int uc = 1;
};

// The charset default of 1 lets CharsetCodePage fall back to the document code page for fonts
// without \fcharset.
struct TFont {
  std::string name;
  int charset = 1;
  bool named = false;  // the name ended with ';'
};

// Overlong control words and numbers throw. Fonts, colors, font names and captured marker text
// beyond these caps are dropped silently instead.
constexpr std::size_t kMaxWordLength = 32;
constexpr std::size_t kMaxParamDigits = 10;
constexpr std::size_t kMaxFonts = 4096;
constexpr std::size_t kMaxColors = 4096;
constexpr std::size_t kMaxNameBytes = 128;
constexpr std::size_t kMaxCaptureBytes = 64;
constexpr int kMaxTwips = 31680;  // 22 inches: larger indents are damage, not layout

// ASCII letters only; RTF control words are ASCII, so bytes from 0x80 up end a word.
bool IsAlpha(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }

int HexValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

bool IsUnderlineWord(std::string_view W) {
  static constexpr std::string_view kWords[] = {
      "ul",      "uld",        "uldb",      "ulw",        "ulwave",    "uldash",
      "uldashd", "uldashdd",   "ulth",      "ulthd",      "ulthdash",  "ulhwave",
      "ulldash", "ululdbwave", "ulthdashd", "ulthdashdd", "ulthldash", "ulhair"};
  return std::find(std::begin(kWords), std::end(kWords), W) != std::end(kWords);
}

// Destinations whose text is never shown.
bool IsSkippedDestination(std::string_view W) {
  static constexpr std::string_view kWords[] = {"stylesheet",   "info",
                                                "pict",         "object",
                                                "objdata",      "result",
                                                "header",       "headerl",
                                                "headerr",      "headerf",
                                                "footer",       "footerl",
                                                "footerr",      "footerf",
                                                "footnote",     "fldinst",
                                                "listtable",    "listoverridetable",
                                                "rsidtbl",      "generator",
                                                "themedata",    "colorschememapping",
                                                "latentstyles", "datastore",
                                                "xmlnstbl",     "filetbl",
                                                "revtbl",       "userprops",
                                                "nonshppict",   "shp",
                                                "shpinst",      "template",
                                                "docvar",       "xe",
                                                "tc",           "bkmkstart",
                                                "bkmkend",      "annotation",
                                                "atnid",        "atnauthor",
                                                "comment",      "private",
                                                "mmathPr",      "pgdsctbl",
                                                "fchars",       "lchars",
                                                "author",       "operator",
                                                "title",        "subject",
                                                "keywords",     "doccomm",
                                                "company"};
  return std::find(std::begin(kWords), std::end(kWords), W) != std::end(kWords);
}

// Single-pass reader over Text. Run may be called once, because it moves doc_ out and leaves the
// member state behind.
class TReader {
 public:
  TReader(std::string_view Text, const TLimits& Limits) : text_(Text), limits_(Limits) {}

  // Example: for "{\rtf1 Hi}", '{' pushes the root state, \rtf1 sets nothing, "Hi" becomes one
  // run, and '}' empties the stack and saves the root paragraph format. The trailing runs then
  // become one paragraph.
  TDocument Run() {
    if (!IsRtf(text_)) throw ERtfError("The text is not RTF");
    std::size_t i = 0;
    const std::size_t n = text_.size();
    while (i < n) {
      const char c = text_[i];
      if (c == '{') {
        ++i;
        Push();
      } else if (c == '}') {
        ++i;
        Pop();
        // Closing the outermost group ends the read; any bytes after it are ignored rather than
        // parsed.
        if (stack_.empty()) break;  // what follows the document is not part of it
      } else if (c == '\\') {
        i = Control(i);
      } else if (c == '\r' || c == '\n') {
        ++i;
      } else if (Top().dest == TDest::Text && skip_ == 0 && IsPlain(c)) {
        std::size_t end = i + 1;
        while (end < n && IsPlain(text_[end])) ++end;
        Top().group_start = false;
        AppendText(text_.substr(i, end - i));
        i = end;
      } else {
        ++i;
        Byte(static_cast<unsigned char>(c));
      }
    }
    // An unbalanced document throws instead of returning partial content.
    if (!stack_.empty()) throw ERtfError("The RTF text ends inside a group");
    // Text after the last \par still becomes a paragraph, formatted as the root group was when it
    // closed.
    if (!runs_.empty()) EndParagraph(final_para_);
    doc_.CodePage = code_page_;
    return std::move(doc_);
  }

 private:
  static bool IsPlain(char C) { return C >= 0x20 && C < 0x7F && C != '\\' && C != '{' && C != '}'; }

  TState& Top() { return stack_.back(); }

  void Push() {
    // The depth limit bounds the stack at any moment; groups_ counts every group opened over the
    // whole text.
    if (static_cast<int>(stack_.size()) >= limits_.MaxDepth)
      throw ERtfError("The RTF text is nested too deeply");
    if (++groups_ > limits_.MaxGroups) throw ERtfError("The RTF text has too many groups");
    // The root state starts from defaults; a child group copies its parent but must not inherit
    // ownership of the destination or the pending \* and group-start flags.
    TState s = stack_.empty() ? TState{} : stack_.back();
    s.owner = false;
    s.group_start = true;
    s.ignorable = false;
    stack_.push_back(std::move(s));
    skip_ = 0;
  }

  // Only a group that named its destination (owner) hands its result up; inner unnamed groups just
  // vanish with their formatting.
  void Pop() {
    if (stack_.empty()) return;
    TState done = std::move(stack_.back());
    stack_.pop_back();
    skip_ = 0;
    if (stack_.empty()) {
      final_para_ = done.para;
      return;
    }
    if (!done.owner) return;
    TParagraph& parent = Top().para;
    switch (done.dest) {
      case TDest::Pn:
        // A \pn group that set no style leaves the parent's list untouched. A real \pn list clears
        // list_guessed, so a later \listtext or \ls cannot override it.
        if (done.para.List != TListStyle::None) {
          Top().list_guessed = false;
          parent.List = done.para.List;
          parent.ListStart = done.para.ListStart;
          parent.ListPrefix = done.para.ListPrefix;
          parent.ListSuffix = done.para.ListSuffix;
        }
        break;
      case TDest::PnBefore:
        parent.ListPrefix = capture_;
        break;
      case TDest::PnAfter:
        parent.ListSuffix = capture_;
        break;
      case TDest::ListText:
        // Word writes the marker before the paragraph's \pard ... \ls: keep it for \ls.
        marker_ = TParagraph{};
        InferList(capture_, *marker_);
        // A marker only sets the paragraph's list when no \pn list is present; a guessed list may
        // be replaced by a newer guess.
        if (parent.List == TListStyle::None || Top().list_guessed) {
          ApplyList(*marker_, parent);
          Top().list_guessed = true;
        }
        break;
      default:
        break;
    }
  }

  static void ApplyList(const TParagraph& From, TParagraph& To) {
    To.List = From.List;
    To.ListStart = From.ListStart;
    To.ListPrefix = From.ListPrefix;
    To.ListSuffix = From.ListSuffix;
  }

  // The marker text of a list paragraph (\listtext, \pntext) when no \pn describes the list.
  static void InferList(const std::string& Marker, TParagraph& Para) {
    std::size_t k = 0;
    while (k < Marker.size() && (Marker[k] == ' ' || Marker[k] == '\t')) ++k;
    std::size_t digits = k;
    while (digits < Marker.size() && IsDigit(Marker[digits])) ++digits;
    if (digits > k) {
      Para.List = TListStyle::Decimal;
      Para.ListStart = 1;
      std::string suffix = Marker.substr(digits);
      while (!suffix.empty() && (suffix.back() == '\t' || suffix.back() == ' ')) suffix.pop_back();
      Para.ListSuffix = suffix;
      return;
    }
    if (k + 1 < Marker.size() && IsAlpha(Marker[k]) && !IsAlpha(Marker[k + 1])) {
      Para.List = Marker[k] >= 'a' ? TListStyle::LowerAlpha : TListStyle::UpperAlpha;
      Para.ListSuffix = std::string(1, Marker[k + 1]);
      return;
    }
    Para.List = TListStyle::Bullet;
  }

  // Units spent: bytes of text plus kItemUnits per run or paragraph. Passing MaxOutput throws,
  // bounding memory for huge or crafted input.
  void Count(std::size_t Units) {
    output_ += Units;
    if (output_ > limits_.MaxOutput) throw ERtfError("The RTF text is too large to show");
  }

  // The active font's charset decides the code page; an unknown or unset font (-1) uses the
  // document's \ansicpg page.
  int CodePage() {
    const TState& s = Top();
    auto it = fonts_.find(s.font);
    if (it == fonts_.end()) return code_page_;
    return CharsetCodePage(it->second.charset, code_page_);
  }

  // The font name comes from the font table at the moment the text is appended, so a table defined
  // later does not rename earlier runs.
  TCharFormat CurrentFormat() {
    TCharFormat f = Top().chr;
    auto it = fonts_.find(Top().font);
    if (it != fonts_.end()) f.FontName = it->second.name;
    return f;
  }

  void AppendText(std::string_view Utf8) {
    if (pending_high_) {  // a high surrogate without its low half
      pending_high_ = 0;
      AppendText("\xEF\xBF\xBD");
    }
    // Hidden (\v) text is dropped here, after any dangling surrogate has already been replaced.
    if (Top().hidden || Utf8.empty()) return;
    Count(Utf8.size());
    TCharFormat f = CurrentFormat();
    // Consecutive text with an equal format extends the last run instead of starting a new one.
    if (runs_.empty() || !(runs_.back().Format == f)) {
      Count(TLimits::kItemUnits);
      runs_.push_back({std::string(), std::move(f)});
    }
    runs_.back().Text.append(Utf8);
  }

  // A character for the current destination.
  void Char(char32_t Cp) {
    // A pending high surrogate followed by anything but a low surrogate is emitted as a
    // replacement character first, then Cp is handled normally.
    if (pending_high_ && (Cp < 0xDC00 || Cp > 0xDFFF)) {
      pending_high_ = 0;
      Char(utf8::kReplacementChar);
    }
    if (Cp >= 0xD800 && Cp <= 0xDBFF) {
      pending_high_ = Cp;
      return;
    }
    // Example: a high surrogate 0xD83D followed by low 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200
    // = 0x1F600. A low surrogate alone becomes the replacement character.
    if (Cp >= 0xDC00 && Cp <= 0xDFFF) {
      Cp = pending_high_ ? 0x10000 + ((pending_high_ - 0xD800) << 10) + (Cp - 0xDC00)
                         : utf8::kReplacementChar;
      pending_high_ = 0;
    }
    if (Cp < 0x20 && Cp != '\t') return;  // control characters are not text
    if (Cp == 0x2029) Cp = 0x2028;        // a paragraph only ends with \par
    // Qt reads these as frame boundaries and embedded objects.
    if ((Cp >= 0xFDD0 && Cp <= 0xFDEF) || Cp == 0xFFFC) Cp = utf8::kReplacementChar;
    std::string s;
    utf8::Append(s, Cp);
    TState& st = Top();
    switch (st.dest) {
      case TDest::Text:
        AppendText(s);
        break;
      case TDest::FontTable:
        FontName(s);
        break;
      case TDest::PnBefore:
      case TDest::PnAfter:
      case TDest::ListText:
        // Marker captures take whole characters only until kMaxCaptureBytes; later characters are
        // dropped rather than cut mid-sequence.
        if (capture_.size() + s.size() <= kMaxCaptureBytes) capture_ += s;
        break;
      default:
        break;
    }
  }

  // Characters go to the entry chosen by the last \f; once ';' has marked the name complete,
  // further text in that entry is ignored.
  void FontName(const std::string& S) {
    auto it = fonts_.find(font_entry_);
    if (it == fonts_.end() || it->second.named) return;
    if (it->second.name.size() + S.size() <= kMaxNameBytes) it->second.name += S;
  }

  // A byte of text (not an escape).
  void Byte(unsigned char B) {
    if (stack_.empty()) return;
    Top().group_start = false;
    if (skip_ > 0) {
      --skip_;
      return;
    }
    TState& st = Top();
    // ';' ends a font entry's name; trailing spaces before it are trimmed.
    if (st.dest == TDest::FontTable && B == ';') {
      auto it = fonts_.find(font_entry_);
      if (it != fonts_.end()) {
        it->second.named = true;
        while (!it->second.name.empty() && it->second.name.back() == ' ')
          it->second.name.pop_back();
      }
      return;
    }
    if (st.dest == TDest::ColorTable) {
      // Example: "\red255\green128\blue0;" stores 0xFF8000. A ';' with no component before it
      // stores nullopt, so \cf of that index falls back to the default color.
      if (B == ';') EndColor();
      return;
    }
    // Control bytes from text are dropped here, before decoding; only tab passes.
    if (B < 0x20 && B != '\t') return;
    Char(DecodeByte(CodePage(), B));
  }

  void EndColor() {
    if (colors_.size() < kMaxColors)
      colors_.push_back(color_set_ ? std::optional<std::uint32_t>(color_) : std::nullopt);
    color_ = 0;
    color_set_ = false;
  }

  // Indexes outside the table give nullopt, which means default color rather than an error.
  std::optional<std::uint32_t> ColorAt(int Index) const {
    if (Index < 0 || static_cast<std::size_t>(Index) >= colors_.size()) return std::nullopt;
    return colors_[static_cast<std::size_t>(Index)];
  }

  void EndParagraph(const TParagraph& Format) {
    Count(TLimits::kItemUnits);
    // The last \listtext marker belongs to this paragraph only; resetting it keeps the next
    // paragraph's \ls from reusing it.
    marker_.reset();
    // The paragraph takes the format in force when it ends, so formatting words after the text but
    // before \par still apply.
    TParagraph p = Format;
    p.Runs = std::move(runs_);
    runs_.clear();
    doc_.Paragraphs.push_back(std::move(p));
  }

  // A backslash at I: a control word, a control symbol or a hex escape. Returns the next offset.
  std::size_t Control(std::size_t I) {
    const std::size_t n = text_.size();
    // A backslash as the final byte throws.
    if (I + 1 >= n) throw ERtfError("The RTF text ends with a backslash");
    const char c = text_[I + 1];
    if (IsAlpha(c)) {
      std::size_t k = I + 1;
      while (k < n && IsAlpha(text_[k])) ++k;
      if (k - (I + 1) > kMaxWordLength)
        throw ERtfError("The RTF text has an overlong control word at offset " + std::to_string(I));
      const std::string_view word = text_.substr(I + 1, k - (I + 1));
      bool has_param = false;
      bool negative = false;
      long long value = 0;
      // '-' counts as a sign only when a digit follows; otherwise the word has no parameter.
      if (k < n && text_[k] == '-' && k + 1 < n && IsDigit(text_[k + 1])) {
        negative = true;
        ++k;
      }
      const std::size_t digits = k;
      while (k < n && IsDigit(text_[k])) {
        // At most 10 digits are read, so value fits in long long before it is clamped to int.
        if (k - digits >= kMaxParamDigits)
          throw ERtfError("The RTF text has an overlong number at offset " + std::to_string(I));
        value = value * 10 + (text_[k] - '0');
        has_param = true;
        ++k;
      }
      // One space after a control word is its delimiter and not text.
      if (k < n && text_[k] == ' ') ++k;
      value = std::clamp(negative ? -value : value, -2147483648LL, 2147483647LL);
      // \bin skips its parameter's count of raw bytes; without a parameter nothing is skipped.
      if (word == "bin") return Binary(k, has_param ? value : 0);
      Word(word, has_param, static_cast<int>(value));
      return k;
    }
    if (c == '\'') {
      // A \' escape needs two more bytes; a short one throws, and so do non-hex digits.
      if (I + 3 >= n) throw ERtfError("The RTF text ends inside an escape");
      const int hi = HexValue(text_[I + 2]);
      const int lo = HexValue(text_[I + 3]);
      if (hi < 0 || lo < 0)
        throw ERtfError("The RTF text has a bad hexadecimal escape at offset " + std::to_string(I));
      Top().group_start = false;
      if (skip_ > 0) {
        --skip_;
      } else if (Top().dest == TDest::Text || Top().dest == TDest::FontTable ||
                 Top().dest == TDest::PnBefore || Top().dest == TDest::PnAfter ||
                 Top().dest == TDest::ListText) {
        // Color tables, \pn groups and skipped groups ignore escaped bytes.
        Char(DecodeByte(CodePage(), static_cast<unsigned char>(hi * 16 + lo)));
      }
      return I + 4;
    }
    Symbol(c);
    return I + 2;
  }

  std::size_t Binary(std::size_t At, long long Length) {
    Top().group_start = false;
    const std::size_t left = text_.size() - At;
    // Negative lengths skip nothing, and a length past the end stops at the end of the text.
    return At + std::min<std::size_t>(left, static_cast<std::size_t>(std::max(0LL, Length)));
  }

  void Symbol(char C) {
    if (stack_.empty()) return;
    TState& st = Top();
    // \* only marks the group; group_start stays set, so the following word can still name the
    // destination to skip.
    if (C == '*') {
      st.ignorable = true;
      return;
    }
    st.group_start = false;
    if (skip_ > 0) {
      --skip_;
      return;
    }
    switch (C) {
      case '\\':
      case '{':
      case '}':
        // Escaped backslash and braces become literal characters.
        Char(static_cast<unsigned char>(C));
        break;
      case '~':
        Char(0x00A0);
        break;
      case '_':
        Char(0x2011);
        break;
      case '\n':
      case '\r':
        // A backslash before a raw line break acts as \par in shown text and is ignored in other
        // destinations.
        if (st.dest == TDest::Text) EndParagraph(st.para);
        break;
      default:
        break;  // \- (optional hyphen), \| , \: and the unknown ones show nothing
    }
  }

  // The first control word of a group may name a destination; true when it did.
  bool Destination(std::string_view W) {
    // Both flags are cleared on the first word whether or not it names a destination, so only a
    // group's first control word can do so.
    TState& st = Top();
    const bool first = st.group_start;
    const bool ignorable = st.ignorable;
    st.group_start = false;
    st.ignorable = false;
    // Inside a skipped group nothing can open a new destination, so all nested text stays hidden.
    if (!first || st.dest == TDest::Skip) return false;
    auto own = [&](TDest D) {
      st.dest = D;
      st.owner = true;
      return true;
    };
    if (W == "fonttbl") return own(TDest::FontTable);
    if (W == "colortbl") {
      colors_.clear();
      color_ = 0;
      color_set_ = false;
      return own(TDest::ColorTable);
    }
    // \pn starts from an empty list description; Pop copies it to the enclosing paragraph only if
    // a style word set one.
    if (W == "pn" && st.dest == TDest::Text) {
      st.para.List = TListStyle::None;
      st.para.ListStart = 1;
      st.para.ListPrefix.clear();
      st.para.ListSuffix.clear();
      return own(TDest::Pn);
    }
    if ((W == "pntxta" || W == "pntxtb") && st.dest == TDest::Pn) {
      capture_.clear();
      return own(W == "pntxta" ? TDest::PnAfter : TDest::PnBefore);
    }
    if ((W == "pntext" || W == "listtext") && st.dest == TDest::Text) {
      capture_.clear();
      return own(TDest::ListText);
    }
    // The result group keeps its inherited destination, so a field shows its result while \fldinst
    // is skipped.
    if (W == "fldrslt") return false;  // a field's result is shown as text
    // Known destinations are checked before this test, so \* does not hide a font or color table.
    if (ignorable || IsSkippedDestination(W)) return own(TDest::Skip);
    return false;
  }

  void Word(std::string_view W, bool HasParam, int Param) {
    if (stack_.empty()) return;
    if (skip_ > 0) {
      --skip_;
      Top().group_start = false;
      return;
    }
    if (Destination(W)) return;
    TState& st = Top();
    // Toggles read as on without a parameter or with a nonzero one: \b and \b1 turn bold on, \b0
    // turns it off.
    const bool on = !HasParam || Param != 0;
    switch (st.dest) {
      case TDest::Skip:
        return;
      case TDest::FontTable:
        if (W == "f") {
          // New font numbers are accepted only below kMaxFonts; an existing number may always be
          // redefined, which resets its entry.
          if (fonts_.size() < kMaxFonts || fonts_.count(Param)) {
            font_entry_ = Param;
            fonts_[Param] = TFont{};
          }
        } else if (W == "fcharset") {
          auto it = fonts_.find(font_entry_);
          if (it != fonts_.end()) it->second.charset = Param;
        } else if (W == "u") {
          Unicode(Param);
        }
        return;
      case TDest::ColorTable: {
        // Components are clamped to 0..255 and replace only their own byte of color_.
        const std::uint32_t v = static_cast<std::uint32_t>(std::clamp(Param, 0, 255));
        if (W == "red") color_ = (color_ & 0x00FFFF) | (v << 16);
        if (W == "green") color_ = (color_ & 0xFF00FF) | (v << 8);
        if (W == "blue") color_ = (color_ & 0xFFFF00) | v;
        if (W == "red" || W == "green" || W == "blue") color_set_ = true;
        return;
      }
      case TDest::Pn:
        // Later words in the group override earlier ones; \pnlvlbody gives Decimal only when no
        // numbered style has been set yet.
        if (W == "pnlvlblt") st.para.List = TListStyle::Bullet;
        if ((W == "pnlvlbody" || W == "pnlvl") &&
            (st.para.List == TListStyle::None || st.para.List == TListStyle::Bullet))
          st.para.List = TListStyle::Decimal;
        if (W == "pndec") st.para.List = TListStyle::Decimal;
        if (W == "pnlcltr") st.para.List = TListStyle::LowerAlpha;
        if (W == "pnucltr") st.para.List = TListStyle::UpperAlpha;
        if (W == "pnlcrm") st.para.List = TListStyle::LowerRoman;
        if (W == "pnucrm") st.para.List = TListStyle::UpperRoman;
        if (W == "pnstart") st.para.ListStart = std::max(0, Param);
        return;
      case TDest::PnBefore:
      case TDest::PnAfter:
      case TDest::ListText:
        if (W == "u") Unicode(Param);
        if (W == "uc") st.uc = std::clamp(Param, 0, 10);
        if (W == "f") st.font = Param;
        return;
      case TDest::Text:
        break;
    }
    TextWord(W, HasParam, Param, on);
  }

  void Unicode(int Param) {
    const char32_t cp = static_cast<char32_t>(Param < 0 ? Param + 65536 : Param) & 0xFFFF;
    Char(cp);
    // The next uc characters (bytes, escapes, control words or symbols) are the ASCII fallback for
    // readers without Unicode and are dropped.
    skip_ = Top().uc;
  }

  static int Twips(int Param) { return std::clamp(Param, -kMaxTwips, kMaxTwips); }

  void TextWord(std::string_view W, bool HasParam, int Param, bool On) {
    TState& st = Top();
    TCharFormat& chr = st.chr;
    TParagraph& para = st.para;
    // W is never empty here, because Control only builds a word from at least one letter.
    switch (W[0]) {
      case 'a':
        if (W == "ansicpg") code_page_ = Param;
        if (W == "ansi") code_page_ = 1252;
        return;
      case 'b':
        if (W == "b") chr.Bold = On;
        if (W == "bullet") Char(0x2022);
        return;
      case 'c':
        if (W == "cf") chr.Color = ColorAt(Param);
        // \cb0 and \highlight0 clear the background instead of looking up entry 0.
        if (W == "cb") chr.Background = Param > 0 ? ColorAt(Param) : std::nullopt;
        if (W == "cell") Char('\t');
        return;
      case 'd':
        if (W == "deff") {
          deff_ = Param;
          st.font = Param;
        }
        return;
      case 'e':
        if (W == "emdash") Char(0x2014);
        if (W == "endash") Char(0x2013);
        if (W == "emspace") Char(0x2003);
        if (W == "enspace") Char(0x2002);
        return;
      case 'f':
        if (W == "f") st.font = Param;
        // \fs counts half points; the clamp keeps sizes within 1 to 1638 points.
        if (W == "fs" && HasParam && Param > 0) chr.HalfPoints = std::clamp(Param, 2, 3276);
        if (W == "fi") para.FirstIndent = Twips(Param);
        return;
      case 'h':
        if (W == "highlight") chr.Background = Param > 0 ? ColorAt(Param) : std::nullopt;
        return;
      case 'i':
        if (W == "i") chr.Italic = On;
        return;
      case 'l':
        if (W == "line") Char(0x2028);
        if (W == "li") para.LeftIndent = Twips(Param);
        // A \ls list number without a \pn description uses this paragraph's \listtext marker if
        // one was read, else a bullet.
        if (W == "ls" && Param > 0 && (para.List == TListStyle::None || st.list_guessed)) {
          if (marker_)
            ApplyList(*marker_, para);
          else if (para.List == TListStyle::None)
            para.List = TListStyle::Bullet;
          st.list_guessed = true;
        }
        if (W == "lquote") Char(0x2018);
        if (W == "ldblquote") Char(0x201C);
        return;
      case 'n':
        if (W == "nosupersub") chr.Vertical = TVertical::Normal;
        return;
      case 'p':
        // \page, \sect and \row each end a paragraph; together with \cell giving a tab, table rows
        // become tab-separated lines.
        if (W == "par" || W == "page") EndParagraph(para);
        if (W == "pard") {
          // \pard resets all paragraph formatting, including the list, and clears list_guessed so
          // the next marker may set a new one.
          para = TParagraph{};
          st.list_guessed = false;
        }
        if (W == "plain") {
          // \plain resets character formatting, returns to the \deff font and unhides text.
          chr = TCharFormat{};
          st.font = deff_;
          st.hidden = false;
        }
        return;
      case 'q':
        if (W == "ql") para.Align = TAlign::Left;
        if (W == "qr") para.Align = TAlign::Right;
        if (W == "qc") para.Align = TAlign::Center;
        if (W == "qj") para.Align = TAlign::Justify;
        if (W == "qmspace") Char(0x2005);
        return;
      case 'r':
        if (W == "ri") para.RightIndent = Twips(Param);
        if (W == "rquote") Char(0x2019);
        if (W == "rdblquote") Char(0x201D);
        if (W == "row") EndParagraph(para);
        return;
      case 's':
        if (W == "strike" || W == "striked") chr.StrikeOut = On;
        if (W == "sb") para.SpaceBefore = Twips(Param);
        if (W == "sa") para.SpaceAfter = Twips(Param);
        if (W == "super") chr.Vertical = TVertical::Super;
        if (W == "sub") chr.Vertical = TVertical::Sub;
        if (W == "sect") EndParagraph(para);
        return;
      case 't':
        if (W == "tab") Char('\t');
        return;
      case 'u':
        if (W == "u") Unicode(Param);
        if (W == "uc") st.uc = std::clamp(Param, 0, 10);
        if (W == "ulnone") chr.Underline = false;
        if (IsUnderlineWord(W)) chr.Underline = On;
        return;
      case 'v':
        if (W == "v") st.hidden = On;
        return;
      default:
        return;
    }
  }

  std::string_view text_;
  TLimits limits_;
  std::vector<TState> stack_;
  int groups_ = 0;
  std::size_t output_ = 0;
  int skip_ = 0;  // characters still to skip after \u
  char32_t pending_high_ = 0;
  int code_page_ = 1252;
  int deff_ = -1;
  std::map<int, TFont> fonts_;
  int font_entry_ = -1;
  std::vector<std::optional<std::uint32_t>> colors_;
  std::uint32_t color_ = 0;
  bool color_set_ = false;
  std::string capture_;
  std::optional<TParagraph> marker_;  // the list marker read last in this paragraph
  std::vector<TRun> runs_;
  TParagraph final_para_;
  TDocument doc_;
};

// Example: 1440 twips (one inch) gives 96 pixels; integer division truncates toward zero.
int Pixels(int Twips) { return Twips / 15; }  // 96 DPI

QTextBlockFormat BlockFormat(const TParagraph& P, qreal ListIndentWidth) {
  QTextBlockFormat f;
  switch (P.Align) {
    case TAlign::Left:
      f.setAlignment(Qt::AlignLeft);
      break;
    case TAlign::Right:
      f.setAlignment(Qt::AlignRight);
      break;
    case TAlign::Center:
      f.setAlignment(Qt::AlignHCenter);
      break;
    case TAlign::Justify:
      f.setAlignment(Qt::AlignJustify);
      break;
  }
  const bool list = P.List != TListStyle::None;
  // A list's own indent holds the marker, taken from the paragraph's left indent.
  f.setLeftMargin(std::max<qreal>(0, Pixels(P.LeftIndent) - (list ? ListIndentWidth : 0)));
  f.setRightMargin(std::max(0, Pixels(P.RightIndent)));
  // List paragraphs drop the first-line indent, which in RTF usually places the marker.
  f.setTextIndent(list ? 0 : Pixels(P.FirstIndent));
  f.setTopMargin(std::max(0, Pixels(P.SpaceBefore)));
  f.setBottomMargin(std::max(0, Pixels(P.SpaceAfter)));
  return f;
}

QTextCharFormat CharFormat(const TCharFormat& C) {
  QTextCharFormat f;
  f.setFontWeight(C.Bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(C.Italic);
  f.setFontUnderline(C.Underline);
  f.setFontStrikeOut(C.StrikeOut);
  f.setFontPointSize(C.HalfPoints / 2.0);
  if (!C.FontName.empty()) f.setFontFamilies(QStringList{QString::fromStdString(C.FontName)});
  if (C.Vertical == TVertical::Super) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  if (C.Vertical == TVertical::Sub) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  // Colors are stored as 0xRRGGBB.
  auto rgb = [](std::uint32_t V) { return QColor((V >> 16) & 0xFF, (V >> 8) & 0xFF, V & 0xFF); };
  if (C.Color) f.setForeground(rgb(*C.Color));
  if (C.Background) f.setBackground(rgb(*C.Background));
  return f;
}

QTextListFormat::Style ListStyle(TListStyle S) {
  switch (S) {
    case TListStyle::Decimal:
      return QTextListFormat::ListDecimal;
    case TListStyle::LowerAlpha:
      return QTextListFormat::ListLowerAlpha;
    case TListStyle::UpperAlpha:
      return QTextListFormat::ListUpperAlpha;
    case TListStyle::LowerRoman:
      return QTextListFormat::ListLowerRoman;
    case TListStyle::UpperRoman:
      return QTextListFormat::ListUpperRoman;
    default:
      return QTextListFormat::ListDisc;
  }
}

// List paragraphs join one QTextList only when style, prefix, suffix and left indent match;
// ListStart is not compared.
bool SameList(const TParagraph& A, const TParagraph& B) {
  return A.List == B.List && A.ListPrefix == B.ListPrefix && A.ListSuffix == B.ListSuffix &&
         A.LeftIndent == B.LeftIndent;
}

}  // namespace

TDocument Read(std::string_view Text, const TLimits& Limits) { return TReader(Text, Limits).Run(); }

// Rebuilds Document from Model with undo recording off during the build and restored afterwards;
// the whole build is one edit block.
void Render(const TDocument& Model, QTextDocument& Document) {
  Document.clear();
  const bool undo = Document.isUndoRedoEnabled();
  Document.setUndoRedoEnabled(false);
  QTextCursor cursor(&Document);
  cursor.beginEditBlock();
  QTextList* list = nullptr;
  const TParagraph* list_para = nullptr;
  for (std::size_t i = 0; i < Model.Paragraphs.size(); ++i) {
    const TParagraph& p = Model.Paragraphs[i];
    const QTextBlockFormat block = BlockFormat(p, Document.indentWidth());
    const QTextCharFormat first =
        p.Runs.empty() ? QTextCharFormat() : CharFormat(p.Runs.front().Format);
    // clear() leaves one empty block, which the first paragraph reuses so the document does not
    // start with a blank line.
    if (i == 0) {
      cursor.setBlockFormat(block);
      cursor.setBlockCharFormat(first);
    } else {
      cursor.insertBlock(block, first);
    }
    if (p.List == TListStyle::None) {
      // A non-list paragraph ends the current list; a later list paragraph starts a new QTextList
      // even if its format matches.
      list = nullptr;
    } else if (list && list_para && SameList(*list_para, p)) {
      list->add(cursor.block());
    } else {
      QTextListFormat lf;
      lf.setStyle(ListStyle(p.List));
      lf.setIndent(1);
      // Bullets take no prefix or suffix; numbered lists without a suffix get ".".
      if (p.List != TListStyle::Bullet) {
        lf.setNumberPrefix(QString::fromStdString(p.ListPrefix));
        lf.setNumberSuffix(QString::fromStdString(p.ListSuffix.empty() ? "." : p.ListSuffix));
      }
      // createList makes the current block the list's first item.
      list = cursor.createList(lf);
      list_para = &p;
    }
    // The comparison for the next paragraph uses the latest list paragraph, not the list's first
    // one.
    if (list) list_para = &p;
    for (const TRun& r : p.Runs)
      cursor.insertText(QString::fromStdString(r.Text), CharFormat(r.Format));
  }
  cursor.endEditBlock();
  Document.setUndoRedoEnabled(undo);
}

// Returns true only when the text is RTF and was read; otherwise Document gets Value as plain
// text, and Error receives the reader's message when RTF reading failed.
bool LoadText(const std::string& Value, QTextDocument& Document, std::string* Error,
              const TLimits& Limits) {
  if (Error) Error->clear();
  if (IsRtf(Value)) {
    try {
      Render(Read(Value, Limits), Document);
      return true;
    } catch (const ERtfError& e) {
      if (Error) *Error = e.Message();
    }
  }
  QString plain = QString::fromUtf8(Value.data(), static_cast<qsizetype>(Value.size()));
  // Windows line ends become single line breaks so each line becomes one block.
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Document.setPlainText(plain);
  return false;
}

}  // namespace rtf
