/*
 * Serves the argument listing as a SQL function. It describes the named unit through the session
 * passed as the function's user data and serialises each argument description as one JSON object
 * in an array.
 */
#include "embedded/engine/arguments_view.h"

#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "embedded/engine/session_impl.h"

namespace ociembedded {
namespace {

std::string JsonText(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string Json(const ArgumentDescription& a) {
  static const char* const kModes[] = {"IN", "OUT", "IN/OUT"};
  auto num = [](long v) { return std::to_string(v); };
  // Zero or empty fields become JSON null. Scale appears only for a radix-10 number with a
  // precision: radix 10, precision 8, scale 2 gives "scale":2, while radix 2 gives null.
  return "{\"name\":" + (a.name.empty() ? "null" : JsonText(a.name)) +
         ",\"position\":" + num(a.position) + ",\"level\":" + num(a.level) +
         ",\"type\":" + (a.data_type == 0 ? "null" : JsonText(a.type_name)) + ",\"defaulted\":\"" +
         (a.has_default ? "Y" : "N") + "\",\"in_out\":\"" + kModes[static_cast<int>(a.mode)] +
         "\",\"length\":" + (a.data_size ? num(a.data_size) : "null") +
         ",\"precision\":" + (a.precision ? num(a.precision) : "null") +
         ",\"scale\":" + (a.radix == 10 && a.precision ? num(a.scale) : "null") +
         ",\"radix\":" + (a.radix ? num(a.radix) : "null") + "}";
}

void Arguments(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* session = static_cast<SessionImpl*>(sqlite3_user_data(ctx));
  const auto* owner = sqlite3_value_text(argv[0]);
  const auto* name = sqlite3_value_text(argv[1]);
  // A NULL owner or name gives NULL without describing anything.
  if (!owner || !name) return sqlite3_result_null(ctx);
  try {
    // Each part is wrapped in double quotes and joined with a dot.
    ProcedureDescription d =
        session->DescribeProcedure("\"" + std::string(reinterpret_cast<const char*>(owner)) +
                                   "\".\"" + reinterpret_cast<const char*>(name) + "\"");
    std::string json = "[";
    // The comma precedes every element but the first: right after "[" the string's length is 1.
    for (const ArgumentDescription& a : d.arguments) json += (json.size() > 1 ? "," : "") + Json(a);
    json += "]";
    // SQLITE_TRANSIENT makes SQLite copy the text, since json is destroyed on return.
    sqlite3_result_text(ctx, json.c_str(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
  } catch (const OraError&) {
    sqlite3_result_null(ctx);  // invalid units list no arguments
  }
}

}  // namespace

void RegisterArgumentsView(sqlite3* db, SessionImpl* session) {
  sqlite3_create_function_v2(db, "ora_arguments", 2, SQLITE_UTF8, session, Arguments, nullptr,
                             nullptr, nullptr);
}

}  // namespace ociembedded
