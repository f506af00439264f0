/*
 * Tests of the string list. They cover CommaText and DelimitedText quoting and splitting,
 * CRLF-joined Text, name=value lookups, index errors and sorted lists with duplicate policies.
 * They also cover custom sorting, change events batched by BeginUpdate and EndUpdate, object slots
 * with optional ownership, and UTF-8 file and stream I/O. Lines copies a list's strings into a
 * vector, so each expectation compares the whole contents at once. Most tests run a table of rows
 * through one list operation; the CommaText rows also split the text back to check the round trip.
 */
#include "framework/core/string_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/core/streams.h"
#include "tests/support/temp_dir.h"

namespace {

// Uses only Count and Strings, so it works on any TStrings.
std::vector<std::string> Lines(const TStrings& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

using V = std::vector<std::string>;

TEST(StringListTest, CommaTextQuotesWhatWouldNotSplitBack) {
  struct Row {
    V lines;
    const char* comma_text;
  };
  // Each row is checked both ways: the lines must render to comma_text, and splitting comma_text
  // must give the lines back. Spaces, commas, quotes and control characters force quoting, while
  // bytes above 0x7F do not. An empty item stays bare between others, but a lone empty line is
  // written as "" in quotes, because bare empty text splits into no lines at all.
  const Row rows[] = {
      {{"a", "b"}, "a,b"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"x,y"}, "\"x,y\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"a", "", "b"}, "a,,b"},
      {{""}, "\"\""},
      {{}, ""},
      {{"tab\there"}, "\"tab\there\""},
      {{"żółw"}, "żółw"},
  };
  for (const auto& row : rows) {
    TStringList list;
    for (const auto& s : row.lines) list.Add(s);
    EXPECT_EQ(list.CommaText(), row.comma_text);
    TStringList back;
    back.SetCommaText(row.comma_text);
    EXPECT_EQ(Lines(back), row.lines) << row.comma_text;
  }
}

TEST(StringListTest, SetDelimitedTextSplitsAsTheFrameworkDoes) {
  struct Row {
    const char* text;
    bool strict;
    V lines;
  };
  // Without strict delimiting, spaces also split and blanks around items are dropped; with it,
  // only the delimiter splits and blanks are kept. A closing quote ends the item even when text
  // follows it, so "ab"cd gives ab and cd. An unterminated quote runs to the end of the text, a
  // trailing or leading delimiter yields an empty item, and blank text yields no lines.
  const Row rows[] = {
      {"a b,c", false, {"a", "b", "c"}},
      {"a b,c", true, {"a b", "c"}},
      {"  a ,  b  ", false, {"a", "b"}},
      {"  a ,  b  ", true, {"  a ", "  b  "}},
      {"a,", false, {"a", ""}},
      {",a", false, {"", "a"}},
      {"\"a,b\" c", false, {"a,b", "c"}},
      {"\"ab\"cd,e", false, {"ab", "cd", "e"}},
      {"\"unterminated", false, {"unterminated"}},
      {"", false, {}},
      {"   ", false, {}},
  };
  for (const auto& row : rows) {
    TStringList list;
    list.SetStrictDelimiter(row.strict);
    list.SetDelimitedText(row.text);
    EXPECT_EQ(Lines(list), row.lines) << "[" << row.text << "] strict=" << row.strict;
  }
}

TEST(StringListTest, DelimitedTextUsesDelimiterAndQuoteChar) {
  TStringList list;
  list.SetDelimiter(';');
  list.SetQuoteChar('\'');
  list.SetStrictDelimiter(true);
  // With ';' as delimiter and an apostrophe as quote character, the doubled apostrophe inside
  // quotes becomes a single one.
  list.SetDelimitedText("a b;'c;d';'it''s'");
  EXPECT_EQ(Lines(list), (V{"a b", "c;d", "it's"}));
  // "a b" stays unquoted because, with strict delimiting, a space no longer splits items.
  EXPECT_EQ(list.DelimitedText(), "a b;'c;d';'it''s'");
  // CommaText ignores these settings and restores them afterwards.
  EXPECT_EQ(list.CommaText(), "\"a b\",c;d,it's");
  EXPECT_EQ(list.Delimiter(), ';');
  EXPECT_EQ(list.QuoteChar(), '\'');
  EXPECT_TRUE(list.StrictDelimiter());
}

TEST(StringListTest, TextJoinsWithCrLfAndSplitsOnAnyLineBreak) {
  TStringList list;
  // CRLF, a lone LF and a lone CR each end a line, and the empty line between two LFs is kept.
  list.SetText("a\r\nb\nc\rd\n\ne");
  EXPECT_EQ(Lines(list), (V{"a", "b", "c", "d", "", "e"}));
  // A trailing line break does not add an empty last line.
  list.SetText("x\r\n");
  EXPECT_EQ(Lines(list), V{"x"});
  list.SetText("");
  EXPECT_EQ(list.Count(), 0);
  list.SetText("\r\n\r\n");
  // Text writes every line followed by CRLF, so two empty lines reproduce the original input
  // exactly.
  EXPECT_EQ(Lines(list), (V{"", ""}));
  EXPECT_EQ(list.Text(), "\r\n\r\n");
}

TEST(StringListTest, NamesAndValues) {
  TStringList list;
  // Names match case-insensitively, and the value is everything after the first '=', so "Path=a=b"
  // has the value "a=b".
  list.SetText("Host=db1\nport=1521\nnoseparator\nPath=a=b\n=empty name");
  EXPECT_EQ(list.Values("HOST"), "db1");
  EXPECT_EQ(list.Values("path"), "a=b");
  EXPECT_EQ(list.Values("missing"), "");
  EXPECT_EQ(list.Names(2), "");
  EXPECT_EQ(list.ValueFromIndex(2), "");
  EXPECT_EQ(list.Names(3), "Path");
  EXPECT_EQ(list.ValueFromIndex(3), "a=b");
  EXPECT_EQ(list.IndexOfName("PORT"), 1);
  // IndexOfName matches only lines that contain the separator.
  EXPECT_EQ(list.IndexOfName("noseparator"), -1);

  list.SetValues("port", "1522");
  EXPECT_EQ(list.Strings(1), "port=1522");
  // Setting a name that is absent appends "name=value" as a new last line.
  list.SetValues("User", "scott");
  EXPECT_EQ(list.Strings(list.Count() - 1), "User=scott");
  // Setting an empty value deletes the line holding that name.
  list.SetValues("host", "");
  EXPECT_EQ(list.IndexOfName("Host"), -1);
  list.SetValues("never", "");  // deleting an absent name is a no-op
  // The five original lines, plus "User", minus "Host" still make 5.
  EXPECT_EQ(list.Count(), 5);

  // The new separator applies to every later lookup.
  list.SetNameValueSeparator(':');
  list.Add("k:v");
  EXPECT_EQ(list.Values("K"), "v");
}

TEST(StringListTest, IndexErrorsNameTheIndex) {
  TStringList list;
  list.Add("a");
  try {
    // Index 3 on a one-item list fails, and the message carries the index.
    list.Strings(3);
    FAIL() << "no exception";
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (3)");
  }
  EXPECT_THROW(list.Delete(-1), EStringListError);
  // Insert accepts indexes up to Count (1 here), so 2 is out of range. Exchange and Objects check
  // each index they are given.
  EXPECT_THROW(list.Insert(2, "x"), EStringListError);
  EXPECT_THROW(list.Exchange(0, 1), EStringListError);
  EXPECT_THROW(list.Objects(1), EStringListError);
  list.Insert(1, "b");  // inserting at Count is fine
  EXPECT_EQ(Lines(list), (V{"a", "b"}));
}

TEST(StringListTest, SortedListKeepsOrderAndHandlesDuplicates) {
  TStringList list;
  // Each Add inserts at its sorted position, compared case-insensitively. "żuk" sorts last because
  // its first code point is above ASCII.
  list.SetSorted(true);
  for (const char* s : {"pear", "Apple", "żuk", "banana", "apple"}) list.Add(s);
  // dupIgnore by default; case-insensitive so "apple" is a duplicate of "Apple".
  EXPECT_EQ(Lines(list), (V{"Apple", "banana", "pear", "żuk"}));
  EXPECT_EQ(list.IndexOf("PEAR"), 2);
  EXPECT_EQ(list.IndexOf("cherry"), -1);
  int index = -1;
  EXPECT_FALSE(list.Find("cherry", index));
  // On a miss, Find still reports the insertion point: "cherry" would go at 2, between "banana"
  // and "pear".
  EXPECT_EQ(index, 2);
  EXPECT_EQ(list.Add("APPLE"), 0);  // returns the existing index

  try {
    // Insert and Put could break the sort order, so a sorted list refuses both.
    list.Insert(0, "x");
    FAIL() << "no exception";
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "Operation not allowed on sorted list");
  }
  EXPECT_THROW(list.Put(0, "x"), EStringListError);

  // With dupError, a case-insensitive duplicate raises an exception instead of being ignored.
  list.SetDuplicates(dupError);
  try {
    list.Add("Banana");
    FAIL() << "no exception";
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "String list does not allow duplicates");
  }
  list.SetDuplicates(dupAccept);
  list.Add("Banana");
  EXPECT_EQ(list.Count(), 5);
  EXPECT_TRUE(list.Find("BANANA", index));
  EXPECT_EQ(index, 1);  // the first of the equal items

