// Field objects: conversions between the As… accessors, text with display and edit formats,
// range and value errors, calculated and lookup fields, BLOB values and binding fields to columns.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "framework/core/datetime.h"
#include "framework/core/format_settings.h"
#include "framework/db/blob_fields.h"
#include "framework/db/blob_stream.h"
#include "framework/db/boolean_field.h"
#include "framework/db/database_error.h"
#include "framework/db/date_time_fields.h"
#include "framework/db/float_fields.h"
#include "framework/db/integer_fields.h"
#include "framework/db/string_field.h"
#include "tests/framework/db/db_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// One open set in insert state with a column of each type.
struct AllTypes {
  // The set has no owner; the destructor closes it, and the set is destroyed as a member.
  TMemoryDataSet ds{nullptr};
  AllTypes() {
    ds.SetName("All");
    // Size 5 caps the text that S stores and also sets its DisplayWidth.
    ds.FieldDefs().Add("S", ftString, 5);
    ds.FieldDefs().Add("I", ftInteger);
    ds.FieldDefs().Add("SI", ftSmallint);
    ds.FieldDefs().Add("W", ftWord);
    ds.FieldDefs().Add("L", ftLargeint);
    ds.FieldDefs().Add("F", ftFloat);
    ds.FieldDefs().Add("C", ftCurrency);
    // Size 4 is the number of decimals the BCD column keeps (see the 0.1 + 0.2 check).
    ds.FieldDefs().Add("N", ftBCD, 4);
    ds.FieldDefs().Add("B", ftBoolean);
    ds.FieldDefs().Add("D", ftDate);
    ds.FieldDefs().Add("T", ftTime);
    ds.FieldDefs().Add("DT", ftDateTime);
    ds.FieldDefs().Add("M", ftMemo);
    ds.FieldDefs().Add("BL", ftBlob);
    ds.FieldDefs().Add("G", ftGraphic);
    ds.Open();
    // Append leaves the set in insert state, so every field can be written, and every field starts
    // null.
    ds.Append();
  }
  ~AllTypes() { ds.Close(); }
  TField* F(const char* name) { return ds.FieldByName(name); }
};

// Returns the message of any Exception that f raises, or "no error", so a case compares its
// expected text directly; an exception of any other type propagates.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no error";
}

TEST(FieldClasses, DefaultFieldsGetTheClassOfTheirColumn) {
  AllTypes t;
  const std::pair<const char*, const char*> expected[] = {
      {"S", "TStringField"},   {"I", "TIntegerField"},  {"SI", "TSmallintField"},
      {"W", "TWordField"},     {"L", "TLargeintField"}, {"F", "TFloatField"},
      {"C", "TCurrencyField"}, {"N", "TBCDField"},      {"B", "TBooleanField"},
      {"D", "TDateField"},     {"T", "TTimeField"},     {"DT", "TDateTimeField"},
      {"M", "TMemoField"},     {"BL", "TBlobField"},    {"G", "TGraphicField"}};
  for (const auto& [name, cls] : expected) EXPECT_EQ(t.F(name)->ClassName(), cls) << name;
  // Field numbers follow the order of definition, starting at 1, so I, the second column, is 2.
  EXPECT_EQ(t.F("I")->FieldNo(), 2);
  EXPECT_TRUE(t.F("I")->IsNull()) << "a new record starts null";
  EXPECT_EQ(t.F("I")->Alignment(), taRightJustify);
  EXPECT_EQ(t.F("S")->DisplayWidth(), 5);
}

