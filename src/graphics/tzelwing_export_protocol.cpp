// The export protocol every graph window shares: the commands, the save and
// settings dialogs, the page writers and the final report. Each page is
// built in memory and the files go to disk only once the whole export is
// done, each through one safe write.
#include <cmath>
#include <utility>

#include "core/filenames.h"
#include "core/numbers.h"
#include "export/bmpfile.h"
#include "export/epssink.h"
#include "export/pictex.h"
#include "export/svgsink.h"
#include "export/texsink.h"
#include "graphics/exportdlgs.h"
#include "graphics/tzelwing.h"
#include "platform/bitmap.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/screen.h"

namespace {

int DigitsOf(int n) {
  int d = 1;
  while (n >= 10 && d < 6) n /= 10, ++d;
  return d;
}

// Whether text ends with ext, letters compared without case.
bool EndsWithNoCase(std::string_view text, std::string_view ext) {
  if (text.size() < ext.size()) return false;
  const std::string_view tail = text.substr(text.size() - ext.size());
  for (std::size_t i = 0; i < ext.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(tail[i])) !=
        std::tolower(static_cast<unsigned char>(ext[i])))
      return false;
  return true;
}

// The context a page is exported on, for as long as the page is drawn.
class ExportContext {
 public:
  ExportContext(ui::DC*& slot, ui::DC& dc) : slot_(slot), old_(std::exchange(slot, &dc)) {}
  ~ExportContext() { slot_ = old_; }
  ExportContext(const ExportContext&) = delete;
  ExportContext& operator=(const ExportContext&) = delete;

 private:
  ui::DC*& slot_;
  ui::DC* old_;
};

}  // namespace

// --- Hooks of the protocol (window classes override them) ---

bool TZELWing::DrawTeXPage(ui::DC&, int) {
  return true;
}
bool TZELWing::DrawSvgPage(ui::DC&, int) {
  return true;
}
bool TZELWing::DrawEpsPage(ui::DC&, int) {
  return true;
}
void TZELWing::DrawUserLayers(ui::DC&) {}

// Every page lies on the window's background, as the screen's picture
// does, and ends with the frame when one is asked for, whether or not the
// window's own page drew it.
bool TZELWing::DrawEpsPageWithLayers(ui::DC& dc, int page) {
  const ExportContext context(exportDC, dc);
  ExportBackground();
  exportFramed = false;
  if (!DrawEpsPage(dc, page)) return false;
  DrawUserLayers(dc);
  if (!exportFramed) DrawFrame(dc);
  return true;
}

bool TZELWing::DrawSvgPageWithLayers(ui::DC& dc, int page) {
  const ExportContext context(exportDC, dc);
  ExportBackground();
  exportFramed = false;
  if (!DrawSvgPage(dc, page)) return false;
  DrawUserLayers(dc);
  if (!exportFramed) DrawFrame(dc);
  return true;
}

int TZELWing::PagesFromParams(std::string_view) {
  return 0;
}
int TZELWing::PageCount() {
  return 0;
}
void TZELWing::AddBmpMenuItem() {}
bool TZELWing::DrawBmpPage(int) {
  return true;
}
bool TZELWing::PrepareBmp() {
  return true;
}
void TZELWing::SetPageParams(std::string_view) {}
bool TZELWing::PrepareEps() {
  return true;
}
bool TZELWing::PrepareSvg() {
  return true;
}
bool TZELWing::PrepareTeX() {
  return true;
}
bool TZELWing::BeginEpsHeader() {
  return true;
}

// Without a page loop of the window's own, the one page is written without
// a stop key: an export never reports a file it did not write.
bool TZELWing::WriteEpsPages() {
  return WritePagesLoop(&TZELWing::WriteEpsPage, epsPages, false);
}
bool TZELWing::WriteTeXPages() {
  return WritePagesLoop(&TZELWing::WriteTeXPage, texPages, false);
}
bool TZELWing::WriteSvgPages() {
  return WritePagesLoop(&TZELWing::WriteSvgPage, svgPages, false);
}
bool TZELWing::WriteBmpPages() {
  return WritePagesLoop(&TZELWing::WriteBmpPage, bmpPages, false);
}

