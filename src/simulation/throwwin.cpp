/*
 * Draws darts, pennies or needles thrown on a target or a ruled floor, and edits their sizes.
 * LayoutItems fits a world-unit view to the window, and ToPixel turns that view into pixels for
 * everything drawn afterwards, so layout has to come before drawing. For pennies and needles it
 * also settles the odd line counts that DrawGrid and PlaceOnGrid share. DrawItems paints the
 * background and then each throw that an engine item refers to by index. The three derived windows
 * supply menus, colours and captions, and the dart window adds a normal mode and a movable aim.
 */
#include "simulation/throwwin.h"

#include <algorithm>
#include <cmath>

#include "core/msgcodes.h"
#include "core/numbers.h"
#include "core/placement.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "graphics/plotdraw.h"
#include "interp/funclang.h"
#include "platform/msgbox.h"

namespace {

constexpr int kStrSuccess = 88;
constexpr int kStrStdDevLong = 143;
constexpr int kStrInterior = 173;
constexpr int kStrText = 174;
constexpr int kStrAborted = 200;
constexpr int kStrWidth = 202;
constexpr int kStrAverage = 255;
constexpr int kStrStdDev = 347;
constexpr int kStrNeedle = 353;
constexpr int kStrDart = 354;
constexpr int kStrTarget = 355;
constexpr int kStrOffset = 375;
constexpr int kStrWait = 393;
constexpr int kStrDarts = 648;
constexpr int kStrRadius = 650;
constexpr int kStrSqSide = 651;
constexpr int kStrPennies = 652;
constexpr int kStrNeedles = 653;
constexpr int kStrLength = 654;
constexpr int kStrSpace = 655;
constexpr int kStrCoins = 711;

// Indexes into colorRoles and roleCaptionIds; the derived constructors fill the entries their
// pictures use.
constexpr int kRoleSuccess = 6;
constexpr int kRoleThrow = 7;
constexpr int kRoleTarget = 8;
constexpr int kRoleSquare = 9;

// Removes leading blanks only; trailing ones stay.
std::string Trim(std::string s) {
  const auto a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}

std::string Param(Real v) {
  return Trim(FormatFixed(v, 6, 4));
}

// The core's refusal codes as the messages shown.
MsgCode Message(int code) {
  if (code == simcore::kCodeOutOfBounds) return msg::OutOfBounds;
  if (code == simcore::kCodeInconsistent) return msg::Inconsistent;
  // Codes without a translation, 0 included, pass through unchanged.
  return code;
}

}  // namespace

void TThrowWin::PixelLine(ui::DC& dc, ui::Point a, ui::Point b, PenSpec pen) {
  // The exports take the screen's pixels as they are, as the discs do.
  if (Exporting() && exportSink) {
    if (svgExport) exportSink->SvgLinePixels(a, b, pen, 0);
    if (epsExport) exportSink->EpsLinePixels(a, b, pen, 0);
    return;
  }
  plotdraw::PixelLine(*this, dc, a, b, pen);
}

// The shorter side of the area spans -a to a, and the longer side shows more at the same scale.
// For a = 1 and 400 by 200 pixels the half extents are 2 and 1, the scale is 100 pixels per unit
// and the centre is (200, 100).
ThrowView MakeThrowView(Real a, int width, int height) {
  ThrowView v;
  // An area of no size would otherwise divide by zero here and in the scale.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width >= height) {
    v.halfHeight = a;
    v.halfWidth = a * width / height;
  } else {
    v.halfWidth = a;
    v.halfHeight = a * height / width;
  }
  v.scale = height / (2 * v.halfHeight);
  v.centreX = width / 2.0L;
  v.centreY = height / 2.0L;
  return v;
}

// Picks a zoom at which an odd number of whole squares fits each way with some floor left over.
// Squares are 2 * halfSide wide, so halfWidth / halfSide is directly the number that fits across.
// halfSide must not be zero.
void LayoutThrowGrid(Real halfSide, int width, int height, int& linesX, int& linesY,
                     ThrowView& view) {
  int c = 1, d = 1;
  for (int i = 0; i <= 5; ++i) {
    // Up to six zooms are tried. At 500 by 400 the first gives 5.8 * 1.25 = 7.25 squares across, a
    // remainder of 0.25 and too tight; the next gives 7.375 by 5.9 and is taken, for 7 by 5
    // squares. If none passes, the last one stands.
    view = MakeThrowView(halfSide * (5.8L + 0.1L * i), width, height);
    const Real rx = view.halfWidth / halfSide, ry = view.halfHeight / halfSide;
    // A window far wider than high would ask for more squares than a line
    // count can hold; the field is spread over at most this many.
    c = static_cast<int>(std::min<Real>(std::floor(rx), 100001));
    d = static_cast<int>(std::min<Real>(std::floor(ry), 100001));
    // An even count passes at once, because dropping one square below leaves more than enough
    // margin.
    if ((c % 2 == 0 || rx - c > 0.3L) && (d % 2 == 0 || ry - d > 0.3L)) break;
  }
  // Odd counts keep the origin in the middle of a square instead of on a rule.
  if (c % 2 == 0) --c;
  if (d % 2 == 0) --d;
  linesX = std::max(c, 1);
  linesY = std::max(d, 1);
}