TEST(FieldConversions, ValuesReadBackThroughEveryAccessor) {
  AllTypes t;
  // Surrounding spaces are accepted; the stored value reads back as the integer 42 and as the
  // trimmed text "42".
  t.F("I")->SetAsString(" 42 ");
  EXPECT_EQ(t.F("I")->AsInteger(), 42);
  EXPECT_EQ(t.F("I")->AsFloat(), 42.0);
  EXPECT_EQ(t.F("I")->AsString(), "42");
  EXPECT_EQ(t.F("I")->Value().VarType(), varInteger);
  t.F("L")->SetAsLargeInt(INT64_C(9000000000));
  EXPECT_EQ(t.F("L")->AsString(), "9000000000");
  // 9000000000 is above the 32-bit range (2147483647), so reading it as an integer raises instead
  // of truncating.
  EXPECT_THROW(t.F("L")->AsInteger(), EDatabaseError);
  t.F("F")->SetAsString("2.5");
  EXPECT_EQ(t.F("F")->AsFloat(), 2.5);
  // 2.5 lies exactly halfway between 2 and 3; rounding to even gives 2, where rounding away from
  // zero would give 3.
  EXPECT_EQ(t.F("F")->AsInteger(), 2) << "halves round to even";
  t.F("S")->SetAsInteger(12);
  EXPECT_EQ(t.F("S")->AsInteger(), 12);
  t.F("S")->SetAsString("hello world");
  EXPECT_EQ(t.F("S")->AsString(), "hello") << "cut to Size";
  // The text takes 6 bytes: z and a use 1 byte each and the two escaped characters use 2 each.
  // Keeping 5 bytes would split the last character, so the cut keeps 4 bytes.
  t.F("S")->SetAsString("za\xC5\xBC\xC3\xB3");  // "zażó": the cut must not split a character
  EXPECT_EQ(t.F("S")->AsString(), "za\xC5\xBC");
  // Any text that is not a boolean raises (see "maybe" below); "f" is read as false, and the field
  // formats the value back as "False".
  t.F("B")->SetAsString("f");
  EXPECT_FALSE(t.F("B")->AsBoolean());
  EXPECT_EQ(t.F("B")->AsString(), "False");
  t.F("B")->SetValue(true);
  EXPECT_EQ(t.F("B")->DisplayText(), "True");
  // The double 0.1 + 0.2 is slightly above 0.3. Four exact decimals store 0.3000, and the currency
  // value scaled by 10000 is 3000.
  t.F("N")->SetAsFloat(0.1 + 0.2);
  EXPECT_EQ(t.F("N")->AsString(), "0.3") << "BCD keeps four exact decimals";
  EXPECT_EQ(t.F("N")->AsCurrency().Scaled(), 3000);
  t.F("I")->SetValue(Null());
  EXPECT_TRUE(t.F("I")->IsNull());
  EXPECT_TRUE(t.F("I")->Value().IsNull());
  // A null integer field reads as 0, while IsNull and Value still tell it apart from a stored
  // zero.
  EXPECT_EQ(t.F("I")->AsInteger(), 0);
  t.F("I")->SetAsString("");
  EXPECT_TRUE(t.F("I")->IsNull()) << "empty text clears a number";
}

TEST(FieldConversions, DatesAndTimesKeepWhatTheirTypeHolds) {
  AllTypes t;
  // The value has both a date part and a time part; each field below keeps only what its type
  // holds.
  const TDateTime noon = EncodeDate(2024, 2, 29) + EncodeTime(12, 34, 56, 789);
  t.F("D")->SetAsDateTime(noon);
  t.F("T")->SetAsDateTime(noon);
  t.F("DT")->SetAsDateTime(noon);
  EXPECT_EQ(t.F("D")->AsDateTime(), EncodeDate(2024, 2, 29));
  EXPECT_NEAR(t.F("T")->AsDateTime(), EncodeTime(12, 34, 56, 789), 1e-9);
  EXPECT_NEAR(t.F("DT")->AsDateTime(), noon, 1e-9);
  // A date before the epoch must round-trip through DT just as the later date does.
  const TDateTime old = EncodeDateTime(1850, 6, 1, 6, 0, 0, 0);  // before the epoch
  t.F("DT")->SetAsDateTime(old);
  EXPECT_NEAR(t.F("DT")->AsDateTime(), old, 1e-9);
  EXPECT_EQ(t.F("DT")->Value().VarType(), varDate);
  // The millisecond count of TDateTime 0.0 is DateDelta days, which ties the two time scales
  // together.
  EXPECT_EQ(DateTimeToMSecs(0.0), static_cast<double>(DateDelta) * MSecsPerDay);
}

