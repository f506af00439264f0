// TScrollInfo: the state of a window scroll bar with the platform's rules: the range Min..Max
// includes the page, the position runs from Min to Max - Page + 1, and a bar is shown only while
// the range holds more than a page. Also the mapping onto Qt's slider values, whose maximum
// excludes the page. Values; any thread.
#pragma once

enum TScrollBarKind { sbHorizontal, sbVertical };

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// What the user asked a scroll bar for (the platform's SB_* codes, in their order).
enum TScrollCode {
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scPosition,
  scTrack,
  scTop,
  scBottom,
  scEndScroll
};

struct TScrollInfo {
  int Min = 0;
  int Max = 0;
  int Page = 0;
  int Pos = 0;
  constexpr bool operator==(const TScrollInfo&) const = default;

  // The highest position the thumb can take.
  int MaxPos() const;
  // Shown (and usable): more than one position and a page smaller than the range.
  bool Visible() const;
  // The same values with the platform's clamping applied (page within the range, position within
  // Min..MaxPos); an inverted range becomes empty.
  TScrollInfo Normalized() const;

  // Qt's slider values for this state.
  int QtMinimum() const { return Min; }
  int QtMaximum() const;
  int QtPageStep() const { return Page; }
};

// The position a scroll command leads to on a bar that moves by itself (a plain scrolled window
// with LineStep per line and the page per page); Track/Position carry their own position.
int ScrollCommandTarget(const TScrollInfo& Info, TScrollCode Code, int ThumbPos, int LineStep = 1);
