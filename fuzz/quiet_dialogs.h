#pragma once
#include <string>

#include "platform/dialog.h"
#include "platform/msgbox.h"

// Nothing waits for a user: message boxes answer OK and modal dialogs are
// cancelled as soon as they open.
inline void EndEveryDialogAtOnce() {
  ui::SetMessageBoxHook(
      [](const std::string&, const std::string&, unsigned) { return static_cast<int>(ui::kIdOk); });
  ui::Dialog::SetModalHook([](ui::Dialog& d) { d.EndDialog(ui::kIdCancel); });
}
