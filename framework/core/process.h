// Process helpers: the command line and the environment. The command line is set once at start
// (SetCmdLineArgs from main; tests set their own) and read from any thread afterwards; without
// SetCmdLineArgs it is read from /proc/self/cmdline. Environment calls are serialised among
// themselves; other code that calls setenv/getenv directly is not covered.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Args[0] is the program, as argv[0].
void SetCmdLineArgs(std::vector<std::string> Args);
void SetCmdLineArgs(int argc, const char* const* argv);
// Number of arguments after the program name; ParamStr(0) is the program, "" past the end.
int ParamCount();
std::string ParamStr(int Index);

// The value of the first argument of the form NAME=value whose NAME equals Name, ignoring ASCII
// case; at most 255 bytes of it (never a cut UTF-8 sequence). std::nullopt when there is none.
std::optional<std::string> FindCmdLineArg(const std::string& Name);

// "" when the variable is not set.
std::string GetEnvironmentVariable(const std::string& Name);
std::optional<std::string> FindEnvironmentVariable(const std::string& Name);
// Returns false when the name is empty or contains '='.
bool SetEnvironmentVariable(const std::string& Name, const std::string& Value);
bool UnsetEnvironmentVariable(const std::string& Name);
