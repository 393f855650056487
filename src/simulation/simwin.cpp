#include "simulation/simwin.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "core/random.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "framework/textwin.h"
#include "core/window_slots.h"
#include "graphics/plotdraw.h"
#include "onevar/tuniwin.h"
#include "platform/dc.h"
#include "platform/resources.h"
#include "platform/screen.h"

namespace {

constexpr int kStrFreq = 145;
constexpr int kStrNumberOfTrials = 148;
constexpr int kStrDeleteAll = 149;
constexpr int kStrCareful = 2;
constexpr int kStrDelay = 24;
constexpr int kStrWaitFor = 197;
constexpr int kStrHowMany = 198;
constexpr int kStrStatHint = 199;
constexpr int kStrTitle = 249;
constexpr int kStrData = 250;
constexpr int kStrTrialsDone = 259;
constexpr int kStrRolls = 263;
constexpr int kStrHave = 264;
constexpr int kStrProgress = 265;
constexpr int kStrWait = 393;
constexpr int kStrPressAnyKey = 8;  // status prompt 608
constexpr int kStrComeOut = 720;
constexpr int kStrSequence = 866;
constexpr int kReportFont = 6;

constexpr int kRoleFace = 7;
constexpr int kRolePips = 8;
constexpr int kRoleSecond = 9;

// The palette entries of the candy colours: red, green, brown, yellow,
// orange, blue.
constexpr std::array<int, 6> kCandyPalette{4, 5, 10, 3, 8, 17};

}  // namespace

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
    w_.SetCaption(std::to_string(done) + " " + w_.Str(kStrTrialsDone));
  }

 protected:
  bool PollNow() override {
    if (w_.PollKey() == 0) return false;
    if (w_.Animate && w_.animationRunning_) {
      w_.animationRunning_ = false;
      return false;
    }
    return true;
  }

 private:
  TSimWin& w_;
};

TSimWin::TSimWin(ui::Window* parent, std::string_view title, simcore::TrialEngine& e)
    : TBasWin(parent, title), engine(e) {
  windowFileKind = 256;
  epsCreator = svgTitle = "Morvanta simulation";
  helpNames[1] = "sim.ini";
  helpNames[2] = "SIMFILEHELP";
  helpNames[6] = "BTNS3HELP";
  captionNoExtension = false;
  millisecondDelay = 1000;
  for (int c = 0; c < 20; ++c) ColumnTitleIds[static_cast<std::size_t>(c)] = 255 + c;
  ColumnIsInteger[1] = ColumnIsInteger[2] = ColumnIsInteger[3] = true;
  const int d = ui::GetScreenMetrics().height * 2 / 3;
  // Placed as the simulations are, kept on the screen.
  const ui::Rect place =
      KeepOnScreen(d - PlacementDraw() % 60, 48 + PlacementDraw() % 60, d, d * 4 / 5);
  ::SetPlacement(placement, place.left, place.top, place.Width(), place.Height(), 0);
}

TSimWin::~TSimWin() = default;

const ui::MessageMapBase& TSimWin::Map() {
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
  if (settingsRead) LoadSettings();
  engine.SetStatRange();
  RunFreqStem = Str(kStrNoname);
  SetFileName(Str(KindNameId));
  UpdateMenuChecks(true);
}

bool TSimWin::Owns(const ui::Window* w) const {
  const auto& owned = OwnedWindows();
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
  if (const int code = engine.CheckBeforeRun()) {
    ShowCode(*this, code);
    return;
  }
  engine.trialCount = n;
  ExecuteRun();
}

void TSimWin::ExecuteRun() {
  if (inRun_) return;
  ForgetClosedWindows();
  inRun_ = true;
  // The seed rule: a new run moves on to the next seed; the run can be
  // replayed by typing its seed again (Edit > Random numbers).
  if (newRunRequested_) seeds.previous = seeds.next;
  SeedRandom(static_cast<std::uint32_t>(seeds.previous));
  newRunRequested_ = false;
  const bool single = engine.trialCount == 1;
  animationRunning_ = Animate && single;
  ShowRunStatus(kStrPressAnyKey);
  Host host(*this);
  bool completed = false;
  const int code = engine.RunTrials(host, completed);
  animationRunning_ = false;
  NewSeed();
  Completed = completed;
  ResultCaption = MakeCaption(completed);
  SetFileName(ResultCaption);
  SetCaption(false, nullptr);
  if (CopyIt && single && completed) {
    LayOutForTranscript();
    CopyTextToClipboard(this, Transcript());
  }
  RepaintPicture();
  inRun_ = false;
  ShowCode(*this, code);
  ForgetClosedWindows();
  if (!single && completed) {
    ForgetClosedWindows();
    // The result windows on the screen follow the new run.
    if (StatWindow && StatWindow->IsVisible()) ShowStatistics();
    if (DataTextWindow && DataTextWindow->IsVisible()) ShowDataSummary();
    if (RunFreqWindow && RunFreqWindow->IsVisible()) ShowRunFrequencies();
  }
}

