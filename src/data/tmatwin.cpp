// The data table's window: construction, the grid and its drawing, cell
// selection, the in-place editor with autofeed, and the matrix file.
#include "data/tmatwin.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "core/strings.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "framework/textwin.h"
#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/screen.h"

namespace {

constexpr int kStrCareful = 2;
constexpr int kStrColumnHeading = 841;
constexpr int kStrDiscardPlots = 843;
constexpr int kStrHighlight = 196;
constexpr int kStrAutofeedNote = 611;
constexpr int kHeadingChars = 21;  // 20 characters typed
constexpr int kCellEditChars = 257;
// The slot the grid is both measured and drawn with. FontChanged lays the grid out again for this
// slot alone and leaves the others to the base.
constexpr int kGridFontSlot = 0;

// The in-place editor, laid over the cell: its right edge on the cell's
// right edge (numbers stand right-aligned), its top on the cell's top.
class CellEditorDlg : public TEditDlg {
 public:
  CellEditorDlg(ui::Window* parent, std::string* text, ui::Point* position, const ui::Font* font,
                std::string_view templateName, ui::Rect cell)
      : TEditDlg(parent, text, kCellEditChars, position, font, templateName), cell_(cell) {}
  // cell is in screen pixels.
  void SetupWindow() override {
    // The base runs first: the code below measures the edit control with its text and the dialog's
    // own size.
    TEditDlg::SetupWindow();
    // A value longer than the cell is shown whole: the line grows to the
    // left, over the cells beside it, so no part of it scrolls out of sight
    // and the visible digits never read as another number. Where the
    // screen's left edge stops it, it stands there and reaches further right.
    const int screenWidth = ui::GetScreenMetrics().width;
    if (ui::Control* edit = GetItem(kIdFirstEdit)) {
      const ui::Rect e = edit->GetRect();
      const ui::Rect d = GetWindowRect();
      const int need = edit->WidthForText(GetItemText(kIdFirstEdit));
      // Growth is held between 0 and the room the screen has left, so a short value never narrows
      // the line. A text needing 300 pixels in a 120 pixel edit grows by 180, if the screen is at
      // least that much wider than the dialog.
      const int grow = std::max(0, std::min(need - e.Width(), screenWidth - d.Width()));
      // The tallest template is shorter than a cell in a large font: the
      // line then takes the cell's height, so it covers the old value (the
      // cell's text stands at its top) and shows its own text uncut.
      const int taller = std::max(0, cell_.Height() - d.Height());
      if (grow > 0 || taller > 0) {
        // Dialog and edit control grow by the same amounts, so the margins between them stay as
        // the template has them.
        SetClientSize(d.Width() + grow, d.Height() + taller);
        edit->MoveWindow(e.left, e.top, e.Width() + grow, e.Height() + taller);
      }
    }
    // Read again, because the resize above may have changed the width that the right alignment is
    // computed from.
    const ui::Rect r = GetWindowRect();
    // A cell ending at 500 and a dialog 300 wide give left 200. A cell that runs past the screen
    // is taken to end at the screen's edge, and a negative result becomes 0.
    const int left = std::max(0, std::min(cell_.right, screenWidth) - r.Width());
    SetPosition({left, std::max(0, cell_.top)});
  }

 private:
  ui::Rect cell_;
};

}  // namespace

TMatWin::TMatWin(ui::Window* parent, std::string_view title, bool multiVariable, int rows, int cols,
                 Real lower, Real upper)
    : TBasWin(parent, title), multiVariable(multiVariable), table_(lang, multiVariable) {
  // The bounds must be in fill before NewMatrix below, which hands fill to the table.
  fill.lower = lower;
  fill.upper = upper;
  windowFileKind = KindNumber(WindowFileKind::MatrixFile);
  helpNames[0] = "MATHELP";
  helpNames[2] = "MATFILEHELP";
  roleCaptionIds[kRoleHighlight] = kStrHighlight;
  numberFormat.formatDialogFields = FmtDecimals | FmtWidth | FmtScientific;
  numberFormat.width = 10;
  numberFormat.decimals = 4;
  notebookEnabled = true;
  epsCreator = svgTitle = "Morvanta matrix";
  fileData = std::make_unique<ui::FileDialogData>();
  fileData->fileName = std::string(title);
  fileData->filter = "Matrix files (*.FMA)|*.fma";
  fileData->defaultExt = "fma";
  fileData->flags = ui::kOfnFileMustExist | ui::kOfnHideReadOnly;
  // Comes after the format defaults: a permutation fill sets the decimals to 1, and assigning 4
  // later would undo that.
  NewMatrix(rows, cols);
  // Set last, so the first table is built without this window as its watch.
  table_.recalcWatch = this;
}

TMatWin::~TMatWin() = default;

namespace {
// The polls of a recompute (one per 65536 steps of its formulas) before it
// counts as long: a few hundredths of a second.
constexpr int kLongRecalcPolls = 16;
constexpr StatusNumber kStatusPressQ = 1;  // "press Q to quit"
}  // namespace

// Returning true stops the recompute. A hidden window cannot take the key, so there a long
// recompute is given up at poll 16, about a million steps (16 * 65536), and marked for later. A
// visible window shows the prompt at that poll and goes on until Q is pressed. RecalcEnded clears
// up after both cases.
bool TMatWin::StopRecalc(int polls) {
  if (!IsCreated() || !IsVisible()) {
    if (polls < kLongRecalcPolls) return false;
    recalcPostponed_ = true;
    return true;
  }
  // The flag keeps the caption from being saved a second time while the prompt stands in it;
  // RecalcEnded would then restore the prompt instead of the title.
  if (polls == kLongRecalcPolls && !recalcPromptShown_) {
    captionBeforeRecalc_ = GetCaption();
    ShowRunStatus(kStatusPressQ);
    recalcPromptShown_ = true;
  }
  return PollKey() == kKeyQuit;
}

