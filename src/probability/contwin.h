#pragma once
// The continuous distribution window base: the density curve over its x
// range, the area shaded under it, the critical-value lines, Calc > Table
// and Range, the summary log of every calculation, the grid dialog with
// the Greek scale, and the sample-data windows the test and interval
// dialogs generate. The normal, t, chi-square and F windows derive it; the
// computing is the inference core's.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/msgcodes.h"
#include "data/tbaswin.h"
#include "inference/curves.h"
#include "inference/fields.h"
#include "inference/summary.h"
#include "inference/tests.h"

class TTextWin;
class TSampWin;
class TContGridDlg;
class TUniWinX;
struct ExampleTable;

// Commands of the window.
inline constexpr int kCmContTable = 620;
inline constexpr int kCmContRange = 622;
inline constexpr int kCmContShade = 626;
inline constexpr int kCmContCriticalPen = 645;
inline constexpr int kCmContSummary = 506;
inline constexpr int kCmContCalcFirst = 660;  // 660..667: the test and interval commands
inline constexpr int kCmContCalcLast = 667;

// Colour roles of the window.
inline constexpr int kRoleCurve = 2;
inline constexpr int kRoleMeanCurve = 6;
inline constexpr int kRoleCritical = 12;

inline constexpr int kContWindowFileKind = 169;
inline constexpr int kSampleWindowCount = 12;
// The window slots a dialog needs free before it opens a new sample window.
inline constexpr int kSampleSlotsNeeded = 5;

// A dialog's typed field: an expression through the window's language, or
// a count read as a plain number.
class TContWin;
Field ExpressionField(TContWin& w, const std::string& text);
// The same for a field shown for value: the value itself while the text is
// the one shown.
Field KeptField(TContWin& w, const std::string& text, const std::string& shown, Real value);
Field CountField(const std::string& text);

// A draw in [a, b] that leaves the program's seeded generator alone: a
// window's first shading must not shift a simulation's stream.
Real PlacementReal(Real a, Real b);

class TContWin : public TBasWin {
 public:
  TContWin(ui::Window* parent, std::string_view title);
  ~TContWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // --- Virtual operations of the layer, in order ---
  // The density (n <= 0) or the density of the mean of n observations.
  virtual void DrawCurve(ui::DC& dc, int role, int n);
  // The view from the curve.
  virtual void LayoutCurve() {}
  virtual Real Density(Real x) { return (void)x, 0; }
  // After any parameter change: caption, constants, peak, ticks, x range.
  virtual void ApplyParameters() {}
  // The curve the table and the tests' sampling distributions describe.
  virtual CurveSpec Curve() const { return {}; }
  // A test puts the sampling distribution of its statistic here.
  virtual void SetCurve(const CurveSpec& curve) { (void)curve; }
  virtual void ComputeXRange() {}
  // What ComputeXRange ends with: the range, and the table's ends pulled
  // inside it.
  void SetXRange(const XRange& r);
  // What LayoutCurve does: the view over centre ± halfWidth across, and
  // from a little above the peak down to room for the tick labels below
  // the axis; nothing while printing or in a window too small to hold it.
  void LayoutCurveOver(Real centre, Real halfWidth);
  // Commands 660..667 (index 0..7); each window decides what they open.
  virtual void CmCalcCommand(int index) { (void)index; }

  // --- Overrides ---
  void SetupWindow() override;
  void Destroy() override;
  void FormatChanged() override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  // Asks every sample window in use whether it may go (no message box of
  // its own open, no cell being edited, its data saved or not wanted).
  bool CanClose() override { return SamplesMayGo(); }
  bool SamplesMayGo();
  bool DrawSvgPage(ui::DC& dc, int page) override;
  bool DrawEpsPage(ui::DC& dc, int page) override;
  void ShowGridDlg() override;
  int DrawPicture(ui::DC& dc) override;
  int DrawOverlay(ui::DC& dc) override;