// ------------------------------------------------------------------ family

TThrowWin::TThrowWin(ui::Window* parent, std::string_view title, simcore::ThrowKind kind, int rules)
    : TSimWin(parent, title, game), game(kind, rules) {
  StatNameIds[0] = kStrSuccess;
  ColumnIsInteger[4] = ColumnIsInteger[5] = false;
  ColumnCount = 6;
  Animate = true;
  numberFormat.decimals = 4;
  roleCaptionIds[kRoleSuccess] = kStrSuccess;
  // The window opens square.
  ::SetPlacement(placement, placement.x, placement.y, placement.width, placement.width, 0);
  fontSlots.captionId[kItemFontSlot] = kStrText;
}

void TThrowWin::SetupWindow() {
  TSimWin::SetupWindow();
  fontSlots.captionId[kItemFontSlot] = kStrText;
}

// The file holds halfSide and radius, while SetParameters takes the two dialog fields. A scratch
// game of the same kind and rules converts one into the other without touching the real one.
void TThrowWin::LoadSettings() {
  const RealBlock& b = blocks.standard.reals[1];
  // Stored sizes the parameter dialog would refuse keep the defaults.
  simcore::ThrowGame check(game.kind, game.rules);
  check.halfSide = b[0];
  check.radius = b[1];
  const Real first = check.FirstField(), second = check.SecondField();
  // Damaged numbers stop here; finite ones still have to pass SetParameters' own limits.
  if (std::isfinite(static_cast<double>(first)) && std::isfinite(static_cast<double>(second)))
    game.SetParameters(first, second);
}

void TThrowWin::StoreSettings() {
  RealBlock& b = blocks.standard.reals[1];
  b[0] = game.halfSide;
  b[1] = game.radius;
}

// Waiting for the third miss gives the wait string followed by "[0=", the success string and " X
// 3]"; the value is left out when it is 1, and the count when it is 1.
std::string TThrowWin::StatName() const {
  const std::string success = Str(kStrSuccess);
  if (engine.trialMode == simcore::kSimple) return success;
  std::string name = Str(kStrWait) + " [";
  // A wait for a miss says which value it awaits.
  if (engine.valueAwaited != 1) name += std::to_string(engine.valueAwaited) + "=";
  name += success;
  if (engine.howManyTimes > 1) name += " X " + std::to_string(engine.howManyTimes);
  return name + "]";
}

std::vector<std::string> TThrowWin::ColumnTitles() const {
  std::vector<std::string> t = TSimWin::ColumnTitles();
  // Columns 4 and 5 hold the sizes, whose meaning depends on the kind of throw; the guard keeps a
  // shorter list from being overrun.
  if (t.size() > 5) {
    t[4] = Str(game.kind == simcore::kNeedles ? kStrLength : kStrRadius);
    t[5] = Str(game.kind == simcore::kNeedles ? kStrSpace : game.normal ? kStrStdDev : kStrSqSide);
  }
  return t;
}

std::string TThrowWin::MakeCaption(bool completed) const {
  std::string s = BeginCaption();
  // Normal darts have no square, so the caption names the radius and sigma. The others show the
  // full side, twice halfSide, before the first field.
  if (game.kind == simcore::kDarts && game.normal)
    s += Param(game.radius) + " , " + Param(game.sigma);
  else
    s += Param(2 * game.halfSide) + " , " + Param(game.FirstField());
  s += "] : ";
  if (!completed) return s + Str(kStrAborted);
  if (engine.trialCount > 1)
    return s + Trim(FormatFixed(Average(), 8, 4)) + " = " + Str(kStrAverage) + " [" + StatName() +
           "]";
  return s + std::to_string(engine.LastOutcome()) + " = " + StatName();
}

// --- Drawing ---

