// The record-set window as links see it: current record, each link's ActiveRecord/RecordCount,
// the records in the window, scroll distances and the order of data and Before/After events,
// for scripted sequences of operations on 20 records with links of 1, 5 and 10 buffers.
#include <gtest/gtest.h>

#include <functional>

#include "tests/framework/db/db_fixture.h"

namespace {

// A numbered set of the given size, seen by three links with 1, 5 and 10 buffers through one
// source, with dataset and link events logged in one list.
struct Window {
  EventLog log;
  std::unique_ptr<TMemoryDataSet> ds;
  TDataSource source{nullptr};
  RecordingLink l1{"L1", &log};
  RecordingLink l5{"L5", &log};
  RecordingLink l10{"L10", &log};
  // Holds the last MoveBy result; it stays 0 in cases that do not call Move.
  int moved = 0;
  // Filled by the bookmark cases' prepare step and read by their act step.
  TBookmark mark;

  // Buffer counts are set before the links attach, and the links are attached in the order L1, L5,
  // L10, the order All() lists them in.
  explicit Window(int records) : ds(MakeNumberedSet(records)) {
    source.SetDataSet(ds.get());
    l1.SetBufferCount(1);
    l5.SetBufferCount(5);
    l10.SetBufferCount(10);
    l1.SetDataSource(&source);
    l5.SetDataSource(&source);
    l10.SetDataSource(&source);
    LogDataSetEvents(*ds, log);
  }
  // Runs before any member is destroyed, so each link detaches while source and set still exist.
  ~Window() {
    l1.SetDataSource(nullptr);
    l5.SetDataSource(nullptr);
    l10.SetDataSource(nullptr);
  }
  // Writes to the current buffer; used after Insert or Append and before Post.
  void SetId(int id) { ds->FieldByName("ID")->SetAsInteger(id); }

