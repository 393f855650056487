#pragma once
// The quantile plots: the quantiles of one sample against those of another
// (quantile-quantile), or one sample's standardized values against the
// medians of the normal order statistics (normal probability plot), each
// with the least-squares line through the points and their correlation.
// The samples are typed into one-variable data windows the plot owns and
// follows.
#include <string>

#include "data/tbaswin.h"
#include "univariate/quantplot.h"

class TUniWinX;

inline constexpr int kCmQuantDotted = 571;
inline constexpr int kCmQuantLinePen = 858;
inline constexpr int kCmQuantCorrelation = 563;
inline constexpr int kCmQuantLine = 855;
inline constexpr int kCmQuantCount = 524;
inline constexpr int kQuantileWindowFileKind = 1024;

class TPrPrWin : public TBasWin {
 public:
  // normal: the normal probability plot, else the quantile-quantile plot.
  // nameCounter numbers the data windows' files ("noname<c+1>.fma" and,
  // for the quantile-quantile plot, "noname<c>.fma").
  TPrPrWin(ui::Window* parent, std::string_view title, bool normal, std::int32_t nameCounter);
  ~TPrPrWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // Slots of WindowSlots a plot needs besides its own: one per data window
  // and one per display window each data window may show.
  static int ReservedSlots(bool normal);

  // The points, extremes and line from the data windows as they stand:
  // 0, or the reason the plot is empty (the points are cleared then).
  MsgCode Recompute();

  // --- Overrides ---
  void SetupWindow() override;
  void Destroy() override;
  bool CanClose() override;
  void UpdateFromSample(int code) override;
  int DrawPicture(ui::DC& dc) override;
  bool DrawSvgPage(ui::DC& dc, int page) override;
  bool DrawEpsPage(ui::DC& dc, int page) override;
  void RestoreLayout() override;
  void Zoom(bool out) override;
  void ToggleAxes() override;
  void ShiftView(Real dx, Real dy) override;
  void ToggleSolidArrows() override;
  void FormatChanged() override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  void ShowCoordinates(ui::Point* p) override;
  bool InPlotArea(ui::Point* p) override;

  // --- Fields ---
  TUniWinX* YDataWindow = nullptr;
  TUniWinX* XDataWindow = nullptr;  // quantile-quantile plot only
  bool NormalMode;
  std::int32_t QuantileCount = 25;
  QuantilePlotPoints Points;
  MsgCode LastCode = 0;  // why the plot is empty, 0 when it is not
  std::string XCaption, YCaption;
  std::int32_t NameCounter;
  bool ShowLine = true;
  bool DottedLine = false;
  bool ShowCorrelation = false;
  std::int32_t LinePenWidth = 1;
  // The plot's rectangle is Corners while userCorners is set (after a zoom
  // or a shift); otherwise it follows the data.
  std::string menuName = "QQMENU";

  // Label metrics of the last layout, in pixels.
  int labelWidth = 0;
  int labelHeight = 0;
  int gap = 0;
  // The height of the x caption's own row under the end labels, 0 when it
  // shares their row.
  int captionRow = 0;

 protected:
  void Layout();
  // Fixes the corners at the rectangle shown now, moved by (dx, dy) and
  // scaled by f about its centre.
  // False (nothing changes) when the view could not be fixed.
  bool FixCorners(Real dx, Real dy, Real f);
  bool DrawPage(ui::DC& dc, bool frame);
  // A length in screen pixels as the output being drawn measures it (the
  // printed page, a high-resolution metafile).
  TUniWinX* MakeDataWindow(int ownerCode, const std::string& title, int top);
  void Toggle(bool& flag);
  void CmDotted() { Toggle(DottedLine); }
  void CmCorrelation() { Toggle(ShowCorrelation); }
  void CmLine() { Toggle(ShowLine); }
  void CmLinePen();
  void CmQuantiles();
  void CeQuantiles(ui::CommandEnabler& ce) { ce.Enable(!NormalMode); }
  std::string Number(Real x) const;

  bool laidOut_ = false;
};
