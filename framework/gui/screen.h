// TScreen: the screen as the program sees it: the list of forms, the active form and its active
// control, the monitors and their work areas, and the screen cursor (which also serves the
// non-visual layers' busy-cursor hook). One process-wide instance, Screen(). Main thread only.
#pragma once

#include <vector>

#include "framework/gui/control_types.h"
#include "framework/gui/rect.h"

class TCustomForm;
class TWinControl;

struct TMonitor {
  int MonitorNum = 0;
  bool Primary = false;
  TRect BoundsRect;
  TRect WorkareaRect;
};

class TScreen {
 public:
  TScreen() = default;
  TScreen(const TScreen&) = delete;
  TScreen& operator=(const TScreen&) = delete;

  // crDefault gives the control's own cursors back; anything else overrides them everywhere.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor Value);

  int Width() const;
  int Height() const;
  // The primary monitor's area without task bars and panels.
  TRect WorkAreaRect() const;
  int MonitorCount() const;
  TMonitor Monitors(int Index) const;

  int FormCount() const { return static_cast<int>(forms_.size()); }
  TCustomForm* Forms(int Index) const { return forms_.at(Index); }
  TCustomForm* ActiveForm() const { return active_form_; }
  TWinControl* ActiveControl() const;

  // Bookkeeping by the forms.
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void SetActiveForm(TCustomForm* Form) { active_form_ = Form; }

 private:
  TCursor cursor_ = crDefault;
  std::vector<TCustomForm*> forms_;
  TCustomForm* active_form_ = nullptr;
};

TScreen* Screen();
// The instance when it exists, without making it.
TScreen* ScreenIfExists();

// The Qt cursor shape of a framework cursor.
int QtCursorShape(TCursor Cursor);
