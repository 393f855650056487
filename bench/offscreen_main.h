#pragma once
// The main of the benchmarks that draw: Qt's offscreen platform, so that
// they run without a display, and the drawing application they need.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "platform/app.h"
#include "platform/draw_qt.h"

inline int RunOffscreenBenchmarks(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ui::detail::EnsureGuiApp();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The same for benchmarks of whole windows, which need the program's
// application object (its event loop and window bookkeeping).
inline int RunWindowBenchmarks(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ui::Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// A window made as its opener makes it, without its settings file, shown
// once for all the runs of a benchmark program.
template <class W, class... A>
W* ShownOnce(const char* title, A... args) {
  static W* w = [&] {
    auto* win = new W(nullptr, title, args...);
    win->SetAutoDelete(false);
    win->readFlag = win->writeFlag = false;
    win->Create();
    win->Show();
    ui::ProcessPendingEvents();
    return win;
  }();
  return w;
}
