// The display windows of the one-variable data window: the histogram, the
// box plots, the time plot and the pie chart of its data, and the box plots
// and intervals of its analysis of variance.
#include "onevar/uni_displays.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "core/random.h"
#include "framework/dialogs.h"
#include "framework/window_slots.h"
#include "onevar/tuniwin.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/screen.h"

namespace {

constexpr int kStrHistogram = 156;
constexpr int kStrBoxplots = 157;
constexpr int kStrTimePlot = 158;
constexpr int kStrPieChart = 248;
constexpr int kStrData = 250;
constexpr int kStrBoxPercentage = 150;
constexpr int kStrHistogramDomain = 201;
constexpr int kStrLow = 256;
constexpr int kStrHigh = 257;
constexpr int kInputChars = 20;
constexpr int kAnovaDecimals = 3;

// x = S - r, y = T + r, width S, height S * heightFifths / 5, with S two
// thirds of the screen height, T a caption and a menu bar, r random 0..59.
void PlaceDisplay(ui::Window& w, int heightFifths) {
  const ui::ScreenMetrics screen = ui::GetScreenMetrics();
  const int s = screen.height * 2 / 3;
  const int r = PlacementDraw() % 60;
  w.MoveWindow(s - r, 48 + r, s, s * heightFifths / 5);
}

template <class W>
void DestroyDisplay(W*& w) {
  if (!w) return;
  w->Destroy();
  delete w;
  w = nullptr;
}

// A display window is named by its title: caption and file-dialog name.
void Name(TFileMsgWin& w, const std::string& title) {
  w.SetFileName(title);
  w.SetCaption(title);
}

void Redraw(ui::Window& w) {
  w.Invalidate();
  w.UpdateWindow();
}

}  // namespace

int DisplaySetting(int entry, int lo, int hi, int fallback) {
  return entry >= lo && entry <= hi ? entry : fallback;
}

// ------------------------------------------------------------ windows

THistWin::THistWin(TUniWin* owner, std::string_view title)
    : THistWindow(owner, title), owner_(owner) {
  closeHides = true;
}

void THistWin::CopyOwnerSettings() {
  const auto& e = owner_->settings.ints;
  TopLabels = DisplaySetting(e[kEntryTopLabels], 0, 2, TopLabels);
  BottomLabels = DisplaySetting(e[kEntryBottomLabels], 0, 2, BottomLabels);
  TopDecimals = DisplaySetting(e[kEntryTopDecimals], 0, 16, TopDecimals);
  BottomDecimals = DisplaySetting(e[kEntryBottomDecimals], 0, 16, BottomDecimals);
  bulletSize = static_cast<std::int16_t>(DisplaySetting(e[kEntryBulletSize], 1, 12, bulletSize));
  numberFormat.decimals =
      static_cast<std::int16_t>(DisplaySetting(e[kEntryHistDecimals], 0, 16, 3));
}

void THistWin::Hide() {
  owner_->StoreDisplaySettings();
  THistWindow::Hide();
}

void THistWin::FormatChanged() {
  owner_->settings.ints[kEntryHistDecimals] = numberFormat.decimals;
  modified = true;
  THistWindow::FormatChanged();
}

TBoxxWin::TBoxxWin(TUniWin* owner, std::string_view title) : TBoxWin(owner, title), owner_(owner) {
  closeHides = true;
}

void TBoxxWin::SetBoxes(const std::string& title, std::span<const BoxRecord> boxes,
                        std::span<const std::vector<Real>> outliers, bool relayout) {
  const auto& e = owner_->settings.ints;
  if (ownDecimals)
    numberFormat.decimals = kAnovaDecimals;
  else
    numberFormat.decimals =
        static_cast<std::int16_t>(DisplaySetting(e[kEntryBoxDecimals], 0, 16, 4));
  bulletSize = static_cast<std::int16_t>(DisplaySetting(e[kEntryOutlierSize], 1, 21, 2));
  Name(*this, title);
  TBoxWin::SetBoxes(boxes, outliers);
  if (relayout) FitWindowHeight();
}

