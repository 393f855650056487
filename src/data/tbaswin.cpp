/*
 * Paints graph windows through an off-screen bitmap and handles the mouse modes, framing and
 * settings that go with it. A paint runs from Paint through Repaint to PaintCached, which redraws
 * the bitmap when it is out of date, copies it to the screen and draws the overlay on top.
 * Commands that alter the picture change a field and call RepaintPicture, which marks the bitmap
 * stale and leaves the drawing to the next paint. Printing and metafiles skip the bitmap and call
 * the same drawing methods directly on their own device context.
 */
#include "data/tbaswin.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/filenames.h"
#include "core/mathconst.h"
#include "core/numbers.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "platform/msgbox.h"
#include "platform/resources.h"

namespace {

constexpr std::int32_t kFileVersion = 11;

// Palette entries of colour roles 1..14 and the string ids of their names.
constexpr std::int16_t kRoleEntries[14] = {0, 4, 0, 0, 0, 6, 1, 0, 4, 21, 4, 5, 1, 4};
constexpr int kRoleNameFirst = 161;
constexpr int kFontCaptionFirst = 110;
// ColorChanged answers this code with a rebuild of the picture.
constexpr int kRoleNotifyRepaint = 1;

constexpr int kStrMeanValue = 136;
constexpr int kStrStandardDeviation = 143;
constexpr int kStrOutlineThickness = 151;
constexpr int kStrConfidenceLevel = 160;
constexpr int kStrBulletSize = 175;
constexpr int kStrPenThickness = 242;
constexpr int kStrExtraThickness = 243;

constexpr int kTitleChars = 50;
constexpr int kCornerChars = 21;  // 20 characters typed
constexpr int kLevelChars = 21;
constexpr int kMeanSdChars = 42;  // 40 characters typed

}  // namespace

TBasWin::TBasWin(ui::Window* parent, std::string_view title) : TFuncWin(parent, title) {
  version = kFileVersion;
  buttonMode = kCmCoordinatesMode;
  // Roles count from 1 and the table from 0: role 1 takes the first entry and string 161, role 14
  // the last entry and string 174.
  for (int role = 1; role <= 14; ++role) {
    colorRoles[role] = kRoleEntries[role - 1];
    roleCaptionIds[role] = kRoleNameFirst + role - 1;
    roleNotifyCodes[role] = kRoleNotifyRepaint;
  }
  for (int slot = 0; slot <= 7; ++slot) fontSlots.captionId[slot] = kFontCaptionFirst + slot;
  // PiCTeX belongs to the windows that offer it; they allow it again.
  texAllowed = false;
  metafileAllowed = true;
}

TBasWin::~TBasWin() = default;

const ui::MessageMapBase& TBasWin::Map() {
  // The entry with two ids covers commands 120 to 126 with one handler, which takes the command id
  // itself as the new button mode.
  static const ui::MessageMap<TBasWin> map(
      &TFuncWin::Map(), {
                            {kCmUseDefaults, &TBasWin::CmUseDefaults},
                            {kCmButtonModeFirst, kCmButtonModeLast, &TBasWin::CmButtonMode},
                            {kCmPrintExtra, &TBasWin::CmPrintExtra},
                            {kCmOpaque, &TBasWin::CmOpaque},
                            {kCmPenSize, &TBasWin::CmPenSize},
                            {kCmFunctionsHelp, &TBasWin::CmFunctionsHelp},
                            {kCmBulletSize, &TBasWin::CmBulletSize},
                            {kCmAutoframe, &TBasWin::CmAutoframe},
                            {kCmBox, &TBasWin::CmBox},
                            {kCmConfidenceLevel, &TBasWin::CmConfidenceLevel},
                            {kCmCorners, &TBasWin::CmCorners},
                            {kCmShowExtremes, &TBasWin::CmShowExtremes},
                            {kCmRefresh, &TBasWin::CmRefresh},
                            {kCmCurvePen, &TBasWin::CmCurvePen},
                            {kCmEditParameters, &TBasWin::CmEditParameters},
                            {kCmConnect, &TBasWin::CmConnect},
                        });
  return map;
}

void TBasWin::SetupWindow() {
  TFuncWin::SetupWindow();
  windowFont = SlotFont(kWindowFontSlot);
}

// --- Painting through the cache ---

int TBasWin::DrawPicture(ui::DC& dc) {
  (void)dc;
  return 0;
}

