// The "1-var data" window and its two variants.
#include "onevar/tuniwin.h"
#include "framework/dialogs.h"

#include <algorithm>

#include "core/random.h"
#include "framework/textwin.h"
#include "platform/screen.h"

namespace {

// Entries of the second int block of "mv1.ini".
enum WindowEntry {
  kEntryColumnAutofeed = 0,
  kEntryUpwards = 1,
  kEntryBulletSize = 2,
  kEntryQuartileMethod = 3,
  kEntryFieldWidth = 4,
  kEntryDecimals = 5,
  kEntryButtonMode = 6,
  kEntryUseDefaults = 7,
  kEntryFillMode = 8,
  kEntryShowOutliers = 9,
};

}  // namespace

TUniWin::TUniWin(ui::Window* parent, std::string_view title, int rows, int cols, Real lower,
                 Real upper)
    : TDat1Win(parent, title, rows, cols, lower, upper) {
  menuName = "UNIMENUX";
  helpNames[1] = "mv1.ini";
  helpNames[3] = "MATEDITHELP";
  helpNames[4] = "DISPHELP";
  helpNames[5] = "STATSHELP";
  helpNames[6] = "MISCHELP";
  notebookEnabled = true;
}

TUniWin::~TUniWin() = default;

const ui::MessageMapBase& TUniWin::Map() {
  static const ui::MessageMap<TUniWin> map(
      &TDat1Win::Map(), {
                            {kCmSeeBoxplots, &TUniWin::CmSeeBoxplots},
                            {kCmSeeBoxplots, &TUniWin::CeSeeBoxplots},
                            {kCmSeeIntervals, &TUniWin::CmSeeIntervals},
                            {kCmSeeIntervals, &TUniWin::CeSeeIntervals},
                            {kCmAnovaBalanced, &TUniWin::CmAnovaBalanced},
                            {kCmAnovaBalanced, &TUniWin::CeAnovaBalanced},
                            {kCmAnovaUnbalanced, &TUniWin::CmAnovaUnbalanced},
                            {kCmAnovaUnbalanced, &TUniWin::CeAnovaUnbalanced},
                            {kCmNumberOfGroups, &TUniWin::CmNumberOfGroups},
                            {kCmHistogramInterval, &TUniWin::CmHistogramInterval},
                            {kCmNormalityTest, &TUniWin::CmNormalityTest},
                            {kCmNormalityTest, &TUniWin::CeNormalityTest},
                            {kCmBoxplot, &TUniWin::CmBoxplot},
                            {kCmHistogram, &TUniWin::CmHistogram},
                            {kCmPieChart, &TUniWin::CmPieChart},
                            {kCmTimeplot, &TUniWin::CmTimeplot},
                            {kCmTimeplot, &TUniWin::CeTimeplot},
                            {kCmOneWayTable, &TUniWin::CmOneWayTable},
                            {kCmTwoWayTable, &TUniWin::CmTwoWayTable},
                            {kCmBoxPercentage, &TUniWin::CmBoxPercentage},
                            {kCmBoxPercentage, &TUniWin::CeBoxPercentage},
                        });
  return map;
}

// ------------------------------------------------------------ life

void TUniWin::SetupWindow() {
  TDat1Win::SetupWindow();
  if (settingsRead) RestoreWindowSettings();
  // A file named at the start brought its own choices; a new table starts
  // with all cells active and the default grouping.
  if (!fileLoaded_) LoadOneVarSettings(false);
  UpdateMenuChecks(true);
}

void TUniWin::Destroy() {
  DestroyDisplays();
  StoreWindowSettings();
  TDat1Win::Destroy();
}

void TUniWin::StoreWindowSettings() {
  auto& e = blocks.standard.ints[1];
  e[kEntryColumnAutofeed] = Table().columnAutofeed ? 1 : 0;
  e[kEntryUpwards] = Table().upwards ? 1 : 0;
  e[kEntryBulletSize] = bulletSize;
  e[kEntryQuartileMethod] = static_cast<std::int32_t>(methods.Quartiles);
  e[kEntryFieldWidth] = numberFormat.width;
  e[kEntryDecimals] = numberFormat.decimals;
  e[kEntryButtonMode] = buttonMode;
  e[kEntryUseDefaults] = useDefaults ? 1 : 0;
  e[kEntryFillMode] = fill.mode;
  e[kEntryShowOutliers] = ShowOutliers ? 1 : 0;
}

