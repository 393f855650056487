#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"
#include "core/ticks.h"
#include "export/markers.h"
#include "export/pictex.h"
#include "export/sink.h"
#include "framework/string_ids.h"
#include "framework/tzelwin.h"
#include "geometry/point2.h"
#include "graphics/window_export_view.h"
#include "graphics/world.h"
#include "platform/dc.h"
#include "platform/pen.h"
#include "platform/types.h"
#include "settings/palette.h"

// The graph layer of every plot window: world coordinates and views, the
// drawing primitives, grid, axes and tick labels, and the view and axis
// commands. Coordinates are world units (Point2 of extended reals) unless a
// pixel is named; pixel values include the drawing origin.

// Commands of the layer.
inline constexpr int kCmAxesPenScreen = 100;
inline constexpr int kCmAxesPenPrinted = 101;
inline constexpr int kCmExportSvg = 87;
inline constexpr int kCmExportEps = 85;
inline constexpr int kCmExportTeX = 70;
inline constexpr int kCmExportBmp = 374;
inline constexpr int kCmSolidArrows = 110;
inline constexpr int kCmZoomFactor = 108;
inline constexpr int kCmMinusSign = 92;
inline constexpr int kCmOverlayAxes = 109;
inline constexpr int kCmShiftLeft = 322;
inline constexpr int kCmShiftRight = 323;
inline constexpr int kCmShiftDown = 324;
inline constexpr int kCmShiftUp = 325;
inline constexpr int kCmShiftPercent = 321;

// Strings of the layer.
inline constexpr int kStrMinusCaption = 3;   // "lengthen hyphens"
inline constexpr int kStrMinusPrompt = 4;    // "ASCII value of new minus sign"
inline constexpr int kStrTickNote = 14;      // "tick interval changed"
inline constexpr int kStrPrinterPen = 15;    // "printer pen width"
inline constexpr int kStrDisplayPen = 16;    // "display pen width"
inline constexpr int kStrZoomFactor = 17;    // "dilation factor"
inline constexpr int kStrShiftPercent = 18;  // "shift percentage"
// Strings of the export protocol.
inline constexpr int kStrExportNoName = 29;  // "noname"
inline constexpr int kStrBmpFilter = 19;     // "Bitmap files (*.BMP)|*.bmp"
inline constexpr int kStrSvgSettings = 41;   // "SVG settings"
inline constexpr int kStrParameters = 60;    // "parameters"
inline constexpr int kStrPageCount = 61;     // "number of pages"
inline constexpr int kStrExportDone = 88;    // "success"
inline constexpr int kStrTeXSaved = 89;      // "TeX file saved"
inline constexpr int kStrBmpSaved = 90;      // "BMP file saved"
inline constexpr int kStrEpsSaved = 91;      // "EPS file saved"
inline constexpr int kStrSvgSaved = 92;      // "SVG file saved"
inline constexpr int kStrEpsFilter = 96;     // "EPS files (*.EPS)|*.eps"
inline constexpr int kStrSvgFilter = 97;     // "SVG files (*.SVG)|*.svg"
inline constexpr int kStrTeXFilter = 98;     // "TeX files (*.TEX)|*.tex"

// Font slots of the coordinate system.
inline constexpr int kTickLabelFontSlot = 1;
inline constexpr int kAxisNameFontSlot = 5;
// Colour roles of the coordinate system.
inline constexpr int kRoleBackground = 0;
inline constexpr int kRoleAxes = 3;
inline constexpr int kRoleGridlines = 10;

// Bits of ScaleFlags and GridFlags.
inline constexpr int kScaleX = 1;
inline constexpr int kScaleY = 2;
inline constexpr int kScaleOnBorder = 4;
inline constexpr int kGridQuadrant1 = 1;
inline constexpr int kGridQuadrant2 = 2;
inline constexpr int kGridQuadrant3 = 4;
inline constexpr int kGridQuadrant4 = 8;
inline constexpr int kGridRectangular = 16;
inline constexpr int kGridPolar = 32;
inline constexpr int kGridDotted = 64;

