// Translation of Qt key and mouse values into the framework's virtual key codes, shift states and
// mouse buttons. Pure functions; any thread.
#pragma once

#include <Qt>

#include "framework/gui/control_types.h"

// 0 for keys the framework has no code for.
TKey KeyFromQt(int QtKey);
int QtKeyFromKey(TKey Key);
TShiftState ShiftFromQt(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons = {});
TMouseButton ButtonFromQt(Qt::MouseButton Button);
