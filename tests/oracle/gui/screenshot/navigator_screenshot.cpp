// Renders the navigator bar offscreen into a PNG, for the documentation:
// navigator_screenshot <output.png>. Three bars over an in-memory record set: browsing a middle
// record with every button shown, editing, and flat with no data source.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

#include "framework/db/data_source.h"
#include "framework/db/field.h"
#include "framework/db/memory_dataset.h"
#include "oracle/gui/oracle_navigator.h"

namespace {

// The bar is painted first, then each visible button's own image is drawn over it at the button's
// Left and Top, so hidden buttons leave only the bar showing.
QImage Render(TOracleNavigator& Nav) {
  QImage image = Nav.PaintToImage();
  QPainter p(&image);
  for (int i = 0; i < OracleNavButtonCount; ++i) {
    TOracleNavButton* b = Nav.Buttons(static_cast<TOracleNavigateBtn>(i));
    if (b->Visible()) p.drawImage(b->Left(), b->Top(), b->PaintToImage());
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: navigator_screenshot <output.png>\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setStyle("Fusion");

  TMemoryDataSet browsing(nullptr), editing(nullptr);
  // Both data sets get the same single integer field and the records 1, 2 and 3; First then Next
  // leaves each one on the middle record, ID 2.
  for (TMemoryDataSet* ds : {&browsing, &editing}) {
    ds->FieldDefs().Add("ID", ftInteger);
    ds->Open();
    for (int i = 1; i <= 3; ++i) {
      ds->Append();
      ds->FieldByName("ID")->SetAsInteger(i);
      ds->Post();
    }
    ds->First();
    ds->Next();
  }
  // Only the second data set is put into edit state, on that middle record.
  editing.Edit();
  TDataSource browsing_source(nullptr), editing_source(nullptr);
  browsing_source.SetDataSet(&browsing);
  editing_source.SetDataSet(&editing);

  TOracleButtonSet all;
  // Every button from index 0 to OracleNavButtonCount - 1 is included.
  for (int i = 0; i < OracleNavButtonCount; ++i) all.Include(static_cast<TOracleNavigateBtn>(i));
  TOracleNavigator a(nullptr), b(nullptr), c(nullptr);
  a.SetVisibleButtons(all);
  a.SetDataSource(&browsing_source);
  b.SetVisibleButtons(all);
  b.SetDataSource(&editing_source);
  // The third bar gets no data source and no visible-button set of its own.
  c.SetFlat(true);

  const int margin = 8;
  // The canvas takes its size from the first bar only and holds four margins, above, between and
  // below the three bars; y then advances by each bar's own height.
  QImage out(a.Width() + 2 * margin, 3 * a.Height() + 4 * margin, QImage::Format_RGB32);
  out.fill(ToQColor(clBtnFace));
  QPainter p(&out);
  int y = margin;
  for (TOracleNavigator* nav : {&a, &b, &c}) {
    p.drawImage(margin, y, Render(*nav));
    y += nav->Height() + margin;
  }
  // The painter is ended so that all drawing is finished before the image is saved.
  p.end();
  const bool saved = out.save(argv[1]);
  if (!saved) std::fprintf(stderr, "could not write %s\n", argv[1]);
  return saved ? 0 : 1;
}
