// The maker of the one-variable data window (apart from the main menu's
// table, whose names the window layers also use).
#include "onevar/tuniwin.h"
#include "shell/new_window_settings.h"

// A table of random size; the file named from outside, if any, replaces it.
TFileMsgWin* MakeUniWin(const std::string& title, int, const NewWindowSettings& settings) {
  auto* w = new TUniWin(nullptr, title, 0, 0, 0, 1);
  w->windowSlot = settings.slot;
  w->readFlag = settings.readSettings;
  w->startupFile = settings.startupFile;
  return w;
}
