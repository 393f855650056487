#include "platform/printer.h"

#include <QApplication>
#include <QFile>
#include <QIODevice>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

#include "platform/draw_qt.h"
#include "platform/savefile.h"
#include "platform/win_qt.h"

namespace ui {

namespace {
std::function<bool(Printer&)>& Hook() {
  static std::function<bool(Printer&)> hook;
  return hook;
}

// The dialogs' parent: the owner's host when known, else the active window.
QWidget* DialogParent(Window* owner) {
  QWidget* host = owner ? HostWidget(owner) : nullptr;
  return host ? host : QApplication::activeWindow();
}

// The PDF writer's output: every byte goes straight to the save, and the
// first write that fails is remembered (the PDF engine itself ignores
// failed writes).
class SaveDevice : public QIODevice {
 public:
  explicit SaveDevice(SaveFile& save) : save_(save) { open(QIODevice::WriteOnly); }
  bool isSequential() const override { return true; }
  bool Failed() const { return failed_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (failed_ || !save_.Write(std::string_view(data, static_cast<std::size_t>(size)))) {
      failed_ = true;
      return -1;
    }
    return size;
  }

 private:
  SaveFile& save_;
  bool failed_ = false;
};

}  // namespace

PrinterDC::PrinterDC(std::unique_ptr<Engine> engine) : PainterDC(std::move(engine)) {}
PrinterDC::~PrinterDC() = default;

struct Printer::Impl {
  std::unique_ptr<QPrinter> printer;
  // A PDF document goes through the one save routine: drawn by a PDF writer
  // with the printer's page and resolution into an unnamed file, which takes
  // the file's place only once the document is complete, so an aborted or
  // failed job leaves any old file as it was.
  std::string pdfPath;     // in the file system's form
  bool pdfChosen = false;  // a PDF file was set or chosen (pdfPath may be none)
  std::unique_ptr<SaveFile> save;
  std::unique_ptr<SaveDevice> device;
  std::unique_ptr<QPdfWriter> pdf;
  std::unique_ptr<QPainter> painter;
  std::unique_ptr<PrinterDC> dc;
};

Printer::Printer(int dpi) : impl_(std::make_unique<Impl>()) {
  detail::EnsureGuiApp();
  impl_->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  impl_->printer->setResolution(std::clamp(dpi, 72, 2400));
  impl_->printer->setFullPage(false);
  if (QPrinterInfo::availablePrinterNames().isEmpty())
    impl_->printer->setOutputFormat(QPrinter::PdfFormat);
}

Printer::~Printer() {
  if (Printing()) AbortDoc();
}

void Printer::SetPdfOutput(const std::string& path) {
  if (Printing()) return;
  impl_->printer->setOutputFormat(QPrinter::PdfFormat);
  // A path the program cannot carry (NativePath) prints nowhere.
  impl_->pdfPath = NativePath(path);
  impl_->pdfChosen = true;
}

bool Printer::HasOutput() const {
  return !PrintsToPdf() || impl_->pdfChosen;
}

const std::string& Printer::PdfOutput() const {
  return impl_->pdfPath;
}

bool Printer::PrintsToPdf() const {
  return impl_->printer->outputFormat() == QPrinter::PdfFormat;
}

std::string Printer::PrinterName() const {
  if (PrintsToPdf()) return "PDF";
  return ToCp1252(impl_->printer->printerName());
}

void SetPrintDialogHook(std::function<bool(Printer&)> hook) {
  Hook() = std::move(hook);
}

bool Printer::Installed() {
  if (Hook()) return true;
  detail::EnsureGuiApp();
  return !QPrinterInfo::availablePrinterNames().isEmpty();
}

namespace {

// The platform's print dialog on the printer. "Print to file" names its
// file on the printer: the document is saved there as every PDF is.
bool RunPrintDialog(QPrinter& printer, Window* owner, const QString& title, std::string& pdfPath) {
  QPrintDialog dialog(&printer, DialogParent(owner));
  if (!title.isEmpty()) dialog.setWindowTitle(title);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setMinMax(0, 0);
  if (ExecModal(dialog) != QDialog::Accepted) return false;
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    const QString name = printer.outputFileName();
    if (name.isEmpty()) return false;
    pdfPath = QFile::encodeName(name).toStdString();
  }
  return true;
}

}  // namespace

