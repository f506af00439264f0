// Helpers shared by the exported entry points: handle look-up through the registry, the guard that
// turns engine exceptions into error records and OCI status codes, and reading the client's text
// arguments. Internal to the library; used on the calling thread.
#pragma once

#include <exception>
#include <new>
#include <string>

#include "embedded/engine/ora_error.h"
#include "embedded/oci/connection.h"
#include "embedded/oci/diagnostics_state.h"
#include "embedded/oci/env_handle.h"
#include "embedded/oci/error_handle.h"
#include "embedded/oci/handle.h"
#include "ociapi/oci_functions.h"

namespace ociembedded::oci {

class SvcCtxHandle;
class ServerHandle;
class UserSessionHandle;

template <typename T>
T* Lookup(const void* address) {
  return HandleRegistry::Instance().Find<T>(address);
}

// The error records of a call: those of the error handle, or nullptr when it is not valid.
inline ErrorStack* ErrorsOf(const void* err) {
  auto* e = Lookup<ErrorHandle>(err);
  return e ? &e->Errors() : nullptr;
}

// Runs `body` (returning an OCI status) with `errors` cleared first; an OraError becomes the
// error records and OCI_ERROR; anything else becomes ORA-00600 and never leaves the library.
template <typename Body>
sword Guarded(ErrorStack& errors, Body&& body) noexcept {
  errors.Clear();
  try {
    return body();
  } catch (const OraError& e) {
    errors.Set(e);
  } catch (const std::bad_alloc&) {
    errors.Set(4030, "out of process memory when trying to allocate memory");
  } catch (const std::exception& e) {
    errors.Set(600, std::string("internal error code, arguments: [") + e.what() + "]");
  } catch (...) {
    errors.Set(600, "internal error code, arguments: [unknown]");
  }
  return OCI_ERROR;
}

// ORA-03001 in the given error handle: entry points whose feature comes later.
sword Unimplemented(const void* err);

// The text of a (pointer, length) argument; a null pointer is empty, a negative length means
// zero-terminated.
std::string TextArg(const OraText* text, long length);

// Copies `text` zero-terminated into `buf` of `size` bytes, truncating.
void CopyOut(const std::string& text, OraText* buf, size_t size);

// The server and connection a service context names; throw ORA-03114 / ORA-01012.
ServerHandle& AttachedServerOf(SvcCtxHandle& svc);
UserSessionHandle* SessionHandleOf(SvcCtxHandle& svc);
std::shared_ptr<Connection> ConnectionOf(SvcCtxHandle& svc);

inline void* ClientPointer(Handle* h) { return const_cast<void*>(h->ClientAddress()); }

}  // namespace ociembedded::oci
