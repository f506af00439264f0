// TPageControl and TTabSheet: pages stacked in one place with a row of tabs above them. A sheet
// belongs to a page control through PageControl; only the active page shows. Clicking a tab or
// setting ActivePage changes the page (OnChanging may refuse, OnChange follows). Tabs are painted
// by the control. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "framework/gui/win_control.h"

class TPageControl;

class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  std::string ClassName() const override { return "TTabSheet"; }

  TPageControl* PageControl() const { return page_control_; }
  void SetPageControl(TPageControl* Value);
  int PageIndex() const;
  bool TabVisible() const { return tab_visible_; }
  void SetTabVisible(bool Value);

 protected:
  void TextChanged() override;

 private:
  friend class TPageControl;
  TPageControl* page_control_ = nullptr;
  bool tab_visible_ = true;
};

class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;
  std::string ClassName() const override { return "TPageControl"; }

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int Index) const;
  TTabSheet* ActivePage() const { return active_; }
  void SetActivePage(TTabSheet* Page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int Value);
  // The tab rectangles of the visible tabs in page order (empty rectangles for hidden tabs).
  TRect TabRect(int Index);
  // Where the sheets go.
  TRect DisplayRect() const;
  int TabHeight() const { return 20; }

  std::function<void(TObject* Sender)> OnChange;
  std::function<void(TObject* Sender, bool& AllowChange)> OnChanging;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void AlignControls(TRect& R) override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void ShowActive();

  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
};
