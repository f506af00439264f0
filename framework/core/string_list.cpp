/*
 * Implements the behaviour every TStrings shares and the vector-backed TStringList. TStrings
 * builds name=value access, text and delimited conversion, file and stream I/O, Exchange and Move
 * from its virtual members (Count, Strings, Objects, Put, PutObject, Insert, Delete, Clear), so a
 * subclass needs to supply only those. TStringList stores lines as text/object pairs. It keeps
 * them ordered while sorted so Find can binary-search, and it frees objects when it owns them.
 * Bulk operations run inside BeginUpdate/EndUpdate, which TStringList turns into a single
 * OnChanging/OnChange pair while silencing the per-line events in between.
 */
#include "framework/core/string_list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "framework/core/exceptions.h"
#include "framework/core/streams.h"
#include "framework/core/string_utils.h"

namespace {

// Messages passed to Error; FormatIndex fills in only the first %d.
constexpr const char* kListIndexError = "List index out of bounds (%d)";
constexpr const char* kSortedListError = "Operation not allowed on sorted list";
constexpr const char* kDuplicateString = "String list does not allow duplicates";
// The UTF-8 byte-order mark, removed from the front of loaded text by StripBom.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Replaces only the first "%d" with data; a format without one comes back unchanged, so
// Error(kSortedListError, 0) yields the plain message.
std::string FormatIndex(const char* format, int data) {
  std::string out(format);
  const auto at = out.find("%d");
  if (at != std::string::npos) out.replace(at, 2, std::to_string(data));
  return out;
}

// True for space and control bytes 1..32. NUL is excluded because SplitDelimited has already cut
// the text at the first NUL. Bytes of UTF-8 sequences are above 127, so they never count as blank.
bool IsBlank(char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; }

std::string_view StripBom(std::string_view text) {
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  return text;
}

}  // namespace

// ---- TStrings ---------------------------------------------------------------------------------

void TStrings::Error(const char* Format, int Data) const {
  throw EStringListError(FormatIndex(Format, Data));
}

// Replaces a line using only the primitives. The object is read first so it survives the
// Delete/InsertObject round trip. TStringList overrides this with an in-place assignment.
void TStrings::Put(int Index, const std::string& S) {
  TObject* object = Objects(Index);
  Delete(Index);
  InsertObject(Index, S, object);
}

// Base lists carry no objects: Objects is always null and PutObject discards its argument.
TObject* TStrings::Objects(int) const { return nullptr; }
void TStrings::PutObject(int, TObject*) {}

// Appends at Count() and returns that index; TStringList overrides this so a sorted list can place
// the line elsewhere.
int TStrings::Add(const std::string& S) {
  const int index = Count();
  Insert(index, S);
  return index;
}

int TStrings::AddObject(const std::string& S, TObject* AObject) {
  const int index = Add(S);
  PutObject(index, AObject);
  return index;
}

void TStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