void TThrowWin::LayoutItems(ui::DC& dc) {
  TSimWin::LayoutItems(dc);
  // A print or a metafile keeps the screen's grid and counts: only the
  // scale follows the output's size.
  const bool output = printing || metafileMode;
  if (game.kind == simcore::kDarts) {
    // The normal view widens with the scatter: sigma 1 shows 1.75 units each way, and from sigma 2
    // on it stays at 2. The square gets a margin of a fifth of halfSide on each side.
    const Real a = game.normal ? std::min(1.5L + game.sigma / 4, 2.0L) : 1.2L * game.halfSide;
    view = MakeThrowView(a, drawWidth, drawHeight);
    return;
  }
  // The floor leaves a band free along the top, where the statistics hint
  // stands clear of every rule; a page or a file keeps the band, scaled, so
  // it shows the screen's floor.
  if (output && screenHalf_ > 0) {
    // Uses the band and the half extent remembered from the last screen layout, and leaves LinesX
    // and LinesY as that layout set them. The cap at half the height keeps some floor on a very
    // low page.
    const int band = std::min(plotdraw::OutputPixels(*this, hintBand_), drawHeight / 2);
    view = MakeThrowView(screenHalf_, drawWidth, drawHeight - band);
    // The view was centred in the height below the band, so it moves down by the whole band: at
    // height 300 with a band of 20, the centre goes from 140 to 160.
    view.centreY += band;
    return;
  }
  hintBand_ = std::min(plotdraw::RowHeight(*this, 0) + 2 * kHintPad, drawHeight / 2);
  LayoutThrowGrid(game.halfSide, drawWidth, drawHeight - hintBand_, LinesX, LinesY, view);
  view.centreY += hintBand_;
  // The smaller half extent is the value MakeThrowView takes, so a later print can rebuild the
  // same floor at another size.
  screenHalf_ = std::min(view.halfWidth, view.halfHeight);
}

ui::Point TThrowWin::HintPlace(ui::DC& dc, ui::Size size) {
  if (game.kind == simcore::kDarts) return TSimWin::HintPlace(dc, size);
  // Centred in the free band, and held at the top edge if the hint is taller than the band.
  return {kHintPad + 4, std::max(0, (hintBand_ - size.cy) / 2)};
}

ui::Point TThrowWin::ToPixel(Real x, Real y) const {
  // Far-off points (a normal dart aimed outside) are held to a range the
  // pixel type keeps.
  const Real px = std::clamp<Real>(view.centreX + x * view.scale, -1e6L, 1e6L);
  // World y points up and pixel y down, hence the minus. With scale 100 and centre (200, 100), the
  // point (0.5, 0.25) lands on (250, 75).
  const Real py = std::clamp<Real>(view.centreY - y * view.scale, -1e6L, 1e6L);
  return {RoundToInt(px), RoundToInt(py)};
}

void TThrowWin::DrawGrid(ui::DC& dc, bool both) {
  const PenSpec pen{0, 1, 0};
  const Real h = game.halfSide;
  // The rules stop 0.01 units short of the view's edges.
  const Real left = -view.halfWidth + 0.01L, right = view.halfWidth - 0.01L;
  const Real bottom = -view.halfHeight + 0.01L, top = view.halfHeight - 0.01L;
  if (both)
    for (int k = 0; k <= LinesY; ++k) {
      // Rules lie two half-sides apart and symmetric about zero: five squares with h = 1 put them
      // at -5, -3, -1, 1, 3 and 5. The loop therefore runs to LinesY inclusive, one rule more than
      // there are squares.
      const Real y = -LinesY * h + 2 * k * h;
      PixelLine(dc, ToPixel(left, y), ToPixel(right, y), pen);
    }
  for (int k = 0; k <= LinesX; ++k) {
    const Real x = -LinesX * h + 2 * k * h;
    PixelLine(dc, ToPixel(x, bottom), ToPixel(x, top), pen);
  }
}

void TThrowWin::DrawBackground(ui::DC& dc) {
  switch (game.kind) {
    case simcore::kDarts: {
      if (!game.normal) {
        const ui::Point a = ToPixel(-game.halfSide, game.halfSide);
        const ui::Point b = ToPixel(game.halfSide, -game.halfSide);
        plotdraw::Rect(*this, dc, {a.x, a.y, b.x, b.y}, RoleFill(kRoleSquare),
                       RoleFill(kRoleSquare), 1, false);
      }
      const ui::Point a = ToPixel(-game.radius, game.radius);
      const ui::Point b = ToPixel(game.radius, -game.radius);
      // The disc is painted after the square, which would otherwise hide it.
      Disc(dc, a.x, a.y, b.x - a.x, RoleFill(kRoleTarget), false);
      break;
    }
    case simcore::kPennies:
      DrawGrid(dc, true);
      break;
    case simcore::kNeedles:
      // Needles get the horizontal rules as well under rules 2; otherwise the floor has vertical
      // rules alone.
      DrawGrid(dc, game.rules == 2);
      break;
  }
}

