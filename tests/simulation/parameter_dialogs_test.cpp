// OK on a simulation's Parameters dialog as it opened changes nothing and
// says nothing: each field shows its value in digits that read back as
// that value, also where the window's decimals would round it.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/menu_paths.h"
#include "common/shown_window.h"
#include "common/untouched_dialog.h"
#include "simulation/games.h"
#include "simulation/permwin.h"
#include "simulation/ruinwin.h"
#include "simulation/spinwin.h"
#include "simulation/sumwin.h"
#include "simulation/throwwin.h"
#include "simulation/waitwin.h"
#include "simulation/walkwin.h"

namespace {

struct Case {
  const char* name;
  std::function<TSimWin*()> make;
  std::vector<std::string> typed;
  // What the dialog shows again: the typed texts when empty.
  std::vector<std::string> shown = {};
};

template <class W, class... A>
std::function<TSimWin*()> Make(A... args) {
  return [=] { return OpenShown<W>("t", args...); };
}

}  // namespace

TEST(SimParameterDialogs, OkOnTheDialogAsItOpenedKeepsEveryValue) {
  const Case cases[] = {
      // 1.000 at the window's decimals: out of bounds.
      {"decay", Make<TBDecWin>(), {"0.9999", "1000000"}},
      // A value no short decimal reads back as shows the window's decimals,
      // and OK keeps it whole.
      {"decay, 5/6", Make<TBDecWin>(), {"5/6", "1000000"}, {"0.833", "1000000"}},
      {"coins", Make<TFlipWin>(), {"0.1234567", "10"}},
      {"wait for a run", Make<TBRunSucWin>(1), {"0.1234567"}},
      {"overlapping runs", Make<TBin2Win>(), {"0.1234567"}},
      {"random walk", Make<TWalkWin>(), {"0.4321987"}},
      {"gambler's ruin", Make<TRuinWin>(), {"0.4321987"}},
      {"needles", Make<TNeedleWin>(1), {"1.2345678", "2.5000"}},
      {"random sums", Make<TRndSumWin>(false), {"1.2345678"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSimWin* w = c.make();
    const UntouchedDialog r = OkOnTheDialogAsItOpened(*w, kCmEditParameters, c.typed);
    ExpectUnchanged(r, c.shown.empty() ? c.typed : c.shown);
    w->Destroy();
    delete w;
  }
}

// Every simulation's File > Export graphics holds PiCTeX, greyed (only the
// card-shoe windows write it), beside EPS and SVG.
TEST(SimMenus, EveryWindowExportsPiCTeXGreyedBesideEpsAndSvg) {
  const std::function<TSimWin*()> windows[] = {
      Make<TChooseWin>(false), Make<TChooseWin>(true), Make<TCrapWin>(), Make<TCandyWin>(),
      Make<TFlipWin>(),        Make<TBRunSucWin>(0),   Make<TBin2Win>(), Make<TPenneyWin>(),
      Make<TRuinWin>(),        Make<TWalkWin>(),       Make<TSpinWin>(), Make<TRndSumWin>(true),
      Make<TPermWin>(),        Make<TFirstAWin>(),     Make<TBDecWin>(), Make<TRepWin>(),
      Make<TCmplWin>(),        Make<TRecsWin>(),       Make<TDartWin>(), Make<TPennyWin>(),
      Make<TNeedleWin>(1),     Make<TNeedleWin>(2)};
  std::set<std::string> menus;
  for (const auto& make : windows) {
    TSimWin* w = make();
    SCOPED_TRACE(w->menuName);
    menus.insert(w->menuName);
    EXPECT_EQ(ExportItems(*w, w->menuName),
              "File > Export graphics > PiCTeX ... (greyed) | File > Export graphics > EPS ... | "
              "File > Export graphics > SVG ...");
    w->Destroy();
    delete w;
  }
  EXPECT_EQ(menus.size(), 20u);  // every simulation menu
}
