#include "onevar/boxwin.h"

#include <algorithm>
#include <cmath>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "graphics/plotdraw.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "univariate/onevar_strings.h"

namespace {

constexpr int kStrLeft = 667;
constexpr int kStrRight = 669;
constexpr int kCornerChars = 40;
// The share of the distance between rows that the labels of one row may
// take before the layout closes the rows up.
constexpr Real kLabelShare = 0.6L;

// A step of 1, 2 or 5 times a power of ten giving about five grid lines.
Real GridStep(Real range) {
  if (!(range > 0) || !std::isfinite(range)) return 0;
  const Real raw = range / 5;
  const Real p = std::pow(10.0L, std::floor(std::log10(raw)));
  const Real f = raw / p;
  return (f < 1.5L ? 1 : f < 3.5L ? 2 : f < 7.5L ? 5 : 10) * p;
}

}  // namespace

std::string BoxPercentLabel(Real level) {
  std::string text = FormatFixed(level * 50, 4, 1);
  TrimLeadingBlanks(text);
  return text + "%";
}

void BoxDataRange(std::span<const BoxRecord> boxes, Real& low, Real& high) {
  low = Exp42;
  high = -Exp42;
  for (const BoxRecord& b : boxes) {
    low = std::min(low, b.Min - TinyTolerance);
    high = std::max(high, b.Max + TinyTolerance);
  }
  if (boxes.empty()) {
    low = 0;
    high = 1;
    return;
  }
  // Equal values (or values too large for the hair to show) would leave the
  // world without width: the range becomes a tenth of the value either way.
  const Real mid = (low + high) / 2;
  const Real needed = 1e-12L * std::max<Real>(1, std::fabs(mid));
  if (!(high - low > needed)) {
    const Real half = std::max<Real>(0.5L, std::fabs(mid) * 0.05L);
    low = mid - half;
    high = mid + half;
  }
}

TBoxWin::TBoxWin(ui::Window* parent, std::string_view title) : TBasWin(parent, title) {
  epsCreator = svgTitle = "Morvanta boxplot";
  helpNames[0] = "BOXVIEWHELP";
  helpNames[2] = "PROBFILEHELP";
  helpNames[3] = "BOXVIEWHELP";
  helpNames[4] = "BOXEDITHELP";
  helpNames[5] = "BTNS2HELP";
  windowFileKind = kBoxWindowFileKind;
  helpNames[1] = "boxw.ini";
  PenSize = 1;
  numberFormat.decimals = 4;
}

TBoxWin::~TBoxWin() = default;

const ui::MessageMapBase& TBoxWin::Map() {
  static const ui::MessageMap<TBoxWin> map(&TBasWin::Map(),
                                           {
                                               {kCmBoxPercent, &TBoxWin::CmBoxPercent},
                                               {kCmBoxPercent, &TBoxWin::CeBoxPercent},
                                               {kCmBoxQuantiles, &TBoxWin::CmQuantiles},
                                               {kCmBoxGrid, &TBoxWin::CmGrid},
                                               {kCmBoxCorners, &TBoxWin::CmBoxCorners},
                                           });
  return map;
}

// Settings in the second int block: button mode, pen size and the three
// view switches.
void TBoxWin::SetupWindow() {
  TBasWin::SetupWindow();
  roleCaptionIds[kRoleBoxOutline] = kStrBoxOutline;
  freeAspect = true;
  if (!menuName.empty()) {
    SetMenu(menuName);
  }
  if (settingsRead) {
    const IntBlock& b = blocks.standard.ints[1];
    if (b[0] >= kCmTextMode && b[0] <= kCmCoordinatesMode)
      SetButtonMode(static_cast<std::int16_t>(b[0]));
    if (b[1] >= 1 && b[1] <= 20) PenSize = static_cast<std::int16_t>(b[1]);
    ShowBoxPercent = b[2] != 0;
    ShowGrid = b[3] != 0;
    ShowQuantiles = b[4] != 0;
  }
  UpdateMenuChecks(false);
}

void TBoxWin::Destroy() {
  IntBlock& b = blocks.standard.ints[1];
  b[0] = buttonMode;
  b[1] = PenSize;
  b[2] = ShowBoxPercent;
  b[3] = ShowGrid;
  b[4] = ShowQuantiles;
  TBasWin::Destroy();
}

