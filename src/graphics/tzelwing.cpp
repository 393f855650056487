/*
 * Keeps the visible range of a graph window and converts between world and pixel coordinates. With
 * freeAspect set, the corners in worldWindow lead and the centre and half widths follow; otherwise
 * the centre, halfWidths.x and aspect lead and the corners follow. ApplyView does this derivation
 * and then refreshes scales and tick sizes, so it has to run after a change to the leading fields
 * and before coordinates are converted. Zooms, shifts and entered views first push a ViewRecord,
 * which LastWindow takes back. Further commands set pens, factors and the minus sign.
 */
#include "graphics/tzelwing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "platform/msgbox.h"
#include "platform/resources.h"

TZELWing::TZELWing(ui::Window* parent, std::string_view caption) : TZELWin(parent, caption) {
  const std::string noname = ui::LoadString(kStrExportNoName);
  epsBaseName = svgBaseName = texBaseName = bmpBaseName = noname;
  // The scales come first, because the tick sizes are multiplied by unitsPerPixel.
  UpdateScales();
  UpdateTickSizes();
}

TZELWing::~TZELWing() = default;

// An id listed twice has one handler that acts and one that enables or disables the command.
const ui::MessageMapBase& TZELWing::Map() {
  static const ui::MessageMap<TZELWing> map(&TZELWin::Map(),
                                            {
                                                {kCmAxesPenPrinted, &TZELWing::CmAxesPenPrinted},
                                                {kCmAxesPenScreen, &TZELWing::CmAxesPenScreen},
                                                {kCmExportSvg, &TZELWing::CmExportSvg},
                                                {kCmExportEps, &TZELWing::CmExportEps},
                                                {kCmExportTeX, &TZELWing::CmExportTeX},
                                                {kCmExportBmp, &TZELWing::CmExportBmp},
                                                {kCmSolidArrows, &TZELWing::CmSolidArrows},
                                                {kCmZoomFactor, &TZELWing::CmZoomFactor},
                                                {kCmMinusSign, &TZELWing::CmMinusSign},
                                                {kCmOverlayAxes, &TZELWing::CmOverlayAxes},
                                                {kCmShiftLeft, &TZELWing::CmShiftLeft},
                                                {kCmShiftRight, &TZELWing::CmShiftRight},
                                                {kCmShiftDown, &TZELWing::CmShiftDown},
                                                {kCmShiftUp, &TZELWing::CmShiftUp},
                                                {kCmShiftPercent, &TZELWing::CmShiftPercent},
                                                {kCmExportTeX, &TZELWing::CeExportTeX},
                                                {kCmExportSvg, &TZELWing::CeExportSvg},
                                                {kCmExportEps, &TZELWing::CeExportEps},
                                                {kCmSolidArrows, &TZELWing::CeSolidArrowsMap},
                                                {kCmShiftLeft, &TZELWing::CeShiftLeftMap},
                                                {kCmShiftRight, &TZELWing::CeShiftRightMap},
                                                {kCmShiftUp, &TZELWing::CeShiftUpMap},
                                                {kCmShiftDown, &TZELWing::CeShiftDownMap},
                                            });
  return map;
}

// --- Overrides ---

void TZELWing::SetupWindow() {
  TZELWin::SetupWindow();
  // Derives the corners, scales and tick sizes from the initial settings once the base has set up
  // the window.
  ApplyView();
}

void TZELWing::Destroy() {
  // Done before the base destroys the window, since ViewStack also updates the menu checks.
  ViewStack(0);
  TZELWin::Destroy();
}

void TZELWing::UpdateMenuChecks(bool redrawMenuBar) {
  CheckMenuCmd(kCmSolidArrows, solidArrows);
  CheckMenuCmd(kCmOverlayAxes, axesOn);
  CheckMenuCmd(kCmMinusSign, minusOn);
  TZELWin::UpdateMenuChecks(redrawMenuBar);
}

void TZELWing::UpdateLayout() {
  TZELWin::UpdateLayout();
  // The scales depend on drawWidth and drawHeight, so they are worked out again after the base has
  // laid out the window.
  UpdateScales();
  clipRegion = MakeClipRegion();
}