int TBasWin::DrawOverlay(ui::DC& dc) {
  (void)dc;
  return 0;
}

void TBasWin::DrawUserLayers(ui::DC& dc) {
  // Pictures come first, so that the texts lie over them.
  DrawPictures(dc);
  DrawTextLists(dc, BackMode == kTransparent);
}

void TBasWin::Paint(ui::DC& dc, bool erase, const ui::Rect& rect) {
  (void)erase, (void)rect;
  // PrintPicture sets print metrics and scaled fonts on this same window, so a screen paint in
  // between has to stay out.
  if (printing) return;
  Repaint(dc);
  TFileMsgWin::SetCaption(false, nullptr);
}

void TBasWin::Repaint(ui::DC& dc) {
  // The null test stands before IsNull, so a window without a layer goes straight to ResizeView,
  // which makes one before PaintCached needs it.
  if (CheckResize() || !LayerBitmap(0) || LayerBitmap(0)->IsNull()) ResizeView(dc);
  PaintCached(dc);
  DrawTextDragOutline(dc);
  // The read-out is drawn on the screen only and not into the cached bitmap, so a plain repaint
  // without it wipes it away.
  if (!coordText_.empty()) {
    // The coordinate read-out lies over the picture until the button is up:
    // its text in the window's back mode, opaque on the white of a fresh
    // device context, so that it reads on any picture and background.
    const ui::Font old = dc.SelectFont(SlotFont(kCoordinateFontSlot));
    dc.SetBkMode(static_cast<ui::BkMode>(BackMode));
    dc.SetTextColor(ui::Color(PaletteColor(coordinateRole)));
    dc.SetBkColor(ui::kWhite);
    dc.SetTextAlign(ui::HAlign::Left, ui::VAlign::Top);
    dc.TextOut(coordPos_.x, coordPos_.y, coordText_);
    dc.SelectFont(old);
  }
  UpdateMenuChecks(false);
}

void TBasWin::ResizeView(ui::DC& dc) {
  // Keeps the x range: ApplyView fits the y range to the new shape, and
  // the frame-tied texts keep their place in the frame.
  const Point2 old = halfWidths;
  // ApplyView may change halfWidths, which is why the old value was copied first; RescaleTexts
  // needs both.
  ApplyView();
  RescaleTexts(halfWidths, old);
  MakeLayers(currentLayer, dc);
  // The new layers do not hold the picture yet, so PaintCached must draw it again.
  pictureValid = false;
}

void TBasWin::PaintCached(ui::DC& dc) {
  ui::Bitmap* layer = LayerBitmap(0);
  if (!layer || layer->IsNull()) return;
  // Any one of the three conditions forces a rebuild. Otherwise the paint costs one copy of the
  // bitmap plus the overlay.
  if (gridRefresh || !pictureValid || !LayerValid(0)) {
    {
      // The inner block ends this memory context before BlitLayer uses the same bitmap.
      ui::BitmapDC memory(*layer);
      // The background goes first, then the picture, then the user's pictures and texts; another
      // order would cover what was drawn before.
      PaintBackground(memory);
      DrawPicture(memory);
      DrawUserLayers(memory);
    }
    SetLayerValid(0, true);
    pictureValid = true;
  }
  BlitLayer(0, dc);
  // The overlay and the drag outline go straight to the screen, so they can change without a
  // rebuild of the picture.
  DrawOverlay(dc);
  DrawDragOutline(dc);
}

// Draws nothing itself. Several calls before the next paint therefore lead to a single rebuild.
void TBasWin::RepaintPicture() {
  pictureValid = false;
  SetLayerValid(0, false);
  Invalidate(false);
}

bool TBasWin::WriteEpsPages() {
  return WritePagesLoop(&TZELWing::WriteEpsPage, epsPages, true);
}
bool TBasWin::WriteTeXPages() {
  return WritePagesLoop(&TZELWing::WriteTeXPage, texPages, true);
}
bool TBasWin::WriteSvgPages() {
  return WritePagesLoop(&TZELWing::WriteSvgPage, svgPages, true);
}
bool TBasWin::WriteBmpPages() {
  return WritePagesLoop(&TZELWing::WriteBmpPage, bmpPages, true);
}