void TBoxxWin::Hide() {
  owner_->StoreDisplaySettings();
  TBoxWin::Hide();
}

void TBoxxWin::FormatChanged() {
  // The analysis windows keep their own decimals; the data's box plot
  // takes its changed decimals into the owner's file.
  if (!ownDecimals) {
    owner_->settings.ints[kEntryBoxDecimals] = numberFormat.decimals;
    modified = true;
  }
  TBoxWin::FormatChanged();
}

TIntervalWin::TIntervalWin(TUniWin* owner, std::string_view title) : TBoxxWin(owner, title) {
  IntervalMode = true;
  Compact = true;
  ShowGrid = true;
  ShowQuantiles = false;
  BoxPercentEnabled = false;
  ShowBoxPercent = false;
  ownDecimals = true;
  epsCreator = svgTitle = "Morvanta confidence intervals";
  helpNames[0] = "MEANINTHELP";
}

TTimeWin::TTimeWin(TUniWin* owner, std::string_view title) : TTimWin(owner, title), owner_(owner) {
  closeHides = true;
}

void TTimeWin::SetSeries(const std::string& title) {
  const auto& e = owner_->settings.ints;
  bulletSize = static_cast<std::int16_t>(DisplaySetting(e[kEntryBulletSize], 1, 12, 2));
  numberFormat.decimals =
      static_cast<std::int16_t>(DisplaySetting(e[kEntryTimeDecimals], 0, 16, 4));
  Name(*this, title);
  std::vector<TimeSeries> series;
  for (int s = 1; s <= owner_->SeriesCount && s < kTimeSeriesSlots; ++s)
    series.push_back({owner_->SeriesNames[s], owner_->SeriesValues[s]});
  TTimWin::SetSeries(std::move(series));
}

void TTimeWin::Hide() {
  owner_->StoreDisplaySettings();
  TTimWin::Hide();
}

void TTimeWin::FormatChanged() {
  owner_->settings.ints[kEntryTimeDecimals] = numberFormat.decimals;
  modified = true;
  TTimWin::FormatChanged();
}

TPieeWin::TPieeWin(TUniWin* owner, std::string_view title) : TPieWin(owner, title), owner_(owner) {
  closeHides = true;
}

void TPieeWin::SetData(const std::string& title) {
  numberFormat.decimals = static_cast<std::int16_t>(
      DisplaySetting(owner_->settings.ints[kEntryHistDecimals], 0, 16, 3));
  Name(*this, title);
  SetCounts(owner_->frequencies.Counts, owner_->Stats().Count);
}

void TPieeWin::Hide() {
  owner_->StoreDisplaySettings();
  TPieWin::Hide();
}

// ------------------------------------------------------------ the owner

bool TUniWin::TakeDisplaySlot(TZELWin& w) {
  const int slot = FindFreeWindowSlot();
  if (slot < 0) {
    ShowMsg(msg::TooManyWindows);
    return false;
  }
  WindowSlots[static_cast<std::size_t>(slot)] = kSlotWindow;
  w.windowSlot = slot;
  return true;
}

namespace {

// A display window on its first showing: a slot of its own, no settings
// file read, created hidden at its place. Null (after the message) when no
// slot is free.
template <class W>
W* MakeDisplay(TUniWin& owner, W*& w, int heightFifths) {
  if (w) return w;
  auto* made = new W(&owner, "");
  if (!owner.TakeDisplaySlot(*made)) {
    delete made;
    return nullptr;
  }
  made->SetAutoDelete(false);
  made->readFlag = false;
  made->Create();
  PlaceDisplay(*made, heightFifths);
  w = made;
  return w;
}

}  // namespace

std::string TUniWin::DataCaption() const {
  const ActiveChoice c = Choice();
  const int column = (c.OneColumn || c.Grouped) ? c.DataColumn : 0;
  std::string heading;
  if (column >= 0 && column < Table().Cols()) heading = Table().Record(column).heading;
  return heading.empty() ? ui::LoadString(kStrData) : heading;
}