Real TSimWin::Average() const {
  return engine.trialCount > 0
             ? static_cast<Real>(engine.histogram.sum) / static_cast<Real>(engine.trialCount)
             : 0;
}

std::string TSimWin::BeginCaption() const {
  return Str(KindNameId) + " [";
}

// --- Drawing ---

int TSimWin::DrawPicture(ui::DC& dc) {
  if (drawWidth <= 9 || drawHeight <= 9) return 0;
  LayoutItems(dc);
  rowBreaks.clear();
  drawingItem = 0;
  DrawItems(dc);
  if ((printing || metafileMode) && ShowResult)
    plotdraw::Text(*this, dc, ResultCaption, drawWidth - 10, drawHeight - 10, -1, 1, 0, ui::kBlack,
                   nullptr);
  if (!printing && !metafileMode && !Exporting() && !engine.summaryRows.empty() &&
      engine.trialCount > 1) {
    const ColorRef back = RoleFill(0);
    const std::string hint = Str(kStrStatHint);
    const ui::Point at = HintPlace(dc, plotdraw::TextSize(*this, dc, hint, 0));
    plotdraw::Text(*this, dc, hint, at.x, at.y, 1, -1, 0, PaletteColor(0), &back);
  }
  return 0;
}

ui::Point TSimWin::HintPlace(ui::DC& dc, ui::Size size) {
  (void)dc;
  (void)size;
  return {10, 10};
}

bool TSimWin::DrawSvgPage(ui::DC& dc, int page) {
  (void)page;
  ExportBackground();
  DrawPicture(dc);
  return true;
}

bool TSimWin::DrawEpsPage(ui::DC& dc, int page) {
  (void)page;
  ExportBackground();
  DrawPicture(dc);
  return true;
}

void TSimWin::FontChanged(int n) {
  TBasWin::FontChanged(n);
  if (n == kItemFontSlot) RepaintPicture();
}

void TSimWin::LayoutItems(ui::DC& dc) {
  cursor.left = 0;
  cursor.top = 0;
  cursor.right = drawWidth;
  cursor.bottom = drawHeight;
  (void)dc;
}

void TSimWin::LayoutDice(ui::DC& dc) {
  const int g = engine.poolSize <= 9 ? 10 : 16;
  const ui::Size six = plotdraw::TextSize(*this, dc, "6", kItemFontSlot);
  int size = static_cast<int>(2.5 * six.cx);
  size = (size + g - 1) / g * g;
  if (size < g) size = g;
  cursor.width = cursor.height = size;
  cursor.gap = cursor.vgap = size * 3 / 10;
  cursor.pipUnit = size / g;
  cursor.x = cursor.left;
  cursor.y = cursor.top + cursor.gap;
}

