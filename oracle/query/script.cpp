/*
 * Keeps a script's text lines and its split commands in step, and runs those commands through one
 * query of its own. Edits on either side only set a flag: Lines() rebuilds the text from the
 * commands (JoinScript), and Commands() re-splits the text (SplitScript). Execute copies the
 * commands, and RunCommands walks them with the OnCommand and AfterCommand events. RunCommand then
 * sends each one either to the server (RunStatement) or to the script-command interpreter; "@file"
 * recurses through RunFile with a growing Depth. Any Exception raised by a command lands in
 * Failed, which records the error line and column, and Output filters everything by OutputOptions.
 */
#include "oracle/query/script.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/core/string_utils.h"
#include "oracle/client/connect_string.h"
#include "oracle/client/oracle_error.h"
#include "oracle/query/query.h"
#include "oracle/query/type_codes.h"
#include "oracle/session/session.h"

namespace {

// RunFile refuses a file once Depth + 1 reaches this, so the top-level script (depth 0) can nest
// files down to depth 15.
constexpr int kMaxScriptDepth = 16;
// The query warning code that RunStatement reports as "created with compilation errors".
constexpr int kCompiledWithErrors = 24344;

std::vector<std::string> LinesOf(const TStrings& Lines) {
  std::vector<std::string> lines;
  lines.reserve(size_t(Lines.Count()));
  for (int i = 0; i < Lines.Count(); ++i) lines.push_back(Lines.Strings(i));
  return lines;
}

// Opened in binary mode, and a trailing '\r' is dropped, so CRLF and LF files give the same lines.
// A last line without a newline is still read, and an empty file gives no lines.
std::vector<std::string> ReadLines(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) throw Exception("Cannot open script file " + FileName);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

// The first word (upper-cased) and the rest of a script command line.
std::pair<std::string, std::string> SplitWord(std::string_view Text) {
  // Only a space or a tab ends the word; for example "  set  echo on" gives {"SET", "echo on"}.
  std::string text = Trim(Text);
  size_t end = 0;
  while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
  return {UpperCase(text.substr(0, end)), Trim(std::string_view(text).substr(end))};
}

// The value is trimmed and compared upper-cased, so "on", " On " and "ON" all give true.
bool OnOff(const std::string& Value, const std::string& Setting) {
  const std::string v = UpperCase(Trim(Value));
  if (v == "ON") return true;
  if (v == "OFF") return false;
  throw Exception("SET " + Setting + " takes ON or OFF");
}

std::string Pad(std::string Text, size_t Width) {
  // Columns count characters, not bytes.
  size_t characters = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx); "é" is two bytes but one
  // character. Text that is already wide enough is returned unchanged and never shortened.
  for (unsigned char c : Text) characters += (c & 0xC0) != 0x80;
  if (characters < Width) Text.append(Width - characters, ' ');
  return Text;
}

// Text cut to Width characters.
std::string Cut(const std::string& Text, size_t Width) {
  size_t characters = 0;
  // Counts lead bytes and cuts just before the (Width+1)th character, so a multi-byte character is
  // never split. For "abcd" and Width 3 the cut happens at i = 3 and gives "abc"; with Width 0 the
  // result is "".
  for (size_t i = 0; i < Text.size(); ++i) {
    if ((static_cast<unsigned char>(Text[i]) & 0xC0) != 0x80 && characters++ == Width)
      return Text.substr(0, i);
  }
  return Text;
}

// Characters a column needs: its size for text, its digits (with sign and point) for numbers.
int DisplayWidth(const TOracleQuery& Query, int Index) {
  switch (Query.FieldType(Index)) {
    case otInteger:
    case otFloat:
      // A precision of 0 or less gives 10. NUMBER(5,2) gives 5 + 2 = 7 (sign and point), while
      // NUMBER(5) gives 5 + 1 = 6 (sign only).
      if (Query.FieldPrecision(Index) <= 0) return 10;
      return Query.FieldPrecision(Index) + (Query.FieldScale(Index) > 0 ? 2 : 1);
    case otDate:
      return 19;
    default:
      // Text columns with no known size fall back to 10 characters.
      return Query.FieldSize(Index) > 0 ? Query.FieldSize(Index) : 10;
  }
}

}  // namespace

