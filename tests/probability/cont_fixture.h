#pragma once
// What the continuous-window tests share: a window opened as a user sees
// it (no settings file read or written), the message texts, and a text
// window's lines.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/resources.h"

template <class W>
struct Open {
  Open() : w(new W(nullptr, "t")) {
    w->readFlag = false;
    w->writeFlag = false;
    w->Create();
    w->Show();
    w->MoveWindow(0, 0, 480, 360);
    ui::ProcessPendingEvents();
  }
  ~Open() { Close(); }
  void Close() {
    if (!w) return;
    w->Destroy();
    delete w;
    w = nullptr;
  }
  W* operator->() const { return w; }
  W* w;
};

inline std::string Msg(int n) {
  return ui::LoadString(400 + n);
}

// The lines of a text window's text (CR LF ends).
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t p; (p = text.find("\r\n", start)) != std::string::npos; start = p + 2)
    lines.push_back(text.substr(start, p - start));
  return lines;
}