void TUniWin::RestoreWindowSettings() {
  const auto& e = blocks.standard.ints[1];
  Table().columnAutofeed = e[kEntryColumnAutofeed] != 0;
  Table().upwards = e[kEntryUpwards] != 0;
  // Values a damaged or foreign file may hold are kept within what the
  // window can show.
  if (e[kEntryBulletSize] >= 1 && e[kEntryBulletSize] <= 12)
    bulletSize = static_cast<std::int16_t>(e[kEntryBulletSize]);
  if (e[kEntryQuartileMethod] >= 0 && e[kEntryQuartileMethod] <= 3)
    methods.Quartiles = static_cast<QuartileMethod>(e[kEntryQuartileMethod]);
  if (e[kEntryFieldWidth] >= 1 && e[kEntryFieldWidth] <= 40)
    numberFormat.width = static_cast<std::int16_t>(e[kEntryFieldWidth]);
  if (e[kEntryDecimals] >= 0 && e[kEntryDecimals] <= 18)
    numberFormat.decimals = static_cast<std::int16_t>(e[kEntryDecimals]);
  if (e[kEntryButtonMode] >= 0 && e[kEntryButtonMode] <= 126)
    buttonMode = static_cast<std::int16_t>(e[kEntryButtonMode]);
  useDefaults = e[kEntryUseDefaults] != 0;
  fill.mode = e[kEntryFillMode] >= 0 && e[kEntryFillMode] <= 2 ? e[kEntryFillMode] : 1;
  ShowOutliers = e[kEntryShowOutliers] != 0;
  SetZeroTolerance();
  LayoutGrid();
}

void TUniWin::RemoveCloseItem() {
  RemoveMenuItem(kCmClose);
}

// ------------------------------------------------------------ the file

bool TUniWin::WriteFile() {
  StoreOneVarSettings();
  StoreDisplaySettings();
  return TMatWin::WriteFile();
}

void TUniWin::StoreDisplaySettings() {
  // The label modes and decimals of the display windows (entries 10..18)
  // stay as the file or the defaults gave them until those windows exist.
  StoreDisplayWindowSettings();
  settings.ints[19] = kMatrixMarker;
}

MsgCode TUniWin::ReadFile() {
  staging_ = OneVarFileSections();
  const MsgCode code = TDat1Win::ReadFile();
  if (code <= 0) fileLoaded_ = true;
  return code;
}

void TUniWin::FileRead() {
  display = staging_;
}

bool TUniWin::ReadGraphTexts(ByteReader& r, bool multi) {
  return staging_.ReadGraphTexts(r, multi);
}

bool TUniWin::ReadGraphPictures(ByteReader& r, bool multi) {
  return staging_.ReadGraphPictures(r, multi);
}

bool TUniWin::ReadGraphSettings(ByteReader& r, bool multi) {
  staging_.fileVersion = MatrixFileSections::fileVersion;
  // Placements a file does not hold stay as the window has them.
  staging_.placements = display.placements;
  return staging_.ReadGraphSettings(r, multi);
}

// ------------------------------------------------------------ changes

void TUniWin::FollowCellEdit(int row, int column) {
  const ActiveChoice c = Choice();
  const DataMatrix& t = Table();
  bool derived = false;
  for (int k = 0; k < t.Cols() && !derived; ++k) derived = t.IsDerived(k);
  const UndoStep* step = t.LastUndo();
  const bool plainValue = !c.Grouped && !derived && column != c.RestrictionColumn && step &&
                          step->kind == undo::Cell && step->first == row && step->last == column &&
                          step->savedCells.size() == 1;
  if (plainValue) {
    const bool inData = (!c.OneColumn || column == c.DataColumn) && RowActive(row);
    // A cell outside the data changes none of its statistics.
    if (!inData) return;
    MsgCode code = 0;
    if (data.ReplaceValue(step->savedCells[0], t.At(row, column), methods, code)) return;
  }
  ComputeSummaryStats();
}

