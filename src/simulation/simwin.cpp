/*
 * Runs trials of a game and shows them, for windows that derive from TSimWin. A command checks the
 * engine, sets the trial count and calls ExecuteRun, which seeds the generator, lets the engine
 * run through Host, then renews the caption, the clipboard copy, the picture and the result
 * windows still visible. Parameter commands write into the same engine and refresh the menu, and
 * some also clear the summary rows. Result windows can be closed on their own, so
 * ForgetClosedWindows has to drop stale pointers before they are used.
 */
#include "simulation/simwin.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "core/random.h"
#include "core/strings.h"
#include "core/window_slots.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "framework/textwin.h"
#include "graphics/plotdraw.h"
#include "onevar/tuniwin.h"
#include "platform/dc.h"
#include "platform/resources.h"
#include "platform/screen.h"

namespace {

constexpr int kStrCareful = 2;
constexpr int kStrDelay = 24;
constexpr int kStrDeleteAll = 149;
constexpr int kStrHowMany = 198;
constexpr int kStrNumberOfTrials = 148;
constexpr int kStrPressAnyKey = 8;  // status prompt 608
constexpr int kStrSequence = 866;
constexpr int kStrTrialsDone = 259;
constexpr int kStrWaitFor = 197;

}  // namespace

// Only positive codes are messages: 0 is success, and a negative one, such as the -9 AskBound
// gives for a cancelled dialog, stays silent.
void ShowCode(TSimWin& w, MsgCode code) {
  if (code > 0) w.ShowMsg(code);
}

// The run's view of the window: the key poll, looked at only every few
// milliseconds (a poll pumps the event queue), and the animation of a
// single trial.
class TSimWin::Host : public simcore::ThrottledHost {
 public:
  explicit Host(TSimWin& w) : w_(w) {}
  bool KeyPressed() override {
    // Set anew at each poll, because a key can end the animation while the trial goes on.
    eager = w_.animationRunning_;
    return ThrottledHost::KeyPressed();
  }
  void ShowStep() override {
    if (!w_.Animate || !w_.animationRunning_) return;
    w_.RepaintPicture();
    w_.UpdateWindow();
    if (w_.WaitPolled(std::max(1, w_.millisecondDelay)) && w_.PollKey() != 0)
      w_.animationRunning_ = false;  // a key ends the animation, the trial goes on
  }
  void Progress(long long done) override {
    w_.ShowRunCaption(std::to_string(done) + " " + w_.Str(kStrTrialsDone));
  }

 protected:
  bool PollNow() override {
    if (w_.PollKey() == 0) return false;
    // The first key during an animation only stops the animation and is not reported to the run;
    // with the animation off the next key is.
    if (w_.Animate && w_.animationRunning_) {
      w_.animationRunning_ = false;
      return false;
    }
    return true;
  }

 private:
  TSimWin& w_;
};

// In windows such as TPermWin the engine is a member of the derived class and not yet constructed
// here, so this constructor may bind the reference but not use it.
TSimWin::TSimWin(ui::Window* parent, std::string_view title, simcore::TrialEngine& e)
    : TBasWin(parent, title), engine(e) {
  windowFileKind = 256;
  // A right click writes a text on the picture: the Btns menu offers only
  // Text mode and Paste graphics.
  buttonMode = kCmTextMode;
  epsCreator = svgTitle = "Morvanta simulation";
  helpNames[1] = "sim.ini";
  helpNames[2] = "SIMFILEHELP";
  helpNames[6] = "BTNS3HELP";
  captionNoExtension = false;
  // Help and notebook in the fixed-pitch face of the result tables.
  textFontSlot = 6;
  millisecondDelay = 1000;
  // Twenty consecutive string ids: column 3 gets 258. TPermWin and TRuinWin replace entries from
  // index 4 on.
  for (int c = 0; c < 20; ++c) ColumnTitleIds[static_cast<std::size_t>(c)] = 255 + c;
  ColumnIsInteger[1] = ColumnIsInteger[2] = ColumnIsInteger[3] = true;
  // A screen 1080 high gives d = 720 and a window of 720 by 576; the two draws move it up to 59
  // pixels left and down, so that windows rarely cover each other exactly.
  const int d = ui::GetScreenMetrics().height * 2 / 3;
  // Placed as the simulations are, kept on the screen.
  const ui::Rect place =
      KeepOnScreen(d - PlacementDraw() % 60, 48 + PlacementDraw() % 60, d, d * 4 / 5);
  ::SetPlacement(placement, place.left, place.top, place.Width(), place.Height(), 0);
}

