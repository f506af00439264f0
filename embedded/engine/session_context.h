// SessionContext: the per-session state the SQL functions inside SQLite need while a statement
// runs (user, schema, NLS formats, column checks, sequence access). Owned by the session; the
// functions registered on its connection receive a pointer to it. Session thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "embedded/engine/time_zone.h"
#include "embedded/engine/translator.h"

namespace ociembedded {

struct SessionContext {
  std::string user;
  int64_t uid = 0;
  std::string schema;
  uint64_t session_id = 0;
  std::string nls_date_format = "DD-MON-RR";
  std::string nls_timestamp_format = "DD-MON-RR HH.MI.SSXFF AM";
  bool char_db = false;
  TimeZone time_zone;  // ALTER SESSION SET TIME_ZONE; the process's local zone until set

  std::vector<ColumnCheck> checks;
  std::map<std::string, int> check_ids;
  int RegisterCheck(const ColumnCheck& k) {
    std::string key = k.owner + "\x1f" + k.table + "\x1f" + k.column +
                      (k.update ? "\x1fU" : "\x1fI") + TypeName(k.type) +
                      std::to_string(k.type.length) + "," + std::to_string(k.type.precision) + "," +
                      std::to_string(k.type.scale) + (k.type.char_semantics ? "C" : "B") +
                      (k.not_null ? "N" : "");
    auto it = check_ids.find(key);
    if (it != check_ids.end()) return it->second;
    int id = static_cast<int>(checks.size());
    checks.push_back(k);
    check_ids.emplace(key, id);
    return id;
  }

  // Sequences: the next value (non-transactional) and the dictionary's LAST_NUMBER.
  std::function<int64_t(int64_t obj)> next_value;
  std::function<int64_t(int64_t obj)> last_number;
  std::map<int64_t, int64_t> currval;
  std::function<std::string(int64_t obj)> sequence_name;
};

}  // namespace ociembedded
