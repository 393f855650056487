// The maker of the F distribution window.
#include "probability/fwin.h"
#include "shell/new_window_settings.h"

// The window gets no parent, and its fields are set before the frame creates it; the table's
// argument is unused.
TFileMsgWin* MakeFDisWin(const std::string& title, int, const NewWindowSettings& settings) {
  auto* w = new TFDisWin(nullptr, title);
  w->windowSlot = settings.slot;
  w->readFlag = settings.readSettings;
  w->useDefaults = settings.useDefaults;
  w->version = settings.version;
  return w;
}
