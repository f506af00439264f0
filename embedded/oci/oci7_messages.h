// Oci7Messages: the message texts oerhms gives for an error number — the last error of that number
// seen on the calling thread (so that a failed logon, whose data area holds no connection, still
// reads its full text), else the text of a known number, else Oracle's "message not found" line.
// Thread-safe (the remembered error is per thread).
#pragma once

#include <string>

namespace ociembedded::oci {

// Remembers "ORA-nnnnn: text" as the last error of its number on this thread.
void RememberOci7Message(int code, const std::string& text);
// "ORA-nnnnn: text" for `code`; `preferred` (the data area's own last text) wins when not empty.
std::string Oci7MessageText(int code, const std::string& preferred);

}  // namespace ociembedded::oci
