// OK on a distribution window's Parameters dialog as it opened changes
// nothing and says nothing: each field shows its value in digits that read
// back as that value, also where the window's decimals would round it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/shown_window.h"
#include "common/untouched_dialog.h"
#include "probability/discrete_windows.h"
#include "probability/normwin.h"
#include "probability/twin.h"

namespace {

struct Case {
  const char* name;
  std::function<TBasWin*()> make;
  std::vector<std::string> typed;  // also what the dialog shows again
  std::function<std::vector<Real>(TBasWin*)> values;
};

template <class W, class... A>
std::function<TBasWin*()> Make(A... args) {
  return [=] { return OpenShown<W>("t", args...); };
}

std::vector<Real> Real0(TBasWin* w) {
  return {static_cast<TPreProbWin*>(w)->Params.real};
}

}  // namespace

TEST(ParameterDialogs, OkOnTheDialogAsItOpenedKeepsEveryValue) {
  const Case cases[] = {
      // 1.00000 at the window's five decimals: out of bounds.
      {"binomial", Make<TBinWin>(), {"0.9999999", "10"}, Real0},
      {"decay", Make<TBinDWin>(), {"0.1234567", "20"}, Real0},
      {"r-th success", Make<TBinRSWin>(8), {"0.1234567", "3"}, Real0},
      {"Poisson", Make<TPoisWin>(), {"2.123456789"}, Real0},
      {"normal",
       Make<TNormWin>(),
       {"0.1234567", "2.7654321"},
       [](TBasWin* w) {
         auto* n = static_cast<TNormWin*>(w);
         return std::vector<Real>{n->Mean, n->StdDev};
       }},
      {"Student t",
       Make<TStudWin>(),
       {"2.12345678"},
       [](TBasWin* w) { return std::vector<Real>{static_cast<TStudWin*>(w)->TDegrees}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBasWin* w = c.make();
    const UntouchedDialog r = OkOnTheDialogAsItOpened(*w, kCmEditParameters, c.typed);
    EXPECT_EQ(r.shown, c.typed);
    EXPECT_EQ(r.messages, std::vector<std::string>{});
    EXPECT_EQ(r.after, c.typed);
    // The values are the typed ones, read once.
    const std::vector<Real> values = c.values(w);
    for (std::size_t i = 0; i < values.size(); ++i) {
      Real typed = 0;
      ASSERT_EQ(w->EvalText(c.typed[i], typed), 0);
      EXPECT_EQ(values[i], typed) << i;
    }
    w->Destroy();
    delete w;
  }
}