void TMatWin::RecalcEnded() {
  if (recalcPromptShown_) {
    recalcPromptShown_ = false;
    // The qualified call goes straight to the ui::Window version, past any override in the classes
    // between.
    ui::Window::SetCaption(captionBeforeRecalc_);
  }
  if (recalcPostponed_) {
    // Cleared before the task is posted, so that the mark can be set afresh by a later recompute.
    recalcPostponed_ = false;
    // The task may run after the window is gone, and it holds a bare this. The weak token expires
    // with lifeToken_, and the test keeps the task from touching a dead window.
    ui::PostTask([this, token = std::weak_ptr<int>(lifeToken_)] {
      if (!token.expired()) RecalcPostponed();
    });
  }
}

void TMatWin::RecalcPostponed() {
  // Still hidden (a window read for printing): the columns stay undefined.
  if (!IsCreated() || !IsVisible()) return;
  // The window is visible by now, so StopRecalc takes its other branch: the recompute runs on past
  // the 16th poll, with the prompt shown, unless the user presses Q.
  table_.RecalcAll();
  UpdateValues();
  RepaintPicture();
}

const ui::MessageMapBase& TMatWin::Map() {
  // Built once, on the first call, on top of the base window's map. An id listed twice pairs the
  // command (Cm) with the handler that enables it (Ce): CePaste, for instance, enables CmPaste
  // while the clipboard has text.
  static const ui::MessageMap<TMatWin> map(&TBasWin::Map(),
                                           {
                                               {kCmMatNewZeros, &TMatWin::CmNewZeros},
                                               {kCmMatNewUniform, &TMatWin::CmNewUniform},
                                               {kCmMatNewNormal, &TMatWin::CmNewNormal},
                                               {kCmMatNewPermutation, &TMatWin::CmNewPermutation},
                                               {kCmMatNewExtremes, &TMatWin::CmNewExtremes},
                                               {kCmMatTextInput, &TMatWin::CmTextInput},
                                               {kCmMatPaste, &TMatWin::CmPaste},
                                               {kCmMatPaste, &TMatWin::CePaste},
                                               {kCmMatTextOutput, &TMatWin::CmTextOutput},
                                               {kCmMatTeXMatrix, &TMatWin::CmTeXMatrix},
                                               {kCmMatTeXTable, &TMatWin::CmTeXTable},
                                               {kCmMatLaTeXMatrix, &TMatWin::CmLaTeXMatrix},
                                               {kCmMatLaTeXTable, &TMatWin::CmLaTeXTable},
                                               {kCmMatUndo, &TMatWin::CmUndo},
                                               {kCmMatUndo, &TMatWin::CeUndo},
                                               {kCmMatDimensions, &TMatWin::CmDimensions},
                                               {kCmMatColumnAutofeed, &TMatWin::CmColumnAutofeed},
                                               {kCmMatRemoveRows, &TMatWin::CmRemoveRows},
                                               {kCmMatRemoveRows, &TMatWin::CeRemoveRows},
                                               {kCmMatRemoveColumns, &TMatWin::CmRemoveColumns},
                                               {kCmMatRemoveColumns, &TMatWin::CeRemoveColumns},
                                               {kCmMatInsertRow, &TMatWin::CmInsertRow},
                                               {kCmMatInsertColumn, &TMatWin::CmInsertColumn},
                                               {kCmMatExchange, &TMatWin::CmExchangeColumns},
                                               {kCmMatExchange, &TMatWin::CeExchange},
                                               {kCmMatTranspose, &TMatWin::CmTranspose},
                                               {kCmMatNewShape, &TMatWin::CmNewShape},
                                               {kCmMatSort, &TMatWin::CmSort},
                                               {kCmMatUpwards, &TMatWin::CmUpwards},
                                           });
  return map;
}

// ------------------------------------------------------------ the table

void TMatWin::SyncFields() {
  // These public fields mirror table_, which goes on owning the storage. The two pointers go stale
  // when the table reallocates, so this must follow each operation that may change its shape or
  // move its data.
  RowCount = table_.Rows();
  ColCount = table_.Cols();
  Cells = const_cast<Real*>(table_.Cells().data());
  Columns = const_cast<ColumnRecord*>(table_.Records().data());
}

void TMatWin::NewMatrix(int rows, int cols) {
  table_.NewMatrix(rows, cols, fill);
  // The permutation shows its whole numbers with one decimal place.
  if (table_.permutationFilled) numberFormat.decimals = 1;
  SyncFields();
}

void TMatWin::SetDefaultHeadings(const char* base) {
  table_.SetDefaultHeadings(base);
  SyncFields();
}

void TMatWin::DiscardAllPlots() {
  table_.DiscardPlots();
}

MsgCode TMatWin::RegressionReport(int response, const int* explanatory, int count,
                                  std::string& text) {
  (void)response, (void)explanatory, (void)count, (void)text;
  return 0;
}

ColorRef TMatWin::CellColor(int row, int column) {
  (void)row, (void)column;
  // The same color for all cells here. DrawGrid asks cell by cell, with row and column counted in
  // the whole table and not in the visible part.
  return static_cast<ColorRef>(fontSlots.color[kGridFontSlot]);
}

