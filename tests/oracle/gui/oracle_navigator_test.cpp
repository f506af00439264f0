// The navigator bar over an in-memory record set: layout, button states, actions, confirmation,
// auto-repeat on a manual clock, keyboard focus and hints.
#include "oracle/gui/oracle_navigator.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "framework/core/exceptions.h"
#include "framework/db/data_source.h"
#include "framework/gui/custom_form.h"
#include "framework/gui/message_box.h"
#include "framework/gui/timer.h"
#include "framework/gui/timer_service.h"
#include "tests/framework/db/db_fixture.h"

namespace {

// One letter per enabled button, '-' for a disabled one, in index order.
std::string EnabledButtons(const TOracleNavigator& Nav) {
  static const char letters[] = "FPNLIDESCQXRr";
  std::string s;
  for (int i = 0; i < OracleNavButtonCount; ++i)
    s += Nav.Buttons(static_cast<TOracleNavigateBtn>(i))->Enabled() ? letters[i] : '-';
  return s;
}

// Builds a button set from a braced list, for use with the | and - set operators.
TOracleButtonSet Buttons(std::initializer_list<TOracleNavigateBtn> List) {
  return TOracleButtonSet(List);
}

// ---- Layout

struct LayoutCase {
  const char* Name;
  TOracleButtonSet Visible;
  int Width;
  int NavWidth;
  // A requested width, the resulting navigator width, and the width of each visible button.
  std::vector<int> Widths;  // of the visible buttons, left to right
};

class NavigatorLayoutTest : public testing::TestWithParam<LayoutCase> {};

// Visible buttons must sit edge to edge from x = 0, at the navigator's full height and at least
// the minimum width. Hidden buttons lie past the right edge, and the visible widths add up to the
// navigator's width.
TEST_P(NavigatorLayoutTest, PlacesVisibleButtonsSideBySideAndHidesTheOthers) {
  const LayoutCase& c = GetParam();
  TOracleNavigator nav(nullptr);
  nav.SetVisibleButtons(c.Visible);
  nav.SetBounds(0, 0, c.Width, 25);
  EXPECT_EQ(nav.Width(), c.NavWidth);
  EXPECT_EQ(nav.Height(), 25);
  std::vector<int> widths;
  int x = 0;
  for (int i = 0; i < OracleNavButtonCount; ++i) {
    TOracleNavButton* b = nav.Buttons(static_cast<TOracleNavigateBtn>(i));
    if (!b->Visible()) {
      EXPECT_GT(b->Left(), nav.Width()) << i;
      continue;
    }
    EXPECT_EQ(b->Left(), x) << i;
    EXPECT_EQ(b->Height(), 25) << i;
    EXPECT_GE(b->Width(), TOracleNavigator::MinBtnWidth) << i;
    widths.push_back(b->Width());
    x += b->Width();
  }
  EXPECT_EQ(widths, c.Widths);
  if (!widths.empty()) {
    EXPECT_EQ(x, nav.Width());
  }
}

const TOracleButtonSet Moves{nbFirst, nbPrior, nbNext, nbLast};
const TOracleButtonSet EightButtons{nbFirst,  nbPrior,  nbNext, nbLast,
                                    nbInsert, nbDelete, nbEdit, nbPost};
const TOracleButtonSet AllButtons{nbFirst,      nbPrior,   nbNext,         nbLast,   nbInsert,
                                  nbDelete,     nbEdit,    nbPost,         nbCancel, nbEnterQBE,
                                  nbExecuteQBE, nbRefresh, nbRefreshRecord};

// From these cases the minimum width is 20: five buttons at 135 get 27 each, and 13 buttons at 50
// grow the bar to 13 * 20 = 260. An empty set is laid out as one button of 20. An unaligned width
// of 103 across four buttons gives 25 each, and the three leftover pixels are dropped, leaving
// 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavigatorLayoutTest,
    testing::Values(
        LayoutCase{"FiveOf27", Moves | Buttons({nbRefresh}), 135, 135, {27, 27, 27, 27, 27}},
        // The width is raised before the button width is taken from it: 20, not 12.
        LayoutCase{"EightAt100", EightButtons, 100, 160, std::vector<int>(8, 20)},
        LayoutCase{"AllAt50", AllButtons, 50, 260, std::vector<int>(13, 20)},
        LayoutCase{"OneAt5", Buttons({nbRefresh}), 5, 20, {20}},
        LayoutCase{"NoneCountsAsOne", TOracleButtonSet{}, 0, 20, {}},
        LayoutCase{"UnalignedDropsTheRemainder", Moves, 103, 100, {25, 25, 25, 25}}),
    [](const testing::TestParamInfo<LayoutCase>& I) { return std::string(I.param.Name); });