void TBoxWin::SetBoxes(std::span<const BoxRecord> boxes,
                       std::span<const std::vector<Real>> outliers) {
  const std::size_t n = std::min<std::size_t>(boxes.size(), kMaxBoxes);
  Boxes.assign(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(n));
  OutlierLists.assign(n, {});
  for (std::size_t i = 0; i < n && i < outliers.size(); ++i) OutlierLists[i] = outliers[i];
  BoxCount = static_cast<int32_t>(n);
  ComputeExtremes();
  RepaintPicture();
}

void TBoxWin::ComputeExtremes() {
  Real low = 0, high = 1;
  BoxDataRange(std::span<const BoxRecord>(Boxes.data(), static_cast<std::size_t>(BoxCount)), low,
               high);
  DataRect = {Point2{low, -(BoxCount + 0.6L)}, Point2{high, -0.4L}};
  DataExtremes = DataRect;
  Corners = DataRect;
  userCorners = false;
}

std::string TBoxWin::Number(Real x) const {
  const int d = numberFormat.decimals;
  std::string text = FormatFixed(x, d + 2, d);
  TrimLeadingBlanks(text);
  return text;
}

void TBoxWin::Metrics() {
  const Real first = Boxes.empty() ? 0 : Boxes[0].Min;
  const int d = numberFormat.decimals;
  const ui::Size ext = ui::GetTextExtent(SlotFont(0), FormatFixed(first, d + 2, d) + "M");
  labelWidth = ext.cx;
  rowHeight = ext.cy + 2 * (ext.cy / 4);
  gap = rowHeight / 4;
}

TBoxWin::LabelRoom TBoxWin::Room() const {
  const int text = ui::GetTextExtent(SlotFont(kBoxLabelFontSlot), "0").cy;
  LabelRoom r;
  r.above = gap * 3 / 4;
  r.below = !ShowQuantiles && !IntervalMode ? std::max(gap * 5 / 4, text + 3) : gap * 5 / 4;
  const bool labelsAbove = ShowQuantiles;
  const bool labelsBelow = (ShowQuantiles && !Compact) || IntervalMode;
  r.inset = RoundToInt((Compact ? 0.2L : 0.55L) * rowHeight) + PenSize +
            (labelsAbove || labelsBelow ? text + 3 : 0);
  return r;
}