bool TMatWin::ConfirmDiscardPlots() {
  // Without plots there is nothing to lose, so the answer is yes without a question. This method
  // only asks; discarding is left to the caller.
  if (!table_.HasPlots()) return true;
  return AskBox(ui::LoadString(kStrCareful), ui::LoadString(kStrDiscardPlots), kAskYesNo) ==
         ui::kIdYes;
}

void TMatWin::DataChanged(bool newData, bool relayout) {
  (void)newData;
  SyncFields();
  // Back to the top left corner: an offset from the old table may lie beyond the end of a smaller
  // new one.
  grid_.firstRow = 0;
  grid_.firstColumn = 0;
  if (relayout) LayoutGrid();
  // Holds for a table just read from a file too, which is why ReadFile clears the mark after
  // calling this.
  modified = true;
  RepaintPicture();
}

void TMatWin::ClearData() {
  // The table stays until a file has been read and checked in full: a
  // refused file leaves the window as it was.
}

// ------------------------------------------------------------ the window

void TMatWin::SetupWindow() {
  TBasWin::SetupWindow();
  if (!menuName.empty()) {
    SetMenu(menuName);
    LoadAccelerators(menuName);
  }
  // A seventieth of the screen's width, but at least 8: a 1920 pixel screen gives 27. It must be
  // set before LayoutGrid, which takes the bars' room off the client area.
  grid_.barThickness = std::max(8, ui::GetScreenMetrics().width / 70);
  ui::ControlTemplate bar;
  bar.kind = ui::ControlKind::kScrollBar;
  bar.id = kMatColumnBar;
  CreateControl(bar);
  // The same template serves both bars. The vertical flag is added after the column bar has been
  // made, so it reaches the row bar alone. UpdateScrollBars gives them their places at each paint.
  bar.id = kMatRowBar;
  bar.flags.push_back("VERTICAL");
  CreateControl(bar);
  DragAcceptFiles(false);
  LayoutGrid();
  if (!startupFile.empty()) {
    const std::string remembered = FileName();
    SetFileName(startupFile);
    // Cleared first, so that its value after LoadFile tells about this load and not an earlier
    // one.
    loadKept = false;
    const MsgCode code = LoadFile();
    // Codes above 0 are failures. Such a load still counts as done when loadKept says that its
    // data stayed; otherwise the remembered file name comes back below.
    startupLoaded = code <= 0 || loadKept;
    if (code > 0) {
      ShowMsg(code);
      if (!loadKept) SetFileName(remembered);
    }
  }
}

void TMatWin::Destroy() {
  // Switched off before the window goes, so that an editor task still waiting finds nothing to
  // open.
  autofeedActive_ = false;
  TBasWin::Destroy();
}

void TMatWin::UpdateMenuChecks(bool redrawMenuBar) {
  CheckMenuCmd(kCmMatColumnAutofeed, table_.columnAutofeed);
  CheckMenuCmd(kCmMatUpwards, table_.upwards);
  TBasWin::UpdateMenuChecks(redrawMenuBar);
}

void TMatWin::FormatChanged() {
  // The dialog has set the field width as the user left it; the base's
  // width of decimals + 2 would cut the headings.
  LayoutGrid();
  modified = true;
  RepaintPicture();
}

void TMatWin::FontChanged(int n) {
  if (n != kGridFontSlot) return TBasWin::FontChanged(n);
  // The cell sizes come from this font, so the grid is measured again before it is repainted.
  LayoutGrid();
  modified = true;
  RepaintPicture();
}

void TMatWin::EvSize(int sizeType, ui::Size size) {
  TBasWin::EvSize(sizeType, size);
  // The new size changes how many cells fit, and with that the furthest scroll offset: a window
  // made taller may have to move its first row back.
  LayoutGrid();
  RepaintPicture();
}

void TMatWin::CmUpwards() {
  table_.upwards = !table_.upwards;
  UpdateMenuChecks(false);
}

void TMatWin::CmColumnAutofeed() {
  table_.columnAutofeed = !table_.columnAutofeed;
  UpdateMenuChecks(false);
}

void TMatWin::CePaste(ui::CommandEnabler& ce) {
  ce.Enable(ui::ClipboardHasText());
}

// ------------------------------------------------------------ the grid

int TMatWin::ShownDecimals(int column) const {
  if (wholeNumbers) return 0;
  const int d = ColumnDecimals(table_.Record(column));
  // A column's own decimals count when they lie between 0 and the window's. With 4 in the window,
  // a column of 2 shows 2, while one of 6 or a negative code shows 4.
  return d < 0 || d > numberFormat.decimals ? numberFormat.decimals : d;
}

std::string TMatWin::CellText(ui::DC& dc, int row, int column) const {
  const Real v = table_.At(row, column);
  if (std::isnan(v)) return std::string();  // undefined: shown empty
  const int d = ShownDecimals(column);
  // The text takes the cell's room as the font draws it, not the field's
  // count of characters: a whole number shows whole wherever its digits
  // have room, though they are more than the field width.
  const auto drawn = [this](std::string_view t) {
    // The replacement is made before measuring as well as for the result, so the width tested is
    // that of the characters really drawn. It also changes a minus inside an exponent.
    std::string s(t);
    if (minusOn) std::replace(s.begin(), s.end(), '-', static_cast<char>(minusCharCode));
    return s;
  };
  // The room was measured in the grid's font, so the caller must have that font selected in dc, as
  // DrawGrid does. Otherwise the fit is tested with the wrong widths.
  const int room = grid_.textRoom;
  return drawn(
      FormatInRoom(v, numberFormat.width, d, numberFormat.scientific, numberFormat.timesTen,
                   [&](std::string_view t) { return dc.GetTextExtent(drawn(t)).cx <= room; }));
}

