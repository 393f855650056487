/*
 * Keeps a small set of points that the mouse can add, drag, edit and delete, and draws a
 * correlation or least-squares picture over them. TPtsWin turns pixels into world points, finds
 * what was hit and changes Points or the handles; TDemoWin::DrawPicture then works out the fit
 * again at each painting. Slots 1 to PointCount hold the data and slot 0 the centroid of the last
 * drawing. BestRoot lives on between paintings and is reset when the points change, but not when a
 * handle moves.
 */
#include "demos/demowin.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "export/markers.h"
#include "graphics/plotdraw.h"
#include "platform/resources.h"
#include "platform/screen.h"

namespace {

constexpr int kStrUndefined = 85;
constexpr int kStrCorrelationCoeff = 183;
constexpr int kStrPoint = 343;
constexpr int kStrCorrelationDemo = 344;
constexpr int kStrLeastSquaresDemo = 345;
constexpr int kStrSquareInterior = 358;
constexpr int kStrCentroid = 359;
constexpr int kStrDrag = 360;
constexpr int kStrHandle = 361;
constexpr int kStrLine = 362;
constexpr int kLabelFontSlot = 7;
constexpr int kColorMenuHandles = 213;
// exp(42): no total square reached yet.
const Real kNoBest = std::exp(42.0L);

const std::string& Str(int id) {
  return ui::LoadString(id);
}

}  // namespace

// --- The point dialog ---

TEditPtDlg::TEditPtDlg(TPtsWin* owner, Point2* point)
    : TDlg(owner, "EDITPT"), owner_(owner), point_(point) {}

const ui::MessageMapBase& TEditPtDlg::Map() {
  static const ui::MessageMap<TEditPtDlg> map(&TDlg::Map(),
                                              {
                                                  {kIdPointDelete, &TEditPtDlg::CmDelete},
                                              });
  return map;
}

void TEditPtDlg::SetupWindow() {
  TDlg::SetupWindow();
  SetItemText(kIdPointX, owner_->FormatWinNumber(point_->x, true));
  SetItemText(kIdPointY, owner_->FormatWinNumber(point_->y, true));
}

// Both texts are read into a local point first, so a bad y leaves the caller's point untouched
// even when x was good.
bool TEditPtDlg::CanClose() {
  Point2 p;
  MsgCode code = owner_->EvalText(GetItemText(kIdPointX), p.x);
  if (code == 0) code = owner_->EvalText(GetItemText(kIdPointY), p.y);
  if (code != 0) {
    owner_->ShowMsg(code);
    return false;
  }
  *point_ = p;
  return true;
}

// --- The point set ---

TPtsWin::TPtsWin(ui::Window* parent, std::string_view title) : TBasWin(parent, title) {
  windowFileKind = 49;
  helpNames[1] = "mvd.ini";
  helpNames[2] = "PROBFILEHELP";
  metafileName = "windemo";
  buttonMode = kCmEditPointsMode;
  BestRoot = kNoBest;
  centre = {0, 0};
  halfWidths = {5, 5};
  // Two thirds of the screen height wide and four fifths of that high: on a screen 1080 high, 720
  // by 576.
  const int w = ui::GetScreenMetrics().height * 2 / 3;
  const ui::Rect place =
      KeepOnScreen(w - PlacementDraw() % 60, 48 + PlacementDraw() % 60, w, w * 4 / 5);
  ::SetPlacement(placement, place.left, place.top, place.Width(), place.Height(), 0);
}

const ui::MessageMapBase& TPtsWin::Map() {
  static const ui::MessageMap<TPtsWin> map(&TBasWin::Map(),
                                           {
                                               {kCmRefresh, &TPtsWin::CmRefreshView},
                                               {kCmCoordinateEdit, &TPtsWin::CmCoordinateEdit},
                                           });
  return map;
}

void TPtsWin::SetupWindow() {
  TBasWin::SetupWindow();
  ApplyView();
  // Placed from the view as it stands after ApplyView, so the handles start inside it. With centre
  // 0 and half-widths 5, B is (2.5, 2.5) and A is (-1.25, -2.5).
  HandleB = {centre.x + halfWidths.x / 2, centre.y + halfWidths.y / 2};
  HandleA = {centre.x - halfWidths.x / 4, centre.y - halfWidths.y / 2};
}

void TPtsWin::FontChanged(int n) {
  if (n != kLabelFontSlot) return TBasWin::FontChanged(n);
  RepaintPicture();
}

void TPtsWin::UpdateMenuChecks(bool redrawMenuBar) {
  CheckMenuItem(kCmCoordinateEdit, CoordinateEdit);
  TBasWin::UpdateMenuChecks(redrawMenuBar);
}

