// The quantile plots and their data windows.
#include "onevar/quantplotwin.h"

#include <algorithm>
#include <cmath>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/random.h"
#include "core/strings.h"
#include "core/window_slots.h"
#include "data/plot_zoom.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "graphics/plotdraw.h"
#include "graphics/world.h"
#include "onevar/tuniwin.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "univariate/onevar_strings.h"

namespace {

// String resource numbers, loaded when a text is needed.
constexpr int kStrCorrelation = 183;
constexpr int kStrPenThickness = 242;
constexpr int kStrQuantileQuantile = 851;
constexpr int kStrNormalProbability = 852;
constexpr int kStrOrderMedians = 853;

constexpr int kFontSlot = 3;
constexpr int kRolePoints = 8;
constexpr int kRoleLine = 9;
constexpr int kRolePlotArea = 13;
constexpr int kPenStyleDot = 2;
// A data window with every display window it can show.
constexpr int kSlotsPerDataWindow = 7;
// The cells of a normal probability plot's data window.
constexpr std::int64_t kNormalPlotCells = 299;
// Settings entries of the second int block.
constexpr std::size_t kEntryButtonMode = 0;
// The divisions are kept in polarSectors while the window lives and in this entry between
// sessions.
constexpr std::size_t kEntryGridDivisions = 1;
constexpr int kMinGridDivisions = 4;
constexpr int kMaxGridDivisions = 100;

// A data window of a plot lives exactly as long as the plot: its frame has
// no close box, and a close sent anyway (a window manager's key) leaves it
// on the screen, so the sample can never be lost from view. Closing the
// plot asks each data window's save question.
class TQuantDataWin : public TUniWinX {
 public:
  using TUniWinX::TUniWinX;
  void EvClose() override {}
};

// The unit for the first sizes of all the plot's windows, two thirds of the screen height. A
// screen 1080 high gives 720: the plot is then 720 by 600 and each data window 360 by 360.
int ScreenS() {
  return ui::GetScreenMetrics().height * 2 / 3;
}

}  // namespace

TPrPrWin::TPrPrWin(ui::Window* parent, std::string_view title, bool normal,
                   std::int32_t nameCounter)
    : TBasWin(parent, title), NormalMode(normal), NameCounter(nameCounter) {
  windowFileKind = kQuantileWindowFileKind;
  epsCreator = svgTitle = "Morvanta quantile plot";
  sizeRemembered = true;
  helpNames[0] = "QUANTHELP";
  helpNames[1] = "qqwin.ini";
  helpNames[2] = "PROBFILEHELP";
  helpNames[3] = "QQEDITHELP";
  helpNames[4] = "VIEW2HELP";
  helpNames[5] = "BTNS2HELP";
  colorRoles[kRoleBackground] = 19;
  colorRoles[kRolePoints] = 4;
  colorRoles[kRoleLine] = 0;
  colorRoles[kRolePlotArea] = 34;
  showExtremes = true;
  const int s = ScreenS();
  ::SetPlacement(placement, PlacementDraw() % 20, 48 + PlacementDraw() % 20, s, s * 5 / 6, 0);
}

TPrPrWin::~TPrPrWin() = default;

const ui::MessageMapBase& TPrPrWin::Map() {
  static const ui::MessageMap<TPrPrWin> map(&TBasWin::Map(),
                                            {
                                                {kCmQuantDotted, &TPrPrWin::CmDotted},
                                                {kCmQuantLinePen, &TPrPrWin::CmLinePen},
                                                {kCmQuantCorrelation, &TPrPrWin::CmCorrelation},
                                                {kCmQuantLine, &TPrPrWin::CmLine},
                                                {kCmQuantCount, &TPrPrWin::CmQuantiles},
                                                {kCmQuantCount, &TPrPrWin::CeQuantiles},
                                            });
  return map;
}

// Counts the slots for the data windows and everything they may open: 7 for a normal plot with its
// one sample, 14 for two samples. SetupWindow compares this with the free slots before it creates
// anything.
int TPrPrWin::ReservedSlots(bool normal) {
  return normal ? kSlotsPerDataWindow : 2 * kSlotsPerDataWindow;
}

