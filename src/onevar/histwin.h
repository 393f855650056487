#pragma once
// The histogram layer: bars of class counts in class units, labels on top
// of and below the bars, the cumulative view, the normal curve over the
// bars and the frequency polygon; the histogram window on it, and the
// modeless number-of-groups dialog.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tbaswin.h"
#include "framework/dialogs.h"
#include "interp/exprtree.h"
#include "univariate/displaycounts.h"
#include "univariate/grouping.h"

// Commands of the layer.
inline constexpr int kCmBottomNothing = 550;
inline constexpr int kCmBottomCentre = 551;
inline constexpr int kCmBottomDivision = 552;
inline constexpr int kCmTopNothing = 553;
inline constexpr int kCmTopPercent = 554;
inline constexpr int kCmTopFrequency = 555;
inline constexpr int kCmNormalOverlay = 556;
inline constexpr int kCmTopDecimals = 549;
inline constexpr int kCmBottomDecimals = 548;
inline constexpr int kCmCumulative = 595;
inline constexpr int kCmPolygonOverlay = 641;

// Colour roles and font slots of the histogram.
inline constexpr int kRoleOverlay = 4;
inline constexpr int kRoleBars = 11;
inline constexpr int kRoleHistBackground = 13;
inline constexpr int kRolePolygon = 14;
inline constexpr int kBarLabelFontSlot = 2;
inline constexpr int kFrameTextFontSlot = 3;

inline constexpr int kHistWindowFileKind = 9;
inline constexpr std::size_t kHistCaptionChars = 20;

// What a histogram shows; the window that owns the data fills it (the
// one-variable data window from its grouping, the simulations from theirs).
struct HistogramInput {
  std::vector<int32_t> Counts;  // one per class
  int32_t Total = 0;            // what the percentages divide by (n)
  Real ClassStart = 0;
  Real ClassEnd = 1;
  Real ClassWidth = 1;
  // The curve's A, M and S in class units; not Valid: no curve to draw.
  NormalOverlay Overlay;
  std::string Caption;          // value-axis caption, at most 20 characters
  bool IntegerClasses = false;  // class boundaries written as whole numbers
};

// The histogram of a summary and its grouping: the class counts, n and the
// normal curve of the data's mean and standard deviation with divisor n - 1
// (the one the normality test's expected counts use). frequencies must be
// those of grouping.
HistogramInput HistogramInputFor(const UniStats& stats, const Grouping& grouping,
                                 const GroupFrequencies& frequencies, std::string caption);

// Labels on top of a bar (mode 1 percentage, 2 frequency) and below it
// (1 centre value, 2 division); empty where the mode draws nothing.
std::string TopBarLabel(int mode, int32_t count, int32_t total, int decimals);
std::string BottomValueLabel(Real value, int decimals);

class THisWin : public TBasWin {
 public:
  THisWin(ui::Window* parent, std::string_view title);
  ~THisWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // New counts and classes, then a fresh picture. The window keeps its own
  // copy: the cumulative view shows running sums of it and never changes
  // the owner's counts.
  void SetHistogram(const HistogramInput& in);

  // --- Virtual operations of the layer, in slot order ---
  virtual void LayoutBars();
  virtual void DrawAxisLabels(ui::DC& dc);
  virtual void SetBottomLabels(int mode);
  virtual void ToggleCumulative();
  // The top row's label mode, as SetBottomLabels does for the bottom row.
  virtual void SetTopLabels(int mode);

  // Label metrics in the frame-text font for rows label rows.
  void ComputeMargins(std::string_view label, int rows);

  // An owner that keeps a pointer to the window sets closeHides: the close
  // box then only hides it, and the owner destroys it with itself.
  bool closeHides = false;
  void EvClose() override {
    if (closeHides)
      Hide();
    else
      TBasWin::EvClose();
  }