bool TBasWin::PrintPicture(ui::DC& dc) {
  UpdateScales();
  const ui::DeviceCaps caps = dc.GetDeviceCaps();
  SetPrintMetrics(caps);
  // Must be paired with the ScaleFonts(false, 0) below, which is also reached when DrawPicture
  // fails. An early return between the two would leave the window with printer-sized fonts.
  ScaleFonts(true, caps.logPixelsY);
  const bool drawn = DrawPicture(dc) == 0;
  if (drawn) {
    DrawUserLayers(dc);
    DrawOverlay(dc);
  }
  ScaleFonts(false, 0);
  return drawn;
}

bool TBasWin::DrawMetafile(ui::DC& dc) {
  // The background only with "With back color": a metafile lies on the
  // page or slide it is put on.
  if (withBackColor) PaintBackground(dc);
  const bool drawn = DrawPicture(dc) == 0;
  if (drawn) {
    DrawUserLayers(dc);
    DrawOverlay(dc);
  }
  return drawn;
}

bool TBasWin::CopyPicture(ui::DC& dc) {
  // Copies the bitmap as it stands, without checking whether it is valid. The overlay is not part
  // of it and is added afterwards.
  BlitLayer(0, dc);
  DrawOverlay(dc);
  return true;
}

// --- Overrides ---

void TBasWin::Hide() {
  if (gridDlg && gridDlg->IsVisible()) gridDlg->Hide();
  TFuncWin::Hide();
}

void TBasWin::FontChanged(int n) {
  // Fonts 1 to 4 only need the picture rebuilt; other slots are left to the base class.
  if (n >= 1 && n <= 4) {
    RepaintPicture();
    return;
  }
  TFuncWin::FontChanged(n);
}

void TBasWin::ColorChanged(int code) {
  if (code == 0) {
    // Code 0 means the background role changed, so the window's own background is set as well as
    // the picture redrawn.
    SetBackgroundColor(RoleColor(kRoleBackground));
    RepaintPicture();
    return;
  }
  if (code == kRoleNotifyRepaint) {
    RepaintPicture();
    return;
  }
  TFuncWin::ColorChanged(code);
}

void TBasWin::UpdateMenuChecks(bool redrawMenuBar) {
  // Checks the command equal to buttonMode and clears the others, so the group behaves like radio
  // buttons.
  for (int id = kCmButtonModeFirst; id <= kCmButtonModeLast; ++id)
    CheckMenuCmd(id, id == buttonMode);
  CheckMenuCmd(kCmAutoframe, !userCorners);
  CheckMenuCmd(kCmCorners, userCorners);
  CheckMenuCmd(kCmShowExtremes, showExtremes);
  CheckMenuCmd(kCmUseDefaults, useDefaults);
  CheckMenuCmd(kCmBox, !axesOn);
  CheckMenuCmd(kCmOpaque, BackMode == kOpaque);
  CheckMenuCmd(kCmConnect, connect);
  TFuncWin::UpdateMenuChecks(redrawMenuBar);
}

// Here the overlaid axes and the box (562) are alternatives: 109 chooses
// the axes, 562 the box.
void TBasWin::ToggleAxes() {
  axesOn = true;
  UpdateMenuChecks(false);
  RepaintPicture();
}

void TBasWin::ApplyViewDlg(Point2 centre, Point2 halfWidths, bool free) {
  // The parameter halfWidths hides the member of the same name in this method; the base call
  // receives the dialog's value.
  TFuncWin::ApplyViewDlg(centre, halfWidths, free);
  userCorners = true;
  freeAspect = true;
  UpdateMenuChecks(false);
  // The open view dialog shows the mode the window is in now.
  if (viewDlg && viewDlg->IsCreated() && !viewDlg->hidden) viewDlg->ShowView();
}

void TBasWin::ToggleConnect() {
  connect = !connect;
  UpdateMenuChecks(false);
  RepaintPicture();
}

// --- Mouse ---

void TBasWin::EvLButtonDown(unsigned flags, ui::Point p) {
  (void)flags;
  if (buttonMode == kCmTextMode || buttonMode == kCmPictureMode)
    DragObject(p);
  else if (buttonMode == kCmCoordinatesMode)
    ShowCoordinates(&p);
}

void TBasWin::EvLButtonUp(unsigned flags, ui::Point p) {
  // A picture drag ends here and nothing else follows; the base also ends
  // a text drag.
  const bool picture = Dragging();
  // The base call ends the drag, so whether a picture was being dragged had to be read before it.
  TFuncWin::EvLButtonUp(flags, p);
  if (picture) return;
  if (!coordCaptured_) return;
  coordCaptured_ = false;
  coordText_.clear();
  ReleaseCapture();
  // The cached picture is still valid, so the next paint copies it back over the read-out without
  // drawing it again.
  Invalidate(false);
}