// Creates one sample's window, still to be shown by the caller, or returns null when no slot is
// free. ownerCode is 1 for the x sample and 2 for the y sample, the same codes UpdateFromSample
// takes.
TUniWinX* TPrPrWin::MakeDataWindow(int ownerCode, const std::string& title, int top) {
  const int slot = FindFreeWindowSlot();
  if (slot < 0) return nullptr;
  TUniWinX* w = new TQuantDataWin(this, title, 6, 4, 0, 1);
  // The slot is marked as taken at once, so the search for the second data window does not find it
  // again.
  WindowSlots[static_cast<std::size_t>(slot)] = kSlotWindow;
  w->windowSlot = slot;
  // The plot owns the window and deletes it in Destroy; deleting itself as well would free it
  // twice.
  w->SetAutoDelete(false);
  w->readFlag = false;
  w->Owner = this;
  w->OwnerCode = ownerCode;
  if (NormalMode) w->SetMaxCells(kNormalPlotCells);
  w->Create();
  w->RemoveCloseItem();
  w->SetCloseBox(false);
  const int s = ScreenS();
  const ui::Rect r = KeepOnScreen(s + PlacementDraw() % 20, top, s / 2, s / 2);
  w->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
  w->ExtractActiveValues();
  return w;
}

void TPrPrWin::SetupWindow() {
  TBasWin::SetupWindow();
  freeAspect = true;
  // The plot's view is its rectangle: the view dialog asks for corners.
  viewDialogKind = kViewCorners;
  if (!menuName.empty()) {
    SetMenu(menuName);
    LoadAccelerators(menuName);
  }
  // A normal plot takes its number of quantiles from the computed points, so there is nothing for
  // the user to set.
  if (NormalMode) RemoveMenuItem(kCmQuantCount);
  if (settingsRead) {
    const IntBlock& b = blocks.standard.ints[1];
    const std::int32_t mode = b[kEntryButtonMode];
    // Both settings are range-checked on their own, so one bad entry does not discard the other.
    if (mode >= kCmTextMode && mode <= kCmCoordinatesMode)
      SetButtonMode(static_cast<std::int16_t>(mode));
    const std::int32_t divisions = b[kEntryGridDivisions];
    if (divisions >= kMinGridDivisions && divisions <= kMaxGridDivisions)
      polarSectors = static_cast<std::int16_t>(divisions);
  }
  // An untitled plot is named by its kind.
  if (FileName().empty())
    SetFileName(ui::LoadString(NormalMode ? kStrNormalProbability : kStrQuantileQuantile));
  SetCaption(false, nullptr);
  // Every window the plot opens is checked for before any is opened.
  if (CountFreeSlots() < ReservedSlots(NormalMode)) {
    // From here on both data window pointers stay null. The other methods test for that, and
    // Recompute reports the same code.
    LastCode = msg::TooManyWindows;
    ShowMsg(msg::TooManyWindows);
    UpdateMenuChecks(false);
    return;
  }
  const std::string noname = ui::LoadString(kStrNoname);
  const int s = ScreenS();
  // The y sample starts half a unit lower than the x sample and carries the next number in its
  // name. In a normal plot it is the only data window.
  YDataWindow = MakeDataWindow(2, noname + std::to_string(NameCounter + 1) + ".fma",
                               s / 2 + 48 + PlacementDraw() % 20);
  if (!NormalMode)
    XDataWindow =
        MakeDataWindow(1, noname + std::to_string(NameCounter) + ".fma", 48 + PlacementDraw() % 20);
  // The upper window is shown first: it takes its size then.
  if (XDataWindow) XDataWindow->Show();
  if (XDataWindow && YDataWindow) {
    // The second sample's window goes below the whole frame of the first
    // (its borders and title bar, and the size the window took), so that
    // neither hides a title bar.
    const ui::FrameExtents frame = ui::GetFrameExtents();
    const ui::Rect x = XDataWindow->GetWindowRect();
    const ui::Rect y = YDataWindow->GetWindowRect();
    const int below = x.bottom + frame.top + frame.bottom + PlacementDraw() % 20;
    // The window moves only when it starts too high. With x.bottom at 430 and borders of 30 and 8,
    // it must start at 468 or up to 19 pixels lower; KeepOnScreen has the last word on where it
    // lands.
    if (y.top < below) {
      const ui::Rect r = KeepOnScreen(y.left, below, y.Width(), y.Height());
      YDataWindow->MoveWindow(r.left, r.top, r.Width(), r.Height());
    }
  }
  // The lower window comes to the front last: where a small screen makes
  // the two overlap, its title bar still lies over the upper one.
  if (YDataWindow) YDataWindow->Show();
  ++NameCounter;
  Recompute();
  UpdateMenuChecks(false);
}

