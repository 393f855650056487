// The discrete distribution windows' pictures, exported from the command
// line in each format, open in their readers and show the screen's texts
// and lines: Ghostscript takes the EPS with its ink inside the bounding
// box, xmllint and the SVG renderer take the SVG, ImageMagick reads the BMP
// at the window's size, and the metafile drawn by its reader matches the
// screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include "probability/export_readers.h"

using namespace export_readers;

TEST(DiscreteExports, EveryWindowWritesFilesTheirReadersOpen) {
  for (const char* program : {"gs", "xmllint", "rsvg-convert", "identify"})
    if (!Have(program)) GTEST_SKIP() << program << " is not installed";
  const char* home = std::getenv("MORVANTA_HOME");
  const std::filesystem::path dir = std::filesystem::path(home ? home : "/tmp") /
                                    ("discrete-exports-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string winrun = std::string(MORVANTA_BINARY_DIR) + "/winrun ";
  // Every window draws through the same base; these four show all it
  // draws: the normal overlay, the value labels and the averages' "k/n"
  // labels, the cumulative view, and a wide table of thin bars.
  const std::pair<const char*, const char*> kinds[] = {{"binomial", "--cmd 556"},
                                                       {"diceaverage", "--cmd 551 --cmd 556"},
                                                       {"run", "--cmd 595"},
                                                       {"repetition", ""}};
  for (const auto& [kind, commands] : kinds) {
    SCOPED_TRACE(kind);
    const std::filesystem::path base = dir / kind;
    const std::string eps = base.string() + ".eps";
    const std::string svg = base.string() + ".svg";
    const std::string bmp = base.string() + ".bmp";
    const std::string emf = base.string() + ".emf";
    const Result run = Shell(winrun + kind + " --size 360x270 " + commands + " --export-eps " +
                             eps + " --export-svg " + svg + " --export-bmp " + bmp +
                             " --export-emf " + emf + " >/dev/null");
    ASSERT_EQ(run.status, 0) << run.out;

    const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE ";
    const Result ps = Shell(gs + "-sDEVICE=nullpage " + eps);
    EXPECT_EQ(ps.status, 0) << ps.out;
    EXPECT_EQ(ps.out.find("Error"), std::string::npos) << ps.out;
    const std::string text = Bytes(eps);
    int w = 0, h = 0;
    const auto at = text.find("%%BoundingBox: 0 0 ");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::sscanf(text.c_str() + at, "%%%%BoundingBox: 0 0 %d %d", &w, &h), 2);
    const Result box = Shell(gs + "-sDEVICE=bbox " + eps);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const auto b = box.out.find("%%BoundingBox:");
    ASSERT_NE(b, std::string::npos) << box.out;
    ASSERT_EQ(std::sscanf(box.out.c_str() + b, "%%%%BoundingBox: %d %d %d %d", &x0, &y0, &x1, &y1),
              4);
    EXPECT_GE(x0, 0);
    EXPECT_GE(y0, 0);
    EXPECT_LE(x1, w);
    EXPECT_LE(y1, h);
    EXPECT_GT(x1 - x0, w / 2) << "the bars and labels reach across the picture";

    EXPECT_EQ(Shell("xmllint --noout " + svg).status, 0);
    const Result render = Shell("rsvg-convert -o " + base.string() + "-svg.png " + svg);
    EXPECT_EQ(render.status, 0) << render.out;
    EXPECT_EQ(Shell("identify -format '%w %h' " + base.string() + "-svg.png").out, "360 270");
    EXPECT_EQ(Shell("identify -format '%w %h' " + bmp).out, "360 270");

    const std::string m = Bytes(emf);
    ASSERT_GT(m.size(), 108u);
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(m.substr(40, 4), " EMF");
    EXPECT_EQ(static_cast<unsigned char>(m[m.size() - 20]), 14);

    // Each file drawn by its reader shows the screen's texts where the
    // screen has them.
    const Ink screen = ReadInk(bmp);
    ASSERT_EQ(screen.width, 360);
    ASSERT_TRUE(Shell(gs + "-dEPSCrop -r96 -sDEVICE=png16m -dTextAlphaBits=4 " +
                      "-dGraphicsAlphaBits=4 -sOutputFile=" + base.string() + "-eps.png " + eps)
                    .status == 0);
    ASSERT_TRUE(RenderEmf(emf, base.string() + "-emf.png", 360, 270));
    for (const char* reader : {"eps", "svg", "emf"}) {
      const Ink file = ReadInk(base.string() + "-" + reader + ".png");
      ASSERT_GT(file.width, 0) << reader;
      EXPECT_LT(Unmatched(screen, file), 0.25) << reader;
      EXPECT_LT(Unmatched(file, screen), 0.35) << reader;
    }
  }
  std::filesystem::remove_all(dir);
}