Real TZELWing::PrintWidth() {
  // A positive width in the print settings wins. Otherwise the width follows from the range: half
  // width 5 and unit 0.8 give 8, and the sign of the unit does not matter.
  if (printSpecs.width > 0) return printSpecs.width;
  return 2 * halfWidths.x * std::fabs(printSpecs.xUnit);
}

// --- Views ---

void TZELWing::ViewStack(int op) {
  // 1 saves the current view, 0 empties the stack, and -1 takes back the newest view; -1 on an
  // empty stack changes no view. Restoring sets fields only, so the caller must run ApplyView
  // afterwards, as LastWindow does.
  if (op == 1) {
    ViewRecord v;
    SaveView(v);
    viewStack.push_back(v);
  } else if (op == 0) {
    viewStack.clear();
    viewStack.shrink_to_fit();
  } else if (op == -1 && !viewStack.empty()) {
    // Copied before the pop, which destroys the element.
    const ViewRecord v = viewStack.back();
    viewStack.pop_back();
    RestoreView(v);
  }
  // A restored record may have switched the axes on or off, which shows in the menu.
  UpdateMenuChecks(false);
}

void TZELWing::LastWindow() {
  // The current view is not saved on the way back, so there is no step forward again.
  if (viewStack.empty()) return;
  ViewStack(-1);
  // RestoreView sets either the corners or the centre and half widths; the other set is derived
  // here.
  ApplyView();
  pictureValid = false;
  Invalidate();
}

void TZELWing::UpdateScales() {
  unitsPerPixel.x = UnitsPerPixelFor(halfWidths.x, drawWidth);
  unitsPerPixel.y = UnitsPerPixelFor(halfWidths.y, drawHeight);
  // Kept as the reciprocal so that conversions to pixels multiply instead of divide.
  pixelsPerUnit.x = 1 / unitsPerPixel.x;
  pixelsPerUnit.y = 1 / unitsPerPixel.y;
}

void TZELWing::UpdateTickSizes() {
  // Half lengths in world units: a tick of 10 pixels at 0.02 units per pixel gives 0.1. Call this
  // again after a change of scale, tick length or mark size.
  halfTick = {tickLength / 2.0L * unitsPerPixel.x, tickLength / 2.0L * unitsPerPixel.y};
  halfMark = {markSize / 2.0L * unitsPerPixel.x, markSize / 2.0L * unitsPerPixel.y};
  unitsPerPixelCopy = unitsPerPixel;
  // Arrows are measured by the x scale alone.
  arrowLengthWorld = arrowLength * unitsPerPixel.x;
}

void TZELWing::ApplyView() {
  // Comes first, as the drawing size is read right after it.
  SetDrawRect();
  // A drawing one pixel wide is taken as two, as in the scales.
  const Real w = drawWidth < 2 ? 2 : drawWidth;
  const Real h = drawHeight < 2 ? 2 : drawHeight;
  WorldRect& r = worldWindow;
  if (freeAspect) {
    // Units per pixel in y over those in x: 800 by 400 pixels showing 10 by 5 units give 800 * 5 /
    // (10 * 400) = 1. The corners must not coincide in x, or this divides by zero.
    aspect = w * (r.ymax - r.ymin) / ((r.xmax - r.xmin) * h);
    centre = {(r.xmin + r.xmax) / 2, (r.ymin + r.ymax) / 2};
    halfWidths = {(r.xmax - r.xmin) / 2, (r.ymax - r.ymin) / 2};
  } else {
    // The same relation solved for the y half width: on 800 by 400 pixels with aspect 1, an x half
    // width of 5 gives 2.5.
    halfWidths.y = h * aspect * halfWidths.x / w;
    r.xmin = centre.x - halfWidths.x;
    r.xmax = centre.x + halfWidths.x;
    r.ymin = centre.y - halfWidths.y;
    r.ymax = centre.y + halfWidths.y;
  }
  UpdateScales();
  UpdateTickSizes();
}