void TPrPrWin::Destroy() {
  IntBlock& b = blocks.standard.ints[1];
  // The settings entries are filled before the base class destroys the window, and SetupWindow
  // checks their ranges when it reads them back.
  b[kEntryButtonMode] = buttonMode;
  b[kEntryGridDivisions] = polarSectors;
  // The loop runs over the addresses of the members so that it can null them. Owner is cleared
  // first, so a data window being destroyed holds no pointer to the plot, and the delete matches
  // the switched-off auto-delete.
  for (TUniWinX** w : {&YDataWindow, &XDataWindow}) {
    if (!*w) continue;
    (*w)->Owner = nullptr;
    (*w)->Destroy();
    delete *w;
    *w = nullptr;
  }
  TBasWin::Destroy();
}

bool TPrPrWin::CanClose() {
  // The typed samples are the user's work: each data window asks its own
  // save question before the plot takes it away.
  for (TUniWinX* w : {YDataWindow, XDataWindow})
    if (w && !w->CanClose()) return false;
  return true;
}

// Brings everything derived from the samples up to date: points, fitted line, captions and
// extremes, then repaints. It also drops a zoomed rectangle, and its result stays in LastCode,
// which DrawPage uses to explain an empty plot.
MsgCode TPrPrWin::Recompute() {
  if (!YDataWindow || (!NormalMode && !XDataWindow)) {
    Points = {};
    LastCode = msg::TooManyWindows;
  } else {
    const QuantileSample y{YDataWindow->TableCells(), YDataWindow->Choice(), YDataWindow->methods};
    QuantileSample x;
    if (XDataWindow) x = {XDataWindow->TableCells(), XDataWindow->Choice(), XDataWindow->methods};
    LastCode = ComputeQuantilePoints(y, NormalMode ? nullptr : &x, QuantileCount, Points);
    if (LastCode == 0) {
      // The count follows the sample here, while in a two-sample plot it is the user's choice and
      // an input.
      if (NormalMode) QuantileCount = Points.Q;
      FitQuantileLine(Points);
    }
    // The caption is the heading of the first column, or empty when the window or its columns are
    // missing.
    const auto heading = [](TUniWinX* w) {
      return w && w->Table().Cols() > 0 ? w->Table().Record(0).heading : std::string();
    };
    YCaption = heading(YDataWindow);
    XCaption = NormalMode ? ui::LoadString(kStrOrderMedians) : heading(XDataWindow);
  }
  // Fresh extremes: the layout follows the data again.
  userCorners = false;
  // Without points the old extremes stay, but Layout does not use them: it takes -1 to 1 on both
  // axes instead.
  if (!Points.X.empty()) {
    Point2 lo{Exp42, Exp42}, hi{-Exp42, -Exp42};
    for (std::size_t i = 0; i < Points.X.size(); ++i) {
      lo = {std::min(lo.x, Points.X[i]), std::min(lo.y, Points.Y[i])};
      hi = {std::max(hi.x, Points.X[i]), std::max(hi.y, Points.Y[i])};
    }
    DataExtremes = {lo, hi};
  }
  UpdateMenuChecks(false);
  RepaintPicture();
  return LastCode;
}

// Called with the code of the sample that changed; a code other than 1 or 2 only recomputes.
void TPrPrWin::UpdateFromSample(int code) {
  TUniWinX* w = code == 1 ? XDataWindow : code == 2 ? YDataWindow : nullptr;
  if (w && w->ExtractActiveValues() == 0) {
    const auto n = w->data.ValueCount();
    // Keeps the count within n + 1 but not below 2: with 20 quantiles and 12 values left it
    // becomes 13. It is not raised again when values are added.
    if (n < QuantileCount) QuantileCount = static_cast<std::int32_t>(std::max<int64_t>(n + 1, 2));
  }
  Recompute();
}

// flag must be one of the window's own display switches, since the menu checks and the repaint
// read the members.
void TPrPrWin::Toggle(bool& flag) {
  flag = !flag;
  UpdateMenuChecks(false);
  RepaintPicture();
}

void TPrPrWin::UpdateMenuChecks(bool redrawMenuBar) {
  CheckMenuCmd(kCmQuantDotted, DottedLine);
  CheckMenuCmd(kCmQuantCorrelation, ShowCorrelation);
  CheckMenuCmd(kCmQuantLine, ShowLine);
  TBasWin::UpdateMenuChecks(redrawMenuBar);
}

