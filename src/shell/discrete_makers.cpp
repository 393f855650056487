// The makers of the discrete distribution windows of the main menu.
#include "probability/discrete_windows.h"
#include "shell/new_window_settings.h"

namespace {

// Shared last step of the makers below: each passes its own new window and gets it back as the
// base pointer the menu code expects. Of the settings only the slot and readSettings are copied.
// The window is not yet created or shown; the caller does that.
template <class W>
TFileMsgWin* Opened(W* w, const NewWindowSettings& settings) {
  w->windowSlot = settings.slot;
  w->readFlag = settings.readSettings;
  return w;
}

}  // namespace

TFileMsgWin* MakeBinomial(const std::string& title, int, const NewWindowSettings& s) {
  return Opened(new TBinWin(nullptr, title), s);
}
// Hands mode, the argument of the menu row, to the constructor, so rows with different arguments
// can share this maker. Makers with an unnamed int ignore it.
TFileMsgWin* MakeWaiting(const std::string& title, int mode, const NewWindowSettings& s) {
  return Opened(new TBinRSWin(nullptr, title, mode), s);
}
TFileMsgWin* MakeDecay(const std::string& title, int, const NewWindowSettings& s) {
  return Opened(new TBinDWin(nullptr, title), s);
}
TFileMsgWin* MakePoisson(const std::string& title, int, const NewWindowSettings& s) {
  return Opened(new TPoisWin(nullptr, title), s);
}
// Passes mode on in the same way as MakeWaiting.
TFileMsgWin* MakeDiceSum(const std::string& title, int mode, const NewWindowSettings& s) {
  return Opened(new TDSumWin(nullptr, title, mode), s);
}
TFileMsgWin* MakeRepetition(const std::string& title, int, const NewWindowSettings& s) {
  return Opened(new TDuplWin(nullptr, title), s);
}
TFileMsgWin* MakeDifValues(const std::string& title, int, const NewWindowSettings& s) {
  return Opened(new TDifValWin(nullptr, title), s);
}
TFileMsgWin* MakeHyperGeom(const std::string& title, int, const NewWindowSettings& s) {
  return Opened(new THyperWin(nullptr, title), s);
}
TFileMsgWin* MakeMatches(const std::string& title, int, const NewWindowSettings& s) {
  return Opened(new TCMatchWin(nullptr, title), s);
}
TFileMsgWin* MakeCompleteSet(const std::string& title, int, const NewWindowSettings& s) {
  return Opened(new TCSetWin(nullptr, title), s);
}
TFileMsgWin* MakeFirstAce(const std::string& title, int, const NewWindowSettings& s) {
  return Opened(new TFAceWin(nullptr, title), s);
}