TEST(NavigatorLayout, NewNavigatorShowsTwelveButtonsOf24) {
  TOracleNavigator nav(nullptr);
  // A new navigator shows every button except refresh-record, each 24 wide; it is not a tab stop,
  // and it asks before deleting.
  EXPECT_EQ(nav.VisibleButtons(), AllButtons - Buttons({nbRefreshRecord}));
  EXPECT_EQ(nav.Width(), 12 * 24);  // 1 + 24 * 12, then the unused pixel dropped
  EXPECT_EQ(nav.Height(), 25);
  EXPECT_EQ(nav.ButtonWidth(), 24);
  EXPECT_FALSE(nav.TabStop());
  EXPECT_TRUE(nav.ConfirmDelete());
  EXPECT_FALSE(nav.Buttons(nbRefreshRecord)->Visible());
}

TEST(NavigatorLayout, AlignedNavigatorSpreadsTheRemainderFromTheLeft) {
  TPanel parent(nullptr);
  parent.SetBevelOuter(bvNone);
  parent.SetBounds(0, 0, 305, 100);
  TOracleNavigator nav(nullptr);
  nav.SetParent(&parent);
  // Top alignment forces the navigator to the panel's width of 305, which is not a multiple of the
  // button count.
  nav.SetAlign(alTop);
  ASSERT_EQ(nav.Width(), 305);
  std::vector<int> widths;
  for (int i = 0; i < 12; ++i)
    widths.push_back(nav.Buttons(static_cast<TOracleNavigateBtn>(i))->Width());
  // 12 buttons of 25 and 5 pixels over: the running value starting at 6 falls below 0 at
  // buttons 1, 3, 6, 8 and 10.
  EXPECT_EQ(widths, (std::vector<int>{25, 26, 25, 26, 25, 25, 26, 25, 26, 25, 26, 25}));
  // The first button gets no extra pixel, so prior starts at 25.
  EXPECT_EQ(nav.Buttons(nbPrior)->Left(), 25);
  nav.SetParent(nullptr);
}

// ---- Button states

struct StateCase {
  const char* Name;
  std::function<void(TMemoryDataSet&)> Prepare;
  const char* Expected;
};

class NavigatorStateTest : public testing::TestWithParam<StateCase> {};

// Five numbered records, all buttons visible; each case moves or changes the set and then compares
// the enabled buttons.
TEST_P(NavigatorStateTest, EnablesButtonsFromTheSetsState) {
  auto ds = MakeNumberedSet(5);
  TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  TOracleNavigator nav(nullptr);
  nav.SetVisibleButtons(AllButtons);
  nav.SetDataSource(&source);
  GetParam().Prepare(*ds);
  EXPECT_EQ(EnabledButtons(nav), GetParam().Expected);
}

// Moving buttons follow the cursor position. Post and cancel are enabled only while editing or
// inserting. The query and refresh-record buttons stay disabled on this in-memory set, and a
// closed set disables everything.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavigatorStateTest,
    testing::Values(
        StateCase{"FirstRecord", [](TMemoryDataSet&) {}, "--NLIDE----R-"},
        StateCase{"MiddleRecord", [](TMemoryDataSet& d) { d.MoveBy(2); }, "FPNLIDE----R-"},
        StateCase{"LastRecord", [](TMemoryDataSet& d) { d.Last(); }, "FP--IDE----R-"},
        StateCase{"Empty", [](TMemoryDataSet& d) { d.EmptyDataSet(); }, "----I-E----R-"},
        StateCase{"Editing",
                  [](TMemoryDataSet& d) {
                    d.MoveBy(2);
                    d.Edit();
                  },
                  "FPNLID-SC--R-"},
        StateCase{"Inserting",
                  [](TMemoryDataSet& d) {
                    d.MoveBy(2);
                    d.Insert();
                  },
                  "FPNLID-SC--R-"},
        StateCase{"ReadOnly",
                  [](TMemoryDataSet& d) {
                    d.SetReadOnly(true);  // takes effect for the navigator as the set opens
                    d.Close();
                    d.Open();
                    d.MoveBy(2);
                  },
                  "FPNL-------R-"},
        StateCase{"Closed", [](TMemoryDataSet& d) { d.Close(); }, "-------------"}),
    [](const testing::TestParamInfo<StateCase>& I) { return std::string(I.param.Name); });

