// The thin path every OCI7 entry point takes: find the live state its data area points to (a
// zero-filled or stale area gives ORA-01012 / ORA-01001 in the area's return code), run the call
// with exceptions turned into error numbers, publish the cursor fields, remember the message for
// oerhms, and answer 0 (return code 0) or -1. Internal to the library; calling thread only.
#pragma once

#include <exception>
#include <new>

#include "embedded/oci/oci7_areas.h"
#include "embedded/oci/oci7_cursor.h"
#include "embedded/oci/oci7_logon.h"
#include "embedded/oci/oci7_messages.h"

namespace ociembedded::oci {

// Our own numbering of the calls, kept in the data area's fc field.
enum Oci7Function : ub1 {
  kOlog = 1,
  kOrlon,
  kOlogof,
  kOopen,
  kOparse,
  kObndra,
  kOdefin,
  kOdescr,
  kOexec,
  kOexn,
  kOexfet,
  kOfen,
  kOflng,
  kOclose,
  kOcom,
  kOrol,
  kOcon,
  kOcof,
  kObreak,
  kOdessp,
};

inline sword FinishOci7(cda_def* area, Oci7Function fc, const Oci7Outcome& outcome,
                        Oci7Logon* logon) {
  RememberOci7Message(outcome.code, outcome.text);
  if (logon) logon->Remember(outcome);
  if (area) {
    area->rc = static_cast<ub2>(outcome.code);
    area->fc = fc;
  }
  return outcome.code == 0 ? 0 : -1;
}

template <typename Body>
Oci7Outcome RunOci7(Body&& body) noexcept {
  try {
    return body();
  } catch (const OraError& e) {
    return {e.Code(), e.what()};
  } catch (const std::bad_alloc&) {
    return Oci7Outcome::Error(4030, "out of process memory when trying to allocate memory");
  } catch (const std::exception& e) {
    return Oci7Outcome::Error(600,
                              std::string("internal error code, arguments: [") + e.what() + "]");
  } catch (...) {
    return Oci7Outcome::Error(600, "internal error code, arguments: [unknown]");
  }
}

template <typename Body>
sword WithOci7Logon(Lda_Def* lda, Oci7Function fc, Body&& body) {
  Oci7Logon* logon = Oci7Areas::Instance().LogonOf(lda);
  if (logon == nullptr)
    return FinishOci7(lda, fc, Oci7Outcome::Error(1012, "not logged on"), nullptr);
  return FinishOci7(lda, fc, RunOci7([&] { return body(*logon); }), logon);
}

template <typename Body>
sword WithOci7Cursor(Cda_Def* cda, Oci7Function fc, Body&& body) {
  Oci7Cursor* cursor = Oci7Areas::Instance().CursorOf(cda);
  if (cursor == nullptr)
    return FinishOci7(cda, fc, Oci7Outcome::Error(1001, "invalid cursor"), nullptr);
  Oci7Outcome outcome = RunOci7([&] { return body(*cursor); });
  RunOci7([&] {
    cursor->Publish(*cda);
    return Oci7Outcome{};
  });
  return FinishOci7(cda, fc, outcome, &cursor->Logon());
}

}  // namespace ociembedded::oci