  // --- Overrides ---
  int DrawPicture(ui::DC& dc) override;
  bool DrawSvgPage(ui::DC& dc, int page) override;
  bool DrawEpsPage(ui::DC& dc, int page) override;
  void RestoreLayout() override;
  void FormatChanged() override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  void PixelToWorld(ui::Point p, Point2& out) override;
  void ShowCoordinates(ui::Point* p) override;
  bool InPlotArea(ui::Point* p) override;
  void SetupWindow() override;

  // The bar heights shown (the counts, or their running sums).
  const std::vector<int32_t>& Counts() const { return bars_.Shown(); }
  bool Cumulative() const { return bars_.Cumulative(); }
  // Whether the last layout left room to draw.
  bool LaidOut() const { return laidOut_; }

  // --- Fields ---
  int32_t MaxCount = 0;
  int32_t SavedMaxCount = 0;
  int32_t Total = 0;
  int32_t BarCount = 0;
  int32_t BarPixels = 0;
  Real ClassStart = 0;
  Real ClassEnd = 1;
  Real ClassWidth = 1;
  ExprTreePtr OverlayTree;
  LangProgram OverlayProgram;  // the overlay's tree made into a program once, run at each pixel
  bool OverlayValid = false;   // the owner gave a curve to draw
  bool NormalOverlay = false;
  bool PolygonOverlay = false;
  bool CentreByPixel = false;
  bool IntegerClasses = false;
  int32_t TopLabels = 0;
  int32_t BottomLabels = 0;
  int32_t TopDecimals = 1;
  int32_t BottomDecimals = 1;
  std::string ValueCaption;

  // Label metrics of the last layout, in pixels.
  int labelWidth = 0;
  int labelHeight = 0;
  int gap = 0;
  int leftMargin = 0;
  int plotWidth = 0;
  int plotHeight = 0;

 protected:
  void DrawBars(ui::DC& dc);
  void DrawNormalOverlay(ui::DC& dc);
  void DrawPolygonOverlay(ui::DC& dc);
  bool DrawPage(ui::DC& dc);
  void CmTopLabels(int id);
  void CmBottomLabels(int id);
  void CmTopDecimals() { AskDecimals(TopDecimals); }
  void CmBottomDecimals() { AskDecimals(BottomDecimals); }
  void CmNormalOverlay();
  void CeNormalOverlay(ui::CommandEnabler& ce) { ce.Enable(!Cumulative()); }
  void CmCumulative() { ToggleCumulative(); }
  void CmPolygonOverlay();
  void AskDecimals(int32_t& decimals);
  void LabelMetrics(ui::DC& dc, std::string_view label, int rows);
  // Drawing for an output: the screen's bars on the output's frame, or
  // nothing when the screen had no room. Whether it was an output.
  bool LayoutForOutput();
  // The view around the data box from low to high with rows label rows
  // below it; the layout is then done.
  void SetBarView(Point2 low, Point2 high, int rows);

  HistogramBars bars_;
  bool laidOut_ = false;
  PixelBox screenBox_{};  // the data box of the last screen layout
};

// The histogram window: its menu, settings file and placement.
class THistWindow : public THisWin {
 public:
  THistWindow(ui::Window* parent, std::string_view title);
  void SetupWindow() override;
  void Destroy() override;
  bool CanClose() override { return !modified; }
};

// The number-of-groups dialog: a scroll bar and an edit for the number of
// classes of its owner, which regroups as the user moves it.
inline constexpr int kIdGroupBar = 293;
inline constexpr int kIdGroupNumber = 211;

class TNumGrpDlg : public TDlg {
 public:
  explicit TNumGrpDlg(TBasWin* owner);
  void SetupWindow() override;
  void EvScroll(int id, int code, int pos) override;
  void CmOk() override;
  void CmCancel() override { Hide(); }
  // The scroll range 2..upper, the thumb on the owner's number of groups;
  // the owner does not regroup.
  void SetRange(int upper);
  TBasWin* Owner() const { return owner_; }

 private:
  void ShowNumber(int n);
  TBasWin* owner_;
  int upper_ = kMaxGroupCount;
};