// ---- Commands -------------------------------------------------------------------------------------

TOracleCommand::TOracleCommand(TCollection* Collection) : TCollectionItem(Collection) {}

TOracleCommands::TOracleCommands(TOracleScript* Owner)
    : TCollection(Owner, CollectionItemClass<TOracleCommand>()), script_(Owner) {}

void TOracleCommands::Update(TCollectionItem* Item) {
  TCollection::Update(Item);
  // While Split fills the collection, splitting_ keeps these notifications from marking the lines
  // as stale.
  if (!splitting_) script_->CommandsChanged();
}

void TOracleCommands::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TCollection::Notify(Item, Action);
  if (!splitting_) script_->CommandsChanged();
}

// ---- The script -----------------------------------------------------------------------------------

TOracleScript::TOracleScript(TComponent* AOwner)
    : TComponent(AOwner),
      commands_(std::make_unique<TOracleCommands>(this)),
      query_(std::make_unique<TOracleQuery>(nullptr)) {
  query_->SetName("Query");
  // Rebuild writes the lines itself, and rebuilding_ keeps that write from setting lines_changed_.
  // Without it, the next Commands() call would re-split the text it just generated.
  lines_.OnChange = [this](TObject*) {
    if (!rebuilding_) lines_changed_ = true;
  };
}

TOracleScript::~TOracleScript() {
  // Unregistering first means the session stops calling back into this script before the query is
  // destroyed.
  SetSession(nullptr);
  query_.reset();
}

void TOracleScript::SetSession(TOracleSession* Value) {
  // The early return keeps the script from registering with the same session twice.
  if (session_ == Value) return;
  if (session_) session_->UnregisterDependent(this);
  session_ = Value;
  query_->SetSession(Value);
  if (session_) session_->RegisterDependent(sdScript, this);
}

void TOracleScript::SessionDisconnecting(TOracleSession*) {}

// The session is going away, so the pointer is only dropped and the script does not unregister
// from it.
void TOracleScript::SessionDestroying(TOracleSession*) {
  session_ = nullptr;
  query_->SetSession(nullptr);
}

void TOracleScript::SetDebug(bool Value) {
  debug_ = Value;
  query_->SetDebug(Value);
}

TStrings* TOracleScript::Lines() {
  if (commands_changed_) Rebuild();
  return &lines_;
}

void TOracleScript::SetLines(const TStrings* Value) {
  // Splits at once, so the commands match the new text and both stale flags end up cleared.
  lines_.Assign(Value);
  Split();
}

TOracleCommands* TOracleScript::Commands() {
  if (lines_changed_) Split();
  return commands_.get();
}

// The lines are copied before the collection is touched. splitting_ is reset on both the normal
// path and the throw path, so later user edits still mark the lines for a rebuild. The flags are
// cleared only after a split that succeeded.
void TOracleScript::Split() {
  const std::vector<std::string> lines = LinesOf(lines_);
  commands_->splitting_ = true;
  try {
    commands_->Clear();
    for (const TScriptCommand& split : SplitScript(lines)) {
      TOracleCommand* command = commands_->Add();
      command->Text = split.Text;
      command->Name = split.Name;
      command->Kind = split.Kind;
      command->LineNumber = split.LineNumber;
      command->Offset = split.Offset;
    }
  } catch (...) {
    commands_->splitting_ = false;
    throw;
  }
  commands_->splitting_ = false;
  lines_changed_ = commands_changed_ = false;
}

std::vector<TScriptCommand> TOracleScript::CommandList() const {
  std::vector<TScriptCommand> commands;
  for (int i = 0; i < commands_->Count(); ++i) {
    const TOracleCommand* c = commands_->Items(i);
    commands.push_back({c->Text, c->Name, c->Kind, c->LineNumber, c->Offset});
  }
  return commands;
}

// BeginUpdate and EndUpdate batch the change notifications. After a rebuild, the lines and the
// commands describe the same script.
void TOracleScript::Rebuild() {
  rebuilding_ = true;
  lines_.BeginUpdate();
  lines_.Clear();
  for (const std::string& line : JoinScript(CommandList())) lines_.Add(line);
  lines_.EndUpdate();
  rebuilding_ = false;
  lines_changed_ = commands_changed_ = false;
}

