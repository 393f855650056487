// The throwing windows' pictures, exported from the command line in each
// format, open in their readers and show the screen's picture: the dart
// board with its darts, the floor of squares with its pennies and the
// ruled floor with its needles. The pictures hold shapes, not letters, so
// they are compared by colour: nearly every pixel of the screen has one of
// its colour within a pixel in the file, and the other way round.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/export_readers.h"

using namespace export_readers;

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* At(int x, int y) const {
    return rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x);
  }
};

Picture ReadPicture(const std::string& file) {
  Picture p;
  // Binary output: read whole, not line by line.
  Result r;
  r.status = -1;
  if (std::FILE* f = popen(
          ("convert '" + file + "' -background white -flatten -depth 8 ppm:- 2>/dev/null").c_str(),
          "r")) {
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) r.out.append(buf, n);
    r.status = pclose(f);
  }
  int maxval = 0, used = 0;
  if (r.status != 0 ||
      std::sscanf(r.out.c_str(), "P6 %d %d %d%n", &p.width, &p.height, &maxval, &used) < 3)
    return {};
  const std::size_t start = static_cast<std::size_t>(used) + 1;
  const std::size_t n = 3u * p.width * p.height;
  if (r.out.size() < start + n) return {};
  p.rgb.assign(r.out.begin() + static_cast<std::ptrdiff_t>(start),
               r.out.begin() + static_cast<std::ptrdiff_t>(start + n));
  return p;
}

bool Close(const unsigned char* p, const unsigned char* q) {
  return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 60;
}

// The share of a's pixels with no pixel of b within one pixel of nearly
// the same colour (the readers smooth edges; a misplaced or missing shape
// leaves its pixels unmatched; dark lines match dark lines). The window's background and white are
// the same paper: a metafile leaves its background to the reader's page. The pictures are compared
// where both have pixels (an EPS at 96 dpi may lose the last row to its whole-point box).
double Unmatched(const Picture& a, const Picture& b, const unsigned char* paper) {
  static const unsigned char kWhite[3] = {255, 255, 255};
  const auto same = [&](const unsigned char* p, const unsigned char* q) {
    const bool pPaper = Close(p, paper) || Close(p, kWhite);
    const bool qPaper = Close(q, paper) || Close(q, kWhite);
    if (pPaper || qPaper) return pPaper && qPaper;
    // A one-pixel line that a reader smooths over two pixels turns grey.
    const auto dark = [](const unsigned char* c) { return std::max({c[0], c[1], c[2]}) < 150; };
    return Close(p, q) || (dark(p) && dark(q));
  };
  const int w = std::min(a.width, b.width), h = std::min(a.height, b.height);
  if (w < a.width - 1 || h < a.height - 1 || w == 0) return 1;
  int missing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int u = x + dx, v = y + dy;
          if (u < 0 || v < 0 || u >= w || v >= h) continue;
          near = same(a.At(x, y), b.At(u, v));
        }
      missing += !near;
    }
  return static_cast<double>(missing) / (w * h);
}

}  // namespace

TEST(ThrowExports, EveryWindowWritesFilesTheirReadersOpenAndMatchTheScreen) {
  for (const char* program : {"gs", "xmllint", "rsvg-convert", "identify", "convert"})
    if (!Have(program)) GTEST_SKIP() << program << " is not installed";
  const char* home = std::getenv("MORVANTA_HOME");
  const std::filesystem::path dir =
      std::filesystem::path(home ? home : "/tmp") / ("throw-exports-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string winrun = std::string(MORVANTA_BINARY_DIR) + "/winrun ";
  // Animation off (632); a wait for thirty darts in the target, a wait for three pennies inside a
  // square, a wait for two needles crossing the grid.
  const std::pair<const char*, const char*> kinds[] = {
      {"darts", "--cmd 701 --cmd 638 --set 211=30 --click 1 --cmd 636"},
      {"pennies", "--cmd 638 --set 211=3 --click 1 --cmd 636"},
      {"needlegrid", "--cmd 638 --set 211=2 --click 1 --cmd 636"}};
  const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE ";
  for (const auto& [kind, commands] : kinds) {
    SCOPED_TRACE(kind);
    const std::string b = (dir / kind).string();
    const Result run =
        Shell(winrun + kind + " --size 360x270 --cmd 632 --cmd 160 --set 211=99 --click 91 " +
              commands + " --export-eps " + b + ".eps --export-svg " + b + ".svg --export-bmp " +
              b + ".bmp --export-emf " + b + ".emf >/dev/null");
    ASSERT_EQ(run.status, 0) << run.out;
    const Result ps = Shell(gs + "-sDEVICE=nullpage " + b + ".eps");
    EXPECT_EQ(ps.status, 0) << ps.out;
    EXPECT_EQ(ps.out.find("Error"), std::string::npos) << ps.out;
    EXPECT_EQ(Shell("xmllint --noout " + b + ".svg").status, 0);
    ASSERT_EQ(Shell("rsvg-convert -o " + b + "-svg.png " + b + ".svg").status, 0);
    ASSERT_EQ(Shell(gs + "-dEPSCrop -r96 -sDEVICE=png16m -dGraphicsAlphaBits=4 -sOutputFile=" + b +
                    "-eps.png " + b + ".eps")
                  .status,
              0);
    ASSERT_TRUE(RenderEmf(b + ".emf", b + "-emf.png", 360, 270));
    const Picture screen = ReadPicture(b + ".bmp");
    ASSERT_EQ(screen.width, 360);
    for (const char* reader : {"eps", "svg", "emf"}) {
      const Picture file = ReadPicture(b + "-" + reader + ".png");
      ASSERT_EQ(file.width, 360) << reader;
      const unsigned char* paper = screen.At(0, 0);
      // A reader's smoothing blends the colours along each edge (under 3 %
      // of the pixels so far); a shape moved by its size or left out
      // leaves more.
      EXPECT_LT(Unmatched(screen, file, paper), 0.02) << reader;
      EXPECT_LT(Unmatched(file, screen, paper), 0.05) << reader;
    }
  }
  std::filesystem::remove_all(dir);
}
