// The baccarat window's pattern statistics (runs, longest runs, sequences,
// streaks), its run and interval frequency windows, and the Table menu's
// tracked sequences and dragon bonus payoffs.
#include <algorithm>
#include <climits>

#include "cardgames/baccwin.h"
#include "core/strings.h"
#include "framework/dialogs.h"
#include "onevar/tuniwin.h"
#include "platform/msgbox.h"
#include "simcore/engine.h"
#include "simcore/report.h"

namespace {

constexpr int kStrRuns = 717;
constexpr int kStrRunsOfLength = 929;
constexpr int kStrType = 930;
constexpr int kStrLongestRun = 932;
constexpr int kStrRunFrequencies = 933;
constexpr int kStrIntervalFrequencies = 934;
constexpr int kStrSequencesTitle = 867;
constexpr int kStrSequencesPrompt = 918;
constexpr int kStrPayoff = 893;
constexpr int kMsgCannotUnderstand = 1;
constexpr int kMsgInconsistent = 6;
constexpr int kMsgNotEnoughData = 104;
// The longest typed run bound: the Stat menu's runs of length 1..12.
constexpr int kMaxRunBound = 12;
constexpr int kTrackedChars = 960;

// Drops blanks, commas and tabs and raises a to z by 32, so " p," becomes "P". Text made of
// separators alone comes back empty, which callers must expect.
std::string Upper(std::string t) {
  std::string r;
  for (const char c : t) {
    if (c == ' ' || c == ',' || c == '\t') continue;
    r += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  return r;
}

// Counts by length as the frequency windows take them.
std::vector<std::int32_t> Narrow(const std::vector<long long>& counts) {
  std::vector<std::int32_t> r(counts.size());
  // A count above INT_MAX is held at INT_MAX, since the plain cast could not represent it.
  for (std::size_t i = 0; i < counts.size(); ++i)
    r[i] = static_cast<std::int32_t>(std::min<long long>(counts[i], INT_MAX));
  return r;
}

}  // namespace

bool TBaccWin::StatAvailable(int i) const {
  return (i >= 0 && i <= 8) || (i >= 11 && i <= 40);
}

// Statistics 5, 6 and 7 ask for their parameter even when already selected, so that the parameter
// can be changed. The others return at once if they are current.
void TBaccWin::SelectStat(int i) {
  if (!StatAvailable(i)) return;
  cards::BaccaratStatChoice& ch = game.choice;
  if (i == 5) {
    std::string type = cards::RunTypeText(ch.runType);
    std::string bound = simcore::FormatBound(ch.bound, ch.atLeast ? 1 : 0, false);
    const std::string typeLabel = Str(kStrType) + " [" + Str(kStrRuns) + "]";
    TInp2Dlg dlg(this, Str(kStrInput), "TWOINPUT", typeLabel, Str(kStrRunsOfLength), &type, &bound,
                 30);
    if (dlg.Execute() != ui::kIdOk) return;
    const int t = cards::ParseRunType(type);
    // Type and bound are both parsed into locals first, so a good type with a bad bound does not
    // leave game.choice half changed.
    int v = 0, sign = 0;
    // A type or bound that is not accepted keeps the old statistic.
    if (t < 0 || simcore::ParseBound(bound, v, sign, 1, kMaxRunBound, 2) != 0) return;
    ch.runType = t;
    ch.bound = v;
    ch.atLeast = sign > 0;
  } else if (i == 6) {
    std::string type = cards::RunTypeText(ch.runType);
    if (InputOne(kStrInput, kStrType, type, 10) != 1) return;
    const int t = cards::ParseRunType(type);
    if (t < 0) return;
    ch.runType = t;
  } else if (i == 7) {
    if (!AskSequence(ch.sequence, "PBT", cards::kMaxSequenceLetters)) return;
  } else if (i == game.statIndex) {
    return;
  }
  // With -1 the index differs from i even when only the parameter of the current statistic has
  // changed.
  game.statIndex = -1;  // the base makes the change
  TSimWin::SelectStat(i);
}

// The labels carry the current run type, bound, sequence and interval letter, so this must run
// after each change of one of them. Before the window is created only the base part runs.
void TBaccWin::UpdateMenuChecks(bool redrawMenuBar) {
  if (IsCreated()) {
    const cards::BaccaratStatChoice& ch = game.choice;
    const std::string type = cards::RunTypeText(ch.runType);
    SetMenuItemText(kCmSimStatFirst + 5,
                    "&6. (" + type + ") " + Str(kStrRunsOfLength) + " " +
                        simcore::FormatBound(ch.bound, ch.atLeast ? 1 : 0, false) + " ...");
    SetMenuItemText(kCmSimStatFirst + 6, "&7. " + Str(kStrLongestRun) + " (" + type + ") ...");
    SetMenuItemText(kCmSimStatFirst + 7,
                    CharThen('&', Str(kStrSequencesTitle)) + " " + ch.sequence + " ...");
    SetMenuItemText(kCmSimRunFrequencies, "&1. " + Str(kStrRunFrequencies) + " (" +
                                              cards::RunTypeText(RunFreqType) + ") ...");
    SetMenuItemText(kCmIntervalFrequencies, "&2. " + Str(kStrIntervalFrequencies) + " (" +
                                                std::string(1, "PBT"[IntervalLetter]) + ") ...");
  }
  TSimWin::UpdateMenuChecks(redrawMenuBar);
}

// The sums count only when more than one trial ran and at least one shoe was added to them;
// otherwise the last shoe is shown. The reference points into game, so its contents follow the
// next run.
const cards::RunCounts& TBaccWin::ShownRuns() const {
  return game.trialCount > 1 && game.runSums.shoes > 0 ? game.runSums.runs : game.shoe.runs;
}

const cards::IntervalCounts& TBaccWin::ShownIntervals() const {
  return game.trialCount > 1 && game.runSums.shoes > 0 ? game.runSums.intervals
                                                       : game.shoe.intervals;
}

// Cancel returns 0, which shows no message. The new type is stored and put in the menu before the
// data is checked, so it stays chosen even when the answer is kMsgNotEnoughData.
MsgCode TBaccWin::ShowRunFrequencies() {
  std::string text = cards::RunTypeText(RunFreqType);
  if (InputOne(kStrInput, kStrType, text, 10) != 1) return 0;
  const int t = cards::ParseRunType(text);
  if (t < 0) return kMsgCannotUnderstand;
  RunFreqType = t;
  UpdateMenuChecks(true);
  const cards::RunCounts& runs = ShownRuns();
  const int longest = runs.longest[static_cast<std::size_t>(t)];
  if (longest < 1) return kMsgNotEnoughData;
  RunFreqStem = Str(kStrRuns) + "_" + cards::RunTypeText(t);
  // The table runs from length 1 to the longest run seen, so a longest run of 7 gives lengths 1 to
  // 7 and no empty tail.
  const simcore::FrequencyTable table =
      simcore::BuildLengthTable(Narrow(runs.counts[static_cast<std::size_t>(t)]), 1, longest);
  FillStatWindow(RunFreqWindow, table, RunFreqStem + ".fma", Str(cards::kStrLength), true);
  return 0;
}

MsgCode TBaccWin::ShowIntervalFrequencies() {
  std::string text(1, "PBT"[IntervalLetter]);
  if (InputOne(kStrInput, kStrType, text, 10) != 1) return 0;
  text = Upper(text);
  const std::size_t k = std::string_view("PBT").find(text);
  // The size test is needed beside the search: find gives 0 for an empty text and for "PB", and
  // both would otherwise pass as P.
  if (text.size() != 1 || k == std::string::npos) return kMsgCannotUnderstand;
  IntervalLetter = static_cast<int>(k);
  UpdateMenuChecks(true);
  const cards::IntervalCounts& iv = ShownIntervals();
  const int longest = iv.longest[k];
  if (longest < 1) return kMsgNotEnoughData;
  const simcore::FrequencyTable table = simcore::BuildLengthTable(Narrow(iv.counts[k]), 1, longest);
  // The statistics windows share one text field for what they show: keep
  // the run frequencies' and record this window's own.
  const std::string runText = RunFreqText;
  FillStatWindow(IntervalFreqWindow, table, Str(cards::kStrIntervals) + "_" + text + ".fma",
                 Str(cards::kStrLength), true);
  // Until the next line runs, RunFreqText holds what FillStatWindow wrote for the intervals, so it
  // is copied before the run text goes back.
  IntervalFreqText = RunFreqText;
  RunFreqText = runText;
  return 0;
}

void TBaccWin::CmIntervalFrequencies() {
  ShowCode(*this, ShowIntervalFrequencies());
}

void TBaccWin::CeFrequencies(ui::CommandEnabler& ce) {
  // Runs and intervals exist only after a shoe was played as a trial.
  ce.Enable(game.summaryLayout == 1 && game.trialCount > 0);
}

void TBaccWin::CmTrackSequences() {
  std::string text = cards::JoinTrackedSequences(game.trackedSequences);
  if (InputOne(kStrInput, kStrSequencesPrompt, text, kTrackedChars) != 1) return;
  const cards::PbtPieces p = cards::ReadTrackedSequences(text);
  game.trackedSequences = p.pieces;
  // The list ends at a bad piece; say which one, the good ones are kept.
  if (p.failedPiece != 0)
    ui::MessageBox(this, cards::PbtFailureText(p), Str(62), ui::kMbOk | ui::kMbTaskModal);
}

// Index 0 stands for margin 4, so margins4to9[5] goes to Payoffs[9]. The check comes before the
// loop, which keeps a refused set from changing part of the table.
MsgCode TBaccWin::SetDragonPayoffs(const std::array<int, 6>& margins4to9) {
  if (cards::CheckDragonPayoffs(margins4to9) != 0) return kMsgInconsistent;
  for (std::size_t m = 0; m < 6; ++m) Payoffs[m + 4] = margins4to9[m];
  return 0;
}

void TBaccWin::CmDragonPayoffs() {
  std::vector<std::string> labels, texts;
  for (int m = 9; m >= 4; --m) {
    labels.push_back(Str(cards::kStrMargin) + " " + std::to_string(m));
    texts.push_back(std::to_string(Payoffs[static_cast<std::size_t>(m)]));
  }
  const std::string caption = Str(kStrPayoff) + " [" + Str(cards::kStrDragonBonus) + "]";
  TInpManyDlg dlg(this, caption, "SIXINPUT", 12, 6, 6, labels, texts);
  if (dlg.Execute() != ui::kIdOk) return;
  std::array<int, 6> v{};
  for (std::size_t i = 0; i < 6; ++i) {
    // Fields run from margin 9 down to margin 4.
    long long x = 0;
    // The range is tested on the long long, before the cast to int could change the value. One bad
    // field ends the whole entry, and Payoffs keeps its old values.
    if (!ParseCount(texts[i], x) || x < INT_MIN || x > INT_MAX) {
      ShowCode(*this, kMsgInconsistent);
      return;
    }
    // Turns the order round for SetDragonPayoffs: field 0, margin 9, goes to v[5], and field 5,
    // margin 4, goes to v[0].
    v[5 - i] = static_cast<int>(x);
  }
  ShowCode(*this, SetDragonPayoffs(v));
}

// Flips the stored flag and nothing else; the dialog sets its boxes afterwards through Refresh. An
// index outside the items, other than -1, is ignored.
void TBaccWin::ToggleDisplayItem(int i) {
  if (i == -1) {
    CommasOption = !CommasOption;
  } else if (i >= 0 && i < cards::bacitem::kUsed) {
    DisplayItems[static_cast<std::size_t>(i)] = !DisplayItems[static_cast<std::size_t>(i)];
  }
}

void TBaccWin::CmSelectItems() {
  // The dialog is made on first use and kept, because its Cancel only hides it. If Create fails
  // the pointer is cleared, so that the next command tries again and does not show a dialog
  // without a window.
  if (!ItemsDialog) {
    ItemsDialog = std::make_unique<TBaccShoeDlg>(this);
    if (!ItemsDialog->Create()) {
      ItemsDialog.reset();
      return;
    }
  }
  // Refreshing before each Show brings the boxes in line with flags that changed while the dialog
  // was hidden.
  ItemsDialog->Refresh();
  ItemsDialog->Show();
}
