// The maker of the Student t distribution window.
#include "probability/twin.h"
#include "shell/new_window_settings.h"

TFileMsgWin* MakeStudWin(const std::string& title, int, const NewWindowSettings& settings) {
  auto* w = new TStudWin(nullptr, title);
  w->windowSlot = settings.slot;
  w->readFlag = settings.readSettings;
  w->useDefaults = settings.useDefaults;
  w->version = settings.version;
  return w;
}
