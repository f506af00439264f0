// Connect strings: user[/password][@database][ as SYSDBA|SYSOPER], where double quotes protect
// separators and "/" alone asks for external authentication. The parser is pure; the session
// applies its result at logon. Any thread.
#pragma once

#include <string>
#include <string_view>

struct TConnectString {
  std::string Username;
  std::string Password;
  std::string Database;
  std::string Role;              // upper-cased text after " AS ", trimmed; "" when none
  bool IsConnectString = false;  // a password, a database or a role was found, or the text is "/"
};

TConnectString ParseConnectString(std::string_view Text);