// AxesKind values.
inline constexpr int kAxesNone = 0;
inline constexpr int kAxesX = 1;
inline constexpr int kAxesY = 2;
inline constexpr int kAxesBoth = 3;
inline constexpr int kAxesPolar = 4;

inline constexpr std::size_t kAxisNameChars = 20;  // with the NUL

// One view of the window: the Last-window stack holds them, and the grid
// dialog edits the window through one. Memory only.
struct ViewRecord {
  // In free-aspect mode the corners (xmin, xmax, ymin, ymax); otherwise the
  // centre x, centre y and the half-widths x and y.
  std::array<Real, 4> frame{};
  Real aspect = 1;
  std::int16_t scaleFlags = 0;
  std::int16_t gridFlags = 0;
  std::int16_t polarSectors = 0;
  std::int16_t tickLength = 0;
  std::int16_t arrowLength = 0;
  std::int16_t axesKind = 0;
  std::int16_t suffixCharCode = 0;
  bool freeAspect = false;  // which meaning frame has
  bool gridDots = false;
  bool ticksOn = false;
  bool axisNamesOn = false;
  bool axesOn = false;
  bool arrowsOn = false;
  bool originMark = false;
  bool userCorners = false;
  bool xLabelsWithAxis = false;
  bool yLabelsWithAxis = false;
  Point2 tickInterval{};
  std::array<std::int16_t, 2> labelPlaces{};
  std::array<std::int16_t, 2> labelFrequency{};
  bool xPi = false;
  bool yPi = false;
};

// A pixel rectangle whose bounds belong to it.
struct PixelBox {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

class TZELWing : public TZELWin {
 public:
  TZELWing(ui::Window* parent, std::string_view caption);
  ~TZELWing() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // Overrides of the layers below.
  void SetupWindow() override;                         // then the view for the client size
  void Destroy() override;                             // empties the view stack first
  void UpdateMenuChecks(bool redrawMenuBar) override;  // 110, 109, 92
  void UpdateLayout() override;                        // then scales and clip region
  Real PrintWidth() override;
  void DrawFrame(ui::DC& dc) override;

