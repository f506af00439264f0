// EDatabaseError, the exception of every record-set operation, and DatabaseError, which raises it.
// The message texts the layer uses are collected here so callers and tests share them.
// Values; safe from any thread.
#pragma once

#include <string>

#include "framework/core/exceptions.h"

class TComponent;

FRAMEWORK_EXCEPTION(EDatabaseError, Exception);

// Raises EDatabaseError; with a named component the message reads "Name: Message".
[[noreturn]] void DatabaseError(const std::string& Message, const TComponent* Component = nullptr);

namespace dbmsg {
inline constexpr const char* FieldRequired = "Field '%s' must have a value";
inline constexpr const char* FieldNotFound = "Field '%s' not found";
inline constexpr const char* DataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr const char* DataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr const char* DataSetEmpty = "Cannot perform this operation on an empty dataset";
inline constexpr const char* NotEditing = "Dataset not in edit or insert mode";
inline constexpr const char* DataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr const char* FieldReadOnly = "Field '%s' cannot be modified";
inline constexpr const char* RecordNotFound = "Record not found";
inline constexpr const char* BookmarkNotFound = "Bookmark not found";
inline constexpr const char* DataSetUnidirectional =
    "Operation not allowed on a unidirectional dataset";
inline constexpr const char* NotConvertible = "Cannot access field '%s' as type %s";
inline constexpr const char* InvalidValue = "'%s' is not a valid %s value for field '%s'";
inline constexpr const char* RangeError =
    "%s is not a valid value for field '%s'. The allowed range is %s to %s";
inline constexpr const char* FieldTypeMismatch =
    "Type mismatch for field '%s', expecting: %s actual: %s";
inline constexpr const char* FieldSizeMismatch =
    "Size mismatch for field '%s', expecting: %s actual: %s";
inline constexpr const char* DuplicateFieldName = "Duplicate field name '%s'";
inline constexpr const char* CircularDataLink = "Circular datalinks are not allowed";
inline constexpr const char* NoDataSet = "Missing DataSet property";
inline constexpr const char* NotBlob = "Field '%s' is not a BLOB field";
inline constexpr const char* FieldIndexError = "Field index out of range";
inline constexpr const char* ParamNotFound = "Parameter '%s' not found";
inline constexpr const char* IndexNotFound = "Index '%s' not found";
inline constexpr const char* LookupInfoError = "Lookup information for field '%s' is incomplete";
inline constexpr const char* MaskError = "Invalid input value '%s' for field '%s'";
inline constexpr const char* CalcFieldNotInCalcState =
    "Cannot modify calculated field '%s' outside calculation";
}  // namespace dbmsg

// Replaces each "%s" of Pattern, in order, by the next argument.
std::string FormatDbMessage(const std::string& Pattern, std::initializer_list<std::string> Args);