void TPtsWin::LoadPoints(int n, const Point2* pts) {
  // A negative count empties the set. The source is counted from 0 and the set from 1, as slot 0
  // belongs to the centroid.
  PointCount = std::clamp(n, 0, ptsdemo::kMaxPoints);
  for (int i = 0; i < PointCount; ++i) Points[static_cast<std::size_t>(i + 1)] = pts[i];
  PointsChanged();
}

void TPtsWin::FitView() {
  Point2 c, h;
  const std::array<Point2, 2> handles{HandleA, HandleB};
  if (!ptsdemo::FitView(
          PointSet(), DemoMode == 1 ? std::span<const Point2>(handles) : std::span<const Point2>(),
          c, h))
    return;
  SetViewRect(c.x, c.y, h.x, h.y, true);
}

void TPtsWin::CmRefreshView() {
  FitView();
  RepaintPicture();
  modified = true;
}

void TPtsWin::CmCoordinateEdit() {
  CoordinateEdit = !CoordinateEdit;
  UpdateMenuChecks(false);
}

// The scales in x and y can differ; with the larger one a tolerance of 4 covers at least 4 pixels
// in both directions.
Real TPtsWin::PixelWorld() const {
  return std::max(std::fabs(unitsPerPixel.x), std::fabs(unitsPerPixel.y));
}

int TPtsWin::HitTest(Point2 p, Real r) const {
  // A point takes precedence over a handle lying on it. The test is a box, not a circle, and a
  // distance of exactly r is outside.
  for (int i = 1; i <= PointCount; ++i) {
    const Point2& q = Points[static_cast<std::size_t>(i)];
    if (std::fabs(p.x - q.x) < r && std::fabs(p.y - q.y) < r) return i;
  }
  if (DemoMode != 1) return 0;
  int hit = 0;
  if (std::fabs(p.x - HandleA.x) < r && std::fabs(p.y - HandleA.y) < r) hit = -2;
  if (std::fabs(p.x - HandleB.x) < r && std::fabs(p.y - HandleB.y) < r) hit = -1;
  return hit;
}

void TPtsWin::PointsChanged() {
  BestRoot = kNoBest;
  RepaintPicture();
}

void TPtsWin::EditPointAt(ui::Point pixel) {
  Point2 p;
  PixelToWorld(pixel, p);
  const int i = HitTest(p, 4 * PixelWorld());
  // Handles can be dragged but not edited or deleted. An empty spot in a full set is refused
  // before the dialog could open.
  if (i < 0) return;
  if (i == 0 && PointCount >= ptsdemo::kMaxPoints) {
    ShowMsg(msg::NoMoreRoom);
    return;
  }
  // Without coordinate editing the click itself decides: an empty spot adds, a point is removed.
  // With it both flags are cleared and the dialog decides: 1 adds the new point or overwrites the
  // old one in place, kEditPointDeleted removes an existing one, and other results leave at once,
  // without marking the window modified.
  bool add = i == 0, remove = i > 0;
  if (CoordinateEdit) {
    Point2 edited = i == 0 ? p : Points[static_cast<std::size_t>(i)];
    TEditPtDlg dlg(this, &edited);
    const int result = dlg.Execute();
    add = remove = false;
    if (result == 1) {
      if (i == 0) {
        p = edited;
        add = true;
      } else {
        Points[static_cast<std::size_t>(i)] = edited;
      }
    } else if (result == kEditPointDeleted) {
      remove = i > 0;
    } else {
      return;
    }
  }
  if (add) Points[static_cast<std::size_t>(++PointCount)] = p;
  if (remove) {
    // Closes the gap so that the set stays packed: with 5 points and i = 2, slots 3 to 5 move to 2
    // to 4 and the count becomes 4. Copying forwards is right because the target starts before the
    // source.
    std::copy(Points.begin() + i + 1, Points.begin() + PointCount + 1, Points.begin() + i);
    --PointCount;
  }
  modified = true;
  PointsChanged();
}

void TPtsWin::DragPoint(ui::Point pixel) {
  Point2 p;
  PixelToWorld(pixel, p);
  const int i = HitTest(p, 5 * PixelWorld());
  if (i == 0) return;
  DragIndex = i;
  // Moving a point changes the squares themselves and voids the record; moving a handle tries
  // another line on the same points, so the record must survive it.
  if (i > 0) BestRoot = kNoBest;
  dragging_ = true;
  SetCapture();
  RepaintPicture();
}

