// Printing to a PDF file without a dialog: the page context's resolution
// and page size, and a two-page document counted by a real PDF reader.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "common/nonregular_files.h"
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

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One page with a box, to path; whether the document was saved.
bool PrintBox(const std::string& path) {
  ui::Printer printer(300);
  printer.SetPdfOutput(path);
  ui::PrinterDC* dc = printer.BeginDoc("box");
  if (!dc) return false;
  dc->Rectangle(300, 300, 900, 900);
  return printer.EndDoc();
}

std::string FreshDir(const char* name) {
  const std::string dir = TempPath(name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

// Whatever lies beside the file under the name a temporary file might have
// (a named pipe, a link to another file, a file) is left alone, and the
// document still arrives whole.
TEST(DrawPrint, PdfIgnoresWhatLiesBesideIt) {
  const std::string dir = FreshDir("beside");
  const std::string pdf = dir + "/out.pdf", part = pdf + ".part";
  const std::string victim = dir + "/victim.txt";
  std::ofstream(victim, std::ios::binary) << "not to be touched";

  // The pipe's reading end is held open without waiting, so that a writer
  // that opens it does not hang this test but shows itself.
  ASSERT_EQ(::mkfifo(part.c_str(), 0600), 0);
  const int reader = ::open(part.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(PrintBox(pdf));
  char byte = 0;
  EXPECT_LE(::read(reader, &byte, 1), 0) << "the pipe was written to";
  ::close(reader);
  struct stat st {};
  EXPECT_TRUE(::lstat(part.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  // (A reader of a pipe put in the document's place would wait for ever.)
  ASSERT_TRUE(std::filesystem::is_regular_file(pdf));
  EXPECT_EQ(PdfPages(pdf), 1);

  // A link of that name: neither it nor the file it names is touched.
  ASSERT_TRUE(std::filesystem::remove(part));
  std::filesystem::remove(pdf);
  std::filesystem::create_symlink(victim, part);
  EXPECT_TRUE(PrintBox(pdf));
  EXPECT_EQ(Bytes(victim), "not to be touched");
  EXPECT_TRUE(std::filesystem::is_symlink(part));
  EXPECT_FALSE(std::filesystem::is_symlink(pdf));
  EXPECT_EQ(PdfPages(pdf), 1);

  // A file of that name.
  ASSERT_TRUE(std::filesystem::remove(part));
  std::ofstream(part, std::ios::binary) << "a file of the user's";
  EXPECT_TRUE(PrintBox(pdf));
  EXPECT_EQ(Bytes(part), "a file of the user's");
  EXPECT_EQ(PdfPages(pdf), 1);

  // Nothing else was left in the folder.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 3u);
  std::filesystem::remove_all(dir);
}

// The file is saved as every file is: through a link (the link kept),
// where a dangling link points, with its mode kept; a device or a named
// pipe is refused and stays what it was.
TEST(DrawPrint, PdfIsSavedAsEveryFileIs) {
  const std::string dir = FreshDir("saved");
  const std::string real = dir + "/real.pdf", link = dir + "/link.pdf";
  std::ofstream(real, std::ios::binary) << "old";
  std::filesystem::create_symlink(real, link);
  EXPECT_TRUE(PrintBox(link));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(PdfPages(real), 1);

  const std::string dangling = dir + "/dangling.pdf", made = dir + "/made.pdf";
  std::filesystem::create_symlink(made, dangling);
  EXPECT_TRUE(PrintBox(dangling));
  EXPECT_TRUE(std::filesystem::is_symlink(dangling));
  EXPECT_EQ(PdfPages(made), 1);

  const std::string secret = dir + "/secret.pdf";
  std::ofstream(secret, std::ios::binary) << "old";
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  EXPECT_TRUE(PrintBox(secret));
  struct stat st {};
  ASSERT_EQ(::stat(secret.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(PdfPages(secret), 1);

  for (const SpecialFile& kind : SpecialFiles()) {
    const std::string node = dir + "/node.pdf";
    if (!MakeSpecialFile(kind, node)) continue;  // no devices here
    EXPECT_FALSE(PrintBox(node)) << kind.name;
    EXPECT_TRUE(SpecialFileIntact(kind, node)) << kind.name;
    RemoveSpecialFile(kind, node);
  }
  std::filesystem::remove_all(dir);
}
