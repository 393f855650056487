#include "shell/main_menu.h"

#include "cardgames/baccwin.h"
#include "cardgames/bjwin.h"
#include "demos/cintwin.h"
#include "demos/demowin.h"
#include "onevar/sortwin.h"
#include "simulation/games.h"
#include "simulation/permwin.h"
#include "simulation/ruinwin.h"
#include "simulation/spinwin.h"
#include "simulation/sumwin.h"
#include "simulation/throwwin.h"
#include "simulation/waitwin.h"
#include "simulation/walkwin.h"

TFileMsgWin* MakeUniWin(const std::string& title, int, const NewWindowSettings& settings);
TFileMsgWin* MakeQuantilePlot(const std::string& title, int normal,
                              const NewWindowSettings& settings);
TFileMsgWin* MakeBinomial(const std::string&, int, const NewWindowSettings&);
TFileMsgWin* MakeWaiting(const std::string&, int, const NewWindowSettings&);
TFileMsgWin* MakeDecay(const std::string&, int, const NewWindowSettings&);
TFileMsgWin* MakePoisson(const std::string&, int, const NewWindowSettings&);
TFileMsgWin* MakeDiceSum(const std::string&, int, const NewWindowSettings&);
TFileMsgWin* MakeRepetition(const std::string&, int, const NewWindowSettings&);
TFileMsgWin* MakeDifValues(const std::string&, int, const NewWindowSettings&);
TFileMsgWin* MakeHyperGeom(const std::string&, int, const NewWindowSettings&);
TFileMsgWin* MakeMatches(const std::string&, int, const NewWindowSettings&);
TFileMsgWin* MakeCompleteSet(const std::string&, int, const NewWindowSettings&);
TFileMsgWin* MakeFirstAce(const std::string&, int, const NewWindowSettings&);
TFileMsgWin* MakeBivWin(const std::string& title, int, const NewWindowSettings& settings);
TFileMsgWin* MakeNormWin(const std::string& title, int, const NewWindowSettings& settings);
TFileMsgWin* MakeNormDemoWin(const std::string& title, int, const NewWindowSettings& settings);
TFileMsgWin* MakeStudWin(const std::string& title, int, const NewWindowSettings& settings);
TFileMsgWin* MakeChiSWin(const std::string& title, int, const NewWindowSettings& settings);
TFileMsgWin* MakeFDisWin(const std::string& title, int, const NewWindowSettings& settings);

namespace {

// The simulation windows: each is made with its title and, when the frame
// says so, reads its settings file.
template <typename W, typename... A>
TFileMsgWin* MakeSim(const std::string& title, const NewWindowSettings& settings, A... args) {
  auto* w = new W(nullptr, title, args...);
  w->windowSlot = settings.slot;
  w->readFlag = settings.readSettings;
  w->useDefaults = settings.useDefaults;
  return w;
}
TFileMsgWin* MakeDiceWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TChooseWin>(title, settings, false);
}
TFileMsgWin* MakeCardWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TChooseWin>(title, settings, true);
}
TFileMsgWin* MakeCrapWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TCrapWin>(title, settings);
}
TFileMsgWin* MakeBaccWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TBaccWin>(title, settings);
}
TFileMsgWin* MakeJackWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TJackWin>(title, settings);
}
TFileMsgWin* MakeCandyWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TCandyWin>(title, settings);
}
TFileMsgWin* MakeFlipWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TFlipWin>(title, settings);
}
TFileMsgWin* MakeBRunSucWin(const std::string& title, int kind, const NewWindowSettings& settings) {
  return MakeSim<TBRunSucWin>(title, settings, kind);
}
TFileMsgWin* MakeBin2Win(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TBin2Win>(title, settings);
}
TFileMsgWin* MakeDartWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TDartWin>(title, settings);
}
TFileMsgWin* MakePennyWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TPennyWin>(title, settings);
}
TFileMsgWin* MakeNeedleWin(const std::string& title, int rules, const NewWindowSettings& settings) {
  return MakeSim<TNeedleWin>(title, settings, rules);
}
TFileMsgWin* MakeRuinWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TRuinWin>(title, settings);
}
TFileMsgWin* MakeWalkWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TWalkWin>(title, settings);
}
TFileMsgWin* MakeSpinWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TSpinWin>(title, settings);
}
TFileMsgWin* MakeRecsWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TRecsWin>(title, settings);
}
TFileMsgWin* MakeBDecWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TBDecWin>(title, settings);
}
TFileMsgWin* MakeCmplWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TCmplWin>(title, settings);
}
TFileMsgWin* MakeFirstAWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TFirstAWin>(title, settings);
}
TFileMsgWin* MakeRepWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TRepWin>(title, settings);
}
TFileMsgWin* MakeRndSumWin(const std::string& title, int integers,
                           const NewWindowSettings& settings) {
  return MakeSim<TRndSumWin>(title, settings, integers != 0);
}
TFileMsgWin* MakePermWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TPermWin>(title, settings);
}
TFileMsgWin* MakePenneyWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TPenneyWin>(title, settings);
}
TFileMsgWin* MakeCorrelationDemo(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TDemoWin>(title, settings, 0);
}
TFileMsgWin* MakeLeastSquaresDemo(const std::string& title, int,
                                  const NewWindowSettings& settings) {
  return MakeSim<TDemoWin>(title, settings, 1);
}
TFileMsgWin* MakeCIntWin(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeSim<TCIntWin>(title, settings);
}

