// Printing to a PDF file without a dialog: the page context's resolution
// and page size, and a two-page document counted by a real PDF reader.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "common/pdf_pages.h"
#include "platform/printer.h"

namespace {

std::string TempPath(const char* name) {
  const auto dir = std::filesystem::temp_directory_path() / "morvanta-draw-print";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

TEST(DrawPrint, TwoPagesToPdf) {
  const std::string path = TempPath("two.pdf");
  std::filesystem::remove(path);
  ui::Printer printer(600);
  printer.SetPdfOutput(path);
  EXPECT_TRUE(printer.PrintsToPdf());
  const ui::DeviceCaps caps = printer.GetDeviceCaps();
  EXPECT_TRUE(caps.isPrinter);
  EXPECT_EQ(caps.logPixelsX, 600);
  EXPECT_EQ(caps.logPixelsY, 600);
  // A page of A4 or letter paper, less its margins.
  EXPECT_GT(caps.horzRes, 7 * 600);
  EXPECT_LT(caps.horzRes, 9 * 600);
  EXPECT_GT(caps.horzSizeMm, 170);
  EXPECT_GE(caps.physicalWidth, caps.horzRes);

  ui::PrinterDC* dc = printer.BeginDoc("two pages");
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(printer.Printing());
  EXPECT_EQ(dc->GetDeviceCaps().logPixelsY, 600);
  dc->SelectFont(ui::FontFromPoints("Times", 12, 600));
  dc->TextOut(600, 600, "page one");
  dc->Rectangle(600, 1200, 3000, 2400);
  ASSERT_TRUE(printer.NewPage());
  dc->TextOut(600, 600, "page two");
  EXPECT_TRUE(printer.EndDoc());
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(PdfPages(path), 2);
}

TEST(DrawPrint, RefusesWithoutAFileAndAbortsCleanly) {
  ui::Printer printer;
  printer.SetPdfOutput("");
  EXPECT_EQ(printer.BeginDoc("nowhere"), nullptr);
  EXPECT_FALSE(printer.NewPage());
  EXPECT_FALSE(printer.EndDoc());

  // An aborted document leaves the file that was there before untouched.
  const std::string path = TempPath("aborted.pdf");
  std::filesystem::remove(path);
  printer.SetPdfOutput(path);
  ASSERT_NE(printer.BeginDoc("first"), nullptr);
  EXPECT_EQ(printer.BeginDoc("again"), nullptr);  // one document at a time
  EXPECT_TRUE(printer.EndDoc());
  ASSERT_EQ(PdfPages(path), 1);
  const auto before = std::filesystem::file_size(path);
  ui::PrinterDC* dc = printer.BeginDoc("aborted");
  ASSERT_NE(dc, nullptr);
  dc->TextOut(100, 100, "never printed");
  ASSERT_TRUE(printer.NewPage());
  printer.AbortDoc();
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(PdfPages(path), 1);
  EXPECT_EQ(std::filesystem::file_size(path), before);
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST(DrawPrint, DialogHookAnswersThePrintDialog) {
  const std::string path = TempPath("hooked.pdf");
  int asked = 0;
  ui::SetPrintDialogHook([&](ui::Printer& p) {
    ++asked;
    p.SetPdfOutput(path);
    return asked == 1;  // OK the first time, Cancel the second
  });
  ui::Printer printer;
  EXPECT_TRUE(printer.PrintDialog());
  EXPECT_FALSE(printer.SetupDialog());
  ui::SetPrintDialogHook({});
  EXPECT_EQ(asked, 2);
  ASSERT_NE(printer.BeginDoc("hooked"), nullptr);
  EXPECT_TRUE(printer.EndDoc());
  EXPECT_EQ(PdfPages(path), 1);
}

}  // namespace

// The print dialog's "print to file" sends the document to the file the
// user named there.
TEST(DrawPrint, PrintDialogFileNameReceivesTheDocument) {
  const std::string path = TempPath("chosen.pdf");
  std::filesystem::remove(path);
  ui::Printer printer(300);
  if (!printer.PrintsToPdf()) GTEST_SKIP() << "a real printer is installed";
  bool answered = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    // The output file field of Qt's print dialog, as the user types into it.
    if (auto* edit = dialog->findChild<QLineEdit*>("filename")) {
      edit->setText(QString::fromStdString(path));
      answered = true;
    }
    dialog->accept();
  });
  ASSERT_TRUE(printer.PrintDialog());
  ASSERT_TRUE(answered);
  ui::PrinterDC* dc = printer.BeginDoc("chosen");
  ASSERT_NE(dc, nullptr);
  dc->Rectangle(300, 300, 900, 900);
  EXPECT_TRUE(printer.EndDoc());
  EXPECT_EQ(PdfPages(path), 1);
}