  // --- Operations ---
  void ShadeBetween(ui::DC& dc, Real a, Real b, int role);
  void ShadeTails(ui::DC& dc);
  void DrawCriticalLines(ui::DC& dc);
  // The y ticks from PeakHeight.
  void TickStep();
  // The left label margin and the line height of the labels, in pixels.
  void MeasureYLabels(int* margin, int* lineHeight);
  // Shading visible before a result is shown.
  void RepaintNow();
  // Appends an entry to the summary window; a full summary keeps its text
  // and says so.
  void LogSummary(const SummaryEntry& entry);
  std::string SummaryText() const;
  // A test's curve, critical lines and shading into the window; logged
  // unless `log` is false (a rerun).
  void ApplyTest(const TestResult& r, bool seeCritical, bool log);
  // The x range's ends for the infinite shading ends a computation gives.
  Real ClampToRange(Real x) const;
  std::string Number(Real x) const { return FormatWinNumber(x, true); }

  // Sample-data windows by sample number.
  void OpenSampleMatrix(int k, const std::string& text);
  void FillSampleMatrix(int k, int rows, int cols, Real mean, Real sd, int fillKind);
  bool SampleNotEditing(int k);
  bool SampleQuerySave(int k);
  bool SampleBusy(int k);
  void HideSample(int k);
  bool SampleVisible(int k) const;
  // Whether sample k may close: no cell being edited, its data saved or
  // not wanted.
  bool SampleMayClose(int k) { return SampleNotEditing(k) && SampleQuerySave(k); }
  // As SampleMayClose, and not in the middle of asking the user.
  bool SampleMayHide(int k) { return !SampleBusy(k) && SampleMayClose(k); }
  // Sample k shown again as it was.
  void ReshowSample(int k);
  // A new sample k of n values drawn by fillKind, captioned text, in the
  // most nearly square matrix.
  void DrawNewSample(int k, const std::string& text, Real n, Real mean, Real sd, int fillKind);

  void CmTable();
  void CmRange();
  void CmShade();
  void CmCriticalPen();
  void CmSummary();
  void CmCalc(int id) { CmCalcCommand(id - kCmContCalcFirst); }

  // --- Fields ---
  Real XRangeLow = 0, XRangeHigh = 10;
  Real TableMin = 0, TableMax = 1;
  Real PeakHeight = 0;
  std::int32_t MeanCurveSize = -1;
  std::int32_t DistType = -1;
  bool ShowCritical = false;
  Real ShadeLow = 0, ShadeHigh = 1;
  Real Mean = 0, StdDev = 1;
  Real CriticalLow = -1.64L, CriticalHigh = 1.64L;
  std::int32_t Tails = 1;
  std::int32_t TableSteps = 100;
  std::string CaptionText;
  bool ShadeOn = true;
  std::int32_t Degrees1 = 3, Degrees2 = 3;
  std::int16_t CriticalPenWidth = 1;
  Real TDegrees = 3;
  Real Significance = 0.05L;
  Real DensityConstant = 0;
  bool GreekScale = false;
  // The demonstration draws no shading at all.
  bool shadeAllowed = true;
  std::array<TSampWin*, kSampleWindowCount> SampleWindows{};
  std::unique_ptr<TContGridDlg> GridDlg;
  TTextWin* TableWindow = nullptr;
  // The font slot of the summary window.
  std::int32_t SummaryFontSlot = 6;

 protected:
  // The table window, made on first use.
  TTextWin* ShowTableText(const std::string& fileName, const std::string& caption,
                          const std::string& text);
  void DrawPage(ui::DC& dc);
  // Whether the y tick labels stand at the view's left edge rather than
  // beside the y axis.
  bool YLabelsOnBorder() const;
  // The Calc menu's example data set in its own data window (titled by the
  // string titleId), made on first use and refilled after.
  MsgCode ShowExample(TUniWinX*& window, const ExampleTable& table, int titleId);
  // The example's data window put away on Destroy.
  static void DropExample(TUniWinX*& window);
  // False when the user keeps the example window's unsaved edits.
  static bool ExampleMayClose(TUniWinX* window);
  bool fullSummaryShown_ = false;
};
