// The client library: finding, loading and unloading the Oracle client (a real client or the
// embedded one) and the transaction-server glue library, as one process-wide unit of state under
// one re-entrant lock. Capability flags tell which generations of the interface the loaded library
// offers; every caller asks them before choosing a code path. Any thread; every operation takes
// the lock.
//
// Where the library comes from, in order: OCIDLL set by the program (SetOCIDLL) or the "OCIDLL="
// command-line argument (used as given, even when missing); else the Oracle home (registry store,
// $ORACLE_HOME, or the PATH directory holding libclntsh.so) and in it libclntsh.so or the highest
// libclntsh.so.N[.M…]. Failures raise Exception "Initialization error\r\n<reason>\r\n\r\n<log>".
// When the library loads only from inside its own folder, that folder is current just while it
// loads and initialises: the working directory is the same before and after, on every path.
#pragma once

#include <functional>
#include <string>

#include "oracle/client/reentrant_lock.h"

// Makes sure the client library is loaded and initialised; raises on failure.
void LoadClientLibrary();
// Announces the unload to the subscribers, frees both libraries and resets the state (the load log
// survives). Never throws.
void UnloadClientLibrary() noexcept;
// Modules that keep data of the loaded library (the net service names, the sessions' handles)
// subscribe once; every unload runs the listeners in subscription order, under the lock, before
// the library goes. A listener's exception is ignored.
void SubscribeClientUnload(std::function<void()> Listener);
// Loads the transaction-server glue library on demand; raises on failure.
void LoadMTSLibrary();

bool ClientLibraryLoaded();
bool OCI7Available();
bool OLogAvailable();
bool OPInitAvailable();
bool OCI8Available();
bool OCI81Available();
bool OCI9Available();
bool OCI92Available();
bool MTSAvailable();

// Path or bare name of the client library: set before loading to force a file, filled by the
// loader otherwise (and then cleared again by the unload).
std::string OCIDLL();
void SetOCIDLL(const std::string& Value);
// The legacy ODBC rule: FileName when nothing else chose a library. The choice is the loader's
// own, so the next unload forgets it as it forgets a discovered file.
void UseLegacyClientLibrary(const std::string& FileName);
std::string MTSLibraryPath();

// Computes (once) and returns the registry key of the chosen Oracle home; may be "".
std::string OracleHomeKey();
// The Oracle home directory found by the last discovery; may be "".
std::string OracleHomeDir();
// The search log of the last load, lines joined with CR LF.
std::string ClientLoadLog();

TReentrantLock& ClientLibraryLock();
