// Printing a graph window to a PDF file (pages counted by a real PDF
// reader), the printed layout, and the bitmap copy of the picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/message_log.h"
#include "common/pdf_pages.h"
#include "framework/tzelwin.h"
#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/screen.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace zel_print_test {

namespace {

// A graph window that draws one filled box and remembers what it saw.
class BoxWin : public TZELWin {
 public:
  BoxWin() : TZELWin(nullptr, "box") {
    readFlag = false;
    writeFlag = false;
    fileData = std::make_unique<ui::FileDialogData>();
  }
  bool PrintPicture(ui::DC& dc) override {
    backgrounds.push_back(RoleColor(kBackgroundRole));
    sizes.push_back({drawWidth, drawHeight});
    dc.FillRect(ui::Rect{drawOriginX, drawOriginY, drawOriginX + drawWidth / 2,
                         drawOriginY + drawHeight / 2},
                ui::Brush::SolidOf(PaletteColor(4)));
    return pictureOk;
  }
  MsgCode ReadFile() override {
    reads.push_back(FileName());
    return 0;
  }
  bool pictureOk = true;
  std::vector<ColorRef> backgrounds;
  std::vector<ui::Size> sizes;
  std::vector<std::string> reads;
};

struct PrintHooks : MessageLog {
  explicit PrintHooks(const std::string& pdf) {
    ui::SetPrintDialogHook([pdf](ui::Printer& printer) {
      printer.SetPdfOutput(pdf);
      return true;
    });
  }
  ~PrintHooks() {
    ui::SetPrintDialogHook({});
    ui::Dialog::SetModalHook({});
    ui::SetFileDialogHook({});
  }
};

struct Win {
  Win() : w(new BoxWin) {
    w->Create();
    w->PlaceWindow(10, 10, 420, 340, 0);
    w->Show();
    w->RestoreLayout();
  }
  ~Win() {
    w->Destroy();
    delete w;
  }
  BoxWin* operator->() const { return w; }
  BoxWin* w;
};

}  // namespace

TEST(ZelPrint, OnePageToPdfOnWhitePaper) {
  const std::string pdf = ui::WindowsDir() + "box.pdf";
  PrintHooks hooks(pdf);
  Win w;
  w->colorRoles[kBackgroundRole] = 6;
  w->DispatchCommand(kCmPrint);
  EXPECT_EQ(PdfPages(pdf), 1);
  ASSERT_EQ(w->backgrounds.size(), 1u);
  EXPECT_EQ(w->backgrounds[0], w->palette[1]);  // white while printing
  EXPECT_EQ(w->colorRoles[kBackgroundRole], 6);
  EXPECT_FALSE(w->printing);
  // The picture was drawn 3 inches wide at the printer's resolution, and the
  // window's own drawing rectangle came back afterwards.
  EXPECT_EQ(w->sizes[0].cx, 3 * w->printerDpi);
  EXPECT_EQ(w->drawWidth, w->GetClientRect().Width());
  EXPECT_TRUE(hooks.messages.empty());
}

TEST(ZelPrint, SeveralFilesOnePagePerFile) {
  const std::string pdf = ui::WindowsDir() + "batch.pdf";
  PrintHooks hooks(pdf);
  Win w;
  w->SetFileName(ui::WindowsDir() + "current.dat");
  w->named = true;
  ui::Dialog::SetModalHook([](ui::Dialog& d) {
    d.SetItemText(211, "3");
    d.ClickButton(1);
  });
  int picked = 0;
  ui::SetFileDialogHook([&](bool, ui::FileDialogData& data) {
    data.fileName = ui::WindowsDir() + "f" + std::to_string(++picked) + ".dat";
    return true;
  });
  w->DispatchCommand(kCmPrintFiles);
  EXPECT_EQ(PdfPages(pdf), 3);
  const std::string dir = ui::WindowsDir();
  EXPECT_EQ(w->reads, (std::vector<std::string>{dir + "f1.dat", dir + "f2.dat", dir + "f3.dat",
                                                dir + "current.dat"}));
  EXPECT_EQ(w->FileName(), dir + "current.dat");
  EXPECT_FALSE(w->batchPrint);
}

TEST(ZelPrint, RefusedPictureStopsAndUnwritableFileIsReported) {
  {
    const std::string pdf = ui::WindowsDir() + "aborted.pdf";
    PrintHooks hooks(pdf);
    Win w;
    w->pictureOk = false;
    w->DispatchCommand(kCmPrint);
    EXPECT_FALSE(ui::FileExists(pdf));  // an aborted job leaves no document
    EXPECT_EQ(w->backgrounds.size(), 1u);
    EXPECT_FALSE(w->printing);
    EXPECT_TRUE(hooks.messages.empty());
  }
  PrintHooks hooks("/nonexistent-folder/x/out.pdf");
  Win w;
  w->DispatchCommand(kCmPrint);
  EXPECT_EQ(hooks.messages, std::vector<std::string>{"cannot save file"});
}