void TOracleScript::LoadFromFile(const std::string& FileName) {
  TStringList lines;
  for (const std::string& line : ReadLines(FileName)) lines.Add(line);
  SetLines(&lines);
  // The parent directory of a bare "a.sql" is empty, so a relative "@file" in it resolves against
  // the process's working directory.
  directory_ = std::filesystem::path(FileName).parent_path().string();
}

// ---- Running --------------------------------------------------------------------------------------

bool TOracleScript::Execute() {
  // Forces any pending split, then runs on a copy, so handlers that edit Commands() during the run
  // do not change what runs.
  Commands();
  const std::vector<TScriptCommand> commands = CommandList();
  // Only the per-run state is reset. The defines, ECHO, and AUTOCOMMIT as changed by SET all carry
  // over into later runs.
  exited_ = failed_ = false;
  error_code_ = error_line_ = error_position_ = 0;
  error_message_.clear();
  std::unique_ptr<TBusyCursor> busy;
  // The busy cursor is held for the whole run and is released when Execute returns or an exception
  // leaves it.
  if (cursor_ != crDefault) busy = std::make_unique<TBusyCursor>(cursor_);
  RunCommands(commands, directory_, 0);
  current_ = -1;
  return !failed_;
}

bool TOracleScript::RunCommands(const std::vector<TScriptCommand>& Commands,
                                const std::string& Directory, int Depth) {
  // The exited_ check stops the loop at every nesting level, so EXIT in an included file also ends
  // the scripts that included it.
  for (size_t i = 0; i < Commands.size() && !exited_; ++i) {
    // Only top-level commands move current_; while an included file runs, it keeps the index of
    // the "@" command.
    if (Depth == 0) current_ = int(i);
    bool handled = false;
    // A handler that sets Handled skips the command, and AfterCommand still fires for it.
    if (OnCommand) OnCommand(this, handled);
    if (!handled) {
      try {
        RunCommand(Commands[i], Directory, Depth);
      } catch (const EOracleError& error) {
        // Oracle errors keep their error code; any other Exception is recorded with code 0.
        Failed(Commands[i], error.ErrorCode(), error.Message());
      } catch (const Exception& error) {
        Failed(Commands[i], 0, error.Message());
      }
      // failed_ stays set for the rest of the run. The outer levels therefore also stop here,
      // because their RunCommand returns normally after a nested failure. AfterCommand is not
      // called for the command that failed.
      if (failed_ && exit_on_error_) return false;
    }
    bool after_handled = false;
    if (AfterCommand) AfterCommand(this, after_handled);
  }
  return !failed_;
}

void TOracleScript::RunCommand(const TScriptCommand& Command, const std::string& Directory,
                               int Depth) {
  // Script commands need no session, except CONNECT, which checks for one itself.
  if (Command.Kind == ckScriptCommand) {
    RunScriptCommand(Command, Directory, Depth);
    return;
  }
  if (!session_) throw Exception("Session undefined");
  // The echo shows the terminator the command would carry in a script: ";" for SQL, or a "/" line
  // for PL/SQL.
  if (echo_) Output(ooSQL, Command.Text + (Command.Kind == ckSQL ? ";" : "\r\n/"));
  RunStatement(Command);
}

void TOracleScript::RunStatement(const TScriptCommand& Command) {
  query_->Clear();
  // Substitution runs on the statement text each time it is executed, so a DEFINE earlier in the
  // run takes effect here.
  query_->SQL()->SetText(scan_variables_ ? Substitute(Command.Text) : Command.Text);
  query_->Execute();
  // A select is fetched only by the OnData handler or by ShowRows; other statements report
  // feedback.
  if (query_->FunctionCode() == fcSelect) {
    if (OnData)
      OnData(this);
    else
      ShowRows();
  } else {
    ShowFeedback();
    if (query_->WarningCode() == kCompiledWithErrors)
      Output(ooFeedback, "Warning: created with compilation errors");
  }
  // The commit runs after every statement that succeeded, selects included, as long as the session
  // is still connected.
  if (auto_commit_ && session_->Connected()) session_->Commit();
}

