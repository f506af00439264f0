/*
 * Keeps an ordered logon history in which ordinary entries are capped by a size limit and
 * deduplicated without regard to case, while fixed entries are never removed by Add and never
 * stored. Add parses a connect string given as the user name and passes the result to AddItem. The
 * loaders clear the ordinary entries, then feed each stored value through unscrambling, parsing
 * and AddItem, so loading follows the same duplicate, size and password rules as adding. The
 * savers write a quoted text form, scrambled with a fresh random salt per entry, under numbered
 * names.
 */
#include "oracle/gui/logon_history.h"

#include <cstdio>
#include <memory>
#include <random>
#include <string_view>

#include "framework/core/ini_file.h"
#include "framework/core/registry.h"
#include "framework/core/string_utils.h"
#include "oracle/client/connect_string.h"

namespace {

constexpr const char* kSection = "Logon";

// Slash, at sign, blank and tab would split a connect string, so a part holding any of them is
// stored in quotes.
bool NeedsQuotes(const std::string& S) { return S.find_first_of("/@ \t") != std::string::npos; }

std::string Quoted(const std::string& S) { return NeedsQuotes(S) ? "\"" + S + "\"" : S; }

// The parser keeps the quotes of a user name or database; the stored form added them.
std::string Unquoted(const std::string& S) {
  // Strips only a matching pair around the whole text, so a single quote character stays as it is.
  return S.size() >= 2 && S.front() == '"' && S.back() == '"' ? S.substr(1, S.size() - 2) : S;
}

template <class F>
void IgnoringStorageErrors(F&& Action) {
  // Catches std::exception only. Whatever the action finished before the throw remains in effect.
  try {
    Action();
  } catch (const std::exception&) {
    // A history that cannot be stored is not worth failing a logon for.
  }
}

}  // namespace

std::string THistoryItem::DisplayText() const {
  std::string text = Username;
  if (!Database.empty()) text += "@" + Database;
  if (!Role.empty()) text += " as " + Role;
  return text;
}

std::string THistoryItem::StoredText() const {
  // A password holding a quote cannot be protected by quotes: keep the entry without it.
  const std::string password = Password.find('"') == std::string::npos ? Password : "";
  std::string text = Quoted(Username) + "/" + Quoted(password) + "@" + Quoted(Database);
  if (!Role.empty()) text += " as " + Role;
  return text;
}

void THistoryItems::ClearOrdinary() {
  std::erase_if(items_, [](const THistoryItem& I) { return !I.Fixed; });
}

int THistoryItems::OrdinaryCount() const {
  int n = 0;
  for (const auto& item : items_) n += item.Fixed ? 0 : 1;
  return n;
}

void THistoryItems::Add(const std::string& Username, const std::string& Password,
                        const std::string& Database, const std::string& Role, bool MoveToTop,
                        bool Fixed) {
  if (Username.empty()) return;
  THistoryItem item{Username, Password, Database, Role, Fixed};
  const TConnectString parsed = ParseConnectString(Username);
  if (parsed.IsConnectString) {
    item.Username = parsed.Username;
    // Parsed parts override the arguments only where they are non-empty.
    if (!parsed.Password.empty()) item.Password = parsed.Password;
    if (!parsed.Database.empty()) item.Database = parsed.Database;
    if (!parsed.Role.empty()) item.Role = parsed.Role;
  }
  AddItem(std::move(item), MoveToTop);
}

void THistoryItems::AddItem(THistoryItem item, bool MoveToTop) {
  const bool Fixed = item.Fixed;
  if (item.Username.empty()) return;
  // Fixed entries keep their password even when the history does not store passwords.
  if (!with_password_ && !Fixed) item.Password.clear();
  const std::string key = AnsiUpperCase(item.DisplayText());
  for (const auto& existing : items_)
    if (existing.Fixed && AnsiUpperCase(existing.DisplayText()) == key) return;
  if (!Fixed)
    std::erase_if(items_, [&](const THistoryItem& I) {
      return !I.Fixed && AnsiUpperCase(I.DisplayText()) == key;
    });
  if (history_size_ > 0 && !Fixed) {
    // With size 6 and six ordinary entries, the sixth ordinary one is erased, leaving five before
    // the new one is added. A size of zero or less means no limit.
    while (OrdinaryCount() >= history_size_) {
      // Drop the last ordinary entry in the kept range; fixed entries never move.
      int seen = 0;
      for (auto it = items_.begin(); it != items_.end(); ++it)
        if (!it->Fixed && ++seen == history_size_) {
          items_.erase(it);
          break;
        }
    }
  }
  // A fixed entry is always appended, even when MoveToTop is set.
  if (MoveToTop && !Fixed)
    items_.insert(items_.begin(), item);
  else
    items_.push_back(item);
}

void THistoryItems::AddStored(const std::string& Scrambled) {
  const TConnectString parsed = ParseConnectString(UnscrambleHistoryText(Scrambled));
  // Stored entries arrive as ordinary entries appended in stored order, so the saved newest-first
  // order is kept.
  AddItem({Unquoted(parsed.Username), parsed.Password, Unquoted(parsed.Database), parsed.Role},
          false);
}

std::vector<std::string> THistoryItems::StoredValues() const {
  std::vector<std::string> values;
  for (const auto& item : items_) {
    if (item.Fixed) continue;
    THistoryItem stored = item;
    if (!with_password_) stored.Password.clear();
    values.push_back(ScrambleHistoryText(stored.StoredText(), NewHistorySalt()));
  }
  return values;
}

