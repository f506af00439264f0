// TControl: the base of every visible control. A control is a TComponent (owned through the owner
// tree) placed in a TWinControl through Parent. It keeps its own state (bounds, colours, font,
// caption, visibility) and, once its parent has one, a thin Qt widget host that only translates
// Qt events into the virtual methods below; all behaviour lives here. Controls paint on Canvas
// into an image (PaintToImage), which the host copies to the screen. Main thread only.
#pragma once

#include <QImage>
#include <QRegion>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/component.h"
#include "framework/gui/canvas.h"
#include "framework/gui/color.h"
#include "framework/gui/control_types.h"
#include "framework/gui/font.h"
#include "framework/gui/rect.h"

class QWidget;
class TWinControl;
class TCustomForm;
class TPopupMenu;

enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;
  std::string ClassName() const override { return "TControl"; }

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* AParent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int Value) { SetBounds(Value, top_, width_, height_); }
  void SetTop(int Value) { SetBounds(left_, Value, width_, height_); }
  void SetWidth(int Value) { SetBounds(left_, top_, Value, height_); }
  void SetHeight(int Value) { SetBounds(left_, top_, width_, Value); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  virtual TRect ClientRect() const { return Rect(0, 0, width_, height_); }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors Value) { anchors_ = Value; }

  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible here and in every parent up to a shown form.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);

  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  bool ParentColor() const { return parent_color_; }
  void SetParentColor(bool Value);
  TFont* Font() { return &font_; }
  const TFont* Font() const { return &font_; }
  bool ParentFont() const { return parent_font_; }
  void SetParentFont(bool Value);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value) { SetText(Value); }
  virtual std::string Text() const { return caption_; }
  virtual void SetText(const std::string& Value);

  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& Value) { hint_ = Value; }
  bool ShowHint() const { return show_hint_; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return parent_show_hint_; }
  void SetParentShowHint(bool Value);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor Value);
  TPopupMenu* PopupMenu() const { return popup_menu_; }
  void SetPopupMenu(TPopupMenu* Value);
  TBiDiMode BiDiMode() const { return bidi_mode_; }
  void SetBiDiMode(TBiDiMode Value);
  bool UseRightToLeftReading() const { return bidi_mode_ == bdRightToLeft; }

  TControlStyle ControlStyle() const { return control_style_; }
  void SetControlStyle(TControlStyle Value) { control_style_ = Value; }
  TControlState ControlState() const { return control_state_; }

  // Repaint requests, merged until the next paint; only what was invalidated (or uncovered) is
  // painted again. Without a widget they do nothing: its first paint draws everything.
  void Invalidate();
  // R in client coordinates; the next paint's Canvas()->ClipRect() covers it.
  void InvalidateRect(const TRect& R);
  // Paints the whole control now.
  void Repaint();
  // Paints what is pending now (in the control's whole window).
  void Update();
  // Paints the control (not its child controls) into a new image of its size, as it would appear
  // on the screen.
  QImage PaintToImage();
  // Paints the control into Image (at least the control's size) with the canvas bound to it.
  void PaintWindow(QImage& Image);
  // The same, with the canvas clipped to UpdateRegion: Paint draws nothing outside it and may
  // skip what Canvas()->RectVisible rejects.
  void PaintWindow(QImage& Image, const QRegion& UpdateRegion);
  TCanvas* Canvas() { return &canvas_; }

  bool HandleAllocated() const { return widget_ != nullptr; }
  // The host widget, made on first use.
  QWidget* Handle();
  QWidget* Widget() const { return widget_.get(); }

  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;

  // Performs the control's click (events, actions, modal result).
  virtual void Click();

  // Dragging (one drag at a time, within the source's window). BeginDrag starts at once with
  // Immediate, else once the mouse moved Threshold pixels (-1: 5) with the button down; until
  // then the mouse events arrive as usual, afterwards they belong to the drag. The cursor is
  // DragCursor over a control that accepts the drop, crNoDrop elsewhere.
  TDragMode DragMode() const { return drag_mode_; }
  void SetDragMode(TDragMode Value) { drag_mode_ = Value; }
  TCursor DragCursor() const { return drag_cursor_; }
  void SetDragCursor(TCursor Value) { drag_cursor_ = Value; }
  void BeginDrag(bool Immediate, int Threshold = -1);
  void EndDrag(bool Drop);
  bool Dragging() const;
  std::function<void(TObject* Sender)> OnStartDrag;
  std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                     bool& Accept)>
      OnDragOver;
  std::function<void(TObject* Sender, TObject* Source, int X, int Y)> OnDragDrop;
  // Target is nullptr when the drag was cancelled or dropped where nobody accepted it.
  std::function<void(TObject* Sender, TObject* Target, int X, int Y)> OnEndDrag;

  // Events.
  std::function<void(TObject* Sender)> OnClick;
  std::function<void(TObject* Sender)> OnDblClick;
  std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>
      OnMouseDown;
  std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)> OnMouseMove;
  std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>
      OnMouseUp;
  std::function<void(TObject* Sender)> OnMouseEnter;
  std::function<void(TObject* Sender)> OnMouseLeave;
  std::function<void(TObject* Sender)> OnResize;
  // WheelDelta in the platform's units (120 a notch, positive away from the user); MousePos in
  // screen coordinates. Setting Handled stops the default handling.
  std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos,
                     bool& Handled)>
      OnMouseWheel;
  std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>
      OnMouseWheelDown;
  std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>
      OnMouseWheelUp;

  // Entry points of the host widget (and of tests that drive a control without Qt events).
  void HostMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y, bool Double);
  void HostMouseMove(TShiftState Shift, int X, int Y);
  void HostMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  // A wheel turn of WheelDelta units at client point P; true when this control or, for a turn it
  // left unused, one of its parents used it.
  bool HostMouseWheel(TShiftState Shift, int WheelDelta, TPoint P);
  // The mouse entered or left this control (FromChild nullptr) or, forwarded, one of its children.
  virtual void CMMouseEnter(TControl* FromChild);
  virtual void CMMouseLeave(TControl* FromChild);
  // The hint shown for point P of the client area; empty for none.
  virtual std::string HintAt(TPoint P) const;

 protected:
  virtual void Paint() {}
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void DblClick();
  // Drag notifications; DragOver accepts only when OnDragOver is assigned and agrees.
  virtual void DoStartDrag();
  virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
  virtual void DragDrop(TObject* Source, int X, int Y);
  virtual void DoEndDrag(TObject* Target, int X, int Y);
  // OnMouseWheel first; unless handled, the delta is accumulated and every full notch (120) calls
  // DoMouseWheelDown or DoMouseWheelUp, so a high-resolution wheel acts once per notch.
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  // The part of a turn not yet worth a notch.
  int WheelAccumulator() const { return wheel_accumulator_; }
  virtual void Resize();
  // Change notifications (the framework's CM_* messages).
  virtual void EnabledChanged() { Invalidate(); }
  virtual void FontChanged() { Invalidate(); }
  virtual void ColorChanged() { Invalidate(); }
  virtual void TextChanged() { Invalidate(); }
  virtual void VisibleChanged() {}
  // Called when the parent's font or colour changed; follows it when ParentFont/ParentColor.
  virtual void ParentFontChanged();
  virtual void ParentColorChanged();

  // Makes the host widget; Qt-backed controls return their own widget kind.
  virtual std::unique_ptr<QWidget> CreateWidget();
  // Called after the widget was made and placed; overrides push their state into it.
  virtual void WidgetCreated() {}
  void Notification(TComponent* AComponent, TOperation Operation) override;

  void SetControlStateFlag(TControlStateItem Item, bool On);

  // Creates the widget and those of the children (TWinControl) when the parent has one.
  virtual void CreateHandleTree();
  void ApplyGeometry();

  TCanvas canvas_;

 private:
  friend class TWinControl;
  friend struct TDragAccess;
  void DestroyWidget();

  TWinControl* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  TAlign align_ = alNone;
  TAnchors anchors_{akLeft, akTop};
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clBtnFace;
  bool parent_color_ = true;
  TFont font_;
  bool parent_font_ = true;
  std::string caption_;
  std::string hint_;
  bool show_hint_ = false;
  bool parent_show_hint_ = true;
  TCursor cursor_ = crDefault;
  int wheel_accumulator_ = 0;
  TDragMode drag_mode_ = dmManual;
  TPoint press_pos_;  // where the last press was, for a drag's threshold
  TCursor drag_cursor_ = crDrag;
  TPopupMenu* popup_menu_ = nullptr;
  TBiDiMode bidi_mode_ = bdLeftToRight;
  TControlStyle control_style_{csCaptureMouse, csClickEvents, csDoubleClicks};
  TControlState control_state_;
  std::unique_ptr<QWidget> widget_;
};

// The form that (indirectly) holds Control; nullptr when none.
TCustomForm* GetParentForm(const TControl* Control);
