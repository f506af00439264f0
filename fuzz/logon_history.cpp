// Fuzzes the logon history's stored form: unscrambling arbitrary text, reading the result as a
// stored connect string, and writing it back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "oracle/gui/logon_history.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string stored(reinterpret_cast<const char*>(data), size);
  std::string text = UnscrambleHistoryText(stored);
  // Whatever was read must survive being stored again, whatever its length.
  if (UnscrambleHistoryText(ScrambleHistoryText(text, 2345)) != text) std::abort();
  THistoryItems items;
  items.SetHistoryWithPassword(true);
  items.Add(text, "", "", "", true, false);
  for (const THistoryItem& item : items.Items()) {
    (void)item.StoredText();
    (void)item.DisplayText();
  }
  return 0;
}