// Sets the view without saving the old one or asking for a redraw; SetViewRect adds both. Unlike
// SetViewCentre it keeps the current aspect when free is false.
void TZELWing::SetView(Real cx, Real cy, Real hx, Real hy, bool free) {
  freeAspect = free;
  if (free) {
    SetWorldRect(worldWindow, cx - hx, cx + hx, cy - hy, cy + hy);
    ApplyView();
    return;
  }
  centre = {cx, cy};
  halfWidths.x = hx;
  ApplyView();
  // Widens the view if the requested height does not fit. On a square drawing with aspect 1, half
  // widths 2 and 6 first give a height of 2, so x is raised to 6 * 2 / 2 = 6 and the second pass
  // gives 6 by 6.
  if (hy > halfWidths.y && halfWidths.y > 0) {
    halfWidths.x = hy * halfWidths.x / halfWidths.y;
    ApplyView();
  }
}

// The centre stays put. With a factor of 2 and half width 5, zooming out gives 10 and zooming in
// 2.5.
void TZELWing::Zoom(bool out) {
  Real hx = halfWidths.x;
  Real hy = halfWidths.y;
  if (out) {
    hx *= zoomFactor;
    hy *= zoomFactor;
  } else {
    hx /= zoomFactor;
    hy /= zoomFactor;
  }
  if (freeAspect) {
    SetViewRect(centre.x, centre.y, hx, hy, true);
  } else {
    // The y half width is not passed on, because ApplyView derives it from x.
    SetViewCentre(centre.x, centre.y, hx);
  }
}

void TZELWing::SetViewCentre(Real cx, Real cy, Real hx) {
  // The push has to precede the changes below, or the stack would hold the new view.
  ViewStack(1);
  centre = {cx, cy};
  halfWidths.x = hx;
  freeAspect = false;
  // This path gives equal scales on both axes, whatever aspect was set before.
  aspect = 1;
  ApplyView();
  pictureValid = false;
  Invalidate();
  MarkSettingsModified();
  ViewCentred();
}

void TZELWing::SetViewRect(Real cx, Real cy, Real hx, Real hy, bool free) {
  // Saves the old view before SetView overwrites it.
  ViewStack(1);
  SetView(cx, cy, hx, hy, free);
  pictureValid = false;
  Invalidate();
  MarkSettingsModified();
  ViewRectChanged();
}

// Both do nothing in this class. SetViewCentre and SetViewRect call them last, when the view is
// applied and the redraw has been requested.
void TZELWing::ViewCentred() {}
void TZELWing::ViewRectChanged() {}

void TZELWing::PixelToWorld(ui::Point p, Point2& out) {
  out = {PixelToWorldX(p.x), PixelToWorldY(p.y)};
}

MsgCode TZELWing::EvalText(std::string_view text, Real& out) {
  ParseReal(out, text);
  return msg::Ok;
}

std::string TZELWing::FieldText(Real x, int decimals, int maxChars) {
  const auto text = [x](int d) {
    std::string t = FormatFixed(x, 1, d);
    TrimLeadingBlanks(t);
    return t;
  };
  const std::string shown = text(std::max(decimals, 0));
  // NaN and infinity have no digits to refine, so the plain text is returned.
  if (!std::isfinite(x)) return shown;
  // A value rounded to the window's decimals would be read back as another
  // one (p = 0.9999 shown as 1.000 is out of bounds): more decimals, until
  // the reader gives x again.
  for (int d = std::max(decimals, 0); d <= 40; ++d) {
    const std::string t = text(d);
    // Leading zeros are not counted: 0.00123 has three digits. Beyond 15 digits or maxChars the
    // search ends and the rounded text is used.
    const std::size_t first = t.find_first_of("123456789");
    const std::size_t digits =
        first == std::string::npos
            ? 0
            : static_cast<std::size_t>(std::count_if(t.begin() + static_cast<long>(first), t.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; }));
    if (static_cast<int>(t.size()) > maxChars || digits > 15) break;
    Real back = 0;
    // The first text that reads back as exactly x is returned, so a value that is already exact at
    // the window's decimals gets no extra ones.
    if (EvalText(t, back) == msg::Ok && back == x) return t;
  }
  return shown;
}

// Untouched text returns the stored value itself, so a third shown as 0.333 stays a third and does
// not become 0.333. The caller must pass the same text that was put in the field.
MsgCode TZELWing::ReadField(std::string_view text, std::string_view shown, Real value, Real& out) {
  if (text == shown) {
    out = value;
    return msg::Ok;
  }
  return EvalText(text, out);
}

