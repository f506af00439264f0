// Typing that the framework's key path does not carry whole: characters beyond ASCII (Polish
// letters typed with AltGr, input methods) and punctuation whose key has no virtual-key code reach
// the Qt editor as text only, and the double click of a Qt editor never reaches the control.
// Data-aware editors hook both to start editing (or refuse the text) before the Qt widget acts.
// Main thread only.
#pragma once

#include <functional>
#include <string>

class QWidget;

// Accept sees the UTF-8 text of every key press or input-method commit that types printable
// characters; returning false drops it. Exceptions go to the application's handler (and drop it).
void InstallTextInputFilter(QWidget* Widget, std::function<bool(const std::string& Text)> Accept);

// DoubleClick runs on a left-button double click of Widget (an editor's viewport).
void InstallDoubleClickFilter(QWidget* Widget, std::function<void()> DoubleClick);