GridGeometry TMatWin::MeasureGrid(ui::DC& dc, int width, int height, int barThickness) const {
  // Works on a copy: the window's own geometry stays as it is until the caller stores the result.
  // The copy carries the present scroll offsets along, which are clamped at the end.
  GridGeometry g = grid_;
  const ui::Font old = dc.SelectFont(SlotFont(kGridFontSlot));
  // Two digits more than the field: width 10 gives cells 12 digits wide. Widths of 5 and less
  // share a cell of 8 digits.
  const int digits = numberFormat.width > 5 ? numberFormat.width + 2 : 8;
  // At least 1, like the height below, since both are divisors further down.
  g.cellWidth = std::max(1, dc.GetTextExtent(std::string(digits, '8')).cx);
  // A cell's text keeps one digit's room to its left-hand neighbour.
  g.textRoom = dc.GetTextExtent(std::string(static_cast<std::size_t>(digits - 1), '8')).cx;
  const int h = std::max(1, dc.GetTextExtent("8").cy);
  // A quarter of the text height is added twice: 16 pixels of text give a cell of 24.
  g.cellHeight = h + 2 * (h / 4);
  // The margins are as wide as the totals, such as "/120", that DrawGrid writes in the corners
  // when part of the table is out of view.
  g.rowMargin = dc.GetTextExtent(std::to_string(table_.Rows()) + "/").cx;
  g.columnMargin = dc.GetTextExtent(std::to_string(table_.Cols()) + "/").cx;
  dc.SelectFont(old);
  g.barThickness = barThickness;
  const int cols = table_.Cols();
  const int rows = table_.Rows();
  g.visibleColumns = (width - g.rowMargin - g.columnMargin - g.gap - g.barThickness) / g.cellWidth;
  // Three cell heights are held back, among them the heading line above the cells and the number
  // line below. Height 600 with gap 5, bar 27 and cells of 24 gives 568 / 24 = 23, less 3, so 20
  // rows.
  g.visibleRows = (height - g.gap - g.barThickness) / g.cellHeight - 3;
  // A tiny window gives 0 or less here and still shows one column. The table must have at least
  // one row and one column, as std::clamp needs its lower bound not above the upper.
  g.visibleColumns = std::clamp(g.visibleColumns, 1, cols);
  g.visibleRows = std::clamp(g.visibleRows, 1, rows);
  g.origin = {g.rowMargin + g.gap, g.gap + g.cellHeight};
  // The last page stays full: with 50 columns and 7 visible, the first one is at most 43. The
  // visible counts must be clamped before this, or the upper bound could be negative.
  g.firstColumn = std::clamp(g.firstColumn, 0, cols - g.visibleColumns);
  g.firstRow = std::clamp(g.firstRow, 0, rows - g.visibleRows);
  return g;
}

void TMatWin::LayoutGrid() {
  if (!IsCreated()) return;
  // The small bitmap only lends a drawing context for measuring text, so the layout can be made
  // outside a paint.
  ui::Bitmap probe(8, 8);
  ui::BitmapDC dc(probe);
  const ui::Rect client = GetClientRect();
  grid_ = MeasureGrid(dc, client.Width(), client.Height(), grid_.barThickness);
}

void TMatWin::DrawGrid(ui::DC& dc) {
  // On paper the grid is measured in the printer's fonts and laid into the
  // printed area; elsewhere it is the window's.
  const GridGeometry saved = grid_;
  ui::Rect client = GetClientRect();
  int ox = 0;
  int oy = 0;
  if (printing) {
    // Paper has no scroll bars, hence thickness 0. The member itself is replaced because CellText
    // reads its text room from it. The end of the method puts the window's geometry back, so a
    // return added in between would have to do the same.
    grid_ = MeasureGrid(dc, drawWidth, drawHeight, 0);
    client = ui::Rect{0, 0, drawWidth, drawHeight};
    ox = drawOriginX;
    oy = drawOriginY;
  }
  const ui::Font oldFont = dc.SelectFont(SlotFont(kGridFontSlot));
  const ColorRef back = RoleColor(kRoleBackground);
  const ColorRef border = RoleColor(kRoleMatrixBorder);
  // A metafile without its background color gets a null background, and the text is then drawn
  // transparent.
  const ColorRef* background = metafileMode && !withBackColor ? nullptr : &back;
  dc.SetBkMode(background ? ui::BkMode::Opaque : ui::BkMode::Transparent);
  dc.SetBkColor(back);
  dc.SetTextAlign(ui::HAlign::Right, ui::VAlign::Top);
  const int fieldWidth = numberFormat.width;
  // The line of column numbers stands one cell height above the column bar.
  const int bottom = client.Height() - grid_.barThickness - grid_.cellHeight;
  auto put = [&](int x, int y, const std::string& text, ColorRef color) {
    dc.SetTextColor(color);
    PutText(dc, ox + x, oy + y, text, color, kGridFontSlot, -1, -1, background, false);
  };
  for (int i = 0; i < grid_.visibleColumns; ++i) {
    const int c = grid_.firstColumn + i;
    if (c >= table_.Cols()) break;
    // Text is aligned right, so x is the right edge of the cell: the first visible column ends one
    // cell width after the origin.
    const int x = (i + 1) * grid_.cellWidth + grid_.origin.x;
    put(x, grid_.gap, table_.Record(c).heading.substr(0, std::size_t(fieldWidth)), border);
    put(x, bottom, std::to_string(c + 1), border);
    for (int j = 0; j < grid_.visibleRows; ++j) {
      const int r = grid_.firstRow + j;
      if (r >= table_.Rows()) break;
      const int y = j * grid_.cellHeight + grid_.origin.y;
      put(x, y, CellText(dc, r, c), CellColor(r, c));
      // Row numbers are drawn along with the first visible column, so they appear once per row.
      // They count from 1.
      if (i == 0) put(grid_.rowMargin, y, CharThen(' ', std::to_string(r + 1)), border);
    }
  }
  if (grid_.visibleColumns < table_.Cols())
    put(client.Width() - grid_.barThickness - grid_.gap, bottom,
        CharThen('/', std::to_string(table_.Cols())), border);
  if (grid_.visibleRows < table_.Rows()) {
    // This total starts at the left edge and needs left alignment. It comes last because put
    // relies on the right alignment set above.
    dc.SetTextAlign(ui::HAlign::Left, ui::VAlign::Top);
    dc.SetTextColor(border);
    PutText(dc, ox + grid_.gap, oy + bottom, CharThen('/', std::to_string(table_.Rows())), border,
            kGridFontSlot, 1, -1, background, false);
  }
  dc.SelectFont(oldFont);
  grid_ = saved;
}

