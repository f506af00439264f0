// The file-backed store that stands in for the Windows registry. Each root key is one text file
// in the store directory (HKEY_CURRENT_USER.reg, HKEY_LOCAL_MACHINE.reg, …):
//
//   ; registry store v1
//   [Software\Firm\Program]
//   "Name"=sz:"text"
//   "Path"=expand_sz:"%HOME%/x"
//   "Count"=dword:0000002a
//   "Blob"=hex:01,ff,20
//
// A key line holds the full path from the root, components joined by '\', between '[' and the
// line's last ']'; in key names '%', '[', ']' and control characters are written as %HH. Value
// names and sz texts are in double quotes with \\, \", \n, \r, \t and \xHH escapes; "" names the
// default value. Key and value names compare case-insensitively (Unicode case folding) and keep
// the case they were created with. Parsing never fails: damaged lines are skipped, a damaged file
// reads as far as it is sound.
//
// RegistryHive is that content in memory (a value; one thread at a time). RegistryStore reads
// hives (re-reading a file only when its stamp changed) and applies changes under an flock on
// <root>.lock, re-reading the file under the lock and replacing it atomically, so concurrent
// writers in several objects or processes never lose each other's values. The store is private
// to its user: its folder is 0700 and its files 0600, and a store that an earlier version left
// readable by others is restricted when it is first read or written. One RegistryStore per
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/atomic_file.h"

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct RegistryValue {
  TRegDataType type = rdUnknown;
  std::string data;         // text of rdString/rdExpandString, bytes of rdBinary
  std::uint32_t dword = 0;  // rdInteger
  bool operator==(const RegistryValue&) const = default;
};

class RegistryHive {
 public:
  RegistryHive();  // just the root key
  static RegistryHive Parse(std::string_view text);
  std::string Serialize() const;

  // Paths are relative to the root, components joined by '\'; empty path is the root itself.
  bool KeyExists(std::string_view path) const;
  // Path with each component spelled as stored; "" when the key does not exist.
  std::string StoredPath(std::string_view path) const;
  // Creates the key and its missing parents.
  void CreateKey(std::string_view path);
  // Deletes the key with all its subkeys and values; false when absent. The root cannot go.
  bool DeleteKey(std::string_view path);
  std::vector<std::string> SubKeyNames(std::string_view path) const;
  bool HasSubKeys(std::string_view path) const;

  const RegistryValue* FindValue(std::string_view path, std::string_view name) const;
  // Creates the key when missing.
  void SetValue(std::string_view path, std::string_view name, RegistryValue value);
  bool DeleteValue(std::string_view path, std::string_view name);
  std::vector<std::string> ValueNames(std::string_view path) const;

  bool operator==(const RegistryHive&) const = default;

 private:
  struct Key {
    std::string path;                                           // stored spelling
    std::vector<std::pair<std::string, RegistryValue>> values;  // in creation order
    bool operator==(const Key&) const = default;
  };
  static std::string Fold(std::string_view path);
  Key* Find(std::string_view path);
  const Key* Find(std::string_view path) const;

  std::map<std::string, Key> keys_;  // by folded path; the root ("") always exists
  friend class RegistryHiveParser;
};

class RegistryStore {
 public:
  explicit RegistryStore(std::string directory);
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;

  // $ROZW_REGISTRY_DIR, else $XDG_CONFIG_HOME/rozwiazania/registry (or ~/.config/…).
  static std::string DefaultDirectory();
  static std::string RootName(HKEY root);  // "HKEY_CURRENT_USER"; ERegistryException if unknown

  const std::string& Directory() const { return directory_; }
  std::string FileName(HKEY root) const;

  // The root's content as on disk now (re-read only when the file changed).
  const RegistryHive& Read(HKEY root);
  // Runs change on the current content under the root's lock and writes the result.
  void Modify(HKEY root, const std::function<void(RegistryHive&)>& change);

 private:
  struct Cached {
    RegistryHive hive;
    TFileStamp stamp;
    bool loaded = false;
  };
  Cached& Load(HKEY root);
  void RestrictEarlierFiles(const std::string& file);

  std::string directory_;
  bool directory_checked_ = false;
  std::map<HKEY, Cached> cache_;
};
