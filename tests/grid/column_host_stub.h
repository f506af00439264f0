// A stand-in for the grid in tests of the column model: it answers what a column asks of its grid
// from plain fields, records the notifications it gets, and forwards the free notifications of
// fields and menus to the collection, as the grid does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/component.h"
#include "framework/db/data_link.h"
#include "framework/db/data_source.h"
#include "framework/db/field.h"
#include "framework/db/memory_dataset.h"
#include "framework/gui/font.h"
#include "framework/gui/text_measurer.h"
#include "grid/column.h"
#include "grid/column_host.h"
#include "grid/db_grid_columns.h"

// Stands in for the grid that a column model talks to, so columns can be tested without a real
// grid. TStubColumnHost answers each query of TQColumnHost from a public field the test sets, and
// records layout, change, expand and stretch-mode notifications in counters and vectors the test
// inspects afterwards. TStubGridComponent is the component the host reports as its own, and its
// Notification hands each removal to OnRemove, which ColumnFixture points at the collection's
// ComponentRemoved. ColumnFixture wires an in-memory data set through a data source into the
// host's link; a derived test declares its fields in its constructor and calls Open before it
// reads any record.
class TStubGridComponent : public TComponent {
 public:
  // Has no owner; it lives as a member of TStubColumnHost and dies with it.
  TStubGridComponent() : TComponent(nullptr) {}
  std::function<void(TComponent*)> OnRemove;
  // Lets a test put the grid into the writing state, which a hidden column's Width checks when it
  // reports the width a stored form keeps.
  void SetWriting(bool Value) { SetComponentStateFlag(csWriting, Value); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    // The base handling runs first, then the test's callback sees the removal.
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && OnRemove) OnRemove(AComponent);
  }
};

class TStubColumnHost : public TQColumnHost {
 public:
  // The title font differs from the plain font by its bold style.
  TStubColumnHost() { title_font.SetStyle(TFontStyles{fsBold}); }

  TComponent* HostComponent() override { return &grid; }
  TDataLink& HostDataLink() override { return link; }
  bool HostLoading() const override { return loading; }
  TColor HostColor() const override { return color; }
  const TFont& HostFont() const override { return font; }
  const TFont& HostTitleFont() const override { return title_font; }
  TColor HostFixedColor() const override { return fixed_color; }
  bool HostReadOnly() const override { return read_only; }
  TQDBGridOptions HostOptions() const override { return options; }
  int HostDefaultColWidth() const override { return default_col_width; }
  // Every column gets the same button width; the column argument is not looked at.
  int HostEditorButtonWidth(const TQColumn*) const override { return editor_button_width; }
  // Without a handler the text passes through unchanged.
  void HostColGetText(TQColumn* Column, std::string& Text, TTextKind Kind) override {
    if (OnColGetText) OnColGetText(Column, Text, Kind);
  }
  void HostColSetText(TQColumn* Column, std::string& Text) override {
    if (OnColSetText) OnColSetText(Column, Text);
  }
  int HostRecordNumber() override { return record_number; }
  bool HostCurrentRowSelected() override { return selected; }
  void HostSetCurrentRowSelected(bool Value) override { selected = Value; }
  void HostBeginLayout() override { ++layout_depth; }
  // Nested begin and end calls count as one layout: Begin, Begin, End, End leaves layout_depth at
  // 0 and raises layouts only once, on the last End.
  void HostEndLayout() override {
    --layout_depth;
    if (layout_depth == 0) ++layouts;
  }
  void HostColumnChanged(TQColumn* Column) override { changed.push_back(Column); }
  void HostColumnExpandedChanged(TQColumn* Column, bool Expanding) override {
    expanded.push_back({Column, Expanding});
  }
  bool HostStretchActive() const override { return stretch_active; }
  bool HostStretching() const override { return stretching; }
  // Only counts the passes the column asks for; no widths are recomputed here.
  void HostStretchPass() override { ++stretch_passes; }
  int HostStretchLeftWidth() const override { return left_width; }
  int HostStretchLeftBase() const override { return left_base; }
  bool HostUpdatingFields() const override { return updating_fields; }
  bool HostStretchMode() const override { return stretch_mode; }
  // Every call is logged, repeats of the same value included, so a test can check the order of
  // mode changes.
  void HostSetStretchMode(bool Value) override {
    stretch_mode = Value;
    stretch_mode_log.push_back(Value);
  }

