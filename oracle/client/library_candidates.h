// Choosing the client library file among the files of the client directory: the pure part of the
// loader, free of file-system access so that both naming schemes can be checked anywhere.
//   Windows names: "oci.dll" wins outright; otherwise the "ora*.dll" file with the greatest
//   version, read as the fraction "0." + the digits after "ora" (or "oraNT"): ora805 beats ora73.
//   Linux names: "libclntsh.so" wins outright; otherwise the "libclntsh.so.N[.M…]" file with the
//   greatest version, compared number by number (19.1 beats 9.0).
// Ties keep the earlier file. Any thread.
#pragma once

#include <string>
#include <vector>

enum class TLibraryNaming { Windows, Linux };

struct TLibraryChoice {
  std::string FileName;               // empty when no file qualifies
  std::vector<std::string> FoundLog;  // "Found: <name>" per candidate, in candidate order
};

// Files is the directory listing in the order the file search returned it (names only).
TLibraryChoice ChooseClientLibrary(const std::vector<std::string>& Files, TLibraryNaming Naming);

// The file that is taken without comparing versions: "oci.dll" or "libclntsh.so".
const char* PreferredClientLibraryName(TLibraryNaming Naming);

// The naming scheme of the platform the program runs on.
constexpr TLibraryNaming NativeLibraryNaming() { return TLibraryNaming::Linux; }