class NavigatorTest : public testing::Test {
 protected:
  void SetUp() override {
    // A set of 20 numbered records with the navigator's default buttons; OnClick records each
    // button clicked.
    source_.SetDataSet(ds_.get());
    nav_.SetDataSource(&source_);
    nav_.OnClick = [this](TObject*, TOracleNavigateBtn B) { clicks_.push_back(B); };
  }

  std::unique_ptr<TMemoryDataSet> ds_ = MakeNumberedSet(20);
  TDataSource source_{nullptr};
  TOracleNavigator nav_{nullptr};
  std::vector<TOracleNavigateBtn> clicks_;
};

TEST_F(NavigatorTest, DisabledNavigatorOrLostSourceDisablesEveryButton) {
  // On the first record, first and prior are disabled.
  EXPECT_EQ(EnabledButtons(nav_), "--NLIDE----R-");
  nav_.SetEnabled(false);
  EXPECT_EQ(EnabledButtons(nav_), "-------------");
  nav_.SetEnabled(true);
  EXPECT_EQ(EnabledButtons(nav_), "--NLIDE----R-");
  nav_.SetDataSource(nullptr);
  EXPECT_EQ(EnabledButtons(nav_), "-------------");
}

TEST_F(NavigatorTest, ForgetsADestroyedDataSource) {
  auto source = std::make_unique<TDataSource>(nullptr);
  source->SetDataSet(ds_.get());
  nav_.SetDataSource(source.get());
  // Destroying the source clears the navigator's reference to it, with no explicit unlink.
  source.reset();
  EXPECT_EQ(nav_.DataSource(), nullptr);
  EXPECT_EQ(EnabledButtons(nav_), "-------------");
}

TEST_F(NavigatorTest, ButtonsRunTheirActionsThenOnClick) {
  nav_.Buttons(nbLast)->Click();
  EXPECT_EQ(ds_->RecNo(), 20);
  nav_.Buttons(nbPrior)->Click();
  EXPECT_EQ(ds_->RecNo(), 19);
  nav_.Buttons(nbEdit)->Click();
  EXPECT_EQ(ds_->State(), dsEdit);
  EXPECT_EQ(EnabledButtons(nav_), "FPNLID-SC--R-");
  ds_->FieldByName("NAME")->SetAsString("changed");
  nav_.Buttons(nbPost)->Click();
  EXPECT_EQ(ds_->State(), dsBrowse);
  EXPECT_EQ(ds_->FieldByName("NAME")->AsString(), "changed");
  nav_.Buttons(nbInsert)->Click();
  EXPECT_EQ(ds_->State(), dsInsert);
  nav_.Buttons(nbCancel)->Click();
  EXPECT_EQ(ds_->State(), dsBrowse);
  nav_.Buttons(nbFirst)->Click();
  EXPECT_EQ(ds_->RecNo(), 1);
  // OnClick fires once per click, after the button's action and in click order.
  EXPECT_EQ(clicks_, (std::vector<TOracleNavigateBtn>{nbLast, nbPrior, nbEdit, nbPost, nbInsert,
                                                      nbCancel, nbFirst}));
}

TEST_F(NavigatorTest, DeleteAsksFirstAndCancelDeletesNothingButStillCallsOnClick) {
  TMessageBoxRecorder boxes;
  boxes.Answer(mrCancel);
  // With the box answered Cancel, nothing is deleted, but OnClick still fires.
  nav_.BtnClick(nbDelete);
  EXPECT_EQ(ds_->RecordCount(), 20);
  ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"Delete record?"});
  EXPECT_EQ(boxes.Requests()[0].Buttons, (TMsgDlgButtons{mbOK, mbCancel}));
  EXPECT_EQ(clicks_, std::vector<TOracleNavigateBtn>{nbDelete});

  boxes.Answer(mrOk);
  nav_.BtnClick(nbDelete);
  EXPECT_EQ(ds_->RecordCount(), 19);
  // The first record is deleted, and the cursor moves to the record that followed it.
  EXPECT_EQ(ds_->FieldByName("ID")->AsInteger(), 2);

  nav_.SetConfirmDelete(false);
  // With confirmation off, no box appears and the delete goes ahead.
  nav_.BtnClick(nbDelete);
  EXPECT_EQ(ds_->RecordCount(), 18);
  EXPECT_EQ(boxes.Requests().size(), 2u);
}

