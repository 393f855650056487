#pragma once
#include "graphics/tzelwing.h"
#include "platform/app.h"

// A graph window with a drawing area of exactly width x height pixels, read
// and write of its settings file off, destroyed at the end of the test.
struct GraphWindow {
  GraphWindow(int width, int height, TZELWing* win = nullptr)
      : w(win ? win : new TZELWing(nullptr, "graph")) {
    w->readFlag = false;
    w->writeFlag = false;
    w->Create();
    w->Show();
    Resize(width, height);
  }
  ~GraphWindow() {
    w->Destroy();
    delete w;
  }
  GraphWindow(const GraphWindow&) = delete;
  GraphWindow& operator=(const GraphWindow&) = delete;

  void Resize(int width, int height) {
    w->MoveWindow(0, 0, width, height);
    ui::ProcessPendingEvents();
    const ui::Rect c = w->GetClientRect();
    w->MoveWindow(0, 0, 2 * width - c.Width(), 2 * height - c.Height());
    ui::ProcessPendingEvents();
    w->ApplyView();
  }
  TZELWing* operator->() const { return w; }
  TZELWing* w;
};
