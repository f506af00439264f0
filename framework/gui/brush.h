// TBrush and TPen: the fill and line settings of a canvas. Persistent value objects with an
// OnChange notification. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "framework/core/object.h"
#include "framework/gui/color.h"

enum TBrushStyle { bsSolid, bsClear };

class TBrush : public TPersistent {
 public:
  std::string ClassName() const override { return "TBrush"; }
  void Assign(const TPersistent* Source) override;

  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle Value);

  std::function<void(TObject* Sender)> OnChange;

 private:
  void Changed();
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};