  TStubGridComponent grid;
  TDataLink link;
  TFont font;
  TFont title_font;
  bool loading = false;
  TColor color = clWindow;
  TColor fixed_color = clBtnFace;
  bool read_only = false;
  // Starts from the grid's default option word; tests include or exclude single options from here.
  TQDBGridOptions options = TQDBGridOptions::FromBits(DefaultQDBGridOptionsWord);
  // A column whose field cannot be found reports this as its width, as the limits test shows with
  // 64.
  int default_col_width = 64;
  int editor_button_width = 0;
  int record_number = 0;
  bool selected = false;
  std::function<void(TQColumn*, std::string&, TTextKind)> OnColGetText;
  std::function<void(TQColumn*, std::string&)> OnColSetText;

  int layout_depth = 0;
  int layouts = 0;
  std::vector<TQColumn*> changed;
  std::vector<std::pair<TQColumn*, bool>> expanded;
  bool stretch_active = false;
  bool stretching = false;
  int stretch_passes = 0;
  // With left_width 300 and left_base 150, a width of 100 set while stretching becomes a base of
  // 100 * 150 / 300 = 50.
  int left_width = 0;
  int left_base = 0;
  bool updating_fields = false;
  bool stretch_mode = false;
  std::vector<bool> stretch_mode_log;
};

// A grid stand-in with its collection over an in-memory record set whose fields the test
// declares before calling Open. Char width 7 and line height 13 make widths exact.
class ColumnFixture : public ::testing::Test {
 protected:
  ColumnFixture() {
    // Removals seen by the stub grid component reach the collection, so a column can let go of a
    // removed component.
    host.grid.OnRemove = [this](TComponent* AComponent) { columns.ComponentRemoved(AComponent); };
    data->SetName("Data");
    source->SetDataSet(data.get());
    // The link reaches the data set through the source; the set is still closed here.
    host.link.SetDataSource(source.get());
  }

  // Opens the set and appends one record per row of texts (values in field order).
  void Open(const std::vector<std::vector<std::string>>& Rows = {}) {
    // The fields are built from the FieldDefs the derived test added in its constructor, so those
    // must be declared before Open.
    data->Open();
    for (const auto& row : Rows) {
      data->Append();
      // Values are assigned by position in field order; fields past the end of a row stay empty.
      for (std::size_t i = 0; i < row.size(); ++i)
        data->Fields()[static_cast<int>(i)]->SetAsString(row[i]);
      data->Post();
    }
    // Tests start on the first appended record.
    data->First();
  }

  TQColumn* AddColumn(const std::string& FieldName) {
    TQColumn* column = columns.Add();
    // The column binds by name; a name with no such field leaves it without a field.
    column->SetFieldName(FieldName);
    return column;
  }

  // Installed for the fixture's whole life and declared first, so it is built before and removed
  // after everything that measures text.
  TScopedTextMeasurer measurer{std::make_shared<TFixedTextMeasurer>(7, 13)};
  TStubColumnHost host;
  // Declared after host, so it is built with a host that already exists and destroyed before it.
  TQDBGridColumns columns{&host};
  // The set and its source are declared last and so destroyed first, before the collection and the
  // host.
  std::unique_ptr<TMemoryDataSet> data = std::make_unique<TMemoryDataSet>(nullptr);
  std::unique_ptr<TDataSource> source = std::make_unique<TDataSource>(nullptr);
};