void TThrowWin::DrawThrow(ui::DC& dc, const simcore::Throw& t) {
  const int role = t.success ? kRoleSuccess : kRoleThrow;
  Real x = 0, y = 0;
  // Takes the same line counts as DrawGrid, so a throw and the rules around it agree.
  game.PlaceOnGrid(t, LinesX, LinesY, x, y);
  switch (game.kind) {
    case simcore::kDarts: {
      const ui::Point p = ToPixel(x, y);
      const int n = bulletSize;
      if (n <= 1)
        plotdraw::Rect(*this, dc, {p.x, p.y, p.x + 1, p.y + 1}, RoleFill(role), RoleFill(role), 1,
                       false);
      else
        Disc(dc, p.x + 1 - n, p.y + 1 - n, 2 * n - 1, RoleFill(role), true);
      // A bullet of size n is 2n - 1 pixels wide and centred on p: size 3 covers p - 2 to p + 2.
      // Size 1 or less is a single pixel.
      break;
    }
    case simcore::kPennies: {
      const ui::Point a = ToPixel(x - game.radius, y + game.radius);
      const ui::Point b = ToPixel(x + game.radius, y - game.radius);
      // A penny too small for the scale still shows as one pixel.
      Disc(dc, a.x, a.y, std::max(1, b.x - a.x), RoleFill(role), true);
      break;
    }
    case simcore::kNeedles: {
      const PenSpec pen{static_cast<std::int16_t>(colorRoles[static_cast<std::size_t>(role)]), 2,
                        0};
      // x and y are the needle's middle; hx and hy reach from there to one end.
      PixelLine(dc, ToPixel(x - t.hx, y - t.hy), ToPixel(x + t.hx, y + t.hy), pen);
      break;
    }
  }
}

void TThrowWin::DrawItems(ui::DC& dc) {
  DrawBackground(dc);
  for (const simcore::Item& it : engine.items) {
    // Items of another kind, or whose index no longer has a throw, are passed over.
    if (it.kind != simcore::kItemThrow || it.a < 0 ||
        static_cast<std::size_t>(it.a) >= game.throws.size())
      continue;
    DrawThrow(dc, game.throws[static_cast<std::size_t>(it.a)]);
  }
}

// --- Parameters ---

void TThrowWin::EditParameters() {
  std::string label1, label2;
  switch (game.kind) {
    case simcore::kDarts:
      label1 = Str(kStrRadius) + " (" + Str(kStrTarget) + ")";
      label2 = game.normal ? Str(kStrStdDevLong) : Str(kStrLength) + " (" + Str(kStrSqSide) + ")";
      break;
    case simcore::kPennies:
      label1 = Str(kStrRadius) + " (" + Str(kStrCoins) + ")";
      label2 = Str(kStrLength) + " (" + Str(kStrSqSide) + ")";
      break;
    case simcore::kNeedles:
      label1 = Str(kStrLength) + " (" + Str(kStrNeedles) + ")";
      label2 = Str(kStrWidth) + " (" + Str(kStrSpace) + ")";
      break;
  }
  const int d = numberFormat.decimals;
  std::string first = FieldText(game.FirstField(), d);
  std::string second = FieldText(game.SecondField(), d);
  const std::string shownFirst = first, shownSecond = second;
  TInp2Dlg dlg(this, Str(kStrInput), "TWOINPUT", label1, label2, &first, &second, 40);
  if (dlg.Execute() != ui::kIdOk) return;
  Real b = 0, a = 0;
  // The second field is read first, so its message is the one shown when both are wrong. Nothing
  // reaches the game until both have been read.
  MsgCode code = ReadField(second, shownSecond, game.SecondField(), b);
  if (code == 0) code = ReadField(first, shownFirst, game.FirstField(), a);
  if (code != 0) {
    ShowMsg(LangDisplayCode(code));
    return;
  }
  code = game.SetParameters(a, b);
  if (code) {
    ShowMsg(Message(code));
    return;
  }
  // Reached only after the new sizes are accepted, so a cancelled or refused edit keeps the rows
  // and the picture.
  engine.ClearSummaryRows();
  ForgetShownThrows();
}

void TThrowWin::ForgetShownThrows() {
  // Throws kept in the old sizes would stand in the wrong places, and the
  // old result no longer belongs to the picture.
  engine.items.clear();
  // Items refer to throws by index, so the two lists are emptied together. No repaint is asked for
  // here; CmNormal does that itself.
  game.throws.clear();
  ResultCaption.clear();
  SetFileName(Str(KindNameId));
  SetCaption(false, nullptr);
}