void TMatWin::UpdateScrollBars() {
  const ui::Rect client = GetClientRect();
  const int t = grid_.barThickness;
  if (ui::Control* bar = GetControl(kMatColumnBar)) {
    const bool show = grid_.visibleColumns < table_.Cols();
    bar->MoveWindow(0, client.Height() - t, client.Width() - t, t);
    // The range ends at the largest first column: 40 columns with 10 visible give 0 to 30. The
    // page is one less than what is visible, so paging keeps one column in sight. The row bar
    // works the same way.
    bar->SetRange(0, std::max(0, table_.Cols() - grid_.visibleColumns));
    bar->SetPageSize(std::max(1, grid_.visibleColumns - 1));
    bar->SetPosition(grid_.firstColumn);
    bar->Show(show);
  }
  if (ui::Control* bar = GetControl(kMatRowBar)) {
    const bool show = grid_.visibleRows < table_.Rows();
    bar->MoveWindow(client.Width() - t, 0, t, client.Height() - t);
    bar->SetRange(0, std::max(0, table_.Rows() - grid_.visibleRows));
    bar->SetPageSize(std::max(1, grid_.visibleRows - 1));
    bar->SetPosition(grid_.firstRow);
    bar->Show(show);
  }
}

int TMatWin::DrawPicture(ui::DC& dc) {
  const ui::Rect client = GetClientRect();
  if (client.Width() >= 10 && client.Height() >= 10) DrawGrid(dc);
  return 0;
}

int TMatWin::DrawOverlay(ui::DC& dc) {
  // The note is drawn by Paint on top of the picture and not by DrawGrid, so the TeX, SVG and EPS
  // pages do not carry it.
  if (!autofeedActive_) return 0;
  const ui::Rect client = GetClientRect();
  const ColorRef back = RoleColor(kRoleBackground);
  const ColorRef color = RoleColor(kRoleMatrixBorder);
  const ui::Font oldFont = dc.SelectFont(SlotFont(kGridFontSlot));
  dc.SetBkMode(ui::BkMode::Opaque);
  dc.SetBkColor(back);
  dc.SetTextColor(color);
  dc.SetTextAlign(ui::HAlign::Right, ui::VAlign::Top);
  const int x = client.Width() - grid_.barThickness - 10;
  // Multiplied before dividing, to keep the fraction in whole numbers: cells of 24 put the note 24
  // * 13 / 6 = 52 pixels above the bottom.
  const int y = client.Height() - grid_.cellHeight * 13 / 6;
  PutText(dc, x, y, ui::LoadString(kStrAutofeedNote), color, kGridFontSlot, -1, -1, &back, false);
  dc.SelectFont(oldFont);
  return 0;
}

void TMatWin::Paint(ui::DC& dc, bool erase, const ui::Rect& rect) {
  if (printing) return;
  // Measured before the base paints, so the picture, the note and the scroll bars below share one
  // geometry.
  LayoutGrid();
  TBasWin::Paint(dc, erase, rect);
  DrawOverlay(dc);
  UpdateScrollBars();
  // The editor of autofeed opens once this paint is over, never inside it.
  if (autofeedActive_ && !editorOpen_ && !editorPending_) {
    // Several paints may come before the task runs; this mark lets the first of them alone post
    // it.
    editorPending_ = true;
    ui::PostTask([this, token = std::weak_ptr<int>(lifeToken_)] {
      if (!token.expired()) OpenPendingEditor();
    });
  }
}

void TMatWin::OpenPendingEditor() {
  // Cleared before the tests, so that a task that opens nothing does not block a later paint from
  // posting again.
  editorPending_ = false;
  if (!autofeedActive_ || editorOpen_ || !IsCreated()) return;
  // The cell was chosen by AdvanceCell. Its OK repaints the window, that paint posts the next
  // task, and so autofeed goes from cell to cell without nesting one editor in another.
  Report(EditCell(nextRow_, nextColumn_));
}

bool TMatWin::PrintPicture(ui::DC& dc) {
  return TBasWin::PrintPicture(dc);
}

bool TMatWin::DrawTeXPage(ui::DC& dc, int page) {
  (void)page;
  DrawGrid(dc);
  return true;
}