void TSimWin::Disc(ui::DC& dc, int x, int y, int d, ColorRef fill, bool outline) {
  if (Exporting() && exportSink) {
    const ui::Point c{x + d / 2, y + d / 2};
    const ColorRef black = ui::kBlack;
    if (svgExport) exportSink->SvgCircle(c, d / 2, &fill, outline ? &black : nullptr, 1, 0);
    if (epsExport)
      exportSink->EpsCirclePixels(c, d / 2, 1, &fill, outline ? &black : nullptr, false);
    return;
  }
  const ui::Pen oldPen = dc.SelectPen(outline ? ui::Pen{ui::kBlack, 1} : ui::Pen{fill, 1});
  const ui::Brush oldBrush = dc.SelectBrush(ui::Brush::SolidOf(fill));
  dc.Ellipse(x, y, x + d + 1, y + d + 1);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

void TSimWin::DrawDie(ui::DC& dc, int face) {
  const int s = cursor.width;
  plotdraw::Rect(*this, dc, {cursor.x, cursor.y, cursor.x + s + 1, cursor.y + s + 1},
                 RoleFill(kRoleFace), ui::kBlack, 1, false);
  const std::string pips = simcore::PipPattern(face, engine.poolSize <= 9);
  const int u = cursor.pipUnit;
  for (std::size_t i = 0; i + 1 < pips.size(); i += 2) {
    const int r = pips[i] - '0', c = pips[i + 1] - '0';
    const int cx = cursor.x + (3 * c - 1) * u, cy = cursor.y + (3 * r - 1) * u;
    Disc(dc, cx - u, cy - u, 2 * u, RoleColor(kRolePips), false);
  }
}

void TSimWin::DrawValue(ui::DC& dc, int value) {
  if (value == 0) {
    cursor.x += cursor.width + cursor.gap;
    return;
  }
  cursor.x += cursor.gap;
  if (cursor.right < cursor.x + cursor.width + cursor.gap) {
    NoteRowBreak();
    cursor.y += cursor.height + cursor.vgap;
    cursor.x = cursor.left + cursor.gap;
  }
  if (cursor.y + cursor.height > cursor.bottom) {
    cursor.y = cursor.bottom;
    return;
  }
  const bool pips = !Numerals && engine.simKind == 0 && engine.poolSize <= 25;
  if (pips) {
    DrawDie(dc, value);
  } else {
    plotdraw::Rect(*this, dc,
                   {cursor.x, cursor.y, cursor.x + cursor.width, cursor.y + cursor.height},
                   RoleFill(kRoleFace), ui::kBlack, 1, false);
    plotdraw::Text(*this, dc, std::to_string(value), cursor.x + cursor.width / 2,
                   cursor.y + cursor.height / 2, 0, 0, kItemFontSlot, RoleColor(kRolePips),
                   nullptr);
  }
  cursor.x += cursor.width;
}

void TSimWin::DrawCoin(ui::DC& dc, int letter) {
  cursor.x += cursor.gap;
  if (cursor.right < cursor.x + cursor.height) {
    NoteRowBreak();
    cursor.y += cursor.height + cursor.vgap;
    cursor.x = cursor.left + 2 * cursor.gap;
  }
  if (cursor.y + cursor.height > cursor.bottom) {
    cursor.y = cursor.bottom;
    return;
  }
  const ColorRef fill = letter == 1   ? RoleFill(kRoleFace)
                        : letter == 2 ? RoleFill(kRoleSecond)
                                      : RoleFill(0);
  Disc(dc, cursor.x, cursor.y, cursor.height, fill, true);
  plotdraw::Text(*this, dc, CoinLetters[static_cast<std::size_t>(std::clamp(letter, 0, 2))],
                 cursor.x + cursor.height / 2, cursor.y + cursor.height / 2, 0, 0, kItemFontSlot,
                 ui::kBlack, nullptr);
  cursor.x += cursor.height;
}

void TSimWin::DrawCandy(ui::DC& dc, int colour) {
  if (colour < 0) {
    cursor.x += cursor.width;
    return;
  }
  cursor.x += cursor.gap;
  if (cursor.x + cursor.height > cursor.right) {
    NoteRowBreak();
    cursor.y += cursor.height + cursor.vgap;
    cursor.x = cursor.left + cursor.gap;
  }
  if (cursor.y + cursor.height > cursor.bottom) {
    cursor.y = cursor.bottom;
    return;
  }
  Disc(dc, cursor.x, cursor.y, cursor.height,
       FillColor(kCandyPalette[static_cast<std::size_t>(colour % 6)]), false);
  plotdraw::Text(*this, dc, "n", cursor.x + cursor.height / 2, cursor.y + cursor.height / 2, 0, 0,
                 kItemFontSlot, ui::kWhite, nullptr);
  cursor.x += cursor.height;
}

void TSimWin::DrawRoll(ui::DC& dc, int die1, int die2, int index) {
  const int s = cursor.width;
  if (index == 0) {
    const std::string text = Str(kStrComeOut) + ":";
    const ui::Rect box =
        plotdraw::Text(*this, dc, text, cursor.left + s / 2, cursor.y + cursor.gap, 1, -1,
                       kItemFontSlot, fontSlots.color[kItemFontSlot], nullptr);
    cursor.x = cursor.left + box.Width() + s;
    cursor.y = cursor.top + s / 2;
  } else if (cursor.right < cursor.x + 2 * s + cursor.gap) {
    cursor.y += s + 2 * cursor.vgap;
    cursor.x = cursor.left + s / 2;
  }
  if (cursor.y + s > cursor.bottom) {
    cursor.y = cursor.bottom;
    return;
  }
  DrawDie(dc, die1);
  cursor.x += s + cursor.gap;
  DrawDie(dc, die2);
  cursor.x += 2 * s;
  if (index == 0) {
    cursor.y += 2 * s;
    cursor.x = cursor.left + s / 2;
  }
}

void TSimWin::DrawItems(ui::DC& dc) {
  for (const simcore::Item& it : engine.items) {
    drawingItem = static_cast<std::size_t>(&it - engine.items.data());
    switch (it.kind) {
      case simcore::kItemValue:
        DrawValue(dc, it.a);
        break;
      case simcore::kItemCoin:
        DrawCoin(dc, it.a);
        break;
      case simcore::kItemCandy:
        DrawCandy(dc, it.a);
        break;
      case simcore::kItemRoll:
        DrawRoll(dc, it.a, it.b, it.c);
        break;
    }
  }
}

std::string TSimWin::Transcript() const {
  const int width = static_cast<int>(std::to_string(engine.poolSize).size()) + 2;
  return simcore::TranscriptText(engine.items, width,
                                 CoinLetters[0] + CoinLetters[1] + CoinLetters[2], rowBreaks);
}

void TSimWin::LayOutForTranscript() {
  if (drawWidth <= 9 || drawHeight <= 9) return;
  ui::Bitmap scratch(drawWidth, drawHeight);
  ui::BitmapDC dc(scratch);
  DrawPicture(dc);
}

bool TSimWin::BreakBefore(std::size_t i, std::size_t& next) const {
  while (next < rowBreaks.size() && rowBreaks[next] < i) ++next;
  return next < rowBreaks.size() && rowBreaks[next] == i;
}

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

bool TSimWin::FillStatWindow(TStatWin*& win, const simcore::FrequencyTable& table,
                             const std::string& fileName, const std::string& valueHeading,
                             bool integerValues) {
  ForgetClosedWindows();
  Forget(win);
  if (!win) {
    const int slot = FindFreeWindowSlot();
    if (slot < 0) {
      ShowMsg(msg::TooManyWindows);
      return false;
    }
    win = new TStatWin(this, "", 3, 3, 0, 1);
    // The outcomes are listed in black, not in the highlight colour.
    win->colorRoles[kRoleHighlight] = 0;
    WindowSlots[static_cast<std::size_t>(slot)] = kSlotWindow;
    win->windowSlot = slot;
    win->readFlag = false;
    win->Create();
  }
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
  if (engine.trialMode > 0) name += "_" + Str(kStrWait);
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
  const std::string text =
      simcore::DetailsText(Str(kStrRolls), Str(kStrHave), engine, engine.drawCount);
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

// --- Commands ---

MsgCode ReadTrialCount(std::string_view text, long long& count) {
  // The whole text must be one decimal number, blanks around it allowed.
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) return msg::PositiveValue;
  const std::size_t start = i;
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
  if (!(v > 0) || v != std::floor(v)) return msg::PositiveValue;
  // Beyond the range of Real the value is an infinity: too large as well.
  if (v > 2147483647.0L) return msg::OutOfBounds;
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
  ce.Enable(engine.trialMode == simcore::kWaitUntilAll && engine.trialCount == 1 &&
            engine.stepCount > 0);
}

void TSimWin::CmRunFrequencies() {
  ShowCode(*this, ShowRunFrequencies());
}

void TSimWin::CmTrialMode(int id) {
  engine.trialMode = id - kCmSimTrialFirst;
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
  sequence = parsed;
  return true;
}

void TSimWin::CmOccurrences() {
  if (AskBound(7, 1, std::max(1, engine.drawCount), 865, 3) == 0) {
    engine.SetStatRange();
    engine.ClearSummaryRows();
  }
  UpdateMenuChecks(true);
}

void TSimWin::CmOverlapping() {
  engine.overlapping = !engine.overlapping;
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
  RepaintPicture();
}

std::string TSimWin::StatMenuText(int number, int nameId, const std::string& text, bool withX,
                                  int i) const {
  return "&" + std::to_string(number) + ". " + Str(nameId) + " " +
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
    CheckMenuItem(kCmSimStatOther, engine.statIndex > 10);
  }
  TBasWin::UpdateMenuChecks(redrawMenuBar);
}