// --- Commands ---

void TZELWing::CmExportEps() {
  RunExport({&TZELWing::AskEpsSettings, &TZELWing::PrepareEps, &TZELWing::epsExport,
             &TZELWing::WriteEpsPages, kStrEpsSaved, &TZELWing::epsBaseName});
}

void TZELWing::CmExportSvg() {
  RunExport({&TZELWing::AskSvgSettings, &TZELWing::PrepareSvg, &TZELWing::svgExport,
             &TZELWing::WriteSvgPages, kStrSvgSaved, &TZELWing::svgBaseName});
}

void TZELWing::CmExportTeX() {
  RunExport({&TZELWing::AskTeXSettings, &TZELWing::PrepareTeX, &TZELWing::texExport,
             &TZELWing::WriteTeXPages, kStrTeXSaved, &TZELWing::texBaseName});
}

void TZELWing::CmExportBmp() {
  RunExport({&TZELWing::AskBmpSettings, &TZELWing::PrepareBmp, nullptr, &TZELWing::WriteBmpPages,
             kStrBmpSaved, &TZELWing::bmpBaseName});
}

void TZELWing::RunExport(const ExportRoute& route) {
  if (!(this->*route.ask)()) return;
  if (!(this->*route.prepare)()) return;
  const std::string caption = GetCaption();
  exportQueue.clear();
  if (route.flag) this->*route.flag = true;
  bool ok = (this->*route.writePages)();
  if (route.flag) this->*route.flag = false;
  exportSink = nullptr;
  ok = ok && CommitExportFiles();
  exportQueue.clear();
  overwriteConfirmed = false;
  SetCaption(caption);
  if (ok)
    ShowExportResult(route.savedStringId, this->*route.baseName);
  else
    ShowMsg(msg::CannotSave);
}

// --- Settings ---

bool TZELWing::AskExportName(std::string& baseName, int filterId, const char* defaultExt,
                             std::string_view ext) {
  ui::FileDialogData d;
  d.fileName = baseName + std::string(ext);
  d.filter = ui::LoadString(filterId);
  d.defaultExt = defaultExt;
  d.flags = ui::kOfnHideReadOnly;
  if (!ui::GetSaveFileName(this, d) || d.fileName.empty()) return false;
  std::string path = d.fileName;
  if (path.back() == '/') return false;  // a folder, no file's name
  // The extension is cut only at the end of the name: a folder named
  // "x.eps" stays whole. One typed in capitals is taken as the lower-case
  // one, and a name without it is completed, so the export always writes.
  // The name left may be empty: ".eps" is a hidden file, as every other
  // writer takes such a name.
  if (EndsWithNoCase(path, ext)) path.resize(path.size() - ext.size());
  baseName = path;
  return true;
}

bool TZELWing::AskEpsSettings() {
  if (!AskExportName(epsBaseName, kStrEpsFilter, "EPS", ".eps")) return false;
  pageParamCount = 0;
  SetPageParams(epsPageParams);
  int pages = 1;
  if (pagingKind != 0) {
    TSVGDlg dlg(*this, 3);
    if (dlg.Execute() != ui::kIdOk) return false;
    pages = dlg.pages;
  }
  epsPages = pages;
  MakeEpsHeader(pages);
  return true;
}

bool TZELWing::AskSvgSettings() {
  if (!AskExportName(svgBaseName, kStrSvgFilter, "SVG", ".svg")) return false;
  SetPageParams(svgPageParams);
  svgWidth = drawWidth;
  svgHeight = drawHeight;
  TSVGDlg dlg(*this, 2);
  if (dlg.Execute() != ui::kIdOk) return false;
  svgPages = dlg.pages;
  MakeSvgHeader(dlg.pages, svgWidth, svgHeight);
  return true;
}

