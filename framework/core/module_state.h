// Explicit shutdown of module-level state (the client library, the session list, pools…).
// A module creates its state on first use and registers how to shut it down; the program calls
// ShutdownModules() once at the end of main, so nothing depends on the order of static destruction.
// Registration from any thread; ShutdownModules on the main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Shutdown runs in reverse registration order (a module registered later may use an earlier one).
void RegisterModuleShutdown(std::string Name, std::function<void()> Shutdown);
// Runs every registered function once, newest first, and forgets them; a function registered
// meanwhile runs too. Exceptions are caught; the result lists "<name>: <message>" for each failure.
std::vector<std::string> ShutdownModules();