// ------------------------------------------------------------------ darts

TDartWin::TDartWin(ui::Window* parent, std::string_view title)
    : TThrowWin(parent, title, simcore::kDarts, 1) {
  menuName = "DARTMENU";
  helpNames[0] = "DARTHELP";
  helpNames[1] = "dart.ini";
  KindNameId = kStrDarts;
  colorRoles[kRoleSuccess] = 0;
  colorRoles[kRoleThrow] = 1;
  colorRoles[kRoleTarget] = 3;
  colorRoles[kRoleSquare] = 8;
  roleCaptionIds[kRoleThrow] = kStrDart;
  roleCaptionIds[kRoleTarget] = kStrTarget;
  roleCaptionIds[kRoleSquare] = kStrInterior;
  bulletSize = 3;
}

const ui::MessageMapBase& TDartWin::Map() {
  // Built on the first call and kept. It links to TSimWin's map, and kCmThrowOffsetCenter is
  // listed twice, once for each of its two handlers.
  static const ui::MessageMap<TDartWin> map(&TSimWin::Map(),
                                            {
                                                {kCmThrowNormal, &TDartWin::CmNormal},
                                                {kCmThrowOffsetCenter, &TDartWin::CmOffsetCenter},
                                                {kCmThrowOffsetCenter, &TDartWin::CeOffsetCenter},
                                            });
  return map;
}

void TDartWin::SetupWindow() {
  TThrowWin::SetupWindow();
  // The window opens with a run of a thousand darts.
  StartRun(1000);
}

void TDartWin::UpdateMenuChecks(bool redrawMenuBar) {
  TSimWin::UpdateMenuChecks(redrawMenuBar);
  // The menu item can be checked only once the window exists, and this method may be called
  // earlier.
  if (IsCreated()) CheckMenuItem(kCmThrowNormal, game.normal);
}

void TDartWin::CmNormal() {
  // The mode changes first; the old throws then go before the repaint, so none is drawn against
  // the other background.
  game.SetNormal(!game.normal);
  ForgetShownThrows();
  UpdateMenuChecks(true);
  RepaintPicture();
}

void TDartWin::CmOffsetCenter() {
  const int d = numberFormat.decimals;
  std::string x = FieldText(game.aimX, d, 30);
  std::string y = FieldText(game.aimY, d, 30);
  const std::string shownX = x, shownY = y;
  TInp2Dlg dlg(this, Str(kStrInput), "TWOINPUT", "x-" + Str(kStrOffset), "y-" + Str(kStrOffset), &x,
               &y, 30);
  if (dlg.Execute() != ui::kIdOk) return;
  Real ax = 0, ay = 0;
  MsgCode code = ReadField(x, shownX, game.aimX, ax);
  if (code == 0) code = ReadField(y, shownY, game.aimY, ay);
  if (code != 0) {
    ShowMsg(LangDisplayCode(code));
    return;
  }
  // The aim is limited to the part of the plane now in view, so the accepted range depends on the
  // window's shape and, in normal mode, on sigma.
  const int c =
      game.SetAim(ax, ay, -view.halfWidth, view.halfWidth, -view.halfHeight, view.halfHeight);
  if (c) {
    ShowMsg(Message(c));
    return;
  }
  RepaintPicture();
}

// ----------------------------------------------------------------- pennies

TPennyWin::TPennyWin(ui::Window* parent, std::string_view title)
    : TThrowWin(parent, title, simcore::kPennies, 1) {
  menuName = "PENNYMENU";
  helpNames[0] = "PENNYHELP";
  helpNames[1] = "penny.ini";
  KindNameId = kStrPennies;
  // The target and square roles stay unset here, since a penny's background is just the grid.
  colorRoles[kRoleSuccess] = 5;
  colorRoles[kRoleThrow] = 1;
  roleCaptionIds[kRoleThrow] = kStrPennies;
}

// ----------------------------------------------------------------- needles

TNeedleWin::TNeedleWin(ui::Window* parent, std::string_view title, int rules)
    : TThrowWin(parent, title, simcore::kNeedles, rules) {
  menuName = "NEEDLEMENU";
  helpNames[0] = "NEEDHELP";
  helpNames[1] = "needle.ini";
  KindNameId = kStrNeedles;
  // As with pennies, only the roles for hits and misses need colours; rules was passed on to the
  // base and decides how the floor is ruled.
  colorRoles[kRoleSuccess] = 5;
  colorRoles[kRoleThrow] = 4;
  roleCaptionIds[kRoleThrow] = kStrNeedle;
}
