#include "framework/gui/text_measurer.h"

#include <QFontMetrics>

#include "framework/core/utf8.h"
#include "framework/gui/font.h"

namespace {
std::shared_ptr<TTextMeasurer>& Current() {
  static std::shared_ptr<TTextMeasurer> measurer = std::make_shared<TQtTextMeasurer>();
  return measurer;
}
}  // namespace

int TQtTextMeasurer::TextWidth(const TFont& Font, std::string_view Text) const {
  return QFontMetrics(Font.ToQFont())
      .horizontalAdvance(QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())));
}

int TQtTextMeasurer::LineHeight(const TFont& Font) const {
  return QFontMetrics(Font.ToQFont()).height();
}

int TQtTextMeasurer::Ascent(const TFont& Font) const {
  return QFontMetrics(Font.ToQFont()).ascent();
}

int TFixedTextMeasurer::TextWidth(const TFont&, std::string_view Text) const {
  return static_cast<int>(utf8::Length(Text)) * char_width_;
}

int TFixedTextMeasurer::LineHeight(const TFont&) const { return height_; }

int TFixedTextMeasurer::Ascent(const TFont&) const { return height_ * 3 / 4; }

const TTextMeasurer& TextMeasurer() { return *Current(); }

std::shared_ptr<TTextMeasurer> SetTextMeasurer(std::shared_ptr<TTextMeasurer> Measurer) {
  auto previous = Current();
  Current() = Measurer ? std::move(Measurer) : std::make_shared<TQtTextMeasurer>();
  return previous;
}
