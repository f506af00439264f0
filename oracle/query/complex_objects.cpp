/*
 * Keeps a process-wide map from live object addresses to their complex kind, guarded by one mutex.
 * TLOBLocator and TOracleQuery add themselves in their constructors and remove themselves in their
 * destructors. ResolveComplexObject turns an integer Variant into a pointer only after
 * IsComplexObjectOf finds that address in the map under the kind the variable's DataType maps to.
 */
#include "oracle/query/complex_objects.h"

#include <mutex>
#include <unordered_map>

#include "framework/core/exceptions.h"
#include "oracle/query/type_codes.h"

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<const TObject*, TComplexKind> objects;
};

// Allocated on first use and never deleted, so destructors that run during static teardown still
// lock a valid mutex and map.
Registry& TheRegistry() {
  static Registry* registry = new Registry;  // outlives every object that unregisters late
  return *registry;
}

}  // namespace

void RegisterComplexObject(const TObject* Object, TComplexKind Kind) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // Registering an address that is already present overwrites its kind, so a reused address takes
  // the kind of its newest object.
  r.objects[Object] = Kind;
}

void UnregisterComplexObject(const TObject* Object) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // Erasing an address that was never registered does nothing.
  r.objects.erase(Object);
}

TComplexKind ComplexKindOf(int DataType) {
  switch (DataType) {
    case otObject:
      return ckObject;
    case otReference:
      return ckReference;
    case otCursor:
      return ckCursor;
    case otCLOB:
    case otBLOB:
    case otBFile:
      return ckLOBLocator;
    default:
      // Any type code not listed, the timestamp types included, maps to ckTimestamp.
      return ckTimestamp;
  }
}

std::string ComplexClassMessage(int DataType) {
  switch (ComplexKindOf(DataType)) {
    case ckObject:
      return "Assign TOracleObject instance to variable ";
    case ckReference:
      return "Assign TOracleReference instance to variable ";
    case ckLOBLocator:
      return "Assign TLOBLocator instance to variable ";
    case ckCursor:
      return "Assign TOracleQuery instance to variable ";
    default:
      return "Assign TOracleTimestamp instance to variable ";
  }
}

bool IsComplexObjectOf(int DataType, const TObject* Object) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.objects.find(Object);
  // The lookup and the kind comparison both happen under the lock, so an object that unregisters
  // at the same moment is either found with its kind or not found at all.
  return it != r.objects.end() && it->second == ComplexKindOf(DataType);
}

TObject* ResolveComplexObject(int DataType, int64_t Value, const std::string& Name) {
  // 0 stands for nil and is returned before any lookup.
  if (Value == 0) return nullptr;
  // The integer only becomes an address here; nothing is read through it unless the registry
  // confirms it below.
  auto* object = reinterpret_cast<TObject*>(static_cast<intptr_t>(Value));
  if (!IsComplexObjectOf(DataType, object))
    throw Exception("Pass LongInt(Object) to complex variable " + Name);
  return object;
}