int TZELWing::AdjustTicks() {
  // 0 means the ticks were left as they are; TGridWin overrides this with the real rule.
  return 0;
}
int TZELWing::ReservedA() {
  return 0;
}
int TZELWing::ReservedB() {
  return 0;
}

void TZELWing::ToggleAxes() {
  // Saved first, so the last window command also undoes this toggle.
  ViewStack(1);
  axesOn = !axesOn;
  UpdateMenuChecks(false);
  InvalidateLayer(1);
  Invalidate(false);
}

void TZELWing::ShiftView(Real dx, Real dy) {
  // dx and dy are fractions of the full window size: 0.1 with half width 5 moves the centre by 1.
  const Real cx = centre.x + dx * 2 * halfWidths.x;
  const Real cy = centre.y + dy * 2 * halfWidths.y;
  if (freeAspect) {
    SetViewRect(cx, cy, halfWidths.x, halfWidths.y, true);
  } else {
    // In this mode the shift goes through SetViewCentre, which also sets the aspect to 1.
    SetViewCentre(cx, cy, halfWidths.x);
  }
}

void TZELWing::ApplyViewDlg(Point2 c, Point2 hw, bool free) {
  // A locked view ignores the dialog without a message.
  if (viewLocked) return;
  if (free) {
    SetViewRect(c.x, c.y, hw.x, hw.y, true);
  } else {
    // The y half width counts only with free aspect; here it follows from the drawing's shape.
    SetViewCentre(c.x, c.y, hw.x);
  }
}

void TZELWing::SaveView(ViewRecord& v) {
  // The four numbers in frame mean corners or centre with half widths, depending on freeAspect,
  // which is saved along with them. RestoreView must read them by the same rule.
  if (freeAspect) {
    v.frame = {worldWindow.xmin, worldWindow.xmax, worldWindow.ymin, worldWindow.ymax};
  } else {
    v.frame = {centre.x, centre.y, halfWidths.x, halfWidths.y};
  }
  // A setting that the last window command should bring back has to be copied both here and in
  // RestoreView; the grid dialog also relies on the pair to carry over what it does not change.
  v.aspect = aspect;
  v.scaleFlags = scaleFlags;
  v.gridFlags = gridFlags;
  v.polarSectors = polarSectors;
  v.tickLength = tickLength;
  v.arrowLength = arrowLength;
  v.axesKind = axesKind;
  v.suffixCharCode = suffixCharCode;
  v.freeAspect = freeAspect;
  v.gridDots = gridDots;
  v.ticksOn = ticksOn;
  v.axisNamesOn = axisNamesOn;
  v.axesOn = axesOn;
  v.arrowsOn = arrowsOn;
  v.originMark = originMark;
  v.userCorners = userCorners;
  v.xLabelsWithAxis = xLabelsWithAxis;
  v.yLabelsWithAxis = yLabelsWithAxis;
  v.tickInterval = tickInterval;
  v.labelPlaces = labelPlaces;
  v.labelFrequency = labelFrequency;
  v.xPi = xPi;
  v.yPi = yPi;
}

void TZELWing::RestoreView(const ViewRecord& v) {
  // Asks the record's mode, not the window's, because the frame was written under that mode.
  if (v.freeAspect) {
    SetWorldRect(worldWindow, v.frame[0], v.frame[1], v.frame[2], v.frame[3]);
  } else {
    centre = {v.frame[0], v.frame[1]};
    halfWidths = {v.frame[2], v.frame[3]};
  }
  // In free mode this is provisional, as ApplyView computes the aspect again from the corners.
  aspect = v.aspect;
  scaleFlags = v.scaleFlags;
  gridFlags = v.gridFlags;
  polarSectors = v.polarSectors;
  tickLength = v.tickLength;
  arrowLength = v.arrowLength;
  axesKind = v.axesKind;
  suffixCharCode = v.suffixCharCode;
  freeAspect = v.freeAspect;
  gridDots = v.gridDots;
  ticksOn = v.ticksOn;
  axisNamesOn = v.axisNamesOn;
  axesOn = v.axesOn;
  arrowsOn = v.arrowsOn;
  originMark = v.originMark;
  userCorners = v.userCorners;
  xLabelsWithAxis = v.xLabelsWithAxis;
  yLabelsWithAxis = v.yLabelsWithAxis;
  tickInterval = v.tickInterval;
  labelPlaces = v.labelPlaces;
  labelFrequency = v.labelFrequency;
  xPi = v.xPi;
  yPi = v.yPi;
}

