// TTextMeasurer: how wide and high text is in a font. Canvases measure through the process-wide
// measurer, which is QFontMetrics in the program; tests install TFixedTextMeasurer (every
// character the same width) so that layouts are exact. Main thread only.
#pragma once

#include <memory>
#include <string_view>

class TFont;

class TTextMeasurer {
 public:
  virtual ~TTextMeasurer() = default;
  virtual int TextWidth(const TFont& Font, std::string_view Text) const = 0;
  virtual int LineHeight(const TFont& Font) const = 0;
  // Baseline distance from the top of a line, for drawing.
  virtual int Ascent(const TFont& Font) const = 0;
};

class TQtTextMeasurer : public TTextMeasurer {
 public:
  int TextWidth(const TFont& Font, std::string_view Text) const override;
  int LineHeight(const TFont& Font) const override;
  int Ascent(const TFont& Font) const override;
};

// Every code point CharWidth pixels wide, every line LineHeight high.
class TFixedTextMeasurer : public TTextMeasurer {
 public:
  TFixedTextMeasurer(int CharWidth, int LineHeight) : char_width_(CharWidth), height_(LineHeight) {}
  int TextWidth(const TFont& Font, std::string_view Text) const override;
  int LineHeight(const TFont& Font) const override;
  int Ascent(const TFont& Font) const override;

 private:
  int char_width_;
  int height_;
};

const TTextMeasurer& TextMeasurer();
// nullptr restores the Qt measurer. Returns the previous one.
std::shared_ptr<TTextMeasurer> SetTextMeasurer(std::shared_ptr<TTextMeasurer> Measurer);

// Installs a measurer for its lifetime (tests).
class TScopedTextMeasurer {
 public:
  explicit TScopedTextMeasurer(std::shared_ptr<TTextMeasurer> Measurer)
      : previous_(SetTextMeasurer(std::move(Measurer))) {}
  ~TScopedTextMeasurer() { SetTextMeasurer(previous_); }
  TScopedTextMeasurer(const TScopedTextMeasurer&) = delete;
  TScopedTextMeasurer& operator=(const TScopedTextMeasurer&) = delete;

 private:
  std::shared_ptr<TTextMeasurer> previous_;
};
