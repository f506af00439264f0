// The data grid of 800 x 623 pixels showing 30 data rows of 8 columns on the offscreen
// platform. Painting it over a record set of 1 000 000 records against painting it over 100
// (BM_SizeRatio, target at most 1.2: the grid paints from the record buffer, whatever the size
// of the set), and a one-record scroll against a full repaint (BM_ScrollRatio, target at most
// 0.3: the band of rows moves and only the row that came into view is painted). Both ratios
// are measured in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "bench/gui_bench_support.h"
#include "framework/db/data_source.h"
#include "framework/db/field.h"
#include "framework/db/memory_dataset.h"
#include "framework/gui/custom_form.h"
#include "framework/gui/text_measurer.h"
#include "grid/db_grid.h"

namespace {

std::unique_ptr<TMemoryDataSet> MakeSet(int Rows) {
  auto set = std::make_unique<TMemoryDataSet>(nullptr);
  for (int f = 0; f < 8; ++f) set->FieldDefs().Add("F" + std::to_string(f), ftString, 10);
  set->Open();
  for (int i = 0; i < Rows; ++i) {
    set->Append();
    for (int f = 0; f < 8; ++f)
      set->Fields()[f]->SetAsString("r" + std::to_string(i) + "c" + std::to_string(f));
    set->Post();
  }
  set->First();
  return set;
}

struct Scene {
  TScopedTextMeasurer measurer{std::make_shared<TFixedTextMeasurer>(7, 14)};
  std::unique_ptr<TMemoryDataSet> set;
  TDataSource source{nullptr};
  TForm form{nullptr};
  TQDBGrid* grid;
  int direction = 1;

  explicit Scene(int Rows) : set(MakeSet(Rows)) {
    form.SetBounds(0, 0, 820, 640);
    grid = new TQDBGrid(&form);  // owned by the form
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 800, 623);  // the title (22 + 1) and 30 rows of 19 + 1
    source.SetDataSet(set.get());
    grid->SetDataSource(&source);
    form.Show();
    QApplication::processEvents();
    set->MoveBy(grid->DataLink().BufferCount() - 1);  // the current row at the bottom
  }
  ~Scene() {
    form.Hide();
    grid->SetDataSource(nullptr);
  }

  // The event loop runs between the steps, as in the program.
  void FullRepaint() {
    grid->Invalidate();
    grid->Update();
    QApplication::processEvents();
  }
  // One record down (the rows move up by one) and, at the end, back up.
  void ScrollOneRecord() {
    if (set->Eof() || set->Bof()) direction = -direction;
    set->MoveBy(direction);
    grid->Update();
    QApplication::processEvents();
  }
};

std::unique_ptr<Scene> g_small, g_large;  // dropped before the QApplication goes

Scene& Small() {
  if (!g_small) g_small = std::make_unique<Scene>(100);
  return *g_small;
}
Scene& Large() {
  if (!g_large) g_large = std::make_unique<Scene>(1000000);
  return *g_large;
}

void BM_FullRepaint100(benchmark::State& state) {
  Scene& s = Small();
  for (auto _ : state) s.FullRepaint();
}
BENCHMARK(BM_FullRepaint100)->Unit(benchmark::kMicrosecond);

void BM_FullRepaint1M(benchmark::State& state) {
  Scene& s = Large();
  for (auto _ : state) s.FullRepaint();
}
BENCHMARK(BM_FullRepaint1M)->Unit(benchmark::kMicrosecond);

void BM_OneRecordScroll1M(benchmark::State& state) {
  Scene& s = Large();
  for (auto _ : state) s.ScrollOneRecord();
}
BENCHMARK(BM_OneRecordScroll1M)->Unit(benchmark::kMicrosecond);

void BM_SizeRatio(benchmark::State& state) {
  Scene& small = Small();
  Scene& large = Large();
  double ratio = 0;
  for (auto _ : state) {
    const double a = MicrosPer(300, [&] { small.FullRepaint(); });
    const double b = MicrosPer(300, [&] { large.FullRepaint(); });
    ratio = b / a;
  }
  state.counters["ratio"] = ratio;
}
BENCHMARK(BM_SizeRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ScrollRatio(benchmark::State& state) {
  Scene& s = Large();
  double ratio = 0;
  for (auto _ : state) {
    const double full = MicrosPer(200, [&] { s.FullRepaint(); });
    const double scroll = MicrosPer(200, [&] { s.ScrollOneRecord(); });
    ratio = scroll / full;
  }
  state.counters["ratio"] = ratio;
}
BENCHMARK(BM_ScrollRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, [] {
    g_small.reset();
    g_large.reset();
  });
}
