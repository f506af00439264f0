// Explicit shutdown of module-level state (the client library, the session list, pools…).
// A module creates its state on first use and registers how to shut it down; the program calls
// ShutdownModules() once at the end of main, so nothing depends on the order of static destruction.
// Registration from any thread; ShutdownModules on the main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Which modules go first. An owner holds components (the application and its forms) whose
// destruction hands resources back to services (glyph caches, client libraries, themes), so every
// owner shuts down before any service, whichever registered first.
enum class TModuleKind { mkOwner, mkService };

// Within a kind, shutdown runs in reverse registration order (a module registered later may use an
// earlier one).
void RegisterModuleShutdown(std::string Name, std::function<void()> Shutdown,
                            TModuleKind Kind = TModuleKind::mkService);
// Runs every registered function once, owners first, newest first within a kind, and forgets
// them; a function registered meanwhile runs too (an owner registered during the services' turn
// still runs before the remaining services). Exceptions are caught; the result lists
// "<name>: <message>" for each failure.
std::vector<std::string> ShutdownModules();
