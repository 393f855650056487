// The simulations' exports open in their readers and show the screen's
// picture: one trial of each kind, as winrun draws it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Result {
  int status = 0;
  std::string out;
};

Result Shell(const std::string& cmd) {
  Result r;
  if (std::FILE* p = popen((cmd + " 2>&1").c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.out += buf;
    r.status = pclose(p);
  }
  return r;
}

bool Have(const char* program) {
  return Shell(std::string("command -v ") + program + " >/dev/null").status == 0;
}


// A picture as a mask of its dark ink (texts, axes, outlines, with the
// half-covered pixels of a reader's smoothed line): every channel below
// two thirds, so coloured fills and grey label boxes are not ink.
struct Ink {
  int width = 0, height = 0;
  std::vector<char> on;
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && on[y * width + x];
  }
};

Ink ReadInk(const std::string& file) {
  Ink ink;
  std::string out;
  int status = -1;
  if (std::FILE* p = popen(
          ("convert '" + file + "' -background white -flatten -depth 8 ppm:- 2>/dev/null").c_str(),
          "r")) {
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    status = pclose(p);
  }
  int maxval = 0, used = 0;
  if (status != 0 ||
      std::sscanf(out.c_str(), "P6 %d %d %d%n", &ink.width, &ink.height, &maxval, &used) < 3)
    return {};
  const std::size_t start = static_cast<std::size_t>(used) + 1;
  if (out.size() < start + 3u * ink.width * ink.height) return {};
  ink.on.resize(static_cast<std::size_t>(ink.width) * ink.height);
  for (std::size_t i = 0; i < ink.on.size(); ++i) {
    const auto* px = reinterpret_cast<const unsigned char*>(out.data() + start + 3 * i);
    ink.on[i] = std::max({px[0], px[1], px[2]}) < 170;
  }
  return ink;
}

// Whether the ink at (x, y) lies on a straight run of 8 pixels across or
// down: a rule, an axis or an outline rather than a letter.
bool OnRule(const Ink& ink, int x, int y) {
  const auto run = [&](int dx, int dy) {
    int n = 1;
    for (int k = 1; k < 8 && ink.At(x + k * dx, y + k * dy); ++k) ++n;
    for (int k = 1; k < 8 && ink.At(x - k * dx, y - k * dy); ++k) ++n;
    return n;
  };
  return run(1, 0) >= 8 || run(0, 1) >= 8;
}

// The share of a's letter ink (ink off the rules) with no ink of b within
// one pixel: the letters of a text set in other widths fall off the
// screen's by whole pixels, while the lines' own colours and the readers'
// smoothing do not count.
double Unmatched(const Ink& a, const Ink& b) {
  int total = 0, missing = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (!a.At(x, y) || OnRule(a, x, y)) continue;
      ++total;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) near = b.At(x + dx, y + dy);
      missing += !near;
    }
  return total ? static_cast<double>(missing) / total : 1;
}

// The metafile drawn as its reader draws it, at the screen's size.
}  // namespace

TEST(SimExports, EveryKindWritesFilesTheirReadersOpenAndMatchTheScreen) {
  for (const char* program : {"gs", "xmllint", "rsvg-convert", "identify", "convert"})
    if (!Have(program)) GTEST_SKIP() << program << " is not installed";
  const char* home = std::getenv("MORVANTA_HOME");
  const std::filesystem::path dir =
      std::filesystem::path(home ? home : "/tmp") / ("sim-exports-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string winrun = std::string(MORVANTA_BINARY_DIR) + "/winrun ";
  for (const char* kind : {"dice", "cards", "craps", "candy", "coins", "binrun", "penney", "ruin",
                           "simfirstace", "simdecay", "simrepeat", "simcompleteset", "records"}) {
    SCOPED_TRACE(kind);
    const std::string base = (dir / kind).string();
    const Result run = Shell(winrun + kind + " --size 360x270 --cmd 160 --set 211=99 --click 91" +
                             " --cmd 636 --export-eps " + base + ".eps --export-svg " + base +
                             ".svg --export-bmp " + base + ".bmp >/dev/null");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE ";
    const Result ps = Shell(gs + "-sDEVICE=nullpage " + base + ".eps");
    EXPECT_EQ(ps.status, 0) << ps.out;
    EXPECT_EQ(ps.out.find("Error"), std::string::npos) << ps.out;
    EXPECT_EQ(Shell("xmllint --noout " + base + ".svg").status, 0);
    ASSERT_EQ(Shell("rsvg-convert -o " + base + "-svg.png " + base + ".svg").status, 0);
    ASSERT_EQ(Shell(gs + "-dEPSCrop -r96 -sDEVICE=png16m -dTextAlphaBits=4 " +
                    "-dGraphicsAlphaBits=4 -sOutputFile=" + base + "-eps.png " + base + ".eps")
                  .status,
              0);
    const Ink screen = ReadInk(base + ".bmp");
    ASSERT_EQ(screen.width, 360);
    // The candies are bright colours with white letters, the ruin's letters
    // red: no dark ink to compare.
    if (std::string(kind) == "candy" || std::string(kind) == "ruin") continue;
    for (const char* reader : {"eps", "svg"}) {
      const Ink file = ReadInk(base + "-" + reader + ".png");
      ASSERT_GT(file.width, 0) << reader;
      EXPECT_LT(Unmatched(screen, file), 0.25) << reader;
      EXPECT_LT(Unmatched(file, screen), 0.35) << reader;
    }
  }
  std::filesystem::remove_all(dir);
}
