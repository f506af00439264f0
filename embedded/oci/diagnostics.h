// Diagnostics C API of libociembedded.so for tests, outside the OCI names: the statement log, the
// per-entry-point call counters, killing a session, the server version text and the engine's
// lock-wait timeout. Tests resolve these with dlsym like the OCI entry points. Thread-safe.
#pragma once

#include <cstddef>

#include "ociapi/oci_types.h"

#define OCIEMBEDDED_DIAGNOSTICS_API extern "C" __attribute__((visibility("default")))

// Starts (on != 0) or stops recording the text of every executed statement.
OCIEMBEDDED_DIAGNOSTICS_API void ociembedded_set_statement_log(int on);
// Copies the recorded statements, one per line ('\n' separated), zero-terminated, into `buf`
// (truncated to size - 1 bytes); returns the full length without the terminator.
OCIEMBEDDED_DIAGNOSTICS_API size_t ociembedded_statement_log(char* buf, size_t size);
OCIEMBEDDED_DIAGNOSTICS_API void ociembedded_clear_statement_log(void);

// Calls made to the named entry point since the last reset (0 for an unknown name).
OCIEMBEDDED_DIAGNOSTICS_API unsigned long ociembedded_call_count(const char* entry_point);
OCIEMBEDDED_DIAGNOSTICS_API void ociembedded_reset_call_counts(void);

// The session of `svc` fails its next call with ORA-03113 and every later one with ORA-03114.
// Returns OCI_SUCCESS or OCI_INVALID_HANDLE / OCI_ERROR (no session).
OCIEMBEDDED_DIAGNOSTICS_API sword ociembedded_kill_session(OCISvcCtx* svc);

// Replaces the text OCIServerVersion reports (NULL restores the engine's own).
OCIEMBEDDED_DIAGNOSTICS_API void ociembedded_set_server_version(const char* text);

// The time a writer waits for another session's transaction before ORA-30006. Returns 0, or -1
// when the engine cannot set it.
OCIEMBEDDED_DIAGNOSTICS_API int ociembedded_set_lock_wait_timeout(unsigned milliseconds);

// Creates a database file at `path` with its administrator account. Returns 0, or the ORA number
// of the failure.
OCIEMBEDDED_DIAGNOSTICS_API int ociembedded_create_database(const char* path,
                                                            const char* admin_user,
                                                            const char* admin_password);

// Sets when `user`'s password in the database `connect` expires: in `days` days (ORA-28011 at
// logon while fewer than 8 are left) or, with `grace` != 0, starts its grace period (ORA-28002).
// Returns 0, or the ORA number of the failure.
OCIEMBEDDED_DIAGNOSTICS_API int ociembedded_set_password_lifetime(const char* connect,
                                                                  const char* user, int days,
                                                                  int grace);
