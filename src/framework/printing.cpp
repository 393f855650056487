// Printing of a window's picture, the printed and on-screen size of the
// drawing, and the bitmap copy of it.
#include <algorithm>
#include <string>

#include "core/filenames.h"
#include "core/msgcodes.h"
#include "core/numbers.h"
#include "core/pathtext.h"
#include "framework/dialogs.h"
#include "framework/optiondlgs.h"
#include "framework/tzelwin.h"
#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "settings/fontslots.h"

namespace {

constexpr Real kMinPrintWidth = 0.25L;
constexpr Real kInchesPerCm = 0.39370078740157477L;
constexpr std::size_t kJobTitleChars = 31;
constexpr int kMinImagePixels = 50;
constexpr Real kMinImageCm = 0.5L;
constexpr Real kMaxImageCm = 27;
constexpr int kScreenMargin = 8;
constexpr int kSizeTextChars = 20;
constexpr int kStrNumberOfFiles = 22;  // "number of files"
constexpr int kStrSimultaneous = 23;   // "simultaneous print"
constexpr int kStrSizeOfDrawing = 26;  // "size of drawing"
constexpr int kStrWidth = 27;
constexpr int kStrHeight = 28;

// Removes a trailing "@" from a text longer than one character.
bool TakePixelMark(std::string& text) {
  if (text.size() > 1 && text.back() == '@') {
    text.pop_back();
    return true;
  }
  return false;
}

}  // namespace

int ParseImageSize(std::string widthText, std::string heightText, const ImageSizeLimits& limits,
                   int& width, int& height) {
  const bool widthPixels = TakePixelMark(widthText);
  const bool heightPixels = TakePixelMark(heightText);
  if (widthPixels || heightPixels) {
    const int w = ParseDecimalInt(widthText);
    const int h = ParseDecimalInt(heightText);
    // Compared in long long: typed numbers may be near the int limits.
    if (w < kMinImagePixels || h < kMinImagePixels ||
        static_cast<long long>(w) + limits.extraWidth + kScreenMargin > limits.screenWidth ||
        static_cast<long long>(h) + limits.extraHeight + kScreenMargin > limits.screenHeight)
      return msg::OutOfBounds;
    width = w;
    height = h;
    return 0;
  }
  Real wcm = 0;
  Real hcm = 0;
  ParseReal(wcm, widthText);
  ParseReal(hcm, heightText);
  if (!(wcm >= kMinImageCm && wcm <= kMaxImageCm && hcm >= kMinImageCm && hcm <= kMaxImageCm))
    return msg::OutOfBounds;
  width = RoundToInt(limits.dpiX * wcm * kInchesPerCm);
  height = RoundToInt(limits.dpiY * hcm * kInchesPerCm);
  return 0;
}

PrintLayout ComputePrintLayout(Real widthInches, int drawWidth, int drawHeight,
                               const PrintSpecs& specs, const ui::DeviceCaps& caps) {
  const Real w = std::max(widthInches, kMinPrintWidth);
  const int screenWidth = std::max(drawWidth, 1);
  PrintLayout out;
  out.x0 = RoundToInt(caps.logPixelsX * specs.offsetX) - caps.physicalOffsetX;
  out.y0 = RoundToInt(caps.logPixelsY * specs.offsetY) - caps.physicalOffsetY;
  const Real heightInches = static_cast<Real>(drawHeight) * w / screenWidth;
  out.width = RoundToInt(caps.logPixelsX * w);
  out.height = RoundToInt(caps.logPixelsY * heightInches);
  out.ratio = static_cast<Real>(out.width) / screenWidth;
  return out;
}

void TZELWin::SetPrintMetrics(const ui::DeviceCaps& caps) {
  printerDpi = caps.logPixelsY;
  printerHorzRes = caps.horzRes;
}