TEST_F(NavigatorTest, BeforeActionCancelsByRaising) {
  std::vector<TOracleNavigateBtn> before;
  nav_.BeforeAction = [&](TObject* Sender, TOracleNavigateBtn B) {
    EXPECT_EQ(Sender, &nav_);
    before.push_back(B);
    if (B == nbLast) throw EAbort("stop");
  };
  nav_.BtnClick(nbNext);
  EXPECT_EQ(ds_->RecNo(), 2);
  // The EAbort from BeforeAction escapes BtnClick, the move to the last record is skipped, and
  // OnClick is not called.
  EXPECT_THROW(nav_.BtnClick(nbLast), EAbort);
  EXPECT_EQ(ds_->RecNo(), 2);
  EXPECT_EQ(before, (std::vector<TOracleNavigateBtn>{nbNext, nbLast}));
  EXPECT_EQ(clicks_, std::vector<TOracleNavigateBtn>{nbNext});
}

TEST_F(NavigatorTest, InactiveSetSkipsTheActionButNotOnClick) {
  bool asked = false;
  nav_.BeforeAction = [&](TObject*, TOracleNavigateBtn) { asked = true; };
  ds_->Close();
  // On a closed set, BeforeAction and the action are both skipped, but OnClick still fires.
  nav_.BtnClick(nbNext);
  EXPECT_FALSE(asked);
  EXPECT_EQ(clicks_, std::vector<TOracleNavigateBtn>{nbNext});
}

TEST_F(NavigatorTest, QueryButtonsStayDisabledAndRefreshFollowsActivity) {
  nav_.SetVisibleButtons(AllButtons);
  // On this in-memory set the query and refresh-record buttons stay disabled while the set is
  // open.
  EXPECT_FALSE(nav_.Buttons(nbEnterQBE)->Enabled());
  EXPECT_FALSE(nav_.Buttons(nbExecuteQBE)->Enabled());
  EXPECT_FALSE(nav_.Buttons(nbRefreshRecord)->Enabled());
  EXPECT_TRUE(nav_.Buttons(nbRefresh)->Enabled());
  ds_->Close();
  EXPECT_FALSE(nav_.Buttons(nbRefresh)->Enabled());
  ds_->Open();
  EXPECT_TRUE(nav_.Buttons(nbRefresh)->Enabled());
}

TEST_F(NavigatorTest, HeldNextRepeatsAfter400ThenEvery100Ms) {
  auto clock = std::make_shared<TManualTimerService>();
  // The manual clock replaces real timers for this scope, so Advance fires them in order.
  TScopedTimerService scoped(clock);
  TOracleNavButton* next = nav_.Buttons(nbNext);
  // Pressing alone does nothing; the first step comes from the timer, 400 ms after the press.
  next->HostMouseDown(mbLeft, {}, 5, 5, false);
  clock->Advance(399);
  EXPECT_EQ(ds_->RecNo(), 1);
  clock->Advance(1);
  EXPECT_EQ(ds_->RecNo(), 2);
  clock->Advance(100);
  EXPECT_EQ(ds_->RecNo(), 3);
  clock->Advance(300);
  // Three more 100 ms periods move three more records, from 3 to 6.
  EXPECT_EQ(ds_->RecNo(), 6);
  next->HostMouseUp(mbLeft, {}, 5, 5);  // the release is a click of its own
  EXPECT_EQ(ds_->RecNo(), 7);
  // The timer is released on mouse-up, so no later ticks occur.
  EXPECT_EQ(clock->ActiveCount(), 0);
  clock->Advance(1000);
  EXPECT_EQ(ds_->RecNo(), 7);

  // A plain button does not repeat.
  nav_.Buttons(nbLast)->HostMouseDown(mbLeft, {}, 5, 5, false);
  // Only the moving buttons create a repeat timer.
  EXPECT_EQ(clock->ActiveCount(), 0);
  nav_.Buttons(nbLast)->HostMouseUp(mbLeft, {}, 5, 5);
}

