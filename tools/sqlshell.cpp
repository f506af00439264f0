// sqlshell: runs SQL statements, PL/SQL blocks and script commands on an Oracle database through
// the data-access layer (the embedded client by default, or the client library OCIDLL names).
//
//   sqlshell [options] <user/password@database> [script file]
//
// Without a script file the commands come from standard input; on a terminal interactively, with
// line editing and history. Results are aligned tables (or CSV with --csv), errors go to standard
// error with their line and column. The exit status is 0 when every command succeeded, 1 when one
// failed, 2 for a wrong command line, 3 when the logon failed.
#include <editline/readline.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "framework/core/process.h"
#include "oracle/client/client_library.h"
#include "oracle/client/connect_string.h"
#include "oracle/client/oracle_error.h"
#include "oracle/query/query.h"
#include "oracle/query/script.h"
#include "oracle/session/session.h"

#ifndef SQLSHELL_DEFAULT_CLIENTS
#define SQLSHELL_DEFAULT_CLIENTS ""
#endif

namespace {

// The embedded client beside this program: the first of the ':'-separated paths, relative to the
// program's folder, that exists (installed tree, then build tree); empty leaves the choice to
// the loader's own search.
std::string DefaultClient() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "";
  const std::string candidates = SQLSHELL_DEFAULT_CLIENTS;
  for (size_t start = 0; start < candidates.size();) {
    size_t end = candidates.find(':', start);
    if (end == std::string::npos) end = candidates.size();
    const auto path =
        (self.parent_path() / candidates.substr(start, end - start)).lexically_normal();
    if (end > start && std::filesystem::exists(path, error)) return path.string();
    start = end + 1;
  }
  return "";
}

constexpr const char* kUsage =
    "usage: sqlshell [options] <user/password@database> [script file]\n"
    "\n"
    "Runs SQL statements (ended by ';'), PL/SQL blocks (ended by a '/' line) and script\n"
    "commands (PROMPT, CONNECT, SET AUTOCOMMIT ON|OFF, SET ECHO ON|OFF, DEFINE, UNDEFINE,\n"
    "@file, EXIT) from the script file, or from standard input.\n"
    "\n"
    "options:\n"
    "  --csv               rows as comma-separated values with a header line\n"
    "  --exit-on-error     stop at the first failing command\n"
    "  --autocommit        commit after every statement that succeeds\n"
    "  --echo              show every command before it runs\n"
    "  --col-width N       widest column of a table (default 40)\n"
    "  --define NAME=VALUE a substitution variable (&NAME)\n"
    "  --client PATH       the client library (default: the embedded one)\n"
    "  --help              this text\n"
    "\n"
    "exit status: 0 all succeeded, 1 a command failed, 2 wrong usage, 3 logon failed\n";

struct TOptions {
  bool csv = false;
  bool exit_on_error = false;
  bool autocommit = false;
  bool echo = false;
  int col_width = 40;
  std::vector<std::string> defines;
  std::string client = DefaultClient();
  std::string connect;
  std::string file;
};

// Parses the command line; false (with a message) when it is wrong.
bool ParseOptions(int argc, char** argv, TOptions& Options, std::string& Error) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(arg + " needs a value");
      return argv[++i];
    };
    try {
      if (arg == "--csv") Options.csv = true;
      else if (arg == "--exit-on-error") Options.exit_on_error = true;
      else if (arg == "--autocommit") Options.autocommit = true;
      else if (arg == "--echo") Options.echo = true;
      else if (arg == "--col-width") Options.col_width = std::stoi(value());
      else if (arg == "--define") Options.defines.push_back(value());
      else if (arg == "--client") Options.client = value();
      else if (arg.rfind("--", 0) == 0) throw std::runtime_error("unknown option " + arg);
      else positional.push_back(arg);
    } catch (const std::exception& error) {
      Error = error.what();
      return false;
    }
  }
  if (positional.empty() || positional.size() > 2) {
    Error = "a connect string and at most one script file are expected";
    return false;
  }
  Options.connect = positional[0];
  if (positional.size() == 2) Options.file = positional[1];
  return true;
}

