// The logon history: one process-wide ordered list of successful logons (newest first), kept in
// the registry or an ini file in a scrambled form. Fixed entries are put there by the program:
// they do not count against HistorySize, are never displaced and are never saved.
// Main thread only.
#pragma once

#include <string>
#include <vector>

struct THistoryItem {
  std::string Username;
  std::string Password;
  std::string Database;
  std::string Role;  // "SYSDBA", "SYSOPER" or ""
  bool Fixed = false;

  // user[@database][ as role]: the menu caption and the duplicate key.
  std::string DisplayText() const;
  // user/password@database[ as role] with parts quoted where they hold "/", "@" or blanks.
  std::string StoredText() const;
};

class THistoryItems {
 public:
  THistoryItems() = default;
  THistoryItems(const THistoryItems&) = default;
  THistoryItems& operator=(const THistoryItems&) = default;

  int HistorySize() const { return history_size_; }
  void SetHistorySize(int Value) { history_size_ = Value; }
  bool HistoryWithPassword() const { return with_password_; }
  void SetHistoryWithPassword(bool Value) { with_password_ = Value; }

  const std::vector<THistoryItem>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  const THistoryItem& Item(int Index) const { return items_.at(Index); }
  // Removes the ordinary entries (fixed ones stay).
  void ClearOrdinary();
  void Clear() { items_.clear(); }
  // Adds a logon; Username may hold a whole connect string.
  void Add(const std::string& Username, const std::string& Password, const std::string& Database,
           const std::string& Role, bool MoveToTop, bool Fixed);

  // Storage errors are ignored: loading stops, a failing save leaves the store as it was.
  void LoadFromIniFile(const std::string& FileName);
  void SaveToIniFile(const std::string& FileName) const;
  void LoadFromRegistry(const std::string& Key);
  void SaveToRegistry(const std::string& Key) const;

 private:
  int OrdinaryCount() const;
  void AddItem(THistoryItem Item, bool MoveToTop);
  void AddStored(const std::string& Scrambled);
  std::vector<std::string> StoredValues() const;

  std::vector<THistoryItem> items_;
  int history_size_ = 6;
  bool with_password_ = false;
};

THistoryItems& LogonHistory();

// The stored form: the 4-digit salt, then one 4-digit group per byte of the UTF-8 text. A text
// longer than 500 bytes is stored as 500-byte pieces in that form joined by "-", so that no group
// outgrows four digits; a single piece is what earlier versions wrote and read. Salt is 2000..2999.
std::string ScrambleHistoryText(const std::string& Text, int Salt);
// Salt 2000..2999 from a freshly seeded generator.
int NewHistorySalt();
// Reads piece by piece up to the end or the first group that is not a number.
std::string UnscrambleHistoryText(const std::string& Stored);
