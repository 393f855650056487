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
  std::vector<std::string> typed;
  std::function<std::vector<Real>(TBasWin*)> values;
  // What the dialog shows again: the typed texts when empty.
  std::vector<std::string> shown = {};
};

std::vector<Real> Degrees(TBasWin* w) {
  return {static_cast<TStudWin*>(w)->TDegrees};
}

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
      // A value no short decimal reads back as shows the window's decimals
      // and is kept whole.
      {"binomial 1/3", Make<TBinWin>(), {"1/3", "10"}, Real0, {"0.33333", "10"}},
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
      {"Student t", Make<TStudWin>(), {"2.12345678"}, Degrees},
      {"Student t, 7/3", Make<TStudWin>(), {"7/3"}, Degrees, {"2.333333"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBasWin* w = c.make();
    const UntouchedDialog r = OkOnTheDialogAsItOpened(*w, kCmEditParameters, c.typed);
    ExpectUnchanged(r, c.shown.empty() ? c.typed : c.shown);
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
