/*
 * Picks a client library file from a directory listing. The preferred name is taken outright;
 * otherwise the versioned name with the greatest version wins, and a tie keeps the earlier
 * candidate. Versions are read as one fraction for Windows names and as a list of numbers for
 * Linux names.
 */
#include "oracle/client/library_candidates.h"

#include <cstdlib>
#include <optional>

#include "framework/core/string_utils.h"

namespace {

// A comparable version: Windows names give one fraction, Linux names a list of numbers.
struct TVersion {
  double Fraction = 0;
  std::vector<unsigned long> Parts;
};

bool AllDigits(std::string_view S) {
  if (S.empty()) return false;
  for (char c : S)
    if (c < '0' || c > '9') return false;
  return true;
}

// "ora73.dll" -> 0.73, "ORANT71.DLL" -> 0.71; nullopt when the name is no candidate.
std::optional<TVersion> WindowsVersion(const std::string& Name) {
  if (Name.size() < 3 || !StartsText("ora", Name) || !EndsText(".dll", Name)) return std::nullopt;
  std::string_view rest = std::string_view(Name).substr(3);
  if (rest.size() >= 2 && SameText(rest.substr(0, 2), "NT")) rest.remove_prefix(2);
  const std::string_view digits = rest.substr(0, rest.find('.'));
  if (!AllDigits(digits)) return std::nullopt;
  // Digits "805" give 0.805 and "73" give 0.73, so ora805 beats ora73; all zeros give 0 and the
  // name is rejected.
  const double fraction = std::strtod(("0." + std::string(digits)).c_str(), nullptr);
  if (!(fraction > 0)) return std::nullopt;
  return TVersion{fraction, {}};
}

// "libclntsh.so.19.1" -> {19, 1}; nullopt when the name is no candidate.
std::optional<TVersion> LinuxVersion(const std::string& Name) {
  static const std::string prefix = "libclntsh.so.";
  if (!StartsStr(prefix, Name)) return std::nullopt;
  std::string_view rest = std::string_view(Name).substr(prefix.size());
  TVersion version;
  bool positive = false;
  while (true) {
    const std::size_t dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    // At most nine digits per number, so strtoul cannot overflow even a 32-bit unsigned long; an
    // empty number, as in "libclntsh.so.19.", rejects the name.
    if (!AllDigits(part) || part.size() > 9) return std::nullopt;
    version.Parts.push_back(std::strtoul(std::string(part).c_str(), nullptr, 10));
    positive = positive || version.Parts.back() > 0;
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  // A version of only zeros, such as "libclntsh.so.0.0", is no candidate.
  if (!positive) return std::nullopt;
  return version;
}

// Number by number; a missing number counts as 0, so 19 and 19.0 tie.
bool Greater(const TVersion& A, const TVersion& B, TLibraryNaming Naming) {
  if (Naming == TLibraryNaming::Windows) return A.Fraction > B.Fraction;
  const std::size_t n = std::max(A.Parts.size(), B.Parts.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned long a = i < A.Parts.size() ? A.Parts[i] : 0;
    const unsigned long b = i < B.Parts.size() ? B.Parts[i] : 0;
    if (a != b) return a > b;
  }
  return false;
}

bool IsPreferred(const std::string& Name, TLibraryNaming Naming) {
  return Naming == TLibraryNaming::Windows ? SameText(Name, "oci.dll")
                                           : Name == PreferredClientLibraryName(Naming);
}

}  // namespace

const char* PreferredClientLibraryName(TLibraryNaming Naming) {
  return Naming == TLibraryNaming::Windows ? "oci.dll" : "libclntsh.so";
}

TLibraryChoice ChooseClientLibrary(const std::vector<std::string>& Files, TLibraryNaming Naming) {
  TLibraryChoice choice;
  struct TCandidate {
    std::string Name;
    TVersion Version;
  };
  std::vector<TCandidate> candidates;
  // Only the first preferred file is taken, and it goes first, so the choice loop stops on it at
  // once.
  for (const std::string& f : Files) {
    if (!IsPreferred(f, Naming)) continue;
    candidates.push_back({f, {}});
    choice.FoundLog.push_back("Found: " + f);
    break;
  }
  for (const std::string& f : Files) {
    auto version = Naming == TLibraryNaming::Windows ? WindowsVersion(f) : LinuxVersion(f);
    if (!version) continue;
    candidates.push_back({f, *version});
    choice.FoundLog.push_back("Found: " + f);
  }
  const TVersion* best = nullptr;
  for (const TCandidate& c : candidates) {
    if (IsPreferred(c.Name, Naming)) {
      choice.FileName = c.Name;
      break;
    }
    // Greater is strict, so an equal version keeps the earlier file: "libclntsh.so.19" listed
    // before "libclntsh.so.19.0" wins.
    if (!best || Greater(c.Version, *best, Naming)) {
      best = &c.Version;
      choice.FileName = c.Name;
    }
  }
  return choice;
}