void TBasWin::EvRButtonDown(unsigned flags, ui::Point p) {
  (void)flags;
  if (buttonMode == kCmTextMode) NewTextAt(p);
  if (buttonMode == kCmPictureMode) EditPictureAt(p);
}

void TBasWin::ShowCoordinates(ui::Point* p) {
  if (!p) return;
  ui::Rect box = GetClientRect();
  // The read-out is kept inside the plot frame where there is one, else inside the client area.
  if (dataBoxInUse)
    box =
        ui::Rect{dataBoxPixels.left, dataBoxPixels.top, dataBoxPixels.right, dataBoxPixels.bottom};
  Point2 world;
  PixelToWorld(*p, world);
  // With the mouse captured, the release of the button reaches this window even when the pointer
  // has left it, and the read-out is then removed.
  SetCapture();
  coordCaptured_ = true;
  coordText_ = CoordinateText(world, true);
  const ui::Size extent = ui::GetTextExtent(SlotFont(kCoordinateFontSlot), coordText_);
  // The text stands 12 pixels right of the pointer and flips to the left if it would cross the
  // edge. With the pointer at 390, a width of 40 and the edge at 400, 442 is too far, so x becomes
  // 390 - 40 - 3 = 347.
  int x = p->x + 12;
  if (x + extent.cx > box.right) x = p->x - extent.cx - 3;
  int y = p->y;
  // One and a half text heights must fit below y. With y at 290, a height of 16 and the bottom at
  // 300, 314 is too low, so y becomes 300 - 24 - 3 = 273.
  if (y + 1.5 * extent.cy > box.bottom) y = static_cast<int>(box.bottom - 1.5 * extent.cy - 3);
  coordPos_ = {x, y};
  Invalidate(false);
}

void TBasWin::DragObject(ui::Point p) {
  // The drag runs on the mouse messages that follow and ends with the
  // button; in text mode the texts of the first list lie over those of the
  // second.
  if (buttonMode == kCmPictureMode) {
    DragPicture(p);
    return;
  }
  if (DragText(texts, p)) return;
  DragText(texts2, p);
}

void TBasWin::RescaleTexts(Point2 newHalf, Point2 oldHalf) {
  RescaleFrameTexts(texts, newHalf, oldHalf);
  RescaleFrameTexts(texts2, newHalf, oldHalf);
}

// --- Commands ---

void TBasWin::CmUseDefaults() {
  useDefaults = !useDefaults;
  UpdateMenuChecks(false);
}

void TBasWin::CmPrintExtra() {
  if (InputPenWidth(framePenWidth, kStrExtraThickness)) modified = true;
  // An extra thickness of 0 is allowed here, while CmCurvePen keeps its pen at 1 or more.
  if (framePenWidth < 0) framePenWidth = 0;
}

void TBasWin::CmOpaque() {
  // Exchanges the two modes: 3 - 1 = 2 and 3 - 2 = 1. This works only while BackMode holds one of
  // kTransparent and kOpaque.
  BackMode = 3 - BackMode;
  UpdateMenuChecks(false);
}

void TBasWin::CmPenSize() {
  // The input works on an int copy; the limits 1..20 make the later cast to 16 bits lossless.
  int value = PenSize;
  const MsgCode code = InputInt(kStrInput, kStrOutlineThickness, 1, 20, &value, true);
  // A positive code is a message to show. Any other non-zero code ends the command silently and
  // leaves the size as it was.
  if (code > 0) ShowMsg(code);
  if (code != 0 || value == PenSize) return;
  PenSize = static_cast<std::int16_t>(value);
  RepaintPicture();
}

void TBasWin::CmBulletSize() {
  int value = bulletSize;
  const MsgCode code = InputInt(kStrInput, kStrBulletSize, 1, 256, &value, true);
  if (code > 0) ShowMsg(code);
  if (code != 0 || value == bulletSize) return;
  bulletSize = static_cast<std::int16_t>(value);
  // Reached only for a size that really changed, so windows that pass it on are not disturbed by a
  // confirmed old value.
  PropagateBulletSize();
  RepaintPicture();
}

void TBasWin::CmAutoframe() {
  userCorners = false;
  freeAspect = true;
  showExtremes = true;
  lang.FrameMargin = 0.04L;
  UpdateMenuChecks(false);
  RepaintPicture();
}