bool TZELWing::AskTeXSettings() {
  if (!AskExportName(texBaseName, kStrTeXFilter, "TEX", ".tex")) return false;
  SetPageParams(texPageParams);
  TTeXDlg dlg(*this);
  if (dlg.Execute() != ui::kIdOk) return false;
  ApplyTeXSettings(dlg.kind, dlg.box, pagingKind == 0 ? 1 : dlg.pages, dlg.widthCm, texWhitespace);
  return true;
}

bool TZELWing::AskBmpSettings() {
  if (!AskExportName(bmpBaseName, kStrBmpFilter, "BMP", ".bmp")) return false;
  pageParamCount = 0;
  SetPageParams(bmpPageParams);
  bmpPages = 1;
  if (pagingKind != 0) {
    TSVGDlg dlg(*this, 1);
    if (dlg.Execute() != ui::kIdOk) return false;
    bmpPages = dlg.pages;
  }
  pageDigits = DigitsOf(bmpPages);
  return true;
}

// --- PiCTeX header and footer ---

void TZELWing::ApplyTeXSettings(int kind, int box, int pages, Real widthCm, Real whitespace) {
  texKind = kind;
  texBox = box;
  texPages = pages;
  texWidthCm = widthCm;
  texWhitespace = whitespace;
  texHeightCm = halfWidths.x != 0 ? widthCm * (halfWidths.y / halfWidths.x) : widthCm;
  MakeTeXHeader(box);
  pageDigits = DigitsOf(pages);
}

void TZELWing::MakeTeXHeader(int box) {
  TeXHeaderSpec spec;
  spec.kind = texKind;
  spec.box = box;
  const int d = numberFormat.decimals;
  spec.decimals = d < 0 ? 0 : (d > 15 ? 15 : d);
  const Real hx = halfWidths.x != 0 ? halfWidths.x : 1;
  const Real hy = halfWidths.y != 0 ? halfWidths.y : 1;
  const Real w = drawWidth > 0 ? drawWidth : 1;
  spec.xUnitCm = texWidthCm * 0.5L / hx;
  spec.yUnitCm = drawHeight * 0.5L * texWidthCm / (w * hy);
  spec.xmin = worldWindow.xmin;
  spec.xmax = worldWindow.xmax;
  spec.ymin = worldWindow.ymin;
  spec.ymax = worldWindow.ymax;
  texHeader = TeXHeader(spec);
  texCoords = TeXCoordsOf(spec);
}

void TZELWing::EndTeXFile(std::string& out) const {
  out += TeXFooter(texKind);
}

// --- Page writers ---

bool TZELWing::ConfirmExportFile(const std::string& path) {
  if (!overwriteConfirmed && !ConfirmOverwrite(path)) return false;
  overwriteConfirmed = true;
  return true;
}

void TZELWing::QueueExportFile(std::string path, std::string bytes) {
  exportQueue.emplace_back(std::move(path), std::move(bytes));
}

bool TZELWing::CommitExportFiles() {
  if (exportQueue.empty()) return false;
  for (const auto& [path, bytes] : exportQueue)
    if (!ui::WriteFileAtomic(path, bytes)) return false;
  return true;
}

bool TZELWing::WriteEpsPage(ui::DC& dc, int page) {
  std::string path = epsBaseName + ".eps";
  if (!ConfirmExportFile(path)) return false;
  std::string out = epsHeader;
  bool drawn = false;
  {
    EpsSink sink(exportView, out);
    exportSink = &sink;
    drawn = DrawEpsPageWithLayers(dc, page);
    exportSink = nullptr;
  }
  out += epsFooter;
  if (drawn) QueueExportFile(std::move(path), std::move(out));
  return drawn;
}