bool TMatWin::DrawSvgPage(ui::DC& dc, int page) {
  (void)page;
  DrawGrid(dc);
  return true;
}

bool TMatWin::DrawEpsPage(ui::DC& dc, int page) {
  (void)page;
  DrawGrid(dc);
  return true;
}

// ------------------------------------------------------------ scrolling

void TMatWin::ShiftView(Real dx, Real dy) {
  // Row and column are packed into one number to see whether the view moved: row 12, column 3 is
  // 1200003. At the edge of the table nothing changes and no repaint is made.
  const int before = grid_.firstColumn + 100000 * grid_.firstRow;
  if (dx < 0 && grid_.firstColumn > 0) --grid_.firstColumn;
  if (dx > 0 && grid_.firstColumn + grid_.visibleColumns < table_.Cols()) ++grid_.firstColumn;
  // The vertical sign is turned round: a positive dy goes towards the first row. Each call moves
  // by one cell at most in each direction, whatever the size of dx and dy.
  if (dy > 0 && grid_.firstRow > 0) --grid_.firstRow;
  if (dy < 0 && grid_.firstRow + grid_.visibleRows < table_.Rows()) ++grid_.firstRow;
  if (before != grid_.firstColumn + 100000 * grid_.firstRow) RepaintPicture();
}

void TMatWin::CeShiftLeft(ui::CommandEnabler& ce) {
  // The four enablers test the same bounds as ShiftView, so a command is enabled just when its
  // step would move the view.
  ce.Enable(grid_.firstColumn > 0);
}
void TMatWin::CeShiftRight(ui::CommandEnabler& ce) {
  ce.Enable(grid_.firstColumn + grid_.visibleColumns < table_.Cols());
}
void TMatWin::CeShiftUp(ui::CommandEnabler& ce) {
  ce.Enable(grid_.firstRow > 0);
}
void TMatWin::CeShiftDown(ui::CommandEnabler& ce) {
  ce.Enable(grid_.firstRow + grid_.visibleRows < table_.Rows());
}

void TMatWin::EvScroll(int id, int code, int pos) {
  // The table moves when the scrolling ends or the thumb is let go; other codes are ignored, so
  // dragging does not repaint at each step.
  if (code != ui::kSbEndScroll && code != ui::kSbThumbPosition) return;
  ui::Control* bar = GetControl(id);
  if (!bar) return;
  const int p = code == ui::kSbThumbPosition ? pos : bar->GetPosition();
  if (id == kMatColumnBar)
    grid_.firstColumn = std::clamp(p, 0, table_.Cols() - grid_.visibleColumns);
  else if (id == kMatRowBar)
    grid_.firstRow = std::clamp(p, 0, table_.Rows() - grid_.visibleRows);
  else
    return;
  RepaintPicture();
}

// ------------------------------------------------------------ editing

void TMatWin::EvLButtonDown(unsigned flags, ui::Point p) {
  (void)flags;
  SelectCell(p, false);
}

void TMatWin::EvRButtonDown(unsigned flags, ui::Point p) {
  (void)flags;
  SelectCell(p, true);
}

void TMatWin::SelectCell(ui::Point p, bool autofeed) {
  // Also keeps a click from opening a second editor while one is open.
  if (readOnly || editorOpen_) return;
  if (p.x < grid_.origin.x || p.y < grid_.origin.y - grid_.cellHeight) return;
  const int column = (p.x - grid_.origin.x) / grid_.cellWidth;
  // Row -1 means the heading line. It needs its own test, because integer division rounds towards
  // zero: with the origin at 29 and cells of 24, a click at 20 would give (20 - 29) / 24 = 0, the
  // first data row.
  const int row = p.y < grid_.origin.y ? -1 : (p.y - grid_.origin.y) / grid_.cellHeight;
  if (column >= grid_.visibleColumns || row >= grid_.visibleRows) return;
  const int c = grid_.firstColumn + column;
  const int r = row < 0 ? -1 : grid_.firstRow + row;
  if (c >= table_.Cols() || r >= table_.Rows()) return;
  // Set before EditCell, whose AdvanceCell reads it to decide whether to go on.
  autofeedActive_ = autofeed;
  if (!table_.IsDerived(c)) {
    Report(EditCell(r, c));
    return;
  }
  // A derived column holds computed values, so there is no cell to type into and no autofeed. A
  // click on its cells opens the formula, and one on its heading asks for a new name.
  autofeedActive_ = false;
  if (r >= 0) {
    EditColumnFormula(c);
    return;
  }
  std::string text = table_.Record(c).heading;
  if (InputOne(kStrInput, kStrColumnHeading, text, kHeadingChars) != ui::kIdOk) return;
  // The comparison cuts the typed text to kHeadingSize - 1 characters, so a difference beyond that
  // counts as no change and leaves the modified mark alone.
  if (text.substr(0, kHeadingSize - 1) == table_.Record(c).heading) return;
  table_.EditHeading(c, text);
  ColumnRenamed(c);
  modified = true;
  RepaintPicture();
}

ui::Rect TMatWin::CellRect(int row, int column) const {
  // Client pixels, for a row and column of the whole table; a negative row gives the heading line.
  // The right edge is the x at which DrawGrid aligns the cell's text.
  const int top = row < 0 ? grid_.origin.y - grid_.cellHeight
                          : (row - grid_.firstRow) * grid_.cellHeight + grid_.origin.y;
  const int right = (column - grid_.firstColumn + 1) * grid_.cellWidth + grid_.origin.x;
  return {right - grid_.cellWidth, top, right, top + grid_.cellHeight};
}

