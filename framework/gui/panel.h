// TPanel: a container with 3D bevels (BevelOuter, BevelInner of BevelWidth pixels, BorderWidth
// between them) and an optional centred caption. Aligned children are placed inside the bevels.
// Main thread only.
#pragma once

#include "framework/gui/label.h"
#include "framework/gui/win_control.h"

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* AOwner);
  std::string ClassName() const override { return "TPanel"; }

  TPanelBevel BevelOuter() const { return bevel_outer_; }
  void SetBevelOuter(TPanelBevel Value);
  TPanelBevel BevelInner() const { return bevel_inner_; }
  void SetBevelInner(TPanelBevel Value);
  int BevelWidth() const { return bevel_width_; }
  void SetBevelWidth(int Value);
  int BorderWidth() const { return border_width_; }
  void SetBorderWidth(int Value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);

  // The client rectangle less bevels and border: where aligned children go.
  TRect InnerRect() const;

 protected:
  void Paint() override;
  void AlignControls(TRect& R) override;
  void TextChanged() override { Invalidate(); }

 private:
  void Bevels(TPanelBevel Bevel, TRect& R);
  int BevelExtent() const;

  TPanelBevel bevel_outer_ = bvRaised;
  TPanelBevel bevel_inner_ = bvNone;
  int bevel_width_ = 1;
  int border_width_ = 0;
  TAlignment alignment_ = taCenter;
};
