/*
 * Rewrites line ends between the program's CR LF form and the server's LF form. Text going to the
 * server drops every CR; text coming back has every break normalised to CR LF.
 */
#include "oracle/query/line_breaks.h"

#include <algorithm>

std::string TextToServer(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  std::copy_if(Text.begin(), Text.end(), std::back_inserter(out), [](char c) { return c != '\r'; });
  return out;
}

std::string TextFromServer(std::string_view Text) {
  // Text without any CR or LF is returned as a plain copy, skipping the per-character loop.
  if (std::none_of(Text.begin(), Text.end(), [](char c) { return c == '\r' || c == '\n'; }))
    return std::string(Text);
  std::string out;
  out.reserve(Text.size() + Text.size() / 16);
  for (size_t i = 0; i < Text.size(); ++i) {
    char c = Text[i];
    if (c == '\r') {
      // A CR directly followed by LF is consumed as one break, so "a\r\nb" stays "a\r\nb" rather
      // than becoming "a\r\n\r\nb".
      if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}
