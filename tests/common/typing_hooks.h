#pragma once
#include <string>

#include "common/message_log.h"
#include "platform/dialog.h"
#include "platform/files.h"

// Message boxes, file dialogs and modal dialogs answered without a screen:
// the file dialog picks fileAnswer (cancelled while it is empty) and Type
// fills the next one-line input.
struct TypingHooks : MessageLog {
  TypingHooks() {
    ui::SetFileDialogHook([this](bool, ui::FileDialogData& d) {
      if (fileAnswer.empty()) return false;
      d.fileName = fileAnswer;
      return true;
    });
  }
  ~TypingHooks() {
    ui::SetFileDialogHook({});
    ui::Dialog::SetModalHook({});
  }
  // Answers the next one-line input with text (OK).
  void Type(const std::string& text) {
    ui::Dialog::SetModalHook([text](ui::Dialog& d) {
      d.SetItemText(211, text);
      d.ClickButton(1);
    });
  }
  std::string fileAnswer;
};
