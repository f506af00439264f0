// Task texts come from the database as RTF written by any editor, or damaged: the reader must end
// with a document or ERtfError, within its limits, for any bytes; what it renders must hold the
// text it read. Small limits let short inputs reach the depth, group and output checks.
#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/gui/rtf_reader.h"

namespace {

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "rtf_reader";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QGuiApplication> app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return std::make_unique<QGuiApplication>(argc, argv);
  }();
  return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  App();
  const std::string text(reinterpret_cast<const char*>(Data), Size);
  const rtf::TLimits small{16, 2000, 20000};
  for (const rtf::TLimits& limits : {rtf::TLimits{}, small}) {
    try {
      const rtf::TDocument doc = rtf::Read(text, limits);
      std::size_t units = 0;
      for (const rtf::TParagraph& p : doc.Paragraphs)
        units += p.Text().size() + (1 + p.Runs.size()) * rtf::TLimits::kItemUnits;
      if (units > limits.MaxOutput) __builtin_trap();
      QTextDocument rendered;
      rtf::Render(doc, rendered);
      if (rendered.blockCount() < static_cast<int>(doc.Paragraphs.size())) __builtin_trap();
    } catch (const ERtfError&) {
    }
  }
  QTextDocument shown;
  rtf::LoadText(text, shown);
  return 0;
}