void TPtsWin::MoveDragged(ui::Point pixel) {
  Point2 p;
  PixelToWorld(pixel, p);
  // A positive index is a point, -2 handle A and what is left, -1, handle B. UpdateWindow paints
  // at once, so the picture follows the pointer.
  if (DragIndex > 0)
    Points[static_cast<std::size_t>(DragIndex)] = p;
  else if (DragIndex == -2)
    HandleA = p;
  else
    HandleB = p;
  RepaintPicture();
  UpdateWindow();
}

void TPtsWin::EvLButtonDown(unsigned flags, ui::Point p) {
  if (buttonMode == kCmEditPointsMode)
    DragPoint(p);
  else
    TBasWin::EvLButtonDown(flags, p);
}

void TPtsWin::EvMouseMove(unsigned flags, ui::Point p) {
  if (dragging_)
    MoveDragged(p);
  else
    TBasWin::EvMouseMove(flags, p);
}

void TPtsWin::EvLButtonUp(unsigned flags, ui::Point p) {
  if (!dragging_) return TBasWin::EvLButtonUp(flags, p);
  // The release position counts as the last move. dragging_ has to be cleared before the repaint,
  // or the point would keep its drag colour. That flag, not DragIndex, tells whether a drag is on,
  // since -1 also names handle B.
  MoveDragged(p);
  dragging_ = false;
  ReleaseCapture();
  modified = true;
  DragIndex = -1;
  RepaintPicture();
}

void TPtsWin::EvRButtonDown(unsigned flags, ui::Point p) {
  if (buttonMode == kCmEditPointsMode)
    EditPointAt(p);
  else
    TBasWin::EvRButtonDown(flags, p);
}

void TPtsWin::DrawPoints(ui::DC& dc) {
  const int size = std::max<int>(1, bulletSize);
  for (int i = 1; i <= PointCount; ++i) {
    ui::Point px;
    if (!WorldToPixel(Points[static_cast<std::size_t>(i)], px)) continue;
    const ColorRef colour =
        dragging_ && i == DragIndex ? RoleColor(kRoleDemoDrag) : fontSlots.color[kLabelFontSlot];
    plotdraw::Marker(*this, dc, px, kMarkFilledCircle, size, colour);
  }
  SetFileName(std::to_string(PointCount) + " " + Str(kStrPoint) + " " +
              Str(DemoMode == 1 ? kStrLeastSquaresDemo : kStrCorrelationDemo));
}

// --- The demonstrations ---

TDemoWin::TDemoWin(ui::Window* parent, std::string_view title, int mode) : TPtsWin(parent, title) {
  DemoMode = mode == 1 ? 1 : 0;
  ShowCorrelation = DemoMode == 0;
  axesOn = true;
  colorRoles[kRoleDemoLine] = 0;
  colorRoles[kRoleDemoSquare] = 3;
  colorRoles[kRoleDemoCentroid] = 8;
  colorRoles[kRoleDemoDrag] = 4;
  colorRoles[kRoleDemoHandle] = 14;
  roleCaptionIds[kRoleDemoLine] = kStrLine;
  roleCaptionIds[kRoleDemoSquare] = kStrSquareInterior;
  roleCaptionIds[kRoleDemoCentroid] = kStrCentroid;
  roleCaptionIds[kRoleDemoDrag] = kStrDrag;
  roleCaptionIds[kRoleDemoHandle] = kStrHandle;
  helpNames[0] = DemoMode == 0 ? "CORRHELP" : "LSQHELP";
  helpNames[3] = "DEMOEDITHELP";
  helpNames[4] = "DEMOVIEWHELP";
  helpNames[5] = "DEMOBTNSHELP";
  helpNames[6] = "DEMOMISCHELP";
  epsCreator = svgTitle = "Morvanta correlation demo";
}

const ui::MessageMapBase& TDemoWin::Map() {
  static const ui::MessageMap<TDemoWin> map(
      &TPtsWin::Map(), {
                           {kCmDemoCorrelation, &TDemoWin::CmShowCorrelation},
                           {kCmDemoCentroid, &TDemoWin::CmShowCentroid},
                           {kCmDemoVariableEquation, &TDemoWin::CmShowVariableEquation},
                           {kCmDemoRegressionLine, &TDemoWin::CmShowRegressionLine},
                           {kCmDemoRegressionEquation, &TDemoWin::CmShowRegressionEquation},
                       });
  return map;
}