TEST_F(NavigatorTest, FailingRepeatStopsTheTimer) {
  auto clock = std::make_shared<TManualTimerService>();
  TScopedTimerService scoped(clock);
  TMessageBoxRecorder boxes;  // the application's handler shows the error
  int calls = 0;
  nav_.BeforeAction = [&](TObject*, TOracleNavigateBtn) {
    // The first repeat, at 500 ms, is the second call and throws.
    if (++calls == 2) throw EAbort("stop");
  };
  TOracleNavButton* next = nav_.Buttons(nbNext);
  next->HostMouseDown(mbLeft, {}, 5, 5, false);
  clock->Advance(400);
  EXPECT_EQ(ds_->RecNo(), 2);
  clock->Advance(100);
  EXPECT_EQ(calls, 2);
  ASSERT_NE(next->RepeatTimer(), nullptr);
  // The timer object remains but is disabled, so no further steps happen.
  EXPECT_FALSE(next->RepeatTimer()->Enabled());
  clock->Advance(1000);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(ds_->RecNo(), 2);
  // The release point (50, 50) also lies outside the button.
  next->SetEnabled(false);  // no click on release
  next->HostMouseUp(mbLeft, {}, 50, 50);
}

TEST_F(NavigatorTest, ArrowsSkipHiddenButtonsAndNeverLeaveTheVisibleOnes) {
  // Only first, next and refresh are visible, and focus starts on first.
  nav_.SetVisibleButtons({nbFirst, nbNext, nbRefresh});
  ASSERT_EQ(nav_.FocusedButton(), nbFirst);
  auto press = [&](TKey Key) {
    TKey k = Key;
    nav_.HostKeyDown(k, {});
    return nav_.FocusedButton();
  };
  EXPECT_EQ(press(VK_RIGHT), nbNext);
  EXPECT_EQ(press(VK_RIGHT), nbRefresh);
  EXPECT_EQ(press(VK_RIGHT), nbRefresh);  // not the hidden last button
  EXPECT_EQ(press(VK_LEFT), nbNext);
  EXPECT_EQ(press(VK_LEFT), nbFirst);
  EXPECT_EQ(press(VK_LEFT), nbFirst);
  // The navigator asks for the arrow keys, so the form does not use them to move focus elsewhere.
  EXPECT_TRUE(nav_.WantsKey(VK_LEFT));
  EXPECT_TRUE(nav_.WantsKey(VK_RIGHT));
}

TEST_F(NavigatorTest, HidingTheFocusedButtonMovesTheFocusToTheNearestVisibleOne) {
  nav_.SetVisibleButtons({nbFirst, nbNext, nbEdit, nbRefresh});
  TKey k = VK_RIGHT;
  nav_.HostKeyDown(k, {});
  k = VK_RIGHT;
  nav_.HostKeyDown(k, {});
  ASSERT_EQ(nav_.FocusedButton(), nbEdit);
  nav_.SetVisibleButtons({nbFirst, nbNext, nbRefresh});
  EXPECT_EQ(nav_.FocusedButton(), nbNext);  // 2 away, the refresh button 5
  nav_.SetVisibleButtons({nbRefresh});
  EXPECT_EQ(nav_.FocusedButton(), nbRefresh);
}

TEST_F(NavigatorTest, SpaceClicksTheFocusedButtonWhenEnabled) {
  TKey k = VK_SPACE;
  // Space acts only when the focused button is enabled.
  nav_.HostKeyDown(k, {});  // first: disabled on the first record
  EXPECT_TRUE(clicks_.empty());
  // Two steps right, because prior is visible by default between first and next.
  k = VK_RIGHT;
  nav_.HostKeyDown(k, {});
  k = VK_RIGHT;
  nav_.HostKeyDown(k, {});
  ASSERT_EQ(nav_.FocusedButton(), nbNext);
  k = VK_SPACE;
  nav_.HostKeyDown(k, {});
  EXPECT_EQ(ds_->RecNo(), 2);
  EXPECT_EQ(clicks_, std::vector<TOracleNavigateBtn>{nbNext});
}

TEST_F(NavigatorTest, MousePressFocusesTheButton) {
  // Pressing a disabled button neither acts nor moves the focus.
  nav_.Buttons(nbPrior)->HostMouseDown(mbLeft, {}, 5, 5, false);  // disabled on the first record
  nav_.Buttons(nbPrior)->HostMouseUp(mbLeft, {}, 5, 5);
  EXPECT_EQ(nav_.FocusedButton(), nbFirst);
  nav_.Buttons(nbLast)->HostMouseDown(mbLeft, {}, 5, 5, false);
  nav_.Buttons(nbLast)->HostMouseUp(mbLeft, {}, 5, 5);
  EXPECT_EQ(nav_.FocusedButton(), nbLast);
  EXPECT_EQ(ds_->RecNo(), 20);
}

