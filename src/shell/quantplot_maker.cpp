// The maker of the quantile plots of the main menu.
#include "onevar/quantplotwin.h"
#include "shell/new_window_settings.h"

// The quantile-quantile plot names its data windows with its number and
// the next, both taken from the untitled counter; the normal probability
// plot names its one data window with its own number, so the next untitled
// window does not get the same name.
TFileMsgWin* MakeQuantilePlot(const std::string& title, int normal,
                              const NewWindowSettings& settings) {
  const bool isNormal = normal != 0;
  auto* w = new TPrPrWin(nullptr, title, isNormal,
                         isNormal ? settings.plotNumber - 1 : settings.plotNumber);
  w->windowSlot = settings.slot;
  w->readFlag = settings.readSettings;
  return w;
}
