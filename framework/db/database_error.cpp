/*
 * Raises database errors, prefixed with the component's name when it has one, and fills "%s"
 * placeholders in message patterns.
 */
#include "framework/db/database_error.h"

#include "framework/core/component.h"

void DatabaseError(const std::string& Message, const TComponent* Component) {
  if (Component != nullptr && !Component->Name().empty())
    throw EDatabaseError(Component->Name() + ": " + Message);
  throw EDatabaseError(Message);
}

std::string FormatDbMessage(const std::string& Pattern, std::initializer_list<std::string> Args) {
  std::string out;
  auto arg = Args.begin();
  for (std::size_t i = 0; i < Pattern.size(); ++i) {
    // Example: "Field '%s' not found" with {"ID"} gives "Field 'ID' not found"; a missing argument
    // leaves an empty gap, extra arguments are ignored, and any other '%' is copied as it is.
    if (Pattern[i] == '%' && i + 1 < Pattern.size() && Pattern[i + 1] == 's') {
      if (arg != Args.end()) out += *arg++;
      ++i;
    } else {
      out += Pattern[i];
    }
  }
  return out;
}
