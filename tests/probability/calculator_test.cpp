// The probability calculator of the four continuous windows, through the
// one body they share: what a student sees, and in what order, after each
// of its two buttons. The numbers themselves are checked per window in
// their own tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "cont_fixture.h"
#include "framework/textwin.h"
#include "platform/msgbox.h"
#include "probability/chiwin.h"
#include "probability/fwin.h"
#include "probability/normwin.h"
#include "probability/twin.h"

namespace {

// What was on the screen when a message box came up.
struct Seen {
  std::string result;
  Real shadeLow;
};

template <class W, class D>
void CalculatorShowsShadingResultSummaryInThatOrder(int command, std::unique_ptr<D> W::*dlg,
                                                    const char* x) {
  SCOPED_TRACE(x);
  Open<W> w;
  const std::string caption = w->GetCaption();
  w->DispatchCommand(command);
  D* c = (w.w->*dlg).get();
  ASSERT_NE(c, nullptr);
  // A full summary says so when the entry is logged: by then the shading
  // and the number must already be shown.
  const std::string full(63990, 'x');
  w->DataWindow()->SetText(full);
  std::vector<Seen> seen;
  std::vector<std::string> messages;
  ui::SetMessageBoxHook([&](const std::string& text, const std::string&, unsigned) {
    messages.push_back(text);
    seen.push_back({c->GetItemText(233), w->ShadeLow});
    return static_cast<int>(ui::kIdOk);
  });
  c->SetItemText(211, x);
  if constexpr (std::is_same_v<W, TNormWin>) c->SetItemText(213, "2");
  c->ClickButton(kIdCalcProbability);
  ASSERT_EQ(messages, std::vector<std::string>{Msg(4)});
  EXPECT_NE(seen[0].result, "");
  EXPECT_NE(seen[0].result, "?");
  EXPECT_EQ(seen[0].shadeLow, w->ClampToRange(std::stold(x)));
  EXPECT_EQ(w->ShadeHigh, w->DistType == 0 ? 2 : w->XRangeHigh);
  EXPECT_EQ(w->SummaryText(), full);

  // The critical value takes the lines off and gives the window back the
  // caption of its parameters (a search may have left its prompt there).
  w->ShowCritical = true;
  w->SetCaption(std::string_view("press Q to quit"));
  c->SetItemText(212, "0.05");
  c->ClickButton(kIdCalcCritical);
  EXPECT_NE(c->GetItemText(234), "?");
  EXPECT_FALSE(w->ShowCritical);
  EXPECT_EQ(w->GetCaption(), caption);
  EXPECT_EQ(messages.size(), 1u);  // a full summary is said once
  ui::SetMessageBoxHook({});
}

TEST(ContCalculator, EveryWindowShadesShowsThenLogsAndRestoresItsCaption) {
  CalculatorShowsShadingResultSummaryInThatOrder(kCmNormProbabilities, &TNormWin::NormDlg, "0.5");
  CalculatorShowsShadingResultSummaryInThatOrder(kCmStudProbabilities, &TStudWin::CalcDlg, "1.5");
  CalculatorShowsShadingResultSummaryInThatOrder(kCmChiProbabilities, &TChiSWin::CalcDlg, "2.5");
  CalculatorShowsShadingResultSummaryInThatOrder(kCmFProbabilities, &TFDisWin::CalcDlg, "1.2");
}

}  // namespace
