// The process-wide list of sessions: every TOracleSession from construction to destruction. At
// program end ShutdownSessions logs every listed session off (errors ignored). Any thread.
#pragma once

#include <vector>

class TOracleSession;

void AddSession(TOracleSession* Session);
void RemoveSession(TOracleSession* Session) noexcept;
std::vector<TOracleSession*> Sessions();
// Logs off every session still listed; never throws.
void ShutdownSessions() noexcept;