class NavigatorOnFormTest : public NavigatorTest {
 protected:
  // The navigator is placed on a panel inside a form and made a tab stop, so it can receive the
  // form's focus.
  void SetUp() override {
    NavigatorTest::SetUp();
    form_.SetBounds(0, 0, 400, 200);
    holder_->SetParent(&form_);
    holder_->SetBounds(0, 0, 400, 100);
    nav_.SetParent(holder_);
    nav_.SetTabStop(true);
  }
  // The base fixture's nav_ outlives form_ and its panel, which are destroyed first, so it must
  // leave the panel here.
  void TearDown() override { nav_.SetParent(nullptr); }
  void Press(TOracleNavigateBtn B) {
    nav_.Buttons(B)->HostMouseDown(mbLeft, {}, 5, 5, false);
    nav_.Buttons(B)->HostMouseUp(mbLeft, {}, 5, 5);
  }

  TForm form_{nullptr};
  TPanel* holder_ = new TPanel(&form_);  // owned by the form
};

TEST_F(NavigatorOnFormTest, PressTakesTheFocusFirstAndDrawsTheFocusRectangle) {
  Press(nbLast);
  // Pressing a button makes the navigator the form's active control before the button acts.
  EXPECT_EQ(form_.ActiveControl(), &nav_);
  EXPECT_EQ(nav_.FocusedButton(), nbLast);
  EXPECT_EQ(ds_->RecNo(), 20);
  // The focus rectangle lies 3 pixels inside the button's edges and nowhere else.
  const QImage focused = nav_.Buttons(nbLast)->PaintToImage();
  form_.SetActiveControl(nullptr);
  const QImage unfocused = nav_.Buttons(nbLast)->PaintToImage();
  const int w = focused.width(), h = focused.height();
  int changed = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (focused.pixel(x, y) == unfocused.pixel(x, y)) continue;
      ++changed;
      const bool on_rect = (x == 3 || x == w - 4 || y == 3 || y == h - 4) && x >= 3 && x <= w - 4 &&
                           y >= 3 && y <= h - 4;
      EXPECT_TRUE(on_rect) << x << "," << y;
    }
  EXPECT_GT(changed, 10);
}

TEST_F(NavigatorOnFormTest, PressGoesNoFurtherWhenTheFocusCannotBeTaken) {
  // A disabled panel cannot pass focus to the navigator, so the press stops before any action or
  // OnClick.
  holder_->SetEnabled(false);
  Press(nbLast);
  EXPECT_EQ(form_.ActiveControl(), nullptr);
  EXPECT_EQ(nav_.FocusedButton(), nbFirst);
  EXPECT_EQ(ds_->RecNo(), 1);
  EXPECT_TRUE(clicks_.empty());
}

TEST(NavigatorHints, HintsLinesOverrideTheDefaults) {
  TOracleNavigator nav(nullptr);
  EXPECT_EQ(nav.Buttons(nbFirst)->Hint(), "First record");
  EXPECT_EQ(nav.Buttons(nbEnterQBE)->Hint(), "Enter Query");
  EXPECT_EQ(nav.Buttons(nbRefreshRecord)->Hint(), "Refresh record");
  // Line i of Hints sets the hint of button i. Empty lines keep the default, and a fourteenth line
  // matches no button.
  nav.Hints()->SetText("\nBack\n\n\n\n\n\n\n\n\n\n\n\nfourteenth line");
  EXPECT_EQ(nav.Buttons(nbFirst)->Hint(), "First record");
  EXPECT_EQ(nav.Buttons(nbPrior)->Hint(), "Back");
  EXPECT_EQ(nav.Buttons(nbRefreshRecord)->Hint(), "Refresh record");
  // Clearing the hints restores the default texts.
  nav.Hints()->Clear();
  EXPECT_EQ(nav.Buttons(nbPrior)->Hint(), "Prior record");
}