  // --- Virtual operations of the layer, in slot order ---
  // 1: op 1 pushes the current view, 0 empties the stack, -1 pops the newest
  // view into the window (without applying it); then UpdateMenuChecks.
  virtual void ViewStack(int op);
  // 2: command 111: back to the newest stacked view.
  virtual void LastWindow();
  // 3: makes corners, centre, half-widths, aspect and scales consistent.
  virtual void ApplyView();
  // 4: commands 106 and 107: by ZoomFactor around the centre.
  virtual void Zoom(bool out);
  // 5: a fixed-aspect (aspect 1) view of half-width hx around (cx, cy).
  virtual void SetViewCentre(Real cx, Real cy, Real hx);
  // 6: a view by centre and half-widths, free or fixed aspect.
  virtual void SetViewRect(Real cx, Real cy, Real hx, Real hy, bool free);
  virtual void ViewCentred();      // 7: nothing
  virtual void ViewRectChanged();  // 8: nothing
  // 9: mouse position to world.
  virtual void PixelToWorld(ui::Point p, Point2& out);
  // 10: a typed number: 0 and the value, or a message code. The base reads
  // a plain decimal number (0 when there is none) and always succeeds.
  virtual MsgCode EvalText(std::string_view text, Real& out);
  // The text a dialog's field starts with for the value x: x with the
  // given decimals when EvalText reads that back as x, else with as many
  // more as it takes (0.9999 where the window has 3 decimals), up to 15
  // significant digits and maxChars characters; a value that needs more
  // (5/6) shows the given decimals, and ReadField keeps it whole while its
  // text is untouched. So OK on a dialog as it opened changes nothing.
  std::string FieldText(Real x, int decimals, int maxChars = 40);
  // A field's value after its dialog: the value it was shown for while the
  // text is still the one shown, else the text read by EvalText.
  MsgCode ReadField(std::string_view text, std::string_view shown, Real value, Real& out);
  // 11: sets the tick-index ranges before the axes and grid are drawn; the
  // base does nothing and returns 0.
  virtual int AdjustTicks();
  virtual int ReservedA();  // 12: 0
  // 13: command 109: overlay axes on or off (a Last-window entry first).
  virtual void ToggleAxes();
  // 14: commands 322..325: dx and dy are fractions of the width and height.
  virtual void ShiftView(Real dx, Real dy);
  // 15: a view typed in the view dialog (ignored while ViewLocked).
  virtual void ApplyViewDlg(Point2 centre, Point2 halfWidths, bool free);
  virtual void SaveView(ViewRecord& v);           // 16
  virtual void RestoreView(const ViewRecord& v);  // 17: no ApplyView
  // 18: rectangular grid lines.
  virtual void DrawGridLines(ui::DC& dc, const ui::Pen& majorPen, const ui::Pen& minorPen,
                             const PenSpec& majorSpec, int majorStyle, const PenSpec& minorSpec,
                             int minorStyle);
  virtual int ReservedB();  // 19: 0
  // 20: command 110.
  virtual void ToggleSolidArrows();
  virtual void CeSolidArrows(ui::CommandEnabler& ce);  // 21: GridDialogKind < 3
  virtual void CeShiftLeft(ui::CommandEnabler& ce);    // 22..25: ShiftAllowed
  virtual void CeShiftRight(ui::CommandEnabler& ce);
  virtual void CeShiftUp(ui::CommandEnabler& ce);
  virtual void CeShiftDown(ui::CommandEnabler& ce);
  // 26..30: export pages (one page, index 0).
  virtual bool DrawTeXPage(ui::DC& dc, int page);      // true, draws nothing
  virtual bool DrawSvgPage(ui::DC& dc, int page);      // true, draws nothing
  virtual bool DrawEpsPage(ui::DC& dc, int page);      // true, draws nothing
  virtual int PagesFromParams(std::string_view text);  // 0
  virtual int PageCount();                             // 0
  // 31: one x tick label at p; false when it was left out.
  virtual bool DrawXTickLabel(ui::DC& dc, Point2 p, bool onBorder, ColorRef textColor, int mode,
                              const ColorRef* background);
  virtual void AddBmpMenuItem();  // 32: nothing
  // 33..43: the export protocol's hooks.
  virtual bool DrawBmpPage(int page);  // true
  virtual bool WriteBmpPages();        // true
  virtual bool PrepareBmp();           // true
  virtual void SetPageParams(std::string_view text);
  virtual bool WriteEpsPages();   // true
  virtual bool WriteTeXPages();   // true
  virtual bool WriteSvgPages();   // true
  virtual bool PrepareEps();      // true
  virtual bool PrepareSvg();      // true
  virtual bool PrepareTeX();      // true
  virtual bool BeginEpsHeader();  // true

  // --- The export protocol ---
  // Save dialog and settings of each format: false when the user cancelled
  // (nothing changes then but what the dialog had stored).
  bool AskEpsSettings();
  bool AskSvgSettings();
  bool AskTeXSettings();
  bool AskBmpSettings();
  // The save dialog of one format: the chosen path without the extension
  // becomes baseName. A name typed without the lower-case extension gets
  // it (one ending in the extension in other letters is taken as that).
  bool AskExportName(std::string& baseName, int filterId, const char* defaultExt,
                     std::string_view ext);
  // Page writers: each builds its file in memory and queues it; the
  // command puts the queued files on disk once every page is done, so a
  // refused overwrite, a failed page or a stop key leaves the old files.
  bool WriteEpsPage(ui::DC& dc, int page);
  bool WriteSvgPage(ui::DC& dc, int page);
  // The window's own page and, when it drew one, what the user laid over
  // it (pasted pictures, then texts): every EPS and SVG page goes through
  // these, so no window class need remember the layers.
  bool DrawEpsPageWithLayers(ui::DC& dc, int page);
  bool DrawSvgPageWithLayers(ui::DC& dc, int page);
  // Draws the pictures and texts the user added over the window's picture;
  // the base has none.
  virtual void DrawUserLayers(ui::DC& dc);
  bool WriteTeXPage(ui::DC& dc, int page);
  bool WriteBmpPage(int page);
  // Each page of an export in turn while the writer succeeds; with pollKeys
  // the stop key after a page ends it with failure. The EPS, SVG and PiCTeX
  // pages draw into a memory context of the drawing size.
  bool WritePagesLoop(bool (TZELWing::*writer)(ui::DC&, int), int pages, bool pollKeys);
  bool WritePagesLoop(bool (TZELWing::*writer)(int), int pages, bool pollKeys);
  // Whether the export may write path: asks once per export.
  bool ConfirmExportFile(const std::string& path);
  // Puts the queued page files on disk; false (and nothing more written)
  // at the first that fails, or when no page was queued.
  bool CommitExportFiles();
  void QueueExportFile(std::string path, std::string bytes);
  // PiCTeX: stores the dialog's results and builds the header.
  void ApplyTeXSettings(int kind, int box, int pages, Real widthCm, Real whitespace);
  void MakeTeXHeader(int box);
  // Appends the footer of the current kind to the page text.
  void EndTeXFile(std::string& out) const;

