// Entry point of the GUI test programs: a QApplication on the offscreen platform (set before it
// exists) with the Fusion style, so that widgets work headless and pixels are repeatable.
#include <gtest/gtest.h>

#include <QApplication>
#include <QThreadPool>
#include <cstdlib>

#include "framework/core/module_state.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setStyle("Fusion");
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // Work a test left queued (deferred deletions, dispatched calls) runs before the leak check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  // Qt's own worker threads (image conversion uses them) are joined, so their thread data does
  // not count as leaked.
  QThreadPool::globalInstance()->waitForDone();
  ShutdownModules();
  return result;
}