TEST(FieldConversions, BadValuesAreRefusedWithTheirMessages) {
  AllTypes t;
  struct Case {
    std::function<void()> act;
    const char* message;
  };
  // The cast gives access to the integer-only range setters used in one case.
  auto* i = static_cast<TIntegerField*>(t.F("I"));
  const Case cases[] = {
      {[&] { t.F("I")->SetAsString("abc"); }, "'abc' is not a valid integer value for field 'I'"},
      {[&] { t.F("SI")->SetAsInteger(40000); },
       "40000 is not a valid value for field 'SI'. The allowed range is -32768 to 32767"},
      {[&] { t.F("W")->SetAsInteger(-1); },
       "-1 is not a valid value for field 'W'. The allowed range is 0 to 65535"},
      {[&] {
         // Setting a range narrows the check beyond the type's own limits; 11 exceeds the maximum
         // of 10, and the message reports the new bounds.
         i->SetMinValue(1);
         i->SetMaxValue(10);
         i->SetAsInteger(11);
       },
       "11 is not a valid value for field 'I'. The allowed range is 1 to 10"},
      {[&] { t.F("F")->SetAsString("1,2,3"); },
       "'1,2,3' is not a valid floating point value for field 'F'"},
      {[&] { t.F("B")->SetAsString("maybe"); },
       "'maybe' is not a valid boolean value for field 'B'"},
      {[&] { t.F("D")->SetAsString("31-31-2024"); },
       "'31-31-2024' is not a valid date value for field 'D'"},
      {[&] { t.F("B")->AsDateTime(); }, "Cannot access field 'B' as type DateTime"},
      {[&] { t.F("M")->AsInteger(); }, "Cannot access field 'M' as type Integer"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.act), c.message);
  // SI's 40000 was refused, so SI keeps its earlier null value.
  EXPECT_TRUE(t.F("SI")->IsNull()) << "a refused value leaves the old one";
}

TEST(FieldText, DisplayAndEditFormats) {
  AllTypes t;
  auto* i = static_cast<TIntegerField*>(t.F("I"));
  auto* f = static_cast<TFloatField*>(t.F("F"));
  auto* dt = static_cast<TDateTimeField*>(t.F("DT"));
  struct Case {
    TNumericField* field;
    const char* display_format;
    const char* edit_format;
    double value;
    const char* display;
    const char* edit;
  };
  // With an empty edit format, the edit text uses the display format (815 gives "8:15"); the edit
  // format "0" gives "815". In "##:##" each # is an optional digit, so 815 shows no leading zero.
  const Case cases[] = {
      {i, "##:##", "", 1015, "10:15", "10:15"},
      {i, "##:##", "", 815, "8:15", "8:15"},
      {i, "##:##", "0", 815, "8:15", "815"},
      {i, "", "", -7, "-7", "-7"},
      {f, "#,##0.00", "####0.00", 12345.6, "12,345.60", "12345.60"},
      {f, "", "", 0.125, "0.125", "0.125"},
  };
  for (const Case& c : cases) {
    c.field->SetDisplayFormat(c.display_format);
    c.field->SetEditFormat(c.edit_format);
    c.field->SetAsFloat(c.value);
    EXPECT_EQ(c.field->DisplayText(), c.display) << c.display_format << " " << c.value;
    EXPECT_EQ(c.field->Text(), c.edit) << c.edit_format << " " << c.value;
  }
  // Clear makes the field null, and a null value shows as empty text even though "##:##" is still
  // set.
  i->Clear();
  EXPECT_EQ(i->DisplayText(), "") << "null shows empty whatever the format";
  dt->SetDisplayFormat("yyyy-mm-dd hh:nn");
  dt->SetAsDateTime(EncodeDateTime(2024, 3, 1, 8, 5, 0, 0));
  EXPECT_EQ(dt->DisplayText(), "2024-03-01 08:05");
  t.F("C")->SetAsFloat(1234.5);
  // No edit format is set, yet the currency field's edit text has two decimals: 1234.5 becomes
  // "1234.50".
  EXPECT_EQ(t.F("C")->Text(), "1234.50");
  // OnGetText replaces both texts; the display flag tells whether DisplayText or Text is being
  // built.
  i->OnGetText = [](TField* f, std::string& text, bool display) {
    text = (display ? "d:" : "e:") + f->AsString();
  };
  i->SetAsInteger(3);
  EXPECT_EQ(i->DisplayText(), "d:3");
  EXPECT_EQ(i->Text(), "e:3");
  // OnSetText replaces the parsing of SetText entirely: "four" is not a number, but the handler
  // stores its length, 4.
  i->OnSetText = [](TField* f, const std::string& text) {
    f->SetAsInteger(static_cast<int>(text.size()));
  };
  i->SetText("four");
  EXPECT_EQ(i->AsInteger(), 4);
}