  list.SetCaseSensitive(true);  // re-sorts by code point: upper case first
  EXPECT_EQ(Lines(list), (V{"Apple", "Banana", "banana", "pear", "żuk"}));
  // A case-sensitive search no longer finds "apple", since only "Apple" is stored.
  EXPECT_EQ(list.IndexOf("apple"), -1);
}

TEST(StringListTest, UnsortedIndexOfAndSortings) {
  TStringList list;
  list.SetText("b\nC\na\nc");
  EXPECT_EQ(list.IndexOf("c"), 1);  // first match, case-insensitive
  list.SetCaseSensitive(true);
  // A case-sensitive search skips "C" and finds the lowercase "c" at 3.
  EXPECT_EQ(list.IndexOf("c"), 3);
  list.SetCaseSensitive(false);
  list.Sort();
  EXPECT_EQ(Lines(list), (V{"a", "b", "C", "c"}));  // stable for equal items

  // The comparer orders by length, longest first, then by byte order. All items here are one byte
  // long, so byte order alone decides and puts "C" (0x43) before the lowercase letters.
  list.CustomSort([](TStringList* l, int i, int j) {
    return static_cast<int>(l->Strings(j).size()) - static_cast<int>(l->Strings(i).size()) +
           (l->Strings(i) < l->Strings(j) ? -1 : l->Strings(i) > l->Strings(j));
  });
  EXPECT_EQ(Lines(list), (V{"C", "a", "b", "c"}));

  // Move takes the item out of index 0 and reinserts it at index 3.
  list.Move(0, 3);
  EXPECT_EQ(Lines(list), (V{"a", "b", "c", "C"}));
  list.Exchange(0, 3);
  EXPECT_EQ(Lines(list), (V{"C", "b", "c", "a"}));
}