  // --- Coordinate conversions ---
  Real WorldToPixelXReal(Real x) const;  // unrounded, not clamped
  Real WorldToPixelYReal(Real y) const;
  int WorldToPixelX(Real x) const;  // clamped to one pixel beyond the drawing
  int WorldToPixelY(Real y) const;
  bool WorldToPixelXClip(Real x, int& px) const;  // and whether it is inside
  bool WorldToPixelYClip(Real y, int& py) const;
  bool WorldToPixel(Point2 p, ui::Point& out) const;
  Real PixelToWorldX(int px) const;
  Real PixelToWorldY(int py) const;
  void WorldRectToPixels(const WorldRect& r, ui::Rect& out) const;
  void PixelRectToWorld(const ui::Rect& r, WorldRect& out) const;
  // In the closed data box while it is in use, else in the closed window.
  bool InsideWorld(Point2 p) const;
  // Within DataBoxPixels (bounds included); always true without the box.
  bool InsideDataBox(ui::Point p) const;
  bool RectInsideDataBox(const ui::Rect& r) const;

  // --- Views ---
  void UpdateScales();
  void SetView(Real cx, Real cy, Real hx, Real hy, bool free);
  void UpdateTickSizes();
  void SetDataBox(Point2 low, Point2 high);
  void RescaleDataBox();
  bool ViewStackEmpty() const { return viewStack.empty(); }
  std::size_t ViewStackDepth() const { return viewStack.size(); }

  // --- Drawing primitives ---
  // DevicePen for the device and PenWidthSetting.
  void DevicePenWidth(const ui::DC& dc);
  int PenWidthFor(const ui::DC& dc, int w) const;
  // A pen of a palette entry with the layer's width rules and a line-style
  // code (graphics/world.h).
  ui::Pen MakeStylePen(const PenSpec& spec, int styleCode) const;
  // A pen of an RGB colour; style is the device's own.
  ui::Pen MakePen(ColorRef color, int width, ui::PenStyle style) const;
  void DrawMarker(ui::DC& dc, int x, int y, int kind, int s) const;
  void DrawMarkerWorld(ui::DC& dc, Point2 p, int kind, int s) const;
  bool DrawParallelogram(ui::DC& dc, int x, int y, int ax, int ay, int bx, int by) const;
  bool LineWorld(ui::DC& dc, Point2 p, Point2 q, bool clip) const;
  bool ClipToWindow(Point2& p, Point2& q) const;
  bool ClipRangeToDataBox(bool horizontal, Point2& low, Point2& high) const;
  bool ArcWorld(ui::DC& dc, Point2 c, Real r, Real a0, Real a1) const;
  bool ArrowBarbs(Point2 d, Real length, Point2& barb1, Point2& barb2) const;
  void DrawArrowHead(ui::DC& dc, Point2 barb1, Point2 tip, Point2 barb2, bool solid, PenSpec pen,
                     int styleCode);
  // Places text at p by the alignments (-1, 0, 1); box is its pixel box and
  // p becomes the world point of its top-left corner. True when it fits the
  // drawing area. Hyphens are replaced while MinusOn.
  bool PlaceText(ui::DC& dc, std::string& text, Point2& p, int hAlign, int vAlign,
                 ui::Rect& box) const;
  void PutTextTopLeft(ui::DC& dc, std::string_view text, const ui::Rect& box, ColorRef color,
                      int fontSlot, const ColorRef* background);
  // The one way a drawing writes a text at a pixel point: to the open export
  // format while a flag is set, else on the device context as selected.
  void PutText(ui::DC& dc, int x, int y, std::string_view text, ColorRef color, int fontSlot,
               int hAlign, int vAlign, const ColorRef* background, bool math);