void TZELWin::ScaleFonts(bool forDevice, int dpi) {
  if (forDevice) {
    if (!printFontCopy)
      printFontCopy = std::make_unique<std::array<LogFont, kFontSlotCount>>(fontSlots.logFont);
    for (int i = 0; i < kFontSlotCount; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const int points =
          fontSlots.pointSize[k] < 0 ? -fontSlots.pointSize[k] : fontSlots.pointSize[k];
      fontSlots.logFont[k].height = FontHeightForPoints(points, dpi);
    }
  } else if (printFontCopy) {
    fontSlots.logFont = *printFontCopy;
    printFontCopy.reset();
  }
}

void TZELWin::DrawFrame(ui::DC& dc) {
  if (!printSpecs.frameImage) return;
  const int width = framePenWidth * (metafileMode ? penMultiplier : 1) + 1;
  const ui::Pen old = dc.SelectPen(ui::Pen{ui::kBlack, width, ui::PenStyle::Solid});
  const int x0 = drawOriginX;
  const int y0 = drawOriginY;
  const int w = drawWidth;
  const int h = drawHeight;
  dc.MoveTo(x0, y0);
  dc.LineTo(x0 + w, y0);
  dc.MoveTo(x0 + w - 1, y0);
  dc.LineTo(x0 + w - 1, y0 + h);
  dc.MoveTo(x0 + w - 1, y0 + h - 1);
  dc.LineTo(x0, y0 + h - 1);
  dc.MoveTo(x0, y0 + h - 1);
  dc.LineTo(x0, y0);
  dc.SelectPen(old);
}

bool TZELWin::PrintPages(ui::Printer& printer, ui::DC& dc) {
  const ui::DeviceCaps caps = dc.GetDeviceCaps();
  SetPrintMetrics(caps);
  const int count = batchPrint ? static_cast<int>(printFiles.size()) : 1;
  for (int i = 0; i < count; ++i) {
    if (batchPrint) {
      if (i > 0 && !printer.NewPage()) return false;
      LoadForPrint(printFiles[static_cast<std::size_t>(i)]);
      RestoreLayout();
    }
    printing = true;
    const PrintLayout layout =
        ComputePrintLayout(PrintWidth(), drawWidth, drawHeight, printSpecs, caps);
    drawOriginX = static_cast<std::int16_t>(std::clamp(layout.x0, -32768, 32767));
    drawOriginY = static_cast<std::int16_t>(std::clamp(layout.y0, -32768, 32767));
    drawWidth = layout.width;
    drawHeight = layout.height;
    printRatio = layout.ratio;
    clipRegion = MakeClipRegion();
    UpdateLayout();
    const bool ok = PrintPicture(dc);
    if (ok) DrawFrame(dc);
    printing = false;
    if (!ok) return false;
  }
  return true;
}

ui::Printer& TZELWin::GetPrinter() {
  if (!printer) printer = std::make_unique<ui::Printer>();
  return *printer;
}

void TZELWin::Print() {
  ui::Printer& printer = GetPrinter();
  const std::int16_t background = colorRoles[kBackgroundRole];
  colorRoles[kBackgroundRole] = 1;  // paper is white whatever the screen shows
  // Cut as single-byte text, so no carried character is split.
  std::string title = PathAsText(FileNamePart(FileName(), false));
  if (title.size() > kJobTitleChars) title.resize(kJobTitleChars);
  bool failed = false;
  if (printer.PrintDialog(this)) {
    ui::PrinterDC* dc = printer.BeginDoc(title);
    if (!dc) {
      failed = true;
    } else if (PrintPages(printer, *dc)) {
      failed = !printer.EndDoc();
    } else {
      printer.AbortDoc();
    }
  }
  RestoreLayout();
  colorRoles[kBackgroundRole] = background;
  ComputeGreyLevels();
  Invalidate(false);
  // A print to a file that could not be written must not pass for a print.
  if (failed && printer.PrintsToPdf()) ShowMsg(msg::CannotSave);
}

void TZELWin::CmPrint() {
  printCount = 1;
  batchPrint = false;
  Print();
}

void TZELWin::CmSelectPrinter() {
  SelectPrinter(GetPrinter());
}

