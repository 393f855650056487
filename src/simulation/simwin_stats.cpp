// The simulations' statistics: the statistic's name, the frequency tables
// of the outcomes and runs, the data summary and the trial details.
#include <algorithm>

#include "core/numbers.h"
#include "core/window_slots.h"
#include "framework/string_ids.h"
#include "framework/textwin.h"
#include "onevar/tuniwin.h"
#include "simulation/simwin.h"

namespace {

constexpr int kReportFont = 6;
constexpr int kStrData = 250;
constexpr int kStrFreq = 145;
constexpr int kStrHave = 264;
constexpr int kStrProgress = 265;
constexpr int kStrRolls = 263;
constexpr int kStrTitle = 249;
constexpr int kStrWait = 393;

}  // namespace

// --- Statistics and summaries ---

std::string TSimWin::StatName() const {
  const int i = std::clamp(engine.statIndex, 0, 29);
  std::string name = Str(StatNameIds[static_cast<std::size_t>(i)]).substr(0, 50);
  switch (engine.trialMode) {
    case simcore::kWaitUntil:
      return Str(kStrWait) + " [" + std::to_string(engine.valueAwaited) + "=" + name +
             (engine.howManyTimes > 1 ? " (" + std::to_string(engine.howManyTimes) + "X)" : "") +
             "]";
    case simcore::kWaitComplete:
      return Str(kStrWait) + " [" + Str(394) + " " + name + "]";
    case simcore::kWaitLast:
      return Str(kStrWait) + " [" + Str(395) + " " + name + "]";
    case simcore::kWaitUntilAll:
      return Str(kStrWait) + " [" + Str(396) + " " + std::to_string(engine.allDiceValue) + "]";
    default:
      return name;
  }
}

bool TSimWin::StatAvailable(int i) const {
  (void)i;
  return true;
}

void TSimWin::SelectStat(int i) {
  if (i == engine.statIndex) return;
  ForgetClosedWindows();
  engine.statIndex = i;
  engine.SetStatRange();
  UpdateMenuChecks(true);
  ForgetClosedWindows();
  for (ui::Window* w :
       std::initializer_list<ui::Window*>{StatWindow, RunFreqWindow, DataTextWindow})
    if (w) w->Hide();
  engine.ClearSummaryRows();
}

std::vector<std::string> TSimWin::ColumnTitles() const {
  std::vector<std::string> t;
  for (int c = 0; c < ColumnCount; ++c)
    t.push_back(Str(ColumnTitleIds[static_cast<std::size_t>(c)]));
  return t;
}

void TSimWin::ShowDataSummary() {
  ForgetClosedWindows();
  const std::vector<std::string> titles = ColumnTitles();
  std::vector<bool> integer(ColumnIsInteger.begin(), ColumnIsInteger.end());
  const std::string text = simcore::DataSummaryText(StatName(), titles, integer,
                                                    numberFormat.decimals, engine.summaryRows);
  if (!DataTextWindow) {
    DataTextWindow = new TTextWin(this, Str(kStrData) + " [" + Str(KindNameId) + "]",
                                  Str(kStrNoname) + ".txt", "", kReportFont);
    DataTextWindow->Create();
  }
  DataTextWindow->SetText(text);
  DataTextWindow->Show();
  DataTextWindow->hidden = false;
}

bool TSimWin::MakeStatWindow(TStatWin*& win) {
  const int slot = FindFreeWindowSlot();
  if (slot < 0) return false;
  win = new TStatWin(this, "", 3, 3, 0, 1);
  // The outcomes are listed in black, not in the highlight colour.
  win->colorRoles[kRoleHighlight] = 0;
  WindowSlots[static_cast<std::size_t>(slot)] = kSlotWindow;
  win->windowSlot = slot;
  win->readFlag = false;
  // A window that keeps no settings file of its own (a harness's) makes
  // its statistics window keep none either.
  win->writeFlag = writeFlag;
  // The table reports what the run counted: no cell takes an edit.
  win->readOnly = true;
  win->Create();
  win->SetFileName(Str(kStrNoname));
  win->hidden = true;
  return true;
}

bool TSimWin::FillStatWindow(TStatWin*& win, const simcore::FrequencyTable& table,
                             const std::string& fileName, const std::string& valueHeading,
                             bool integerValues) {
  ForgetClosedWindows();
  Forget(win);
  if (!win && !MakeStatWindow(win)) {
    ShowMsg(msg::TooManyWindows);
    return false;
  }
  // Whole values and counts show without decimals; a statistic scaled to
  // fractions (a mean, a median of an even count, half-step gains) keeps
  // them, or its values would show rounded.
  win->wholeNumbers = integerValues;
  std::string text;
  for (const auto& [value, freq] : table.rows)
    text += (integerValues ? std::to_string(RoundToInt(value)) : FormatFixed(value, 1, 4)) + " " +
            std::to_string(freq) + "\r\n";
  (win == StatWindow ? StatWindowText : RunFreqText) = text;
  if (const MsgCode code = win->TakeText(text); code != 0) {
    ShowCode(*this, code);
    return false;
  }
  win->SetFileName(fileName);
  win->Table().EditHeading(0, valueHeading);
  win->Table().EditHeading(1, Str(kStrFreq));
  // Whole values and the frequencies show without decimals.
  if (win->Columns && win->ColCount >= 2) {
    if (integerValues) win->Columns[0].rowOffsets[0] = 1;
    win->Columns[1].rowOffsets[0] = 1;
  }
  win->SetGrouping(table.groups, std::max(1, RoundToInt(table.groupWidth)), table.firstBoundary,
                   table.lastBoundary);
  // The classes keep their exact width when the values are scaled.
  win->grouping.ClassWidth = table.groupWidth;
  win->Show();
  win->hidden = false;
  win->RepaintPicture();
  return true;
}

MsgCode TSimWin::ShowStatistics() {
  const simcore::ValueScale scale =
      engine.trialMode == simcore::kSimple ? StatScale() : simcore::ValueScale{};
  const simcore::FrequencyTable table = simcore::BuildFrequencyTable(engine.histogram, scale);
  if (table.rows.empty()) return msg::NotEnoughGroups;
  std::string name = Str(KindNameId) + "(" + StatName() + ")";
  if (engine.trialMode > 0) {
    name += '_';
    name += Str(kStrWait);
  }
  const bool integer = scale.divisor == 1;
  // The column heading is the statistic's own name: whose it is (a seat,
  // the dealer) stands in the window's caption, and a longer heading would
  // be cut by the column.
  std::string heading = StatName();
  heading = heading.substr(0, std::min(heading.find(" ["), heading.find(" (")));
  FillStatWindow(StatWindow, table, name + ".fma",
                 engine.trialMode > 0 ? Str(kStrWait) : heading.substr(0, 20), integer);
  return 0;
}

void TSimWin::ShowTrialDetails() {
  ForgetClosedWindows();
  const std::string text = simcore::DetailsText(Str(kStrRolls), Str(kStrHave), engine);
  ForgetClosedWindows();
  if (!DetailsWindow) {
    DetailsWindow =
        new TTextWin(this, Str(kStrTitle), Str(kStrNoname) + ".txt", Str(kStrData), kReportFont);
    DetailsWindow->Create();
  }
  DetailsWindow->SetCaption(Str(kStrProgress));
  DetailsWindow->SetText(text);
  DetailsWindow->Show();
  DetailsWindow->hidden = false;
}
