#pragma once
// The box-plot layer: up to ten horizontal boxes, each from one BoxRecord,
// with whiskers, median mark, outliers, the five numbers as labels and the
// share of the data in each half of the box. Interval charts use the same
// layer in interval mode.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "data/tbaswin.h"
#include "univariate/onevar_stats.h"

inline constexpr int kCmBoxCorners = 534;
inline constexpr int kCmBoxPercent = 557;
inline constexpr int kCmBoxQuantiles = 558;
inline constexpr int kCmBoxGrid = 559;

inline constexpr int kMaxBoxes = 10;
inline constexpr int kRoleBoxOutline = 4;
inline constexpr int kRoleBoxBackground = 7;
inline constexpr int kBoxLabelFontSlot = 4;
inline constexpr int kBoxWindowFileKind = 25;

// The label of one half of a box: Level x 50 with one decimal and "%".
std::string BoxPercentLabel(Real level);

// The x range of the boxes: from the smallest Min to the largest Max, each
// a hair wider; a range without width is widened so the boxes can be drawn.
void BoxDataRange(std::span<const BoxRecord> boxes, Real& low, Real& high);

class TBoxWin : public TBasWin {
 public:
  TBoxWin(ui::Window* parent, std::string_view title);
  ~TBoxWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // The boxes and their outlier lists (copied; at most ten boxes, a missing
  // list counts as empty), then ComputeExtremes and a fresh picture.
  void SetBoxes(std::span<const BoxRecord> boxes, std::span<const std::vector<Real>> outliers);
  void ComputeExtremes();
  // The window height that fits the boxes, width and position kept.
  void FitWindowHeight();
  // The pixel row of box i's centre, and its ends as drawn.
  int BoxCentreY(int i) const { return WorldToPixelY(-(i + 1)); }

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
  void SetupWindow() override;
  void Destroy() override;

  bool LaidOut() const { return laidOut_; }
  void Layout();

  // --- Fields ---
  std::vector<BoxRecord> Boxes;
  std::vector<std::vector<Real>> OutlierLists;
  int32_t BoxCount = 0;
  bool ShowBoxPercent = true;
  bool ShowGrid = false;
  bool ShowQuantiles = true;
  bool Compact = false;
  bool BoxPercentEnabled = true;
  bool UseWhiskerEnds = true;
  bool IntervalMode = false;
  Real BoxHeight = 0;
  std::array<Point2, 2> DataRect{};
  std::string menuName = "BOXMENU";

  // Label metrics of the last layout, in pixels.
  int labelWidth = 0;
  int rowHeight = 0;
  int gap = 0;

 protected:
  void DrawFrameLines(ui::DC& dc);
  void DrawBox(ui::DC& dc, int i);
  bool DrawPage(ui::DC& dc);
  void Metrics();
  // The pixels the labels take around the rows (after Metrics): above and
  // below the frame, and inside it above the first and below the last row.
  struct LabelRoom {
    int above = 0;
    int below = 0;
    int inset = 0;
  };
  LabelRoom Room() const;
  void Toggle(bool& flag);
  void CmBoxPercent() { Toggle(ShowBoxPercent); }
  void CeBoxPercent(ui::CommandEnabler& ce) { ce.Enable(BoxPercentEnabled); }
  void CmQuantiles() { Toggle(ShowQuantiles); }
  void CmGrid() { Toggle(ShowGrid); }
  void CmBoxCorners();
  std::string Number(Real x) const;

  bool laidOut_ = false;
  PixelBox screenBox_{};  // the data box of the last screen layout
};
