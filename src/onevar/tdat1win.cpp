// The one-variable statistics layer: active data, statistics, grouping,
// the View and Stats commands and the report windows.
#include "onevar/tdat1win.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/random.h"
#include "framework/dialogs.h"
#include "framework/optiondlgs.h"
#include "framework/string_ids.h"
#include "framework/textwin.h"
#include "univariate/onevar_reports.h"
#include "univariate/onevar_strings.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/screen.h"

namespace {

// Ids of string resources. Most are turned into text by Str before use, while
// kStrDataFoundInColumn goes to InputOne as an id.
constexpr int kStrDataFoundInColumn = 122;
constexpr int kStrOnlyColumn = 123;
constexpr int kStrSortColumn = 124;
constexpr int kStrSortWhole = 125;
constexpr int kStrStatistics = 127;
constexpr int kStrValues = 144;
constexpr int kStrDataInColumnMenu = 146;
constexpr int kStrFreqInColumnMenu = 147;
constexpr int kStrStemplot = 152;
constexpr int kStrFrequencies = 155;
constexpr int kStrTitle = 249;
constexpr int kStrDataInColumn = 337;
constexpr int kStrFrequenciesInColumn = 338;

// Limits handed to the dialogs with the edit texts: the one-column question, the two-column
// question, the row restriction and the quantile count. The last constant is the font slot given
// to each report window created here.
constexpr int kColumnChars = 10;
constexpr int kTwoInputChars = 40;
constexpr int kRestrictChars = 49;
constexpr int kQuantileChars = 255;
constexpr int kReportFontSlot = 6;

std::string Str(int id) {
  return ui::LoadString(id);
}

}  // namespace

TDat1Win::TDat1Win(ui::Window* parent, std::string_view title, int rows, int cols, Real lower,
                   Real upper)
    : TMatWin(parent, title, false, rows, cols, lower, upper) {
  // GroupCount is inherited and mirrors grouping.GroupCount. Code that changes the grouping has to
  // copy the count again, or the base class works with an old number of classes.
  GroupCount = grouping.GroupCount;
}

TDat1Win::~TDat1Win() = default;

// The map is a function-local static, built at the first call and shared by all windows of the
// class. It chains to the map of TMatWin, so commands without an entry here are looked up there.
const ui::MessageMapBase& TDat1Win::Map() {
  // A command can appear twice: the Cm entry carries it out, and the Ce entry sets its menu state
  // (enabled, checked). Entries with two ids cover a range and share one handler, which gets the
  // id to tell the items apart. The kCmMat commands at the end have just a Ce entry, so their
  // execution stays with the base map.
  static const ui::MessageMap<TDat1Win> map(
      &TMatWin::Map(), {
                           {kCmUngrouped, &TDat1Win::CmUngrouped},
                           {kCmUngrouped, &TDat1Win::CeUngrouped},
                           {kCmAllColumns, &TDat1Win::CmAllColumns},
                           {kCmAllColumns, &TDat1Win::CeAllColumns},
                           {kCmOnlyColumn, &TDat1Win::CmOnlyColumn},
                           {kCmOnlyColumn, &TDat1Win::CeOnlyColumn},
                           {kCmRestrictedRows, &TDat1Win::CmRestrictedRows},
                           {kCmRestrictedRows, &TDat1Win::CeRestrictedRows},
                           {kCmGrouped, &TDat1Win::CmGrouped},
                           {kCmGrouped, &TDat1Win::CeGrouped},
                           {kCmDataColumn, &TDat1Win::CmDataColumn},
                           {kCmDataColumn, &TDat1Win::CeWhenGrouped},
                           {kCmFrequencyColumn, &TDat1Win::CmFrequencyColumn},
                           {kCmFrequencyColumn, &TDat1Win::CeWhenGrouped},
                           {kCmOverall, &TDat1Win::CmOverall},
                           {kCmQuantiles, &TDat1Win::CmQuantiles},
                           {kCmFrequencies, &TDat1Win::CmFrequencies},
                           {kCmStemplot, &TDat1Win::CmStemplot},
                           {kCmSplitStems, &TDat1Win::CmSplitStems},
                           {kCmSplitStems, &TDat1Win::CeSplitStems},
                           {kCmDoubleStems, &TDat1Win::CmDoubleStems},
                           {kCmDoubleStems, &TDat1Win::CeDoubleStems},
                           {kCmMultipleBoxplots, &TDat1Win::CmMultipleBoxplots},
                           {kCmMultipleBoxplots, &TDat1Win::CeMultipleBoxplots},
                           {kCmMultipleTimeplots, &TDat1Win::CmMultipleTimeplots},
                           {kCmMultipleTimeplots, &TDat1Win::CeMultipleTimeplots},
                           {kCmOutliers, &TDat1Win::CmOutliers},
                           {kCmOutliers, &TDat1Win::CeOutliers},
                           {kCmQuartileFirst, kCmQuartileLast, &TDat1Win::CmQuartileMethod},
                           {kCmQuartileFirst, kCmQuartileLast, &TDat1Win::CeQuartileMethod},
                           {kCmQuantileFirst, kCmQuantileLast, &TDat1Win::CmQuantileMethod},
                           {kCmQuantileFirst, kCmQuantileLast, &TDat1Win::CeQuantileMethod},
                           // Grouped pairs keep their rows: the table's reshaping waits.
                           {kCmMatInsertRow, &TDat1Win::CeWhenUngrouped},
                           {kCmMatInsertColumn, &TDat1Win::CeWhenUngrouped},
                           {kCmMatTranspose, &TDat1Win::CeWhenUngrouped},
                           {kCmMatSort, &TDat1Win::CeWhenUngrouped},
                           {kCmMatNewShape, &TDat1Win::CeWhenUngrouped},
                       });
  return map;
}