TEST(StringListTest, EventsFireOncePerBatch) {
  TStringList list;
  std::vector<std::string> log;
  list.OnChanging = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    log.push_back("changing");
  };
  list.OnChange = [&](TObject*) { log.push_back("change:" + std::to_string(list.Count())); };

  list.Add("a");
  // A single Add outside a batch fires OnChanging before the change and OnChange after it.
  EXPECT_EQ(log, (V{"changing", "change:1"}));

  log.clear();
  // Updates nest. OnChanging fires once, at the first change inside the batch, and OnChange waits
  // for the outermost EndUpdate.
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add("b");
  list.Delete(0);
  list.EndUpdate();
  // One EndUpdate has been matched so far, and the depth is still 1, so OnChange has not fired
  // yet.
  EXPECT_EQ(log, V{"changing"});
  list.Add("c");
  list.EndUpdate();
  // OnChange sees Count 2, because "a" was deleted and "b" and "c" remain.
  EXPECT_EQ(log, (V{"changing", "change:2"}));

  log.clear();
  list.SetText("x\ny\nz");  // one batch however many lines
  list.SetCommaText("p,q");
  EXPECT_EQ(log, (V{"changing", "change:3", "changing", "change:2"}));

  log.clear();
  list.EndUpdate();  // unbalanced EndUpdate is ignored
  EXPECT_TRUE(log.empty());
}

