// TPen: the line settings of a canvas (colour, width, dotted or clear style, copy/xor/not mode).
// A persistent value object with an OnChange notification. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "framework/core/object.h"
#include "framework/gui/color.h"

enum TPenStyle { psSolid, psDot, psClear };
enum TPenMode { pmCopy, pmXor, pmNot };

class TPen : public TPersistent {
 public:
  std::string ClassName() const override { return "TPen"; }
  void Assign(const TPersistent* Source) override;

  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  int Width() const { return width_; }
  void SetWidth(int Value);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle Value);
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode Value);

  std::function<void(TObject* Sender)> OnChange;

 private:
  void Changed();
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
  TPenMode mode_ = pmCopy;
};