// ------------------------------------------------------------ active data

ActiveChoice TDat1Win::Choice() const {
  // The result is a corrected copy and active itself stays as it is. Code that reads cells or
  // shows a column number uses Choice(), while code that changes a setting starts from active.
  return ValidChoice(TableCells(), active);
}

CellArray TDat1Win::TableCells() const {
  const DataMatrix& t = Table();
  return CellArray::RowMajor(t.Cells().data(), t.Rows(), t.Cols());
}

bool TDat1Win::RowActive(int row) const {
  // The leading :: is needed here and in the functions below: the member of the same name hides
  // the free function, and the call would not compile without it.
  return ::RowActive(TableCells(), Choice(), row);
}

bool TDat1Win::FrequenciesValid(int column) const {
  // The column may come from typed text or a settings file, so the range is tested before any cell
  // is read. With 3 columns, 0 to 2 pass, and -1 or 3 gives false.
  if (column < 0 || column >= Table().Cols()) return false;
  return ::FrequenciesValid(TableCells(), column);
}

bool TDat1Win::ColumnIncreasing(int column) const {
  if (column < 0 || column >= Table().Cols()) return false;
  return ::ColumnIncreasing(TableCells(), column);
}

MsgCode TDat1Win::ExtractActiveValues() {
  return data.ExtractActiveValues(TableCells(), Choice());
}

MsgCode TDat1Win::ComputeSummaryStats() {
  // Results land in data and replace the previous ones, even when the choice is just being tried
  // out. The choice and methods are read at the call, so both must be set before it.
  return data.ComputeSummaryStats(TableCells(), Choice(), methods);
}

bool TDat1Win::HasRawValues() const {
  return Table().Cols() >= 2 && !active.Grouped;
}

void TDat1Win::UpdateClassWidth() {
  grouping.UpdateClassWidth();
  GroupCount = grouping.GroupCount;
}

// Refreshes the statistics and then derives the classes from them, which replaces classes set
// earlier. The result code is handed on to ApplyDefaultGrouping, so a failure of the statistics
// does not end the update here.
void TDat1Win::UpdateValues() {
  const MsgCode code = ComputeSummaryStats();
  ApplyDefaultGrouping(grouping, data, code, Table().Rows());
  GroupCount = grouping.GroupCount;
}

void TDat1Win::SetGrouped(bool grouped) {
  active.Grouped = grouped;
  // Value/frequency pairs need two columns, so one-column mode cannot stay on. Going back to
  // ungrouped does not restore it.
  if (grouped) active.OneColumn = false;
  UpdateValues();
  UpdateMenuChecks(true);
}

