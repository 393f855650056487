#pragma once
// A one-line editor over a cell, as a click on a data window opens it, and
// a pump that waits for what a test expects, for the tests of input given
// while a computation runs.
#include <chrono>
#include <string>

#include "platform/app.h"
#include "platform/dialog.h"

class LineEditor : public ui::Dialog {
 public:
  LineEditor(ui::Window* parent, std::string& text) : Dialog(parent, "EDIT60X12"), text_(text) {}
  void SetupWindow() override {
    SetItemText(211, text_);
    SetFocusItem(211);
  }
  void CmOk() override {
    text_ = GetItemText(211);
    Dialog::CmOk();
  }

 private:
  std::string& text_;
};

// Handles events until done() holds or a few seconds have passed (a task
// may wait for a retry of the queue a few milliseconds away).
template <class Done>
void PumpUntil(Done done, int milliseconds = 5000) {
  const auto start = std::chrono::steady_clock::now();
  while (!done() &&
         std::chrono::steady_clock::now() - start < std::chrono::milliseconds(milliseconds))
    ui::ProcessPendingEvents();
  ui::ProcessPendingEvents();
}
