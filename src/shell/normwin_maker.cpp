// The makers of the normal window and the normal-sample demonstration.
#include "probability/normwin.h"
#include "shell/new_window_settings.h"

namespace {
// W must convert to TFileMsgWin, take a parent and a title, and have these four fields; version is
// passed on here too, which the main menu's MakeSim does not do.
template <class W>
TFileMsgWin* Make(const std::string& title, const NewWindowSettings& settings) {
  auto* w = new W(nullptr, title);
  w->windowSlot = settings.slot;
  w->readFlag = settings.readSettings;
  w->useDefaults = settings.useDefaults;
  w->version = settings.version;
  return w;
}
}  // namespace

TFileMsgWin* MakeNormWin(const std::string& title, int, const NewWindowSettings& settings) {
  return Make<TNormWin>(title, settings);
}

TFileMsgWin* MakeNormDemoWin(const std::string& title, int, const NewWindowSettings& settings) {
  return Make<TNormDemoWin>(title, settings);
}
