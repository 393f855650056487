// The maker of the multi-variable data window (apart from the main menu's
// table, whose names the window layers also use).
#include "multivar/tbivwin.h"
#include "shell/new_window_settings.h"

// A table of random size; the file named from outside, if any, replaces it.
TFileMsgWin* MakeBivWin(const std::string& title, int, const NewWindowSettings& settings) {
  auto* w = new TBivWin(nullptr, title);
  w->windowSlot = settings.slot;
  w->readFlag = settings.readSettings;
  w->useDefaults = settings.useDefaults;
  w->version = settings.version;
  w->reopenOption = settings.reopenOption;
  w->startupFile = settings.startupFile;
  return w;
}
