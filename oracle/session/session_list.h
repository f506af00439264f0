// The process-wide list of sessions: every TOracleSession from construction to destruction. When
// the client library announces its unload (program end included), every listed session is logged
// off first, errors ignored, so that no session keeps handles of a library that is gone. Any
// thread.
#pragma once

#include <vector>

class TOracleSession;

void AddSession(TOracleSession* Session);
void RemoveSession(TOracleSession* Session) noexcept;
std::vector<TOracleSession*> Sessions();
// Logs off every session still listed; never throws.
void ShutdownSessions() noexcept;
