// The export page loops of graph and data windows: the BMP page is the
// cached picture exactly, and the stop key during a page leaves the old
// file and says the file was not saved.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/file_bytes.h"
#include "common/message_log.h"
#include "common/nonregular_files.h"
#include "data/tbaswin.h"
#include "graphics/emf_dc.h"
#include "graphics/tzelwinm.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/testing.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace export_pages_test {

namespace fs = std::filesystem;

namespace {

// Runs the export commands of a small test window and compares the files they leave with the
// window's cached picture or with fixed expected text. Win builds a PageWin with an exact client
// size, SaveAs answers the file and message dialogs and collects the messages, and the tests then
// dispatch commands and look at what was reported and written. A SaveAs must be alive while a
// command runs, because the dialogs are answered through hooks that its destructor clears. Each
// test works in a temporary directory named with the process id and removes it at the end.
class PageWin : public TBasWin {
 public:
  PageWin() : TBasWin(nullptr, "pages") {
    readFlag = false;
    writeFlag = false;
    texAllowed = true;
  }
  // Returns 0 for success, which Page turns into true. The first rectangle covers (30, 30), the
  // pixel the BMP test reads to prove that something was drawn.
  int DrawPicture(ui::DC& dc) override {
    // Colours in every channel, so a swapped channel or row shows.
    dc.FillRect(ui::Rect{10, 20, 60, 50}, ui::Brush::SolidOf(ui::Rgb(200, 30, 90)));
    dc.FillRect(ui::Rect{100, 5, 140, 190}, ui::Brush::SolidOf(ui::Rgb(10, 180, 250)));
    DrawAxesAndGrid(dc);
    return 0;
  }
  bool DrawEpsPage(ui::DC& dc, int) override { return Page(dc); }
  bool DrawSvgPage(ui::DC& dc, int) override { return Page(dc); }
  bool DrawTeXPage(ui::DC& dc, int) override { return Page(dc); }
  // Draws nothing itself: the BMP is taken from the cached layer, so this page is just the place
  // where the stop key can be pressed.
  bool DrawBmpPage(int) override {
    if (stopKey) ui::SimulateKeyPress(this, ui::kVkA + ('Q' - 'A'));
    return true;
  }
  // Shared by the EPS, SVG and TeX pages. The key is pressed before drawing and the result still
  // reports a drawn picture, so the export has to notice the key itself and cannot learn of the
  // stop from a failed page.
  bool Page(ui::DC& dc) {
    if (stopKey) ui::SimulateKeyPress(this, ui::kVkA + ('Q' - 'A'));
    return DrawPicture(dc) == 0;
  }
  bool stopKey = false;
};

struct Win {
  Win() : w(new PageWin) {
    w->Create();
    w->Show();
    w->MoveWindow(0, 0, 300, 200);
    ui::ProcessPendingEvents();
    const ui::Rect c = w->GetClientRect();
    // The first move sets the outer size, so the client area can come out smaller by the frame.
    // Adding the difference makes the client area 300 x 200: with a measured client of 290 x 170,
    // say, the window becomes 310 x 230.
    w->MoveWindow(0, 0, 600 - c.Width(), 400 - c.Height());
    ui::ProcessPendingEvents();
    w->UpdateWindow();
  }
  ~Win() {
    w->Destroy();
    delete w;
  }
  PageWin* operator->() const { return w; }
  PageWin* w;
};

struct SaveAs : MessageLog {
  explicit SaveAs(std::string path) {
    // The path is captured by value because the hook runs after this constructor has returned.
    // Returning true plays a user who accepts the dialog.
    ui::SetFileDialogHook([path](bool, ui::FileDialogData& d) {
      d.fileName = path;
      return true;
    });
    ui::Dialog::SetModalHook(
        [](ui::Dialog& d) { d.ClickButton(d.Template().name == "YNCMBOX" ? 88 : 1); });
  }
  // The hooks belong to no single window, so they are emptied here; otherwise a later dialog would
  // still be given this path.
  ~SaveAs() {
    ui::SetFileDialogHook({});
    ui::Dialog::SetModalHook({});
  }
};

// Collects the standard output of a shell command. It reads by byte count and not by line, because
// raw pixel data may hold zero bytes. If the pipe cannot be opened the result is empty, which the
// comparisons in the test then reject.
std::string Output(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

TEST(ExportPages, BmpIsTheCachedPicturePixelForPixel) {
  if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
  const fs::path dir = fs::temp_directory_path() / ("mv-pages-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "pic.bmp").string();
  Win w;
  ASSERT_EQ(w->GetClientRect().Width(), 300);
  SaveAs user(file);
  w->DispatchCommand(kCmExportBmp);
  EXPECT_EQ(user.messages, std::vector<std::string>{"BMP file saved"});
  const std::string bytes = ReadBytes(file);
  // The two BMP headers take 14 + 40 = 54 bytes and the depth sits at offset 28, so the size is
  // asserted before that byte is read.
  ASSERT_GT(bytes.size(), 54u);
  EXPECT_EQ(static_cast<int>(bytes[28]), 24) << "the layer's true-colour depth";
  EXPECT_EQ(Output("identify -format '%w %h %m' " + file), "300 200 BMP3") << "a Windows 3 DIB";
  // Raw output has no header and starts with the top row, three bytes R, G, B per pixel, whatever
  // order the BMP itself uses. That makes 300 * 200 * 3 = 180000 bytes.
  const std::string rgb = Output("convert " + file + " -depth 8 rgb:-");
  const ui::Bitmap* layer = w->LayerBitmap(0);
  ASSERT_TRUE(layer && layer->Width() == 300 && layer->Height() == 200);
  ASSERT_EQ(rgb.size(), 300u * 200 * 3);
  // Mismatches are counted and checked once, so a swapped channel gives one failure and not up to
  // 60000.
  int differing = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      const ui::Color c = layer->GetPixel(x, y);
      // Pixel (30, 30) is at 3 * (30 * 300 + 30) = 27090. The bytes are cast to unsigned before
      // comparing because a plain char may be signed, and 200 would then read as -56.
      const std::size_t i = 3 * (static_cast<std::size_t>(y) * 300 + x);
      differing += static_cast<std::uint8_t>(rgb[i]) != ui::RedOf(c) ||
                   static_cast<std::uint8_t>(rgb[i + 1]) != ui::GreenOf(c) ||
                   static_cast<std::uint8_t>(rgb[i + 2]) != ui::BlueOf(c);
    }
  EXPECT_EQ(differing, 0);
  // Two blank pictures would also agree pixel for pixel, so one known colour is checked as well.
  EXPECT_EQ(layer->GetPixel(30, 30), ui::Rgb(200, 30, 90)) << "the picture was drawn";
  fs::remove_all(dir);
}

TEST(ExportPages, StopKeyLeavesTheOldFileAndReportsIt) {
  const fs::path dir = fs::temp_directory_path() / ("mv-stop-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const struct {
    int command;
    const char* ext;
    const char* saved;
  } formats[] = {{kCmExportBmp, ".bmp", "BMP file saved"},
                 {kCmExportEps, ".eps", "EPS file saved"},
                 {kCmExportSvg, ".svg", "SVG file saved"},
                 {kCmExportTeX, ".tex", "TeX file saved"}};
  for (const auto& f : formats) {
    const std::string file = (dir / "stop").string() + f.ext;
    WriteBytes(file, "old");
    Win w;
    SaveAs user(file);
    w->stopKey = true;
    w->DispatchCommand(f.command);
    EXPECT_EQ(user.messages, std::vector<std::string>{"cannot save file"}) << f.ext;
    EXPECT_EQ(ReadBytes(file), "old") << f.ext;
    // A stopped page must also end the export state, since the same window exports again just
    // below.
    EXPECT_FALSE(w->Exporting());
    // Without the key the same export writes.
    w->stopKey = false;
    // The check compares the whole list of messages, so the one from the stopped export has to go
    // first.
    user.messages.clear();
    w->DispatchCommand(f.command);
    EXPECT_EQ(user.messages, std::vector<std::string>{f.saved}) << f.ext;
    EXPECT_NE(ReadBytes(file), "old") << f.ext;
  }
  // One finished file per format makes four; a temporary file left by a stopped or a completed
  // export would raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 4) << "no temporary files left";
  fs::remove_all(dir);
}

// Every export refuses a path that is no regular file with the message of
// a failed save and leaves the node as it was (a link stays a link).
TEST(ExportPages, NoExportReplacesADeviceOrAPipe) {
  const fs::path dir = fs::temp_directory_path() / ("mv-nodes-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const struct {
    int command;
    const char* ext;
  } formats[] = {{kCmExportBmp, ".bmp"},
                 {kCmExportEps, ".eps"},
                 {kCmExportSvg, ".svg"},
                 {kCmExportTeX, ".tex"},
                 {kCmExportEmf, ".emf"}};
  // One window serves all the formats and nodes, so a refused export must also leave it able to
  // run the next one.
  Win w;
  for (const auto& f : formats) {
    for (const SpecialFile& kind : SpecialFiles()) {
      const std::string file = (dir / "node").string() + f.ext;
      ASSERT_TRUE(MakeSpecialFile(kind, file)) << kind.name;
      SaveAs user(file);
      w->DispatchCommand(f.command);
      EXPECT_EQ(user.messages, std::vector<std::string>{"cannot save file"})
          << f.ext << " " << kind.name;
      EXPECT_TRUE(SpecialFileIntact(kind, file)) << f.ext << " " << kind.name;
      // The next kind of node is made at the same path, so this one has to go first.
      RemoveSpecialFile(kind, file);
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 0);
  fs::remove_all(dir);
}

}  // namespace

// The user's texts and pictures are drawn once, by the windows' shared
// layers: on the cached picture and in each exported page, whatever the
// window's own page draws.
TEST(ExportPages, TextsAndPicturesAppearOnceOnTheScreenAndInEveryExport) {
  const fs::path dir = fs::temp_directory_path() / ("mv-layers-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Win w;
  TextItem t;
  w->InitText(t, {200, 150}, 0, 4);
  t.SetText("Layered note");
  t.color = ui::Rgb(250, 0, 0);
  t.transparent = 1;
  w->texts.push_back(t);
  emf::EmfDC pic({10, 10}, {250, 250}, "p", ui::ScreenDeviceCaps());
  pic.FillRect({0, 0, 10, 10}, ui::Brush::SolidOf(ui::Rgb(0, 200, 0)));
  ASSERT_TRUE(w->PastePictureAt({220, 20}, pic.Finish()));
  // The text and the picture were added after the window had painted, so the cached layer must be
  // redrawn before its pixels are read.
  w->RepaintPicture();
  w->UpdateWindow();
  const ui::Bitmap* layer = w->LayerBitmap(0);
  ASSERT_TRUE(layer);
  // Counts pixels of the exact text colour where the note was placed. The low threshold of 20
  // avoids depending on the glyph shapes of one font.
  int red = 0;
  for (int y = 150; y < 175; ++y)
    for (int x = 200; x < 290; ++x) red += layer->GetPixel(x, y) == ui::Rgb(250, 0, 0);
  EXPECT_GT(red, 20) << "the text is on the screen";
  const ui::Rect box = w->PictureBox(w->pictures.at(0));
  EXPECT_EQ(layer->GetPixel((box.left + box.right) / 2, (box.top + box.bottom) / 2),
            ui::Rgb(0, 200, 0))
      << "the picture is on the screen";

  // Both fills are the green Rgb(0, 200, 0) of the pasted picture: 200 / 255 = 0.784 in EPS, and
  // 200 = c8 in hexadecimal in SVG. The EPS text includes the operator after the string, so it
  // matches a drawing call and not another mention of the note.
  const struct {
    int command;
    const char* ext;
    const char* text;
    const char* pictureFill;
  } formats[] = {
      {kCmExportEps, ".eps", "(Layered note) MvFitShow", "0.000 0.784 0.000 setrgbcolor"},
      {kCmExportSvg, ".svg", "Layered note", "fill=\"#00c800\""}};
  for (const auto& f : formats) {
    const std::string file = (dir / "layers").string() + f.ext;
    SaveAs user(file);
    w->DispatchCommand(f.command);
    const std::string bytes = ReadBytes(file);
    const auto first = bytes.find(f.text);
    // Must stop the test on failure: npos + 1 wraps to 0, and the search for a second copy would
    // start again from the beginning.
    ASSERT_NE(first, std::string::npos) << f.ext;
    EXPECT_EQ(bytes.find(f.text, first + 1), std::string::npos) << f.ext << ": drawn twice";
    EXPECT_NE(bytes.find(f.pictureFill), std::string::npos) << f.ext;
  }
  fs::remove_all(dir);
}

}  // namespace export_pages_test