MsgCode TUniWin::ShowHistogram(bool recompute, bool copySettings) {
  if (recompute) {
    MsgCode code = ComputeSummaryStats();
    if (code > 0) return code;
    if (Stats().SdN < 1e-16L) return msg::NotEnoughVariation;
    code = CountGroupFrequencies();
    if (code > 0) return code;
  }
  if (!MakeDisplay(*this, HistWindow, 5)) return 0;
  if (copySettings) HistWindow->CopyOwnerSettings();
  const std::string title = MakeTitle(kStrHistogram);
  Name(*HistWindow, title);
  HistWindow->SetHistogram(HistogramInputFor(Stats(), grouping, frequencies, DataCaption()));
  HistWindow->Show();
  Redraw(*HistWindow);
  return 0;
}

MsgCode TUniWin::ShowPieChart(bool recompute) {
  if (recompute) {
    ComputeSummaryStats();
    if (Stats().SdN < 1e-16L) return msg::NotEnoughVariation;
    const MsgCode code = CountGroupFrequencies();
    if (code > 0) return code;
  }
  if (!MakeDisplay(*this, PieWindow, 5)) return 0;
  PieWindow->SetData(MakeTitle(kStrPieChart));
  PieWindow->Show();
  Redraw(*PieWindow);
  return 0;
}

void TUniWin::CmHistogram() {
  Report(ShowHistogram(true, true));
}

void TUniWin::CmPieChart() {
  Report(ShowPieChart(true));
}

int TUniWin::RegroupDisplays(int recompute, int copySettings) {
  grouping.GroupCount = GroupCount;
  UpdateClassWidth();
  if (HistWindow && HistWindow->IsVisible()) {
    // A regroup that cannot count leaves the picture out rather than stale.
    if (ShowHistogram(recompute != 0, copySettings != 0) > 0) HistWindow->Hide();
    recompute = 0;
  }
  if (PieWindow && PieWindow->IsVisible()) {
    if (ShowPieChart(recompute != 0) > 0) PieWindow->Hide();
    recompute = 0;
  }
  return recompute;
}

void TUniWin::CmNumberOfGroups() {
  if (!NumGroupsDialog) {
    NumGroupsDialog = new TNumGrpDlg(this);
    NumGroupsDialog->Create();
  }
  GroupCount = grouping.GroupCount;
  UpdateGroupRange();
  NumGroupsDialog->SetCaption(MakeTitle(kStrHistogram));
  NumGroupsDialog->Show();
}

void TUniWin::UpdateGroupRange() {
  if (NumGroupsDialog) NumGroupsDialog->SetRange(std::min(2 * grouping.GroupCount, kMaxGroupCount));
}

void TUniWin::CmHistogramInterval() {
  std::string low = FormatWinNumber(grouping.ClassStart, false);
  std::string high = FormatWinNumber(grouping.ClassEnd, false);
  TInp2Dlg dlg(this, ui::LoadString(kStrHistogramDomain), "TWOINPUT", ui::LoadString(kStrLow),
               ui::LoadString(kStrHigh), &low, &high, kInputChars + 2);
  if (dlg.Execute() != ui::kIdOk) return;
  Real lo = 0, hi = 0;
  MsgCode code = EvalText(low, lo);
  if (code == 0) code = EvalText(high, hi);
  if (code == 0 && ComputeSummaryStats() > 0) code = msg::MissesDataPoints;
  if (code == 0 && (lo > Stats().Box.Min + 1e-13L || hi < Stats().Box.Max || !(hi > lo)))
    code = msg::LeavesOutPoints;
  if (code > 0) {
    ShowMsg(code);
    return;
  }
  grouping.ClassStart = lo;
  grouping.ClassEnd = hi;
  UpdateClassWidth();
  RegroupData(1, 1);
}

