// The blackjack window's pictures, exported from the command line in each
// format, open in their readers: Ghostscript takes the EPS, xmllint and
// the SVG renderer take the SVG, ImageMagick reads the BMP at the window's
// size, the metafile's reader draws the EMF, and each drawn picture holds
// the screen's text lines where the screen has them.
//
// The letters themselves are not compared stroke for stroke as the other
// windows' exports are: the table font is a monospaced face that the EPS
// and the metafile's reader set in their own Courier, whose thinner strokes
// leave a quarter to a third of the screen's ink unmatched.
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/export_readers.h"

using namespace export_readers;

namespace {

// Rows of the picture that hold ink: the text lines.
std::vector<bool> InkRows(const Ink& ink) {
  std::vector<bool> rows(static_cast<std::size_t>(ink.height), false);
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x)
      if (ink.At(x, y)) {
        rows[static_cast<std::size_t>(y)] = true;
        break;
      }
  return rows;
}

// The middle rows of the picture's text lines (runs of inked rows).
std::vector<int> LineMiddles(const Ink& ink) {
  const std::vector<bool> rows = InkRows(ink);
  std::vector<int> middles;
  for (std::size_t y = 0; y < rows.size();) {
    if (!rows[y]) {
      ++y;
      continue;
    }
    const std::size_t top = y;
    while (y < rows.size() && rows[y]) ++y;
    middles.push_back(static_cast<int>((top + y - 1) / 2));
  }
  return middles;
}

}  // namespace

TEST(CardGameExports, BlackjackPicturesOpenInTheirReaders) {
  for (const char* program : {"gs", "xmllint", "rsvg-convert", "identify"})
    if (!Have(program)) GTEST_SKIP() << program << " is not installed";
  const char* home = std::getenv("MORVANTA_HOME");
  const std::filesystem::path dir = std::filesystem::path(home ? home : "/tmp") /
                                    ("cardgame-exports-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string winrun = std::string(MORVANTA_BINARY_DIR) + "/winrun ";
  const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE ";
  // A round (the hands, the hole card in its own colour) and a shoe (the
  // gains, round lists and the dealer's totals).
  for (const char* commands : {"--cmd 636", "--cmd 697"}) {
    SCOPED_TRACE(commands);
    const std::string b = (dir / (commands + 6)).string();
    const Result run =
        Shell(winrun + "blackjack --size 360x270 --cmd 160 --set 211=4711 --click 91 " + commands +
              " --export-eps " + b + ".eps --export-svg " + b + ".svg --export-bmp " + b +
              ".bmp --export-emf " + b + ".emf >/dev/null");
    ASSERT_EQ(run.status, 0) << run.out;
    const Result ps = Shell(gs + "-sDEVICE=nullpage " + b + ".eps");
    EXPECT_EQ(ps.status, 0) << ps.out;
    EXPECT_EQ(ps.out.find("Error"), std::string::npos) << ps.out;
    const Result xml = Shell("xmllint --noout " + b + ".svg");
    EXPECT_EQ(xml.status, 0) << xml.out;
    ASSERT_EQ(Shell("rsvg-convert -o " + b + "-svg.png " + b + ".svg").status, 0);
    EXPECT_EQ(Shell("identify -format '%w %h' " + b + "-svg.png").out, "360 270");
    EXPECT_EQ(Shell("identify -format '%w %h' " + b + ".bmp").out, "360 270");
    const std::string m = Bytes(b + ".emf");
    ASSERT_GT(m.size(), 108u);
    EXPECT_EQ(m.substr(40, 4), " EMF");
    ASSERT_EQ(
        Shell(gs + "-dEPSCrop -r96 -sDEVICE=png16m -sOutputFile=" + b + "-eps.png " + b + ".eps")
            .status,
        0);
    ASSERT_TRUE(RenderEmf(b + ".emf", b + "-emf.png", 360, 270));
    const Ink screen = ReadInk(b + ".bmp");
    ASSERT_EQ(screen.width, 360);
    for (const char* reader : {"eps", "svg", "emf"}) {
      const Ink file = ReadInk(b + "-" + reader + ".png");
      ASSERT_GT(file.width, 0) << reader;
      // The same lines, each within a few pixels of the screen's (the
      // readers' faces sit a little higher or lower in the line).
      const std::vector<int> a = LineMiddles(screen), f = LineMiddles(file);
      ASSERT_EQ(a.size(), f.size()) << reader;
      for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], f[i], 3) << reader << " " << i;
    }
  }
  std::filesystem::remove_all(dir);
}
