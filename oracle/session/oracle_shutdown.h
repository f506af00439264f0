// The data-access layer's orderly end: every session still connected is logged off, then the
// client library is unloaded. The loader registers the same end with the framework's module
// shutdown at its first load (its unload announcement logs the sessions off); this is the direct
// way for tests and programs without ShutdownModules. Any thread.
#pragma once

void ShutdownOracle() noexcept;