// The base class updates the table first, since the statistics are computed from its cells. A
// change of data also ends grouped mode, because the old column pair need not hold frequencies any
// more. The owner is told last, when the new statistics are in place.
void TDat1Win::DataChanged(bool newData, bool relayout) {
  TMatWin::DataChanged(newData, relayout);
  HideOutputWindows();
  SetGrouped(false);
  NotifyOwner();
}

void TDat1Win::NotifyOwner() {
  if (Owner) Owner->UpdateFromSample(OwnerCode);
}

void TDat1Win::SetGrouping(int groups, int width, Real start, Real end) {
  ComputeSummaryStats();
  grouping.SetGrouping(groups, width, start, end);
  GroupCount = grouping.GroupCount;
  // The flags are set directly and not through SetGrouped, which would run UpdateValues and put
  // the default grouping over the classes just given.
  active.Grouped = true;
  active.OneColumn = false;
  UpdateMenuChecks(true);
}

MsgCode TDat1Win::CountGroupFrequencies() {
  // Counts the values in data, so ComputeSummaryStats has to run before it, as ShowFrequencyTable
  // does. The grouping is passed along too, and its count is copied back afterwards in case it was
  // adjusted.
  const MsgCode code = ::CountGroupFrequencies(grouping, data, frequencies);
  GroupCount = grouping.GroupCount;
  return code;
}

// Active cells get the highlight color, so the user sees which cells enter the statistics. Other
// cells keep the color of the base class. The choice is worked out for each cell, so a repaint is
// enough to show a new one.
ColorRef TDat1Win::CellColor(int row, int column) {
  const ActiveChoice choice = Choice();
  if (CellActive(TableCells(), choice, row, column)) return RoleColor(kRoleHighlight);
  return TMatWin::CellColor(row, column);
}

// ------------------------------------------------------------ settings

void TDat1Win::LoadOneVarSettings(bool fromFile) {
  // Defaults come first: all columns, no restricted rows, the default class count. Without
  // settings from a file they stay in force, and the grouping follows from the data.
  active.OneColumn = false;
  active.DataColumn = 0;
  active.RestrictionColumn = -1;
  grouping.GroupCount = defaultGroupCount;
  if (fromFile) {
    // The entry numbers here and below must match those in StoreOneVarSettings; changing one side
    // alone would misread saved files.
    active.DataColumn = settings.ints[1];
    active.FrequencyColumn = settings.ints[3];
    active.Grouped = settings.ints[9] != 0;
    // A grouped file that no longer holds frequencies opens ungrouped
    // rather than with data it cannot show.
    const ActiveChoice valid = Choice();
    // The test uses the corrected columns, since the file may name a column this table does not
    // have. One column cannot serve as both values and frequencies, so equal columns also lead to
    // ungrouped data.
    if (active.Grouped &&
        (!FrequenciesValid(valid.FrequencyColumn) || valid.DataColumn == valid.FrequencyColumn))
      active.Grouped = false;
    if (active.Grouped) {
      Table().Record(valid.DataColumn).heading = Str(kStrValues);
      Table().Record(valid.FrequencyColumn).heading = Str(kStrFreq);
    }
  }
  const MsgCode code = ComputeSummaryStats();
  if (fromFile) {
    // The count is brought into range before it serves as the divisor of the class width below.
    grouping.GroupCount = std::clamp(settings.ints[0], kMinGroupCount, kMaxGroupCount);
    grouping.ClassStart = settings.reals[0];
    grouping.ClassEnd = settings.reals[1];
    // Boundaries the file cannot mean (reversed, equal, not numbers, or so
    // far apart that a class has no finite width) give way to the grouping
    // of the data.
    const Real width = (grouping.ClassEnd - grouping.ClassStart) / grouping.GroupCount;
    // The comparisons are written negated because any comparison with a NaN is false: this way a
    // NaN also leads to the default grouping. For example, 10 to 40 in 6 classes gives width 5 and
    // is kept, while 40 to 10 is replaced.
    if (!(grouping.ClassEnd > grouping.ClassStart) || !std::isfinite(grouping.ClassStart) ||
        !std::isfinite(grouping.ClassEnd) || !std::isfinite(width) || !(width > 0))
      ApplyDefaultGrouping(grouping, data, code, Table().Rows());
    // Stored as read, without a range test: Choice() puts back a column outside the table whenever
    // the restriction is used.
    active.RestrictionColumn = settings.ints[2];
    // A number outside the enumeration leaves the present method in place. The limits 0 to 3 and 0
    // to 5 match the command ranges 730 to 733 and 740 to 745.
    if (settings.ints[4] >= 0 && settings.ints[4] <= 3)
      methods.Quartiles = static_cast<QuartileMethod>(settings.ints[4]);
    if (settings.ints[5] >= 0 && settings.ints[5] <= 5)
      methods.Quantiles = static_cast<QuantileMethod>(settings.ints[5]);
    QuantileCount = std::clamp(settings.ints[6], kMinQuantileCount, kMaxQuantileCount);
    keptFlag7 = settings.ints[7];
    keptFlag8 = settings.ints[8];
    const Real p = settings.reals[2];
    // The percentage must lie strictly between 0 and 1, with TinyTolerance to spare at both ends.
    // Anything else, a NaN included, leaves the present value.
    if (p > TinyTolerance && p < 1 - TinyTolerance) methods.BoxPercentage = p;
    active.RestrictionLow = settings.reals[3];
    active.RestrictionHigh = settings.reals[4];
    UpdateGroupRange();
  } else {
    ApplyDefaultGrouping(grouping, data, code, Table().Rows());
  }
  // Besides the width this copies the class count to GroupCount, which neither branch above has
  // done.
  UpdateClassWidth();
  UpdateMenuChecks(true);
  HideOutputWindows();
}