void TZELWin::CmImageSize() {
  // Sizes are measured after the window has laid out what it was told.
  ui::ProcessPendingEvents();
  const ui::ScreenMetrics screen = ui::GetScreenMetrics();
  const ui::Rect client = GetClientRect();
  // The extra size is measured in the terms MoveWindow takes (menu bar
  // included), so the new client area comes out exactly as typed.
  const ui::Placement outer = ui::Window::GetPlacement();
  ImageSizeLimits limits;
  limits.dpiX = screen.dpiX;
  limits.dpiY = screen.dpiY;
  limits.extraWidth = outer.width - client.Width();
  limits.extraHeight = outer.height - client.Height();
  limits.screenWidth = screen.width;
  limits.screenHeight = screen.height;
  std::string widthText = FormatFixed(client.Width() * 2.54L / screen.dpiX, 4, 1);
  std::string heightText = FormatFixed(client.Height() * 2.54L / screen.dpiY, 4, 1);
  TInp2Dlg dlg(this, ui::LoadString(kStrSizeOfDrawing), "TWOINPUT", ui::LoadString(kStrWidth),
               ui::LoadString(kStrHeight), &widthText, &heightText, kSizeTextChars);
  const std::string openedWidth = widthText;
  const std::string openedHeight = heightText;
  if (dlg.Execute() != ui::kIdOk) return;
  // The size it opened with is the window's own, whatever the bounds on a
  // typed size say (a window may be wider than 27 cm): OK on it untouched
  // leaves the window as it is, with no message.
  if (widthText == openedWidth && heightText == openedHeight) return;
  int width = 0;
  int height = 0;
  const int code = ParseImageSize(widthText, heightText, limits, width, height);
  if (code != 0) {
    ShowMsg(code);
    return;
  }
  ui::Window::Hide();
  MoveWindow(10, 10, width + limits.extraWidth, height + limits.extraHeight);
  Show();
  ui::ProcessPendingEvents();
  // The menu bar may wrap at the new width: measure the extra height again
  // (a hidden window does not lay out, so this is done once it is shown).
  const int extraHeight = ui::Window::GetPlacement().height - GetClientRect().Height();
  if (extraHeight != limits.extraHeight) {
    MoveWindow(10, 10, width + limits.extraWidth, height + extraHeight);
    ui::ProcessPendingEvents();
  }
  const ui::Placement now = ui::Window::GetPlacement();
  ::SetPlacement(placement, now.x, now.y, now.width, now.height, 0);
  // The program placed the window, but at a size the user typed: a change
  // as a dragged one is.
  if (sizeRemembered && width > 100 && height > 100) modified = true;
}

void TZELWin::CmBitmapToClipboard() {
  ui::Bitmap bitmap(drawWidth, drawHeight);
  if (bitmap.IsNull()) {
    ShowMsg(msg::LowMemory);
    return;
  }
  {
    ui::BitmapDC dc(bitmap);
    if (CopyPicture(dc)) DrawFrame(dc);
  }
  ui::SetClipboardBitmap(bitmap);
}

void TZELWin::CmPrintFiles() {
  if (!QuerySave()) return;
  const std::string remembered = named ? FileName() : std::string();
  std::string text = "2";
  TInpDlg dlg(this, ui::LoadString(kStrSimultaneous), ui::LoadString(kStrNumberOfFiles), &text, 10);
  if (dlg.Execute() != ui::kIdOk) return;
  const int n = ParseDecimalInt(text);
  if (n < 1 || n > kMaxPrintFiles) {
    ShowMsg(msg::OutOfBounds);
    return;
  }
  std::vector<std::string> chosen;
  ui::FileDialogData data = fileData ? *fileData : ui::FileDialogData{};
  for (int i = 0; i < n; ++i) {
    if (!ui::GetOpenFileName(this, data)) break;
    chosen.push_back(data.fileName);
  }
  if (!chosen.empty()) {
    ui::Window::Hide();
    batchPrint = true;
    printFiles = std::move(chosen);
    printCount = static_cast<int>(printFiles.size());
    Print();
    printFiles.clear();
    batchPrint = false;
    printCount = 1;
  }
  if (!remembered.empty()) {
    SetFileName(remembered);
    ReadFile();
  }
  InvalidateLayer(currentLayer);
  ApplyStoredPlacement(false);
  Show();
}