void TOracleScript::ShowRows() {
  std::vector<size_t> widths;
  std::string header, rule;
  for (int i = 0; i < query_->FieldCount(); ++i) {
    const int size = DisplayWidth(*query_, i);
    // A column is at least as wide as its name and at most ColWidth. A NUMBER(5,2) column named
    // PRICE with ColWidth 40 gets width 7.
    const size_t width = size_t(std::clamp<int>(size, int(query_->FieldName(i).size()), col_width_));
    widths.push_back(width);
    if (i) header += ' ', rule += ' ';
    header += Pad(Cut(query_->FieldName(i), width), width);
    rule += std::string(width, '-');
  }
  // TrimRight drops the padding of the last column from the header and from every row.
  Output(ooData, TrimRight(header));
  Output(ooData, rule);
  int rows = 0;
  for (; !query_->Eof(); query_->Next(), ++rows) {
    std::string line;
    for (int i = 0; i < query_->FieldCount(); ++i) {
      if (i) line += ' ';
      std::string value = query_->FieldAsString(i);
      // Line breaks inside a value become spaces, so each row stays on one output line.
      std::replace(value.begin(), value.end(), '\r', ' ');
      std::replace(value.begin(), value.end(), '\n', ' ');
      line += Pad(Cut(value, widths[size_t(i)]), widths[size_t(i)]);
    }
    Output(ooData, TrimRight(line));
  }
  // rows counts the rows fetched here, for example "1 row selected" or "3 rows selected".
  Output(ooFeedback, std::to_string(rows) + (rows == 1 ? " row selected" : " rows selected"));
}

void TOracleScript::ShowFeedback() {
  switch (query_->FunctionCode()) {
    case fcInsert:
    case fcUpdate:
    case fcDelete: {
      const int rows = query_->RowsProcessed();
      Output(ooFeedback, std::to_string(rows) + (rows == 1 ? " row processed" : " rows processed"));
      break;
    }
    case fcPLSQL:
      Output(ooFeedback, "PL/SQL block completed");
      break;
    default:
      Output(ooFeedback, "Statement processed");
  }
}

void TOracleScript::RunScriptCommand(const TScriptCommand& Command, const std::string& Directory,
                                     int Depth) {
  // A command that is only comments does nothing, not even an echo.
  std::string text = StripScriptComments(Command.Text);
  if (text.empty()) return;
  if (echo_) Output(ooNonSQL, Command.Text);
  // Commands take substitution variables too (CONNECT user/password@&db), but not the ones that
  // define them.
  const std::string first_word = SplitWord(text).first;
  if (scan_variables_ && first_word != "DEFINE" && first_word != "UNDEFINE")
    text = Substitute(text);
  // relative only decides how many '@' characters to skip. Both "@" and "@@" then resolve against
  // Directory in RunFile.
  if (text[0] == '@') {
    const bool relative = text.size() > 1 && text[1] == '@';
    RunFile(Trim(std::string_view(text).substr(relative ? 2 : 1)), Directory, Depth);
    return;
  }
  auto [word, rest] = SplitWord(text);
  if (word == "PROMPT") {
    Output(ooData, rest);
  } else if (word == "REM" || word == "REMARK") {
  } else if (word == "EXIT" || word == "QUIT") {
    // The current loop and every enclosing loop stop before their next command; Execute still
    // returns !failed_.
    exited_ = true;
  } else if (word == "CONNECT" || word == "CONN") {
    Connect(rest);
  } else if (word == "SET") {
    auto [setting, value] = SplitWord(rest);
    if (setting == "AUTOCOMMIT")
      auto_commit_ = OnOff(value, setting);
    else if (setting == "ECHO")
      echo_ = OnOff(value, setting);
    else
      throw Exception("Unknown SET option: " + setting);
  } else if (word == "DEFINE") {
    const size_t equals = rest.find('=');
    if (equals == std::string::npos) throw Exception("DEFINE needs name = value");
    // One pair of surrounding single quotes is removed, so "DEFINE db = 'orcl'" stores orcl. Names
    // are upper-cased, which makes lookups ignore case, and a second DEFINE of a name overwrites
    // the first.
    std::string value = Trim(std::string_view(rest).substr(equals + 1));
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
      value = value.substr(1, value.size() - 2);
    defines_[UpperCase(Trim(std::string_view(rest).substr(0, equals)))] = value;
  } else if (word == "UNDEFINE") {
    // UNDEFINE of a name that was never defined does nothing.
    defines_.erase(UpperCase(rest));
  } else {
    throw Exception("Unknown command: " + word);
  }
}