// Both lines and objects are read before being overwritten, and the four writes are batched so
// listeners see one change. EndUpdate also runs on the exception path so the update count does not
// stay raised.
void TStrings::Exchange(int Index1, int Index2) {
  BeginUpdate();
  try {
    const std::string s1 = Strings(Index1);
    TObject* o1 = Objects(Index1);
    Put(Index1, Strings(Index2));
    PutObject(Index1, Objects(Index2));
    Put(Index2, s1);
    PutObject(Index2, o1);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  // Checked up front: failing after the Delete below would lose the line.
  if (NewIndex < 0 || NewIndex >= Count()) Error(kListIndexError, NewIndex);
  BeginUpdate();
  try {
    const std::string s = Strings(CurIndex);
    TObject* o = Objects(CurIndex);
    // Detaching the object first keeps a Delete that frees objects from destroying o before it is
    // reinserted.
    PutObject(CurIndex, nullptr);
    Delete(CurIndex);
    InsertObject(NewIndex, s, o);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::AddStrings(const TStrings& Strings) {
  BeginUpdate();
  try {
    for (int i = 0; i < Strings.Count(); ++i) AddObject(Strings.Strings(i), Strings.Objects(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Linear scan returning the first match under CompareStrings, so "ABC" finds "abc" with the
// default case-insensitive compare.
int TStrings::IndexOf(const std::string& S) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(Strings(i), S) == 0) return i;
  return -1;
}

// Lines without the separator are skipped. The name is the text before the first separator, so
// "a=b=c" has the name "a".
int TStrings::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string s = Strings(i);
    const auto sep = s.find(name_value_separator_);
    if (sep != std::string::npos && CompareStrings(s.substr(0, sep), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* AObject) const {
  for (int i = 0; i < Count(); ++i)
    if (Objects(i) == AObject) return i;
  return -1;
}

std::string TStrings::Names(int Index) const {
  const std::string s = Strings(Index);
  const auto sep = s.find(name_value_separator_);
  return sep == std::string::npos ? std::string() : s.substr(0, sep);
}

// Returns everything after the first separator, e.g. "b=c" for "a=b=c"; a line without the
// separator has an empty value.
std::string TStrings::ValueFromIndex(int Index) const {
  const std::string s = Strings(Index);
  const auto sep = s.find(name_value_separator_);
  return sep == std::string::npos ? std::string() : s.substr(sep + 1);
}

void TStrings::SetValueFromIndex(int Index, const std::string& Value) {
  // As in SetValues, an empty value removes the whole line rather than leaving "name=".
  if (Value.empty()) {
    Delete(Index);
    return;
  }
  Put(Index, Names(Index) + name_value_separator_ + Value);
}

std::string TStrings::Values(const std::string& Name) const {
  const int index = IndexOfName(Name);
  return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStrings::SetValues(const std::string& Name, const std::string& Value) {
  // Only the first line with a matching name is changed or deleted. The rewritten line uses Name
  // as passed, so the stored name's case may change.
  const int index = IndexOfName(Name);
  if (Value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  const std::string line = Name + name_value_separator_ + Value;
  if (index >= 0) {
    Put(index, line);
  } else {
    Add(line);
  }
}

// Every line, the last included, gets CR LF, so an empty list gives "" and a list of one empty
// line gives "\r\n".
std::string TStrings::Text() const {
  std::string out;
  for (int i = 0; i < Count(); ++i) {
    out += Strings(i);
    out += "\r\n";
  }
  return out;
}

void TStrings::SetText(std::string_view Value) {
  BeginUpdate();
  try {
    Clear();
    std::size_t start = 0;
    // Trace for "a\r\nb\rc\n": CR LF, CR and LF each end one line, giving a, b and c. A terminator
    // at the very end adds no empty line, but "\n\n" gives two empty lines.
    while (start < Value.size()) {
      std::size_t end = start;
      while (end < Value.size() && Value[end] != '\r' && Value[end] != '\n') ++end;
      Add(std::string(Value.substr(start, end - start)));
      if (end < Value.size() && Value[end] == '\r') {
        ++end;
        if (end < Value.size() && Value[end] == '\n') ++end;
      } else if (end < Value.size()) {
        ++end;
      }
      start = end;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

namespace {

// Quoting and splitting rules; strict turns off all blank handling.
struct DelimiterSettings {
  char delimiter;
  char quote;
  bool strict;
};

// Fixed settings behind CommaText, independent of the list's own Delimiter and QuoteChar.
constexpr DelimiterSettings kCommaSettings{',', '"', false};

// Quotes an item that holds the quote, the delimiter or, when not strict, a blank. All other
// items, the empty one included, are written bare.
std::string QuoteItem(const std::string& s, const DelimiterSettings& d) {
  for (char c : s) {
    if (c == d.quote || c == d.delimiter || (!d.strict && IsBlank(c)))
      return AnsiQuotedStr(s, d.quote);
  }
  return s;
}

std::string JoinDelimited(const TStrings& list, const DelimiterSettings& d) {
  // A single empty line is written as two quote characters, because empty text would split back
  // into no lines at all.
  if (list.Count() == 1 && list.Strings(0).empty()) return std::string(2, d.quote);
  std::string out;
  for (int i = 0; i < list.Count(); ++i) {
    if (i > 0) out += d.delimiter;
    out += QuoteItem(list.Strings(i), d);
  }
  return out;
}

// Splits as the framework does: quoted items may hold anything; unquoted items end at the
// delimiter or, unless strict, at blanks; blanks around items are skipped unless strict.
std::vector<std::string> SplitDelimited(std::string_view value, const DelimiterSettings& d) {
  value = value.substr(0, value.find('\0'));  // the framework's text ends at the first NUL
  auto skip_blanks = [&](std::size_t p) {
    if (!d.strict)
      while (p < value.size() && IsBlank(value[p])) ++p;
    return p;
  };
  std::vector<std::string> items;
  std::size_t p = skip_blanks(0);
  while (p < value.size()) {
    if (value[p] == d.quote) {
      std::string_view rest = value.substr(p);
      // The extraction works on rest; p is then rebuilt from the length left in rest so scanning
      // resumes after the quoted item.
      items.push_back(AnsiExtractQuotedStr(rest, d.quote));
      p = value.size() - rest.size();
    } else {
      const std::size_t start = p;
      while (p < value.size() && value[p] != d.delimiter && (d.strict || !IsBlank(value[p]))) ++p;
      items.emplace_back(value.substr(start, p - start));
    }
    p = skip_blanks(p);
    // Trace for "a, b,": a, then blanks are skipped up to b, then the delimiter at the last byte
    // adds an empty item, giving a, b and "". Empty input, or all-blank input when not strict,
    // gives no items.
    if (p < value.size() && value[p] == d.delimiter) {
      if (p + 1 == value.size()) items.emplace_back();
      p = skip_blanks(p + 1);
    }
  }
  return items;
}

// Rebuilds the list inside one update batch, so a TStringList fires one change pair however many
// lines are added.
void ReplaceLines(TStrings& list, const std::vector<std::string>& lines) {
  list.BeginUpdate();
  try {
    list.Clear();
    for (const auto& line : lines) list.Add(line);
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

}  // namespace

std::string TStrings::DelimitedText() const {
  return JoinDelimited(*this, {delimiter_, quote_char_, strict_delimiter_});
}

void TStrings::SetDelimitedText(std::string_view Value) {
  ReplaceLines(*this, SplitDelimited(Value, {delimiter_, quote_char_, strict_delimiter_}));
}

std::string TStrings::CommaText() const { return JoinDelimited(*this, kCommaSettings); }

void TStrings::SetCommaText(std::string_view Value) {
  ReplaceLines(*this, SplitDelimited(Value, kCommaSettings));
}

bool TStrings::Equals(const TStrings& Strings) const {
  if (Count() != Strings.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (this->Strings(i) != Strings.Strings(i)) return false;
  return true;
}

void TStrings::LoadFromFile(const std::string& FileName) {
  // Opened in binary so CR LF reaches SetText unchanged; only badbit counts as a read error, since
  // reaching end of file is normal.
  std::ifstream in(FileName, std::ios::binary);
  if (!in) throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EReadError("Cannot read file \"" + FileName + "\".");
  SetText(StripBom(bytes));
}

void TStrings::SaveToFile(const std::string& FileName) const {
  std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
  if (!out) throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
  const std::string text = Text();
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffer, so checking after close also catches errors that surface only on
  // the flush.
  out.close();
  if (!out) throw EWriteError("Cannot write file \"" + FileName + "\".");
}

// Reads from the stream's current position, not its start, in 8 KiB chunks until Read returns 0 or
// less.
void TStrings::LoadFromStream(TStream& Stream) {
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const std::int64_t n = Stream.Read(buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  SetText(StripBom(bytes));
}

void TStrings::SaveToStream(TStream& Stream) const {
  const std::string text = Text();
  // A single Write must move the whole text; a short count raises the same message WriteBuffer
  // uses.
  if (Stream.Write(text.data(), static_cast<std::int64_t>(text.size())) !=
      static_cast<std::int64_t>(text.size()))
    throw EWriteError("Stream write error");
}

void TStrings::BeginUpdate() {
  // SetUpdateState(true) runs while the count is still 0, and SetUpdateState(false) runs after it
  // drops back to 0. TStringList's Changing/Changed fire only at count 0, so they go out for the
  // outermost pair alone.
  if (update_count_ == 0) SetUpdateState(true);
  ++update_count_;
}

void TStrings::EndUpdate() {
  // An unmatched EndUpdate is ignored rather than driving the count negative.
  if (update_count_ == 0) return;
  if (--update_count_ == 0) SetUpdateState(false);
}

void TStrings::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TStrings*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Assigning a list to itself would Clear the very lines being copied, so it does nothing.
  if (source == this) return;
  BeginUpdate();
  try {
    Clear();
    name_value_separator_ = source->name_value_separator_;
    delimiter_ = source->delimiter_;
    quote_char_ = source->quote_char_;
    strict_delimiter_ = source->strict_delimiter_;
    // Object pointers are copied as they are; the objects themselves are not cloned.
    AddStrings(*source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const std::string& S1, const std::string& S2) const {
  return AnsiCompareText(S1, S2);
}

// ---- TStringList ------------------------------------------------------------------------------

TStringList::~TStringList() {
  // The handlers are dropped first, and the objects are then deleted directly with no
  // Changing/Changed events.
  OnChange = nullptr;
  OnChanging = nullptr;
  if (owns_objects_)
    for (auto& item : items_) delete item.object;
}

// Reads and writes accept 0..Count()-1; InsertObject does its own check so that it also accepts
// Count().
void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) Error(kListIndexError, Index);
}

void TStringList::ReleaseObject(TObject* AObject) {
  if (owns_objects_) delete AObject;
}

std::string TStringList::Strings(int Index) const {
  CheckIndex(Index);
  return items_[static_cast<std::size_t>(Index)].text;
}

void TStringList::Put(int Index, const std::string& S) {
  // Replacing the text in a sorted list could break its order, so Put is refused.
  if (sorted_) Error(kSortedListError, 0);
  CheckIndex(Index);
  Changing();
  items_[static_cast<std::size_t>(Index)].text = S;
  Changed();
}

TObject* TStringList::Objects(int Index) const {
  CheckIndex(Index);
  return items_[static_cast<std::size_t>(Index)].object;
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  items_[static_cast<std::size_t>(Index)].object = AObject;
  Changed();
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const std::string& S, TObject* AObject) {
  int index = Count();
  // Find runs only when the list is sorted and sets index to the lower bound, so a dupAccept
  // duplicate goes before its existing equals. dupIgnore returns the existing line's index without
  // adding. An unsorted list appends at Count().
  if (sorted_ && Find(S, index)) {
    if (duplicates_ == dupIgnore) return index;
    if (duplicates_ == dupError) Error(kDuplicateString, 0);
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const std::string& S, TObject* AObject) {
  // Inserting at an arbitrary index could break a sorted order, so it is refused; use Add instead.
  if (sorted_) Error(kSortedListError, 0);
  if (Index < 0 || Index > Count()) Error(kListIndexError, Index);
  InsertItem(Index, S, AObject);
}

void TStringList::InsertItem(int Index, const std::string& S, TObject* AObject) {
  Changing();
  items_.insert(items_.begin() + Index, Item{S, AObject});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  // The object is taken before the erase and released after it, so the item is already gone from
  // the list when an owned object is deleted.
  TObject* object = items_[static_cast<std::size_t>(Index)].object;
  items_.erase(items_.begin() + Index);
  ReleaseObject(object);
  Changed();
}

void TStringList::Clear() {
  if (items_.empty()) return;
  Changing();
  // items_ is emptied in one swap before any owned object is deleted, and the event pair fires
  // once for the whole clear.
  std::vector<Item> old;
  old.swap(items_);
  for (auto& item : old) ReleaseObject(item.object);
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(items_[static_cast<std::size_t>(Index1)], items_[static_cast<std::size_t>(Index2)]);
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  if (sorted_) Error(kSortedListError, 0);
  // Both indices must be existing positions. The item is erased and then reinserted, so NewIndex
  // counts positions after removal: moving 0 to 2 in a, b, c gives b, c, a.
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  if (CurIndex == NewIndex) return;
  Changing();
  Item item = std::move(items_[static_cast<std::size_t>(CurIndex)]);
  items_.erase(items_.begin() + CurIndex);
  items_.insert(items_.begin() + NewIndex, std::move(item));
  Changed();
}

int TStringList::IndexOf(const std::string& S) const {
  // A sorted list uses the binary search, which relies on the list being ordered by
  // CompareStrings.
  if (!sorted_) return TStrings::IndexOf(S);
  int index = -1;
  return Find(S, index) ? index : -1;
}

bool TStringList::Find(const std::string& S, int& Index) const {
  // Lower bound: the first equal item, or where S belongs.
  int lo = 0, hi = Count();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareStrings(items_[static_cast<std::size_t>(mid)].text, S) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  // Trace for b in a, b, b, c: mid 2 and mid 1 hold b, so hi drops to 1; mid 0 holds a, so lo
  // becomes 1. Index 1 is the first b, and the result is true.
  Index = lo;
  return lo < Count() && CompareStrings(items_[static_cast<std::size_t>(lo)].text, S) == 0;
}

void TStringList::Sort() {
  // Orders by CompareStrings, so the current case mode applies.
  CustomSort([](TStringList* list, int a, int b) {
    return list->CompareStrings(list->items_[static_cast<std::size_t>(a)].text,
                                list->items_[static_cast<std::size_t>(b)].text);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  // A sorted list is kept in order already; sorting it by another order would break Find.
  if (sorted_ || Count() < 2) return;
  Changing();
  // Stable merge sort of a permutation: Compare sees the items at their original indices while
  // it runs, and a bad Compare can only give a bad order, never a bad access.
  const std::size_t n = items_.size();
  std::vector<int> perm(n), tmp(n);
  for (std::size_t i = 0; i < n; ++i) perm[i] = static_cast<int>(i);
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi)
        tmp[k++] = Compare(this, perm[j], perm[i]) < 0 ? perm[j++] : perm[i++];
      while (i < mid) tmp[k++] = perm[i++];
      while (j < hi) tmp[k++] = perm[j++];
    }
    perm.swap(tmp);
  }
  std::vector<Item> sorted;
  sorted.reserve(n);
  // items_ stays untouched until here, then the moved-from vector is replaced wholesale by the
  // swap.
  for (int i : perm) sorted.push_back(std::move(items_[static_cast<std::size_t>(i)]));
  items_.swap(sorted);
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (sorted_ == Value) return;
  // Sort runs while sorted_ is still false, since CustomSort returns early on a sorted list;
  // turning Sorted off keeps the current order.
  if (Value) Sort();
  sorted_ = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (case_sensitive_ == Value) return;
  case_sensitive_ = Value;
  // Clearing sorted_ first lets SetSorted(true) re-sort the list under the new comparison.
  if (sorted_) {
    sorted_ = false;
    SetSorted(true);
  }
}

int TStringList::CompareStrings(const std::string& S1, const std::string& S2) const {
  return case_sensitive_ ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

void TStringList::SetUpdateState(bool Updating) {
  // BeginUpdate calls this while the count is still 0, so Changing's count check passes; EndUpdate
  // calls it after the count returns to 0.
  if (Updating) {
    Changing();
  } else {
    Changed();
  }
}

void TStringList::Changing() {
  // Suppressed inside a batch, where SetUpdateState sends the single pair instead.
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}
