#pragma once
#include <functional>
#include <string>
#include <string_view>

// Task-modal message boxes: while one is open no window of the program takes
// input.
namespace ui {

class Window;

enum MessageBoxFlags : unsigned {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbYesNoCancel = 0x3,
  kMbYesNo = 0x4,
  kMbIconStop = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconExclamation = 0x30,
  kMbIconInformation = 0x40,
  kMbTaskModal = 0x2000,
};

// Button ids returned by message boxes and dialogs.
enum ButtonId : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// Returns the id of the button pressed; Escape (or the close box) gives
// Cancel where there is one, else No or OK.
int MessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned flags);

// Tests: answers every box without showing it; the hook receives the text,
// caption and flags. An empty function restores the real boxes.
using MessageBoxHook =
    std::function<int(const std::string& text, const std::string& caption, unsigned flags)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace ui
