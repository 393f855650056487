// The display windows of the one-variable data window: the histogram, the
// box plots, the time plot and the pie chart of its data, and the box plots
// and intervals of its analysis of variance.
#include "onevar/uni_displays.h"

#include <algorithm>
#include <cmath>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/placement.h"
#include "core/random.h"
#include "core/window_slots.h"
#include "framework/dialogs.h"
#include "framework/textwin.h"
#include "onevar/tuniwin.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "settings/palette.h"
#include "settings/settingsfile.h"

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
// The grid dialog's range of the number of polar sectors.
constexpr int kMinPolarSectors = 4;
constexpr int kMaxPolarSectors = 100;
// The analysis windows' own font for their labels.
constexpr int kAnovaFontSlot = 9;

// x = S - r, y = T + r, width S, height S * heightFifths / 5, with S two
// thirds of the screen height, T a caption and a menu bar, r random 0..59.
void PlaceDisplay(ui::Window& w, int heightFifths) {
  const ui::ScreenMetrics screen = ui::GetScreenMetrics();
  const int s = screen.height * 2 / 3;
  const int r = PlacementDraw() % 60;
  const ui::Rect place = KeepOnScreen(s - r, 48 + r, s, s * heightFifths / 5);
  w.MoveWindow(place.left, place.top, place.Width(), place.Height());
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

void CopyFontSlot(const TFontWin& from, int fromSlot, TFontWin& to, int toSlot) {
  const auto f = static_cast<std::size_t>(fromSlot);
  const auto t = static_cast<std::size_t>(toSlot);
  to.fontSlots.logFont[t] = from.fontSlots.logFont[f];
  to.fontSlots.pointSize[t] = from.fontSlots.pointSize[f];
  to.fontSlots.color[t] = from.fontSlots.color[f];
}

namespace {

// A graph-background entry as the window's background role; an entry a
// damaged file gave outside the palette leaves the role as it is.
void TakeBackground(TBasWin& w, std::int16_t entry) {
  if (entry < 0 || entry >= kPaletteSize) return;
  w.colorRoles[kRoleBackground] = entry;
  if (w.IsCreated()) w.SetBackgroundColor(w.RoleColor(kRoleBackground));
}

void TakeRole(TBasWin& w, int role, const TBasWin& from, int fromRole) {
  w.colorRoles[static_cast<std::size_t>(role)] =
      from.colorRoles[static_cast<std::size_t>(fromRole)];
}

}  // namespace

// ------------------------------------------------------------ windows

THistWin::THistWin(TUniWin* owner, std::string_view title)
    : THistWindow(owner, title), owner_(owner) {
  closeHides = true;
  sizeRemembered = true;  // its size travels in the owner's file
  // Its y is a count: the Coordinates read-out shows it whole.
  integerY = true;
}

void THistWin::CopyOwnerSettings() {
  const TUniWin& o = *owner_;
  TakeRole(*this, kRoleOverlay, o, kOwnerRoleHistOverlay);
  TakeRole(*this, kRoleBars, o, kOwnerRoleHistBars);
  TakeRole(*this, kRoleHistBackground, o, kOwnerRoleHistBackground);
  TakeRole(*this, kRolePolygon, o, kOwnerRoleHistPolygon);
  const auto& e = o.settings.ints;
  TopLabels = DisplaySetting(e[kEntryTopLabels], 0, 2, TopLabels);
  BottomLabels = DisplaySetting(e[kEntryBottomLabels], 0, 2, BottomLabels);
  TopDecimals = DisplaySetting(e[kEntryTopDecimals], 0, 16, TopDecimals);
  BottomDecimals = DisplaySetting(e[kEntryBottomDecimals], 0, 16, BottomDecimals);
  bulletSize = static_cast<std::int16_t>(DisplaySetting(e[kEntryBulletSize], 1, 12, bulletSize));
  CopyFontSlot(o, kBarLabelFontSlot, *this, kBarLabelFontSlot);
  CopyFontSlot(o, kFrameTextFontSlot, *this, kFrameTextFontSlot);
  TakeBackground(*this, o.GraphBackgrounds[kBackgroundHist]);
  UpdateMenuChecks(false);
}

void THistWin::SetData(const std::string& title, const HistogramInput& in) {
  Name(*this, title);
  numberFormat.decimals = static_cast<std::int16_t>(
      DisplaySetting(owner_->settings.ints[kEntryHistDecimals], 0, 16, 3));
  SetHistogram(in);
}

void THistWin::SetBottomLabels(int mode) {
  THistWindow::SetBottomLabels(mode);
  owner_->SetDisplayEntry(kEntryBottomLabels, BottomLabels);
}

void THistWin::SetTopLabels(int mode) {
  THistWindow::SetTopLabels(mode);
  owner_->SetDisplayEntry(kEntryTopLabels, TopLabels);
}

void THistWin::Hide() {
  owner_->StoreDisplaySettings();
  THistWindow::Hide();
}

void THistWin::FormatChanged() {
  owner_->SetDisplayEntry(kEntryHistDecimals, numberFormat.decimals);
  modified = true;
  THistWindow::FormatChanged();
}

void THistWin::PropagateBulletSize() {
  // One entry for the histogram's bullets and the time plot's icons: the
  // time plot takes it when it is next shown.
  owner_->SetDisplayEntry(kEntryBulletSize, bulletSize);
  modified = true;
}

TBoxxWin::TBoxxWin(TUniWin* owner, std::string_view title) : TBoxWin(owner, title), owner_(owner) {
  closeHides = true;
  sizeRemembered = true;  // its size travels in the owner's file
}

void TBoxxWin::CopyOwnerSettings() {
  const TUniWin& o = *owner_;
  const auto& e = o.settings.ints;
  CopyFontSlot(o, kOwnerFontBox, *this, kBoxLabelFontSlot);
  TakeBackground(*this, o.GraphBackgrounds[kBackgroundBox]);
  TakeRole(*this, kRoleBoxOutline, o, kOwnerRoleBoxOutline);
  TakeRole(*this, kRoleBoxBackground, o, kOwnerRoleBoxBackground);
  TakeRole(*this, kRoleGridlines, o, kOwnerRoleBoxGrid);
  bulletSize = static_cast<std::int16_t>(DisplaySetting(e[kEntryOutlierSize], 1, 21, 2));
  numberFormat.decimals = static_cast<std::int16_t>(DisplaySetting(e[kEntryBoxDecimals], 0, 16, 4));
  printSpecs = o.printSpecs;
  if (analysisWindow) {
    // The groups' labels keep the owner's colour in this window's own
    // face and size.
    numberFormat.decimals = kAnovaDecimals;
    fontSlots.logFont[kBoxLabelFontSlot] = fontSlots.logFont[kAnovaFontSlot];
    fontSlots.pointSize[kBoxLabelFontSlot] = fontSlots.pointSize[kAnovaFontSlot];
  }
}

void TBoxxWin::SetBoxes(const std::string& title, std::span<const BoxRecord> boxes,
                        std::span<const std::vector<Real>> outliers, bool relayout) {
  CopyOwnerSettings();
  Name(*this, title);
  TBoxWin::SetBoxes(boxes, outliers);
  if (relayout) FitWindowHeight();
}

void TBoxxWin::Hide() {
  owner_->StoreDisplaySettings();
  TBoxWin::Hide();
}

void TBoxxWin::FormatChanged() {
  owner_->SetDisplayEntry(kEntryBoxDecimals, numberFormat.decimals);
  MarkSettingChanged();
  TBoxWin::FormatChanged();
}

void TBoxxWin::PropagateBulletSize() {
  owner_->SetDisplayEntry(kEntryOutlierSize, bulletSize);
  MarkSettingChanged();
}

void TBoxxWin::MarkSettingChanged() {
  modified = true;
  // The owner asks about the modified marks of its data displays only: the
  // analysis windows' choice lives in the owner's entries, so the owner
  // itself has changed, or closing it would lose the choice unasked.
  if (analysisWindow) owner_->modified = true;
}

TIntervalWin::TIntervalWin(TUniWin* owner, std::string_view title) : TBoxxWin(owner, title) {
  IntervalMode = true;
  Compact = true;
  ShowGrid = true;
  ShowQuantiles = false;
  BoxPercentEnabled = false;
  ShowBoxPercent = false;
  analysisWindow = true;
  // The intervals' own identity: the interval menu (no quantiles or
  // outliers to set; print format, printer, help and close), kind and file.
  windowFileKind = KindNumber(WindowFileKind::IntervalWin);
  menuName = "CONFMENU";
  helpNames[1] = "conf.ini";
  epsCreator = svgTitle = "Morvanta confidence intervals";
  helpNames[0] = "MEANINTHELP";
  printSpecs = owner->printSpecs;
}

TTimeWin::TTimeWin(TUniWin* owner, std::string_view title) : TTimWin(owner, title), owner_(owner) {
  closeHides = true;
  sizeRemembered = true;  // its size travels in the owner's file
}

void TTimeWin::CopyOwnerSettings() {
  const TUniWin& o = *owner_;
  const auto& e = o.settings.ints;
  CopyFontSlot(o, kOwnerFontTime, *this, kTimeFontSlot);
  TakeBackground(*this, o.GraphBackgrounds[kBackgroundTime]);
  TakeRole(*this, kRoleIcons, o, kOwnerRoleTimeIcons);
  bulletSize = static_cast<std::int16_t>(DisplaySetting(e[kEntryBulletSize], 1, 12, 2));
  numberFormat.decimals =
      static_cast<std::int16_t>(DisplaySetting(e[kEntryTimeDecimals], 0, 16, 4));
  connect = o.settings.reals[kRealEntryConnect] < 0;
  printSpecs = o.printSpecs;
  UpdateMenuChecks(false);
}

void TTimeWin::SetSeries(const std::string& title) {
  CopyOwnerSettings();
  Name(*this, title);
  std::vector<TimeSeries> series;
  for (int s = 1; s <= owner_->SeriesCount && s < kTimeSeriesSlots; ++s)
    series.push_back({owner_->SeriesNames[s], owner_->SeriesValues[s]});
  TTimWin::SetSeries(std::move(series));
}

void TTimeWin::SetupWindow() {
  TTimWin::SetupWindow();
  // Its file is written but, as a display window, never read back here.
  const std::int32_t sectors = blocks.standard.ints[1][1];
  if (settingsRead && sectors >= kMinPolarSectors && sectors <= kMaxPolarSectors)
    polarSectors = static_cast<std::int16_t>(sectors);
}

void TTimeWin::Destroy() {
  blocks.standard.ints[1][1] = polarSectors;
  TTimWin::Destroy();
}

void TTimeWin::Hide() {
  owner_->StoreDisplaySettings();
  TTimWin::Hide();
}

void TTimeWin::FormatChanged() {
  owner_->SetDisplayEntry(kEntryTimeDecimals, numberFormat.decimals);
  modified = true;
  TTimWin::FormatChanged();
}

void TTimeWin::PropagateBulletSize() {
  owner_->SetDisplayEntry(kEntryBulletSize, bulletSize);
  modified = true;
}

void TTimeWin::ToggleConnect() {
  TTimWin::ToggleConnect();
  owner_->SetTimeConnect(connect);
  modified = true;
}

TPieeWin::TPieeWin(TUniWin* owner, std::string_view title) : TPieWin(owner, title), owner_(owner) {
  closeHides = true;
  sizeRemembered = true;  // its size travels in the owner's file
}

void TPieeWin::CopyOwnerSettings() {
  CopyFontSlot(*owner_, kOwnerFontPie, *this, kPieFontSlot);
  numberFormat.decimals = static_cast<std::int16_t>(
      DisplaySetting(owner_->settings.ints[kEntryHistDecimals], 0, 16, 3));
}

void TPieeWin::SetData(const std::string& title) {
  CopyOwnerSettings();
  Name(*this, title);
  SetCounts(owner_->frequencies.Counts, owner_->Stats().Count);
}

void TPieeWin::Hide() {
  owner_->StoreDisplaySettings();
  TPieWin::Hide();
}

// ------------------------------------------------------------ the owner

void TUniWin::SetDisplayEntry(int entry, int value) {
  settings.ints[entry] = value;
}

void TUniWin::SetTimeConnect(bool connect) {
  settings.reals[kRealEntryConnect] = connect ? -1 : 0;
}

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
  // What the data's file holds for it: its texts, pictures and place.
  owner.RestoreDisplaySections();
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
    if (Stats().SdN < TinyTolerance) return msg::NotEnoughVariation;
    code = CountGroupFrequencies();
    if (code > 0) return code;
  }
  if (!MakeDisplay(*this, HistWindow, 5)) return 0;
  if (copySettings) HistWindow->CopyOwnerSettings();
  HistWindow->SetData(MakeTitle(kStrHistogram),
                      HistogramInputFor(Stats(), grouping, frequencies, DataCaption()));
  Present(*HistWindow);
  Redraw(*HistWindow);
  return 0;
}