// Writes the raw fields of active and not the corrected Choice(). LoadOneVarSettings reads the
// same entries back and checks them there.
void TDat1Win::StoreOneVarSettings() {
  settings.ints[0] = grouping.GroupCount;
  settings.ints[1] = active.DataColumn;
  settings.ints[2] = active.RestrictionColumn;
  settings.ints[3] = active.FrequencyColumn;
  settings.ints[4] = static_cast<std::int32_t>(methods.Quartiles);
  settings.ints[5] = static_cast<std::int32_t>(methods.Quantiles);
  settings.ints[6] = QuantileCount;
  settings.ints[7] = keptFlag7;
  settings.ints[8] = keptFlag8;
  settings.ints[9] = active.Grouped ? 1 : 0;
  settings.reals[0] = grouping.ClassStart;
  settings.reals[1] = grouping.ClassEnd;
  settings.reals[2] = methods.BoxPercentage;
  settings.reals[3] = active.RestrictionLow;
  settings.reals[4] = active.RestrictionHigh;
}

MsgCode TDat1Win::ReadFile() {
  const MsgCode code = TMatWin::ReadFile();
  // Positive codes are errors, while zero and negative codes let the work go on; the rest of this
  // layer follows the same rule. After a failed read the settings of the layer stay untouched.
  if (code <= 0) LoadOneVarSettings(code == kReadWithSettings);
  return code;
}

// ------------------------------------------------------------ the window

void TDat1Win::SetupWindow() {
  TMatWin::SetupWindow();
  const std::string name = Str(kStrFreq) + ".txt";
  // The frequency window is created together with the data window and kept hidden, unlike the
  // statistics, quantile and stemplot windows, which ShowReport creates when first needed.
  FrequencyTextWin = new TTextWin(this, Str(kStrTitle), name, "", kReportFontSlot);
  FrequencyTextWin->Create();
  PlaceReport(*FrequencyTextWin);
  // The qualified call goes straight to ui::Window::Hide and bypasses any override, so the hidden
  // flag has to be set by hand.
  FrequencyTextWin->ui::Window::Hide();
  FrequencyTextWin->hidden = true;
}

namespace {
// Takes the pointer by reference and clears it, so a second call does nothing and ShowReport would
// create a new window. The window is destroyed before its object is deleted.
void DestroyReport(TTextWin*& w) {
  if (!w) return;
  w->Destroy();
  delete w;
  w = nullptr;
}
}  // namespace

