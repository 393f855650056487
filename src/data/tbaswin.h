#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/tfuncwin.h"
#include "framework/command_ids.h"
#include "platform/font.h"

// The graph-and-data window base: the last layer every graph and data
// window shares. It holds the data matrix and the corners derived from it,
// paints through a cached off-screen picture, runs the mouse-button modes,
// frames the picture automatically or by the user's corners, and offers the
// common commands and helpers. The derived windows override its virtual
// operations; each one's contract is written beside it.

struct ColumnRecord;

// Commands of the layer.
inline constexpr int kCmButtonModeFirst = 120;
inline constexpr int kCmTextMode = 123;
inline constexpr int kCmPictureMode = 124;
inline constexpr int kCmCoordinatesMode = 125;
inline constexpr int kCmEditPointsMode = 126;
inline constexpr int kCmButtonModeLast = 126;
inline constexpr int kCmPrintExtra = 152;
inline constexpr int kCmOpaque = 511;
inline constexpr int kCmPenSize = 533;
inline constexpr int kCmFunctionsHelp = 546;
inline constexpr int kCmBulletSize = 560;
inline constexpr int kCmAutoframe = 561;
inline constexpr int kCmBox = 562;
inline constexpr int kCmConfidenceLevel = 583;
inline constexpr int kCmCorners = 594;
inline constexpr int kCmShowExtremes = 612;
inline constexpr int kCmRefresh = 615;
inline constexpr int kCmCurvePen = 619;
inline constexpr int kCmEditParameters = 623;
inline constexpr int kCmConnect = 851;

// Background modes of texts on the picture.
inline constexpr std::int32_t kTransparent = 1;
inline constexpr std::int32_t kOpaque = 2;

// Colour roles of the layer.
inline constexpr int kRoleFrame = 5;
inline constexpr int kRoleInterior = 13;

inline constexpr int kArcPointsMax = 99;  // plus the centre: 100 points

// The font slot of the coordinate read-out (slot 8) and of the window font.
inline constexpr int kCoordinateFontSlot = 8;
inline constexpr int kWindowFontSlot = 7;

struct MeanSd {
  Real mean = 0;
  Real sd = 0;
};

class TBasWin : public TFuncWin {
 public:
  TBasWin(ui::Window* parent, std::string_view title);
  ~TBasWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // --- Virtual operations of the layer, in slot order ---
  // 1: the whole picture into dc (the off-screen bitmap, a printer, a
  // metafile or an export); 0 means drawn, and the caller then draws the
  // overlay. The base draws nothing and returns 0.
  virtual int DrawPicture(ui::DC& dc);
  // 2: a plot asks its owning data window to drop it (the plot-inventory
  // dialog, after its last plot was deleted). Nothing in the base.
  virtual void DiscardPlot() {}
  // 3: paints the drawing area from the cached picture, rebuilding it when
  // the view or the grid changed.
  virtual void PaintCached(ui::DC& dc);
  // 4: the paint handler (nothing while printing).
  void Paint(ui::DC& dc, bool erase, const ui::Rect& rect) override;
  // 5: resize check, cached paint, menu checks.
  virtual void Repaint(ui::DC& dc);
  // 6: after the bullet size changed; graph windows owned by a data window
  // copy it to the owner. Nothing in the base.
  virtual void PropagateBulletSize() {}
  // 7: after a change of the client size: the same x range on the new size,
  // new off-screen layers.
  virtual void ResizeView(ui::DC& dc);
  // 8: select plot `plot` of the plot inventory (-1 keeps the active one)
  // and refresh. Nothing in the base.
  virtual void SelectPlot(int plot, bool recompute) { (void)plot, (void)recompute; }
  // 9: what lies over the cached picture (a selection, critical values);
  // drawn after DrawPicture on screen, in print, bitmaps and metafiles.
  virtual int DrawOverlay(ui::DC& dc);
  // The pasted pictures and the texts over the window's picture, on the
  // screen, the printer, metafiles and every export; the texts without
  // their background when BackMode is transparent.
  void DrawUserLayers(ui::DC& dc) override;
  // 10, 11: the interactive best-fit line changed or its dialog closed.
  virtual void UpdateBestFit() {}
  virtual void EndBestFit() {}
  // 12: command 623, the window's parameters. Nothing in the base.
  virtual void EditParameters() {}
  // 13: the number of groups changed: regroup and redraw.
  virtual void RegroupData(int a, int b) { (void)a, (void)b; }
  // 14: command 851: connect the points or not.
  virtual void ToggleConnect();
  // 15: a data window this window owns changed its data; code is that
  // window's OwnerCode. Nothing in the base.
  virtual void UpdateFromSample(int code) { (void)code; }
  // 16: the coordinates button mode: the world coordinates of p beside the
  // pointer until the button is released.
  virtual void ShowCoordinates(ui::Point* p);
  // 17: whether a client point lies in the plot frame.
  virtual bool InPlotArea(ui::Point* p) { return (void)p, true; }
  // 18: the see-point dialog changed its selection or closed.
  virtual void HighlightChanged() {}
  // 19: command 594: the user's corners in USERFR. True when they were
  // read without failure (changed or not).
  virtual bool SetCorners();
  // 20: a derived window may refuse proposed corners with a message code.
  virtual int CheckCorners(Point2* lower, Point2* upper) { return (void)lower, (void)upper, 0; }
  // 21: after the distribution windows' grid dialog applied its settings.
  virtual void AlignTicksToParameters() {}

