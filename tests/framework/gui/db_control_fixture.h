// Shared fixture of the data-aware control tests: a shown form over an in-memory set of records
// with an integer ID, a string NAME (20 bytes unless a test asks) and a memo NOTE, a data source, a
// plain edit to move the focus to, and key presses sent to a control's Qt widget as the user would
// type them.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <memory>
#include <string>
#include <vector>

#include "framework/db/data_source.h"
#include "framework/db/field.h"
#include "framework/db/memory_dataset.h"
#include "framework/gui/application.h"
#include "framework/gui/custom_form.h"
#include "framework/gui/edit.h"

struct TNoteRow {
  std::string name;
  std::string note;
};

class DBControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NewSet();
    form_.SetBounds(0, 0, 400, 300);
    other_ = new TEdit(&form_);  // owned by the form
    other_->SetParent(&form_);
    other_->SetBounds(0, 250, 100, 21);
  }
  void TearDown() override {
    Application()->OnException = nullptr;
    form_.Hide();
  }

  // A fresh open set (without rows) behind the source, which edits automatically.
  void NewSet(int NameSize = 20) {
    source_.SetDataSet(nullptr);
    set_ = std::make_unique<TMemoryDataSet>(nullptr);
    set_->FieldDefs().Add("ID", ftInteger);
    set_->FieldDefs().Add("NAME", ftString, NameSize);
    set_->FieldDefs().Add("NOTE", ftMemo);
    set_->Open();
    source_.SetDataSet(set_.get());
    source_.SetAutoEdit(true);
  }

  void Fill(const std::vector<TNoteRow>& Rows) {
    int id = 0;
    for (const TNoteRow& r : Rows) {
      set_->Append();
      Field("ID")->SetAsInteger(++id);
      Field("NAME")->SetAsString(r.name);
      Field("NOTE")->SetAsString(r.note);
      set_->Post();
    }
    set_->First();
  }
  TField* Field(const std::string& Name) { return set_->FieldByName(Name); }

  void ShowForm() {
    form_.Show();
    QCoreApplication::processEvents();
  }

  // A key as Qt delivers it to the control's widget; Text is what it types.
  static void Key(TControl* C, int QtKey, const QString& Text = {},
                  Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, QtKey, Mods, Text);
    QCoreApplication::sendEvent(C->Widget(), &e);
  }
  // Types Text character by character (letters beyond ASCII arrive as Qt text, as with AltGr).
  static void Type(TControl* C, const QString& Text) {
    for (QChar ch : Text) {
      const int key = ch.unicode() < 0x80 ? int(ch.toUpper().unicode()) : int(Qt::Key_unknown);
      Key(C, ch == QLatin1Char('\n') ? int(Qt::Key_Return) : key,
          ch == QLatin1Char('\n') ? QString("\r") : QString(ch));
    }
  }

  std::unique_ptr<TMemoryDataSet> set_;
  TDataSource source_{nullptr};
  TForm form_{nullptr};
  TEdit* other_ = nullptr;
};