// The reports have this window as parent, so they are taken down before the base class destroys
// it.
void TDat1Win::Destroy() {
  HideReport(FrequencyTextWin);
  DestroyReport(FrequencyTextWin);
  DestroyReport(StatsTextWin);
  DestroyReport(QuantileTextWin);
  DestroyReport(StemTextWin);
  DestroyReport(TestTextWin);
  DestroyReport(AnovaTextWin);
  TMatWin::Destroy();
}

void TDat1Win::Hide() {
  HideOutputWindows();
  TMatWin::Hide();
}

void TDat1Win::HideReport(TTextWin* win) {
  // A report that was not created yet or is not on the screen needs nothing, so callers can pass
  // any of the pointers.
  if (win && win->IsVisible()) {
    win->ui::Window::Hide();
    win->hidden = true;
  }
}

void TDat1Win::HideOutputWindows() {
  HideReport(StatsTextWin);
  HideReport(QuantileTextWin);
  HideReport(StemTextWin);
  HideReport(TestTextWin);
  HideReport(AnovaTextWin);
  HideReport(FrequencyTextWin);
}

void TDat1Win::PlaceReport(TTextWin& win) {
  // Two thirds of the screen high, a little to the right, shifted at random
  // so that the reports do not cover each other exactly; kept on the
  // screen, where a wide screen ratio would push them off.
  const ui::ScreenMetrics screen = ui::GetScreenMetrics();
  // The length s is the base for all sizes. On a screen 900 pixels high it is 600: the window is
  // 660 wide below 900 mm of screen width, otherwise 600, and 480 high. A nonnegative draw puts
  // left between 541 and 600 and top between 48 and 107.
  const int s = screen.height * 2 / 3;
  const int width = screen.widthMm < 900 ? s * 11 / 10 : s;
  const int left = s - PlacementDraw() % 60;
  const int top = PlacementDraw() % 60 + 48;
  const ui::Rect place = KeepOnScreen(left, top, width, s * 4 / 5);
  win.MoveWindow(place.left, place.top, place.Width(), place.Height());
}

TTextWin* TDat1Win::ShowReport(TTextWin*& win, std::string_view fileName,
                               const std::string& caption, const std::string& text) {
  // The pointer is a reference to the member, so the window made here is found again next time.
  // File name and position count just at creation; later reports reuse the window where the user
  // left it.
  if (!win) {
    win = new TTextWin(this, caption, fileName, "", kReportFontSlot);
    win->Create();
    PlaceReport(*win);
  }
  win->SetCaption(caption);
  win->captionText = caption;
  win->SetText(text);
  Present(*win);
  win->hidden = false;
  return win;
}

std::string TDat1Win::ReportTitle(int stringId) const {
  // One-column mode adds the column, counted from 1 as the user sees it: DataColumn 2 appears as
  // 3.
  std::string title = MakeTitle(stringId);
  if (active.OneColumn && !active.Grouped)
    title += " (" + Str(kStrColumn) + " " + std::to_string(Choice().DataColumn + 1) + ")";
  return title;
}

void TDat1Win::UpdateMenuChecks(bool redrawMenuBar) {
  // Settings can be loaded before the window exists, and a menu may lack these items, so the
  // captions are updated under this test. The base class call at the end runs in either case.
  if (IsCreated() && HasMenuItem(kCmOnlyColumn)) {
    const ActiveChoice c = Choice();
    const auto item = [](int id, int column) {
      return Str(id) + " " + std::to_string(column + 1) + " ...";
    };
    SetMenuItemText(kCmOnlyColumn, item(kStrOnlyColumn, c.DataColumn));
    SetMenuItemText(kCmDataColumn, item(kStrDataInColumnMenu, c.DataColumn));
    SetMenuItemText(kCmFrequencyColumn, item(kStrFreqInColumnMenu, c.FrequencyColumn));
    // The sort caption follows the choice: it names the column in one-column mode and the whole
    // table otherwise.
    if (HasMenuItem(kCmMatSort))
      SetMenuItemText(kCmMatSort, c.OneColumn ? item(kStrSortColumn, c.DataColumn)
                                              : Str(kStrSortWhole) + " ...");
  }
  TMatWin::UpdateMenuChecks(redrawMenuBar);
}