void TUniWin::ShowBoxplot() {
  const int count = MultipleBoxplots ? BoxCount + 1 : 1;
  MsgCode code = 0;
  if (count > kMaxBoxes) code = msg::NoMoreRoom;
  // Constant data have their fresh five numbers: the box check below
  // names their fault.
  if (code == 0) {
    const MsgCode summary = ComputeSummaryStats();
    if (summary > 0 && summary != msg::NotEnoughVariation) code = msg::MissesDataPoints;
  }
  std::vector<Real> outliers;
  BoxRecord box;
  if (code == 0) {
    box = data.ComputeBoxRecord(outliers);
    if (box.Max - box.Min < 1e-16L) code = msg::CannotEdit;
  }
  if (code > 0) {
    ShowMsg(code);
    return;
  }
  DataBoxes.resize(static_cast<std::size_t>(count));
  DataOutliers.resize(static_cast<std::size_t>(count));
  DataBoxes[static_cast<std::size_t>(count - 1)] = box;
  DataOutliers[static_cast<std::size_t>(count - 1)] = std::move(outliers);
  CountGroupFrequencies();
  const bool first = BoxWindow == nullptr;
  if (!MakeDisplay(*this, BoxWindow, 4)) return;
  BoxWindow->UseWhiskerEnds = ShowOutliers;
  const bool relayout = first || count != BoxWindow->BoxCount;
  BoxCount = count;
  BoxWindow->SetBoxes(MakeTitle(kStrBoxplots), DataBoxes, DataOutliers, relayout);
  BoxWindow->Show();
  Redraw(*BoxWindow);
}

void TUniWin::CmBoxPercentage() {
  std::string text = FormatFixed(methods.BoxPercentage * 100, 6, 2);
  if (InputOne(kStrInput, kStrBoxPercentage, text, kInputChars) != ui::kIdOk) return;
  Real v = 0;
  const MsgCode code = EvalText(text, v);
  if (code > 0) {
    ShowMsg(code);
    return;
  }
  if (!(v <= 100 - 1e-16L && v >= 1e-16L)) {
    ShowMsg(msg::CannotUnderstand);
    return;
  }
  v /= 100;
  if (std::fabs(v - methods.BoxPercentage) < 1e-13L) return;
  methods.BoxPercentage = v;
  if (BoxWindow && BoxWindow->IsVisible()) {
    if (MultipleBoxplots) --BoxCount;  // the box shown last is made again
    ShowBoxplot();
  }
}

void TUniWin::CeBoxPercentage(ui::CommandEnabler& ce) {
  ce.Enable(methods.Quartiles == QuartileMethod::Interpolated);
}

void TUniWin::StoreOutlierMode() {
  if (!BoxWindow) return;
  BoxWindow->UseWhiskerEnds = ShowOutliers;
  if (BoxWindow->IsVisible()) Redraw(*BoxWindow);
}

void TUniWin::ShowTimePlot() {
  const int count = MultipleTimeplots ? SeriesCount + 1 : 1;
  if (count > kMaxSeries) {
    ShowMsg(msg::NoMoreRoom);
    return;
  }
  const MsgCode code = ExtractActiveValues();
  if (code > 0) {
    ShowMsg(code);
    return;
  }
  // The values as extracted run down the columns; the series reads them
  // row by row unless the table feeds column by column.
  const std::vector<Real>& v = data.Values();
  const std::size_t perRow = static_cast<std::size_t>(std::max(1, data.ValuesPerRow()));
  const std::size_t rows = v.size() / perRow;
  std::vector<Real> series(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(rows * perRow));
  if (!Table().columnAutofeed && perRow > 1)
    for (std::size_t r = 0; r < rows; ++r)
      for (std::size_t c = 0; c < perRow; ++c) series[r * perRow + c] = v[c * rows + r];
  SeriesCount = count;
  const auto slot = static_cast<std::size_t>(count);
  SeriesValues[slot] = std::move(series);
  SeriesLengths[slot] = static_cast<std::int32_t>(SeriesValues[slot].size());
  SeriesNames[slot] = DataCaption();
  if (!MakeDisplay(*this, TimeWindow, 4)) return;
  TimeWindow->SetSeries(MakeTitle(kStrTimePlot));
  TimeWindow->Show();
  Redraw(*TimeWindow);
}

