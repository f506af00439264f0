// Fuzz target for the script splitter, which reads script files and typed scripts. Must never
// crash; every command has text, a known kind and a line inside the script, commands come in the
// order of their lines, and written back they split into as many again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "oracle/query/script_splitter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string text(reinterpret_cast<const char*>(Data), Size);
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  bool unfinished = false;
  const std::vector<TScriptCommand> commands = SplitScript(lines, &unfinished);
  int previous = -1;
  for (const TScriptCommand& command : commands) {
    if (command.Text.empty() || command.Kind < ckSQL || command.Kind > ckScriptCommand) std::abort();
    if (command.LineNumber < previous || size_t(command.LineNumber) >= lines.size()) std::abort();
    previous = command.LineNumber;
  }
  // The inverse gives lines that split again into as many commands (a script whose last command
  // never ended may be written back with an end it did not have).
  if (!unfinished && SplitScript(JoinScript(commands)).size() != commands.size()) std::abort();
  return 0;
}