TSimWin::~TSimWin() = default;

const ui::MessageMapBase& TSimWin::Map() {
  // An id with an enabler stands twice. The two ranges take in five trial modes and eleven
  // statistics; a longer range also needs the loops in UpdateMenuChecks extended.
  static const ui::MessageMap<TSimWin> map(
      &TBasWin::Map(), {
                           {kCmSimOne, &TSimWin::CmOne},
                           {kCmSimMany, &TSimWin::CmMany},
                           {kCmSimNumber, &TSimWin::CmNumber},
                           {kCmSimStatistics, &TSimWin::CmStatistics},
                           {kCmSimStatistics, &TSimWin::CeStatistics},
                           {kCmSimDataSummary, &TSimWin::CmDataSummary},
                           {kCmSimDataSummary, &TSimWin::CeHasSummary},
                           {kCmSimZeroSummary, &TSimWin::CmZeroSummary},
                           {kCmSimZeroSummary, &TSimWin::CeHasSummary},
                           {kCmSimTimeDelay, &TSimWin::CmTimeDelay},
                           {kCmSimDetails, &TSimWin::CmDetails},
                           {kCmSimDetails, &TSimWin::CeDetails},
                           {kCmSimRunFrequencies, &TSimWin::CmRunFrequencies},
                           {kCmSimValueAwaited, &TSimWin::CmValueAwaited},
                           {kCmSimValueAwaited, &TSimWin::CeWaitMode},
                           {kCmSimHowManyTimes, &TSimWin::CmHowManyTimes},
                           {kCmSimHowManyTimes, &TSimWin::CeHowManyTimes},
                           {kCmSimOccurrences, &TSimWin::CmOccurrences},
                           {kCmSimOccurrences, &TSimWin::CeOccurrences},
                           {kCmSimOverlapping, &TSimWin::CmOverlapping},
                           {kCmSimShowResult, &TSimWin::CmShowResult},
                           {kCmSimCopyIt, &TSimWin::CmCopyIt},
                           {kCmSimAnimate, &TSimWin::CmAnimate},
                           {kCmSimNumerals, &TSimWin::CmNumerals},
                           {kCmSimTrialFirst, kCmSimTrialFirst + 4, &TSimWin::CmTrialMode},
                           {kCmSimStatFirst, kCmSimStatFirst + 10, &TSimWin::CmStat},
                           {kCmSimStatFirst, kCmSimStatFirst + 10, &TSimWin::CeStat},
                       });
  return map;
}

std::string TSimWin::Str(int id) const {
  return ui::LoadString(id);
}

void TSimWin::SetupWindow() {
  TBasWin::SetupWindow();
  if (!menuName.empty()) {
    SetMenu(menuName);
    LoadAccelerators(menuName);
  }
  // The statistic's range is set after loading, as the settings can change the parameters it
  // depends on.
  if (settingsRead) LoadSettings();
  engine.SetStatRange();
  // The statistics window takes its slot now, so a window that opened
  // always has one for it; Statistics fills and shows it. Without a free
  // slot (no opener left one) Statistics tries again and says so.
  MakeStatWindow(StatWindow);
  RunFreqStem = Str(kStrNoname);
  SetFileName(Str(KindNameId));
  UpdateMenuChecks(true);
}

bool TSimWin::Owns(const ui::Window* w) const {
  const auto& owned = OwnedWindows();
  // The pointer is looked up by value first and followed only when found, so a window already
  // destroyed is not touched.
  return std::find(owned.begin(), owned.end(), w) != owned.end() && w->IsCreated();
}

void TSimWin::ForgetClosedWindows() {
  Forget(StatWindow);
  Forget(RunFreqWindow);
  Forget(DataTextWindow);
  Forget(DetailsWindow);
}