void TZELWing::ToggleSolidArrows() {
  // This setting is not part of ViewRecord, so no view is pushed and the last window command does
  // not undo it.
  solidArrows = !solidArrows;
  UpdateMenuChecks(false);
  MarkSettingsModified();
  InvalidateLayer(1);
  Invalidate();
}

void TZELWing::CeSolidArrows(ui::CommandEnabler& ce) {
  // Kind 3 is the one whose grid dialog hides the controls of both axes.
  ce.Enable(gridDialogKind < 3);
}
void TZELWing::CeShiftLeft(ui::CommandEnabler& ce) {
  ce.Enable(shiftAllowed);
}
void TZELWing::CeShiftRight(ui::CommandEnabler& ce) {
  ce.Enable(shiftAllowed);
}
void TZELWing::CeShiftUp(ui::CommandEnabler& ce) {
  ce.Enable(shiftAllowed);
}
void TZELWing::CeShiftDown(ui::CommandEnabler& ce) {
  ce.Enable(shiftAllowed);
}

// --- Coordinate conversions ---

Real TZELWing::WorldToPixelXReal(Real x) const {
  // Neither rounded nor limited to the drawing. With xmin -5 and 50 pixels per unit, x = -3 lies
  // 100 pixels right of the origin.
  return (x - worldWindow.xmin) * pixelsPerUnit.x + drawOriginX;
}
Real TZELWing::WorldToPixelYReal(Real y) const {
  // Measured down from ymax, because pixel rows grow downwards while y grows upwards.
  return (worldWindow.ymax - y) * pixelsPerUnit.y + drawOriginY;
}
int TZELWing::WorldToPixelX(Real x) const {
  // The limit is applied relative to the drawing, before its origin is added.
  return ClampedPixel((x - worldWindow.xmin) * pixelsPerUnit.x, drawWidth) + drawOriginX;
}
int TZELWing::WorldToPixelY(Real y) const {
  return ClampedPixel((worldWindow.ymax - y) * pixelsPerUnit.y, drawHeight) + drawOriginY;
}
bool TZELWing::WorldToPixelXClip(Real x, int& px) const {
  bool inside = false;
  // Gives a usable pixel even for a point outside; the result tells whether it lay inside.
  px = ClampedPixel((x - worldWindow.xmin) * pixelsPerUnit.x, drawWidth, &inside) + drawOriginX;
  return inside;
}
bool TZELWing::WorldToPixelYClip(Real y, int& py) const {
  bool inside = false;
  py = ClampedPixel((worldWindow.ymax - y) * pixelsPerUnit.y, drawHeight, &inside) + drawOriginY;
  return inside;
}
bool TZELWing::WorldToPixel(Point2 p, ui::Point& out) const {
  // Both conversions run before the test, so out gets both coordinates even when x is outside.
  const bool inX = WorldToPixelXClip(p.x, out.x);
  const bool inY = WorldToPixelYClip(p.y, out.y);
  return inX && inY;
}
Real TZELWing::PixelToWorldX(int px) const {
  // Inverse of WorldToPixelXReal: the pixel at drawOriginX gives xmin.
  return (px - drawOriginX) * unitsPerPixel.x + worldWindow.xmin;
}
Real TZELWing::PixelToWorldY(int py) const {
  return worldWindow.ymax - (py - drawOriginY) * unitsPerPixel.y;
}
void TZELWing::WorldRectToPixels(const WorldRect& r, ui::Rect& out) const {
  // Cuts the rectangle to the drawing area. Top comes from ymax and bottom from ymin.
  out.left = std::max(WorldToPixelX(r.xmin), static_cast<int>(drawOriginX));
  out.right = std::min(WorldToPixelX(r.xmax), drawOriginX + drawWidth);
  out.top = std::max(WorldToPixelY(r.ymax), static_cast<int>(drawOriginY));
  out.bottom = std::min(WorldToPixelY(r.ymin), drawOriginY + drawHeight);
}
void TZELWing::PixelRectToWorld(const ui::Rect& r, WorldRect& out) const {
  out.xmin = PixelToWorldX(r.left);
  out.xmax = PixelToWorldX(r.right);
  // The bottom edge has the larger pixel row and therefore the smaller y.
  out.ymin = PixelToWorldY(r.bottom);
  out.ymax = PixelToWorldY(r.top);
}
bool TZELWing::InsideWorld(Point2 p) const {
  return PointInWorldRect(p, dataBoxInUse ? dataBox : worldWindow);
}
bool TZELWing::InsideDataBox(ui::Point p) const {
  // Without a data box there is no limit, so every point counts as inside. The edges of the box
  // belong to it.
  if (!dataBoxInUse) return true;
  const PixelBox& b = dataBoxPixels;
  return p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom;
}
bool TZELWing::RectInsideDataBox(const ui::Rect& r) const {
  if (!dataBoxInUse) return true;
  const PixelBox& b = dataBoxPixels;
  // Each edge is tested against both sides of the box, so a rectangle with swapped edges is judged
  // correctly too.
  return r.left >= b.left && r.left <= b.right && r.right >= b.left && r.right <= b.right &&
         r.top >= b.top && r.top <= b.bottom && r.bottom >= b.top && r.bottom <= b.bottom;
}

