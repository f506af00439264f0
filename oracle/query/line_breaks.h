// The line-break rules of text that crosses to and from the server: the server keeps LF only, the
// program sees CR LF. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

// To the server: every CR removed.
std::string TextToServer(std::string_view Text);
// From the server: every lone LF, lone CR and CR LF pair becomes CR LF.
std::string TextFromServer(std::string_view Text);