TEST(NavigatorFlat, FlatReachesEveryButton) {
  TOracleNavigator nav(nullptr);
  nav.SetFlat(true);
  // Flat reaches hidden buttons too, such as refresh-record.
  for (int i = 0; i < OracleNavButtonCount; ++i)
    EXPECT_TRUE(nav.Buttons(static_cast<TOracleNavigateBtn>(i))->Flat()) << i;
}

// ---- Pixels

// The bar as it appears: the panel with its buttons painted at their places.
QImage Render(TOracleNavigator& Nav) {
  // The panel image is drawn first, then each visible button's own image is drawn over it at its
  // position.
  QImage image = Nav.PaintToImage();
  QPainter p(&image);
  for (int i = 0; i < OracleNavButtonCount; ++i) {
    TOracleNavButton* b = Nav.Buttons(static_cast<TOracleNavigateBtn>(i));
    if (b->Visible()) p.drawImage(b->Left(), b->Top(), b->PaintToImage());
  }
  return image;
}

// Pixels of Colour inside button B's rectangle.
int Count(const QImage& Image, const TOracleNavButton* B, TColor Colour) {
  // Counts exact RGB matches of the colour within B's bounds, in navigator coordinates.
  const QRgb want = ToQColor(Colour).rgb();
  int n = 0;
  for (int y = B->Top(); y < B->Top() + B->Height(); ++y)
    for (int x = B->Left(); x < B->Left() + B->Width(); ++x)
      if (Image.pixel(x, y) == want) ++n;
  return n;
}

TEST_F(NavigatorTest, EnabledGlyphsAreDrawnInColourAndDisabledOnesEngraved) {
  // On the first record, first is disabled and next is enabled; post and cancel are disabled
  // outside editing.
  nav_.SetVisibleButtons({nbFirst, nbNext, nbPost, nbCancel});
  QImage image = Render(nav_);
  ASSERT_EQ(image.width(), nav_.Width());
  // First record: first is disabled (grey and white), next enabled (black).
  EXPECT_EQ(Count(image, nav_.Buttons(nbFirst), clBlack), 0);
  EXPECT_GE(Count(image, nav_.Buttons(nbFirst), clBtnShadow), 28);
  EXPECT_EQ(Count(image, nav_.Buttons(nbNext), clBlack), 20);  // the whole triangle
  EXPECT_EQ(Count(image, nav_.Buttons(nbPost), clGreen), 0);
  EXPECT_EQ(Count(image, nav_.Buttons(nbCancel), clMaroon), 0);

  ds_->Last();
  ds_->Edit();
  // On the last record while editing, first is enabled, next is disabled, and post and cancel show
  // their colours.
  image = Render(nav_);
  EXPECT_EQ(Count(image, nav_.Buttons(nbFirst), clBlack), 28);  // triangle and bar
  EXPECT_EQ(Count(image, nav_.Buttons(nbNext), clBlack), 0);
  EXPECT_GT(Count(image, nav_.Buttons(nbPost), clGreen), 10);
  EXPECT_GT(Count(image, nav_.Buttons(nbCancel), clMaroon), 10);
}

TEST(NavigatorGlyphs, EveryGlyphHasAnEnabledAndADisabledImage) {
  for (int i = 0; i < OracleNavButtonCount; ++i) {
    auto glyph = OracleNavGlyph(static_cast<TOracleNavigateBtn>(i));
    // Each glyph holds two square cells side by side, the enabled image on the left and the
    // disabled one on the right.
    ASSERT_EQ(glyph->Width(), 2 * glyph->Height()) << i;
    const int cell = glyph->Height();
    int drawn = 0, grey = 0;
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) {
        const bool on = glyph->Canvas()->Pixels(x, y) != glyph->TransparentColor();
        drawn += on;
        // The disabled image shows the same shape in grey.
        EXPECT_EQ(glyph->Canvas()->Pixels(cell + x, y) == clGray, on) << i << " " << x << "," << y;
        grey += glyph->Canvas()->Pixels(cell + x, y) == clGray;
      }
    EXPECT_GT(drawn, 10) << i;
    EXPECT_EQ(grey, drawn) << i;
  }
  // Next and last are prior and first mirrored.
  auto prior = OracleNavGlyph(nbPrior), next = OracleNavGlyph(nbNext);
  // Compares the first 10 by 10 pixels, with x mirrored as 9 - x.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(prior->Canvas()->Pixels(x, y), next->Canvas()->Pixels(9 - x, y));
}

}  // namespace
