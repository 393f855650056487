// The t window's paired test and interval read their pairs from the sample
// windows a user may edit or paste into: any text there, in one column of
// differences or two columns paired cell by cell. The first byte chooses
// the dialog and the form, the rest is split at a NUL into the windows'
// texts. Whatever the windows hold, the pairs are refused or give a
// finite mean difference (of two pairs and more, a standard deviation of
// at least 0), and a size and degrees that agree.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/app.h"
#include "platform/dialog.h"
#include "probability/contwin_dialogs.h"
#include "probability/twin.h"
#include "probability/twin_dialogs.h"
#include "quiet_dialogs.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckPairs(MsgCode code, const PairedData& d) {
  if (code != msg::Ok) return;
  Check(d.SampleSize >= 0 && d.Degrees == d.SampleSize - 1);
  if (d.SampleSize >= 1) Check(std::isfinite(d.MeanDifference));
  if (d.SampleSize >= 2) Check(std::isfinite(d.SampleSd) && d.SampleSd >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EndEveryDialogAtOnce();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  ui::ProcessPendingEvents();  // makes the application on the first input
  const bool interval = data[0] & 1;
  const bool oneColumn = data[0] & 2;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = rest.find('\0');
  const std::string first = rest.substr(0, cut);
  const std::string second = cut == std::string::npos ? std::string() : rest.substr(cut + 1);

  auto* w = new TStudWin(nullptr, "fuzz");
  w->readFlag = w->writeFlag = false;
  if (!w->Create()) std::abort();
  // The dialog, its form, and sample windows of a few pairs to edit.
  w->DispatchCommand(kCmContCalcFirst + (interval ? 5 : 2));
  ui::Dialog* dialog = interval ? static_cast<ui::Dialog*>(w->PairIntervalDlg.get())
                                : static_cast<ui::Dialog*>(w->PairsDlg.get());
  if (dialog) {
    dialog->ClickButton(oneColumn ? kIdOneColumn : kIdTwoColumns);
    // Four pairs, three degrees of freedom.
    dialog->SetItemText(interval ? 213 : 214, "4");
    dialog->SetItemText(interval ? 215 : 211, "3");
    dialog->ClickButton(kIdSampleBox);
    const int base = interval ? kSamplePairInt : kSamplePairTest;
    TSampWin* a = w->SampleWindows[static_cast<std::size_t>(oneColumn ? base + 2 : base)];
    TSampWin* b = oneColumn ? nullptr : w->SampleWindows[static_cast<std::size_t>(base + 1)];
    if (a) a->TakeText(first);
    if (b) b->TakeText(second);
    const MsgCode code = interval ? w->PairIntervalDlg->LoadPairs() : w->PairsDlg->LoadPairs();
    const PairedData& after = interval ? w->PairIntervalDlg->Data : w->PairsDlg->Data;
    CheckPairs(code, after);
    // The dialog's own use of them: the test or the interval.
    dialog->ClickButton(interval ? 91 : 617);
  }
  ui::ProcessPendingEvents();
  w->Destroy();
  delete w;
  ui::ProcessPendingEvents();
  return 0;
}