void TOracleScript::RunFile(const std::string& Name, const std::string& Directory, int Depth) {
  if (Name.empty()) throw Exception("@ needs a file name");
  if (Depth + 1 >= kMaxScriptDepth)
    throw Exception("Scripts nested more than " + std::to_string(kMaxScriptDepth) + " deep");
  std::filesystem::path path(Name);
  // A relative path is joined to Directory; when Directory is empty, the path stays relative to
  // the working directory.
  if (path.is_relative() && !Directory.empty()) path = std::filesystem::path(Directory) / path;
  // ".sql" is added only when the name has no extension and does not exist as given; for example
  // "@setup" runs setup.sql.
  if (!path.has_extension() && !std::filesystem::exists(path)) path += ".sql";
  const std::vector<TScriptCommand> commands = SplitScript(ReadLines(path.string()));
  // The included file's own directory becomes the base for the "@" commands inside it.
  RunCommands(commands, path.parent_path().string(), Depth + 1);
}

void TOracleScript::Connect(const std::string& ConnectString) {
  if (!session_) throw Exception("Session undefined");
  const TConnectString parsed = ParseConnectString(ConnectString);
  // A connect string without a user name fails before LogOff, so the current connection stays. A
  // LogOn that fails later leaves the session logged off.
  if (parsed.Username.empty()) throw Exception("CONNECT needs user/password@database");
  session_->LogOff();
  session_->SetLogonUsername(parsed.Username);
  session_->SetLogonPassword(parsed.Password);
  session_->SetLogonDatabase(parsed.Database);
  session_->SetConnectAs(parsed.Role == "SYSDBA"    ? caSYSDBA
                         : parsed.Role == "SYSOPER" ? caSYSOPER
                                                    : caNormal);
  session_->LogOn();
  Output(ooFeedback, "Connected");
}

// "&name" and "&&name" take the DEFINE value of name; an undefined name is an error.
std::string TOracleScript::Substitute(const std::string& Text) const {
  if (Text.find('&') == std::string::npos) return Text;
  std::string out;
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c != '&') {
      out += c;
      continue;
    }
    size_t start = i + 1;
    // "&&name" is looked up exactly like "&name"; it defines nothing.
    if (start < Text.size() && Text[start] == '&') ++start;
    size_t end = start;
    while (end < Text.size() && (std::isalnum(static_cast<unsigned char>(Text[end])) ||
                                 Text[end] == '_' || Text[end] == '$' || Text[end] == '#'))
      ++end;
    // An '&' with no name after it is kept as it is, as in "a & b".
    if (end == start) {
      out += c;
      continue;
    }
    const std::string name = UpperCase(Text.substr(start, end - start));
    const auto value = defines_.find(name);
    if (value == defines_.end())
      throw Exception("Substitution variable &" + name + " is not defined");
    out += value->second;
    // A '.' right after the name is consumed: with DB = orcl, "&db.x" gives "orclx". Substituted
    // values are not scanned again.
    i = end < Text.size() && Text[end] == '.' ? end : end - 1;  // "&name." ends the name
  }
  return out;
}

void TOracleScript::Output(TScriptOutputOption Option, const std::string& Text) {
  // Text is dropped when there is no OnOutput handler or when its option is not in OutputOptions.
  if (OnOutput && output_options_.Contains(Option)) OnOutput(this, Text);
}

void TOracleScript::Failed(const TScriptCommand& Command, int Code, const std::string& Message) {
  failed_ = true;
  error_code_ = Code;
  error_message_ = Message;
  const bool statement = Command.Kind != ckScriptCommand && query_->ErrorLine() > 0;
  error_line_ = Command.LineNumber + (statement ? query_->ErrorLine() : 1);
  error_position_ = statement ? query_->ErrorPosition() : 0;
  Output(ooError, ErrorHeading());
  Output(ooError, Message);
  if (OnError) OnError(this);
}

std::string TOracleScript::ErrorHeading() const {
  std::string heading = "ERROR at line " + std::to_string(error_line_);
  if (error_position_ > 0) heading += ", column " + std::to_string(error_position_);
  return heading + ":";
}