MsgCode TUniWin::ShowPieChart(bool recompute) {
  if (recompute) {
    ComputeSummaryStats();
    if (Stats().SdN < TinyTolerance) return msg::NotEnoughVariation;
    const MsgCode code = CountGroupFrequencies();
    if (code > 0) return code;
  }
  if (!MakeDisplay(*this, PieWindow, 5)) return 0;
  PieWindow->SetData(MakeTitle(kStrPieChart));
  Present(*PieWindow);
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
  NumGroupsDialog->SetRange(groupRangeUpper_);
  NumGroupsDialog->SetCaption(MakeTitle(kStrHistogram));
  NumGroupsDialog->Show();
}

void TUniWin::UpdateGroupRange() {
  groupRangeUpper_ = std::min(2 * grouping.GroupCount, kMaxGroupCount);
  if (NumGroupsDialog) NumGroupsDialog->SetRange(groupRangeUpper_);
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
  if (code == 0 && (lo > Stats().Box.Min + SmallTolerance || hi < Stats().Box.Max || !(hi > lo)))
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
  // Statistics that cannot be computed, constant data included, leave no
  // box to draw.
  if (code == 0 && ComputeSummaryStats() > 0) code = msg::MissesDataPoints;
  std::vector<Real> outliers;
  BoxRecord box;
  if (code == 0) {
    box = data.ComputeBoxRecord(outliers);
    if (box.Max - box.Min < TinyTolerance) code = msg::CannotEdit;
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
  if (!BoxWindow) boxPlaceGiven_ = true;
  if (!MakeDisplay(*this, BoxWindow, 4)) return;
  BoxWindow->UseWhiskerEnds = ShowOutliers;
  // A window just given its place (its first, or the data file's) shows at
  // that place; later a new number of boxes fits its height to them.
  const bool relayout = !boxPlaceGiven_ && count != BoxWindow->BoxCount;
  boxPlaceGiven_ = false;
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
  if (!(v <= 100 - TinyTolerance && v >= TinyTolerance)) {
    ShowMsg(msg::CannotUnderstand);
    return;
  }
  v /= 100;
  if (std::fabs(v - methods.BoxPercentage) < SmallTolerance) return;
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
  // The values as extracted run row by row, each row left to right; a table
  // that feeds column by column reads them down the columns instead.
  const std::vector<Real>& v = data.Values();
  const std::size_t perRow = static_cast<std::size_t>(std::max(1, data.ValuesPerRow()));
  const std::size_t rows = v.size() / perRow;
  std::vector<Real> series(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(rows * perRow));
  if (Table().columnAutofeed && perRow > 1)
    for (std::size_t r = 0; r < rows; ++r)
      for (std::size_t c = 0; c < perRow; ++c) series[c * rows + r] = v[r * perRow + c];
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
    AnovaBoxWindow->analysisWindow = true;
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

void TUniWin::HideOwnedWindows() {
  // A data window another window opened goes away whole: nothing it owns
  // stays on the screen without it.
  for (TBasWin* w : std::initializer_list<TBasWin*>{HistWindow, BoxWindow, TimeWindow, PieWindow,
                                                    AnovaBoxWindow, IntervalWindow})
    if (w && w->IsVisible()) w->Hide();
  if (NumGroupsDialog && NumGroupsDialog->IsVisible()) NumGroupsDialog->Hide();
  TDat1Win::HideOutputWindows();
}

namespace {

// " [name]" as the titles of the owned windows carry it.
std::string TitleName(const TUniWin& w) {
  const std::string t = w.MakeTitle(kStrHistogram);
  const auto at = t.find(" [");
  return at == std::string::npos ? std::string() : t.substr(at);
}

// The first `before` in a title becomes `after`; false when it has none.
bool Rename(std::string& title, const std::string& before, const std::string& after) {
  const auto at = title.find(before);
  if (before.empty() || at == std::string::npos) return false;
  title.replace(at, before.size(), after);
  return true;
}

}  // namespace

bool TUniWin::Save() {
  const std::string before = TitleName(*this);
  if (!TDat1Win::Save()) return false;
  RetitleOwnedWindows(before);
  return true;
}

void TUniWin::RetitleOwnedWindows(const std::string& before) {
  const std::string after = TitleName(*this);
  if (before == after) return;
  for (TTextWin* w :
       {StatsTextWin, QuantileTextWin, StemTextWin, TestTextWin, AnovaTextWin, FrequencyTextWin}) {
    if (!w) continue;
    std::string title = w->GetCaption();
    if (!Rename(title, before, after)) continue;
    w->SetCaption(title);
    w->captionText = title;
  }
  for (TBasWin* w : std::initializer_list<TBasWin*>{HistWindow, BoxWindow, TimeWindow, PieWindow,
                                                    AnovaBoxWindow, IntervalWindow}) {
    if (!w) continue;
    std::string title = w->GetCaption();
    if (!Rename(title, before, after)) continue;
    w->SetFileName(title);
    w->SetCaption(title);
  }
  if (NumGroupsDialog) {
    std::string title = NumGroupsDialog->GetCaption();
    if (Rename(title, before, after)) NumGroupsDialog->SetCaption(title);
  }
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
  // The bullet size of the histogram and the icon size of the time plot
  // share entry 15: it is written when either changes (PropagateBulletSize),
  // never here, so the window changed last is the one that counts.
  if (HistWindow) {
    THistWin& h = *HistWindow;
    e[kEntryTopLabels] = h.TopLabels;
    e[kEntryBottomLabels] = h.BottomLabels;
    e[kEntryTopDecimals] = h.TopDecimals;
    e[kEntryBottomDecimals] = h.BottomDecimals;
    e[kEntryHistDecimals] = h.numberFormat.decimals;
    TakeRole(*this, kOwnerRoleHistOverlay, h, kRoleOverlay);
    TakeRole(*this, kOwnerRoleHistBars, h, kRoleBars);
    TakeRole(*this, kOwnerRoleHistBackground, h, kRoleHistBackground);
    TakeRole(*this, kOwnerRoleHistPolygon, h, kRolePolygon);
    CopyFontSlot(h, kBarLabelFontSlot, *this, kBarLabelFontSlot);
    CopyFontSlot(h, kFrameTextFontSlot, *this, kFrameTextFontSlot);
    GraphBackgrounds[kBackgroundHist] = h.colorRoles[kRoleBackground];
  }
  // The outlier size and decimals of the box plots (entries 14 and 16) are
  // shared by the data's and the analysis's box plots and written when
  // either changes them, never here, for the same reason.
  if (BoxWindow) {
    TBoxxWin& b = *BoxWindow;
    TakeRole(*this, kOwnerRoleBoxOutline, b, kRoleBoxOutline);
    TakeRole(*this, kOwnerRoleBoxBackground, b, kRoleBoxBackground);
    TakeRole(*this, kOwnerRoleBoxGrid, b, kRoleGridlines);
    CopyFontSlot(b, kBoxLabelFontSlot, *this, kOwnerFontBox);
    GraphBackgrounds[kBackgroundBox] = b.colorRoles[kRoleBackground];
  }
  if (TimeWindow) {
    TTimeWin& t = *TimeWindow;
    e[kEntryTimeDecimals] = t.numberFormat.decimals;
    settings.reals[kRealEntryConnect] = t.connect ? -1 : 0;
    TakeRole(*this, kOwnerRoleTimeIcons, t, kRoleIcons);
    CopyFontSlot(t, kTimeFontSlot, *this, kOwnerFontTime);
    GraphBackgrounds[kBackgroundTime] = t.colorRoles[kRoleBackground];
  }
  if (PieWindow) CopyFontSlot(*PieWindow, kPieFontSlot, *this, kOwnerFontPie);
}

void TUniWin::ApplyDisplaySettings() {
  // The file's settings reach the windows now: a save before they are next
  // shown would otherwise write their old settings over the file's.
  if (HistWindow) HistWindow->CopyOwnerSettings();
  if (BoxWindow) BoxWindow->CopyOwnerSettings();
  if (TimeWindow) TimeWindow->CopyOwnerSettings();
  if (PieWindow) PieWindow->CopyOwnerSettings();
  for (TBasWin* w : DataDisplays())
    if (w) w->RepaintPicture();
}

std::array<TBasWin*, kDisplaySectionWindows> TUniWin::DataDisplays() const {
  return {HistWindow, BoxWindow, TimeWindow, PieWindow};
}

void TUniWin::CollectDisplaySections() {
  const auto windows = DataDisplays();
  for (std::size_t i = 0; i < windows.size(); ++i) {
    TBasWin* w = windows[i];
    // A window never made keeps what the file gave it.
    if (!w) continue;
    display.textLists[i] = w->texts;
    display.pictureLists[i] = w->pictures;
    w->GetPlacement(display.placements[i]);
  }
}

void TUniWin::RestoreDisplaySections() {
  const ui::ScreenMetrics screen = ui::GetScreenMetrics();
  const auto windows = DataDisplays();
  for (std::size_t i = 0; i < windows.size(); ++i) {
    TBasWin* w = windows[i];
    if (!w || sectionsApplied_[i]) continue;
    sectionsApplied_[i] = true;
    w->texts = display.textLists[i];
    w->pictures = display.pictureLists[i];
    // A place the file did not hold, or one off this screen, leaves the
    // window where it is.
    const WindowPlacement& p = display.placements[i];
    if (static_cast<int>(i) < display.placementsRead &&
        PlacementFitsScreen(p, screen.width, screen.height)) {
      w->PlaceWindow(p.x, p.y, p.width, p.height, p.zoomed);
      if (w == BoxWindow) boxPlaceGiven_ = true;
    }
    w->RepaintPicture();
  }
}

std::array<bool, kDisplaySectionWindows> TUniWin::DisplayModified() const {
  std::array<bool, kDisplaySectionWindows> marks{};
  const auto windows = DataDisplays();
  for (std::size_t i = 0; i < windows.size(); ++i) marks[i] = windows[i] && windows[i]->modified;
  return marks;
}

bool TUniWin::QuerySave() {
  // A changed display setting, text or picture travels in the data's file,
  // so it counts as a change of the data (also when the main frame asks
  // before it closes).
  for (bool m : DisplayModified())
    if (m) modified = true;
  return TDat1Win::QuerySave();
}

bool TUniWin::CanClose() {
  if (!TDat1Win::CanClose()) return false;
  // Saved, or the user chose not to: the marks have been answered.
  ClearModified();
  return true;
}

void TUniWin::ClearModified() {
  TDat1Win::ClearModified();
  for (TBasWin* w : DataDisplays())
    if (w) w->modified = false;
}