ui::Point TMatWin::EditorPosition(int row, int column) const {
  const int w2 = grid_.cellWidth / 2;
  const int shift = w2 < 60 ? 88 : w2 < 80 ? 118 : w2 < 100 ? 147 : 177;
  const int x = (column - grid_.firstColumn + 1) * grid_.cellWidth + grid_.origin.x - shift;
  const int y = row < 0 ? grid_.origin.y - grid_.cellHeight
                        : (row - grid_.firstRow) * grid_.cellHeight + grid_.origin.y;
  return {x, y};
}

std::string TMatWin::EditorText(Real v, int decimals) {
  std::string fixed = FormatFixed(v, 0, decimals);
  TrimLeadingBlanks(fixed);
  // The sign is left out of the length that is held against the language's limit. Values that are
  // not finite keep the fixed form whatever their length.
  const std::size_t sign = !fixed.empty() && fixed[0] == '-' ? 1 : 0;
  if (fixed.size() - sign <= static_cast<std::size_t>(FuncLang::kMaxNumberLength) ||
      !std::isfinite(v))
    return fixed;
  // Longer than a number the language reads (and maybe than the editor
  // holds): the fewest digits that still name the value.
  return FormatTimesPower(v, ShortestSciDecimals(v));
}

MsgCode TMatWin::EditCell(int row, int column) {
  // A negative row edits the column's heading. The result is 0 for an accepted or untouched text,
  // -1 for a cancelled one, and otherwise the code of the failure, with the cell left as it was.
  if (editorOpen_) return msg::CannotEdit;
  std::string text;
  if (row < 0) {
    text = table_.Record(column).heading;
  } else {
    const Real v = table_.At(row, column);
    text = std::isnan(v) ? std::string() : EditorText(v, ShownDecimals(column));
  }
  // A multiple of 4 between 12 and 24, which together with the width picks the dialog template. A
  // cell 96 wide and 24 high has half width 48 and code 4 * (24 / 6) = 16, so it takes EDIT60X16.
  const int heightCode = std::clamp(4 * (grid_.cellHeight / 6), 12, 24);
  const int w2 = grid_.cellWidth / 2;
  const char* widthCode = w2 < 60 ? "60X" : w2 < 80 ? "80X" : w2 < 100 ? "100X" : "120X";
  const std::string templateName = "EDIT" + std::string(widthCode) + std::to_string(heightCode);
  const ui::Rect local = CellRect(row, column);
  // CellRect answers in client pixels, while the editor places itself on the screen.
  const ui::Point topLeft = ClientToScreen({local.left, local.top});
  const ui::Rect cell{topLeft.x, topLeft.y, topLeft.x + local.Width(), topLeft.y + local.Height()};
  ui::Point position{-1, -1};  // placed over the cell, not where it was last
  const ui::Font font = SlotFont(kGridFontSlot);
  // Execute handles messages until the dialog closes. Meanwhile this mark stops clicks and paints
  // from opening another editor.
  editorOpen_ = true;
  CellEditorDlg dlg(this, &text, &position, &font, templateName, cell);
  // Must be taken before Execute, which writes the typed text back into the same string.
  const std::string opened = text;
  const int answer = dlg.Execute();
  editorOpen_ = false;
  if (answer != ui::kIdOk) {
    // Cancelling ends autofeed too; otherwise the repaint below would open the next editor.
    autofeedActive_ = false;
    RepaintPicture();
    return -1;
  }
  // The text it opened with is the value cut to the column's decimals (or a
  // short form of one beyond what the language reads): OK on it untouched
  // leaves the cell, its column and the modified mark as they were, so that
  // passing through cells, as autofeed does, never rounds the data.
  if (text == opened) {
    AdvanceCell(row, column);
    RepaintPicture();
    return 0;
  }
  MsgCode code = 0;
  if (row >= 0) {
    Real value = 0;
    // Evaluated into a local value first: a text that fails never reaches the table, and it ends
    // autofeed.
    code = EvalText(text, value);
    if (code != 0) {
      autofeedActive_ = false;
      RepaintPicture();
      return code;
    }
    table_.EditCell(
        row, column, value,
        TypedDecimalsCode(table_.Record(column).DecimalsCode(), text, numberFormat.decimals));
    // The edit may have moved the table's storage, so the mirrored pointers are refreshed before
    // CellChanged can use them.
    SyncFields();
    CellChanged(row, column);
  } else {
    table_.EditHeading(column, text);
    ColumnRenamed(column);
  }
  // Before the repaint, since it may scroll the grid and it chooses the cell whose editor the next
  // paint asks for.
  AdvanceCell(row, column);
  modified = true;
  RepaintPicture();
  return code;
}