void TSimWin::Destroy() {
  ForgetClosedWindows();
  // Settings are taken from the game before the windows go. StoreSettings is virtual, so the
  // pointers are checked once more before they are used.
  StoreSettings();
  ForgetClosedWindows();
  engine.ClearSummaryRows();
  for (ui::Window* w :
       std::initializer_list<ui::Window*>{StatWindow, RunFreqWindow, DataTextWindow, DetailsWindow})
    if (w) w->Destroy();
  StatWindow = RunFreqWindow = nullptr;
  DataTextWindow = DetailsWindow = nullptr;
  TBasWin::Destroy();
}

// --- Runs ---

void TSimWin::CmOne() {
  if (const int code = engine.CheckBeforeRun()) {
    ShowCode(*this, code);
    return;
  }
  engine.trialCount = 1;
  engine.summaryLayout = 0;
  newRunRequested_ = true;
  ExecuteRun();
}

void TSimWin::CmMany() {
  engine.summaryLayout = 0;
  newRunRequested_ = true;
  StartRun(engine.manyCount);
}

void TSimWin::StartRun(long long n) {
  // StartRun asks for no new seed itself: unless the caller set newRunRequested_, the run repeats
  // the seed in seeds.previous.
  if (const int code = engine.CheckBeforeRun()) {
    ShowCode(*this, code);
    return;
  }
  engine.trialCount = n;
  ExecuteRun();
}

void TSimWin::ExecuteRun() {
  // Polling for keys pumps the event queue, so a run command can arrive in the middle of a run; it
  // is dropped here.
  if (inRun_) return;
  ForgetClosedWindows();
  inRun_ = true;
  // The seed rule: a new run moves on to the next seed; the run can be
  // replayed by typing its seed again (Edit > Random numbers).
  if (newRunRequested_) seeds.previous = seeds.next;
  // With seeds.next at 17 a new run copies it to previous and starts from 17; without the request
  // previous is left alone, and the same draws come again.
  SeedRandom(static_cast<std::uint32_t>(seeds.previous));
  newRunRequested_ = false;
  const bool single = engine.trialCount == 1;
  animationRunning_ = Animate && single;
  ShowRunStatus(kStrPressAnyKey);
  Host host(*this);
  bool completed = false;
  const int code = engine.RunTrials(host, completed);
  EndRunCaption();
  animationRunning_ = false;
  NewSeed();
  Completed = completed;
  ResultCaption = MakeCaption(completed);
  SetFileName(ResultCaption);
  SetCaption(false, nullptr);
  if (CopyIt && single && completed) {
    // The transcript breaks its lines where the layout does, so a layout must come first.
    LayOutForTranscript();
    CopyTextToClipboard(this, Transcript());
  }
  RepaintPicture();
  inRun_ = false;
  ShowCode(*this, code);
  // The run and the message can both let events through, so a result window may be gone by now.
  ForgetClosedWindows();
  if (!single && completed) {
    ForgetClosedWindows();
    // The result windows on the screen follow the new run.
    if (StatWindow && StatWindow->IsVisible()) ShowStatistics();
    if (DataTextWindow && DataTextWindow->IsVisible()) ShowDataSummary();
    if (RunFreqWindow && RunFreqWindow->IsVisible()) ShowRunFrequencies();
  }
}

// The cast before dividing keeps the fraction: a sum of 35 over 10 trials gives 3.5. No trials
// give 0.
Real TSimWin::Average() const {
  return engine.trialCount > 0
             ? static_cast<Real>(engine.histogram.sum) / static_cast<Real>(engine.trialCount)
             : 0;
}

std::string TSimWin::BeginCaption() const {
  return Str(KindNameId) + " [";
}

// --- Commands ---

MsgCode ReadTrialCount(std::string_view text, long long& count) {
  // The whole text must be one decimal number, blanks around it allowed.
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) return msg::PositiveValue;
  const std::size_t start = i;
  // Moves i past the digits and returns how many there were, so the mantissa can be counted in two
  // parts: "5." and ".5" pass, a lone "." does not.
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  if (text[i] == '+' || text[i] == '-') ++i;
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return msg::PositiveValue;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return msg::PositiveValue;
  }
  if (text.find_first_not_of(" \t", i) != std::string_view::npos) return msg::PositiveValue;
  Real v = 0;
  ParseReal(v, text.substr(start, i - start));
  // "2.5e1" is 25 and passes, "2.5" and "-3" are refused. The negated test also catches a NaN.
  if (!(v > 0) || v != std::floor(v)) return msg::PositiveValue;
  // Beyond the range of Real the value is an infinity: too large as well.
  if (v > 2147483647.0L) return msg::OutOfBounds;
  // count is written only here; a refusal leaves the caller's value.
  count = static_cast<long long>(v);
  return msg::Ok;
}