void TUniWin::CellChanged(int row, int column) {
  TDat1Win::CellChanged(row, column);
  if (active.Grouped) {
    const ActiveChoice c = Choice();
    if (!FrequenciesValid(c.FrequencyColumn) || !ColumnIncreasing(c.DataColumn)) {
      active.Grouped = false;
      UpdateMenuChecks(true);
      NotifyOwner();
    }
  }
  FollowCellEdit(row, column);
  // A value beyond the classes widens them to half a class beyond the new
  // extremes, the classes keeping their number.
  const Real v = Table().At(row, column);
  if (v < grouping.ClassStart || v > grouping.ClassEnd) {
    const BoxRecord& box = data.Stats.Box;
    const Real h = (box.Max - box.Min) / (grouping.GroupCount - 1) / 2;
    if (h > 0) {
      grouping.ClassStart = box.Min - h;
      grouping.ClassEnd = box.Max + h;
      UpdateClassWidth();
    }
  }
  BoxCount = 0;
  HideDataDisplays();
  HideReport(StemTextWin);
  HideReport(TestTextWin);
  HideReport(AnovaTextWin);
  if (StatsTextWin && StatsTextWin->IsVisible()) ShowCurrentOverall();
  if (FrequencyTextWin && FrequencyTextWin->IsVisible()) CountGroupFrequencies();
  RegroupData(false, true);
  NotifyOwner();
}

void TUniWin::RegroupData(int recompute, int copySettings) {
  recompute = RegroupDisplays(recompute, copySettings);
  if (FrequencyTextWin && FrequencyTextWin->IsVisible()) ShowFrequencyTable(recompute != 0);
}

void TUniWin::ToggleOutliers() {
  ShowOutliers = !ShowOutliers;
  UpdateMenuChecks(true);
  StoreOutlierMode();
}

void TUniWin::UpdateMenuChecks(bool redrawMenuBar) {
  TDat1Win::UpdateMenuChecks(redrawMenuBar);
}

void TUniWin::CmSeeBoxplots() {
  SeeBoxplots = !SeeBoxplots;
  UpdateMenuChecks(true);
  HideAnovaDisplays();
}

void TUniWin::CmSeeIntervals() {
  SeeIntervals = !SeeIntervals;
  UpdateMenuChecks(true);
  HideAnovaDisplays();
}

// ------------------------------------------------------------ variants

namespace {

// x at random within 80 pixels of the left, y below a caption and a menu
// bar, height two thirds of the screen.
void PlaceOwnedDataWindow(TUniWin& w, int widthTwelfths) {
  const ui::ScreenMetrics screen = ui::GetScreenMetrics();
  const int s = screen.height * 2 / 3;
  const int t = 48;
  SetPlacement(w.placement, PlacementDraw() % 80, t + PlacementDraw() % 30, s * widthTwelfths / 12, s, 0);
  w.numberFormat.decimals = 2;
  w.numberFormat.width = 7;
  w.helpNames[1] = "stat.ini";
}

}  // namespace

TUniWinX::TUniWinX(ui::Window* parent, std::string_view title, int rows, int cols, Real lower,
                   Real upper)
    : TUniWin(parent, title, rows, cols, lower, upper) {
  PlaceOwnedDataWindow(*this, 7);
}

void TUniWinX::Hide() {
  HideReport(FrequencyTextWin);
  TUniWin::Hide();
}

TStatWin::TStatWin(ui::Window* parent, std::string_view title, int rows, int cols, Real lower,
                   Real upper)
    : TUniWin(parent, title, rows, cols, lower, upper) {
  menuName = "SIMSTATMENU";
  PlaceOwnedDataWindow(*this, 10);
}

void TStatWin::Hide() {
  HideReport(FrequencyTextWin);
  TUniWin::Hide();
}
