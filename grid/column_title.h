// TQColumnTitle: the title of a grid column — caption, its look, the header bands above it, the
// title image, the title button and the sort marker. Caption, colour, font and alignment follow
// the field and the grid until assigned. Owned by its TQColumn; read by the grid's title layout
// and painting. Main thread only.
#pragma once

#include <string>

#include "framework/core/alignment.h"
#include "framework/core/object.h"
#include "framework/gui/color.h"
#include "framework/gui/font.h"
#include "grid/column_types.h"
#include "grid/grid_look_types.h"

class TPopupMenu;
class TQColumn;

class TQColumnTitle : public TPersistent {
 public:
  explicit TQColumnTitle(TQColumn* Column);
  std::string ClassName() const override { return "TQColumnTitle"; }
  void Assign(const TPersistent* Source) override;

  TQColumn* Column() const { return column_; }

  // The field's display name, else the column's FieldName, until assigned.
  std::string Caption() const;
  // A default column writes the field's display label instead (while the link is active).
  void SetCaption(const std::string& Value);
  std::string DefaultCaption() const;
  bool IsCaptionStored() const;

  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  bool IsAlignmentStored() const;
  TVAlignment VAlignment() const { return v_alignment_; }
  void SetVAlignment(TVAlignment Value);
  // The grid's FixedColor (clBtnFace without a grid) until assigned.
  TColor Color() const;
  void SetColor(TColor Value);
  TColor DefaultColor() const;
  bool IsColorStored() const;
  // The grid's TitleFont until assigned; changing the returned font assigns it.
  TFont& Font();
  const TFont& Font() const;
  void SetFont(const TFont& Value);
  bool IsFontStored() const;
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool Value);
  bool Ellipsis() const { return ellipsis_; }
  void SetEllipsis(bool Value);
  const std::string& Header() const { return header_; }
  void SetHeader(const std::string& Value);
  const std::string& HeaderHint() const { return header_hint_; }
  void SetHeaderHint(const std::string& Value);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& Value);
  int ImageIndex() const { return image_index_; }
  void SetImageIndex(int Value);
  bool Button() const { return button_; }
  void SetButton(bool Value);
  bool AutoToggle() const { return auto_toggle_; }
  void SetAutoToggle(bool Value);
  TMarker Marker() const { return marker_; }
  // A marker other than tmNone puts the column at the end of the collection's marker list.
  void SetMarker(TMarker Value);
  int MarkerIndex() const { return marker_index_; }
  void SetMarkerIndex(int Value);
  // Position in the collection's marker list; -1 without a marker. Not stored.
  int OrderIndex() const;
  void SetOrderIndex(int Value);
  TPopupMenu* DropDownMenu() const { return drop_down_menu_; }
  void SetDropDownMenu(TPopupMenu* Value);
  TPopupMenu* PopupMenu() const { return popup_menu_; }
  void SetPopupMenu(TPopupMenu* Value);

  // Header text with the group heads' captions in front: "head header|head caption|own header".
  std::string EffectiveHeader() const;
  // 0 without a header, else one more than the number of "|".
  int HeaderLevels() const;
  // The Level-th part of the effective header (empty when missing).
  std::string HeaderText(int Level) const;
  // The hints cut like the effective header: the heads' header hints and title hints, then
  // HeaderHint.
  std::string EffectiveHeaderHint() const;
  std::string HeaderHintText(int Level) const;

  void RestoreDefaults();

 private:
  friend class TQColumn;
  void Changed(bool AllItems = false);
  void FontChanged();
  void RefreshDefaultFont() const;

  TQColumn* column_;
  std::string caption_;
  TAlignment alignment_ = taLeftJustify;
  TVAlignment v_alignment_ = tvCenter;
  TColor color_ = clBtnFace;
  mutable TFont font_;
  mutable bool refreshing_font_ = false;
  bool word_wrap_ = true;
  bool ellipsis_ = true;
  std::string header_;
  std::string header_hint_;
  std::string hint_;
  int image_index_ = -1;
  bool button_ = true;
  bool auto_toggle_ = true;
  TMarker marker_ = tmNone;
  int marker_index_ = -1;
  TPopupMenu* drop_down_menu_ = nullptr;
  TPopupMenu* popup_menu_ = nullptr;
};
