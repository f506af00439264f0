// Variable and column type codes: Oracle's external data type numbers, shared by bind variables
// and select-list buffers, with the facts every layer asks of a code. Pure data; any thread.
#pragma once

#include <cstdint>

constexpr int otSubstitution = 1;
constexpr int otInteger = 3;
constexpr int otFloat = 4;
constexpr int otString = 5;
constexpr int otLong = 8;
constexpr int otPLSQLString = 10;
constexpr int otDate = 12;
constexpr int otLongRaw = 24;
constexpr int otChar = 97;
constexpr int otObject = 108;
constexpr int otReference = 110;
constexpr int otCLOB = 112;
constexpr int otBLOB = 113;
constexpr int otBFile = 114;
constexpr int otCursor = 116;
constexpr int otTimestamp = 187;
constexpr int otTimestampTZ = 188;
constexpr int otTimestampLTZ = 232;

// A declarable code (the table above); anything else is refused.
bool IsVariableType(int DataType);
// The variable refers to an object (LOB locator, timestamp, cursor query…) instead of owning bytes.
bool IsComplexType(int DataType);
bool IsTimestampType(int DataType);
bool IsLOBType(int DataType);
// NUL-terminated text types.
bool IsTextType(int DataType);
// Bytes per element at declaration; 0 for types that grow with their value or hold an object.
int32_t DeclaredElementSize(int DataType);
