// Net service names: where the client's tnsnames.ora lies, the default domain from the sqlnet.ora
// beside it, and the sorted list of aliases it defines (following IFILE includes). The results are
// cached process-wide until the client library announces its unload. Any thread (under the
// client-library lock).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Path of tnsnames.ora: $TNS_ADMIN, the registry, or the Oracle home's network/admin. Loads the
// client library first (its failure propagates); later failures are swallowed.
std::string NamesFilePath();
// names.default_domain of sqlnet.ora beside the names file; "" when none.
std::string DefaultDomain();
// The aliases, sorted case-insensitively without duplicates; built once, failures swallowed.
std::vector<std::string> AliasList();
void ClearNetServiceNameCaches() noexcept;

// ---- The parsing, free of process state (also used by the fuzz target)
// ----------------------------

// The default domain of a sqlnet.ora text.
std::string ParseDefaultDomain(std::string_view SqlNetText);

// Reads a file's text; nullopt when it cannot be read.
using TTextFileReader = std::function<std::optional<std::string>(const std::string& FileName)>;

// Adds the aliases of FileName (and of the files it includes) to Aliases, which is kept sorted
// case-insensitively without duplicates. Includes nest at most 16 deep, so a file including
// itself ends.
void CollectAliases(const std::string& FileName, const std::string& Domain,
                    const TTextFileReader& Reader, std::vector<std::string>& Aliases);