void TBasWin::CmBox() {
  axesOn = false;
  UpdateMenuChecks(false);
  RepaintPicture();
}

void TBasWin::CmConfidenceLevel() {
  std::string text = FormatFixed(ConfidenceLevel, 4, 2);
  if (InputOne(kStrInput, kStrConfidenceLevel, text, kLevelChars) != ui::kIdOk) return;
  Real value = 0;
  MsgCode code = EvalText(text, value);
  // The level is a fraction strictly between 0 and 1: 0.95 passes, while 0, 1 and 95 are out of
  // bounds.
  if (code == 0 && (value < TinyTolerance || value + TinyTolerance > 1)) code = msg::OutOfBounds;
  if (code != 0) {
    ShowMsg(LangDisplayCode(code));
    return;
  }
  ConfidenceLevel = value;
}

void TBasWin::CmCorners() {
  // Show-extremes goes off only for corners the user confirmed.
  if (SetCorners()) {
    showExtremes = false;
    UpdateMenuChecks(false);
  }
}

void TBasWin::CmShowExtremes() {
  showExtremes = !showExtremes;
  UpdateMenuChecks(false);
  RepaintPicture();
}

void TBasWin::CmCurvePen() {
  if (InputPenWidth(CurvePenWidth, kStrPenThickness)) modified = true;
  // Applied whatever the input returned, so the curve pen is at least 1 wide before the repaint.
  if (CurvePenWidth < 1) CurvePenWidth = 1;
  RepaintPicture();
}

bool TBasWin::SetCorners() {
  const int d = numberFormat.decimals;
  // The text is cut to 20 characters, the most the dialog's field is set up for.
  auto show = [&](Real x) { return CutToLimit(FormatFixed(x, d + 2, d), kCornerChars - 1); };
  std::string xMin = show(Corners[0].x), xMax = show(Corners[1].x);
  std::string yMin = show(Corners[0].y), yMax = show(Corners[1].y);
  TGenDlg dlg(this, "USERFR", kCornerChars, &xMin, &xMax, &yMin, &yMax);
  if (dlg.Execute() != ui::kIdOk) return false;
  Point2 lower, upper;
  // Evaluation stops at the first failure, so the message shown belongs to the first field that
  // could not be read, in the order x minimum, y minimum, x maximum, y maximum.
  MsgCode code = EvalText(xMin, lower.x);
  if (code == 0) code = EvalText(yMin, lower.y);
  if (code == 0) code = EvalText(xMax, upper.x);
  if (code == 0) code = EvalText(yMax, upper.y);
  // Refuses an empty or reversed range in either direction before the derived window is asked.
  if (code == 0 && (upper.x < lower.x + TinyTolerance || upper.y < lower.y + TinyTolerance))
    code = msg::Inconsistent;
  // The check works on the local corners, so a refusal leaves the window untouched. A negative
  // code refuses without a message.
  if (code == 0) code = CheckCorners(&lower, &upper);
  if (code != 0) {
    if (code > 0) ShowMsg(LangDisplayCode(code));
    return false;
  }
  const Real moved = std::fabs(lower.x - Corners[0].x) + std::fabs(lower.y - Corners[0].y) +
                     std::fabs(upper.x - Corners[1].x) + std::fabs(upper.y - Corners[1].y);
  // Unchanged corners need no new view and no repaint. If framing was automatic until now, they
  // still go on, because confirming them turns them into the user's corners.
  if (moved < TinyTolerance && userCorners) return true;
  // Called while Corners still holds the old view; the assignment below overwrites it.
  ViewStack(1);
  Corners = {lower, upper};
  userCorners = true;
  freeAspect = true;
  UpdateMenuChecks(false);
  RepaintPicture();
  return true;
}

