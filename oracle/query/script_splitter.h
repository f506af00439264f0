// The splitter of a script: cuts lines of SQL statements (ended by ";"), PL/SQL blocks (ended by a
// "/" line) and script commands (one per line) into commands, and writes commands back as lines.
// Pure; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum TScriptCommandKind { ckSQL = 0, ckPLSQL = 1, ckScriptCommand = 2 };

struct TScriptCommand {
  std::string Text;   // without its terminator
  std::string Name;   // from a "-- NAME = value" line of the text
  int Kind = ckSQL;
  int LineNumber = 0;  // first line, from 0
  int Offset = 0;      // characters before the first line; every line counts its length + 2
};

// Text without comments (hints "/*+" and "--+" kept when Hints), trimmed. A "--" comment ends at
// CR LF or a lone LF; quoted text is kept as it is.
std::string StripScriptComments(std::string_view Text, bool Hints = false);
// The upper-cased words of Text: runs of letters, digits, '"', '#', '$', '.', '@', '_' and
// characters above 127.
std::vector<std::string> ScriptWords(std::string_view Text);
// Whether a command starting with these words goes to the server (else it is a script command).
bool IsSQLCommand(const std::string& First, const std::string& Second);
// Whether a command that goes to the server is a PL/SQL block (ended by a "/" line).
bool IsPLSQLBlock(const std::string& First, std::string_view Text);

// Unfinished, when given, tells whether the last command still waits for its terminator (an
// interactive shell reads on).
std::vector<TScriptCommand> SplitScript(const std::vector<std::string>& Lines,
                                        bool* Unfinished = nullptr);
// The lines that split into Commands again.
std::vector<std::string> JoinScript(const std::vector<TScriptCommand>& Commands);
