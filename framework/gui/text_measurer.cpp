#include "framework/gui/text_measurer.h"

#include <QFontMetrics>

#include "framework/core/utf8.h"
#include "framework/gui/font.h"

namespace {
std::shared_ptr<TTextMeasurer>& Current() {
  // Never destroyed: components still measure while they go at exit() (a program whose X
  // server died ends that way), after function-local statics made later are gone.
  static auto* measurer = new std::shared_ptr<TTextMeasurer>(std::make_shared<TQtTextMeasurer>());
  return *measurer;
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
