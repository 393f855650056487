// The makers of the discrete distribution windows of the main menu.
#include "probability/discrete_windows.h"
#include "shell/new_window_settings.h"

namespace {

template <class W>
TFileMsgWin* Opened(W* w, const NewWindowSettings& settings) {
  w->windowSlot = settings.slot;
  w->readFlag = settings.readSettings;
  return w;
}

}  // namespace

TFileMsgWin* MakeBinomialWin(const std::string& title, int, const NewWindowSettings& s) {
  return Opened(new TBinWin(nullptr, title), s);
}
TFileMsgWin* MakeWaitingWin(const std::string& title, int mode, const NewWindowSettings& s) {
  return Opened(new TBinRSWin(nullptr, title, mode), s);
}
TFileMsgWin* MakeDecayWin(const std::string& title, int, const NewWindowSettings& s) {
  return Opened(new TBinDWin(nullptr, title), s);
}
TFileMsgWin* MakePoissonWin(const std::string& title, int, const NewWindowSettings& s) {
  return Opened(new TPoisWin(nullptr, title), s);
}
TFileMsgWin* MakeDiceSumWin(const std::string& title, int mode, const NewWindowSettings& s) {
  return Opened(new TDSumWin(nullptr, title, mode), s);
}
TFileMsgWin* MakeRepetitionWin(const std::string& title, int, const NewWindowSettings& s) {
  return Opened(new TDuplWin(nullptr, title), s);
}
TFileMsgWin* MakeValuesWin(const std::string& title, int, const NewWindowSettings& s) {
  return Opened(new TDifValWin(nullptr, title), s);
}
TFileMsgWin* MakeHyperWin(const std::string& title, int, const NewWindowSettings& s) {
  return Opened(new THyperWin(nullptr, title), s);
}
TFileMsgWin* MakeMatchWin(const std::string& title, int, const NewWindowSettings& s) {
  return Opened(new TCMatchWin(nullptr, title), s);
}
TFileMsgWin* MakeCompleteSetWin(const std::string& title, int, const NewWindowSettings& s) {
  return Opened(new TCSetWin(nullptr, title), s);
}
TFileMsgWin* MakeFirstAceWin(const std::string& title, int, const NewWindowSettings& s) {
  return Opened(new TFAceWin(nullptr, title), s);
}