TEST(ZelPrint, Layout) {
  ui::DeviceCaps caps;
  caps.logPixelsX = caps.logPixelsY = 600;
  caps.physicalOffsetX = 100;
  caps.physicalOffsetY = 50;
  PrintSpecs specs;  // offsets 1 inch
  struct Case {
    Real inches;
    int drawWidth, drawHeight;
    int width, height;
    double ratio;
  } cases[] = {
      {3, 400, 300, 1800, 1350, 4.5},
      {0.1L, 400, 300, 150, 112, 0.375},  // at least a quarter inch; 112.5 rounds down
      {2, 0, 300, 1200, 360000, 1200},    // an empty drawing does not divide by zero
  };
  for (const Case& c : cases) {
    const PrintLayout l = ComputePrintLayout(c.inches, c.drawWidth, c.drawHeight, specs, caps);
    EXPECT_EQ(l.x0, 500);
    EXPECT_EQ(l.y0, 550);
    EXPECT_EQ(l.width, c.width);
    EXPECT_EQ(l.height, c.height);
    EXPECT_DOUBLE_EQ(static_cast<double>(l.ratio), c.ratio);
  }
}

TEST(ZelPrint, BitmapToClipboardWithFrame) {
  Win w;
  w->printSpecs.frameImage = true;
  w->DispatchCommand(kCmBitmapToClipboard);
  const std::optional<ui::Bitmap> b = ui::GetClipboardBitmap();
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->Width(), w->drawWidth);
  EXPECT_EQ(b->Height(), w->drawHeight);
  EXPECT_EQ(b->GetPixel(0, 0), ui::kBlack);
  EXPECT_EQ(b->GetPixel(w->drawWidth - 1, w->drawHeight - 1), ui::kBlack);
  EXPECT_NE(b->GetPixel(w->drawWidth / 2, w->drawHeight / 2), ui::kBlack);
}

TEST(ZelPrint, ImageSizeSetsTheClientArea) {
  PrintHooks hooks(ui::WindowsDir() + "unused.pdf");
  Win w;
  ui::Dialog::SetModalHook([](ui::Dialog& d) {
    d.SetItemText(211, "640@");
    d.SetItemText(212, "480");
    d.ClickButton(1);
  });
  w->DispatchCommand(kCmImageSize);
  EXPECT_EQ(w->GetClientRect().Width(), 640);
  EXPECT_EQ(w->GetClientRect().Height(), 480);
  WindowPlacement stored;
  w->GetPlacement(stored);
  EXPECT_EQ(w->placement, stored);
  // Centimetres out of range change nothing.
  ui::Dialog::SetModalHook([](ui::Dialog& d) {
    d.SetItemText(211, "0.4");
    d.ClickButton(1);
  });
  w->DispatchCommand(kCmImageSize);
  EXPECT_EQ(hooks.messages, std::vector<std::string>{"out of bounds"});
  EXPECT_EQ(w->GetClientRect().Width(), 640);
}

// A window wider than a typed size may be (27 cm): OK on the size the
// dialog opened with changes nothing and says nothing, while a typed width
// past the bounds is still refused.
TEST(ZelPrint, ImageSizeTakesTheSizeItOpenedWith) {
  PrintHooks hooks(ui::WindowsDir() + "unused.pdf");
  Win w;
  w->MoveWindow(30, 40, 1100, 400);
  ui::ProcessPendingEvents();
  const ui::Rect before = w->GetWindowRect();
  ASSERT_GT(w->GetClientRect().Width() * 2.54 / ui::GetScreenMetrics().dpiX, 27.05);
  std::string shown;
  ui::Dialog::SetModalHook([&](ui::Dialog& d) {
    shown = d.GetItemText(211);
    d.ClickButton(1);
  });
  w->DispatchCommand(kCmImageSize);
  EXPECT_TRUE(hooks.messages.empty()) << shown;
  EXPECT_EQ(w->GetWindowRect(), before);
  ui::Dialog::SetModalHook([&](ui::Dialog& d) {
    d.SetItemText(211, "27.1");
    d.ClickButton(1);
  });
  w->DispatchCommand(kCmImageSize);
  EXPECT_EQ(hooks.messages, std::vector<std::string>{"out of bounds"});
  EXPECT_EQ(w->GetWindowRect(), before);
}

// Select printer: where no printer is installed it says so (Qt's page set-up
// dialog showed nothing at all there); the choice made in its dialog is
// kept, so the next Print goes to the chosen printer without a new choice.
TEST(ZelPrint, SelectPrinterSaysWhenThereIsNoneAndKeepsTheChoice) {
  Win w;
  if (!ui::Printer::Installed()) {
    MessageLog log;
    w->DispatchCommand(kCmSelectPrinter);
    EXPECT_EQ(log.messages, std::vector<std::string>{"no printer is installed"});
  }
  const std::string chosen = ui::WindowsDir() + "chosen.pdf";
  std::remove(chosen.c_str());
  MessageLog log;
  ui::SetPrintDialogHook([&](ui::Printer& printer) {
    printer.SetPdfOutput(chosen);
    return true;
  });
  w->DispatchCommand(kCmSelectPrinter);
  // The print dialog is accepted as it comes up.
  ui::SetPrintDialogHook([](ui::Printer&) { return true; });
  w->DispatchCommand(kCmPrint);
  ui::SetPrintDialogHook({});
  EXPECT_EQ(PdfPages(chosen), 1);
  EXPECT_TRUE(log.messages.empty());
}

}  // namespace zel_print_test
