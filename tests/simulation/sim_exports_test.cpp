// The simulations' exports open in their readers and show the screen's
// picture: one trial of each kind, as winrun draws it.
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/export_readers.h"

using namespace export_readers;

namespace {

// One test a kind, so the kinds run side by side.
const char* const kKinds[] = {
    "dice",    "cards", "craps",       "candy",       "coins",     "binrun",
    "penney",  "ruin",  "simfirstace", "simdecay",    "simrepeat", "simcompleteset",
    "records", "walk",  "spinners",    "sumintegers", "sumreals",  "permutations"};

// The parameter is a kind's name. It serves as winrun's first argument, as the base name of the
// files written and, through the generator below, as the test's name.
class SimKindExports : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(SimKindExports, EveryKindWritesFilesTheirReadersOpenAndMatchTheScreen) {
  // A missing tool skips the test instead of failing it, and the check comes before any folder is
  // made, so a skip leaves nothing behind.
  for (const char* program : {"gs", "xmllint", "rsvg-convert", "identify", "convert"})
    if (!Have(program)) GTEST_SKIP() << program << " is not installed";
  const char* kind = GetParam();
  const char* home = std::getenv("MORVANTA_HOME");
  // The process id keeps apart the folders of test processes running at the same time, since each
  // test deletes its whole folder when done.
  const std::filesystem::path dir =
      std::filesystem::path(home ? home : "/tmp") / ("sim-exports-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string winrun = std::string(MORVANTA_BINARY_DIR) + "/winrun ";
  const std::string base = (dir / kind).string();
  const Result run = Shell(winrun + kind + " --size 360x270 --cmd 160 --set 211=99 --click 91" +
                           " --cmd 636 --export-eps " + base + ".eps --export-svg " + base +
                           ".svg --export-bmp " + base + ".bmp >/dev/null");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE ";
  // The nullpage device runs the PostScript without producing an image, so this step tests only
  // that the file is accepted. Both the exit status and the printed text are checked.
  const Result ps = Shell(gs + "-sDEVICE=nullpage " + base + ".eps");
  EXPECT_EQ(ps.status, 0) << ps.out;
  EXPECT_EQ(ps.out.find("Error"), std::string::npos) << ps.out;
  EXPECT_EQ(Shell("xmllint --noout " + base + ".svg").status, 0);
  ASSERT_EQ(Shell("rsvg-convert -o " + base + "-svg.png " + base + ".svg").status, 0);
  // At 96 dots per inch 3 points become 4 pixels, so a picture 270 points wide comes out 360
  // pixels wide, like the bitmap. EPSCrop cuts the page to the bounding box.
  ASSERT_EQ(Shell(gs + "-dEPSCrop -r96 -sDEVICE=png16m -dTextAlphaBits=4 " +
                  "-dGraphicsAlphaBits=4 -sOutputFile=" + base + "-eps.png " + base + ".eps")
                .status,
            0);
  const Ink screen = ReadInk(base + ".bmp");
  ASSERT_EQ(screen.width, 360);
  // The candies are bright colours with white letters, the ruin's letters
  // and the sums' terms red: no dark ink to compare.
  const std::string k = kind;
  // These kinds have still passed the reader checks above. The early return must delete the folder
  // itself.
  if (k == "candy" || k == "ruin" || k == "sumintegers" || k == "sumreals") {
    std::filesystem::remove_all(dir);
    return;
  }
  // Each file is compared in both directions, with the looser limit, 0.35 against 0.25, when the
  // file comes first.
  for (const char* reader : {"eps", "svg"}) {
    const Ink file = ReadInk(base + "-" + reader + ".png");
    ASSERT_GT(file.width, 0) << reader;
    EXPECT_LT(Unmatched(screen, file), 0.25) << reader;
    EXPECT_LT(Unmatched(file, screen), 0.35) << reader;
  }
  // A failed ASSERT returns before this line and leaves the files to look at; a failed EXPECT does
  // not.
  std::filesystem::remove_all(dir);
}

// GoogleTest allows only letters, digits and underscores in these names, and no duplicates, so a
// new kind must keep to that.
INSTANTIATE_TEST_SUITE_P(Kinds, SimKindExports, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<const char*>& i) { return i.param; });

// The metafile of a permutation's grid, drawn by its reader, shows the
// screen's numbers (the EPS and SVG are compared above).
TEST(SimExports, PermutationMetafileShowsTheScreen) {
  for (const char* program : {"rsvg-convert", "convert"})
    if (!Have(program)) GTEST_SKIP() << program << " is not installed";
  const char* home = std::getenv("MORVANTA_HOME");
  const std::filesystem::path dir =
      std::filesystem::path(home ? home : "/tmp") / ("perm-exports-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string b = (dir / "perm").string();
  const Result run = Shell(std::string(MORVANTA_BINARY_DIR) +
                           "/winrun permutations --size 360x270 --cmd 160 --set 211=99 --click 91 "
                           "--cmd 623 --set 211=100 --click 1 --cmd 636 --export-bmp " +
                           b + ".bmp --export-emf " + b + ".emf >/dev/null");
  ASSERT_EQ(run.status, 0) << run.out;
  // The size must stay that of --size above, or the two pictures no longer line up.
  ASSERT_TRUE(RenderEmf(b + ".emf", b + "-emf.png", 360, 270));
  const Ink screen = ReadInk(b + ".bmp");
  const Ink file = ReadInk(b + "-emf.png");
  ASSERT_EQ(screen.width, 360);
  ASSERT_GT(file.width, 0);
  EXPECT_LT(Unmatched(screen, file), 0.25);
  EXPECT_LT(Unmatched(file, screen), 0.35);
  std::filesystem::remove_all(dir);
}