  // --- Grid, axes and tick labels ---
  void DrawAxesAndGrid(ui::DC& dc);
  void DrawTickLabels(ui::DC& dc);
  void DrawGridMarks(ui::DC& dc, const ui::Pen& pen, const PenSpec& spec, int styleCode);
  void DrawPolarGrid(ui::DC& dc, const ui::Pen& pen, const PenSpec& spec, int styleCode);
  void DrawXAxis(ui::DC& dc, const ui::Pen& pen, const ui::Brush& brush, const PenSpec& spec,
                 int styleCode);
  void DrawYAxis(ui::DC& dc, const ui::Pen& pen, const ui::Brush& brush, const PenSpec& spec,
                 int styleCode);
  void DrawAxisNames(ui::DC& dc);
  void DrawXTickLabels(ui::DC& dc);
  void DrawYTickLabels(ui::DC& dc);
  void DrawTickLabelRow(ui::DC& dc, bool xAxis, bool onBorder);
  bool DrawYTickLabel(ui::DC& dc, Point2 p, bool onBorder, ColorRef textColor, int mode,
                      const ColorRef* background);
  // While a tick-label row is measured, a label that finds its place only
  // notes its box (DrawXTickLabel overrides call this before drawing and
  // return when it is true).
  bool NoteTickLabelBox(const ui::Rect& box);
  std::string FormatXTick(Real x) const;
  std::string FormatYTick(Real y) const;
  void ShowTickNote(ui::DC& dc);
  void RefreshGrid();
  // Whether the x (y) axis is drawn: on, of its kind, and y = 0 (x = 0)
  // inside the drawing and the data box.
  bool XAxisShown() const;
  bool YAxisShown() const;
  // The first tick index drawn on an axis (the quadrant-I grid and the
  // polar kind leave out the negative side and the centre).
  long long FirstTickShown(bool xAxis) const;
  // Where the label of a tick value stands: below the x axis (left of the
  // y axis), or on the window's or data box's border with the scale there.
  Point2 BorderLabelPoint(bool xAxis, Real value) const;

  // --- Export dispatch points (the writers fill them in) ---
  void TeXRule(Point2 a, Point2 b, bool onlyInside);
  void TeXPut(std::string_view text, std::string_view letters, Point2 p, bool math);
  void TeXSymbol(Point2 p, int size, bool circle);
  void TeXArrow(Point2 from, Point2 to, bool solid);
  void SvgLine(Point2 a, Point2 b, const PenSpec& pen, int styleCode);
  void SvgCrossPath(ui::Point centre, int halfSize, ColorRef color, int width);
  void SvgText(ui::Point p, std::string_view text, ColorRef color, int fontSlot, int hAlign,
               int vAlign, const ColorRef* background);
  void EpsLine(Point2 a, Point2 b, const PenSpec& pen, int styleCode);
  void EpsText(ui::Point p, std::string_view text, ColorRef color, int fontSlot, int hAlign,
               int vAlign, const ColorRef* background);
  void EpsComment(std::string_view text);
  // Tells the writer how the screen would paint a styled pen's gaps now.
  void ExportPenGaps();
  // The first element of every EPS and SVG page: the background colour over
  // the whole drawing, framed in palette entry 0 when the frame option is on.
  void ExportBackground();
  // The EPS header and footer and the EPS state below, for the drawing
  // rectangle, the screen's resolution and the world window as they are now.
  void MakeEpsHeader(int pages);
  // The SVG header and footer for a picture of width x height pixels; the
  // hatch-pattern count starts again at 0.
  void MakeSvgHeader(int pages, int width, int height);
  bool Exporting() const { return texExport || svgExport || epsExport; }

