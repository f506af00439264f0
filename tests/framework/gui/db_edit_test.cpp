// TDBEdit over an in-memory set on a shown form: what it shows, typing through the field data
// link (edit state, valid characters, read-only, byte limits, masks), writing back on exit and
// Enter, Escape, and errors on exit keeping the focus.
#include "framework/gui/db_edit.h"

#include <QLineEdit>

#include "tests/framework/gui/db_control_fixture.h"

namespace {

// Adds to the shared fixture a factory that binds a new TDBEdit to source_ and a reader of the
// text its QLineEdit shows, so every check looks at the screen and not only at the field.
class DBEditTest : public DBControlTest {
 protected:
  // Binding comes after parenting and sizing; the table-driven test below calls NewSet before each
  // MakeEdit, so every edit is bound to that case's own set.
  TDBEdit* MakeEdit(const std::string& FieldName) {
    auto* e = new TDBEdit(&form_);  // owned by the form
    e->SetParent(&form_);
    e->SetBounds(10, 10, 200, 21);
    e->SetDataSource(&source_);
    e->SetDataField(FieldName);
    return e;
  }
  // Reads the Qt widget's text directly, so the result is what the user sees, including any mask
  // literals while the edit is focused.
  static std::string Shown(TDBEdit* E) {
    return static_cast<QLineEdit*>(E->Widget())->text().toStdString();
  }
};

TEST_F(DBEditTest, ShowsTheFieldAndFollowsTheRecordAndTheBinding) {
  Fill({{"pierwszy", ""}, {"drugi", ""}});
  TDBEdit* edit = MakeEdit("NAME");
  ShowForm();
  EXPECT_EQ(Shown(edit), "pierwszy");
  EXPECT_EQ(edit->Field(), Field("NAME"));
  EXPECT_EQ(edit->MaxLength(), 20) << "a string field's size";
  set_->Next();
  EXPECT_EQ(Shown(edit), "drugi");
  Field("NAME")->SetDisplayLabel("x");  // not a value change: still shown
  set_->Edit();
  Field("NAME")->SetAsString("zmieniony");  // a change made by the program shows at once
  EXPECT_EQ(Shown(edit), "zmieniony");
  set_->Cancel();
  EXPECT_EQ(Shown(edit), "drugi");

  // The NAME string starts left-aligned; after the binding moves to the integer ID, the alignment
  // follows the new field, and ID shows 2 on the second record because Fill numbers rows from 1.
  EXPECT_TRUE(static_cast<QLineEdit*>(edit->Widget())->alignment() & Qt::AlignLeft);
  edit->SetDataField("ID");
  EXPECT_EQ(Shown(edit), "2");
  // Only a string field's size sets a limit; the integer field gives 0.
  EXPECT_EQ(edit->MaxLength(), 0);
  EXPECT_TRUE(static_cast<QLineEdit*>(edit->Widget())->alignment() & Qt::AlignRight)
      << "a number is right-aligned, as its field says";
  edit->SetFocus();
  EXPECT_TRUE(static_cast<QLineEdit*>(edit->Widget())->alignment() & Qt::AlignLeft)
      << "but edited from the left";
  // The focus leaves first so the checks below run on an unfocused control; binding an unknown
  // name throws, while an empty name unbinds and empties the text.
  other_->SetFocus();
  EXPECT_THROW(edit->SetDataField("MISSING"), Exception);
  edit->SetDataField("");
  EXPECT_EQ(edit->Field(), nullptr);
  EXPECT_EQ(Shown(edit), "");
  edit->SetDataField("NAME");
  set_->Close();
  EXPECT_EQ(Shown(edit), "") << "a closed set shows nothing";
  set_->Open();
  EXPECT_EQ(Shown(edit), "pierwszy");
  {
    // The source lives only in this block: once it is destroyed, the edit drops its pointer to it
    // and shows nothing.
    TDataSource gone(nullptr);
    gone.SetDataSet(set_.get());
    edit->SetDataSource(&gone);
  }
  EXPECT_EQ(edit->DataSource(), nullptr) << "a destroyed source is let go";
  EXPECT_EQ(Shown(edit), "");
}

TEST_F(DBEditTest, TypingEditsTheSetAndTheTextIsWrittenOnExitAndOnEnter) {
  Fill({{"r1", ""}, {"r2", ""}});
  TDBEdit* edit = MakeEdit("NAME");
  ShowForm();
  // In browse state the widget starts read-only, yet the first key press is still handled: it puts
  // the set into edit state and the character goes in.
  edit->SetFocus();
  EXPECT_EQ(set_->State(), dsBrowse);
  EXPECT_TRUE(static_cast<QLineEdit*>(edit->Widget())->isReadOnly())
      << "nothing is typed before the set can take it";
  // The cursor goes to the end so the typed "x" follows "r1" instead of landing before it.
  static_cast<QLineEdit*>(edit->Widget())->end(false);
  Type(edit, "x");
  EXPECT_EQ(set_->State(), dsEdit) << "the first key put the set into edit state";
  EXPECT_EQ(Shown(edit), "r1x");
  EXPECT_TRUE(edit->Modified());
  EXPECT_EQ(Field("NAME")->AsString(), "r1") << "not written on every key";

  Key(edit, Qt::Key_Return, "\r");
  EXPECT_EQ(Field("NAME")->AsString(), "r1x") << "Enter writes the text back";
  EXPECT_EQ(set_->State(), dsEdit) << "but does not post";
  EXPECT_FALSE(edit->Modified());

  Type(edit, "y");  // Enter selected the text: typing replaces it
  EXPECT_EQ(Shown(edit), "y");
  other_->SetFocus();
  EXPECT_EQ(Field("NAME")->AsString(), "y") << "leaving writes the text back";
  // Post ends the edit; moving away and back reloads the record from the set, which shows that "y"
  // was stored and not just left in the widget.
  set_->Post();
  set_->Next();
  set_->Prior();
  EXPECT_EQ(Shown(edit), "y");
  EXPECT_EQ(set_->State(), dsBrowse);
}

TEST_F(DBEditTest, EscapeShowsTheFieldAgainAndThenBelongsToTheForm) {
  Fill({{"r1", ""}});
  TDBEdit* edit = MakeEdit("NAME");
  ShowForm();
  edit->SetFocus();
  static_cast<QLineEdit*>(edit->Widget())->end(false);
  // With nothing typed, Escape is left to the form; after typing, the edit claims it.
  EXPECT_FALSE(edit->WantsKey(VK_ESCAPE));
  Type(edit, "zz");
  EXPECT_TRUE(edit->WantsKey(VK_ESCAPE)) << "a pending change takes Escape from the cancel button";
  // Escape puts the field's value back into the widget and clears Modified, but the set stays in
  // edit state, so leaving afterwards writes back the unchanged "r1".
  Key(edit, Qt::Key_Escape, "\x1b");
  EXPECT_EQ(Shown(edit), "r1");
  EXPECT_FALSE(edit->Modified());
  EXPECT_FALSE(edit->WantsKey(VK_ESCAPE));
  EXPECT_EQ(set_->State(), dsEdit) << "Escape drops the typing, not the record's edit";
  other_->SetFocus();
  EXPECT_EQ(Field("NAME")->AsString(), "r1");
}

TEST_F(DBEditTest, RefusesWhatTheFieldOrTheSetCannotTake) {
  // Each case gives a setup applied after the edit is bound, the field to type into, the keys, and
  // the expected text and set state after typing.
  struct Case {
    const char* what;
    std::function<void(TDBEdit*)> setup;
    const char* field;
    QString typed;
    const char* shown;
    TDataSetState state;
  };
  // On ID the value "1" shows, so an accepted "7" gives "17". In the byte case NAME holds 20
  // bytes: "r1" takes 2 and each "ą" takes 2 in UTF-8, so only 9 of the 11 fit and the other two
  // are refused.
  const Case cases[] = {
      {"read-only control", [](TDBEdit* E) { E->SetReadOnly(true); }, "NAME", "ab", "r1", dsBrowse},
      {"read-only set", [this](TDBEdit*) { set_->SetReadOnly(true); }, "NAME", "ab", "r1",
       dsBrowse},
      {"read-only field", [this](TDBEdit*) { Field("NAME")->SetReadOnly(true); }, "NAME", "ab",
       "r1", dsBrowse},
      {"source without auto edit", [this](TDBEdit*) { source_.SetAutoEdit(false); }, "NAME", "ab",
       "r1", dsBrowse},
      {"letters in a number", nullptr, "ID", "a", "1", dsBrowse},
      {"digits in a number", nullptr, "ID", "7", "17", dsEdit},
      {"a letter beyond ASCII in a number", nullptr, "ID", QString::fromUtf8("ą"), "1", dsBrowse},
      {"Polish letters in a string", nullptr, "NAME", QString::fromUtf8("żółw"), "r1żółw", dsEdit},
      {"a string's size counts bytes", nullptr, "NAME", QString::fromUtf8("ąąąąąąąąąąą"),
       "r1ąąąąąąąąą", dsEdit},
  };
  ShowForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // NewSet makes a fresh set and turns the source's AutoEdit back on, so one case's read-only
    // flags or auto-edit setting never reach the next case.
    NewSet();
    Fill({{"r1", ""}});
    TDBEdit* edit = MakeEdit(c.field);
    if (c.setup) c.setup(edit);
    edit->SetFocus();
    static_cast<QLineEdit*>(edit->Widget())->end(false);
    Type(edit, c.typed);
    EXPECT_EQ(Shown(edit), c.shown);
    EXPECT_EQ(set_->State(), c.state);
    // The focus leaves before the delete, so the edit's exit handling runs while the control still
    // exists.
    other_->SetFocus();
    delete edit;
  }
}

