// TControlScrollBar: a window scroll bar of a control (the platform's WS_HSCROLL/WS_VSCROLL), with
// the platform's behaviour on top of a QScrollBar: the control sets range, page and position
// (TScrollInfo), and the user's gestures arrive as scroll commands (line, page, thumb track and
// position, top, bottom) through OnScroll. The bar never moves its thumb by itself: after a
// command it shows whatever position the control set. Values are sent to Qt only when they
// changed. Without a widget the bar keeps its state and makes its QScrollBar when the control's
// widget exists. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "framework/gui/rect.h"
#include "framework/gui/scroll_info.h"

class QScrollBar;
class QWidget;

class TControlScrollBar {
 public:
  explicit TControlScrollBar(TScrollBarKind Kind);
  ~TControlScrollBar();
  TControlScrollBar(const TControlScrollBar&) = delete;
  TControlScrollBar& operator=(const TControlScrollBar&) = delete;

  TScrollBarKind Kind() const { return kind_; }
  const TScrollInfo& Info() const { return info_; }
  // Stores Value normalized; true (and the Qt bar updated) only when something changed.
  bool SetInfo(const TScrollInfo& Value);
  bool SetPosition(int Pos);
  // An empty range hides the bar.
  void Clear() { SetInfo({}); }
  // Whether the control has this bar at all (its ScrollBars style).
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  // Whether it takes room: enabled and a range of more than a page. Computed from the range,
  // never from widget geometry (which lags behind).
  bool Visible() const { return enabled_ && info_.Visible(); }
  // The flat look: no bevels, a plain thumb.
  bool Flat() const { return flat_; }
  void SetFlat(bool Value);
  // Thickness of a bar in pixels.
  static int Size() { return 17; }

  // Makes the Qt bar as a child of Parent (nullptr drops it) and places it at R.
  void Attach(QWidget* Parent);
  void Place(const TRect& R);
  QScrollBar* Bar() const { return bar_.get(); }

  // A user's gesture; also the entry point of tests. Pos is the thumb position for scTrack and
  // scPosition.
  void Command(TScrollCode Code, int Pos);
  std::function<void(TScrollBarKind Kind, TScrollCode Code, int Pos)> OnScroll;

 private:
  void PushToBar();
  void ApplyLook();

  TScrollBarKind kind_;
  TScrollInfo info_;
  bool enabled_ = true;
  bool flat_ = false;
  std::unique_ptr<QScrollBar> bar_;
  TRect place_;
};
