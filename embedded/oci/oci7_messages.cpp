#include "embedded/oci/oci7_messages.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace ociembedded::oci {

namespace {

struct LastMessage {
  int code = 0;
  std::string text;
};

// The last message of each thread. Not thread_local: thread-local objects of a library that is
// unloaded while its threads live on outlive the module (and the leak checker's walk over them
// crashes).
std::mutex& LastMessagesMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<std::thread::id, LastMessage>& LastMessages() {
  static std::map<std::thread::id, LastMessage> messages;
  return messages;
}

struct KnownMessage {
  int code;
  const char* text;
};

// Errors an OCI7 program meets without a statement having produced them.
constexpr KnownMessage kKnown[] = {
    {0, "normal, successful completion"},
    {1001, "invalid cursor"},
    {1002, "fetch out of sequence"},
    {1003, "no statement parsed"},
    {1005, "null password given; logon denied"},
    {1007, "variable not in select list"},
    {1009, "missing mandatory parameter"},
    {1012, "not logged on"},
    {1013, "user requested cancel of current operation"},
    {1017, "invalid username/password; logon denied"},
    {1403, "no data found"},
    {1405, "fetched column value is NULL"},
    {1406, "fetched column value was truncated"},
    {3113, "end-of-file on communication channel"},
    {3114, "not connected to ORACLE"},
    {12154, "TNS:could not resolve the connect identifier specified"},
};

}  // namespace

void RememberOci7Message(int code, const std::string& text) {
  if (code == 0) return;
  std::lock_guard<std::mutex> guard(LastMessagesMutex());
  LastMessages()[std::this_thread::get_id()] = {code, text};
}

std::string Oci7MessageText(int code, const std::string& preferred) {
  if (!preferred.empty()) return preferred;
  if (code != 0) {
    std::lock_guard<std::mutex> guard(LastMessagesMutex());
    const auto last = LastMessages().find(std::this_thread::get_id());
    if (last != LastMessages().end() && last->second.code == code) return last->second.text;
  }
  char buffer[96];
  for (const KnownMessage& m : kKnown) {
    if (m.code != code) continue;
    std::snprintf(buffer, sizeof buffer, "ORA-%05d: %s", code, m.text);
    return buffer;
  }
  std::snprintf(buffer, sizeof buffer,
                "ORA-%05d: Message %d not found;  product=RDBMS; facility=ORA", code, code);
  return buffer;
}

}  // namespace ociembedded::oci
