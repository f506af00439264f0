/*
 * Checks that a session exists, is connected and runs in OCI8 mode, and raises an Exception
 * prefixed with Subject at the first check that fails. A connected OCI8 session returns without
 * effect.
 */
#include "oracle/session/session_requirement.h"

#include "framework/core/exceptions.h"
#include "oracle/client/client_library.h"
#include "oracle/session/session.h"

void CheckOracleRequirement(TOracleSession* Session, const std::string& Subject,
                            TOracleRequirement Level) {
  if (!Session) throw Exception(Subject + " requires a session");
  if (!Session->Connected()) throw Exception(Subject + " requires a connected session");
  if (Session->InOCI8Mode()) return;
  // In OCI7 mode the text depends on Level. A client that has that generation means OCI7 mode was
  // chosen; otherwise the client generation is missing.
  const bool available = Level == rqOCI8 ? OCI8Available() : OCI9Available();
  if (available) throw Exception(Subject + " requires OCI8 mode, but OCI7 mode is used.");
  throw Exception(Subject + (Level == rqOCI8 ? " requires Net8, which is not detected on this PC"
                                             : " requires Oracle Net 9, which is not detected on "
                                               "this PC"));
}
