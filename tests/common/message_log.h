#pragma once
#include <string>
#include <vector>

#include "platform/msgbox.h"

// Answers every message box with OK and keeps its text, so that window tests
// can check what the user would have been told.
struct MessageLog {
  MessageLog() {
    ui::SetMessageBoxHook([this](const std::string& text, const std::string&, unsigned) {
      messages.push_back(text);
      return static_cast<int>(ui::kIdOk);
    });
  }
  ~MessageLog() { ui::SetMessageBoxHook({}); }
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  std::vector<std::string> messages;
};
