// The warnings list: Oracle error numbers raised as EOracleWarning instead of EOracleError. It is
// filled once, from HKEY_CURRENT_USER\SOFTWARE\Kestrelworks\Varnel\Warnings (values "1", "2", …),
// and only when the process runs under a debugger (a tracer in /proc/self/status); otherwise it
// stays empty. Any thread.
#pragma once

#include <vector>

bool DebuggerPresent();
// The registry values as the list reads them (whether or not a debugger is present).
std::vector<int> ReadWarningsFromRegistry();
// The process-wide list (filled on first use).
std::vector<int> OracleWarnings();
// Replaces the process-wide list (programs and tests that want warnings without a debugger).
void SetOracleWarnings(std::vector<int> Codes);