// A field object created by hand is bound to column X on Open. A class that does not fit the
// column's type raises, and the set stays inactive; the null-error cases show which pairs are
// accepted.
TEST(FieldBinding, PersistentFieldsAreCheckedAgainstTheirColumns) {
  struct Case {
    TFieldType column;
    std::function<TField*(TComponent*)> make;
    const char* error;  // nullptr: binds
  };
  const Case cases[] = {
      {ftInteger, [](TComponent* o) { return new TIntegerField(o); }, nullptr},
      {ftAutoInc, [](TComponent* o) { return new TIntegerField(o); }, nullptr},
      {ftInteger, [](TComponent* o) { return new TStringField(o); },
       "Set: Type mismatch for field 'X', expecting: String actual: Integer"},
      {ftMemo, [](TComponent* o) { return new TBlobField(o); },
       "Set: Type mismatch for field 'X', expecting: Blob actual: Memo"},
      {ftOraClob, [](TComponent* o) { return new TMemoField(o); }, nullptr},
      {ftFloat, [](TComponent* o) { return new TCurrencyField(o); }, nullptr},
  };
  for (const Case& c : cases) {
    // A fresh owner and a fresh set for each case keep one case's field from binding to another
    // case's set.
    TComponent owner(nullptr);
    auto* ds = new TMemoryDataSet(&owner);
    ds->SetName("Set");
    // The arguments are name, type, size, required and field number; the explicit number 7 is what
    // the bound field must report.
    ds->FieldDefs().Add("X", c.column, 0, false, 7);
    TField* field = c.make(&owner);
    field->SetFieldName("X");
    field->SetDataSet(ds);
    if (c.error == nullptr) {
      ds->Open();
      EXPECT_EQ(field->FieldNo(), 7);
      // A field created by hand makes the set use it instead of creating default fields, and it is
      // still there after Close.
      EXPECT_FALSE(ds->DefaultFields());
      ds->Close();
      EXPECT_EQ(ds->FieldCount(), 1) << "persistent fields outlive the cursor";
    } else {
      EXPECT_EQ(ErrorOf([&] { ds->Open(); }), c.error);
      EXPECT_FALSE(ds->Active());
    }
  }
}

TEST(FieldBinding, MissingColumnAndDuplicateNames) {
  TComponent owner(nullptr);
  auto* ds = new TMemoryDataSet(&owner);
  ds->SetName("Set");
  ds->FieldDefs().Add("A", ftInteger, 0, false, 3);
  // "a" clashes with "A" because field definition names are compared ignoring case.
  EXPECT_THROW(ds->FieldDefs().Add("a", ftString), EDatabaseError);
  ds->FieldDefs().Add("B", ftString, 8, false, 9);
  // After the explicit number 9, a definition without a number gets 10, one past the highest
  // number used so far.
  EXPECT_EQ(ds->FieldDefs().Add("C", ftInteger)->FieldNo(), 10);
  ds->Open();
  EXPECT_EQ(ds->Fields().FieldByNumber(9)->FieldName(), "B");
  ds->Close();
  auto* ghost = new TIntegerField(&owner);
  ghost->SetFieldName("GHOST");
  ghost->SetDataSet(ds);
  // GHOST has no column, so Open fails, and the message is prefixed with the set's name.
  EXPECT_EQ(ErrorOf([&] { ds->Open(); }), "Set: Field 'GHOST' not found");
  auto* twin = new TIntegerField(&owner);
  twin->SetDataSet(ds);
  // twin cannot take "ghost", because GHOST is already a field of the same set.
  EXPECT_THROW(twin->SetFieldName("ghost"), EDatabaseError) << "names are unique ignoring case";
}

