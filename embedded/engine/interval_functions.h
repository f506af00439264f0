// IntervalFunctions: the SQLite functions behind interval SQL (ora_interval_*: arithmetic with
// datetimes and numbers, comparison keys, NUMTO*INTERVAL, TO_*INTERVAL, EXTRACT) and the
// conversion of a value stored into an interval column. Values are Oracle's interval text;
// interval columns collate as ORA_INTERVAL, by value.
#pragma once

#include <string>
#include <string_view>

#include "embedded/engine/sql_type.h"

struct sqlite3;

namespace ociembedded {

void RegisterIntervalFunctions(sqlite3* db);
// A value for an interval column of type `t`: the stored text at the column's precisions
// (ORA-01867 for text that is no interval, ORA-01873 when the leading field does not fit).
std::string StoreInterval(std::string_view text, const SqlType& t);

}  // namespace ociembedded
