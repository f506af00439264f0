/*
 * Parses a connect string in two passes: a role is split off after the first unquoted " AS ", then
 * the rest is walked character by character. The first unquoted "/" switches from user to password
 * and the first unquoted "@" to database. Quote characters stay in the parts, except that a fully
 * quoted password loses its outer pair.
 */
#include "oracle/client/connect_string.h"

#include <algorithm>

#include "framework/core/string_utils.h"

namespace {

enum TPart { ptUser, ptPassword, ptDatabase };

// Position of " AS " outside double quotes, or npos.
std::size_t FindRole(const std::string& Upper) {
  // Quote state is counted from the start of the text; tabs are already spaces, so "u\tAS\tsysdba"
  // matches too.
  bool quoted = false;
  for (std::size_t i = 0; i + 4 <= Upper.size(); ++i) {
    if (Upper[i] == '"') quoted = !quoted;
    if (!quoted && Upper.compare(i, 4, " AS ") == 0) return i;
  }
  return std::string::npos;
}

}  // namespace

TConnectString ParseConnectString(std::string_view Text) {
  TConnectString result;
  std::string text(Text);
  std::replace(text.begin(), text.end(), '\t', ' ');
  const std::size_t role_at = FindRole(UpperCase(text));
  bool has_role = false;
  if (role_at != std::string::npos) {
    result.Role = UpperCase(Trim(std::string_view(text).substr(role_at + 4)));
    text = Trim(std::string_view(text).substr(0, role_at));
    has_role = true;
  }
  TPart part = ptUser;
  bool quoted = false, has_password = false, has_database = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    // A "/" after "@" stays in the database: "u/p@host/svc" gives user "u", password "p", database
    // "host/svc".
    if (!quoted && c == '/' && part == ptUser) {
      part = ptPassword;
      has_password = true;
      continue;
    }
    if (!quoted && c == '@' && part != ptDatabase) {
      part = ptDatabase;
      has_database = true;
      continue;
    }
    (part == ptUser       ? result.Username
     : part == ptPassword ? result.Password
                          : result.Database) += c;
  }
  // The quotes only protect separators: the password itself is what they enclose.
  if (result.Password.size() >= 2 && result.Password.front() == '"' &&
      result.Password.back() == '"')
    result.Password = result.Password.substr(1, result.Password.size() - 2);
  // Trims the original text, so " / " alone also counts and asks for external authentication with
  // an empty user.
  result.IsConnectString = has_password || has_database || has_role || Trim(Text) == "/";
  return result;
}
