// Runs PL/SQL blocks through the engine API with named binds and returns the binds' values at the
// end (or the error text), for table-driven tests of the interpreter.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {

// A value as a short text: <null>, 42, 'text', date:YYYY-MM-DD, cursor, or the kind.
inline std::string Show(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null:
      return "<null>";
    case Value::Kind::Integer:
      return std::to_string(v.AsInteger());
    case Value::Kind::Real: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.15g", v.AsReal());
      return buf;
    }
    case Value::Kind::Text:
      return "'" + v.AsBytes() + "'";
    case Value::Kind::Date:
      return "date";
    case Value::Kind::Cursor:
      return "cursor";
    default:
      return "other";
  }
}

class PlSqlTest : public EngineTest {
 protected:
  // Executes `block` with `in` (by bind name); returns every bind as NAME=value, comma-separated
  // in placeholder order (each name once), or the error text.
  std::string Run(const std::string& block, const std::map<std::string, Value>& in = {}) {
    try {
      auto st = session_->Prepare(block);
      const auto& ph = st->Placeholders();
      std::vector<Value> inputs(ph.size());
      for (size_t i = 0; i < ph.size(); ++i) {
        auto it = in.find(ph[i].name);
        if (it != in.end()) inputs[i] = it->second;
      }
      std::vector<std::vector<Value>> out;
      st->Execute(inputs, &out);
      std::string result;
      std::vector<std::string> seen;
      for (size_t i = 0; i < ph.size(); ++i) {
        bool dup = false;
        for (const auto& s : seen) dup = dup || s == ph[i].name;
        if (dup) continue;
        seen.push_back(ph[i].name);
        result += (result.empty() ? "" : ",") + ph[i].name + "=" +
                  (out[i].empty() ? "<none>" : Show(out[i][0]));
      }
      return result;
    } catch (const OraError& e) {
      return e.Text();
    }
  }
};

}  // namespace engine_test