// --- Data box ---

void TZELWing::SetDataBox(Point2 low, Point2 high) {
  dataLow = low;
  dataHigh = high;
  dataMid = Midpoint2(low, high);
  dataSize = {high.x - low.x, high.y - low.y};
  dataHalfSize = {dataSize.x / 2, dataSize.y / 2};
  SetWorldRect(dataBox, low.x, high.x, low.y, high.y);
  // The conversions below use the world window and its scales, so these must be current first.
  ApplyView();
  // The box starts one pixel inside its frame on each side. Edges at 100 and 300 give 101 to 299,
  // a width of 199.
  dataBoxPixels.left = WorldToPixelX(low.x) + 1;
  dataBoxPixels.right = WorldToPixelX(high.x) - 1;
  dataBoxPixels.bottom = WorldToPixelY(low.y) - 1;
  dataBoxPixels.top = WorldToPixelY(high.y) + 1;
  dataBoxPixelsCopy = dataBoxPixels;
  dataBoxWidth = dataBoxPixels.right - dataBoxPixels.left + 1;
  dataBoxHeight = dataBoxPixels.bottom - dataBoxPixels.top + 1;
}

void TZELWing::RescaleDataBox() {
  const ui::Rect client = GetClientRect();
  // Ratio of the drawing to the client area: 799 against 399 pixels gives 800 / 400 = 2, so a left
  // edge of 51 becomes 102 plus the origin.
  const Real sx = (drawWidth + 1.0L) / (client.Width() + 1.0L);
  const Real sy = (drawHeight + 1.0L) / (client.Height() + 1.0L);
  PixelBox& b = dataBoxPixels;
  // The result replaces the old pixels, so a second call scales the scaled box again; SetDataBox
  // starts afresh.
  b.left = RoundToInt(b.left * sx) + drawOriginX;
  b.right = RoundToInt(b.right * sx) + drawOriginX;
  b.top = RoundToInt(b.top * sy) + drawOriginY;
  b.bottom = RoundToInt(b.bottom * sy) + drawOriginY;
  dataBoxPixelsCopy = b;
  dataBoxWidth = b.right - b.left + 1;
  dataBoxHeight = b.bottom - b.top + 1;
}

// --- Commands ---

