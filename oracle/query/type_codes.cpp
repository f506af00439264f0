/*
 * Answers questions about the type codes with switches. IsVariableType falls back to
 * IsComplexType, which falls back to IsTimestampType, so every complex and timestamp code is also
 * declarable.
 */
#include "oracle/query/type_codes.h"

bool IsVariableType(int DataType) {
  switch (DataType) {
    case otSubstitution:
    case otInteger:
    case otFloat:
    case otString:
    case otLong:
    case otPLSQLString:
    case otDate:
    case otLongRaw:
    case otChar:
      return true;
    default:
      return IsComplexType(DataType);
  }
}

bool IsComplexType(int DataType) {
  switch (DataType) {
    case otObject:
    case otReference:
    case otCLOB:
    case otBLOB:
    case otBFile:
    case otCursor:
      return true;
    default:
      return IsTimestampType(DataType);
  }
}

bool IsTimestampType(int DataType) {
  return DataType == otTimestamp || DataType == otTimestampTZ || DataType == otTimestampLTZ;
}

bool IsLOBType(int DataType) {
  return DataType == otCLOB || DataType == otBLOB || DataType == otBFile;
}

bool IsTextType(int DataType) {
  return DataType == otSubstitution || DataType == otString || DataType == otPLSQLString ||
         DataType == otChar;
}

int32_t DeclaredElementSize(int DataType) {
  switch (DataType) {
    case otInteger:
      return 4;
    case otFloat:
      return 8;
    case otString:
    case otChar:
      // Text element sizes include one byte for the NUL terminator.
      return 4001;
    case otPLSQLString:
      return 32513;
    case otDate:
      return 7;
    default:
      // Long, long raw and substitution get 0 because ReplaceBuffer sizes them when a value
      // arrives. The complex codes get 0 because they hold an object and allocate no bytes.
      return 0;
  }
}