bool TZELWing::WriteSvgPage(ui::DC& dc, int page) {
  std::string path = svgBaseName + ".svg";
  if (!ConfirmExportFile(path)) return false;
  std::string out = svgHeader;
  bool drawn = false;
  {
    SvgSink sink(exportView, out);
    exportSink = &sink;
    drawn = DrawSvgPageWithLayers(dc, page);
    exportSink = nullptr;
  }
  out += svgFooter;
  if (drawn) QueueExportFile(std::move(path), std::move(out));
  return drawn;
}

bool TZELWing::WriteTeXPage(ui::DC& dc, int page) {
  std::string path = texBaseName + ".tex";
  if (!ConfirmExportFile(path)) return false;
  std::string out = texHeader;
  bool drawn = false;
  {
    TeXSink sink(exportView, out);
    exportSink = &sink;
    // The texts on the picture belong to the file as they do to EPS and
    // SVG, and so does the frame when one is asked for.
    exportFramed = false;
    drawn = DrawTeXPage(dc, page);
    if (drawn) {
      DrawUserLayers(dc);
      if (!exportFramed) DrawFrame(dc);
    }
    exportSink = nullptr;
  }
  EndTeXFile(out);
  if (drawn) QueueExportFile(std::move(path), std::move(out));
  return drawn;
}

bool TZELWing::WriteBmpPage(int page) {
  std::string path = bmpBaseName + ".bmp";
  if (!ConfirmExportFile(path)) return false;
  if (!DrawBmpPage(page)) return false;
  // The picture as the window shows it: its cached layer when it has one,
  // else what its last paint left.
  UpdateWindow();
  const ui::Bitmap* picture = LayerBitmap(0);
  if (!picture || picture->IsNull() || !LayerValid(0)) picture = Layer();
  if (!picture || picture->IsNull()) return false;
  // The frame, when asked for, over a copy: the window keeps its picture.
  ui::Bitmap framed;
  if (printSpecs.frameImage) {
    framed = *picture;
    if (framed.IsNull()) return false;
    {
      ui::BitmapDC dc(framed);
      DrawFrame(dc);
    }
    picture = &framed;
  }
  DibImage image;
  image.width = picture->Width();
  image.height = picture->Height();
  image.bitsPerPixel = 24;
  image.pixelsPerMeter =
      static_cast<int>(std::lround(ui::GetScreenMetrics().dpiX * 10000.0 / 254.0));
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const ui::Color c = picture->GetPixel(x, y);
      image.pixels[static_cast<std::size_t>(y) * image.width + x] =
          static_cast<std::uint32_t>(ui::RedOf(c)) << 16 |
          static_cast<std::uint32_t>(ui::GreenOf(c)) << 8 |
          static_cast<std::uint32_t>(ui::BlueOf(c));
    }
  std::string bytes;
  if (!EncodeBmp(image, bytes)) return false;
  QueueExportFile(std::move(path), std::move(bytes));
  return true;
}

bool TZELWing::WritePagesLoop(bool (TZELWing::*writer)(ui::DC&, int), int pages, bool pollKeys) {
  // A memory context of the drawing size: the draw-page operations draw on
  // it as on the screen while the format flag sends every element to the file.
  ui::Bitmap scratch(drawWidth > 0 ? drawWidth : 1, drawHeight > 0 ? drawHeight : 1);
  ui::BitmapDC memory(scratch);
  bool ok = true;
  for (int i = 0; ok && i < pages; ++i) {
    ok = (this->*writer)(memory, i);
    if (ok && pollKeys && PollKey() == kKeyQuit) ok = false;
  }
  return ok;
}

bool TZELWing::WritePagesLoop(bool (TZELWing::*writer)(int), int pages, bool pollKeys) {
  bool ok = true;
  for (int i = 0; ok && i < pages; ++i) {
    ok = (this->*writer)(i);
    if (ok && pollKeys && PollKey() == kKeyQuit) ok = false;
  }
  return ok;
}