void TUniWin::ShowAnovaBoxplots() {
  const bool first = AnovaBoxWindow == nullptr;
  if (!MakeDisplay(*this, AnovaBoxWindow, 4)) return;
  if (first) {
    AnovaBoxWindow->ownDecimals = true;
    AnovaBoxWindow->UseWhiskerEnds = false;
    AnovaBoxWindow->Compact = true;
    AnovaBoxWindow->BoxPercentEnabled = false;
    AnovaBoxWindow->ShowBoxPercent = false;
    AnovaBoxWindow->ShowQuantiles = false;
  }
  const bool relayout = first || Anova.K != AnovaBoxWindow->BoxCount;
  AnovaBoxWindow->SetBoxes(MakeTitle(kStrBoxplots), Anova.Boxes, Anova.Outliers, relayout);
  AnovaBoxWindow->Show();
  Redraw(*AnovaBoxWindow);
}

void TUniWin::ShowAnovaIntervals() {
  const bool first = IntervalWindow == nullptr;
  if (!MakeDisplay(*this, IntervalWindow, 4)) return;
  const bool relayout = first || Anova.K != IntervalWindow->BoxCount;
  IntervalWindow->SetBoxes(MakeTitle(386), Anova.Intervals, {}, relayout);
  IntervalWindow->Show();
  Redraw(*IntervalWindow);
}

void TUniWin::HideAnovaDisplays() {
  if (!SeeBoxplots && AnovaBoxWindow) AnovaBoxWindow->Hide();
  if (!SeeIntervals && IntervalWindow) IntervalWindow->Hide();
}

void TUniWin::HideDataDisplays() {
  DataBoxes.clear();
  DataOutliers.clear();
  if (BoxWindow) BoxWindow->Hide();
  if (TimeWindow) TimeWindow->Hide();
  if (AnovaBoxWindow) AnovaBoxWindow->Hide();
  if (IntervalWindow) IntervalWindow->Hide();
}

void TUniWin::HideOutputWindows() {
  if (HistWindow && HistWindow->IsVisible()) HistWindow->Hide();
  if (TimeWindow && TimeWindow->IsVisible()) TimeWindow->Hide();
  if (AnovaBoxWindow && AnovaBoxWindow->IsVisible()) AnovaBoxWindow->Hide();
  if (IntervalWindow && IntervalWindow->IsVisible()) IntervalWindow->Hide();
  TDat1Win::HideOutputWindows();
}

void TUniWin::DestroyDisplays() {
  if (NumGroupsDialog) {
    NumGroupsDialog->Destroy();
    delete NumGroupsDialog;
    NumGroupsDialog = nullptr;
  }
  StoreDisplayWindowSettings();
  DestroyDisplay(HistWindow);
  DestroyDisplay(BoxWindow);
  DestroyDisplay(TimeWindow);
  DestroyDisplay(PieWindow);
  DestroyDisplay(AnovaBoxWindow);
  DestroyDisplay(IntervalWindow);
}

void TUniWin::StoreDisplayWindowSettings() {
  auto& e = settings.ints;
  if (HistWindow) {
    e[kEntryTopLabels] = HistWindow->TopLabels;
    e[kEntryBottomLabels] = HistWindow->BottomLabels;
    e[kEntryTopDecimals] = HistWindow->TopDecimals;
    e[kEntryBottomDecimals] = HistWindow->BottomDecimals;
    e[kEntryBulletSize] = HistWindow->bulletSize;
    e[kEntryHistDecimals] = HistWindow->numberFormat.decimals;
  }
  if (BoxWindow) {
    e[kEntryOutlierSize] = BoxWindow->bulletSize;
    e[kEntryBoxDecimals] = BoxWindow->numberFormat.decimals;
  }
  if (TimeWindow) e[kEntryTimeDecimals] = TimeWindow->numberFormat.decimals;
}

bool TUniWin::CanClose() {
  // A changed display setting travels in the data's file, so it counts as
  // a change of the data.
  for (TBasWin* w : std::initializer_list<TBasWin*>{HistWindow, BoxWindow, TimeWindow, PieWindow})
    if (w && w->modified) modified = true;
  if (!TDat1Win::CanClose()) return false;
  for (TBasWin* w : std::initializer_list<TBasWin*>{HistWindow, BoxWindow, TimeWindow, PieWindow})
    if (w) w->modified = false;
  return true;
}
