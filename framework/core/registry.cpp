/*
 * TRegistry turns registry-style calls into operations on one RegistryStore. It keeps the root,
 * the access mask and the open key's path. Key arguments go through Resolve, which makes them
 * absolute from the root. Reads look things up in the hive that store_->Read caches. Each change
 * is a lambda passed to store_->Modify, which runs it on a copy of the file re-read under the
 * lock. The open key is only a remembered path: nothing holds it, so another object or process can
 * delete it while it stays "open".
 */
#include "framework/core/registry.h"

#include "framework/core/exceptions.h"
#include "framework/core/string_list.h"

namespace {

// Components joined by '\', empty ones dropped.
std::string Normalize(std::string_view path) {
  // Drops empty components, so leading, trailing and doubled separators vanish; for example
  // "\Software\\Firm\" becomes "Software\Firm". An empty path stays "" and means the root.
  std::string out;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (!out.empty()) out += '\\';
      out.append(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return out;
}

// Builds messages such as "Invalid data type for 'Count'" for the header's documented errors.
[[noreturn]] void RaiseFmt(const char* text, const std::string& name) {
  throw ERegistryException(std::string(text) + " '" + name + "'");
}

// Replaces the list's contents between BeginUpdate and EndUpdate. EndUpdate also runs when Clear
// or Add throws, so the update count stays balanced.
void Fill(TStrings& strings, const std::vector<std::string>& names) {
  strings.BeginUpdate();
  try {
    strings.Clear();
    for (const auto& name : names) strings.Add(name);
  } catch (...) {
    strings.EndUpdate();
    throw;
  }
  strings.EndUpdate();
}

}  // namespace

// Full access by default, so both enforced bits (KEY_SET_VALUE and KEY_CREATE_SUB_KEY) are set.
TRegistry::TRegistry() : TRegistry(KEY_ALL_ACCESS) {}

// The store directory is fixed here; later environment changes do not move an existing object.
TRegistry::TRegistry(std::uint32_t AAccess)
    : store_(std::make_unique<RegistryStore>(RegistryStore::DefaultDirectory())),
      access_(AAccess) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY Value) {
  // Called before CloseKey, so an unknown root throws while the open key and old root are left
  // unchanged.
  RegistryStore::RootName(Value);  // rejects unknown roots
  CloseKey();
  root_key_ = Value;
}

// With "Software" open, "Firm" resolves to "Software\Firm" and "\Other" to "Other". With no key
// open, every key is taken from the root.
std::string TRegistry::Resolve(const std::string& Key) const {
  if (!Key.empty() && Key.front() == '\\') return Normalize(Key);
  if (!key_open_ || current_path_.empty()) return Normalize(Key);
  return Normalize(current_path_ + "\\" + Key);
}

// Creating needs both CanCreate and KEY_CREATE_SUB_KEY. The read-only flag is taken from the
// access mask at opening time. Creating an existing key changes nothing, so a key made meanwhile
// by someone else is harmless.
bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
  const std::string path = Resolve(Key);
  if (!store_->Read(root_key_).KeyExists(path)) {
    if (!CanCreate || !(access_ & KEY_CREATE_SUB_KEY)) return false;
    store_->Modify(root_key_, [&](RegistryHive& hive) { hive.CreateKey(path); });
  }
  current_path_ = path;
  key_open_ = true;
  read_only_ = !(access_ & KEY_SET_VALUE);
  return true;
}

// Needs no access bits; later writes through this key are refused by Write's read_only_ check.
bool TRegistry::OpenKeyReadOnly(const std::string& Key) {
  const std::string path = Resolve(Key);
  if (!store_->Read(root_key_).KeyExists(path)) return false;
  current_path_ = path;
  key_open_ = true;
  read_only_ = true;
  return true;
}

void TRegistry::CloseKey() {
  current_path_.clear();
  key_open_ = false;
  read_only_ = false;
}

// Returns true or throws, never false. The root ("" after resolving) cannot be created, and an
// existing key is left as it is.
bool TRegistry::CreateKey(const std::string& Key) {
  const std::string path = Resolve(Key);
  if (path.empty() || !(access_ & KEY_CREATE_SUB_KEY))
    throw ERegistryException("Failed to create key " + Key);
  store_->Modify(root_key_, [&](RegistryHive& hive) { hive.CreateKey(path); });
  return true;
}