// TWICE is a calculated field: it has no column, gets FieldNo -1, and can be written only inside
// OnCalcFields, where the state is dsCalcFields.
TEST(CalculatedFields, ComputedOnFetchAndOnChange) {
  TComponent owner(nullptr);
  auto* ds = new TMemoryDataSet(&owner);
  auto* id = new TIntegerField(&owner);
  id->SetFieldName("ID");
  id->SetDataSet(ds);
  auto* twice = new TIntegerField(&owner);
  twice->SetFieldName("TWICE");
  twice->SetFieldKind(fkCalculated);
  twice->SetDataSet(ds);
  int calls = 0;
  ds->OnCalcFields = [&](TDataSet* d) {
    ++calls;
    EXPECT_EQ(d->State(), dsCalcFields);
    // The guard leaves TWICE null for a record whose ID has not been set yet.
    if (!d->FieldByName("ID")->IsNull()) twice->SetAsInteger(d->FieldByName("ID")->AsInteger() * 2);
  };
  ds->Open();
  for (int v : {5, 6}) {
    ds->Append();
    id->SetAsInteger(v);
    ds->Post();
  }
  ds->First();
  EXPECT_EQ(twice->AsInteger(), 10);
  EXPECT_EQ(twice->FieldNo(), -1);
  ds->Next();
  EXPECT_EQ(twice->AsInteger(), 12);
  ds->Edit();
  id->SetAsInteger(21);
  EXPECT_EQ(twice->AsInteger(), 42) << "AutoCalcFields recomputes on a data change";
  // With AutoCalcFields off, changing ID no longer recomputes, so TWICE keeps 42 until Post
  // re-reads the record and gets 1 * 2 = 2.
  ds->SetAutoCalcFields(false);
  id->SetAsInteger(1);
  EXPECT_EQ(twice->AsInteger(), 42);
  ds->Post();
  EXPECT_EQ(twice->AsInteger(), 2) << "posting re-reads the record";
  EXPECT_THROW(twice->SetAsInteger(3), EDatabaseError) << "only while calculating";
  EXPECT_GT(calls, 0);
  ds->Close();
}

TEST(LookupFields, ValuesComeFromTheLookupSet) {
  TComponent owner(nullptr);
  auto names = MakeNumberedSet(3, "Names");
  auto* ds = new TMemoryDataSet(&owner);
  ds->FieldDefs().Add("KEY", ftInteger);
  auto* key = new TIntegerField(&owner);
  key->SetFieldName("KEY");
  key->SetDataSet(ds);
  auto* label = new TStringField(&owner);
  label->SetFieldName("LABEL");
  label->SetFieldKind(fkLookup);
  label->SetDataSet(ds);
  // A lookup field without a lookup set and its key fields makes Open raise.
  EXPECT_THROW(ds->Open(), EDatabaseError) << "incomplete lookup information";
  label->SetLookupDataSet(names.get());
  label->SetKeyFields("KEY");
  label->SetLookupKeyFields("ID");
  label->SetLookupResultField("NAME");
  ds->Open();
  // The three keys cover a key that is found (2), a null key and a key missing from the three-row
  // lookup set (9).
  for (const Variant& v : {Variant(2), Null(), Variant(9)}) {
    ds->Append();
    key->SetValue(v);
    ds->Post();
  }
  ds->First();
  EXPECT_EQ(label->AsString(), "r2");
  ds->Next();
  EXPECT_TRUE(label->IsNull()) << "null key";
  ds->Next();
  EXPECT_TRUE(label->IsNull()) << "missing key";
  // Lookups must not move the lookup set's cursor, which is still on its first row.
  EXPECT_EQ(names->FieldByName("ID")->AsInteger(), 1) << "the lookup set did not move";
  ds->Close();
  // Destroying the lookup set clears the field's reference to it instead of leaving it dangling.
  names.reset();
  EXPECT_EQ(label->LookupDataSet(), nullptr) << "forgotten when destroyed";
}