  // Pen widths typed in the one-line dialog: false when nothing changed.
  bool InputPenWidth(std::int16_t& width, int promptId);

  // --- Fields, in declaration order, with their defaults ---
  std::int16_t scaleFlags = 0;
  std::int16_t gridFlags = 15;
  std::int16_t polarSectors = 12;
  std::int16_t tickNoteState = kTickNoteNone;
  std::int16_t tickNoteColor = 5;
  std::int16_t piCharCode = 112;
  std::int16_t suffixCharCode = 176;
  std::array<std::int16_t, 2> distCharCodes{109, 115};  // kept for the distribution windows
  std::int16_t labelBackRole = 0;
  std::int32_t gridDialogKind = 0;
  Point2 centre{0, 0};
  Point2 halfWidths{5, 5};
  Point2 unitsPerPixel{1, 1};
  Point2 pixelsPerUnit{1, 1};
  Point2 tickInterval{1, 1};
  Point2 tickOrigin{0, 0};
  Point2 dataLow{};
  Point2 dataHigh{};
  Point2 dataMid{};
  Point2 dataHalfSize{};
  Point2 dataSize{};
  WorldRect worldWindow{-5, 5, -5, 5};
  WorldRect dataBox{-5, 5, -5, 5};
  PixelBox dataBoxPixels{};
  PixelBox dataBoxPixelsCopy{};
  std::int32_t dataBoxWidth = 0;
  std::int32_t dataBoxHeight = 0;
  std::int32_t xFirstTick = 0;
  std::int32_t yLastTick = 0;
  std::int32_t xLastTick = 0;
  std::int32_t yFirstTick = 0;
  Real aspect = 1;
  Real zoomFactor = 1.1L;
  Real shiftFraction = 0.01L;
  std::array<std::string, 3> axisNames{"x", "y", "z"};  // at most 19 characters each
  std::int16_t tickLength = 10;
  std::int16_t arrowLength = 7;
  std::int16_t axesKind = kAxesBoth;
  bool gridDots = false;
  bool dataBoxInUse = false;
  bool ticksOn = true;
  bool yTicksOn = true;
  bool axisNamesOn = false;
  bool axesOn = false;
  bool arrowsOn = false;
  bool originMark = false;
  bool userCorners = false;
  bool solidArrows = false;
  bool freeAspect = false;
  bool texExport = false;  // the export flags
  bool svgExport = false;
  bool epsExport = false;
  bool texAllowed = true;
  bool epsAllowed = true;
  bool svgAllowed = true;
  bool shiftAllowed = true;
  bool xLabelsWithAxis = false;
  bool yLabelsWithAxis = false;
  bool viewLocked = false;
  std::array<std::int16_t, 2> labelPlaces{1, 1};
  std::array<std::int16_t, 2> labelFrequency{1, 1};
  Point2 halfTick{};
  Point2 halfMark{};
  Point2 unitsPerPixelCopy{};
  std::int16_t markSize = 5;
  Real arrowLengthWorld = 0;
  Real arrowSpread = 0.9L;
  std::int16_t penWidthSetting = 2;
  std::int32_t devicePen = 1;
  bool labelsOnTop = true;
  // The tick-label row being measured: the boxes its labels would take.
  bool measuringTickLabels = false;
  std::vector<ui::Rect> measuredTickLabels;
  bool gridRefresh = false;
  bool pictureValid = false;
  std::int16_t axesPenScreen = 1;
  std::int16_t axesPenPrinted = 2;
  std::int16_t gridPenScreen = 1;
  std::int16_t gridPenPrinted = 2;
  bool minusOn = false;
  std::int16_t minusCharCode = 150;
  bool xPi = false;
  bool yPi = false;
  // The time-plot windows name their axes t and x in the grid dialog.
  bool timePlotLabels = false;
  // The open export writer while an export flag is set (not owned).
  ExportSink* exportSink = nullptr;
  // The context the page is drawn on while it is exported (not owned): its
  // background mode and colour say how a styled pen's gaps are painted.
  ui::DC* exportDC = nullptr;
  bool exportFramed = false;  // the page being exported has drawn its frame
  // The window as the writers see it.
  WindowExportView exportView{*this};
  // Export settings of the EPS and SVG writers (texts are Windows-1252).
  std::string epsCreator = "Morvanta";  // %%Creator; window classes put their own
  std::string svgTitle = "Morvanta";    // the title element
  std::int32_t exportPages = 1;
  std::int32_t pageDigits = 1;
  // Built by MakeEpsHeader.
  std::string epsHeader;
  std::string epsFooter;
  Real epsPointsPerPixel = 0.75L;
  Real epsWidthPt = 0;
  Real epsHeightPt = 0;
  Real epsScaleX = 1;  // points per world unit
  Real epsScaleY = 1;
  std::array<std::string, 5> epsDash{};  // "[...] 0 setdash" of line styles 0..4
  // Built by MakeSvgHeader.
  std::string svgHeader;
  std::string svgFooter;
  std::int32_t svgWidth = 400;
  std::int32_t svgHeight = 400;
  std::uint16_t svgPatternCount = 0;

