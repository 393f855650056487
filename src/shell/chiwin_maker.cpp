// The maker of the chi-square distribution window.
#include "probability/chiwin.h"
#include "shell/new_window_settings.h"

// Creates the window without a parent and copies its slot and options; Create and Show are left to
// the caller.
TFileMsgWin* MakeChiSWin(const std::string& title, int, const NewWindowSettings& settings) {
  auto* w = new TChiSWin(nullptr, title);
  w->windowSlot = settings.slot;
  w->readFlag = settings.readSettings;
  w->useDefaults = settings.useDefaults;
  w->version = settings.version;
  return w;
}
