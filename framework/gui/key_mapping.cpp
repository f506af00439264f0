/*
 * Maps key codes between Qt and the framework through one table of 24 pairs, searched linearly in
 * both directions. Ranges cover the letters, digits and function keys that the table lacks.
 * Modifier and mouse-button flags are translated one by one into a shift state.
 */
#include "framework/gui/key_mapping.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<int, TKey>, 24> kKeys = {{
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},      {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},  {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},     {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE}, {Qt::Key_F1, VK_F1},
    {Qt::Key_F2, VK_F2},           {Qt::Key_F4, VK_F4},         {Qt::Key_F5, VK_F5},
}};
}  // namespace

TKey KeyFromQt(int QtKey) {
  // Key_Tab and Key_Backtab both give VK_TAB, and Return and Enter both give VK_RETURN. The
  // reverse lookup takes the first matching pair, so VK_TAB maps back to Key_Tab.
  for (const auto& [q, k] : kKeys)
    if (q == QtKey) return k;
  if ((QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) || (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9))
    return static_cast<TKey>(QtKey);  // the same ASCII codes
  // F1, F2, F4 and F5 are already found in the table. The others take VK_F1 plus their distance
  // from Key_F1, so F12 gives VK_F1 + 11.
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F12)
    return static_cast<TKey>(VK_F1 + (QtKey - Qt::Key_F1));
  return 0;
}

int QtKeyFromKey(TKey Key) {
  for (const auto& [q, k] : kKeys)
    if (k == Key) return q;
  if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9')) return Key;
  if (Key >= VK_F1 && Key <= VK_F1 + 11) return Qt::Key_F1 + (Key - VK_F1);
  return 0;
}

TShiftState ShiftFromQt(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  TShiftState s;
  if (Modifiers & Qt::ShiftModifier) s.Include(ssShift);
  if (Modifiers & Qt::AltModifier) s.Include(ssAlt);
  if (Modifiers & Qt::ControlModifier) s.Include(ssCtrl);
  if (Buttons & Qt::LeftButton) s.Include(ssLeft);
  if (Buttons & Qt::RightButton) s.Include(ssRight);
  if (Buttons & Qt::MiddleButton) s.Include(ssMiddle);
  return s;
}

TMouseButton ButtonFromQt(Qt::MouseButton Button) {
  switch (Button) {
    case Qt::RightButton:
      return mbRight;
    case Qt::MiddleButton:
      return mbMiddle;
    // Any other button, or none, counts as the left button.
    default:
      return mbLeft;
  }
}