  // --- Export settings: kept while the window lives, never stored ---
  std::int32_t pagingKind = 0;  // no window pages its exports
  std::int32_t pageParamCount = 0;
  bool overwriteConfirmed = false;
  std::string epsBaseName;  // string 29 "noname" until a save; never with the extension
  std::string svgBaseName;
  std::string texBaseName;
  std::string bmpBaseName;
  std::string texHeader;
  TeXCoords texCoords;  // how the header's coordinate system writes points
  std::string epsPageParams, svgPageParams, texPageParams, bmpPageParams;
  std::int32_t epsPages = 1;
  std::int32_t svgPages = 1;
  std::int32_t texPages = 1;
  std::int32_t bmpPages = 1;
  std::int32_t texKind = 0;
  std::int32_t texBox = 1;
  Real texWidthCm = 8;
  Real texHeightCm = 0;
  Real texWhitespace = 0;  // never offered

 protected:
  void CmAxesPenPrinted();
  void CmAxesPenScreen();
  void CmExportSvg();
  void CmExportEps();
  void CmExportTeX();
  void CmExportBmp();
  void CeExportEps(ui::CommandEnabler& ce) { ce.Enable(epsAllowed); }
  void CeExportSvg(ui::CommandEnabler& ce) { ce.Enable(svgAllowed); }
  void CeExportTeX(ui::CommandEnabler& ce) { ce.Enable(texAllowed); }
  // The export command of one format: settings, prepare, pages with the
  // format's flag set, then the result.
  struct ExportRoute {
    bool (TZELWing::*ask)();
    bool (TZELWing::*prepare)();
    bool TZELWing::*flag;  // null for BMP: its page is not drawn
    bool (TZELWing::*writePages)();
    int savedStringId;
    std::string TZELWing::*baseName;
  };
  void RunExport(const ExportRoute& route);
  void CmSolidArrows() { ToggleSolidArrows(); }
  void CmZoomFactor();
  void CmMinusSign();
  void CmOverlayAxes() { ToggleAxes(); }
  void CmShiftLeft() { ShiftView(-shiftFraction, 0); }
  void CmShiftRight() { ShiftView(shiftFraction, 0); }
  void CmShiftDown() { ShiftView(0, -shiftFraction); }
  void CmShiftUp() { ShiftView(0, shiftFraction); }
  void CmShiftPercent();
  void CeSolidArrowsMap(ui::CommandEnabler& ce) { CeSolidArrows(ce); }
  void CeShiftLeftMap(ui::CommandEnabler& ce) { CeShiftLeft(ce); }
  void CeShiftRightMap(ui::CommandEnabler& ce) { CeShiftRight(ce); }
  void CeShiftUpMap(ui::CommandEnabler& ce) { CeShiftUp(ce); }
  void CeShiftDownMap(ui::CommandEnabler& ce) { CeShiftDown(ce); }
  // Settings changed: marks the window modified.
  void MarkSettingsModified() { modified = true; }
  // Redraw after a change of the picture's look.
  void RedrawPicture();

  // Newest view last.
  std::vector<ViewRecord> viewStack;
  // Page files of the export being written, put on disk at its end.
  std::vector<std::pair<std::string, std::string>> exportQueue;
};
