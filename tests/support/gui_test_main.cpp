// Entry point of the GUI test programs: a QApplication on the offscreen platform (set before it
// exists) with the Fusion style, so that widgets work headless and pixels are repeatable.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "framework/core/module_state.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setStyle("Fusion");
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  ShutdownModules();
  return result;
}