TEST(BlobFields, ValuesStreamsAndFiles) {
  AllTypes t;
  auto* memo = static_cast<TMemoField*>(t.F("M"));
  auto* blob = static_cast<TBlobField*>(t.F("BL"));
  // An empty memo shows "(Memo)", and one holding data shows "(MEMO)"; the case of the text tells
  // whether there is content.
  EXPECT_EQ(memo->DisplayText(), "(Memo)");
  memo->SetAsString("line one\r\nline two");
  EXPECT_TRUE(memo->Modified());
  EXPECT_EQ(memo->DisplayText(), "(MEMO)");
  // The length is given explicitly because the data starts with a zero byte that would otherwise
  // end the string.
  const std::string bytes("\x00\x01\xFF", 3);
  blob->SetValue(VarFromBytes(std::string_view(bytes)));
  t.ds.Post();
  EXPECT_EQ(memo->AsString(), "line one\r\nline two");
  EXPECT_EQ(memo->Value().VarType(), varString);
  EXPECT_EQ(blob->AsString(), bytes);
  // A BLOB's Value is a byte-array variant, while a memo's Value is a string.
  EXPECT_EQ(blob->Value().VarType(), varArray | varByte);
  EXPECT_EQ(blob->BlobSize(), 3);

  testing_support::TempDir dir;
  blob->SaveToFile(dir.File("b.bin"));
  t.ds.Edit();
  // An empty BLOB counts as null, so writing "" clears it.
  blob->SetAsString("");
  EXPECT_TRUE(blob->IsNull()) << "an empty BLOB is null";
  blob->LoadFromFile(dir.File("b.bin"));
  EXPECT_EQ(blob->AsString(), bytes);
  // The stream is loaded inside the edit, so the Cancel below discards it together with the rest
  // of the edit.
  TStringStream in("from a stream");
  memo->LoadFromStream(&in);
  t.ds.Cancel();
  EXPECT_EQ(memo->AsString(), "line one\r\nline two") << "cancel restores the stored value";
  TStringStream out;
  memo->SaveToStream(&out);
  EXPECT_EQ(out.DataString(), "line one\r\nline two");
  // After Cancel the set is in browse state, so a write stream is refused; a read stream on a
  // non-BLOB field is refused too.
  EXPECT_THROW(t.ds.CreateBlobStream(memo, bmWrite), EDatabaseError) << "writes need edit state";
  EXPECT_THROW(t.ds.CreateBlobStream(t.F("I"), bmRead), EDatabaseError) << "not a BLOB";
  // A missing file raises, and the check only expects the base Exception type.
  EXPECT_THROW(blob->LoadFromFile(dir.File("missing.bin")), Exception);
}