bool Printer::PrintDialog(Window* owner) {
  if (Hook()) return Hook()(*this);
  if (!RunPrintDialog(*impl_->printer, owner, QString(), impl_->pdfPath)) return false;
  if (PrintsToPdf()) impl_->pdfChosen = true;
  return true;
}

// The page set-up dialog of Qt works on system printers only: the choice
// of printer (with its paper and properties) is the print dialog's.
bool Printer::SetupDialog(Window* owner) {
  if (Hook()) return Hook()(*this);
  if (!RunPrintDialog(*impl_->printer, owner, QApplication::translate("Printer", "Select printer"),
                      impl_->pdfPath))
    return false;
  if (PrintsToPdf()) impl_->pdfChosen = true;
  return true;
}

DeviceCaps Printer::GetDeviceCaps() const {
  const QPrinter& p = *impl_->printer;
  DeviceCaps caps;
  caps.isPrinter = true;
  caps.color = p.colorMode() == QPrinter::Color;
  caps.logPixelsX = p.resolution();
  caps.logPixelsY = p.resolution();
  const QRect page = p.pageLayout().paintRectPixels(p.resolution());
  const QRect paper = p.pageLayout().fullRectPixels(p.resolution());
  const QRectF pageMm = p.pageLayout().paintRect(QPageLayout::Millimeter);
  caps.horzRes = page.width();
  caps.vertRes = page.height();
  caps.horzSizeMm = static_cast<int>(std::lround(pageMm.width()));
  caps.vertSizeMm = static_cast<int>(std::lround(pageMm.height()));
  caps.physicalOffsetX = page.left() - paper.left();
  caps.physicalOffsetY = page.top() - paper.top();
  caps.physicalWidth = paper.width();
  caps.physicalHeight = paper.height();
  return caps;
}

PrinterDC* Printer::BeginDoc(const std::string& title) {
  if (Printing()) return nullptr;
  QPrinter& p = *impl_->printer;
  p.setDocName(FromCp1252(title));
  QPaintDevice* target = &p;
  if (p.outputFormat() == QPrinter::PdfFormat) {
    // A device or a named pipe is never replaced by the document.
    auto save = std::make_unique<SaveFile>(SaveFile::Native{impl_->pdfPath});
    if (!save->Ok()) return nullptr;
    impl_->save = std::move(save);
    impl_->device = std::make_unique<SaveDevice>(*impl_->save);
    impl_->pdf = std::make_unique<QPdfWriter>(impl_->device.get());
    impl_->pdf->setResolution(p.resolution());
    impl_->pdf->setPageLayout(p.pageLayout());
    impl_->pdf->setTitle(p.docName());
    impl_->pdf->setCreator(p.creator());
    target = impl_->pdf.get();
  }
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(target)) {
    DropPdf();
    return nullptr;
  }
  impl_->painter = std::move(painter);
  auto engine = std::make_unique<PainterDC::Engine>();
  engine->painter = impl_->painter.get();
  engine->caps = GetDeviceCaps();
  impl_->dc = std::make_unique<PrinterDC>(std::move(engine));
  return impl_->dc.get();
}

bool Printer::NewPage() {
  if (!Printing()) return false;
  // A new page starts from the default state, as a new page context would.
  while (impl_->dc->RestoreDC(-1)) {
  }
  impl_->dc->ClearClip();
  if (impl_->pdf) return impl_->pdf->newPage() && !impl_->device->Failed();
  return impl_->printer->newPage();
}

bool Printer::EndDoc() {
  if (!Printing()) return false;
  impl_->dc.reset();
  bool ok = impl_->painter->end();
  impl_->painter.reset();
  if (impl_->save) {
    // The PDF writer has written its last bytes at the painter's end.
    ok = ok && !impl_->device->Failed() && impl_->save->Commit();
    DropPdf();
  }
  return ok;
}

void Printer::AbortDoc() {
  if (!Printing()) return;
  impl_->dc.reset();
  // The unnamed file goes first, so that what the painter's end still
  // writes is dropped at once.
  if (impl_->save) impl_->save->Cancel();
  if (!impl_->pdf) impl_->printer->abort();
  impl_->painter->end();
  impl_->painter.reset();
  DropPdf();
}

void Printer::DropPdf() {
  impl_->pdf.reset();
  impl_->device.reset();
  impl_->save.reset();  // cancels a save not committed
}

bool Printer::Printing() const {
  return impl_->painter != nullptr;
}

}  // namespace ui