bool TRegistry::KeyExists(const std::string& Key) {
  return store_->Read(root_key_).KeyExists(Resolve(Key));
}

// The cached read skips the lock for a missing key. The result comes from the hive re-read under
// the lock, so a key deleted meanwhile still gives false.
bool TRegistry::DeleteKey(const std::string& Key) {
  const std::string path = Resolve(Key);
  if (path.empty() || !store_->Read(root_key_).KeyExists(path)) return false;
  bool deleted = false;
  store_->Modify(root_key_, [&](RegistryHive& hive) { deleted = hive.DeleteKey(path); });
  return deleted;
}

// current_path_ is "" with no key open, so this then asks about the root's subkeys.
bool TRegistry::HasSubKeys() { return store_->Read(root_key_).HasSubKeys(current_path_); }

void TRegistry::GetKeyNames(TStrings& Strings) {
  Fill(Strings, store_->Read(root_key_).SubKeyNames(current_path_));
}

bool TRegistry::ValueExists(const std::string& Name) { return Value(Name) != nullptr; }

void TRegistry::GetValueNames(TStrings& Strings) {
  Fill(Strings, store_->Read(root_key_).ValueNames(current_path_));
}

TRegDataType TRegistry::GetDataType(const std::string& Name) {
  const RegistryValue* v = Value(Name);
  return v ? v->type : rdUnknown;
}

bool TRegistry::DeleteValue(const std::string& Name) {
  if (read_only_ || !Value(Name)) return false;
  bool deleted = false;
  store_->Modify(root_key_,
                 [&](RegistryHive& hive) { deleted = hive.DeleteValue(current_path_, Name); });
  return deleted;
}

// Points into the cached hive, which the next Read or Modify may replace; callers use it at once
// and keep no copy.
const RegistryValue* TRegistry::Value(const std::string& Name) {
  return store_->Read(root_key_).FindValue(current_path_, Name);
}

// Fails fast on a read-only key or a mask without KEY_SET_VALUE, before the lock is taken.
void TRegistry::Write(const std::string& Name, RegistryValue Value) {
  if (read_only_ || !(access_ & KEY_SET_VALUE)) RaiseFmt("Failed to set data for", Name);
  store_->Modify(root_key_, [&](RegistryHive& hive) {
    // The open key may have been deleted meanwhile, by us or another process.
    if (!hive.KeyExists(current_path_)) RaiseFmt("Failed to set data for", Name);
    hive.SetValue(current_path_, Name, std::move(Value));
  });
}

// A missing value gives "", but a value of another type throws. Expand strings come back exactly
// as stored.
std::string TRegistry::ReadString(const std::string& Name) {
  const RegistryValue* v = Value(Name);
  if (!v) return {};
  if (v->type != rdString && v->type != rdExpandString) RaiseFmt("Invalid data type for", Name);
  return v->data;
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) {
  Write(Name, RegistryValue{rdString, Value, 0});
}

void TRegistry::WriteExpandString(const std::string& Name, const std::string& Value) {
  Write(Name, RegistryValue{rdExpandString, Value, 0});
}

// The dword is stored unsigned; a stored ffffffff reads back as -1.
int TRegistry::ReadInteger(const std::string& Name) {
  const RegistryValue* v = Value(Name);
  if (!v) RaiseFmt("Failed to get data for", Name);
  if (v->type != rdInteger) RaiseFmt("Invalid data type for", Name);
  return static_cast<int>(v->dword);
}

void TRegistry::WriteInteger(const std::string& Name, int Value) {
  // Negative numbers keep their bit pattern, so -1 is stored as dword:ffffffff.
  Write(Name, RegistryValue{rdInteger, {}, static_cast<std::uint32_t>(Value)});
}

// Any nonzero integer reads as true; a missing value throws through ReadInteger.
bool TRegistry::ReadBool(const std::string& Name) { return ReadInteger(Name) != 0; }

void TRegistry::WriteBool(const std::string& Name, bool Value) {
  WriteInteger(Name, Value ? 1 : 0);
}