// Each Tracked object bumps the shared counter when destroyed, so tests can see which objects a
// list frees.
class Tracked : public TObject {
 public:
  explicit Tracked(int& deaths) : deaths_(deaths) {}
  ~Tracked() override { ++deaths_; }

 private:
  int& deaths_;
};

TEST(StringListTest, ObjectsAndOwnership) {
  int deaths = 0;
  Tracked a(deaths), b(deaths);
  {
    TStringList list;
    list.AddObject("a", &a);
    list.AddObject("b", &b);
    EXPECT_EQ(list.IndexOfObject(&b), 1);
    list.Exchange(0, 1);
    EXPECT_EQ(list.Objects(0), &b);
    list.Move(0, 1);
    EXPECT_EQ(list.Objects(1), &b);
    TStringList copy;
    copy.Assign(&list);
    EXPECT_EQ(Lines(copy), (V{"a", "b"}));
    EXPECT_EQ(copy.Objects(1), &b);
    EXPECT_TRUE(copy.Equals(list));
    copy.Add("c");
    EXPECT_FALSE(copy.Equals(list));
  }
  EXPECT_EQ(deaths, 0);  // not owned by default

  int owned_deaths = 0;
  {
    // Passing true makes the list own its objects: it deletes each one when its item is removed or
    // when the list is destroyed.
    TStringList owner(true);
    owner.AddObject("1", std::make_unique<Tracked>(owned_deaths).release());
    owner.AddObject("2", std::make_unique<Tracked>(owned_deaths).release());
    owner.AddObject("3", std::make_unique<Tracked>(owned_deaths).release());
    // Deleting item 0 frees its object, so the counter reaches 1.
    owner.Delete(0);
    EXPECT_EQ(owned_deaths, 1);
    TObject* third = owner.Objects(1);
    owner.Move(1, 0);  // moving must not free the moved object
    owner.Exchange(0, 1);
    EXPECT_EQ(owned_deaths, 1);
    EXPECT_EQ(owner.Objects(1), third);
    // An out-of-range Move throws without losing or freeing any item.
    EXPECT_THROW(owner.Move(0, 5), EStringListError);
    EXPECT_EQ(owner.Count(), 2);
    owner.SetSorted(true);
    // Move is refused on a sorted list, and the count stays at 2.
    EXPECT_THROW(owner.Move(0, 1), EStringListError);
    EXPECT_EQ(owner.Count(), 2);
  }
  // Destroying the list frees the two objects still held, making 1 + 2 = 3.
  EXPECT_EQ(owned_deaths, 3);
}

TEST(StringListTest, AssignFromNonStringsRaises) {
  TStringList list;
  TPersistent other;
  // Assign accepts only string lists; a plain TPersistent raises EConvertError.
  EXPECT_THROW(list.Assign(&other), EConvertError);
}

TEST(StringListTest, FilesAndStreamsAreUtf8WithCrLf) {
  testing_support::TempDir dir;
  const std::string file = dir.File("lines.txt");
  {
    std::ofstream out(file, std::ios::binary);
    // The file starts with a UTF-8 byte order mark and mixes LF and CRLF line endings.
    out << "\xEF\xBB\xBFzażółć\nb\r\n";
  }
  TStringList list;
  // The byte order mark is not part of the first line, and both kinds of line ending split lines.
  list.LoadFromFile(file);
  EXPECT_EQ(Lines(list), (V{"zażółć", "b"}));
  // Saving writes no byte order mark and ends every line with CRLF, as the byte check below
  // confirms.
  list.SaveToFile(file);
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "zażółć\r\nb\r\n");

  EXPECT_THROW(list.LoadFromFile(dir.File("missing.txt")), EFOpenError);
  // Creating a file in a directory that does not exist raises EFCreateError.
  EXPECT_THROW(list.SaveToFile(dir.File("no/such/dir.txt")), EFCreateError);

  TStringStream stream("\xEF\xBB\xBFone\ntwo");
  // Stream loading handles the byte order mark and a missing final line break the same way file
  // loading does.
  list.LoadFromStream(stream);
  EXPECT_EQ(Lines(list), (V{"one", "two"}));
  TStringStream out;
  list.SaveToStream(out);
  EXPECT_EQ(out.DataString(), "one\r\ntwo\r\n");
}

}  // namespace