void TSimWin::CmNumber() {
  std::string text = std::to_string(engine.manyCount);
  if (InputOne(kStrInput, kStrNumberOfTrials, text, 20) != 1) return;
  long long v = 0;
  if (const MsgCode code = ReadTrialCount(text, v)) {
    ShowMsg(code);
    return;
  }
  engine.manyCount = v;
}

void TSimWin::CmStatistics() {
  ShowCode(*this, ShowStatistics());
}

void TSimWin::CeStatistics(ui::CommandEnabler& ce) {
  ce.Enable(engine.trialCount >= 2 && !engine.summaryRows.empty() &&
            !(engine.simKind == 3 && engine.statIndex == 6));
}

void TSimWin::CmZeroSummary() {
  if (AskBox(Str(kStrCareful), Str(kStrDeleteAll), kAskYesNo) == 6) {
    ForgetClosedWindows();
    engine.ClearSummaryRows();
    // Hidden, not destroyed, so the window can be filled again by the next summary.
    if (DataTextWindow) DataTextWindow->Hide();
    RepaintPicture();
  }
}

void TSimWin::CmTimeDelay() {
  int v = millisecondDelay;
  const MsgCode code = InputInt(kStrInput, kStrDelay, 1, 60000, &v, false);
  if (code == 0) millisecondDelay = v;
  ShowCode(*this, code);
}

void TSimWin::CeDetails(ui::CommandEnabler& ce) {
  ce.Enable(engine.trialMode == simcore::kWaitUntilAll && engine.trialCount == 1);
}

void TSimWin::CmRunFrequencies() {
  ShowCode(*this, ShowRunFrequencies());
}

void TSimWin::CmTrialMode(int id) {
  engine.trialMode = id - kCmSimTrialFirst;
  // A target outside 1 to poolSize is replaced by half the pool: 9 in a pool of 6 becomes 3.
  if (engine.trialMode == simcore::kWaitUntilAll &&
      (engine.allDiceValue <= 0 || engine.allDiceValue > engine.poolSize))
    engine.allDiceValue = engine.poolSize / 2;
  UpdateMenuChecks(true);
  engine.ClearSummaryRows();
}

void TSimWin::CmValueAwaited() {
  const bool all = engine.trialMode == simcore::kWaitUntilAll;
  std::string text = std::to_string(all ? engine.allDiceValue : engine.valueAwaited);
  if (InputOne(kStrInput, kStrWaitFor, text, 20) != 1) return;
  int v = 0, sign = 0;
  // One dialog serves two fields: in the wait-until-all mode the target runs from 1 to poolSize,
  // otherwise from statLow to statHigh.
  const MsgCode code = simcore::ParseBound(text, v, sign, all ? 1 : engine.statLow,
                                           all ? engine.poolSize : engine.statHigh, 0);
  if (code) {
    ShowMsg(all ? msg::Inconsistent : msg::OutOfBounds);
    return;
  }
  (all ? engine.allDiceValue : engine.valueAwaited) = v;
  UpdateMenuChecks(true);
}

void TSimWin::CmHowManyTimes() {
  int v = engine.howManyTimes;
  const MsgCode code = InputInt(kStrInput, kStrHowMany, 1, 99, &v, false);
  if (code == 0) engine.howManyTimes = v;
  ShowCode(*this, code);
  UpdateMenuChecks(true);
}

void TSimWin::CeHowManyTimes(ui::CommandEnabler& ce) {
  ce.Enable(engine.trialMode >= 1 && engine.trialMode <= 3);
}

void TSimWin::CmStat(int id) {
  SelectStat(id - kCmSimStatFirst);
}

void TSimWin::CeStat(ui::CommandEnabler& ce) {
  ce.Enable(StatAvailable(ce.Id() - kCmSimStatFirst));
}

