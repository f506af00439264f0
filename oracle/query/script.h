// TOracleScript: a script of SQL statements, PL/SQL blocks and script commands on a session — its
// lines, the commands they split into (TOracleCommands), and running them.
//
// Running. Commands run in order through the script's own query ("Query"). SQL statements
// (kind 0) and PL/SQL blocks (kind 1) go to the server; a select's rows go to OnData when it is
// assigned (the handler reads them through Query()), else to OnOutput as a table whose columns are
// at most ColWidth characters wide. Script commands (kind 2), one per line, case ignored:
//   PROMPT [text]                 text to the output
//   CONNECT user/password@db      log the session off and on as that account
//   SET AUTOCOMMIT ON|OFF         commit after every statement that succeeds
//   SET ECHO ON|OFF               show every command before it runs (ooSQL, ooNonSQL)
//   DEFINE name = value, UNDEFINE name   substitution variables: "&name" and "&&name" in later
//                                 statements take the value while ScanVariables is on
//   @file, @@file                 run another script (relative to this one's directory)
//   EXIT, QUIT                    stop
//   REM[ARK] text                 nothing
// A failing command reports through OnError and the ooError output ("ERROR at line L, column C:"
// and the message; L counts the lines of Lines from 1); with ExitOnError the run stops there.
// Execute returns false when any command failed.
// Main thread (it drives a query on its session).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/collection.h"
#include "framework/core/component.h"
#include "framework/core/flag_set.h"
#include "framework/core/string_list.h"
#include "framework/core/ui_hooks.h"
#include "oracle/query/script_splitter.h"
#include "oracle/session/session_dependent.h"

class TOracleSession;
class TOracleQuery;
class TOracleScript;

enum TScriptOutputOption { ooSQL, ooNonSQL, ooData, ooFeedback, ooError };
using TScriptOutputOptions = TFlagSet<TScriptOutputOption>;

using TOracleScriptCommandEvent = std::function<void(TOracleScript* Sender, bool& Handled)>;
using TOracleScriptEvent = std::function<void(TOracleScript* Sender)>;
using TOracleScriptOutputEvent =
    std::function<void(TOracleScript* Sender, const std::string& Msg)>;

class TOracleCommand : public TCollectionItem {
 public:
  explicit TOracleCommand(TCollection* Collection);
  std::string ClassName() const override { return "TOracleCommand"; }

  std::string Text;
  std::string Name;
  int Kind = ckSQL;
  int LineNumber = 0;
  int Offset = 0;
};

// Adding, deleting or moving a command marks the script's lines for a rebuild.
class TOracleCommands : public TCollection {
 public:
  explicit TOracleCommands(TOracleScript* Owner);
  TOracleCommand* Items(int Index) const {
    return static_cast<TOracleCommand*>(TCollection::Items(Index));
  }
  TOracleCommand* Add() { return static_cast<TOracleCommand*>(TCollection::Add()); }

 protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

 private:
  friend class TOracleScript;
  TOracleScript* script_;
  bool splitting_ = false;
};

class TOracleScript : public TComponent, private TOracleSessionDependent {
 public:
  explicit TOracleScript(TComponent* AOwner);
  ~TOracleScript() override;
  std::string ClassName() const override { return "TOracleScript"; }

  // ---- Published properties --------------------------------------------------------------------
  TOracleSession* Session() const { return session_; }
  void SetSession(TOracleSession* Value);
  // The lines, rebuilt from the commands when those were changed.
  TStrings* Lines();
  void SetLines(const TStrings* Value);
  bool Debug() const { return debug_; }
  void SetDebug(bool Value);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor Value) { cursor_ = Value; }
  bool AutoCommit() const { return auto_commit_; }
  void SetAutoCommit(bool Value) { auto_commit_ = Value; }
  bool ExitOnError() const { return exit_on_error_; }
  void SetExitOnError(bool Value) { exit_on_error_ = Value; }
  bool ScanVariables() const { return scan_variables_; }
  void SetScanVariables(bool Value) { scan_variables_ = Value; }
  int ColWidth() const { return col_width_; }
  void SetColWidth(int Value) { col_width_ = Value < 1 ? 1 : Value; }
  TScriptOutputOptions OutputOptions() const { return output_options_; }
  void SetOutputOptions(TScriptOutputOptions Value) { output_options_ = Value; }

  TOracleScriptCommandEvent OnCommand;
  TOracleScriptCommandEvent AfterCommand;
  TOracleScriptEvent OnError;
  TOracleScriptEvent OnData;
  TOracleScriptOutputEvent OnOutput;

  // ---- Commands --------------------------------------------------------------------------------
  // Split from the lines when those changed.
  TOracleCommands* Commands();
  // Marks the lines as needing a rebuild (the commands collection calls it).
  void CommandsChanged() { commands_changed_ = true; }

  // ---- Running ---------------------------------------------------------------------------------
  // Runs every command; false when one failed.
  bool Execute();
  // The directory "@file" is relative to (the script file's, for a script read from a file).
  const std::string& Directory() const { return directory_; }
  void SetDirectory(const std::string& Value) { directory_ = Value; }
  // Reads Lines from FileName and takes its directory.
  void LoadFromFile(const std::string& FileName);

  // During the events: the command running (its index, or -1), the query, the last error.
  int CurrentCommand() const { return current_; }
  TOracleQuery* Query() const { return query_.get(); }
  int ErrorCode() const { return error_code_; }
  const std::string& ErrorMessage() const { return error_message_; }
  int ErrorLine() const { return error_line_; }
  int ErrorPosition() const { return error_position_; }
  // "ERROR at line L, column C:" (no column for a script command) of the last failure.
  std::string ErrorHeading() const;
  // EXIT ran.
  bool Exited() const { return exited_; }

 private:
  void SessionDisconnecting(TOracleSession* Session) override;
  void SessionDestroying(TOracleSession* Session) override;
  void Split();
  void Rebuild();
  std::vector<TScriptCommand> CommandList() const;
  // Runs Commands from the file at Depth; false when one failed (and ExitOnError stopped it).
  bool RunCommands(const std::vector<TScriptCommand>& Commands, const std::string& Directory,
                   int Depth);
  void RunCommand(const TScriptCommand& Command, const std::string& Directory, int Depth);
  void RunStatement(const TScriptCommand& Command);
  void RunScriptCommand(const TScriptCommand& Command, const std::string& Directory, int Depth);
  void RunFile(const std::string& Name, const std::string& Directory, int Depth);
  void Connect(const std::string& ConnectString);
  std::string Substitute(const std::string& Text) const;
  void ShowRows();
  void ShowFeedback();
  void Output(TScriptOutputOption Option, const std::string& Text);
  void Failed(const TScriptCommand& Command, int Code, const std::string& Message);

  TOracleSession* session_ = nullptr;
  TStringList lines_;
  bool debug_ = false;
  TCursor cursor_ = crDefault;
  bool auto_commit_ = false;
  bool exit_on_error_ = false;
  bool scan_variables_ = true;
  int col_width_ = 40;
  TScriptOutputOptions output_options_{ooSQL, ooNonSQL, ooData, ooFeedback, ooError};

  std::unique_ptr<TOracleCommands> commands_;
  std::unique_ptr<TOracleQuery> query_;
  bool lines_changed_ = false;
  bool commands_changed_ = false;
  bool rebuilding_ = false;

  std::string directory_;
  std::map<std::string, std::string> defines_;
  bool echo_ = false;
  bool exited_ = false;
  bool failed_ = false;
  int current_ = -1;
  int error_code_ = 0;
  std::string error_message_;
  int error_line_ = 0;
  int error_position_ = 0;
};