void TDemoWin::SetupWindow() {
  TPtsWin::SetupWindow();
  SetMenu("DEMOMENUX");
  LoadAccelerators("DEMOMENUX");
  // TDemoWinX sets keepsClose_ in its constructor, before the window is set up, and so keeps the
  // item.
  if (!keepsClose_) RemoveCloseItem();
  if (DemoMode == 0) {
    RemoveMenuItem(kColorMenuHandles);
    RemoveMenuItem(kCmDemoVariableEquation);
  } else {
    RemoveMenuItem(kCmDemoRegressionLine);
  }
  if (settingsRead) {
    // Destroy stores the marker size in this same cell; a value outside 1 to 24, such as 0, is
    // replaced by 3.
    const std::int32_t size = blocks.standard.ints[1][0];
    bulletSize = static_cast<std::int16_t>(size >= 1 && size <= 24 ? size : 3);
  }
  UpdateMenuChecks(true);
}

void TDemoWin::Destroy() {
  blocks.standard.ints[1][0] = bulletSize;
  TPtsWin::Destroy();
}

void TDemoWin::UpdateMenuChecks(bool redrawMenuBar) {
  CheckMenuItem(kCmDemoCorrelation, ShowCorrelation);
  CheckMenuItem(kCmDemoCentroid, ShowCentroid);
  CheckMenuItem(kCmDemoVariableEquation, ShowVariableEquation);
  CheckMenuItem(kCmDemoRegressionLine, ShowRegressionLine);
  CheckMenuItem(kCmDemoRegressionEquation, ShowRegressionEquation);
  TPtsWin::UpdateMenuChecks(redrawMenuBar);
}

void TDemoWin::Toggle(bool& flag) {
  flag = !flag;
  UpdateMenuChecks(false);
  RepaintPicture();
}

std::string TDemoWin::CorrelationText() const {
  if (!ShowCorrelation) return {};
  // A correlation lies between -1 and 1, so a value above 1.5 serves as the mark that there is
  // none.
  return Str(kStrCorrelationCoeff) + " " +
         (Fit.correlation > 1.5L ? Str(kStrUndefined) : FormatFixed(Fit.correlation, 8, 6));
}

std::string TDemoWin::UserEquationText() const {
  if (!ShowVariableEquation || DemoMode != 1) return {};
  // The intercept follows from handle A lying on the line: A = (1, 3) with slope 2 gives 3 - 2 * 1
  // = 1. UserSlope is the one left by the last DrawResidualSquares.
  return ptsdemo::FormatEquation(UserSlope, HandleA.y - UserSlope * HandleA.x, Str(kStrUndefined));
}

std::string TDemoWin::RegressionEquationText() const {
  if (!ShowRegressionEquation || PointCount < 2) return {};
  return ptsdemo::FormatEquation(Fit.slope, Fit.intercept, Str(kStrUndefined));
}

bool TDemoWin::DrawSvgPage(ui::DC& dc, int page) {
  (void)page;
  DrawPicture(dc);
  return true;
}

bool TDemoWin::DrawEpsPage(ui::DC& dc, int page) {
  (void)page;
  DrawPicture(dc);
  return true;
}

void TDemoWin::DrawResidualSquares(ui::DC& dc, bool total) {
  // Set before the test for an empty set, because DrawLine needs the slope even without points.
  UserSlope = ptsdemo::UserSlope(HandleA, HandleB);
  if (PointCount == 0) return;
  const std::span<const Point2> points = PointSet();
  TotalSquares = ptsdemo::SumOfSquares(points, HandleA, UserSlope);
  const ColorRef fill = RoleColor(kRoleDemoSquare);
  if (!total) {
    for (const Point2& p : points) {
      const ptsdemo::Square s = ptsdemo::ResidualSquare(p, HandleA, UserSlope);
      const ui::Rect r{WorldToPixelX(s.left), WorldToPixelY(s.top), WorldToPixelX(s.right),
                       WorldToPixelY(s.bottom)};
      plotdraw::Rect(*this, dc, r, fill, ui::kBlack, 1, false);
    }
  }
  // A square of side root has the total as its area. It sits in the lower right corner of the
  // view: with centre 0, half-widths 5 and a total of 9 the side is 3 and the upper left corner
  // (2, -2). Both passes of a drawing take the minimum; the second finds the same root.
  const Real root = std::sqrt(TotalSquares);
  BestRoot = std::min(BestRoot, root);
  if (total) {
    const Point2 corner{centre.x + halfWidths.x - root, centre.y - halfWidths.y + root};
    const ui::Rect r{WorldToPixelX(corner.x), WorldToPixelY(corner.y), drawWidth, drawHeight};
    plotdraw::Rect(*this, dc, r, fill, fill, 1, true);
  }
}

