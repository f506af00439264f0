/*
 * Keeps one drag at a time in a single static record. BeginDrag fills that record with the source
 * and the press position. DragMouseMove starts the drag once the mouse passes the threshold, finds
 * the control under the mouse and sends it enter, move and leave notifications. DragMouseUp or
 * EndDrag then hand over to Finish, which drops on an accepting target and tells a started drag's
 * source that it ended. A press released before the threshold is cleared with no notification, and
 * DragControlDestroying forgets a destroyed source or target.
 */
#include "framework/gui/control_drag.h"

#include <QWidget>
#include <cstdlib>

#include "framework/gui/control.h"
#include "framework/gui/control_host.h"
#include "framework/gui/screen.h"

// The manager's door to the controls' protected drag notifications.
struct TDragAccess {
  static void Start(TControl* C) { C->DoStartDrag(); }
  static void Over(TControl* C, TObject* Source, TPoint P, TDragState State, bool& Accept) {
    C->DragOver(Source, P.X, P.Y, State, Accept);
  }
  static void Drop(TControl* C, TObject* Source, TPoint P) { C->DragDrop(Source, P.X, P.Y); }
  static void End(TControl* C, TObject* Target, TPoint P) { C->DoEndDrag(Target, P.X, P.Y); }
};

namespace {

// A pending drag starts only when the mouse has moved at least this far from the press on either
// axis, in client coordinates.
constexpr int kDefaultThreshold = 5;

// started stays false while the press is still within the threshold; target and accepted hold the
// control under the mouse and its last answer from DragOver.
struct TDragManager {
  TControl* source = nullptr;
  bool started = false;
  TPoint start;  // where the press was, for the threshold
  TPoint last;   // the last mouse position, in the source's client coordinates
  int threshold = kDefaultThreshold;
  TControl* target = nullptr;
  bool accepted = false;
};

TDragManager& Drag() {
  static TDragManager manager;  // plain data: no destruction order to care about
  return manager;
}

// The control under the source's client point P and P in its client coordinates.
TControl* FindTarget(TControl* Source, TPoint P, TPoint& At) {
  // Maps P into the source's top-level window, takes the deepest child widget there and walks up
  // through the parents until one is a TControlHost with a control, so inner Qt widgets of a
  // control resolve to that control. Returns null, leaving At untouched, when the source has no
  // widget or no hosted control is found.
  QWidget* w = Source->Widget();
  if (!w) return nullptr;
  QWidget* window = w->window();
  const QPoint in_window = w->mapTo(window, QPoint(P.X, P.Y));
  QWidget* hit = window->childAt(in_window);
  if (!hit) hit = window;
  for (; hit; hit = hit->parentWidget()) {
    auto* host = dynamic_cast<TControlHost*>(hit);
    if (host && host->Control()) {
      const QPoint local = hit->mapFrom(window, in_window);
      At = {local.x(), local.y()};
      return host->Control();
    }
    // Stop at the window so the walk never climbs into widgets outside it.
    if (hit == window) break;
  }
  return nullptr;
}

void Finish(bool Drop, TPoint P) {
  TDragManager& d = Drag();
  TControl* source = d.source;
  TControl* target = d.target;
  const bool started = d.started;
  const bool accepted = d.accepted;
  // The record is reset before any handler runs, so handlers see no drag and may begin a new one;
  // the values needed below were copied out first.
  d = TDragManager{};
  if (!source || !started) return;
  if (TScreen* s = ScreenIfExists()) s->SetCursor(crDefault);
  TPoint at = P;
  // at becomes P in the coordinates of whichever control is under P now; when none is found it
  // stays P in source coordinates.
  if (target && source->Widget()) FindTarget(source, P, at);
  // The target gets a leave unless it receives the drop: on cancel, or when it did not accept.
  if (target && (!Drop || !accepted)) {
    bool ignored = false;
    TDragAccess::Over(target, source, at, dsDragLeave, ignored);
  }
  const bool dropped = Drop && target && accepted;
  if (dropped) TDragAccess::Drop(target, source, at);
  // The source learns the target and point only for a completed drop, otherwise null and a default
  // point.
  TDragAccess::End(source, dropped ? target : nullptr, dropped ? at : TPoint{});
}

}  // namespace

void TControl::BeginDrag(bool Immediate, int Threshold) {
  TDragManager& d = Drag();
  // While any drag is pending or running, even another control's, the call does nothing.
  if (d.source) return;
  d = TDragManager{};
  d.source = this;
  // A negative Threshold selects the default; 0 starts the drag on the first move at any distance.
  d.threshold = Threshold < 0 ? kDefaultThreshold : Threshold;
  d.start = press_pos_;
  if (Immediate) {
    d.started = true;
    TDragAccess::Start(this);
  }
}

void TControl::EndDrag(bool Drop) {
  // Finishes at the last position seen by DragMouseMove, or at a default point if no move arrived
  // yet.
  if (Drag().source == this) Finish(Drop, Drag().last);
}

bool TControl::Dragging() const { return Drag().source == this && Drag().started; }

void TControl::DoStartDrag() {
  if (OnStartDrag) OnStartDrag(this);
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // A control without an OnDragOver handler refuses every drag; with one, acceptance is the
  // default that the handler may clear.
  Accept = false;
  if (OnDragOver) {
    Accept = true;
    OnDragOver(this, Source, X, Y, State, Accept);
  }
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

bool DragMouseMove(TControl* Source, int X, int Y) {
  TDragManager& d = Drag();
  if (d.source != Source) return false;
  d.last = {X, Y};
  if (!d.started) {
    // Example: threshold 5, press at (10,10): a move to (14,13) stays pending, a move to (15,10)
    // starts the drag.
    if (std::abs(X - d.start.X) < d.threshold && std::abs(Y - d.start.Y) < d.threshold)
      return false;
    d.started = true;
    TDragAccess::Start(Source);
    if (Drag().source != Source) return true;  // ended by its own handler
  }
  TPoint at;
  TControl* target = FindTarget(Source, {X, Y}, at);
  // On entering a new control, the old target gets a leave, then acceptance is reset and asked
  // afresh with an enter.
  if (target != d.target) {
    if (d.target) {
      bool ignored = false;
      TDragAccess::Over(d.target, Source, at, dsDragLeave, ignored);
    }
    d.target = target;
    d.accepted = false;
    if (target) TDragAccess::Over(target, Source, at, dsDragEnter, d.accepted);
  } else if (target) {
    TDragAccess::Over(target, Source, at, dsDragMove, d.accepted);
  }
  // The cursor shows the source's drag cursor only while the current target accepts.
  if (TScreen* s = Screen()) s->SetCursor(d.accepted ? Source->DragCursor() : crNoDrop);
  return true;
}

bool DragMouseUp(TControl* Source, int X, int Y) {
  TDragManager& d = Drag();
  if (d.source != Source) return false;
  const bool started = d.started;
  if (!started) {
    d = TDragManager{};  // a press that never became a drag: an ordinary click
    return false;
  }
  Finish(true, {X, Y});
  return true;
}

void DragControlDestroying(TControl* Control) {
  TDragManager& d = Drag();
  // Only the target is forgotten; a running drag goes on and the next move finds a new target.
  if (d.target == Control) d.target = nullptr;
  if (d.source == Control) {
    if (d.started)
      if (TScreen* s = ScreenIfExists()) s->SetCursor(crDefault);
    // The source gets no end notification; the drag just disappears.
    d = TDragManager{};
  }
}