void TMatWin::AdvanceCell(int row, int column) {
  if (!autofeedActive_) return;
  const int rows = table_.Rows();
  const int cols = table_.Cols();
  int r = row;
  int c = column;
  if (row < 0) {
    // From a heading autofeed stays in the heading line and moves right, with r still -1.
    if (++c >= cols) autofeedActive_ = false;
  } else if (table_.columnAutofeed) {
    // Down the column, then to the top of the next. In a table of 3 rows and 2 columns the cell
    // after (2, 0) is (0, 1), and after (2, 1) autofeed ends. The other branch goes along the rows
    // in the same manner.
    if (++r >= rows) {
      r = 0;
      if (++c >= cols) autofeedActive_ = false;
    }
  } else {
    if (++c >= cols) {
      c = 0;
      if (++r >= rows) autofeedActive_ = false;
    }
  }
  if (!autofeedActive_) return;
  // A derived column cannot be typed into: autofeed stops before it.
  if (table_.IsDerived(c)) {
    autofeedActive_ = false;
    return;
  }
  nextRow_ = r;
  nextColumn_ = c;
  // The view turns a whole page, but not past the last full one: with 10 columns, 7 visible and
  // the first at 0, stepping to column 7 makes the first min(7, 3) = 3. Wrapping back to column 0
  // is caught by the second branch.
  if (c >= grid_.firstColumn + grid_.visibleColumns)
    grid_.firstColumn =
        std::min(grid_.firstColumn + grid_.visibleColumns, cols - grid_.visibleColumns);
  else if (c < grid_.firstColumn)
    grid_.firstColumn = c;
  // A heading has no row to scroll to, so the vertical offset stays.
  if (r >= 0) {
    if (r >= grid_.firstRow + grid_.visibleRows)
      grid_.firstRow = std::min(grid_.firstRow + grid_.visibleRows, rows - grid_.visibleRows);
    else if (r < grid_.firstRow)
      grid_.firstRow = r;
  }
}

void TMatWin::EditParameters() {
  // The dialog works on a copy, and fill takes the values on an answer of 0 alone. The present
  // table is not refilled; the next NewMatrix uses them.
  MeanSd m{fill.mean, fill.sd};
  if (AskMeanSd(&m) != 0) return;
  fill.mean = m.mean;
  fill.sd = m.sd;
}

// ------------------------------------------------------------ the file

bool TMatWin::WriteFile() {
  MatrixFileLook look;
  look.head = MakeSettingsHeader(windowFileKind);
  look.fieldWidth = numberFormat.width;
  look.decimals = numberFormat.decimals;
  look.scientific = numberFormat.scientific;
  look.backgrounds = GraphBackgrounds;
  look.notebook = Notebook() ? Notebook()->ReadControlText() : std::string();
  look.settings = settings;
  const std::vector<std::uint8_t> bytes = EncodeMatrixFile(look, table_, this);
  // A file the reader would refuse is not written: the table's cost leaves
  // it room enough, but the plots' texts and pictures have no bound of their own.
  if (bytes.size() > kMaxMatrixFileBytes) return false;
  if (!ui::WriteFileAtomic(
          FileName(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
    return false;
  // After the write has succeeded, so a failed save leaves the notebook marked as changed.
  if (Notebook()) Notebook()->ClearModified();
  return true;
}

MsgCode TMatWin::ReadFile() {
  // A name longer than a path may be, or a damaged one, names no file.
  if (!FileName().empty() && ui::NativePath(FileName()).empty()) return msg::CannotOpen;
  // With an error code, file_size does not throw. A file whose size cannot be read passes this
  // test and is left to the read below, which has the same bound.
  std::error_code ec;
  if (const auto size = std::filesystem::file_size(ui::NativePath(FileName()), ec);
      !ec && size > kMaxMatrixFileBytes)
    return msg::TooLarge;  // refused before it is read
  std::string bytes;
  if (!ui::ReadWholeFile(FileName(), bytes, kMaxMatrixFileBytes)) return msg::IncompatibleVersions;
  MatrixFileLook look;
  DataMatrix staging(lang, multiVariable);
  staging.recalcWatch = this;  // its long recompute stops on this window's key
  MsgCode code = msg::Ok;
  // The new table is built beside the old one: without room for it, the
  // low-memory message and the window keeps what it has.
  try {
    code = DecodeMatrixFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), look,
                            staging, this);
  } catch (const std::bad_alloc&) {
    return msg::LowMemory;
  }
  // Codes below 0 do not refuse the file: the table is taken over and the code is returned at the
  // end.
  if (code > 0) return code;
  // A table larger than this window may hold is refused like any damage:
  // the window keeps what it has.
  if (const MsgCode shape = table_.CheckReadShape(staging.Rows(), staging.Cols())) return shape;
  // The first change to the window's data. All the refusals stand above this line, and a new check
  // belongs there too, or a refused file would leave the window half changed.
  DiscardAllPlots();
  // The two autofeed and direction switches belong to the window and not to the file, so they are
  // carried over the exchange of tables.
  const bool columnAutofeed = table_.columnAutofeed;
  const bool upwards = table_.upwards;
  table_.TakeTable(staging);
  table_.columnAutofeed = columnAutofeed;
  table_.upwards = upwards;
  fileVersion = look.version;
  ApplySettingsHeader(look.head);
  numberFormat.width = static_cast<std::int16_t>(look.fieldWidth);
  numberFormat.decimals = static_cast<std::int16_t>(look.decimals);
  numberFormat.scientific = look.scientific;
  SetZeroTolerance();
  // Backgrounds, notebook and settings are optional in the file; where one is absent, the window
  // keeps its own.
  if (look.hasBackgrounds) GraphBackgrounds = look.backgrounds;
  if (look.hasNotebook && Notebook()) {
    Notebook()->SetText(look.notebook);
    Notebook()->RefreshCaption();
  }
  if (look.hasSettings) settings = look.settings;
  if (IsCreated()) SetBackgroundColor(RoleColor(kRoleBackground));
  // Brings the mirrored fields up to date with the new table and scrolls to its start, so it must
  // come before the calls that work on the new values.
  DataChanged(true, true);
  UpdateValues();
  FileRead();
  // Last, because DataChanged has set the mark, and a table just read has no changes to save.
  modified = false;
  return code;
}
