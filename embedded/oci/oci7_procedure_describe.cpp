/*
 * Fills the caller's odessp arrays from the engine's description of a procedure, locking the
 * logon's connection only around the engine call. Fill writes one argument into index i of every
 * array that is not null, casting each value to that array's element type.
 */
#include "embedded/oci/oci7_procedure_describe.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "embedded/oci/api_support.h"
#include "embedded/oci/connection.h"
#include "embedded/oci/service_context_handle.h"

namespace ociembedded::oci {
namespace {

template <typename T, typename V>
void Put(T* array, size_t i, V value) {
  if (array) array[i] = static_cast<T>(value);
}

void Fill(const ArgumentDescription& a, const Oci7ArgumentArrays& out, size_t i) {
  Put(out.ovrld, i, 0);
  Put(out.pos, i, a.position);
  Put(out.level, i, a.level);
  // A name longer than the 30-byte slot is cut, and arnlen gets the cut length: a 35-byte name
  // gives 30.
  const size_t length = std::min(a.name.size(), Oci7ArgumentArrays::kNameSlot);
  if (out.argnm)
    std::memcpy(reinterpret_cast<char*>(out.argnm) + i * Oci7ArgumentArrays::kNameSlot,
                a.name.data(), length);
  Put(out.arnlen, i, length);
  Put(out.dtype, i, a.data_type);
  Put(out.defsup, i, a.has_default ? 1 : 0);
  Put(out.mode, i, static_cast<int>(a.mode));
  Put(out.dtsiz, i, a.data_size);
  Put(out.prec, i, a.precision);
  Put(out.scale, i, a.scale);
  Put(out.radix, i, a.radix);
  Put(out.spare, i, 0);
}

}  // namespace

Oci7Outcome DescribeOci7Procedure(Oci7Logon& logon, const std::string& name,
                                  const Oci7ArgumentArrays& out, ub4* arrsiz) {
  auto* context = Lookup<SvcCtxHandle>(logon.ServiceContext());
  if (context == nullptr) return Oci7Outcome::Error(1012, "not logged on");
  auto connection = ConnectionOf(*context);
  // Capacity is read before *arrsiz is reset: with capacity 5 and 7 arguments, 5 entries are
  // filled, *arrsiz becomes 7 and ORA-06513 is returned.
  const size_t capacity = *arrsiz;
  *arrsiz = 0;  // no entries unless the describe succeeds
  ProcedureDescription d;
  {
    std::lock_guard lock(connection->Mutex());
    d = connection->EngineSession().DescribeProcedure(name);
  }
  const size_t count = d.arguments.size();
  for (size_t i = 0; i < std::min(capacity, count); ++i) Fill(d.arguments[i], out, i);
  *arrsiz = static_cast<ub4>(count);
  if (count > capacity)
    return Oci7Outcome::Error(
        6513, "PL/SQL: index for PL/SQL table out of range for host language array");
  return {};
}

}  // namespace ociembedded::oci
