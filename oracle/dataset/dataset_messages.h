// The record set's own message texts. They are variables, not constants, so that an application
// can translate them once at start-up; the record-set layer reads them when it raises. Main thread.
#pragma once

#include <string>

namespace odsmsg {
extern std::string RecordLocked;
extern std::string RecordChanged;
extern std::string RecordDeleted;
extern std::string QBENotForCursors;
extern std::string QBEPendingUpdates;
extern std::string QBENotAllowed;
extern std::string QBEOnly;
extern std::string QBENoMaster;
extern std::string QBEDetached;
extern std::string RefreshCachedDetails;
}  // namespace odsmsg

// Fixed texts of the record set (not meant for translation).
namespace odstext {
inline constexpr const char* CachedUpdatesNeedRowId = "CachedUpdates requires a rowid!";
inline constexpr const char* UnexpectedDatatype = "Unexpected datatype: ";
inline constexpr const char* NoRecords = "No Records";
inline constexpr const char* CannotCountCursor = "Cannot count query hits for cursor dataset";
inline constexpr const char* CircularMaster = "Circular master/detail dependency not allowed";
inline constexpr const char* NotSupportedYet = "not supported yet";
inline constexpr const char* NoRowIdFound = "Error determining ROWID: no record found";
inline constexpr const char* SeveralRowIdsFound =
    "Error determining ROWID: more than one record found";
}  // namespace odstext