// ------------------------------------------------------------ View

void TDat1Win::CeAllColumns(ui::CommandEnabler& ce) {
  ce.Enable(!active.Grouped);
  ce.SetCheck(!active.Grouped && !active.OneColumn);
}

void TDat1Win::CeOnlyColumn(ui::CommandEnabler& ce) {
  ce.Enable(!active.Grouped);
  ce.SetCheck(!active.Grouped && active.OneColumn);
}

void TDat1Win::CeRestrictedRows(ui::CommandEnabler& ce) {
  ce.Enable(!active.Grouped);
  // Asks Choice() and not active, so a restriction on a column the table has lost is not shown as
  // checked.
  ce.SetCheck(!active.Grouped && Choice().RestrictionColumn >= 0);
}

void TDat1Win::CmUngrouped() {
  SetGrouped(false);
  NotifyOwner();
  HideOutputWindows();
  RepaintPicture();
}

void TDat1Win::CmAllColumns() {
  // DataColumn is kept, so the one-column command proposes the same column again later.
  active.OneColumn = false;
  ComputeSummaryStats();
  RegroupData(1, 1);
  UpdateMenuChecks(true);
  RepaintPicture();
}

int TDat1Win::AskColumn(int current) {
  std::string text = std::to_string(current + 1);
  if (InputOne(kStrInput, kStrDataFoundInColumn, text, kColumnChars) != ui::kIdOk) return -1;
  // The user counts columns from 1, the code from 0. With 4 columns, typing 4 returns 3, while 0
  // or 5 returns -2.
  const int k = ParseDecimalInt(text);
  if (k < 1 || k > Table().Cols()) return -2;
  return k - 1;
}

bool TDat1Win::TryChoice(const ActiveChoice& next) {
  const ActiveChoice before = active;
  // The statistics read active, so the new choice must be in place before it can be tested. A
  // failed test has already overwritten data; restoring active alone is therefore not enough, and
  // UpdateValues computes the old statistics again.
  active = next;
  const MsgCode code = ComputeSummaryStats();
  if (code <= 0) return true;
  // The window keeps the data it showed.
  active = before;
  UpdateValues();
  ShowMsg(code);
  return false;
}

void TDat1Win::CmOnlyColumn() {
  const int column = AskColumn(Choice().DataColumn);
  if (column < 0) return;
  // Starts from a copy of active, so the restriction and the frequency column carry over.
  ActiveChoice next = active;
  next.DataColumn = column;
  next.OneColumn = true;
  TryChoice(next);
  HideOutputWindows();
  RegroupData(1, 1);
  UpdateMenuChecks(true);
  RepaintPicture();
}

void TDat1Win::CmRestrictedRows() {
  const ActiveChoice c = Choice();
  const int decimals = numberFormat.decimals;
  std::string low = FormatFixed(c.RestrictionLow, decimals + 2, decimals);
  std::string column = std::to_string(c.RestrictionColumn >= 0 ? c.RestrictionColumn + 1 : 1);
  std::string high = FormatFixed(c.RestrictionHigh, decimals + 2, decimals);
  TGenDlg dlg(this, "ROWRESTR", kRestrictChars, &low, &column, &high);
  if (dlg.Execute() != ui::kIdOk) {
    // Cancelling the dialog lifts the restriction. The limits stay stored and are proposed again
    // the next time.
    active.RestrictionColumn = -1;
  } else {
    MsgCode code = 0;
    const int k = ParseDecimalInt(column);
    Real lo = 0, hi = 0;
    if (k < 1 || k > Table().Cols()) code = msg::OutOfBounds;
    if (code == 0) code = EvalText(low, lo);
    if (code == 0) code = EvalText(high, hi);
    // The upper limit must exceed the lower by at least TinyTolerance: 2 to 2 is refused, 2 to 3
    // accepted. The negated form also refuses a NaN.
    if (code == 0 && !(hi >= lo + TinyTolerance)) code = msg::Inconsistent;
    if (code > 0) {
      ShowMsg(code);
    } else if (code == 0) {
      active.RestrictionColumn = k - 1;
      active.RestrictionLow = lo;
      active.RestrictionHigh = hi;
    }
  }
  HideOutputWindows();
  RepaintPicture();
  UpdateMenuChecks(true);
}

