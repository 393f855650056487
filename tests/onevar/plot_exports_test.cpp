// Every picture of one-variable statistics, exported from the command line in
// each format a student puts into notes, opens in the programs that read it:
// Ghostscript takes the EPS with its ink inside the bounding box, xmllint and
// the SVG renderer take the SVG, ImageMagick reads the BMP at the window's
// size, and the metafile holds its header and end records.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

std::string Bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PlotExports, EveryKindWritesFilesTheirReadersOpen) {
  for (const char* program : {"gs", "xmllint", "rsvg-convert", "identify"})
    if (!Have(program)) GTEST_SKIP() << program << " is not installed";
  const char* home = std::getenv("MORVANTA_HOME");
  const std::filesystem::path dir =
      std::filesystem::path(home ? home : "/tmp") / ("plot-exports-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path data = dir / "data.txt";
  std::ofstream(data) << "1 2 3\n2 3 5\n3 5 6\n4 4 8\n5 6 9\n6 4 7\n2.5 3.5 12\n";
  const std::string winrun = std::string(MORVANTA_BINARY_DIR) + "/winrun ";
  for (const char* kind : {"histogram", "boxplot", "timeplot", "piechart", "anova",
                           "anovaintervals", "qqplot", "normalplot"}) {
    SCOPED_TRACE(kind);
    const std::filesystem::path base = dir / kind;
    const std::string eps = base.string() + ".eps";
    const std::string svg = base.string() + ".svg";
    const std::string bmp = base.string() + ".bmp";
    const std::string emf = base.string() + ".emf";
    const Result run = Shell(winrun + kind + " --data " + data.string() + " --size 360x270" +
                             " --export-eps " + eps + " --export-svg " + svg + " --export-bmp " +
                             bmp + " --export-emf " + emf + " >/dev/null");
    ASSERT_EQ(run.status, 0) << run.out;

    const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE ";
    const Result ps = Shell(gs + "-sDEVICE=nullpage " + eps);
    EXPECT_EQ(ps.status, 0) << ps.out;
    EXPECT_EQ(ps.out.find("Error"), std::string::npos) << ps.out;
    // The ink lies inside the declared box.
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
    EXPECT_GT(x1 - x0, w / 4) << "the picture has ink across it";

    const Result xml = Shell("xmllint --noout " + svg);
    EXPECT_EQ(xml.status, 0) << xml.out;
    const Result render = Shell("rsvg-convert -o " + base.string() + "-svg.png " + svg);
    EXPECT_EQ(render.status, 0) << render.out;
    EXPECT_EQ(Shell("identify -format '%w %h' " + base.string() + "-svg.png").out, "360 270");

    EXPECT_EQ(Shell("identify -format '%w %h' " + bmp).out, "360 270");

    // An enhanced metafile starts with its header record (type 1) and its
    // signature, and ends with the end-of-file record (type 14).
    const std::string m = Bytes(emf);
    ASSERT_GT(m.size(), 108u);
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(m.substr(40, 4), " EMF");
    EXPECT_EQ(static_cast<unsigned char>(m[m.size() - 20]), 14);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
