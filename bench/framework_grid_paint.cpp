// A cell grid of 800 x 600 pixels showing 30 rows of 8 columns with text, on the offscreen
// platform: a full repaint against a one-row scroll, which moves the band of rows and paints
// only the row that came into view. BM_ScrollRatio reports ratio = scroll / full repaint,
// both measured in the same run (the target is at most 0.3).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "bench/gui_bench_support.h"
#include "framework/gui/custom_form.h"
#include "framework/gui/custom_grid.h"

namespace {

struct TextGrid : TCustomGrid {
  using TCustomGrid::TCustomGrid;
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState) override {
    Canvas()->TextRect(ARect, ARect.Left + 2, ARect.Top + 2,
                       "Cell " + std::to_string(ARow) + ":" + std::to_string(ACol));
  }
};

struct Scene {
  TForm form{nullptr};
  TextGrid* grid;
  int direction = 1;

  Scene() {
    form.SetBounds(0, 0, 820, 620);
    grid = new TextGrid(&form);  // owned by the form
    grid->SetParent(&form);
    grid->SetScrollBars(ssNone);
    grid->SetBounds(0, 0, 800, 600);
    grid->SetColCount(8);
    grid->SetRowCount(1000);
    grid->SetDefaultColWidth(99);
    grid->SetDefaultRowHeight(19);  // with its line 20: 30 rows in 600 pixels
    form.Show();
    QApplication::processEvents();
  }
  ~Scene() { form.Hide(); }

  void FullRepaint() {
    grid->Invalidate();
    grid->Update();
  }
  // Down to the last top row and back: every step is one row.
  void ScrollOneRow() {
    const int next = grid->TopRow() + direction;
    if (next < 1 || next > grid->VertAxis().MaxFirst()) direction = -direction;
    grid->SetTopRow(grid->TopRow() + direction);
    grid->Update();
  }
};

std::unique_ptr<Scene> g_scene;  // made on first use, dropped before the QApplication goes

Scene& TheScene() {
  if (!g_scene) g_scene = std::make_unique<Scene>();
  return *g_scene;
}

void BM_FullRepaint(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) s.FullRepaint();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

void BM_OneRowScroll(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) s.ScrollOneRow();
}
BENCHMARK(BM_OneRowScroll)->Unit(benchmark::kMicrosecond);

void BM_ScrollRatio(benchmark::State& state) {
  Scene& s = TheScene();
  double ratio = 0;
  for (auto _ : state) {
    const double full = MicrosPer(300, [&] { s.FullRepaint(); });
    const double scroll = MicrosPer(300, [&] { s.ScrollOneRow(); });
    ratio = scroll / full;
  }
  state.counters["ratio"] = ratio;
}
BENCHMARK(BM_ScrollRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, [] { g_scene.reset(); });
}