// A record set's BLOB stream is an editor of its field: what is written through it must survive
// the next move (which posts a modified record and cancels an untouched one).
TEST(BlobFields, WritesThroughTheSetsStreamAreKeptByTheNextMove) {
  struct Case {
    const char* name;
    TBlobStreamMode mode;
    std::function<void(TStream&)> use;
    bool modified;
    const char* stored;
  };
  // Returns a callable that writes text without its terminating zero.
  auto write = [](const char* text) {
    return [text](TStream& s) { s.WriteBuffer(text, static_cast<std::int64_t>(strlen(text))); };
  };
  const Case cases[] = {
      {"write", bmWrite, write("new"), true, "new"},
      {"append", bmReadWrite,
       [&](TStream& s) {
         s.Seek(0, soEnd);
         write("+")(s);
       },
       true, "old+"},
      {"truncate", bmReadWrite, [](TStream& s) { s.SetSize(1); }, true, "o"},
      {"open for writing empties", bmWrite, [](TStream&) {}, true, ""},
      {"read only", bmReadWrite,
       [](TStream& s) {
         char c;
         s.ReadBuffer(&c, 1);
       },
       false, "old"},
  };
  for (const Case& c : cases) {
    TMemoryDataSet ds(nullptr);
    ds.FieldDefs().Add("M", ftMemo);
    ds.Open();
    // A second record lets Next and Prior leave and re-enter the first one, which ends the edit by
    // posting or cancelling it.
    ds.AppendRecord({"old"});
    ds.AppendRecord({"second"});
    ds.First();
    TDataSource source(nullptr);
    EventLog log;
    RecordingLink link("L", &log);
    source.SetDataSet(&ds);
    link.SetDataSource(&source);
    auto* memo = static_cast<TMemoField*>(ds.FieldByName("M"));
    int changes = 0;
    memo->OnChange = [&](TField*) { ++changes; };

    ds.Edit();
    log.clear();
    // The stream is a temporary destroyed at the end of this statement, so the checks below see
    // what it reported by then.
    c.use(*ds.CreateBlobStream(memo, c.mode));
    EXPECT_EQ(memo->Modified(), c.modified) << c.name;
    EXPECT_EQ(ds.Modified(), c.modified) << c.name;
    // Appending seeks and then writes, yet the field reports exactly one change for the whole
    // stream.
    EXPECT_EQ(changes, c.modified ? 1 : 0) << c.name << ": one report per stream";
    EXPECT_EQ(log, c.modified ? EventLog{"L:Record(M)"} : EventLog{}) << c.name;
    ds.Next();
    ds.Prior();
    EXPECT_EQ(memo->AsString(), c.stored) << c.name;
    // Ending the edit clears the field's Modified flag whether the record was posted or cancelled.
    EXPECT_FALSE(memo->Modified()) << c.name << ": cleared when the edit ended";
    // Detaches the link before the loop body's locals are destroyed.
    link.SetDataSource(nullptr);
  }
}

TEST(BlobFields, StreamReportsOnceAndOnlyWhileTheEditLasts) {
  TMemoryDataSet ds(nullptr);
  ds.FieldDefs().Add("M", ftMemo);
  ds.Open();
  ds.AppendRecord({"old"});
  auto* memo = ds.FieldByName("M");
  // A throwing OnChange stands for a change that is refused.
  memo->OnChange = [](TField*) { throw EDatabaseError("refused"); };
  ds.Edit();
  {
    auto stream = ds.CreateBlobStream(memo, bmWrite);
    stream->WriteBuffer("x", 1);
    auto* own = dynamic_cast<TDataSetBlobStream*>(stream.get());
    ASSERT_NE(own, nullptr);
    // An explicit report passes the handler's exception to the caller.
    EXPECT_THROW(own->ReportWrite(), EDatabaseError) << "an explicit report raises";
    // After the explicit report, destroying the stream at the end of this scope must not report
    // again.
    memo->OnChange = [](TField*) { ADD_FAILURE() << "reported twice"; };
  }
  memo->OnChange = [](TField*) { throw EDatabaseError("refused"); };
  EXPECT_THROW(memo->SetAsString("y"), EDatabaseError) << "a field write raises as before";
  ds.Cancel();

  memo->OnChange = [](TField*) { ADD_FAILURE() << "reported after the edit ended"; };
  {
    // The edit is cancelled while the stream is still alive, so its destruction must not report,
    // and the stored "old" is left unchanged.
    ds.Edit();
    auto stream = ds.CreateBlobStream(memo, bmWrite);
    stream->WriteBuffer("z", 1);
    ds.Cancel();
  }
  EXPECT_FALSE(ds.Modified());
  EXPECT_EQ(memo->AsString(), "old");
}

TEST(FieldValues, OldNewAndCurrentAcrossPost) {
  auto ds = MakeNumberedSet(2);
  TField* name = ds->FieldByName("NAME");
  ds->Edit();
  name->SetAsString("changed");
  EXPECT_EQ(name->OldValue().AsString(), "r1");
  EXPECT_EQ(name->NewValue().AsString(), "changed");
  ds->Post();
  // Posting makes the posted value the old value, so OldValue and the current value agree again.
  EXPECT_EQ(name->OldValue().AsString(), "changed")
      << "after posting the old value is the stored one";
  EXPECT_EQ(ds->UpdateStatus(), usInserted) << "a row added in this session stays an insert";
}

}  // namespace
