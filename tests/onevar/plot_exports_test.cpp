// Every picture of one-variable statistics, exported from the command line in
// each format a student puts into notes, opens in the programs that read it:
// Ghostscript takes the EPS with its ink inside the bounding box, xmllint and
// the SVG renderer take the SVG, ImageMagick reads the BMP at the window's
// size, and the metafile holds its header and end records. The normal
// distribution windows join them.
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/export_readers.h"

namespace {

using namespace export_readers;

struct Kind {
  const char* name;
  const char* args;  // after the kind; "@" stands for the data file
};

// The distribution windows draw no data: the normal window with a
// two-tailed test's shading and critical lines, the demonstration as it
// opens. The scatter plot with a least-squares line and a logarithmic
// curve and their legend. One test a kind, so the kinds run side by side.
const Kind kKinds[] = {
    {"histogram", "@"},
    {"boxplot", "@"},
    {"timeplot", "@"},
    {"piechart", "@"},
    {"anova", "@"},
    {"anovaintervals", "@"},
    {"qqplot", "@"},
    {"normalplot", "@"},
    {"normal", " --cmd 660 --click 617 --set 274=1"},
    {"normaldemo", ""},
    {"scatter2", "@ --cmd 581 --cmd 613 --cmd 581"},
    {"scatter3", "@ --cmd 855 --cmd 570 --cmd 596"},
};

class PlotKindExports : public ::testing::TestWithParam<Kind> {};

TEST_P(PlotKindExports, EveryKindWritesFilesTheirReadersOpen) {
  for (const char* program : {"gs", "xmllint", "rsvg-convert", "identify"})
    if (!Have(program)) GTEST_SKIP() << program << " is not installed";
  const Kind& kind = GetParam();
  const char* home = std::getenv("MORVANTA_HOME");
  const std::filesystem::path dir =
      std::filesystem::path(home ? home : "/tmp") / ("plot-exports-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path data = dir / "data.txt";
  std::ofstream(data) << "1 2 3\n2 3 5\n3 5 6\n4 4 8\n5 6 9\n6 4 7\n2.5 3.5 12\n";
  std::string args = kind.args;
  if (!args.empty() && args[0] == '@') args = " --data " + data.string() + args.substr(1);
  const std::string b = (dir / kind.name).string();
  const Result run = Shell(std::string(MORVANTA_BINARY_DIR) + "/winrun " + kind.name + args +
                           " --size 360x270" + " --export-eps " + b + ".eps --export-svg " + b +
                           ".svg --export-bmp " + b + ".bmp --export-emf " + b + ".emf >/dev/null");
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_NO_FATAL_FAILURE(ExpectExportsShowTheScreen(b, 4, "the picture has ink across it"));
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlotKindExports, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& i) { return i.param.name; });

}  // namespace
