#include "embedded/oci/oci7_logon_text.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace ociembedded::oci {

namespace {

std::string LowerCopy(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Strips a trailing " as sysdba" / " as sysoper" and answers its mode.
ub4 TakePrivilege(std::string& text) {
  const std::string lower = LowerCopy(text);
  for (auto [suffix, mode] : {std::pair<const char*, ub4>{" as sysdba", OCI_SYSDBA},
                              std::pair<const char*, ub4>{" as sysoper", OCI_SYSOPER}}) {
    const std::string s = suffix;
    if (lower.size() >= s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0) {
      text.resize(text.size() - s.size());
      while (!text.empty() && text.back() == ' ') text.pop_back();
      return mode;
    }
  }
  return OCI_DEFAULT;
}

}  // namespace

Oci7Credentials ParseOci7Logon(std::string uid, std::string password, std::string database) {
  Oci7Credentials c;
  c.mode = TakePrivilege(uid);
  // Without a password argument the user argument may carry "user/password@database"; the
  // database part follows the last '@' of whichever holds it. A '/' after the first '@' belongs
  // to the database (a path), as in "/@/data/x.db" or "scott@/data/x.db".
  std::string* tail = &uid;
  if (password.empty()) {
    if (const size_t slash = uid.find('/'); slash != std::string::npos && slash < uid.find('@')) {
      password = uid.substr(slash + 1);
      uid.resize(slash);
      tail = &password;
    }
  }
  if (const size_t at = tail->rfind('@'); at != std::string::npos) {
    if (database.empty()) database = tail->substr(at + 1);
    tail->resize(at);
  }
  c.user = uid;
  c.password = password;
  c.database = database;
  return c;
}

}  // namespace ociembedded::oci