void TDemoWin::DrawLine(ui::DC& dc) {
  const PenSpec pen{static_cast<std::int16_t>(colorRoles[kRoleDemoLine]), 1, 0};
  const Real x0 = centre.x - halfWidths.x, x1 = centre.x + halfWidths.x;
  // kVerticalUser marks a line without a slope, drawn at A's x from bottom to top. Other lines run
  // through A to the left and right edges: with A = (1, 3), slope 2 and edges at -5 and 5 the ends
  // are (-5, -9) and (5, 11), which may lie outside the view.
  if (DemoMode == 1) {
    if (UserSlope == ptsdemo::kVerticalUser) {
      plotdraw::Line(*this, dc, {HandleA.x, centre.y - halfWidths.y},
                     {HandleA.x, centre.y + halfWidths.y}, pen);
      return;
    }
    plotdraw::Line(*this, dc, {x0, HandleA.y + UserSlope * (x0 - HandleA.x)},
                   {x1, HandleA.y + UserSlope * (x1 - HandleA.x)}, pen);
  } else if (ShowRegressionLine && PointCount >= 2) {
    plotdraw::Line(*this, dc, {x0, Fit.intercept + Fit.slope * x0},
                   {x1, Fit.intercept + Fit.slope * x1}, pen);
  }
}

int TDemoWin::DrawPicture(ui::DC& dc) {
  if (drawWidth < 10 || drawHeight < 10) return 0;
  if (!printing && !metafileMode) ApplyView();
  // The order matters. The total square comes first so that grid, line and points go over it, and
  // this call also sets UserSlope for DrawLine. Fit must be computed before the line, the centroid
  // and the texts that read it. Points and handles come after the small squares, which would
  // otherwise cover them.
  if (DemoMode == 1) DrawResidualSquares(dc, true);
  DrawAxesAndGrid(dc);
  Fit = ptsdemo::ComputeRegression(PointSet());
  Points[0] = Fit.centroid;
  DrawLine(dc);
  if (DemoMode == 1) DrawResidualSquares(dc, false);
  DrawPoints(dc);
  const int size = std::max<int>(3, bulletSize + 2);
  // kNoBest, about 1.7e18, fails this test, so an empty set shows no mark; with half-widths of 5
  // the limit is 20. The two strokes of 8 pixels run right and down from the upper left corner
  // that the smallest total square would have.
  if (DemoMode == 1 && BestRoot <= 2 * (halfWidths.x + halfWidths.y)) {
    const ui::Point m{WorldToPixelX(centre.x + halfWidths.x - BestRoot),
                      WorldToPixelY(centre.y - halfWidths.y + BestRoot)};
    const PenSpec pen{static_cast<std::int16_t>(colorRoles[kRoleDemoSquare]), 1, 0};
    plotdraw::PixelLine(*this, dc, m, {m.x + 8, m.y}, pen);
    plotdraw::PixelLine(*this, dc, m, {m.x, m.y + 8}, pen);
  }
  ui::Point px;
  if (PointCount >= 2 && ShowCentroid && WorldToPixel(Points[0], px))
    plotdraw::Marker(*this, dc, px, kMarkCrossInSquare, size, RoleColor(kRoleDemoCentroid));
  if (DemoMode == 1)
    for (const Point2& h : {HandleA, HandleB})
      if (WorldToPixel(h, px))
        plotdraw::Marker(*this, dc, px, kMarkSquare, size, RoleColor(kRoleDemoHandle));
  const ColorRef ink = fontSlots.color[kLabelFontSlot];
  const std::string user = UserEquationText(), r = CorrelationText();
  if (!user.empty()) plotdraw::Text(*this, dc, user, 5, 5, 1, -1, kLabelFontSlot, ink, nullptr);
  if (!r.empty()) plotdraw::Text(*this, dc, r, 5, 25, 1, -1, kLabelFontSlot, ink, nullptr);
  const std::string fit = RegressionEquationText();
  if (!fit.empty()) {
    const ColorRef back = RoleColor(0);
    plotdraw::Text(*this, dc, fit, drawWidth - 4, 6, -1, -1, kLabelFontSlot, ink, &back);
  }
  DrawTickLabels(dc);
  return 0;
}

TDemoWinX::TDemoWinX(ui::Window* parent, std::string_view title, int mode)
    : TDemoWin(parent, title, mode) {
  keepsClose_ = true;
}

const ui::MessageMapBase& TDemoWinX::Map() {
  static const ui::MessageMap<TDemoWinX> map(&TDemoWin::Map(),
                                             {
                                                 {kCmDemoClose, &TDemoWinX::CmClose},
                                             });
  return map;
}