  // --- Overrides of the layers above ---
  void SetupWindow() override;
  void Hide() override;
  void FontChanged(int n) override;
  void ColorChanged(int code) override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  bool PrintPicture(ui::DC& dc) override;
  // The export page loops: each page, then the key poll; the stop key ends
  // the export with failure and no file written.
  bool WriteEpsPages() override;
  bool WriteTeXPages() override;
  bool WriteSvgPages() override;
  bool WriteBmpPages() override;
  bool CopyPicture(ui::DC& dc) override;
  bool DrawMetafile(ui::DC& dc) override;
  void ToggleAxes() override;
  void ApplyViewDlg(Point2 centre, Point2 halfWidths, bool free) override;
  void EvLButtonDown(unsigned flags, ui::Point p) override;
  void EvLButtonUp(unsigned flags, ui::Point p) override;
  void EvRButtonDown(unsigned flags, ui::Point p) override;
  // Frame-tied texts of both lists.
  void RescaleTexts(Point2 newHalf, Point2 oldHalf) override;

  // --- Helpers ---
  // The string (at most 50 characters), then " [", the file name without
  // its folder, then "]".
  std::string MakeTitle(int stringId) const;
  // Unless the corners are locked: corners = data extremes, user corners off.
  void CornersFromExtremes();
  void DrawPlotFrame(ui::DC& dc);
  // Empty above 1 (the marker of an undefined r or R^2), else the label
  // and x with the window's decimals.
  std::string FormatCoefficient(Real x, std::string_view label) const;
  // "(x,y)" or "x y", whole numbers where the integer flags say so.
  std::string CoordinateText(Point2 p, bool brackets) const;
  // Mean and standard deviation in TWOINPUT: 0, -1 when cancelled, or the
  // code shown.
  MsgCode AskMeanSd(MeanSd* io);
  // Exchanges x and y of the anchors of the texts tied to the figure (the
  // plot's axes were exchanged), keeping each text's size.
  void SwapFigureTexts();
  // Drags a text item or a picture under the pointer.
  void DragObject(ui::Point p);
  // A filled circular sector from start around centre by angle radians.
  void FillSector(ui::DC& dc, Point2 centre, Point2 start, Real angle, std::int16_t colourIndex);
  // The arc from centre + v by angle into out: 2 points below one pixel of
  // radius, else enough for a smooth curve (4..99).
  int ArcPoints(Point2 centre, Point2 v, Real angle,
                std::span<Point2, kArcPointsMax + 1> out) const;
  void FillPolygon(ui::DC& dc, std::span<const Point2> points, std::int16_t fillIndex,
                   std::int16_t outlineIndex, bool flag);
  // Invalidates the cached picture and the drawing area (no erase).
  void RepaintPicture();
  // The coordinate read-out being shown, empty when none.
  const std::string& CoordinateReadout() const { return coordText_; }

  // --- Fields, with their defaults ---
  Real* Cells = nullptr;
  ColumnRecord* Columns = nullptr;
  std::int32_t RowCount = 0;
  std::int32_t ColCount = 0;
  std::int32_t GroupCount = 11;
  std::int32_t groupCount2 = 11;
  std::array<Point2, 2> DataExtremes{};
  std::array<Point2, 2> Corners{};
  Point2 extraPoint{};
  bool showExtremes = true;
  bool cornersLocked = false;
  bool connect = false;
  bool useDefaults = true;
  bool integerX = false;
  bool integerY = false;
  bool extraFlag = false;
  std::int32_t BackMode = kOpaque;
  std::int32_t SimpsonSteps = 20000;
  Real ConfidenceLevel = 0.95L;
  std::int16_t PenSize = 1;
  std::int16_t CurvePenWidth = 1;
  // The colour of the coordinate read-out's text: a palette entry, 0 black.
  // (Read as a colour role, 0 would be the background itself, and the
  // read-out could not be seen on it.)
  std::int16_t coordinateRole = 0;
  std::array<std::int16_t, 4> GraphBackgrounds{34, 19, 19, 19};
  std::int32_t OwnerCode = -1;
  std::int32_t emfPage = -1;
  std::array<std::int32_t, 2> extraMinusOne{-1, -1};
  std::array<std::int32_t, 2> extraFour{4, 4};
  std::int16_t bulletSize = 3;
  ui::Font windowFont;

 protected:
  void CmUseDefaults();
  void CmButtonMode(int id) {
    SetButtonMode(static_cast<std::int16_t>(id)), UpdateMenuChecks(false);
  }
  void CmPrintExtra();
  void CmOpaque();
  void CmPenSize();
  void CmFunctionsHelp() { ShowHelp("WINPARS", ""); }
  void CmBulletSize();
  void CmAutoframe();
  void CmBox();
  void CmConfidenceLevel();
  void CmCorners();
  void CmShowExtremes();
  void CmRefresh() { RepaintPicture(); }
  void CmCurvePen();
  void CmEditParameters() { EditParameters(); }
  void CmConnect() { ToggleConnect(); }

 private:
  std::string coordText_;
  ui::Point coordPos_{};
  bool coordCaptured_ = false;
};
