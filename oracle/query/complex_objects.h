// The objects a complex bind variable may refer to (LOB locators, timestamps, objects, references,
// cursor queries) register here while they live, so that an object passed as an integer Variant
// is only ever taken when it is a live object of the right kind: a stale or made-up number is an
// error, never a pointer. Thread-safe.
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/object.h"

// The type codes an object can stand for (a bit per kind of object).
enum TComplexKind : unsigned {
  ckObject = 1,
  ckReference = 2,
  ckLOBLocator = 4,
  ckCursor = 8,
  ckTimestamp = 16,
};

void RegisterComplexObject(const TObject* Object, TComplexKind Kind);
void UnregisterComplexObject(const TObject* Object);
// The kind a variable of DataType needs.
TComplexKind ComplexKindOf(int DataType);
// The fixed text naming the class a variable of DataType needs ("Assign TLOBLocator instance to
// variable ").
std::string ComplexClassMessage(int DataType);
// 0 is nil. A number that is not a live object of the kind DataType needs raises
// "Pass LongInt(Object) to complex variable " + Name.
TObject* ResolveComplexObject(int DataType, int64_t Value, const std::string& Name);
// True when Object is registered as a live object of the kind DataType needs.
bool IsComplexObjectOf(int DataType, const TObject* Object);