void THistoryItems::LoadFromIniFile(const std::string& FileName) {
  ClearOrdinary();
  IgnoringStorageErrors([&] {
    TIniFile ini(FileName);
    // Reading stops at the first missing or empty key or once the limit is reached. A duplicate
    // does not raise the count, so the loop then reads one more key.
    for (int i = 0; history_size_ <= 0 || OrdinaryCount() < history_size_; ++i) {
      const std::string value = ini.ReadString(kSection, std::to_string(i), "");
      if (value.empty()) break;
      AddStored(value);
    }
  });
}

void THistoryItems::SaveToIniFile(const std::string& FileName) const {
  IgnoringStorageErrors([&] {
    TIniFile ini(FileName);
    ini.EraseSection(kSection);
    const auto values = StoredValues();
    for (std::size_t i = 0; i < values.size(); ++i)
      ini.WriteString(kSection, std::to_string(i), values[i]);
    // The file is written once, after all values are set, so a throw before this leaves the file
    // unchanged.
    ini.UpdateFile();
  });
}

void THistoryItems::LoadFromRegistry(const std::string& Key) {
  ClearOrdinary();
  IgnoringStorageErrors([&] {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(Key.starts_with('\\') ? Key.substr(1) : Key)) return;
    for (int i = 0; history_size_ <= 0 || OrdinaryCount() < history_size_; ++i) {
      const std::string name = "Logon" + std::to_string(i);
      if (!reg.ValueExists(name)) break;
      const std::string value = reg.ReadString(name);
      if (value.empty()) break;
      AddStored(value);
    }
  });
}

void THistoryItems::SaveToRegistry(const std::string& Key) const {
  IgnoringStorageErrors([&] {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKey(Key.starts_with('\\') ? Key.substr(1) : Key, true)) return;
    // Deletes Logon0, Logon1 and so on until a deletion fails, removing a longer old list before
    // the shorter new one is written.
    for (int i = 0; reg.DeleteValue("Logon" + std::to_string(i)); ++i) {
    }
    const auto values = StoredValues();
    for (std::size_t i = 0; i < values.size(); ++i)
      reg.WriteString("Logon" + std::to_string(i), values[i]);
  });
}

THistoryItems& LogonHistory() {
  static THistoryItems history;
  return history;
}

namespace {

// Past this many bytes the group of a byte may need five digits; longer texts are stored as
// pieces of this size, each with its own salt, joined by kPieceSeparator. A reader that knows only
// the single-piece form stops at the separator and keeps the first piece.
constexpr std::size_t kPieceBytes = 500;
constexpr char kPieceSeparator = '-';

void AppendGroup(std::string& Out, unsigned Value) {
  char group[8];
  std::snprintf(group, sizeof group, "%04u", Value);
  Out += group;
}

void AppendPiece(std::string& Out, std::string_view Piece, int Salt) {
  AppendGroup(Out, static_cast<unsigned>(Salt));
  for (std::size_t i = 0; i < Piece.size(); ++i) {
    const unsigned code = static_cast<unsigned char>(Piece[i]);
    // Within a piece the index stays below 500, so the group stays below 8192 + 1000 and fits four
    // digits. Example: salt 2000, index 0 and byte 65 give (2010 ^ 1040) + 1000 = 1970.
    AppendGroup(Out, ((static_cast<unsigned>(i) * 10 + Salt + 10) ^ (code * 16)) + 1000);
  }
}

bool ReadGroup(const std::string& S, std::size_t At, int& Value) {
  // Fails on fewer than four remaining characters or on a non-digit such as the piece separator.
  if (At + 4 > S.size()) return false;
  Value = 0;
  for (std::size_t i = At; i < At + 4; ++i) {
    if (S[i] < '0' || S[i] > '9') return false;
    Value = Value * 10 + (S[i] - '0');
  }
  return true;
}

// Decodes the piece starting at At into Text; returns where it ended.
std::size_t ReadPiece(const std::string& S, std::size_t At, std::string& Text) {
  int salt = 0;
  if (!ReadGroup(S, At, salt)) return std::string::npos;
  std::size_t pos = At + 4;
  int group = 0;
  // k starts at 1 because the writer used index + 1 in the same place. For example, group 1970
  // with salt 2000 gives (970 ^ 2010) / 16 = 65.
  for (int k = 1; ReadGroup(S, pos, group); ++k, pos += 4)
    Text += static_cast<char>((((group - 1000) ^ (salt + k * 10)) / 16) & 0xFF);
  return pos;
}

}  // namespace

std::string ScrambleHistoryText(const std::string& Text, int Salt) {
  // Only a salt of 2000..2999 keeps every group within four digits.
  if (Salt < 2000 || Salt > 2999) Salt = 2000 + (Salt % 1000 + 1000) % 1000;
  std::string out;
  out.reserve(4 + Text.size() * 4 + Text.size() / kPieceBytes * 5);
  const std::string_view text(Text);
  std::size_t at = 0;
  // The do loop writes one salted piece even for empty text.
  do {
    if (at > 0) out += kPieceSeparator;
    AppendPiece(out, text.substr(at, kPieceBytes), Salt);
    at += kPieceBytes;
  } while (at < text.size());
  return out;
}

int NewHistorySalt() {
  std::mt19937 generator(std::random_device{}());
  return 2000 + static_cast<int>(generator() % 1000);
}

std::string UnscrambleHistoryText(const std::string& Stored) {
  std::string text;
  std::size_t pos = ReadPiece(Stored, 0, text);
  // A piece that stops before the end on anything other than the separator ends the read, and the
  // text decoded so far is kept.
  while (pos != std::string::npos && pos < Stored.size() && Stored[pos] == kPieceSeparator)
    pos = ReadPiece(Stored, pos + 1, text);
  return text;
}
