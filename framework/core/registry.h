// TRegistry: the framework's registry access, over RegistryStore (see registry_store.h). Open a
// key under RootKey, then read and write its values. Key paths use '\'; a leading '\' makes a path
// absolute, otherwise it is relative to the open key. Reads see the store as it is on disk; every
// write goes to disk at once. Reading a value of another type raises ERegistryException
// "Invalid data type for '%s'"; reading a missing integer or bool raises "Failed to get data for
// '%s'"; writing through a read-only key raises "Failed to set data for '%s'". With no key
// open, value and subkey operations act on the root key. One object per thread; several objects
// and processes may share a store.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/object.h"
#include "framework/core/registry_store.h"

class TStrings;

// Access masks (published values). Accepted and kept; KEY_SET_VALUE and KEY_CREATE_SUB_KEY are
// enforced, the rest only recorded.
inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr std::uint32_t KEY_NOTIFY = 0x0010;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WRITE = 0x20006;
inline constexpr std::uint32_t KEY_EXECUTE = 0x20019;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

class TRegistry : public TObject {
 public:
  // The store directory is RegistryStore::DefaultDirectory() at construction.
  TRegistry();
  explicit TRegistry(std::uint32_t AAccess);
  ~TRegistry() override;
  std::string ClassName() const override { return "TRegistry"; }

  HKEY RootKey() const { return root_key_; }
  // Closes the open key.
  void SetRootKey(HKEY Value);
  std::uint32_t Access() const { return access_; }
  void SetAccess(std::uint32_t Value) { access_ = Value; }

  // Opens Key (creating it when CanCreate); false when it does not exist.
  bool OpenKey(const std::string& Key, bool CanCreate);
  bool OpenKeyReadOnly(const std::string& Key);
  void CloseKey();
  // Path of the open key from the root, without a leading '\'; "" when none is open.
  const std::string& CurrentPath() const { return current_path_; }
  bool HasOpenKey() const { return key_open_; }

  bool CreateKey(const std::string& Key);
  bool KeyExists(const std::string& Key);
  // Deletes Key with all its subkeys; false when it does not exist.
  bool DeleteKey(const std::string& Key);
  bool HasSubKeys();
  void GetKeyNames(TStrings& Strings);

  bool ValueExists(const std::string& Name);
  void GetValueNames(TStrings& Strings);
  TRegDataType GetDataType(const std::string& Name);
  bool DeleteValue(const std::string& Name);

  // A missing string value reads as "".
  std::string ReadString(const std::string& Name);
  void WriteString(const std::string& Name, const std::string& Value);
  void WriteExpandString(const std::string& Name, const std::string& Value);
  int ReadInteger(const std::string& Name);
  void WriteInteger(const std::string& Name, int Value);
  bool ReadBool(const std::string& Name);
  void WriteBool(const std::string& Name, bool Value);

 private:
  std::string Resolve(const std::string& Key) const;
  const RegistryValue* Value(const std::string& Name);
  void Write(const std::string& Name, RegistryValue Value);

  std::unique_ptr<RegistryStore> store_;
  HKEY root_key_ = HKEY_CURRENT_USER;
  std::uint32_t access_ = KEY_ALL_ACCESS;
  std::string current_path_;
  bool key_open_ = false;
  bool read_only_ = false;
};
