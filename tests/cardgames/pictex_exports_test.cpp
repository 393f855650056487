// The card windows' File > Export graphics > PiCTeX, run from the menu as a
// user runs it: the file compiles with pdflatex, and the page, drawn at the
// screen's resolution, holds the screen's text lines where the screen has
// them, as wide as there, set in an embedded fixed-pitch TeX face (in
// black: PiCTeX has no colours).
#include <gtest/gtest.h>

#include "common/export_readers.h"

using namespace export_readers;

namespace {

// One text line of a picture: its inked rows and columns.
struct Band {
  int top, bottom, left, right;
};

std::vector<Band> Bands(const Ink& ink) {
  std::vector<Band> bands;
  for (int y = 0; y < ink.height;) {
    const auto inked = [&](int row) {
      for (int x = 0; x < ink.width; ++x)
        if (ink.At(x, row)) return true;
      return false;
    };
    if (!inked(y)) {
      ++y;
      continue;
    }
    Band b{y, y, ink.width, -1};
    while (y < ink.height && inked(y)) {
      for (int x = 0; x < ink.width; ++x)
        if (ink.At(x, y)) b.left = std::min(b.left, x), b.right = std::max(b.right, x);
      b.bottom = y++;
    }
    bands.push_back(b);
  }
  return bands;
}

}  // namespace

TEST(CardGamePiCTeX, TheMenusPiCTeXCompilesAndShowsTheScreensLines) {
  for (const char* program : {"pdflatex", "pdftoppm", "pdffonts", "convert"})
    if (!Have(program)) GTEST_SKIP() << program << " is not installed";
  const std::filesystem::path dir = TestFolder("cardgame-pictex");
  const std::string winrun = std::string(MORVANTA_BINARY_DIR) + "/winrun ";
  // A blackjack round and shoe, a baccarat coup and shoe. The picture is
  // made 9.525 cm wide: 360 pixels at 96 dots an inch.
  const struct {
    const char* kind;
    const char* commands;
    const char* name;
  } cases[] = {
      {"blackjack", "--cmd 636", "bj-round"},
      {"blackjack", "--cmd 697", "bj-shoe"},
      {"baccarat", "--cmd 636", "bacc-coup"},
      {"baccarat", "--cmd 697", "bacc-shoe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string b = (dir / c.name).string();
    const Result run = Shell(winrun + c.kind + " --size 360x270 --cmd 160 --set 211=4711 " +
                             "--click 91 " + c.commands + " --cmd 70 --file " + b +
                             ".tex --set 252=1 --set 211=9.525 --export-bmp " + b + ".bmp");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("message: TeX file saved"), std::string::npos) << run.out;
    // LaTeX kind: the picture in box 1, on a page of its own size.
    std::ofstream(dir / (std::string(c.name) + "-page.tex"))
        << "\\documentclass{article}\n\\pagestyle{empty}\n\\begin{document}\n"
        << "\\input{" << c.name << "}\n"
        << "\\pdfpagewidth=\\wd1 \\pdfpageheight=\\ht1 \\advance\\pdfpageheight by\\dp1\n"
        << "\\hoffset=-1in \\voffset=-1in \\oddsidemargin=0pt \\topmargin=0pt\n"
        << "\\headheight=0pt \\headsep=0pt \\topskip=0pt \\parindent=0pt\n"
        << "\\box1\n\\end{document}\n";
    const std::string page = b + "-page";
    const Result tex = Shell("cd '" + dir.string() + "' && pdflatex -interaction=nonstopmode " +
                             "-halt-on-error " + c.name + "-page.tex");
    ASSERT_EQ(tex.status, 0) << tex.out << Bytes(b + ".tex");
    const Result fonts = Shell("pdffonts " + page + ".pdf");
    EXPECT_NE(fonts.out.find("CMTT10"), std::string::npos) << fonts.out;
    EXPECT_EQ(fonts.out.find(" no "), std::string::npos) << "a font left out\n" << fonts.out;
    ASSERT_EQ(Shell("pdftoppm -r 96 -png -singlefile " + page + ".pdf " + page).status, 0);
    // PiCTeX has no colours: the screen's coloured letters count as ink.
    const Ink screen = ReadInk(b + ".bmp", true);
    const Ink file = ReadInk(page + ".png");
    ASSERT_EQ(screen.width, 360);
    // The page is the picture and the half of a dot at each corner that
    // holds the picture's size.
    EXPECT_NEAR(file.width, 360, 4);
    EXPECT_NEAR(file.height, 270, 4);
    const std::vector<Band> a = Bands(screen), f = Bands(file);
    ASSERT_GT(a.size(), 1u);
    ASSERT_EQ(a.size(), f.size()) << Bytes(b + ".tex");
    for (std::size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR((a[i].top + a[i].bottom) / 2.0, (f[i].top + f[i].bottom) / 2.0, 3);
      EXPECT_NEAR(a[i].left, f[i].left, 3);
      EXPECT_NEAR(a[i].right, f[i].right, 4);
    }
  }
  std::filesystem::remove_all(dir);
}
