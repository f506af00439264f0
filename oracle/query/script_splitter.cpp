/*
 * Splits script lines into SQL statements, PL/SQL blocks and script commands, and joins commands
 * back into lines so that splitting the result gives the same commands. WalkSQL is the one lexer:
 * it tags each character as code, string or comment, and StripScriptComments, LastCodeCharacter
 * and EndsInComment build on it. TSplitter gathers lines until a command is complete. Its first
 * words decide whether the command is SQL, and a PL/SQL block switches the terminator from ";" to
 * a "/" line. Add strips whichever terminator was used, and JoinScript appends it again.
 */
#include "oracle/query/script_splitter.h"

#include <algorithm>
#include <array>

#include "framework/core/string_utils.h"

namespace {

enum class TState { Normal, Quoted, Block, Line };

// Walks Text as SQL: Visit(index, state) for every character, in the state it belongs to (the
// quotes to their string, "/*", "*/", "--" and the line end to their comment). With Hints, "/*+"
// and "--+" do not open comments: hints are text.
// Returns the state after the last character (Block: a "/*" comment left open).
template <class F>
TState WalkSQL(std::string_view Text, bool Hints, F&& Visit) {
  TState state = TState::Normal;
  size_t i = 0;
  while (i < Text.size()) {
    const char c = Text[i];
    const char next = i + 1 < Text.size() ? Text[i + 1] : '\0';
    switch (state) {
      case TState::Normal: {
        const bool block = c == '/' && next == '*';
        const bool line = c == '-' && next == '-';
        const bool hint = Hints && i + 2 < Text.size() && Text[i + 2] == '+';
        if ((block || line) && !hint) {
          state = block ? TState::Block : TState::Line;
          Visit(i, state);
          Visit(i + 1, state);
          i += 2;
        } else {
          // The opening quote is tagged Quoted. A doubled quote inside a string closes the string
          // and opens it again, which leaves the state correct.
          if (c == '\'') state = TState::Quoted;
          Visit(i++, state);
        }
        break;
      }
      case TState::Quoted:
        Visit(i++, state);
        if (c == '\'') state = TState::Normal;
        break;
      case TState::Block:
        Visit(i++, state);
        if (c == '*' && next == '/') {
          Visit(i++, state);
          state = TState::Normal;
        }
        break;
      case TState::Line:
        Visit(i++, state);
        // A CRLF belongs entirely to the comment, and a lone '\r' does not end it.
        if (c == '\r' && next == '\n') Visit(i++, state);
        if (c == '\n' || (c == '\r' && next == '\n')) state = TState::Normal;
        break;
    }
  }
  return state;
}

bool IsWordCharacter(unsigned char c) {
  // '"', '.', '@' and bytes above 127 count as word characters, so quoted or qualified names such
  // as SCOTT.EMP and UTF-8 names each stay one word.
  return c == '"' || c == '#' || c == '$' || c == '.' || c == '@' || c == '_' ||
         (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c > 127;
}

// Index of the last character of Text that is neither blank nor inside a comment, or npos.
size_t LastCodeCharacter(std::string_view Text) {
  size_t last = std::string_view::npos;
  WalkSQL(Text, false, [&](size_t i, TState state) {
    const unsigned char c = static_cast<unsigned char>(Text[i]);
    // Characters inside strings count as code, so a ';' inside quotes can be the last code
    // character.
    if ((state == TState::Normal || state == TState::Quoted) && c > ' ') last = i;
  });
  return last;
}

// Whether Text ends inside a comment (a ";" appended there would be lost): a "--" comment on its
// last line, or a "/*" comment never closed.
bool EndsInComment(std::string_view Text) {
  // A text that ends inside an open string is not counted as ending in a comment.
  const TState end = WalkSQL(Text, false, [](size_t, TState) {});
  return end == TState::Line || end == TState::Block;
}

size_t CountQuotes(std::string_view Text) { return size_t(std::count(Text.begin(), Text.end(), '\'')); }

// The value of the first "-- NAME = value" line of Text.
std::string CommandName(std::string_view Text) {
  size_t start = 0;
  // The <= bound also covers a last line with no newline. Trim removes the '\r' of CRLF lines.
  while (start <= Text.size()) {
    size_t end = Text.find('\n', start);
    if (end == std::string_view::npos) end = Text.size();
    std::string line = Trim(Text.substr(start, end - start));
    const size_t equals = line.find('=');
    if (line.rfind("--", 0) == 0 && equals != std::string::npos &&
        UpperCase(Trim(std::string_view(line).substr(2, equals - 2))) == "NAME") {
      std::string value = Trim(std::string_view(line).substr(equals + 1));
      // Quotes are removed only when something lies between them, so '' stays as it is.
      if (value.size() >= 3 && (value.front() == '"' || value.front() == '\'') &&
          value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      return value;
    }
    start = end + 1;
  }
  return "";
}

bool IsKnown(const std::string& Word, std::initializer_list<const char*> Words) {
  return std::any_of(Words.begin(), Words.end(), [&](const char* w) { return Word == w; });
}

// Builds commands line by line.
class TSplitter {
 public:
  void Line(const std::string& Untrimmed, int Index) {
    std::string line = TrimRight(Untrimmed);
    // A line such as "/ -- run it" counts as a bare "/".
    if (line.rfind("/", 0) == 0 && StripScriptComments(line) == "/") line = "/";
    if (current_.empty()) {
      // Blank lines between commands belong to none. A "/" after a finished command would only
      // run it again: it has run already.
      if (line.empty() || StripScriptComments(line) == "/") {
        // Each line advances the offset by its untrimmed length plus 2, the CRLF that Rebuild puts
        // between lines, whatever the file used.
        offset_ += int(Untrimmed.size()) + 2;
        return;
      }
      first_line_ = Index;
      first_offset_ = offset_;
      current_ = line;
    } else {
      current_ += "\r\n" + line;
    }
    offset_ += int(Untrimmed.size()) + 2;
    const std::string stripped = StripScriptComments(current_);
    // The classification is redone until four words have been seen, so a statement whose first
    // words span lines is classified once those words arrive.
    if (words_.size() < 4) {
      words_ = ScriptWords(stripped);
      sql_ = IsSQLCommand(words_.empty() ? "" : words_[0], words_.size() > 1 ? words_[1] : "");
    }
    // The terminator only moves from ";" to "/" within a command; Finish resets it.
    if (sql_ && terminator_ == ";" && IsPLSQLBlock(words_.empty() ? "" : words_[0], stripped))
      terminator_ = "/";
    // A command that so far holds only comments stays open. Leading comment lines, a "-- name ="
    // line among them, therefore join the command that follows.
    if (stripped.empty()) return;
    // A script command ends at its first line of code. A "/" line ends any SQL, but only while the
    // quotes are balanced, so a "/" inside a multi-line string does not. A trailing ";" ends only
    // non-PL/SQL statements, even when it stands before a trailing comment.
    const bool complete =
        !sql_ || (Trim(line) == "/" && CountQuotes(stripped) % 2 == 0) ||
        (terminator_ == ";" && !stripped.empty() && stripped.back() == ';');
    if (complete) Finish();
  }

  void Finish() {
    std::string text = Trim(current_);
    if (!text.empty()) Add(text);
    current_.clear();
    words_.clear();
    // sql_ is left as it is but gets recomputed on the next command's first line, because words_
    // is now empty.
    terminator_ = ";";
  }

  // The commands are moved out, so a second call returns nothing.
  std::vector<TScriptCommand> Commands() { return std::move(commands_); }
  // A command has begun and not ended.
  bool Open() const { return !current_.empty(); }

 private:
  void Add(std::string Text) {
    TScriptCommand command;
    command.Kind = !sql_ ? ckScriptCommand : terminator_ == "/" ? ckPLSQL : ckSQL;
    if (sql_) {
      // A trailing "/" line is dropped from both SQL kinds: "select 1 from dual\r\n/" becomes
      // "select 1 from dual".
      const size_t slash = Text.rfind("\n/");
      if (slash != std::string::npos && Trim(std::string_view(Text).substr(slash + 2)).empty())
        Text = TrimRight(std::string_view(Text).substr(0, slash));
      if (command.Kind == ckSQL) {
        // The ";" may stand before a trailing comment ("select 1 from dual; -- why").
        const size_t last = LastCodeCharacter(Text);
        if (last != std::string::npos && Text[last] == ';') {
          Text.erase(last, 1);
          Text = TrimRight(Text);
        }
      }
    }
    // A command that was only its terminator, such as a lone ";", leaves no command behind.
    if (Text.empty()) return;
    command.Name = CommandName(Text);
    command.Text = std::move(Text);
    // LineNumber is the 0-based index of the first line of code or comment; Offset is the count of
    // characters before that line.
    command.LineNumber = first_line_;
    command.Offset = first_offset_;
    commands_.push_back(std::move(command));
  }

  std::vector<TScriptCommand> commands_;
  std::string current_;
  std::vector<std::string> words_;
  std::string terminator_ = ";";
  bool sql_ = false;
  int first_line_ = 0;
  int first_offset_ = 0;
  int offset_ = 0;
};

}  // namespace

std::string StripScriptComments(std::string_view Text, bool Hints) {
  std::string out;
  out.reserve(Text.size());
  WalkSQL(Text, Hints, [&](size_t i, TState state) {
    if (state == TState::Normal || state == TState::Quoted) out += Text[i];
  });
  return Trim(out);
}

std::vector<std::string> ScriptWords(std::string_view Text) {
  const std::string upper = UpperCase(Trim(Text));
  std::vector<std::string> words;
  std::string word;
  for (const char c : upper) {
    if (IsWordCharacter(static_cast<unsigned char>(c))) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

bool IsSQLCommand(const std::string& First, const std::string& Second) {
  // SET counts as SQL only before these words; any other SET is a script command.
  if (First == "SET") return IsKnown(Second, {"ROLE", "TRANSACTION", "CONSTRAINT", "CONSTRAINTS"});
  // WITH and MERGE start statements as well.
  return IsKnown(First, {"ALTER",   "ANALYZE",  "AUDIT",     "COMMIT",       "COMMENT", "CREATE",
                         "DELETE",  "DROP",     "GRANT",     "INSERT",       "LOCK",    "RENAME",
                         "SAVEPOINT", "SELECT", "ROLLBACK",  "TRUNCATE",     "NOAUDIT", "REVOKE",
                         "UPDATE",  "BEGIN",    "DECLARE",   "EXPLAIN",      "ASSOCIATE",
                         "DISASSOCIATE", "CALL", "WITH",     "MERGE"});
}

bool IsPLSQLBlock(const std::string& First, std::string_view Text) {
  if (First == "BEGIN" || First == "DECLARE") return true;
  if (First != "CREATE") return false;
  const std::vector<std::string> words = ScriptWords(Text);
  auto word = [&](size_t i) { return i < words.size() ? words[i] : std::string(); };
  // OR REPLACE and AND COMPILE are skipped: "create or replace and compile java source" reaches
  // JAVA at word 5. CREATE TYPE without BODY ends with ";".
  size_t a = word(1) == "OR" && word(2) == "REPLACE" ? 3 : 1;
  if (word(a) == "AND" && word(a + 1) == "COMPILE") a += 2;
  const std::string object = word(a);
  return IsKnown(object, {"FUNCTION", "PROCEDURE", "PACKAGE", "TRIGGER", "JAVA"}) ||
         (object == "TYPE" && word(a + 1) == "BODY");
}

std::vector<TScriptCommand> SplitScript(const std::vector<std::string>& Lines, bool* Unfinished) {
  TSplitter splitter;
  for (size_t i = 0; i < Lines.size(); ++i) splitter.Line(Lines[i], int(i));
  // Unfinished reports an unterminated last command, which the final Finish still returns.
  if (Unfinished) *Unfinished = splitter.Open();
  splitter.Finish();
  return splitter.Commands();
}

std::vector<std::string> JoinScript(const std::vector<TScriptCommand>& Commands) {
  std::string text;
  bool previous_multi_line = false;
  for (const TScriptCommand& command : Commands) {
    // A multi-line command gets a blank line before it (after a single-line one) and a blank line
    // after it.
    const bool multi_line = command.Text.find('\n') != std::string::npos;
    if (!text.empty()) {
      text += "\r\n";
      if (multi_line && !previous_multi_line) text += "\r\n";
    }
    if (command.Kind == ckSQL && EndsInComment(command.Text)) {
      // The ";" goes before a "--" comment on the statement's last line, where the splitter took
      // it from; after comment lines or in an open "/*" comment the statement ends with a "/" line.
      std::string with_end = command.Text;
      const size_t last = LastCodeCharacter(with_end);
      // If the trailing comment is a "--" comment on the last line, the ";" goes before it, giving
      // "select 1 from dual; -- why". Otherwise the command ends with a "/" line, which the
      // splitter also accepts and strips.
      const size_t at = last == std::string::npos ? 0 : last + 1;
      const std::string_view tail = std::string_view(with_end).substr(at);
      if (tail.find('\n') == std::string::npos && tail.find("/*") == std::string::npos)
        with_end.insert(at, ";");
      else
        with_end += "\r\n/";
      text += with_end;
    } else {
      text += command.Text;
      if (command.Kind == ckSQL && (text.empty() || text.back() != ';')) text += ";";
    }
    if (command.Kind == ckPLSQL) text += "\r\n/";
    if (multi_line) text += "\r\n";
    previous_multi_line = multi_line;
  }
  std::vector<std::string> lines;
  size_t start = 0;
  // The text is split at CRLF; a trailing CRLF adds no empty last line, and an empty text gives no
  // lines.
  while (start <= text.size() && !text.empty()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
    if (start == text.size()) break;
  }
  return lines;
}