void TDat1Win::CmGrouped() {
  const ActiveChoice c = Choice();
  std::string dataText = std::to_string(c.DataColumn + 1);
  std::string freqText = std::to_string(c.FrequencyColumn + 1);
  TInp2Dlg dlg(this, Str(kStrInput), "TWOINPUT", Str(kStrDataInColumn),
               Str(kStrFrequenciesInColumn), &dataText, &freqText, kTwoInputChars);
  if (dlg.Execute() != ui::kIdOk) return;
  const int d = ParseDecimalInt(dataText);
  const int f = ParseDecimalInt(freqText);
  const int cols = Table().Cols();
  MsgCode code = 0;
  // The range tests come first, so that later tests work on columns that exist and the message
  // names the first problem. In a table of 2 columns, 1 and 3 is too large and 1 and 1 is a
  // duplicate.
  if (d < 1 || f < 1)
    code = msg::PositiveValue;
  else if (d > cols || f > cols)
    code = msg::TooLarge;
  else if (d == f)
    code = msg::Duplicate;
  else if (!FrequenciesValid(f - 1))
    code = msg::NonFrequencies;
  else if (!ColumnIncreasing(d - 1))
    code = msg::DataShouldIncrease;
  if (code > 0) {
    ShowMsg(code);
    return;
  }
  active.DataColumn = d - 1;
  active.FrequencyColumn = f - 1;
  HideOutputWindows();
  // Both columns must be stored before this call, which computes the statistics from them.
  SetGrouped(true);
  NotifyOwner();
  RepaintPicture();
}

void TDat1Win::CmDataColumn() {
  const int column = AskColumn(Choice().DataColumn);
  // Cancelling ends the command quietly, while a number that is not a column gets a message.
  if (column == -1) return;
  if (column < 0) {
    ShowMsg(msg::CouldNotFind);
    return;
  }
  if (!ColumnIncreasing(column)) {
    ShowMsg(msg::DataShouldIncrease);
    return;
  }
  HideOutputWindows();
  ActiveChoice next = active;
  next.DataColumn = column;
  if (!TryChoice(next)) return;
  UpdateClassWidth();
  UpdateMenuChecks(true);
  RepaintPicture();
}

void TDat1Win::CmFrequencyColumn() {
  const int column = AskColumn(Choice().FrequencyColumn);
  if (column == -1) return;
  if (column < 0) {
    ShowMsg(msg::CouldNotFind);
    return;
  }
  ActiveChoice next = active;
  next.FrequencyColumn = column;
  // The reports are hidden after the new column is accepted, so a refused one leaves them open.
  if (!TryChoice(next)) return;
  HideOutputWindows();
  UpdateClassWidth();
  NotifyOwner();
  UpdateMenuChecks(true);
  RepaintPicture();
}

// ------------------------------------------------------------ Stats

MsgCode TDat1Win::ShowOverallStats() {
  const MsgCode code = ComputeSummaryStats();
  if (code > 0) return code;
  ShowCurrentOverall();
  return 0;
}

// Does not compute anything, so the statistics in data must be current. ShowOverallStats makes
// sure of that first.
void TDat1Win::ShowCurrentOverall() {
  const std::string text = OverallStatsText(
      data.Stats, Choice(), numberFormat.decimals, [](int id) { return Str(id); },
      [this](Real x) { return FormatWinNumber(x, false); });
  ShowReport(StatsTextWin, Str(kStrNoname) + ".txt", ReportTitle(kStrStatistics), text);
}

