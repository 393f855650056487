// The discrete distribution windows' pictures, exported from the command
// line in each format, open in their readers and show the screen's texts
// and lines: Ghostscript takes the EPS with its ink inside the bounding
// box, xmllint and the SVG renderer take the SVG, ImageMagick reads the BMP
// at the window's size, and the metafile drawn by its reader matches the
// screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/export_readers.h"

using namespace export_readers;

TEST(DiscreteExports, EveryWindowWritesFilesTheirReadersOpen) {
  for (const char* program : {"gs", "xmllint", "rsvg-convert", "identify"})
    if (!Have(program)) GTEST_SKIP() << program << " is not installed";
  const char* home = std::getenv("MORVANTA_HOME");
  const std::filesystem::path dir = std::filesystem::path(home ? home : "/tmp") /
                                    ("discrete-exports-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Every window draws through the same base; these five show all it
  // draws: the normal overlay, the value labels and the averages' "k/n"
  // labels, the cumulative view, a wide table of thin bars, and labels
  // wider than their bars, of which each output leaves out the same ones.
  ASSERT_NO_FATAL_FAILURE(ExpectWinrunExportsShowTheScreen(
      dir,
      {{"binomial", "--cmd 556"},
       {"diceaverage", "--cmd 551 --cmd 556"},
       {"run", "--cmd 595"},
       {"repetition", ""},
       {"binomial", "--cmd 623 --set 211=1/3 --set 212=400 --click 1 --cmd 551"}},
      "the bars and labels reach across the picture"));
  std::filesystem::remove_all(dir);
}