std::string CsvField(const std::string& Value) {
  if (Value.find_first_of(",\"\r\n") == std::string::npos) return Value;
  std::string quoted = "\"";
  for (char c : Value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

void PrintCsv(TOracleQuery& Query) {
  std::string line;
  for (int i = 0; i < Query.FieldCount(); ++i) line += (i ? "," : "") + CsvField(Query.FieldName(i));
  std::cout << line << "\n";
  for (; !Query.Eof(); Query.Next()) {
    line.clear();
    for (int i = 0; i < Query.FieldCount(); ++i)
      line += (i ? "," : "") + CsvField(Query.FieldAsString(i));
    std::cout << line << "\n";
  }
}

void Configure(TOracleScript& Script, const TOptions& Options) {
  Script.SetExitOnError(Options.exit_on_error);
  Script.SetAutoCommit(Options.autocommit);
  Script.SetColWidth(Options.col_width);
  TScriptOutputOptions output{ooSQL, ooNonSQL, ooData, ooFeedback};
  if (Options.csv) output.Exclude(ooFeedback);
  Script.SetOutputOptions(output);
  Script.OnOutput = [](TOracleScript*, const std::string& Msg) { std::cout << Msg << "\n"; };
  Script.OnError = [](TOracleScript* Sender) {
    std::cout.flush();
    std::cerr << Sender->ErrorHeading() << "\n" << Sender->ErrorMessage() << "\n";
  };
  if (Options.csv) Script.OnData = [](TOracleScript* Sender) { PrintCsv(*Sender->Query()); };
}

// The lines to run first: SET ECHO and the --define values.
std::vector<std::string> Preamble(const TOptions& Options) {
  std::vector<std::string> lines;
  if (Options.echo) lines.push_back("SET ECHO ON");
  for (const std::string& define : Options.defines) lines.push_back("DEFINE " + define);
  return lines;
}

bool RunLines(TOracleScript& Script, const std::vector<std::string>& Lines) {
  TStringList lines;
  for (const std::string& line : Lines) lines.Add(line);
  Script.SetLines(&lines);
  return Script.Execute();
}

// Reads commands until EXIT or the end of input; each complete command runs at once.
bool RunInteractive(TOracleScript& Script) {
  bool ok = true;
  std::vector<std::string> pending;
  while (!Script.Exited()) {
    const char* prompt = pending.empty() ? "SQL> " : "  > ";
    char* raw = readline(prompt);
    if (!raw) break;
    std::string line = raw;
    std::free(raw);
    pending.push_back(line);
    bool unfinished = false;
    SplitScript(pending, &unfinished);
    if (unfinished) continue;
    std::string whole;
    for (const std::string& l : pending) whole += (whole.empty() ? "" : "\n") + l;
    if (!whole.empty()) add_history(whole.c_str());
    ok = RunLines(Script, pending) && ok;
    pending.clear();
  }
  if (!pending.empty()) ok = RunLines(Script, pending) && ok;
  return ok;
}

std::vector<std::string> ReadAll(std::istream& In) {
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(In, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << kUsage;
      return 0;
    }
  TOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::cerr << "sqlshell: " << error << "\n\n" << kUsage;
    return 2;
  }
  SetCmdLineArgs(std::vector<std::string>(argv, argv + argc));
  if (!options.client.empty()) SetOCIDLL(options.client);

  TOracleSession session(nullptr);
  try {
    session.SetLogonUsername(options.connect);
    session.LogOn();
  } catch (const std::exception& e) {
    std::cerr << "sqlshell: " << e.what() << "\n";
    return 3;
  }
  TOracleScript script(nullptr);
  script.SetSession(&session);
  Configure(script, options);

  bool ok = true;
  try {
    const std::vector<std::string> preamble = Preamble(options);
    if (!preamble.empty()) ok = RunLines(script, preamble);
    if (!options.file.empty()) {
      script.LoadFromFile(options.file);
      ok = script.Execute() && ok;
    } else if (isatty(STDIN_FILENO)) {
      ok = RunInteractive(script) && ok;
    } else {
      ok = RunLines(script, ReadAll(std::cin)) && ok;
    }
  } catch (const std::exception& e) {
    std::cerr << "sqlshell: " << e.what() << "\n";
    ok = false;
  }
  try {
    session.LogOff();
  } catch (const std::exception& e) {
    std::cerr << "sqlshell: " << e.what() << "\n";
    ok = false;
  }
  return ok ? 0 : 1;
}
