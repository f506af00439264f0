/*
 * Checks how the application object handles errors, messages, cursors and queued work. An uncaught
 * exception is shown in a message box captioned with the application title, with a period added
 * when the text lacks one. EAbort shows nothing, and an OnException handler takes over the job
 * entirely. MessageBox flags become dialog buttons and types, and the answers queued on the
 * recorder become the return values. Busy cursors nest and restore, and work queued from another
 * thread waits until ProcessMessages runs it.
 */
#include "framework/gui/application.h"
#include "framework/gui/data_module.h"

#include <gtest/gtest.h>

#include "framework/core/dispatcher.h"
#include "framework/core/ui_hooks.h"
#include "framework/gui/message_box.h"
#include "framework/gui/screen.h"

namespace {

// Three exceptions give two boxes: EAbort is silent, and "disk full." already ends in a period, so
// none is added.
TEST(ApplicationTest, DefaultHandlerShowsTheMessageAndStaysSilentForAbort) {
  TMessageBoxRecorder boxes;
  Application()->SetTitle("Rozwiazania");
  HandleException(std::make_exception_ptr(EConvertError("'x' is not a valid integer value")));
  HandleException(std::make_exception_ptr(EAbort("Operation aborted")));
  HandleException(std::make_exception_ptr(std::runtime_error("disk full.")));
  ASSERT_EQ(boxes.Requests().size(), 2u);
  EXPECT_EQ(boxes.Requests()[0].Text, "'x' is not a valid integer value.");
  EXPECT_EQ(boxes.Requests()[0].Caption, "Rozwiazania");
  EXPECT_EQ(boxes.Requests()[0].Type, mtError);
  EXPECT_EQ(boxes.Requests()[1].Text, "disk full.");
}

// The handler throws; HandleException must show no box and must not let the second exception
// escape.
TEST(ApplicationTest, OnExceptionReplacesTheMessageAndAFailingHandlerIsContained) {
  TMessageBoxRecorder boxes;
  std::vector<std::string> seen;
  Application()->OnException = [&](TObject*, const Exception& E) {
    seen.push_back(std::string(E.ClassName()) + ": " + E.Message());
    throw Exception("handler broke");
  };
  Application()->HandleException(std::make_exception_ptr(EListError("bad index")));
  Application()->OnException = nullptr;
  EXPECT_EQ(seen, std::vector<std::string>{"EListError: bad index"});
  EXPECT_TRUE(boxes.Requests().empty());
}

TEST(ApplicationTest, NonVisualLayersShowMessagesThroughTheMessageBox) {
  TMessageBoxRecorder boxes;
  Application();
  ShowMessage("Zapisano.");
  ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"Zapisano."});
  EXPECT_EQ(boxes.Requests()[0].Buttons, TMsgDlgButtons{mbOK});
}

TEST(ApplicationTest, MessageBoxFlagsAndAnswers) {
  TMessageBoxRecorder boxes;
  // Answers are used in order: mrNo for the first box, returned as IDNO, then mrRetry as IDRETRY.
  boxes.Answer(mrNo);
  boxes.Answer(mrRetry);
  EXPECT_EQ(Application()->MessageBox("Usunac?", "Pytanie", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(Application()->MessageBox("Blad", "X", MB_RETRYCANCEL | MB_ICONERROR), IDRETRY);
  ASSERT_EQ(boxes.Requests().size(), 2u);
  EXPECT_EQ(boxes.Requests()[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
  EXPECT_EQ(boxes.Requests()[0].Type, mtConfirmation);
  EXPECT_EQ(boxes.Requests()[0].Caption, "Pytanie");
  EXPECT_EQ(boxes.Requests()[1].Type, mtError);
}

// Given no caption, MessageDlg titles the box from its type.
TEST(ApplicationTest, MessageDlgCaptionsFollowTheType) {
  TMessageBoxRecorder boxes;
  boxes.Answer(mrCancel);
  EXPECT_EQ(MessageDlg("Zamknac?", mtConfirmation, {mbOK, mbCancel}), mrCancel);
  MessageDlg("Uwaga", mtWarning, {mbOK});
  EXPECT_EQ(boxes.Requests()[0].Caption, "Confirm");
  EXPECT_EQ(boxes.Requests()[1].Caption, "Warning");
}

TEST(ApplicationTest, BusyCursorOfTheNonVisualLayersReachesTheScreen) {
  Application();
  EXPECT_EQ(Screen()->Cursor(), crDefault);
  {
    // Each TBusyCursor restores the cursor it found when it is destroyed, so nesting unwinds
    // crSQLWait to crHourGlass to crDefault.
    TBusyCursor busy;
    EXPECT_EQ(Screen()->Cursor(), crHourGlass);
    {
      TBusyCursor sql(crSQLWait);
      EXPECT_EQ(Screen()->Cursor(), crSQLWait);
    }
    EXPECT_EQ(Screen()->Cursor(), crHourGlass);
  }
  EXPECT_EQ(Screen()->Cursor(), crDefault);
}

TEST(ApplicationTest, WorkFromAnotherThreadRunsInTheEventLoop) {
  Application();
  int ran = 0;
  // The worker only queues the lambda; it runs on the test thread inside ProcessMessages.
  std::thread worker([&] { Queue([&] { ++ran; }); });
  worker.join();
  EXPECT_EQ(ran, 0);
  Application()->ProcessMessages();
  EXPECT_EQ(ran, 1);
}

TEST(ApplicationTest, ScreenKnowsItsMonitors) {
  ASSERT_GE(Screen()->MonitorCount(), 1);
  const TMonitor m = Screen()->Monitors(0);
  EXPECT_FALSE(IsRectEmpty(m.BoundsRect));
  EXPECT_THROW(Screen()->Monitors(99), EListError);
}

}  // namespace

namespace {

// Two DoCreate calls fire OnCreate only once. The exception OnDestroy throws during destruction
// reaches the default handler and is shown with a period added.
TEST(DataModuleTest, CreateFiresOnceAndDestroyReportsToTheHandler) {
  TMessageBoxRecorder boxes;
  Application();
  int created = 0;
  {
    TDataModule module(nullptr);
    module.OnCreate = [&](TObject*) { ++created; };
    module.OnDestroy = [](TObject*) { throw Exception("cannot log off"); };
    module.DoCreate();
    module.DoCreate();
  }
  EXPECT_EQ(created, 1);
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"cannot log off."});
}

}  // namespace