bool TZELWing::InputPenWidth(std::int16_t& width, int promptId) {
  // Returns true only when a new width was stored; cancelling, a bad entry or the same number
  // leave width as it was.
  std::string text = std::to_string(width);
  if (InputOne(kStrInput, promptId, text, 19) != ui::kIdOk) return false;
  // Leading digits as a wide integer: a value the 16-bit field cannot hold
  // is refused, never wrapped.
  const char* s = text.c_str();
  char* end = nullptr;
  const long long v = std::strtoll(s, &end, 10);
  // No digits at all. Text after leading digits is ignored, so "12 pt" counts as 12.
  if (end == s) {
    ShowMsg(msg::CannotUnderstand);
    return false;
  }
  if (v < 0) {
    ShowMsg(msg::PositiveValue);
    return false;
  }
  if (v > INT16_MAX) {
    ShowMsg(msg::OutOfBounds);
    return false;
  }
  if (v == width) return false;
  width = static_cast<std::int16_t>(v);
  return true;
}

void TZELWing::CmAxesPenPrinted() {
  if (InputPenWidth(axesPenPrinted, kStrPrinterPen)) MarkSettingsModified();
  // The input accepts 0, but the printed pen is kept at 1 or more.
  if (axesPenPrinted < 1) axesPenPrinted = 1;
}

void TZELWing::CmAxesPenScreen() {
  if (!InputPenWidth(axesPenScreen, kStrDisplayPen)) return;
  MarkSettingsModified();
  // With the axes off the new width changes nothing on the screen, so no redraw is needed.
  if (axesOn) {
    InvalidateLayer(currentLayer);
    Invalidate();
  }
}

void TZELWing::CmZoomFactor() {
  const int d = numberFormat.decimals;
  std::string text = FormatFixed(zoomFactor, d + 2, d);
  if (InputOne(kStrInput, kStrZoomFactor, text, 19) != ui::kIdOk) return;
  MarkSettingsModified();
  Real v = 0;
  const MsgCode code = EvalText(text, v);
  // A failed or unsuitable entry leaves the old factor. The range test is written as a negation so
  // that NaN, which fails every comparison, is refused as well.
  if (code != msg::Ok) {
    ShowMsg(code);
  } else if (!(v >= TinyTolerance) || !std::isfinite(v)) {
    ShowMsg(msg::PositiveValue);
  } else {
    zoomFactor = v;
  }
}

void TZELWing::CmShiftPercent() {
  // Stored as a fraction but edited in per cent: 0.1 is shown as 10.00, and entering 25 stores
  // 0.25.
  std::string text = FormatFixed(shiftFraction * 100, 4, 2);
  if (InputOne(kStrInput, kStrShiftPercent, text, 19) != ui::kIdOk) return;
  MarkSettingsModified();
  Real v = 0;
  const MsgCode code = EvalText(text, v);
  if (code != msg::Ok) {
    ShowMsg(code);
  } else if (!(v >= TinyTolerance) || !std::isfinite(v)) {
    ShowMsg(msg::PositiveValue);
  } else {
    shiftFraction = v * 0.01L;
  }
}

void TZELWing::CmMinusSign() {
  std::string text = std::to_string(minusCharCode);
  if (InputOne(kStrMinusCaption, kStrMinusPrompt, text, 9) != ui::kIdOk) {
    // Cancelling switches the special minus sign off. The code is kept and offered again next
    // time, and a redraw follows only if the sign was on.
    const bool wasOn = minusOn;
    minusOn = false;
    if (wasOn) RedrawPicture();
    return;
  }
  const char* s = text.c_str();
  char* end = nullptr;
  const long long v = std::strtoll(s, &end, 10);
  // The code has to lie within 32 to 255; otherwise both the code and the on state stay as they
  // were.
  if (end == s || v < 32 || v > 255) {
    ShowMsg(msg::OutOfBounds);
    return;
  }
  // Confirming the code already in use does not redraw, but switching the sign on with the same
  // code does.
  const bool same = minusOn && minusCharCode == v;
  minusOn = true;
  minusCharCode = static_cast<std::int16_t>(v);
  if (!same) RedrawPicture();
}

void TZELWing::RedrawPicture() {
  UpdateMenuChecks(false);
  pictureValid = false;
  Invalidate();
}

void TZELWing::RefreshGrid() {
  // The tick or arrow length may have changed, so their world sizes are renewed. The visible range
  // is taken as unchanged: ApplyView is not called, and a caller that moves the view must do that
  // itself.
  UpdateTickSizes();
  MarkSettingsModified();
  gridRefresh = true;
  InvalidateLayer(currentLayer);
  Invalidate();
}
