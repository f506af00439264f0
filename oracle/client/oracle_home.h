// Finding the Oracle home: the registry key of the installed home (read from the file-backed store
// that stands in for HKEY_LOCAL_MACHINE), the home directory (registry, ORACLE_HOME, or the PATH
// directory holding the client library) and whether the client files lie in its "lib" folder
// (Linux's counterpart of "bin"). Used by the loader and the net service names, under the
// process-wide client-library lock.
#pragma once

#include <string>

// Registry reads of the discovery: text of at most 1023 bytes; a missing key or value, or any
// failure, reads as "". Integer values read as their decimal text.
std::string ReadMachineRegistryString(const std::string& Key, const std::string& Name);

// The subfolder of a home that holds the client library ("bin" on the original platform).
inline constexpr const char* kHomeLibrarySubdirectory = "lib";

struct TOracleHomeState {
  std::string HomeKey;
  bool HomeKeyComputed = false;
  std::string HomeDir;
  bool HomeHasBin = true;
  std::string HomeName;       // remembered across loads once chosen
  bool HomeNameAuto = false;  // the loader chose HomeName (so unload forgets it)
};

// Computes HomeKey once (cached until the state is reset).
void ComputeOracleHomeKey(TOracleHomeState& State);
// Computes HomeDir and HomeHasBin (and HomeKey on the way).
void ComputeOracleHomeDir(TOracleHomeState& State);

// First directory of PATH that holds FileName ("" when none); the directory has no trailing '/'.
std::string FindFileOnPath(const std::string& FileName);

// Joins a directory and a name with '/', adding none when Dir already ends with one.
std::string JoinPath(const std::string& Dir, const std::string& Name);
bool DirectoryExists(const std::string& Path);
bool FileExists(const std::string& Path);