TEST_F(DBEditTest, AFailedWriteOnExitKeepsTheFocusAndTheText) {
  Fill({{"r1", ""}});
  TDBEdit* edit = MakeEdit("ID");
  ShowForm();
  edit->SetFocus();
  // Selecting all makes the typed "-" replace "1", leaving a text that cannot be read as an
  // integer.
  static_cast<QLineEdit*>(edit->Widget())->selectAll();
  Type(edit, "-");
  EXPECT_THROW(other_->SetFocus(), Exception) << "\"-\" is not an integer";
  // After the exception the focus and the text stay in the edit and the set stays in edit state,
  // so the user can correct the value.
  EXPECT_EQ(form_.ActiveControl(), edit);
  EXPECT_EQ(Shown(edit), "-");
  EXPECT_EQ(set_->State(), dsEdit);
  // The result is 42 and not -42, so the text is selected again after the failed exit and the
  // typed digits replace it.
  Type(edit, "42");
  other_->SetFocus();
  EXPECT_EQ(Field("ID")->AsInteger(), 42);
}

TEST_F(DBEditTest, TheFieldsEditMaskAppliesWhileEditing) {
  // A field just as long as the value without literals: the masked text is longer.
  NewSet(5);
  Fill({{"12345", ""}});
  // The mask is set on the field, not the control; the edit takes it only while focused, showing
  // "12345" as "12-345", six characters for a five-byte field.
  Field("NAME")->SetEditMask("00-000;0;_");
  TDBEdit* edit = MakeEdit("NAME");
  ShowForm();
  EXPECT_EQ(edit->EditMask(), "") << "the display text is shown unmasked";
  edit->SetFocus();
  EXPECT_EQ(edit->EditMask(), "00-000;0;_");
  EXPECT_EQ(Shown(edit), "12-345");
  // Typing from the start, the five digits take the five digit places, as the stored "98765" shows
  // once the literal is dropped on exit.
  static_cast<QLineEdit*>(edit->Widget())->home(false);
  Type(edit, "98765");
  other_->SetFocus();
  EXPECT_EQ(Field("NAME")->AsString(), "98765") << "stored without the literals";
  EXPECT_EQ(edit->EditMask(), "");
}

}  // namespace