// Reserves: simulations keep 5 slots for their result windows, the
// quantile plots one slot for each data window and each display window a
// data window can show.
constexpr MainMenuRow kRows[] = {
    {414, 0, 0, &MakeNormWin},        // Probability > Normal
    {415, 0, 0, &MakeStudWin},        // Probability > Student t
    {416, 0, 0, &MakeChiSWin},        // Chi-square
    {417, 0, 0, &MakeFDisWin},        // F distribution
    {404, 0, 0, &MakeBinomial},       // Binomial
    {406, 0, 0, &MakeHyperGeom},      // Hypergeometric
    {409, 0, 0, &MakePoisson},        // Poisson
    {405, 0, 1, &MakeDiceSum},        // Dice sum
    {442, 0, 2, &MakeDiceSum},        // Dice average
    {408, 0, 0, &MakeDifValues},      // Count values
    {407, 0, 0, &MakeMatches},        // Match cards
    {438, 0, 0, &MakeDecay},          // Wait for > Binomial > Decay
    {455, 0, 12, &MakeWaiting},       // Wait for > Binomial > Run
    {412, 0, 8, &MakeWaiting},        // Wait for > Binomial > Success
    {410, 0, 0, &MakeCompleteSet},    // Wait for > Complete set
    {411, 0, 0, &MakeFirstAce},       // Wait for > First ace
    {413, 0, 0, &MakeRepetition},     // Wait for > Repetition
    {418, 5, 0, &MakeDiceWin},        // Simulations > Roll dice
    {419, 5, 0, &MakeCardWin},        // Deal cards
    {425, 5, 0, &MakePennyWin},       // Pitch pennies
    {424, 5, 0, &MakeDartWin},        // Throw darts
    {426, 5, 1, &MakeNeedleWin},      // Toss needles > Single rule
    {427, 5, 2, &MakeNeedleWin},      // Toss needles > Double rule
    {421, 5, 0, &MakeCandyWin},       // Sample candy
    {422, 5, 0, &MakeFlipWin},        // Flip coins
    {428, 5, 0, &MakeRuinWin},        // Gambler's ruin
    {445, 5, 0, &MakeWalkWin},        // Random walk
    {429, 5, 0, &MakeSpinWin},        // Spinners
    {436, 5, 0, &MakePermWin},        // Permutations
    {444, 5, 0, &MakeRecsWin},        // Breaking records
    {430, 5, 0, &MakeRndSumWin},      // Add random > Reals
    {431, 5, 1, &MakeRndSumWin},      // Add random > Integers
    {437, 5, 0, &MakeBRunSucWin},     // Wait for > Binomial > Success
    {439, 5, 0, &MakeBDecWin},        // Wait for > Binomial > Decay
    {454, 5, 1, &MakeBRunSucWin},     // Wait for > Binomial > Run of successes
    {456, 5, 0, &MakeBin2Win},        // Wait for > Binomial > Overlapping runs
    {457, 5, 2, &MakeBRunSucWin},     // Wait for > Binomial > Sequence
    {441, 5, 0, &MakeCmplWin},        // Wait for > Complete set
    {435, 5, 0, &MakeFirstAWin},      // Wait for > First ace
    {440, 5, 0, &MakeRepWin},         // Wait for > Repetition
    {459, 5, 0, &MakeBaccWin},        // Baccarat
    {423, 5, 0, &MakeJackWin},        // Blackjack
    {420, 5, 0, &MakeCrapWin},        // Craps
    {458, 5, 0, &MakePenneyWin},      // Penney-Ante
    {433, 0, 0, &MakeCorrelationDemo},   // Demos > Correlation
    {432, 0, 1, &MakeLeastSquaresDemo},  // Demos > Least squares
    {434, 0, 0, &MakeCIntWin},       // Demos > Confidence intervals
    {443, 0, 0, &MakeNormDemoWin},    // Demos > Normal sample
    {448, 14, 0, &MakeQuantilePlot},  // Probability plots > Quantile-quantile
    {449, 7, 1, &MakeQuantilePlot},   // Probability plots > Probability-probability (normal)
};

}  // namespace

std::span<const MainMenuRow> MainMenuRows() {
  return kRows;
}

const MainMenuRow* FindMainMenuRow(int command) {
  for (const MainMenuRow& r : kRows)
    if (r.command == command) return &r;
  return nullptr;
}

namespace {
TFileMsgWin* MakeSortWin(const std::string& title, int, const NewWindowSettings& settings) {
  return new TSortWin(settings.parent, title, settings.slot);
}

}  // namespace

const FrameWindowMakers& SpecialWindowMakers() {
  static const FrameWindowMakers makers{MakeUniWin, MakeBivWin, MakeSortWin};
  return makers;
}
