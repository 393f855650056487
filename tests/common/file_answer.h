#pragma once
#include <string>

#include "platform/files.h"

// Every file dialog opened while it lives picks `path`, as a user who types
// it and presses OK.
struct FileAnswer {
  explicit FileAnswer(std::string path) {
    ui::SetFileDialogHook([path](bool, ui::FileDialogData& d) {
      d.fileName = path;
      return true;
    });
  }
  ~FileAnswer() { ui::SetFileDialogHook({}); }
};