void TPrPrWin::CmLinePen() {
  int width = LinePenWidth;
  const MsgCode code = InputInt(kStrInput, kStrPenThickness, 1, 20, &width, true);
  // A negative code ends the command silently, while a positive one is a message to show.
  if (code < 0) return;
  if (code > 0) {
    ShowMsg(code);
    return;
  }
  if (width == LinePenWidth) return;
  LinePenWidth = width;
  // With the line hidden the new width is only stored, and it counts once the line is shown.
  if (ShowLine) RepaintPicture();
}

void TPrPrWin::CmQuantiles() {
  if (NormalMode || !YDataWindow || !XDataWindow) return;
  int64_t bound = 0;
  for (TUniWinX* w : {YDataWindow, XDataWindow}) {
    const int64_t n = w->ExtractActiveValues() == 0 ? w->data.ValueCount() : 0;
    // Zero marks the first pass; it cannot come back, because n + 1 is at least 1. Samples of 12
    // and 30 values give a bound of 13.
    bound = bound == 0 ? n + 1 : std::min(bound, n + 1);
  }
  int q = QuantileCount;
  // Clamping keeps the dialog's range valid: two empty samples give a bound of 1, which is raised
  // to the minimum of 2.
  const MsgCode code = InputInt(kStrInput, kStrQuantiles, 2,
                                static_cast<int>(std::clamp<int64_t>(bound, 2, 1 << 20)), &q, true);
  if (code < 0 || (code == 0 && q == QuantileCount)) return;
  if (code > 0) {
    ShowMsg(code);
    return;
  }
  QuantileCount = q;
  Recompute();
}

// Writes a number as the labels show it. Layout measures the same text that DrawPage draws, so
// both must use this method.
std::string TPrPrWin::Number(Real x) const {
  const int d = numberFormat.decimals;
  std::string text = FormatFixed(x, d + 2, d);
  TrimLeadingBlanks(text);
  return text;
}

