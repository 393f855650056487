#pragma once
// A window of one of the layers, made, shown at a size and destroyed with
// the test.
#include "platform/app.h"

// A window made as its opener makes it, without its settings file, shown,
// and left to the test to destroy.
template <class W, class... A>
W* OpenShown(const char* title, A... args) {
  auto* w = new W(nullptr, title, args...);
  w->SetAutoDelete(false);
  w->readFlag = w->writeFlag = false;
  w->Create();
  w->Show();
  ui::ProcessPendingEvents();
  return w;
}

template <class T>
struct Win {
  explicit Win(int width = 420, int height = 320, const char* title = "plot")
      : w(new T(nullptr, title)) {
    w->readFlag = false;
    w->writeFlag = false;
    w->Create();
    w->Show();
    w->MoveWindow(0, 0, width, height);
    ui::ProcessPendingEvents();
  }
  ~Win() {
    w->Destroy();
    delete w;
  }
  Win(const Win&) = delete;
  Win& operator=(const Win&) = delete;
  T* operator->() const { return w; }
  T* w;
};
