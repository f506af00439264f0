// The data grid's built-in image lists, drawn here rather than loaded from pictures: the record
// state indicators, the check boxes and the sort markers (rebuilt in the colours of the marker
// look). Olive is the transparent colour of all three. TQCustomDBGrid fills its lists with them
// when it is created and when the marker look changes; main thread only (QImage, TImageList).
#pragma once

#include <QImage>

#include "framework/gui/color.h"

class TImageList;

// Red 128, green 128, blue 0.
constexpr TColor GridImagesTransparentColor = clOlive;

// Cells of the indicator list (16 x 16).
enum TIndicatorImage {
  iiArrow,          // current record
  iiEdit,           // I-beam: current record in edit state
  iiInsert,         // asterisk: current record in insert state
  iiSelected,       // dot: selected record
  iiArrowSelected,  // arrow with dot: current and selected
  iiFiller,         // down triangle: the top-left filler's default
  iiAnchor,         // extended-selection anchor
  iiAnchorSelected,
  iiUp,
  iiDown,
  iiLeft,
  iiRight,
  iiCheck,
  iiCross,
  iiSquare,
  iiDisc,
  iiSolidUp,
  iiPlus,
  iiMinus,
  iiExclamation
};
constexpr int IndicatorImageCount = 20;
constexpr int IndicatorImageSize = 16;

// Check boxes (13 x 13): kind × 3 + state, kinds check mark, cross, filled square; states empty,
// ticked, ticked in grey. The face is white (the cells draw white transparently).
constexpr int CheckBoxImageCount = 9;
constexpr int CheckBoxImageSize = 13;

// Sort markers (16 x 16): ascending, descending, then ascending/descending pairs numbered 1 to 9.
constexpr int MarkerImageCount = 20;
constexpr int MarkerImageSize = 16;

// The five key colours of a marker triangle. A face in GridImagesTransparentColor leaves it out.
struct TMarkerColors {
  TColor Face = clWhite;
  TColor OuterLight = clBtnHighlight;
  TColor InnerLight = cl3DLight;
  TColor OuterShadow = cl3DDkShadow;  // also the numbers
  TColor InnerShadow = clBtnShadow;
};

// The strips, one cell after another, transparent parts in olive (RGB32).
QImage IndicatorImagesStrip();
QImage CheckBoxImagesStrip();
QImage MarkerImagesStrip(const TMarkerColors& Colors);

// Clear List, size it and fill it from the strip with olive left out.
void LoadIndicatorImages(TImageList& List);
void LoadCheckBoxImages(TImageList& List);
void LoadMarkerImages(TImageList& List, const TMarkerColors& Colors);