MsgCode TBasWin::AskMeanSd(MeanSd* io) {
  const int d = numberFormat.decimals;
  std::string mean = FieldText(io->mean, d, kMeanSdChars);
  std::string sd = FieldText(io->sd, d, kMeanSdChars);
  // The fields show rounded numbers. ReadField gets the text first shown and the old value too, so
  // that an untouched field can be told from an edited one.
  const std::string shownMean = mean, shownSd = sd;
  TInp2Dlg dlg(this, ui::LoadString(kStrInput), "TWOINPUT", ui::LoadString(kStrMeanValue),
               ui::LoadString(kStrStandardDeviation), &mean, &sd, kMeanSdChars);
  if (dlg.Execute() != ui::kIdOk) return -1;
  // Both numbers are read into a local pair, and *io is written only after both have passed; a
  // cancelled or failed input leaves the caller's values alone.
  MeanSd read;
  MsgCode code = ReadField(mean, shownMean, io->mean, read.mean);
  if (code == 0) code = ReadField(sd, shownSd, io->sd, read.sd);
  // A standard deviation of zero or below is refused, as is one smaller than the tolerance.
  if (code == 0 && read.sd < SmallTolerance) code = msg::PositiveValue;
  if (code != 0) {
    code = LangDisplayCode(code);
    ShowMsg(code);
    return code;
  }
  *io = read;
  return 0;
}

// --- Helpers ---

std::string TBasWin::MakeTitle(int stringId) const {
  std::string title = ui::LoadString(stringId, kTitleChars);
  std::string name = FileName();
  // Both kinds of slash end a folder name, and the last one found counts.
  const auto slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  if (captionNoExtension) {
    const auto dot = name.rfind('.');
    // Only the last extension goes, so a.b.dat becomes a.b. A name whose only dot comes first is
    // kept whole, since removing from there would leave nothing.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
  }
  return title + " [" + name + "]";
}

void TBasWin::SwapFigureTexts() {
  for (TextItem& t : texts) {
    if (t.tie != kTieFigure) continue;
    WorldRect& b = t.box;
    // The anchor is the upper left corner (xmin, ymax). A box with x 2..5 and y 6..7 has its
    // anchor at (2, 7), which moves to (7, 2); with width 3 and height 1 kept, the new box is x
    // 7..10 and y 1..2. The old values are copied first because the assignments overwrite them.
    const Real width = b.xmax - b.xmin, height = b.ymax - b.ymin;
    const Real x = b.xmin, y = b.ymax;
    b.xmin = y;
    b.xmax = y + width;
    b.ymax = x;
    b.ymin = x - height;
  }
  RepaintPicture();
}

void TBasWin::CornersFromExtremes() {
  if (cornersLocked) return;
  Corners = DataExtremes;
  userCorners = false;
}

void TBasWin::DrawPlotFrame(ui::DC& dc) {
  // Only a metafile widens the frame pen, and a multiplier below 1 counts as 1.
  const int width = metafileMode ? std::max<int>(1, penMultiplier) : 1;
  const ui::Pen oldPen = dc.SelectPen(ui::Pen{ui::Color(InkColor(RoleColor(kRoleFrame))), width});
  const ui::Brush oldBrush =
      dc.SelectBrush(printing ? ui::Brush::HollowBrush()
                              : ui::Brush::SolidOf(ui::Color(RoleColor(kRoleInterior))));
  // On the screen this also fills the interior, so the frame has to be drawn before the contents
  // of the plot. When printing the brush is hollow and the paper shows through.
  dc.Rectangle(dataBoxPixels.left, dataBoxPixels.top, dataBoxPixels.right, dataBoxPixels.bottom);
  // The old brush and pen go back, so the caller's device context keeps its own selection.
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
  if (!exportSink || !(svgExport || epsExport)) return;
  // The same frame in the open export file.
  const PixelBox& b = dataBoxPixels;
  const ColorRef outline = RoleColor(kRoleFrame), fill = RoleColor(kRoleInterior);
  const ui::Rect box{b.left, b.top, b.right, b.bottom};
  if (svgExport) exportSink->SvgRectangle(box, printing, fill, width, outline);
  if (epsExport) exportSink->EpsRectangle(box, printing, fill, width, outline);
}

std::string TBasWin::FormatCoefficient(Real x, std::string_view label) const {
  // The tolerance lets a coefficient of 1 that came out slightly higher through rounding still be
  // shown.
  if (x > 1 + TinyTolerance) return {};
  const int d = numberFormat.decimals;
  return std::string(label) + FormatFixed(x, d + 2, d);
}

std::string TBasWin::CoordinateText(Point2 p, bool brackets) const {
  auto one = [&](Real v, bool whole) {
    return whole ? std::to_string(RoundToInt(v)) : FormatWinNumber(v, true);
  };
  const std::string x = one(p.x, integerX), y = one(p.y, integerY);
  return brackets ? "(" + x + "," + y + ")" : x + " " + y;
}

