// A whole program's life under the sanitizers: the main form, owned by the application, holds a
// styled button with a glyph, and the program ends through ShutdownModules. The glyph cache is
// made after the application, so it registers its shutdown later; the button must still hand its
// glyph slots back to a live cache. Exit code 0 when the program ends cleanly.
#include <QApplication>
#include <cstdlib>

#include "controls/km_bit_btn.h"
#include "controls/km_glyph_cache.h"
#include "framework/core/module_state.h"
#include "framework/gui/application.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/custom_form.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setStyle("Fusion");

  auto* form = Application()->CreateForm<TForm>();
  form->SetBounds(0, 0, 200, 100);
  auto* button = new TKmBitBtn(form);  // owned by the form
  button->SetParent(form);
  button->SetBounds(10, 10, 94, 30);
  button->SetCaption("Zapisz");
  TBitmap glyph(16, 16);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(Rect(0, 0, 16, 16));
  button->SetGlyph(&glyph);
  button->PaintToImage();  // takes a slot of the shared glyph cache
  if (!KmGlyphCacheExists() || button->GlyphImageIndex(bsUp) < 0) return 2;

  return ShutdownModules().empty() ? 0 : 3;
}
