// The "1-var data" window and its two variants.
#include "onevar/tuniwin.h"

#include <algorithm>

#include "core/random.h"
#include "framework/dialogs.h"
#include "framework/textwin.h"
#include "onevar/uni_displays.h"
#include "platform/screen.h"

namespace {

// Entries of the second int block of "mv1.ini".
enum WindowEntry {
  kIniColumnAutofeed = 0,
  kIniUpwards = 1,
  kIniBulletSize = 2,
  kIniQuartileMethod = 3,
  kIniFieldWidth = 4,
  kIniDecimals = 5,
  kIniButtonMode = 6,
  kIniUseDefaults = 7,
  kIniFillMode = 8,
  kIniShowOutliers = 9,
};

// Palette entry of the histogram's background (a light grey).
constexpr std::int16_t kHistBackgroundEntry = 34;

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
  // The histogram's background as the owner keeps it.
  colorRoles[kOwnerRoleHistBackground] = kHistBackgroundEntry;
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
  if (!fileLoaded_) {
    LoadOneVarSettings(false);
    // The box plot's grid role as the owner keeps it; a file brings its own.
    colorRoles[kOwnerRoleBoxGrid] = 0;
  }
  UpdateMenuChecks(true);
}

void TUniWin::Destroy() {
  DestroyDisplays();
  StoreWindowSettings();
  TDat1Win::Destroy();
}

void TUniWin::StoreWindowSettings() {
  auto& e = blocks.standard.ints[1];
  e[kIniColumnAutofeed] = Table().columnAutofeed ? 1 : 0;
  e[kIniUpwards] = Table().upwards ? 1 : 0;
  e[kIniBulletSize] = bulletSize;
  e[kIniQuartileMethod] = static_cast<std::int32_t>(methods.Quartiles);
  e[kIniFieldWidth] = numberFormat.width;
  e[kIniDecimals] = numberFormat.decimals;
  e[kIniButtonMode] = buttonMode;
  e[kIniUseDefaults] = useDefaults ? 1 : 0;
  e[kIniFillMode] = fill.mode;
  e[kIniShowOutliers] = ShowOutliers ? 1 : 0;
}

void TUniWin::RestoreWindowSettings() {
  const auto& e = blocks.standard.ints[1];
  Table().columnAutofeed = e[kIniColumnAutofeed] != 0;
  Table().upwards = e[kIniUpwards] != 0;
  // Values a damaged or foreign file may hold are kept within what the
  // window can show.
  if (e[kIniBulletSize] >= 1 && e[kIniBulletSize] <= 12)
    bulletSize = static_cast<std::int16_t>(e[kIniBulletSize]);
  if (e[kIniQuartileMethod] >= 0 && e[kIniQuartileMethod] <= 3)
    methods.Quartiles = static_cast<QuartileMethod>(e[kIniQuartileMethod]);
  if (e[kIniFieldWidth] >= 1 && e[kIniFieldWidth] <= 40)
    numberFormat.width = static_cast<std::int16_t>(e[kIniFieldWidth]);
  if (e[kIniDecimals] >= 0 && e[kIniDecimals] <= 18)
    numberFormat.decimals = static_cast<std::int16_t>(e[kIniDecimals]);
  if (e[kIniButtonMode] >= 0 && e[kIniButtonMode] <= 126)
    buttonMode = static_cast<std::int16_t>(e[kIniButtonMode]);
  useDefaults = e[kIniUseDefaults] != 0;
  fill.mode = e[kIniFillMode] >= 0 && e[kIniFillMode] <= 2 ? e[kIniFillMode] : 1;
  ShowOutliers = e[kIniShowOutliers] != 0;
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
  CollectDisplaySections();
  return TMatWin::WriteFile();
}

void TUniWin::StoreDisplaySettings() {
  // The label modes and decimals of the display windows (entries 10..18)
  // stay as the file or the defaults gave them until those windows exist.
  // While a file is read, the windows hide with their old settings: the
  // file's settings must not give way to them.
  if (!readingFile_) StoreDisplayWindowSettings();
  settings.ints[19] = kMatrixMarker;
}

MsgCode TUniWin::ReadFile() {
  staging_ = OneVarFileSections();
  readingFile_ = true;
  const MsgCode code = TDat1Win::ReadFile();
  readingFile_ = false;
  if (code <= 0) fileLoaded_ = true;
  return code;
}

void TUniWin::FileRead() {
  display = staging_;
  sectionsApplied_ = {};
  RestoreDisplaySections();
  ApplyDisplaySettings();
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
  const bool wasRefreshing = refreshingOnly;
  refreshingOnly = true;
  CellEdited(row, column);
  refreshingOnly = wasRefreshing;
}

void TUniWin::CellEdited(int row, int column) {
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
  SetPlacement(w.placement, PlacementDraw() % 80, t + PlacementDraw() % 30, s * widthTwelfths / 12,
               s, 0);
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
  HideOwnedWindows();
  TUniWin::Hide();
}

TStatWin::TStatWin(ui::Window* parent, std::string_view title, int rows, int cols, Real lower,
                   Real upper)
    : TUniWin(parent, title, rows, cols, lower, upper) {
  menuName = "SIMSTATMENU";
  PlaceOwnedDataWindow(*this, 10);
}

void TStatWin::Hide() {
  HideOwnedWindows();
  TUniWin::Hide();
}
