/*
 * Draws class counts as a pie of radius 1 around the origin and keeps the view from cutting into
 * it. SetCounts copies the counts and the total and repaints; each drawing then derives the
 * sectors afresh from these and LabelMode, so no sector geometry is stored. The screen, SVG and
 * EPS paths share DrawSectors, and the two export paths add the frame. A view the user chose is
 * remembered in zoomed_, which stops a resize from fitting the pie again.
 */
#include "onevar/piewin.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "core/strings.h"
#include "univariate/onevar_strings.h"
#include "graphics/plotdraw.h"

namespace {

constexpr Real kHalfWidth = 1.1L;
// Slightly more than the radius 1, so a view at this limit still shows the whole circle and a thin
// rim.
constexpr Real kLeastHalfWidth = 1.01L;

}  // namespace

std::string PieLabel(int mode, int32_t count, Real fraction) {
  if (mode != 2) return std::to_string(count);
  // A fraction of 0.25 becomes "25.0%"; the padding is trimmed so that centring works on the
  // visible text.
  std::string text = FormatFixed(fraction * 100, 3, 1);
  TrimLeadingBlanks(text);
  return text + "%";
}

TPieWin::TPieWin(ui::Window* parent, std::string_view title) : TBasWin(parent, title) {
  epsCreator = svgTitle = "Morvanta piechart";
  helpNames[0] = "BOXVIEWHELP";
  helpNames[2] = "PROBFILEHELP";
  helpNames[3] = "BOXVIEWHELP";
  helpNames[4] = "BOXEDITHELP";
  helpNames[5] = "BTNS2HELP";
  windowFileKind = kPieWindowFileKind;
  helpNames[1] = "piechart.ini";
}

TPieWin::~TPieWin() = default;

const ui::MessageMapBase& TPieWin::Map() {
  static const ui::MessageMap<TPieWin> map(&TBasWin::Map(),
                                           {
                                               {kCmPieFrequency, &TPieWin::CmLabelMode},
                                               {kCmPiePercent, &TPieWin::CmLabelMode},
                                               {kCmPieNothing, &TPieWin::CmLabelMode},
                                           });
  return map;
}

// Settings in the second int block: the button mode.
void TPieWin::SetupWindow() {
  TBasWin::SetupWindow();
  roleCaptionIds[4] = kStrBoxOutline;
  if (!menuName.empty()) {
    SetMenu(menuName);
  }
  if (settingsRead) {
    const IntBlock& b = blocks.standard.ints[1];
    // A stored value outside the button modes is ignored, and the current mode stays.
    if (b[0] >= kCmTextMode && b[0] <= kCmCoordinatesMode)
      SetButtonMode(static_cast<std::int16_t>(b[0]));
  }
  SetView(0, 0, kHalfWidth, kHalfWidth, false);
  UpdateMenuChecks(false);
}

void TPieWin::Destroy() {
  // The mode goes into the block before the base class tears the window down; SetupWindow reads it
  // from the same entry.
  blocks.standard.ints[1][0] = buttonMode;
  TBasWin::Destroy();
}

void TPieWin::SetCounts(const std::vector<int32_t>& counts, int64_t total) {
  counts_ = counts;
  total_ = total;
  RepaintPicture();
}

void TPieWin::SetViewCentre(Real cx, Real cy, Real hx) {
  // The whole pie stays in view: no half-width, across or up, below 1.01.
  const Real w = drawWidth < 2 ? 2 : drawWidth;
  const Real h = drawHeight < 2 ? 2 : drawHeight;
  // The height follows from the window's shape: at 400 by 300 pixels, hx 1.2 gives 0.9 upwards and
  // is refused. Written as negations, the tests also refuse a NaN.
  if (!(hx > kLeastHalfWidth) || !(h * hx / w > kLeastHalfWidth)) return;
  TBasWin::SetViewCentre(cx, cy, hx);
  zoomed_ = true;
}

// Until the user zooms, the pie fills the window whatever its shape.
void TPieWin::ResizeView(ui::DC& dc) {
  TBasWin::ResizeView(dc);
  if (!zoomed_) SetView(0, 0, kHalfWidth, kHalfWidth, false);
}

int TPieWin::DrawPicture(ui::DC& dc) {
  if (drawWidth <= 9 || drawHeight <= 9) return 0;
  if (!printing && !metafileMode) {
    ApplyView();
    // A view that would cut the pie goes back to the default; output for a printer or metafile
    // keeps the view it has.
    if (halfWidths.x < kLeastHalfWidth || halfWidths.y < kLeastHalfWidth)
      SetView(0, 0, kHalfWidth, kHalfWidth, false);
  }
  DrawSectors(dc);
  return 0;
}

bool TPieWin::DrawSvgPage(ui::DC& dc, int page) {
  (void)page;
  DrawSectors(dc);
  DrawFrame(dc);
  return true;
}

bool TPieWin::DrawEpsPage(ui::DC& dc, int page) {
  (void)page;
  DrawSectors(dc);
  DrawFrame(dc);
  return true;
}

void TPieWin::DrawSectors(ui::DC& dc) {
  const std::vector<PieSector> sectors = Sectors();
  const ui::Pen oldPen = dc.SelectPen(ui::Pen{ui::kBlack, 1});
  for (const PieSector& s : sectors) {
    const ui::Brush oldBrush = dc.SelectBrush(ui::Brush::SolidOf(FillColor(s.PaletteEntry)));
    // The sector is given by its centre, the unit vector of its start angle and its sweep.
    FillSector(dc, {0, 0}, {std::cos(s.Start), std::sin(s.Start)}, s.Sweep,
               static_cast<std::int16_t>(s.PaletteEntry));
    dc.SelectBrush(oldBrush);
  }
  dc.SelectPen(oldPen);
  const ColorRef color = fontSlots.color[kPieFontSlot];
  const int textHeight = plotdraw::TextSize(*this, dc, "0", kPieFontSlot).cy;
  // Labels wait for a second pass, so no later sector is painted over them. The index is shared
  // with counts_, so sectors must stay in class order, one per class.
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    const PieSector& s = sectors[i];
    if (!s.Labelled) continue;
    ui::Point p;
    WorldToPixel({s.LabelRadius * std::cos(s.LabelAngle), s.LabelRadius * std::sin(s.LabelAngle)},
                 p);
    plotdraw::Text(*this, dc, PieLabel(LabelMode, counts_[i], s.Fraction), p.x,
                   p.y + textHeight / 3, 0, -1, kPieFontSlot, color, nullptr);
  }
}

void TPieWin::CmLabelMode(int id) {
  LabelMode = id == kCmPiePercent ? 2 : id == kCmPieFrequency ? 1 : 0;
  UpdateMenuChecks(false);
  RepaintPicture();
}

void TPieWin::FormatChanged() {
  TBasWin::FormatChanged();
  RepaintPicture();
}

void TPieWin::UpdateMenuChecks(bool redrawMenuBar) {
  CheckMenuCmd(kCmPiePercent, LabelMode == 2);
  CheckMenuCmd(kCmPieFrequency, LabelMode == 1);
  CheckMenuCmd(kCmPieNothing, LabelMode == 0);
  TBasWin::UpdateMenuChecks(redrawMenuBar);
}
