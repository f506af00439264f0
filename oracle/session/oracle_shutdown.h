// The data-access layer's orderly end: every session still connected is logged off, then the
// client library is unloaded. Registered once with the framework's module shutdown by the first
// session or the first load, whichever comes first. Any thread.
#pragma once

void EnsureOracleShutdownRegistered();
// What the registration runs; callable directly (tests, programs without ShutdownModules).
void ShutdownOracle() noexcept;