void TBoxWin::Layout() {
  if (plotdraw::ForOutput(*this)) {
    // The screen's boxes on the output's frame.
    if (laidOut_) plotdraw::ScaleDataBox(*this, screenBox_);
    return;
  }
  laidOut_ = false;
  Metrics();
  const int plotWidth = drawWidth - labelWidth;
  const int plotHeight = drawHeight - 2 * rowHeight;
  if (drawWidth < 2 * labelWidth || drawHeight < 3 * rowHeight || plotWidth < 2 || plotHeight < 2)
    return;
  Point2 low = DataRect[0], high = DataRect[1];
  if (userCorners) {
    low.x = Corners[0].x;
    high.x = Corners[1].x;
  }
  low.y = -(BoxCount + 0.6L);
  high.y = -0.4L;
  const Real dx = (high.x - low.x) / (plotWidth - 1);
  const Real margin = labelWidth / 2;
  const Real x0 = low.x - dx * margin, x1 = high.x + dx * margin;
  // Every label stays inside the drawing: the limits of the view below the
  // frame get a row of their own, and the labels above the first box and
  // below the last one stay inside the frame, the rows closing up for them
  // in a low window.
  const LabelRoom room = Room();
  const int above = room.above, below = room.below, inset = room.inset;
  const int frameHeight = drawHeight - above - below;
  if (frameHeight < 2) return;
  const Real unit = (frameHeight - 1) / (BoxCount + 0.2L);
  if (BoxCount > 1 && kLabelShare * unit < inset) {
    const Real tight = static_cast<Real>(frameHeight - 1 - 2 * inset) / (BoxCount - 1);
    if (tight > 0) {
      low.y = -BoxCount - inset / tight;
      high.y = -1 + inset / tight;
    }
  }
  const Real dy = (high.y - low.y) / (frameHeight - 1);
  const Real y0 = low.y - dy * below, y1 = high.y + dy * above;
  SetView((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, true);
  SetDataBox(low, high);
  dataBoxInUse = true;
  screenBox_ = dataBoxPixels;
  laidOut_ = true;
}

void TBoxWin::RestoreLayout() {
  TBasWin::RestoreLayout();
  Layout();
}

void TBoxWin::FitWindowHeight() {
  Metrics();
  int a = 2 * rowHeight / 3;
  if (Compact) a /= 2;
  // Never lower than the layout needs to set the rows apart with their
  // labels between them (in a lower window it closes them up, and a label
  // font larger than the measured one would cover the next row), nor than
  // it draws in at all.
  const LabelRoom room = Room();
  const int apart = static_cast<int>(std::ceil((BoxCount + 0.2L) * room.inset / kLabelShare)) + 1 +
                    room.above + room.below;
  const int client = std::max({a * (8 * BoxCount + 5) / 2, apart, 3 * rowHeight + gap});
  // Measured in the terms MoveWindow takes (menu bar included, the window
  // system's frame not), after the drawing area has followed the window's
  // last size: a window still hidden has not laid it out yet.
  LayOutNow();
  const ui::Placement now = ui::Window::GetPlacement();
  MoveWindow(now.x, now.y, now.width, client + now.height - GetClientRect().Height());
}

int TBoxWin::DrawPicture(ui::DC& dc) {
  Layout();
  if (!laidOut_ || drawWidth <= 9 || drawHeight <= 9) return 0;
  DrawFrameLines(dc);
  for (int i = 0; i < BoxCount; ++i) DrawBox(dc, i);
  return 0;
}

bool TBoxWin::DrawPage(ui::DC& dc) {
  Layout();
  if (!laidOut_) return true;
  DrawFrameLines(dc);
  for (int i = 0; i < BoxCount; ++i) DrawBox(dc, i);
  DrawFrame(dc);
  return true;
}

bool TBoxWin::DrawSvgPage(ui::DC& dc, int page) {
  (void)page;
  return DrawPage(dc);
}

bool TBoxWin::DrawEpsPage(ui::DC& dc, int page) {
  (void)page;
  return DrawPage(dc);
}

void TBoxWin::DrawFrameLines(ui::DC& dc) {
  const PixelBox& b = dataBoxPixels;
  if (ShowGrid) {
    const Real low = PixelToWorldX(b.left), high = PixelToWorldX(b.right);
    const Real step = GridStep(high - low);
    if (step > 0) {
      const PenSpec pen{colorRoles[kRoleGridlines], 1, 0};
      for (Real x = std::ceil(low / step) * step; x <= high; x += step)
        plotdraw::PixelLine(*this, dc, {WorldToPixelX(x), b.top}, {WorldToPixelX(x), b.bottom},
                            pen);
    }
  }
  const PenSpec frame{colorRoles[kRoleFrame], 1, 0};
  plotdraw::PixelLine(*this, dc, {b.left, b.top}, {b.right, b.top}, frame);
  plotdraw::PixelLine(*this, dc, {b.left, b.bottom}, {b.right, b.bottom}, frame);
  if (ShowQuantiles || IntervalMode) return;
  const ColorRef color = fontSlots.color[kBoxLabelFontSlot];
  const ColorRef back = RoleColor(kRoleBackground);
  // The limits of the view themselves, not of its pixels: the page and the
  // metafile, whose pixels differ, write the same numbers as the screen.
  plotdraw::Text(*this, dc, Number(dataBox.xmin), b.left, b.bottom + 2, 1, -1, kBoxLabelFontSlot,
                 color, &back);
  plotdraw::Text(*this, dc, Number(dataBox.xmax), b.right, b.bottom + 2, -1, -1, kBoxLabelFontSlot,
                 color, &back);
}

void TBoxWin::DrawBox(ui::DC& dc, int i) {
  const BoxRecord& r = Boxes[static_cast<std::size_t>(i)];
  if (!printing && !metafileMode) BoxHeight = unitsPerPixel.y * (Compact ? 0.4L : 1.1L) * rowHeight;
  const Real centre = -(i + 1);
  const int yc = WorldToPixelY(centre);
  const int top = WorldToPixelY(centre + BoxHeight / 2);
  const int bottom = WorldToPixelY(centre - BoxHeight / 2);
  const int q1 = WorldToPixelX(r.Q1), med = WorldToPixelX(r.Median), q3 = WorldToPixelX(r.Q3);
  // The whisker ends stand a little inside their values, so they clear the
  // frame, but never past the box: Min = Q1 draws a whisker of no length.
  const int left = std::min(WorldToPixelX(UseWhiskerEnds ? r.WhiskerLow : r.Min) + 3, q1);
  const int right = std::max(WorldToPixelX(UseWhiskerEnds ? r.WhiskerHigh : r.Max) - 3, q3);

  const int width = PenSize * (epsExport ? 3 : 1);
  const PenSpec pen{colorRoles[kRoleBoxOutline], static_cast<std::int16_t>(width), 0};
  plotdraw::PixelLine(*this, dc, {left, yc}, {q1, yc}, pen);
  plotdraw::PixelLine(*this, dc, {right, yc}, {q3, yc}, pen);
  plotdraw::Rect(*this, dc, {q1, top, q3, bottom}, RoleFill(kRoleBoxBackground),
                 RoleColor(kRoleBoxOutline), width, printing);
  plotdraw::PixelLine(*this, dc, {med, top}, {med, bottom}, pen);

  const ColorRef color = fontSlots.color[kBoxLabelFontSlot];
  const ColorRef back = RoleColor(kRoleBackground);
  const int away = PenSize;
  if (ShowQuantiles) {
    plotdraw::Text(*this, dc, Number(r.WhiskerLow), left, top - away, 0, 1, kBoxLabelFontSlot,
                   color, &back);
    plotdraw::Text(*this, dc, Number(r.Median), med, top - away, 0, 1, kBoxLabelFontSlot, color,
                   &back);
    plotdraw::Text(*this, dc, Number(r.WhiskerHigh), right, top - away, 0, 1, kBoxLabelFontSlot,
                   color, &back);
  }
  if ((ShowQuantiles && !Compact) || IntervalMode) {
    plotdraw::Text(*this, dc, Number(r.Q1), q1, bottom + away, 0, -1, kBoxLabelFontSlot, color,
                   &back);
    if (IntervalMode)
      plotdraw::Text(*this, dc, Number(r.Median), med, bottom + away, 0, -1, kBoxLabelFontSlot,
                     color, &back);
    plotdraw::Text(*this, dc, Number(r.Q3), q3, bottom + away, 0, -1, kBoxLabelFontSlot, color,
                   &back);
  }
  if (UseWhiskerEnds && !IntervalMode && static_cast<std::size_t>(i) < OutlierLists.size()) {
    const ColorRef outline = RoleColor(kRoleBoxOutline);
    for (Real v : OutlierLists[static_cast<std::size_t>(i)])
      plotdraw::Marker(*this, dc, {WorldToPixelX(v), yc}, kMarkFilledCircle, bulletSize, outline);
  }
  if (ShowBoxPercent) {
    const std::string text = BoxPercentLabel(r.Level);
    const ColorRef boxBack = printing ? RoleColor(kRoleBackground) : RoleColor(kRoleBoxBackground);
    const int textWidth = plotdraw::TextSize(*this, dc, text, kBoxLabelFontSlot).cx;
    if (textWidth < med - q1)
      plotdraw::Text(*this, dc, text, (q1 + med) / 2, yc, 0, 0, kBoxLabelFontSlot, color, &boxBack);
    if (textWidth < q3 - med)
      plotdraw::Text(*this, dc, text, (med + q3) / 2, yc, 0, 0, kBoxLabelFontSlot, color, &boxBack);
  }
}

void TBoxWin::Toggle(bool& flag) {
  flag = !flag;
  UpdateMenuChecks(false);
  RepaintPicture();
}

void TBoxWin::CmBoxCorners() {
  const Real lowNow = userCorners ? Corners[0].x : DataRect[0].x;
  const Real highNow = userCorners ? Corners[1].x : DataRect[1].x;
  std::string left = Number(lowNow), right = Number(highNow);
  TInp2Dlg dlg(this, ui::LoadString(kStrInput), "TWOINPUT", ui::LoadString(kStrLeft),
               ui::LoadString(kStrRight), &left, &right, kCornerChars);
  if (dlg.Execute() != ui::kIdOk) return;
  Real low = 0, high = 0;
  MsgCode code = EvalText(left, low);
  if (code == 0) code = EvalText(right, high);
  if (code == 0 && !(high >= low + TinyTolerance)) code = msg::Inconsistent;
  if (code != 0) {
    ShowMsg(LangDisplayCode(code));
    return;
  }
  Corners[0].x = low;
  Corners[1].x = high;
  userCorners = true;
  UpdateMenuChecks(false);
  RepaintPicture();
}

void TBoxWin::FormatChanged() {
  TBasWin::FormatChanged();
  RepaintPicture();
}

void TBoxWin::UpdateMenuChecks(bool redrawMenuBar) {
  CheckMenuCmd(kCmBoxGrid, ShowGrid);
  CheckMenuCmd(kCmBoxPercent, ShowBoxPercent);
  CheckMenuCmd(kCmBoxQuantiles, ShowQuantiles);
  TBasWin::UpdateMenuChecks(redrawMenuBar);
}
