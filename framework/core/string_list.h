// TStrings, the framework's abstract list of text lines each carrying an optional object pointer,
// and TStringList, its concrete form with sorting, duplicate control and change events.
// Lines are UTF-8. Text joins lines with CR LF; CommaText/DelimitedText quote and split as the
// framework does. Objects are not owned unless TStringList::OwnsObjects is set. Index errors raise
// EStringListError "List index out of bounds (%d)". Not thread-safe: one thread at a time.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/object.h"

class TStream;

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TStrings : public TPersistent {
 public:
  TStrings() = default;
  std::string ClassName() const override { return "TStrings"; }

  virtual int Count() const = 0;
  virtual std::string Strings(int Index) const = 0;
  virtual void Put(int Index, const std::string& S);
  virtual TObject* Objects(int Index) const;
  virtual void PutObject(int Index, TObject* AObject);

  virtual int Add(const std::string& S);
  virtual int AddObject(const std::string& S, TObject* AObject);
  virtual void Insert(int Index, const std::string& S) = 0;
  virtual void InsertObject(int Index, const std::string& S, TObject* AObject);
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(int Index1, int Index2);
  virtual void Move(int CurIndex, int NewIndex);
  void AddStrings(const TStrings& Strings);

  // Searches use CompareStrings (case-insensitive by default); -1 when absent.
  virtual int IndexOf(const std::string& S) const;
  int IndexOfName(const std::string& Name) const;
  int IndexOfObject(const TObject* AObject) const;

  // name=value lines (separator NameValueSeparator, '=' by default).
  std::string Names(int Index) const;
  std::string ValueFromIndex(int Index) const;
  void SetValueFromIndex(int Index, const std::string& Value);
  std::string Values(const std::string& Name) const;
  // Sets the value of Name, adding a line when absent; an empty Value deletes the line.
  void SetValues(const std::string& Name, const std::string& Value);
  char NameValueSeparator() const { return name_value_separator_; }
  void SetNameValueSeparator(char C) { name_value_separator_ = C; }

  // Every line followed by CR LF. SetText splits on CR LF, LF or CR.
  std::string Text() const;
  virtual void SetText(std::string_view Value);

  // DelimitedText with ',' and '"' whatever Delimiter and QuoteChar are.
  std::string CommaText() const;
  void SetCommaText(std::string_view Value);
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view Value);
  char Delimiter() const { return delimiter_; }
  void SetDelimiter(char C) { delimiter_ = C; }
  char QuoteChar() const { return quote_char_; }
  void SetQuoteChar(char C) { quote_char_ = C; }
  // When false (the default), unquoted text is also split at spaces and control characters.
  bool StrictDelimiter() const { return strict_delimiter_; }
  void SetStrictDelimiter(bool Value) { strict_delimiter_ = Value; }

  // Same count and the same lines, case-sensitively.
  bool Equals(const TStrings& Strings) const;

  // UTF-8 text; a leading UTF-8 byte-order mark is skipped on load; lines end with CR LF on save.
  // Errors raise EFOpenError / EFCreateError / EWriteError with the file name.
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream) const;

  // Nested: the list announces a change once before the first BeginUpdate and once after the
  // matching last EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return update_count_; }

  // Copies lines and object pointers (and the delimiter settings) from another TStrings.
  void Assign(const TPersistent* Source) override;

 protected:
  // Called with true when a batch starts and false when it ends.
  virtual void SetUpdateState(bool Updating);
  virtual int CompareStrings(const std::string& S1, const std::string& S2) const;
  [[noreturn]] void Error(const char* Format, int Data) const;

 private:
  char name_value_separator_ = '=';
  char delimiter_ = ',';
  char quote_char_ = '"';
  bool strict_delimiter_ = false;
  int update_count_ = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
// Returns < 0, 0 or > 0 comparing the items at Index1 and Index2.
using TStringListSortCompare = std::function<int(TStringList* List, int Index1, int Index2)>;

class TStringList : public TStrings {
 public:
  TStringList() = default;
  explicit TStringList(bool OwnsObjects) : owns_objects_(OwnsObjects) {}
  ~TStringList() override;
  std::string ClassName() const override { return "TStringList"; }

  int Count() const override { return static_cast<int>(items_.size()); }
  std::string Strings(int Index) const override;
  void Put(int Index, const std::string& S) override;
  TObject* Objects(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;

  int Add(const std::string& S) override;
  int AddObject(const std::string& S, TObject* AObject) override;
  // Raises EStringListError "Operation not allowed on sorted list" when Sorted.
  void Insert(int Index, const std::string& S) override;
  void InsertObject(int Index, const std::string& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  void Exchange(int Index1, int Index2) override;
  // Raises EStringListError "Operation not allowed on sorted list" when Sorted.
  void Move(int CurIndex, int NewIndex) override;
  int IndexOf(const std::string& S) const override;

  // Binary search of a sorted list: true when found; Index is the match or the insertion place.
  bool Find(const std::string& S, int& Index) const;
  virtual void Sort();
  virtual void CustomSort(const TStringListSortCompare& Compare);

  bool Sorted() const { return sorted_; }
  void SetSorted(bool Value);
  // Applies to adding into a sorted list only; dupError raises EStringListError
  // "String list does not allow duplicates".
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates Value) { duplicates_ = Value; }
  // false: AnsiCompareText; true: AnsiCompareStr. Re-sorts a sorted list when changed.
  bool CaseSensitive() const { return case_sensitive_; }
  void SetCaseSensitive(bool Value);
  // When set, the list deletes the objects of lines it deletes or clears, and all of them when it
  // is destroyed. PutObject does not delete the object it replaces.
  bool OwnsObjects() const { return owns_objects_; }
  void SetOwnsObjects(bool Value) { owns_objects_ = Value; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  void SetUpdateState(bool Updating) override;
  int CompareStrings(const std::string& S1, const std::string& S2) const override;
  virtual void Changing();
  virtual void Changed();

 private:
  struct Item {
    std::string text;
    TObject* object = nullptr;
  };
  void InsertItem(int Index, const std::string& S, TObject* AObject);
  void CheckIndex(int Index) const;
  void ReleaseObject(TObject* AObject);

  std::vector<Item> items_;
  TDuplicates duplicates_ = dupIgnore;
  bool sorted_ = false;
  bool case_sensitive_ = false;
  bool owns_objects_ = false;
};