void TDat1Win::CmQuantiles() {
  std::string text = std::to_string(QuantileCount);
  const std::string caption = Str(kStrInput) + " " + std::to_string(kMinQuantileCount) + " ... " +
                              std::to_string(kMaxQuantileCount);
  TInpDlg dlg(this, caption, Str(kStrQuantiles), &text, kQuantileChars);
  if (dlg.Execute() != ui::kIdOk) return;
  int q = 0;
  // The typed count goes into a local variable and reaches QuantileCount after all tests have
  // passed. A refused entry leaves the earlier count for the next dialog.
  if (ReadQuantileCount(text, q) != 0) {
    ShowMsg(msg::OutOfBounds);
    return;
  }
  if (active.Grouped && !FrequenciesValid(Choice().FrequencyColumn)) {
    ShowMsg(msg::NonFrequencies);
    return;
  }
  const MsgCode code = ComputeSummaryStats();
  if (code > 0) {
    ShowMsg(code);
    return;
  }
  QuantileCount = q;
  const std::string list =
      QuantileListText(ComputeQuantiles(q), [this](Real x) { return FormatWinNumber(x, false); });
  ShowReport(QuantileTextWin, Str(kStrQuantiles) + ".txt",
             std::to_string(q) + "-" + MakeTitle(kStrQuantiles), list);
}

void TDat1Win::CmStemplot() {
  MsgCode code = ComputeSummaryStats();
  std::string text;
  // The stemplot is built from data, so it is tried when the statistics succeeded. On an error of
  // either step the report window keeps its old text.
  if (code <= 0) code = MakeStemplot(stems, data, SplitStems, DoubleStems, text);
  if (code > 0) {
    ShowMsg(code);
    return;
  }
  ShowReport(StemTextWin, Str(kStrNoname) + ".txt", ReportTitle(kStrStemplot), text);
}

MsgCode TDat1Win::ShowFrequencyTable(bool recompute) {
  MsgCode code = 0;
  // Without recompute the table shows the frequencies as they were last counted. The table is
  // shown whatever the code is, and the caller decides about the message.
  if (recompute) {
    code = ComputeSummaryStats();
    if (code <= 0) code = CountGroupFrequencies();
  }
  const std::string text =
      FrequencyTableText(grouping, frequencies, data.Stats.Count, numberFormat.decimals,
                         [](int id) { return Str(id); });
  ShowReport(FrequencyTextWin, Str(kStrFreq) + ".txt", ReportTitle(kStrFrequencies), text);
  return code;
}

void TDat1Win::CmFrequencies() {
  // Tested here before ShowFrequencyTable, so data without statistics give a message and no table.
  const MsgCode code = ComputeSummaryStats();
  if (code > 0) {
    ShowMsg(code);
    return;
  }
  Report(ShowFrequencyTable(true));
}

void TDat1Win::CmSplitStems() {
  // The text on the screen was made with the other setting, so it is hidden until the command is
  // given again.
  HideReport(StemTextWin);
  SplitStems = !SplitStems;
  UpdateMenuChecks(true);
}

void TDat1Win::CmDoubleStems() {
  DoubleStems = !DoubleStems;
  // The stems state lives on between plots; clearing StemSample makes the next double stemplot
  // start without a kept sample.
  if (!DoubleStems) stems.StemSample = 0;
  UpdateMenuChecks(true);
}

void TDat1Win::CmMultipleBoxplots() {
  MultipleBoxplots = !MultipleBoxplots;
  UpdateMenuChecks(true);
}

void TDat1Win::CmMultipleTimeplots() {
  MultipleTimeplots = !MultipleTimeplots;
  UpdateMenuChecks(true);
}

void TDat1Win::CmQuartileMethod(int id) {
  // The map passes ids of the range alone, so the difference is a valid method: 732 gives 2. The
  // change takes effect at the next ComputeSummaryStats, which each report command runs first.
  methods.Quartiles = static_cast<QuartileMethod>(id - kCmQuartileFirst);
  UpdateMenuChecks(true);
}

void TDat1Win::CmQuantileMethod(int id) {
  methods.Quantiles = static_cast<QuantileMethod>(id - kCmQuantileFirst);
  UpdateMenuChecks(true);
}

void TDat1Win::CeQuartileMethod(ui::CommandEnabler& ce) {
  // The inverse of the command handler: the one item whose offset equals the current method is
  // checked.
  ce.SetCheck(ce.Id() - kCmQuartileFirst == static_cast<int>(methods.Quartiles));
}

void TDat1Win::CeQuantileMethod(ui::CommandEnabler& ce) {
  ce.SetCheck(ce.Id() - kCmQuantileFirst == static_cast<int>(methods.Quantiles));
}