MsgCode TSimWin::AskBound(int i, int lo, int hi, int promptId, int forms) {
  std::string text = simcore::FormatBound(engine.statParam[static_cast<std::size_t>(i)],
                                          engine.statBound[static_cast<std::size_t>(i)], false);
  // -9 tells the caller the dialog was cancelled. Value and sign are stored only at the end, so
  // callers can go on when the result is 0 and need undo nothing otherwise.
  if (InputOne(kStrInput, promptId, text, 30) != 1) return -9;
  int v = 0, sign = 0;
  const MsgCode code = simcore::ParseBound(text, v, sign, lo, hi, forms);
  if (code > 0) {
    ShowMsg(code);
    return code;
  }
  engine.statParam[static_cast<std::size_t>(i)] = v;
  engine.statBound[static_cast<std::size_t>(i)] = sign;
  return 0;
}

bool TSimWin::AskSequence(std::string& sequence, const std::string& letters,
                          std::size_t maxLetters) {
  std::string text = sequence;
  if (InputOne(kStrInput, kStrSequence, text, 30) != 1) return false;
  std::string parsed;
  if (!simcore::ParseSequence(text, letters, 30, parsed)) return false;
  // The sequence texts hold maxLetters letters: a longer one is refused.
  if (parsed.size() > maxLetters) {
    ShowMsg(msg::OutOfBounds);
    return false;
  }
  // Assigned only after the checks above, so a cancelled or refused entry leaves the caller's
  // sequence alone.
  sequence = parsed;
  return true;
}

void TSimWin::CmOccurrences() {
  // The upper bound is kept at 1 or more, as a drawCount of 0 would otherwise put it below the
  // lower one.
  if (AskBound(7, 1, std::max(1, engine.drawCount), 865, 3) == 0) {
    engine.SetStatRange();
    engine.ClearSummaryRows();
  }
  UpdateMenuChecks(true);
}

void TSimWin::CmOverlapping() {
  engine.overlapping = !engine.overlapping;
  // The possible values can depend on the switch, so the range is worked out again.
  engine.SetStatRange();
  UpdateMenuChecks(true);
}

void TSimWin::CmShowResult() {
  ShowResult = !ShowResult;
  UpdateMenuChecks(true);
}

void TSimWin::CmCopyIt() {
  CopyIt = !CopyIt;
  UpdateMenuChecks(true);
}

void TSimWin::CmAnimate() {
  Animate = !Animate;
  UpdateMenuChecks(true);
}

void TSimWin::CmNumerals() {
  Numerals = !Numerals;
  UpdateMenuChecks(true);
  // Repainted at once, as the picture on the screen was drawn with the old setting.
  RepaintPicture();
}

std::string TSimWin::StatMenuText(int number, int nameId, const std::string& text, bool withX,
                                  int i) const {
  // A given text wins; when it is empty the menu shows the stored bound of slot i, so a caller
  // passing its own text has no use for i.
  return CharThen('&', std::to_string(number)) + ". " + Str(nameId) + " " +
         (text.empty() ? simcore::FormatBound(engine.statParam[static_cast<std::size_t>(i)],
                                              engine.statBound[static_cast<std::size_t>(i)], withX)
                       : text) +
         " ...";
}

void TSimWin::UpdateMenuChecks(bool redrawMenuBar) {
  if (IsCreated()) {
    CheckMenuItem(kCmSimCopyIt, CopyIt);
    CheckMenuItem(kCmSimNumerals, Numerals);
    CheckMenuItem(kCmSimOverlapping, engine.overlapping);
    CheckMenuItem(kCmSimShowResult, ShowResult);
    CheckMenuItem(kCmSimAnimate, Animate);
    for (int m = 0; m <= 4; ++m) CheckMenuItem(kCmSimTrialFirst + m, engine.trialMode == m);
    for (int s = 0; s <= 10; ++s) CheckMenuItem(kCmSimStatFirst + s, engine.statIndex == s);
    // Statistics above 10 have no item of their own and share this one; an index of -1 checks
    // nothing.
    CheckMenuItem(kCmSimStatOther, engine.statIndex > 10);
  }
  TBasWin::UpdateMenuChecks(redrawMenuBar);
}