// Chooses the world rectangle to show, measures the labels around it, and sets a view in which
// rectangle and margins together fill the window. laidOut_ stays false when there is no room, and
// callers must test it before they use the data box.
void TPrPrWin::Layout() {
  laidOut_ = false;
  // Output reuses the rectangle of the last screen layout, scaled to the page. The label metrics
  // are not measured again, so they remain screen pixels and DrawPage has to convert them.
  if (printing || metafileMode) {
    RescaleDataBox();
    laidOut_ = dataBoxInUse;
    return;
  }
  Point2 lo = DataExtremes[0], hi = DataExtremes[1];
  // Corners set by a zoom or shift win over the data and get no extra margin, which would
  // otherwise grow with each layout.
  if (userCorners) {
    lo = Corners[0];
    hi = Corners[1];
  } else if (Points.X.empty()) {
    lo = {-1, -1};
    hi = {1, 1};
  } else {
    plotdraw::AddFrameMargin(lo, hi, lang.FrameMargin);
  }
  const ui::Font font = SlotFont(kFontSlot);
  const int h = ui::GetTextExtent(font, "0").cy;
  int w = ui::GetTextExtent(font, Number(lo.y)).cx;
  w = std::max(w, ui::GetTextExtent(font, Number(hi.y)).cx);
  w = std::max(w, ui::GetTextExtent(font, YCaption).cx);
  labelWidth = w;
  // A text height of 16 gives a row of 24 and a gap of 6, by whole-number division.
  labelHeight = h + 2 * (h / 4);
  gap = labelHeight / 4;
  // The label column has one gap on each side, so a width of 50 with gap 6 puts the frame at pixel
  // 62.
  const int left = w + 2 * gap;
  // The x caption shares the row below the frame with the two end labels
  // while it fits between them; otherwise it takes a row of its own.
  captionRow = 0;
  if (showExtremes && !Points.X.empty()) {
    const int caption = ui::GetTextExtent(font, XCaption).cx;
    // The caption is centred, so the wider end label is counted on both sides; otherwise the
    // caption could run into it.
    const int ends = 2 * std::max(ui::GetTextExtent(font, Number(lo.x)).cx,
                                  ui::GetTextExtent(font, Number(hi.x)).cx);
    if (caption + ends + 4 * gap > drawWidth - left - gap) captionRow = labelHeight;
  }
  const int bottom = labelHeight + captionRow + 2 * gap;
  const int plotWidth = drawWidth - left - gap;
  const int plotHeight = drawHeight - bottom - gap;
  // This leaves before the view and Corners change, and it keeps the divisors below at 3 or more.
  if (plotWidth < 4 || plotHeight < 4) return;
  // World units per pixel; one less than the size, because lo and hi fall on the first and last
  // pixel. A plot 500 pixels wide showing 0 to 499 has px 1, and with left 62 and gap 6 the view
  // runs from -62 to 505.
  const Real px = (hi.x - lo.x) / (plotWidth - 1);
  const Real py = (hi.y - lo.y) / (plotHeight - 1);
  const Real x0 = lo.x - px * left, x1 = hi.x + px * gap;
  const Real y0 = lo.y - py * (labelHeight + captionRow + gap), y1 = hi.y + py * gap;
  SetView((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, true);
  SetDataBox(lo, hi);
  dataBoxInUse = true;
  // Corners records the rectangle shown even when it came from the data, while userCorners alone
  // decides whether the next layout keeps it.
  Corners = {lo, hi};
  laidOut_ = true;
}

void TPrPrWin::RestoreLayout() {
  TBasWin::RestoreLayout();
  Layout();
}

// Common step of zooming and shifting: f scales the data rectangle about its centre, while dx and
// dy move it by fractions of the whole world window, margins included. Returns false when there
// was no room or the new rectangle was refused.
bool TPrPrWin::FixCorners(Real dx, Real dy, Real f) {
  // Layout comes first so that the box matches the present window size and data.
  Layout();
  if (!laidOut_) return false;
  const WorldRect& b = dataBox;
  const Point2 c{(b.xmin + b.xmax) / 2 + dx * (worldWindow.xmax - worldWindow.xmin),
                 (b.ymin + b.ymax) / 2 + dy * (worldWindow.ymax - worldWindow.ymin)};
  // For a box from 0 to 10, f = 0.5 gives a half size of 2.5 and so the range 2.5 to 7.5.
  return plotdraw::SetZoomedCorners(*this, c, (b.xmax - b.xmin) / 2 * f, (b.ymax - b.ymin) / 2 * f);
}

void TPrPrWin::Zoom(bool out) {
  // In and out use reciprocal factors, so one undoes the other.
  FixCorners(0, 0, out ? zoomFactor : 1 / zoomFactor);
}

void TPrPrWin::ShiftView(Real dx, Real dy) {
  // A refused shift changes nothing, so the settings are not marked either.
  if (FixCorners(dx, dy, 1)) MarkSettingsModified();
}

void TPrPrWin::ToggleAxes() {
  axesOn = !axesOn;
  UpdateMenuChecks(false);
  RepaintPicture();
}

void TPrPrWin::ToggleSolidArrows() {
  solidArrows = !solidArrows;
  UpdateMenuChecks(false);
  // The arrowheads are drawn only on the axes.
  if (axesOn) RepaintPicture();
}

void TPrPrWin::FormatChanged() {
  // The number format sets the width of the labels, so the repaint has to lay out the plot again.
  TBasWin::FormatChanged();
  RepaintPicture();
}

int TPrPrWin::DrawPicture(ui::DC& dc) {
  if (drawWidth <= 9 || drawHeight <= 9) return 0;
  Layout();
  if (!laidOut_) return 0;
  DrawPage(dc, false);
  return 0;
}

// Layout must run before DrawPage here too, since it fits the data box to the export's drawing
// area.
bool TPrPrWin::DrawSvgPage(ui::DC& dc, int page) {
  (void)page;
  Layout();
  return DrawPage(dc, true);
}

bool TPrPrWin::DrawEpsPage(ui::DC& dc, int page) {
  (void)page;
  Layout();
  return DrawPage(dc, true);
}

// What is drawn later lies on top: the fitted line first, then axes and grid, the points, and the
// texts last. The screen passes frame as false, the exports pass true.
bool TPrPrWin::DrawPage(ui::DC& dc, bool frame) {
  // No room is not an error: the page stays empty and the export goes on.
  if (!laidOut_) return true;
  // Offsets measured on the screen, in the output's pixels.
  const int bullet = plotdraw::OutputPixels(*this, bulletSize);
  const int labelHigh = plotdraw::OutputPixels(*this, labelHeight);
  DrawPlotFrame(dc);
  const PixelBox& b = dataBoxPixels;
  const WorldRect& box = dataBox;
  if (ShowLine && !Points.X.empty()) {
    // A dotted line is always one pixel wide, so LinePenWidth counts only for the solid line.
    const PenSpec pen{colorRoles[kRoleLine],
                      static_cast<std::int16_t>(DottedLine ? 1 : LinePenWidth),
                      static_cast<std::int16_t>(DottedLine ? kPenStyleDot : 0)};
    // The line is evaluated at the left and right edges: intercept 1 and slope 2 over 0 to 10 give
    // (0, 1) and (10, 21). Either end may lie above or below the box, hence the clipping.
    const Point2 a{box.xmin, Points.Intercept + Points.Slope * box.xmin};
    const Point2 c{box.xmax, Points.Intercept + Points.Slope * box.xmax};
    // The line stays inside the plot frame, off its lines: beyond it lie
    // the labels.
    const Real ux = unitsPerPixel.x, uy = unitsPerPixel.y;
    Point2 p = a, q = c;
    // p and q come back shortened to one pixel inside the frame; a line that misses this area is
    // not drawn.
    if (ClipSegmentToRect(box.xmin + ux, box.xmax - ux, box.ymin + uy, box.ymax - uy, p, q, false))
      plotdraw::Line(*this, dc, p, q, pen);
  }
  DrawAxesAndGrid(dc);
  const ColorRef pointColor = RoleColor(kRolePoints);
  for (std::size_t i = 0; i < Points.X.size(); ++i) {
    const Real x = Points.X[i], y = Points.Y[i];
    // After a zoom, points may lie outside the box and would land on the labels; points exactly on
    // the edge are kept.
    if (x < box.xmin || x > box.xmax || y < box.ymin || y > box.ymax) continue;
    ui::Point p{};
    WorldToPixel({x, y}, p);
    // The marker is scaled for the output where it is drawn.
    plotdraw::Marker(*this, dc, p, 0, bulletSize, pointColor);
  }
  const ColorRef text = fontSlots.color[kFontSlot];
  // Text inside the frame covers the points behind it with the plot area's fill, while the labels
  // outside use the window background.
  const ColorRef back = RoleFill(kRolePlotArea);
  if (ShowCorrelation && !Points.X.empty()) {
    std::string value = FormatFixed(Points.R, 8, 6);
    TrimLeadingBlanks(value);
    const std::string r = ui::LoadString(kStrCorrelation) + " = " + value;
    // Right-aligned, with its top one label row above the lower edge of the box.
    plotdraw::Text(*this, dc, r, b.right - 2 * bullet, b.bottom - labelHigh, -1, -1, kFontSlot,
                   text, &back);
  }
  // An empty plot says why, so old points are never taken for the data.
  if (Points.X.empty() && LastCode > 0)
    plotdraw::Text(*this, dc, MessageText(LastCode), (b.left + b.right) / 2, (b.top + b.bottom) / 2,
                   0, 0, kFontSlot, text, &back);
  const ColorRef winBack = RoleColor(kRoleBackground);
  // captionRow is 0 while the caption fits between the end labels; otherwise it moves the caption
  // one row down.
  plotdraw::Text(*this, dc, XCaption, (b.left + b.right) / 2,
                 b.bottom + bullet + plotdraw::OutputPixels(*this, captionRow), 0, -1, kFontSlot,
                 text, &winBack);
  plotdraw::Text(*this, dc, YCaption, b.left - bullet, (b.top + b.bottom) / 2, -1, 1, kFontSlot,
                 text, &winBack);
  // The end labels show the box as drawn, margin or zoom included, not the data's extremes. Each
  // is aligned inwards from its corner, so it does not reach past the frame's end.
  if (showExtremes && !Points.X.empty()) {
    plotdraw::Text(*this, dc, Number(box.xmin), b.left, b.bottom + bullet, 1, -1, kFontSlot, text,
                   &winBack);
    plotdraw::Text(*this, dc, Number(box.xmax), b.right, b.bottom + bullet, -1, -1, kFontSlot, text,
                   &winBack);
    plotdraw::Text(*this, dc, Number(box.ymin), b.left - bullet, b.bottom, -1, 1, kFontSlot, text,
                   &winBack);
    plotdraw::Text(*this, dc, Number(box.ymax), b.left - bullet, b.top, -1, -1, kFontSlot, text,
                   &winBack);
  }
  if (frame) DrawFrame(dc);
  return true;
}

bool TPrPrWin::InPlotArea(ui::Point* p) {
  return plotdraw::InDataBox(*this, p);
}

void TPrPrWin::ShowCoordinates(ui::Point* p) {
  // Over the margins no coordinates are shown, as a position there belongs to no place in the
  // plot.
  if (!InPlotArea(p)) return;
  TBasWin::ShowCoordinates(p);
}
