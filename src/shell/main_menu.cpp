#include "shell/main_menu.h"

#include "data/datatable_maker.h"
#include "onevar/sortwin.h"

TFileMsgWin* MakeUniWin(const std::string& title, int, const NewWindowSettings& settings);
TFileMsgWin* MakeQuantilePlot(const std::string& title, int normal,
                              const NewWindowSettings& settings);
TFileMsgWin* MakeNormWin(const std::string& title, int, const NewWindowSettings& settings);
TFileMsgWin* MakeNormDemoWin(const std::string& title, int, const NewWindowSettings& settings);

namespace {

// Reserves: simulations keep 5 slots for their result windows, the
// quantile plots one slot for each data window and each display window a
// data window can show.
constexpr MainMenuRow kRows[] = {
    {414, 0, 0, &MakeNormWin},        // Probability > Normal
    {415, 0, 0, nullptr},             // Student t
    {416, 0, 0, nullptr},             // Chi-square
    {417, 0, 0, nullptr},             // F distribution
    {404, 0, 0, nullptr},             // Binomial
    {406, 0, 0, nullptr},             // Hypergeometric
    {409, 0, 0, nullptr},             // Poisson
    {405, 0, 1, nullptr},             // Dice sum
    {442, 0, 2, nullptr},             // Dice average
    {408, 0, 0, nullptr},             // Count values
    {407, 0, 0, nullptr},             // Match cards
    {438, 0, 0, nullptr},             // Wait for > Binomial > Decay
    {455, 0, 12, nullptr},            // Wait for > Binomial > Run
    {412, 0, 8, nullptr},             // Wait for > Binomial > Success
    {410, 0, 0, nullptr},             // Wait for > Complete set
    {411, 0, 0, nullptr},             // Wait for > First ace
    {413, 0, 0, nullptr},             // Wait for > Repetition
    {418, 5, 0, nullptr},             // Simulations > Roll dice
    {419, 5, 0, nullptr},             // Deal cards
    {425, 5, 0, nullptr},             // Pitch pennies
    {424, 5, 0, nullptr},             // Throw darts
    {426, 5, 1, nullptr},             // Toss needles > Single rule
    {427, 5, 2, nullptr},             // Toss needles > Double rule
    {421, 5, 0, nullptr},             // Sample candy
    {422, 5, 0, nullptr},             // Flip coins
    {428, 5, 0, nullptr},             // Gambler's ruin
    {445, 5, 0, nullptr},             // Random walk
    {429, 5, 0, nullptr},             // Spinners
    {436, 5, 0, nullptr},             // Permutations
    {444, 5, 0, nullptr},             // Breaking records
    {430, 5, 0, nullptr},             // Add random > Reals
    {431, 5, 1, nullptr},             // Add random > Integers
    {437, 5, 0, nullptr},             // Wait for > Binomial > Success
    {439, 5, 0, nullptr},             // Wait for > Binomial > Decay
    {454, 5, 1, nullptr},             // Wait for > Binomial > Run of successes
    {456, 5, 0, nullptr},             // Wait for > Binomial > Overlapping runs
    {457, 5, 2, nullptr},             // Wait for > Binomial > Sequence
    {441, 5, 0, nullptr},             // Wait for > Complete set
    {435, 5, 0, nullptr},             // Wait for > First ace
    {440, 5, 0, nullptr},             // Wait for > Repetition
    {459, 5, 0, nullptr},             // Baccarat
    {423, 5, 0, nullptr},             // Blackjack
    {420, 5, 0, nullptr},             // Craps
    {458, 5, 0, nullptr},             // Penney-Ante
    {433, 0, 0, nullptr},             // Demos > Correlation
    {432, 0, 1, nullptr},             // Demos > Least squares
    {434, 0, 0, nullptr},             // Demos > Confidence intervals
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
// A data table of the file's kind: the multi-variable window builds on it;
// until it exists, a multi-variable matrix file named from outside opens as
// a table of its own kind, so its data can be seen, edited and saved.
TFileMsgWin* MakeMatWin(const std::string& title, bool multiVariable,
                        const NewWindowSettings& settings) {
  DataTableStart start;
  start.multiVariable = multiVariable;
  start.slot = settings.slot;
  start.readSettings = settings.readSettings;
  start.useDefaults = settings.useDefaults;
  start.version = settings.version;
  start.reopenOption = settings.reopenOption;
  start.startupFile = settings.startupFile;
  return MakeDataTable(settings.parent, title, start);
}
TFileMsgWin* MakeMultiVariable(const std::string& title, int, const NewWindowSettings& settings) {
  return MakeMatWin(title, true, settings);
}

}  // namespace

const FrameWindowMakers& SpecialWindowMakers() {
  static const FrameWindowMakers makers{MakeUniWin, MakeMultiVariable, MakeSortWin};
  return makers;
}