int TBasWin::ArcPoints(Point2 centre, Point2 v, Real angle,
                       std::span<Point2, kArcPointsMax + 1> out) const {
  const Real r2 = v.x * v.x + v.y * v.y;
  // Tiny squares count as radius 0, which leads to the two-point case below.
  const Real r = r2 < 1e-31L ? 0 : std::sqrt(r2);
  const Real s = unitsPerPixel.x;
  int n = 2;
  if (!(r < s + SmallTolerance)) {
    // The half angle at which a chord lies half a pixel inside the arc. For a radius of 100 pixels
    // it is acos(0.995), about 0.1; a full circle then gives 3.14 / 0.1, about 31 points.
    const Real step = std::acos(1 - s / (2 * r));
    // For a huge radius the cosine rounds to 1 and the step to 0; the count then takes the maximum
    // instead of dividing by zero.
    const Real count = step > 0 ? (std::fabs(angle) / 2) / step : Real(kArcPointsMax);
    // The count is compared with the maximum before rounding, so a very large one does not reach
    // RoundToInt.
    n = count >= kArcPointsMax ? kArcPointsMax : std::max(4, RoundToInt(count));
    n = std::min(n, kArcPointsMax);
  }
  // n points span n - 1 equal turns, so the last point lies at the full angle. n is at least 2,
  // which keeps the divisor above zero, and the sign of angle gives the direction.
  const Real turn = angle / (n - 1);
  for (int k = 0; k < n; ++k) {
    out[k] = {centre.x + v.x, centre.y + v.y};
    // v is this method's own copy and is turned in place, each point building on the one before.
    Rotate2(v, turn);
  }
  return n;
}

void TBasWin::FillSector(ui::DC& dc, Point2 centre, Point2 start, Real angle,
                         std::int16_t colourIndex) {
  if (std::fabs(angle) < SmallTolerance) return;
  std::array<Point2, kArcPointsMax + 1> points{};
  const int n = ArcPoints(centre, {start.x - centre.x, start.y - centre.y}, angle, points);
  // ArcPoints returns at most 99 points, so index n still fits in the 100 elements. The centre as
  // last point closes the sector with its two straight sides.
  points[n] = centre;
  FillPolygon(dc, std::span<const Point2>(points.data(), n + 1), colourIndex, 0, true);
}

// Sends the polygon either to the open export file or to dc, not to both. The colour indices are
// used for the export only; on dc the polygon takes the brush and pen already selected there, so
// the caller must select them first.
void TBasWin::FillPolygon(ui::DC& dc, std::span<const Point2> points, std::int16_t fillIndex,
                          std::int16_t outlineIndex, bool flag) {
  // Fewer than three points enclose no area.
  if (points.size() < 3) return;
  if (Exporting()) {
    // The writers take the polygon with its palette colours.
    if (!exportSink) return;
    if (svgExport) {
      std::vector<ui::Point> pixels;
      for (const Point2& p : points)
        pixels.push_back({RoundToInt(WorldToPixelXReal(p.x)), RoundToInt(WorldToPixelYReal(p.y))});
      // The SVG writer gets pixel coordinates, while the EPS and TeX writers below take the world
      // points as they are.
      exportSink->SvgPolygon(pixels, false, PaletteColor(fillIndex), 1, PaletteColor(outlineIndex));
    } else if (epsExport) {
      exportSink->EpsComment("begin sector fill");
      exportSink->EpsPolygon(points, false, PaletteColor(fillIndex), 1, PaletteColor(outlineIndex));
    } else if (texExport) {
      // Shaded across x first; a region with no width there across y.
      if (!exportSink->TeXShadePolygon(points, flag, fillIndex))
        exportSink->TeXShadePolygon(points, !flag, fillIndex);
    }
    return;
  }
  std::vector<ui::Point> pixels;
  pixels.reserve(points.size());
  // Points far outside the view can map to enormous pixel values. They are limited to plus or
  // minus 1e9 before llround, whose result must fit its integer type, and ClampCoord then brings
  // them into the range of the drawing coordinates.
  for (const Point2& p : points)
    pixels.push_back(
        {ui::ClampCoord(std::llround(std::clamp<Real>(WorldToPixelXReal(p.x), -1e9L, 1e9L))),
         ui::ClampCoord(std::llround(std::clamp<Real>(WorldToPixelYReal(p.y), -1e9L, 1e9L)))});
  dc.Polygon(pixels);
}