  // IDs of the records in the big link's sub-window, read row by row as a grid paints them.
  std::vector<std::string> Rows() {
    std::vector<std::string> ids;
    // Setting L10's active record changes which buffer the field reads use; the saved value is
    // restored so the current record is unchanged afterwards.
    const int saved = l10.ActiveRecord();
    for (int i = 0; i < l10.RecordCount(); ++i) {
      l10.SetActiveRecord(i);
      ids.push_back(ds->FieldByName("ID")->AsString());
    }
    l10.SetActiveRecord(saved);
    return ids;
  }
};

// One entry per link, in attach order, for notices that every link receives.
EventLog All(const std::string& what) { return {"L1:" + what, "L5:" + what, "L10:" + what}; }
// Distances differ per link because each window moves only as far as needed to keep the current
// record inside it.
EventLog Scrolls(int a, int b, int c) {
  return {"L1:Scrolled(" + std::to_string(a) + ")", "L5:Scrolled(" + std::to_string(b) + ")",
          "L10:Scrolled(" + std::to_string(c) + ")"};
}
EventLog Seq(std::initializer_list<EventLog> parts) {
  EventLog out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
EventLog E(std::initializer_list<std::string> names) { return names; }
// Inclusive range, so Ids(4, 13) gives ten strings.
std::vector<std::string> Ids(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
  return out;
}
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Printed as active/count, e.g. "4/5" when the current record is in the last of five buffers.
struct LinkView {
  int active_record;
  int record_count;
  bool operator==(const LinkView&) const = default;
};
std::ostream& operator<<(std::ostream& os, const LinkView& v) {
  return os << v.active_record << "/" << v.record_count;
}

// Prepare runs before the log is cleared, so only the events of act are compared.
struct WindowCase {
  const char* name;
  int records;
  std::function<void(Window&)> prepare;
  std::function<void(Window&)> act;
  EventLog events;
  std::string current;
  std::vector<std::string> rows;  // the big link's sub-window
  LinkView l1, l5, l10;
  int moved;  // MoveBy result, when the act records one
};

// Only the name is printed, so failures identify the case by name.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

void Move(Window& w, int d) { w.moved = w.ds->MoveBy(d); }

// Insert reports Changed with no Scrolled, and the dataset's insert events bracket the link
// notices.
const EventLog kInsertEvents =
    Seq({All("CheckBrowse"), E({"BeforeInsert", "BeforeScroll", "OnNewRecord"}), All("Editing"),
         All("Changed"), E({"AfterInsert", "AfterScroll"})});
// Links are asked for UpdateData before BeforePost fires.
const EventLog kPostEvents =
    Seq({All("UpdateData"), E({"BeforePost"}), All("Editing"), All("Changed"), E({"AfterPost"})});

// Example: MoveBy(12) from record 1 reaches 13. L1 scrolls 12. L5's window 1..5 must end at 13, so
// it shifts 8 to 9..13 with active 4. L10 shifts 3 from 1..10 to 4..13 with active 9. MoveBy(30)
// stops at 20, returns 19 and replaces the windows, so links get Changed, not Scrolled. Backward
// moves scroll each window only until the record is at its top. Deleting record 20 makes 19
// current, and L10 then shows 10..19.
const WindowCase kCases[] = {
    {"Next inside the window",
     20,
     nullptr,
     [](Window& w) { Move(w, 1); },
     Seq({All("CheckBrowse"), E({"BeforeScroll"}), Scrolls(1, 0, 0), E({"AfterScroll"})}),
     "2",
     Ids(1, 10),
     {0, 1},
     {1, 5},
     {1, 10},
     1},
    {"MoveBy past the window's end scrolls it",
     20,
     nullptr,
     [](Window& w) { Move(w, 12); },
     Seq({All("CheckBrowse"), E({"BeforeScroll"}), Scrolls(12, 8, 3), E({"AfterScroll"})}),
     "13",
     Ids(4, 13),
     {0, 1},
     {4, 5},
     {9, 10},
     12},
    {"MoveBy beyond the end stops at Eof and replaces the window",
     20,
     nullptr,
     [](Window& w) { Move(w, 30); },
     Seq({All("CheckBrowse"), E({"BeforeScroll"}), All("Changed"), E({"AfterScroll"})}),
     "20",
     Ids(11, 20),
     {0, 1},
     {4, 5},
     {9, 10},
     19},
    {"Last",
     20,
     nullptr,
     [](Window& w) { w.ds->Last(); },
     Seq({All("CheckBrowse"), E({"BeforeScroll"}), All("Changed"), E({"AfterScroll"})}),
     "20",
     Ids(11, 20),
     {0, 1},
     {4, 5},
     {9, 10},
     0},
    {"Prior from Last stays inside the window",
     20,
     [](Window& w) { w.ds->Last(); },
     [](Window& w) { Move(w, -1); },
     Seq({All("CheckBrowse"), E({"BeforeScroll"}), Scrolls(-1, 0, 0), E({"AfterScroll"})}),
     "19",
     Ids(11, 20),
     {0, 1},
     {3, 5},
     {8, 10},
     -1},
    {"MoveBy backwards past the window's start scrolls it down",
     20,
     [](Window& w) { w.ds->Last(); },
     [](Window& w) { Move(w, -15); },
     Seq({All("CheckBrowse"), E({"BeforeScroll"}), Scrolls(-15, -11, -6), E({"AfterScroll"})}),
     "5",
     Ids(5, 14),
     {0, 1},
     {0, 5},
     {0, 10},
     -15},
    {"Moving back by one record past the start",
     20,
     [](Window& w) { w.ds->MoveBy(12); },
     [](Window& w) { Move(w, -10); },
     Seq({All("CheckBrowse"), E({"BeforeScroll"}), Scrolls(-10, -6, -1), E({"AfterScroll"})}),
     "3",
     Ids(3, 12),
     {0, 1},
     {0, 5},
     {0, 10},
     -10},
    {"Next at Eof moves nothing",
     20,
     [](Window& w) { w.ds->Last(); },
     [](Window& w) { Move(w, 1); },
     Seq({All("CheckBrowse"), E({"BeforeScroll", "AfterScroll"})}),
     "20",
     Ids(11, 20),
     {0, 1},
     {4, 5},
     {9, 10},
     0},
    {"First from the middle",
     20,
     [](Window& w) { w.ds->MoveBy(12); },
     [](Window& w) { w.ds->First(); },
     Seq({All("CheckBrowse"), E({"BeforeScroll"}), All("Changed"), E({"AfterScroll"})}),
     "1",
     Ids(1, 10),
     {0, 1},
     {0, 5},
     {0, 10},
     0},
    {"Insert in the middle drops the window's last record",
     20,
     [](Window& w) { w.ds->MoveBy(3); },
     [](Window& w) { w.ds->Insert(); },
     kInsertEvents,
     "",
     Join({Ids(1, 3), {""}, Ids(4, 9)}),
     {0, 1},
     {3, 5},
     {3, 10},
     0},
    {"Post of an insert keeps its row",
     20,
     [](Window& w) {
       // Record 4 is current; the new row takes index 3 in L5 and L10 and pushes record 10 out of
       // L10's window. ID 100 is set so that Post keeps that row.
       w.ds->MoveBy(3);
       w.ds->Insert();
       w.SetId(100);
     },
     [](Window& w) { w.ds->Post(); },
     kPostEvents,
     "100",
     Join({Ids(1, 3), {"100"}, Ids(4, 9)}),
     {0, 1},
     {3, 5},
     {3, 10},
     0},
    {"Cancel of an insert restores the window",
     20,
     [](Window& w) {
       // Cancel removes the pending row, so L10 shows 1..10 again with record 4 current.
       w.ds->MoveBy(3);
       w.ds->Insert();
     },
     [](Window& w) { w.ds->Cancel(); },
     Seq({E({"BeforeCancel"}), All("Editing"), All("Changed"), E({"AfterCancel"})}),
     "4",
     Ids(1, 10),
     {0, 1},
     {3, 5},
     {3, 10},
     0},
    {"Append moves to the end",
     20,
     nullptr,
     [](Window& w) { w.ds->Append(); },
     kInsertEvents,
     "",
     Join({Ids(12, 20), {""}}),
     {0, 1},
     {4, 5},
     {9, 10},
     0},
    {"Post of an append",
     20,
     [](Window& w) {
       // Append moves to the end: L10 shows 12..20 plus the new row at index 9, and once ID 21 is
       // posted the window reads 12..21.
       w.ds->Append();
       w.SetId(21);
     },
     [](Window& w) { w.ds->Post(); },
     kPostEvents,
     "21",
     Ids(12, 21),
     {0, 1},
     {4, 5},
     {9, 10},
     0},
    {"Delete in the middle",
     20,
     [](Window& w) { w.ds->MoveBy(3); },
     [](Window& w) { w.ds->Delete(); },
     Seq({All("CheckBrowse"), E({"BeforeDelete", "BeforeScroll"}), All("Changed"),
          E({"AfterDelete", "AfterScroll"})}),
     "5",
     Join({Ids(1, 3), Ids(5, 11)}),
     {0, 1},
     {3, 5},
     {3, 10},
     0},
    {"Delete of the last record moves to the one before",
     20,
     [](Window& w) { w.ds->Last(); },
     [](Window& w) { w.ds->Delete(); },
     Seq({All("CheckBrowse"), E({"BeforeDelete", "BeforeScroll"}), All("Changed"),
          E({"AfterDelete", "AfterScroll"})}),
     "19",
     Ids(10, 19),
     {0, 1},
     {4, 5},
     {9, 10},
     0},
    {"Delete of the only record empties the set",
     1,
     nullptr,
     [](Window& w) { w.ds->Delete(); },
     Seq({All("CheckBrowse"), E({"BeforeDelete", "BeforeScroll"}), All("Changed"),
          E({"AfterDelete", "AfterScroll"})}),
     "",
     {},
     {0, 0},
     {0, 0},
     {0, 0},
     0},
    {"Insert into an empty set",
     0,
     nullptr,
     [](Window& w) { w.ds->Insert(); },
     kInsertEvents,
     "",
     {""},
     {0, 1},
     {0, 1},
     {0, 1},
     0},
    {"Edit of an empty set inserts",
     0,
     nullptr,
     [](Window& w) { w.ds->Edit(); },
     kInsertEvents,
     "",
     {""},
     {0, 1},
     {0, 1},
     {0, 1},
     0},
    {"Edit",
     20,
     [](Window& w) { w.ds->MoveBy(2); },
     [](Window& w) { w.ds->Edit(); },
     Seq({All("CheckBrowse"), E({"BeforeEdit"}), All("Editing"), All("Record()"),
          E({"AfterEdit"})}),
     "3",
     Ids(1, 10),
     {0, 1},
     {2, 5},
     {2, 10},
     0},
    {"Refresh keeps the row",
     20,
     [](Window& w) { w.ds->MoveBy(12); },
     [](Window& w) { w.ds->Refresh(); },
     Seq({All("CheckBrowse"), E({"BeforeRefresh"}), All("Changed"), E({"AfterRefresh"})}),
     "13",
     Ids(4, 13),
     {0, 1},
     {4, 5},
     {9, 10},
     0},
    {"GotoBookmark centres the record",
     20,
     [](Window& w) {
       // Record 15 is bookmarked; GotoBookmark puts it at index 4 of L10 (window 11..20) and at
       // the last index of L5.
       w.ds->MoveBy(14);
       w.mark = w.ds->Bookmark();
       w.ds->First();
     },
     [](Window& w) { w.ds->GotoBookmark(w.mark); },
     Seq({All("CheckBrowse"), E({"BeforeScroll"}), All("Changed"), E({"AfterScroll"})}),
     "15",
     Ids(11, 20),
     {0, 1},
     {4, 5},
     {4, 10},
     0},
    {"GotoBookmark near the end fills the window from before",
     20,
     [](Window& w) {
       // Only one record follows record 19, so L10 is filled from before: window 11..20 with 19 at
       // index 8.
       w.ds->MoveBy(18);
       w.mark = w.ds->Bookmark();
       w.ds->First();
     },
     [](Window& w) { w.ds->GotoBookmark(w.mark); },
     Seq({All("CheckBrowse"), E({"BeforeScroll"}), All("Changed"), E({"AfterScroll"})}),
     "19",
     Ids(11, 20),
     {0, 1},
     {4, 5},
     {8, 10},
     0},
    {"Disabled controls get one change at the end",
     20,
     nullptr,
     [](Window& w) {
       // While controls are disabled, links get no notices for the moves but the dataset's scroll
       // events still fire; EnableControls then sends each link one Changed.
       w.ds->DisableControls();
       w.ds->Next();
       w.ds->Next();
       w.ds->EnableControls();
     },
     Seq({E({"BeforeScroll", "AfterScroll", "BeforeScroll", "AfterScroll"}), All("Changed")}),
     "3",
     Ids(1, 10),
     {0, 1},
     {2, 5},
     {2, 10},
     0},
    {"Disabling nests",
     20,
     nullptr,
     [](Window& w) {
       // Only the outer EnableControls notifies the links; the pushed marker shows that the inner
       // one sent nothing.
       w.ds->DisableControls();
       w.ds->DisableControls();
       w.ds->Next();
       w.ds->EnableControls();
       w.log.push_back("inner enabled");
       w.ds->EnableControls();
     },
     Seq({E({"BeforeScroll", "AfterScroll", "inner enabled"}), All("Changed")}),
     "2",
     Ids(1, 10),
     {0, 1},
     {1, 5},
     {1, 10},
     0},
    {"Disabled controls across a move and a state change get the state, then one change",
     20,
     nullptr,
     [](Window& w) {
       // A state change made while disabled arrives as Editing before the single Changed, and no
       // Record() notice follows as it does after a plain Edit.
       w.ds->DisableControls();
       w.ds->MoveBy(7);
       w.ds->Edit();
       w.ds->EnableControls();
     },
     Seq({E({"BeforeScroll", "AfterScroll", "BeforeEdit", "AfterEdit"}), All("Editing"),
          All("Changed")}),
     "8",
     Ids(1, 10),
     {0, 1},
     {4, 5},
     {7, 10},
     0},
    {"Filter change goes to the first accepted record",
     20,
     nullptr,
     [](Window& w) {
       // The filter accepts even IDs; the log shows two CheckBrowse rounds before the move to the
       // first accepted record, 2, and L10 then shows the even IDs up to 20.
       w.ds->SetOnFilterRecord([](TDataSet* ds, bool& accept) {
         accept = ds->FieldByName("ID")->AsInteger() % 2 == 0;
       });
       w.ds->SetFiltered(true);
     },
     Seq({All("CheckBrowse"), All("CheckBrowse"), E({"BeforeScroll"}), All("Changed"),
          E({"AfterScroll"})}),
     "2",
     {"2", "4", "6", "8", "10", "12", "14", "16", "18", "20"},
     {0, 1},
     {0, 5},
     {0, 10},
     0},
    {"Shrinking the largest link keeps the current record",
     20,
     [](Window& w) { w.ds->MoveBy(12); },
     [](Window& w) { w.l10.SetBufferCount(3); },
     {},
     "13",
     Ids(11, 13),
     {0, 1},
     {4, 5},
     {2, 3},
     0},
    {"Growing a link refills the window after the current record",
     20,
     [](Window& w) {
       // With record 13 current, shrinking L10 to 3 buffers leaves 11..13 with 13 last; growing it
       // back to 10 refills it to 9..18 with 13 at index 4. Neither change logs anything.
       w.ds->MoveBy(12);
       w.l10.SetBufferCount(3);
     },
     [](Window& w) { w.l10.SetBufferCount(10); },
     {},
     "13",
     Ids(9, 18),
     {0, 1},
     {4, 5},
     {4, 10},
     0},
};

class WindowScript : public testing::TestWithParam<WindowCase> {};

// Each case gets a fresh set. It runs prepare, clears the log and runs act, then compares the log,
// current ID, L10 rows, each link's view and the MoveBy result.
TEST_P(WindowScript, FollowsTheContract) {
  const WindowCase& c = GetParam();
  Window w(c.records);
  if (c.prepare) c.prepare(w);
  w.log.clear();
  c.act(w);
  EXPECT_EQ(w.log, c.events);
  EXPECT_EQ(w.ds->FieldByName("ID")->AsString(), c.current);
  EXPECT_EQ(w.Rows(), c.rows);
  EXPECT_EQ((LinkView{w.l1.ActiveRecord(), w.l1.RecordCount()}), c.l1);
  EXPECT_EQ((LinkView{w.l5.ActiveRecord(), w.l5.RecordCount()}), c.l5);
  EXPECT_EQ((LinkView{w.l10.ActiveRecord(), w.l10.RecordCount()}), c.l10);
  EXPECT_EQ(w.moved, c.moved);
  // Reading the window row by row must leave the current record where it was.
  EXPECT_EQ(w.ds->FieldByName("ID")->AsString(), c.current);
}

// Case names become test names, with every non-alphanumeric character replaced by '_', since gtest
// allows only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Sequences, WindowScript, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<WindowCase>& info) {
                           std::string n;
                           // The cast to unsigned char keeps the argument to isalnum valid for any
                           // char.
                           for (const char* p = info.param.name; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

}  // namespace
