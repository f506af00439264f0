/*
 * Holds the default English wording of the record set's message texts as ordinary global strings,
 * so assigning a new text to one changes what every later error built from it shows.
 */
#include "oracle/dataset/dataset_messages.h"

namespace odsmsg {
std::string RecordLocked = "Record is locked by another user";
std::string RecordChanged = "Record has been changed by another user";
std::string RecordDeleted = "Record has been deleted by another user";
std::string QBENotForCursors = "QBE mode not supported for cursors";
std::string QBEPendingUpdates = "QBE mode not allowed with pending updates";
std::string QBENotAllowed = "Operation not allowed in QBE mode";
std::string QBEOnly = "Operation only allowed in QBE mode";
std::string QBENoMaster = "QBE mode not allowed without a master record";
std::string QBEDetached = "QBE mode not allowed for a detached dataset";
// The embedded CRLF splits this message over two lines when it is shown.
std::string RefreshCachedDetails =
    "Refresh not allowed: detail records have cached updates.\r\nYou have to apply the updates "
    "first";
}  // namespace odsmsg
