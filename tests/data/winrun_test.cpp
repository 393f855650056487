// winrun from outside, as its README shows it: a graph window with axes,
// ticks in multiples of pi and a polar grid, drawn offscreen into a PNG.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "common/comma_locale.h"
#include "common/run_tool.h"
#include "data/tbaswin.h"
#include "platform/bitmap.h"

namespace {

// An empty folder of this test process's own under the temporary folder.
std::string FreshDir(const std::string& prefix) {
  const std::string dir =
      std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

using testing_tools::RunWinrun;
using testing_tools::RunWinrunStatus;

// Whether some pixel within r of (x, y) has colour c.
bool Near(const ui::Bitmap& b, double x, double y, ui::Color c, int r = 1) {
  const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx)
      if (ui::PlainColor(b.GetPixel(cx + dx, cy + dy)) == ui::PlainColor(c)) return true;
  return false;
}

bool AnyIn(const ui::Bitmap& b, int left, int top, int right, int bottom, ui::Color c) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (ui::PlainColor(b.GetPixel(x, y)) == ui::PlainColor(c)) return true;
  return false;
}

}  // namespace

TEST(Winrun, DrawsAxesPiTicksAndAPolarGrid) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string png = dir + "/grid.png";
  const std::string log =
      RunWinrun("graph --size 400x300 --out " + png +
                " --cmd 320 --set 271=1 --set 251=1 --set 272=1 --set 276=1 --set 213=0"
                " --set 277=1 --set 212=PI/2 --set 281=0 --set 280=1 --set 218=12 --click 91");
  ASSERT_EQ(log.find("exit status"), std::string::npos) << log;

  // ImageMagick reads the file as a 400 x 300 picture.
  const std::string identify = "identify -format '%w %h' " + png + " 2>&1";
  std::string size;
  if (FILE* p = popen(identify.c_str(), "r")) {
    char buf[64] = {};
    if (std::fgets(buf, sizeof buf, p)) size = buf;
    EXPECT_EQ(pclose(p), 0) << size;
  }
  EXPECT_EQ(size, "400 300");

  ui::Bitmap b;
  ASSERT_TRUE(b.Load(png));
  ASSERT_EQ(b.Width(), 400);
  ASSERT_EQ(b.Height(), 300);

  // The colours of a graph window of this kind.
  TBasWin colours(nullptr, "colours");
  const ui::Color background = colours.RoleColor(0);
  const ui::Color axes = colours.RoleColor(3);
  const ui::Color grid = colours.RoleColor(10);
  ASSERT_NE(axes, grid);

  // x from -5 to 5 over pixels 0..399; y from -3.75 to 3.75 over 0..299.
  const double ppu = 399.0 / 10;
  const double ox = 5 * ppu, oy = 3.75 * (299.0 / 7.5);
  auto px = [&](double x) { return ox + x * ppu; };
  auto py = [&](double y) { return oy - y * (299.0 / 7.5); };

  EXPECT_TRUE(Near(b, px(-4), py(0), axes)) << "x axis";
  EXPECT_TRUE(Near(b, px(0), py(3), axes)) << "y axis";
  // Circles every pi/2 around the origin, rays every 30 degrees.
  const double pi = 3.14159265358979323846;
  for (double r : {pi / 2, pi}) {
    EXPECT_TRUE(Near(b, px(r * std::cos(pi / 4)), py(r * std::sin(pi / 4)), grid)) << r;
    EXPECT_TRUE(Near(b, px(r * std::cos(-0.8 * pi)), py(r * std::sin(-0.8 * pi)), grid)) << r;
  }
  EXPECT_TRUE(Near(b, px(3 * std::cos(pi / 3)), py(3 * std::sin(pi / 3)), grid)) << "60 degrees";
  EXPECT_TRUE(Near(b, px(3 * std::cos(5 * pi / 6)), py(3 * std::sin(5 * pi / 6)), grid))
      << "150 degrees";
  EXPECT_EQ(ui::PlainColor(b.GetPixel(static_cast<int>(px(2.3 * std::cos(pi / 12))),
                                      static_cast<int>(py(2.3 * std::sin(pi / 12))))),
            ui::PlainColor(background))
      << "between circles and rays";

  // Ticks at multiples of pi/2 (not at the integers), labels under them.
  EXPECT_TRUE(Near(b, px(pi / 2), py(0) - 3, axes, 0)) << "tick at pi/2";
  EXPECT_FALSE(AnyIn(b, int(px(1)) - 1, int(py(0)) - 4, int(px(1)) + 1, int(py(0)) - 2, axes))
      << "no tick at 1";
  EXPECT_TRUE(
      AnyIn(b, int(px(pi / 2)) - 12, int(py(0)) + 4, int(px(pi / 2)) + 12, int(py(0)) + 24, axes))
      << "a label under pi/2";
  std::filesystem::remove_all(dir);
}

TEST(Winrun, RefusesWhatItCannotDo) {
  EXPECT_NE(RunWinrun("nosuchkind").find("usage"), std::string::npos);
  // Asked for, the usage goes to standard output with status 0.
  const std::string help = RunWinrun("--help 2>/dev/null");
  EXPECT_NE(help.find("usage: winrun KIND"), std::string::npos) << help;
  EXPECT_NE(help.find("normalplot"), std::string::npos) << help;
  EXPECT_EQ(help.find("exit status"), std::string::npos) << help;
  EXPECT_NE(RunWinrun("grid --cmd 111").find("command 111 is greyed"), std::string::npos)
      << "Last window with nothing to go back to";
  EXPECT_NE(RunWinrun("grid --cmd 107 --set 211=1").find("opened no dialog"), std::string::npos);
  // Numbers with something after them are no numbers.
  for (const char* args : {"grid --size 400x300junk", "grid --size 400x300x2",
                           "graph --rclick 1,2,3", "graph --drag 1,2,3,4x", "grid --size 0x5"})
    EXPECT_NE(RunWinrun(args).find("cannot read the arguments"), std::string::npos) << args;
  // A result table is named as --texts names its file, and pictured only
  // while it shows.
  EXPECT_NE(RunWinrun("dice --result sums").find("cannot read the arguments"), std::string::npos);
  const std::string dir = FreshDir("winrun-result-");
  const std::string hidden =
      RunWinrun("dice --cmd 636 --result statistics --export-svg " + dir + "/s.svg");
  EXPECT_NE(hidden.find("no statistics window is showing"), std::string::npos) << hidden;
  EXPECT_NE(hidden.find("exit status"), std::string::npos) << hidden;
  EXPECT_FALSE(std::filesystem::exists(dir + "/s.svg"));
  std::filesystem::remove_all(dir);
}

// A text placed with a right click in text mode, then dragged: it is drawn
// where it was dropped and nowhere else. A right click elsewhere opens no
// dialog outside text mode.
TEST(Winrun, PlacesAndDragsAText) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-text-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string png = dir + "/text.png";
  const std::string log =
      RunWinrun("graph --size 300x200 --out " + png +
                " --cmd 123 --rclick 40,40 --set 211=WWWW --drag 45,45,185,135");
  ASSERT_EQ(log.find("exit status"), std::string::npos) << log;
  ui::Bitmap b;
  ASSERT_TRUE(b.Load(png));
  EXPECT_TRUE(AnyIn(b, 180, 130, 230, 150, ui::kBlack)) << "the text where it was dropped";
  EXPECT_FALSE(AnyIn(b, 30, 30, 80, 60, ui::kBlack)) << "and not where it was";
  std::filesystem::remove_all(dir);

  EXPECT_NE(RunWinrun("graph --rclick 40,40 --set 211=x").find("opened no dialog"),
            std::string::npos);
}

TEST(Winrun, WritesEachExportFormatWithoutDialogs) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-ex-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Each format twice into the same files: the second run replaces them
  // without asking.
  for (int run = 0; run < 2; ++run)
    for (const char* kind : {"grid", "graph"}) {
      std::string args = std::string(kind) + " --size 240x160 --cmd 109";
      for (const char* f : {"eps", "svg", "tex", "bmp"})
        args += std::string(" --export-") + f + " " + dir + "/" + kind + "." + f;
      const std::string log = RunWinrun(args);
      EXPECT_EQ(log.find("exit status"), std::string::npos) << log;
      for (const char* f : {"eps", "svg", "tex", "bmp"})
        EXPECT_TRUE(std::filesystem::exists(dir + "/" + kind + "." + f)) << kind << " " << f;
    }
  // The TeX file holds the axes, so the page was drawn, not only framed.
  std::ifstream tex(dir + "/graph.tex", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(tex)), {});
  EXPECT_NE(text.find("% x axis begin"), std::string::npos);
  // The graph window also writes metafiles; the grid window, below the
  // pictures layer, has no such command, which is an error with no file.
  const std::string emfLog = RunWinrun("graph --export-emf " + dir + "/g.emf");
  EXPECT_EQ(emfLog.find("exit status"), std::string::npos) << emfLog;
  EXPECT_GT(std::filesystem::file_size(dir + "/g.emf"), 108u);
  const std::string log = RunWinrun("grid --export-emf " + dir + "/grid.emf");
  EXPECT_NE(log.find("--export-emf is not available"), std::string::npos) << log;
  EXPECT_NE(log.find("exit status"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir + "/grid.emf"));
  // A file that cannot be written fails the run.
  const std::string bad = RunWinrun("graph --export-bmp " + dir + "/no/such/folder/x.bmp");
  EXPECT_NE(bad.find("message: cannot save file"), std::string::npos) << bad;
  EXPECT_NE(bad.find("exit status"), std::string::npos);
}

// The data table from outside: a text of numbers in, a sort and the text
// report, the report and the matrix file written to a folder.
TEST(Winrun, DataTableReadsTextRunsCommandsAndWritesItsReportAndFile) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-mat-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::FILE* f = std::fopen((dir + "/in.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("x y\n3 1\n1 2\n2 3\n", f);
    std::fclose(f);
  }
  const std::string log =
      RunWinrun("matrix --open " + dir + "/in.txt --cmd 508 --cmd 506 --texts " + dir + " --save " +
                dir + "/out.fma");
  ASSERT_EQ(log.find("exit status"), std::string::npos) << log;
  std::FILE* f = std::fopen((dir + "/matrix.txt").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string report;
  char buf[256];
  while (std::fgets(buf, sizeof buf, f)) report += buf;
  std::fclose(f);
  // The whole array sorted upwards, laid down the columns.
  EXPECT_EQ(report,
            "         x           y  \r\n"
            "    1.0000      2.0000  \r\n"
            "    1.0000      3.0000  \r\n"
            "    2.0000      3.0000  \r\n");
  EXPECT_EQ(std::filesystem::file_size(dir + "/out.fma"), 1102u + 80 + 60 + 2 * 29 + 3 + 280 + 4);
  // A damaged file is refused with its message and a failing status.
  const std::string bad = RunWinrun("matrix --open " + dir + "/in.txt.fma");
  EXPECT_NE(bad.find("exit status"), std::string::npos) << bad;
  std::filesystem::remove_all(dir);
}

static std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A step answers each dialog it opens, in turn: the TeX dialog with OK when
// given no answer, the question about an existing file with "yes" while
// the TeX dialog still takes the step's answer, and the notices print as
// messages. An answer no dialog takes fails the run; --texts makes its
// folder.
TEST(Winrun, AnswersTheDialogsOfAStepInTurn) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-turn-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream in(dir + "/in.txt", std::ios::binary);
    in << "x y\n3 1\n1 2\n2 3\n";
  }
  const std::string tex = dir + "/t.tex";
  const std::string open = "matrix --open " + dir + "/in.txt";
  std::string log = RunWinrun(open + " --cmd 650 --file " + tex);
  ASSERT_EQ(log.find("exit status"), std::string::npos) << log;
  ASSERT_TRUE(std::filesystem::exists(tex)) << log;
  EXPECT_NE(log.find("message: "), std::string::npos) << "the notice of the saved file";
  const std::string left = ReadFile(tex);

  log = RunWinrun(open + " --cmd 650 --set 263=1 --file " + tex + " --texts " + dir +
                  "/new/folder --cmd 506");
  ASSERT_EQ(log.find("exit status"), std::string::npos) << log;
  EXPECT_NE(log.find("message: overwrite existing file?"), std::string::npos) << log;
  const std::string right = ReadFile(tex);
  EXPECT_NE(right, left) << "the TeX dialog took the alignment";
  EXPECT_NE(right.find("{rr}"), std::string::npos) << right;
  EXPECT_TRUE(std::filesystem::exists(dir + "/new/folder/matrix.txt"));

  // Typed text arrives as UTF-8 and is held in the program's code page:
  // the SVG names the same two characters.
  const std::string svg = dir + "/text.svg";
  log = RunWinrun("graph --cmd 123 --rclick 120,80 --set '211=\xC3\xA9\xE2\x82\xAC' --export-svg " +
                  svg);
  ASSERT_EQ(log.find("exit status"), std::string::npos) << log;
  const std::string picture = ReadFile(svg);
  EXPECT_TRUE(picture.find("&#233;&#8364;") != std::string::npos ||
              picture.find("\xC3\xA9\xE2\x82\xAC") != std::string::npos)
      << picture;

  log = RunWinrun(open + " --cmd 650 --set 999=1 --file " + tex);
  EXPECT_NE(log.find("no dialog of the step has control 999"), std::string::npos) << log;
  EXPECT_NE(log.find("exit status"), std::string::npos) << log;
  std::filesystem::remove_all(dir);
}

// A file whose formula column would run 10^16 steps opens in the data
// windows with --stop-after: Q stops the recompute, the column stays
// undefined, the table stays open and the next command runs.
TEST(Winrun, StopKeyEndsALongFormulaOfAnOpenedFile) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-stop-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string fixture = std::string(MORVANTA_FIXTURES) + "/data/one_endless_loop.fma";
  std::string log = RunWinrun("matrix --open " + fixture + " --stop-after 0.5 --cmd 506 --texts " +
                              dir + " --save " + dir + "/kept.fma");
  ASSERT_EQ(log.find("exit status"), std::string::npos) << log;
  EXPECT_NE(log.find("stopped: --open " + fixture), std::string::npos) << log;
  // The report shows the quick column computed and the stopped one empty.
  const std::string report = ReadFile(dir + "/matrix.txt");
  EXPECT_NE(report.find("     1.000                   2.000  \r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("     3.000                   6.000  \r\n"), std::string::npos) << report;
  EXPECT_TRUE(std::filesystem::exists(dir + "/kept.fma"));

  log = RunWinrun("onevar --open " + fixture + " --stop-after 0.5 --cmd 506");
  EXPECT_EQ(log.find("exit status"), std::string::npos) << log;
  EXPECT_NE(log.find("stopped: --open"), std::string::npos) << log;
  // A quick file is not touched.
  log = RunWinrun("matrix --open " + std::string(MORVANTA_FIXTURES) +
                  "/data/one_v11.fma --stop-after 30 --cmd 506");
  EXPECT_EQ(log.find("stopped:"), std::string::npos) << log;
  EXPECT_EQ(log.find("exit status"), std::string::npos) << log;
  EXPECT_NE(RunWinrun("matrix --stop-after -1").find("cannot read the arguments"),
            std::string::npos);
  std::filesystem::remove_all(dir);
}

// A run of Many trials that would take hours is aborted where Q found it,
// as for a user; the steps after it run, a short run among them (100
// trials: milliseconds, where the key comes 8 s into each step, so even a
// loaded machine finishes it first).
TEST(Winrun, StopKeyEndsAManyRunAndTheNextStepsRun) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-many-" + std::to_string(::getpid()));
  const std::string log = RunWinrun(
      "dice --cmd 160 --set 211=12345 --click 91 --cmd 635 --set 211=1000000000 "
      "--click 1 --cmd 637 --cmd 635 --set 211=100 --click 1 --cmd 637 --cmd 639 "
      "--stop-after 8 --texts " +
      dir);
  ASSERT_EQ(log.find("exit status"), std::string::npos) << log;
  EXPECT_EQ(log.find("stopped: --cmd 637\n"), log.rfind("stopped:"))
      << "the long run only: " << log;
  std::istringstream stats(ReadFile(dir + "/statistics.txt"));
  long long value = 0, count = 0, total = 0;
  while (stats >> value >> count) total += count;
  EXPECT_EQ(total, 100);
  std::filesystem::remove_all(dir);
}

// --clipboard puts a file's text where Paste finds it: numbers in the data
// table, result strings in baccarat, shoes in blackjack (a UTF-8
// byte-order mark in front is no part of them); a missing file is refused.
// (Paste reads nothing in a text under ten characters.)
TEST(Winrun, PasteTakesTheClipboardFile) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-clip-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream(dir + "/two.txt", std::ios::binary) << "7 8\n9 10\n";
    std::ofstream(dir + "/results.txt", std::ios::binary) << "PBBPT;PPBPB";
  }
  std::string log =
      RunWinrun("matrix --clipboard " + dir + "/two.txt --cmd 99 --cmd 506 --texts " + dir);
  ASSERT_EQ(log.find("exit status"), std::string::npos) << log;
  const std::string report = ReadFile(dir + "/matrix.txt");
  EXPECT_NE(report.find("7.0000      8.0000"), std::string::npos) << report;
  EXPECT_NE(report.find("9.0000     10.0000"), std::string::npos) << report;

  log = RunWinrun("baccarat --clipboard " + dir + "/results.txt --cmd 99 --texts " + dir);
  ASSERT_EQ(log.find("exit status"), std::string::npos) << log;
  EXPECT_NE(ReadFile(dir + "/report.txt").find("PBBPT"), std::string::npos);

  // A UTF-8 file with its byte-order mark: the mark is not pasted.
  std::ofstream(dir + "/bom.txt", std::ios::binary) << "\xEF\xBB\xBFPBPPT;BBPBB";
  log = RunWinrun("baccarat --clipboard " + dir + "/bom.txt --cmd 99 --texts " + dir);
  ASSERT_EQ(log.find("exit status"), std::string::npos) << log;
  EXPECT_NE(ReadFile(dir + "/report.txt").find("PBPPT"), std::string::npos);
  std::string deck;
  for (int suit = 0; suit < 4; ++suit) deck += "A23456789TJQK";
  std::ofstream(dir + "/bom_shoe.txt", std::ios::binary) << "\xEF\xBB\xBF" + deck;
  log = RunWinrun("blackjack --clipboard " + dir + "/bom_shoe.txt --cmd 99 --texts " + dir);
  ASSERT_EQ(log.find("exit status"), std::string::npos) << log;
  EXPECT_NE(ReadFile(dir + "/report.txt").find("(A)23456789TJQK"), std::string::npos);

  log = RunWinrun("matrix --clipboard " + dir + "/none.txt --cmd 99");
  EXPECT_NE(log.find("cannot read the file"), std::string::npos) << log;
  EXPECT_NE(log.find("exit status"), std::string::npos) << log;
  std::filesystem::remove_all(dir);
}

// The answers of a command that shows a modeless dialog of its own go to
// that dialog even when another of the window's dialogs was made later or
// shows too: blackjack's insurance profiles take a seat and a profile.
TEST(Winrun, ModelessDialogsTakeTheStepsAnswers) {
  // The seed dialog, made later, still shows when the profiles come.
  const std::string log = RunWinrun(
      "blackjack --cmd 160 --set 211=4711 --click 91 --cmd 727 --set 252=1 --click 259 "
      "--cmd 727 --set 251=1");
  EXPECT_EQ(log.find("exit status"), std::string::npos) << log;
  EXPECT_EQ(log.find("has no control"), std::string::npos) << log;
}

// No dialog waits for a user: each kind of dialog a command can open is
// answered or refused, and the run ends. Each run has a time limit; a run
// that reaches it (status 124) is a dialog left waiting.
TEST(Winrun, NoDialogWaitsForAUser) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-wait-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    // Shoes pasted from another program, more than the text window holds
    // in their report: one deck each, in turn from a different card.
    std::ofstream shoes(dir + "/shoes.txt", std::ios::binary);
    const std::string deck = "A23456789TJQKA23456789TJQKA23456789TJQKA23456789TJQK";
    for (int s = 0; s < 300; ++s) shoes << deck.substr(s % 52) << deck.substr(0, s % 52) << ";\n";
  }
  struct Case {
    const char* dialog;
    std::string args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"font, axis scale", "normal --cmd 61", 0, ""},
      {"font, data table", "matrix --cmd 60", 0, ""},
      {"font, blackjack", "blackjack --cmd 63", 0, ""},
      {"font, answered", "normal --cmd 61 --set 211=Courier --set 212=14 --set 271=1 --click 1", 0,
       ""},
      {"font, cancelled", "normal --cmd 61 --set 212=14 --click 2", 0, ""},
      {"font, refused size", "normal --cmd 61 --set 212=huge", 1,
       "the font dialog did not take 212=huge"},
      {"font, no colour without effects", "normal --cmd 61 --set 213=1", 1,
       "no dialog of the step has control 213"},
      {"colour", "normal --cmd 200", 0, ""},
      {"template dialog", "normal --cmd 624", 0, ""},
      {"print format", "normal --cmd 304", 0, ""},
      {"print", "normal --cmd 303", 1, "--cmd 303 opened the print dialog; no --file answers it"},
      {"printer set-up", "normal --cmd 93", 1, "--cmd 93 opened the print dialog"},
      {"open text", "onevar --cmd 505", 1,
       "--cmd 505 opened a file dialog to open Text files (*.TXT); no --file answers it"},
      {"TeX output", "matrix --cmd 650", 1, "--cmd 650 opened a file dialog to save"},
      {"metafile", "normal --cmd 370", 1, "--cmd 370 opened a file dialog to save"},
      {"many shoes' report", "baccarat --cmd 692", 1, "--cmd 692 opened a file dialog to save"},
      {"pasted shoes' report", "blackjack --clipboard " + dir + "/shoes.txt --cmd 99", 1,
       "--cmd 99 opened a file dialog to save"},
  };
  for (const Case& c : cases) {
    const std::string cmd =
        "timeout -k 5 60 " + std::string(MORVANTA_BINARY_DIR) + "/winrun " + c.args + " 2>&1";
    std::string out;
    int status = -1;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[512];
      while (std::fgets(buf, sizeof buf, p)) out += buf;
      const int raw = pclose(p);
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    EXPECT_EQ(status, c.status) << c.dialog << ": " << c.args << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.dialog << "\n" << out;
  }

  // The font dialog's answers reach the picture; Cancel leaves it alone.
  { std::ofstream(dir + "/nums.txt", std::ios::binary) << "12 15 21 28 33\n40 41 45 52 58\n"; }
  const auto picture = [&dir](const std::string& name, const std::string& steps) {
    const std::string png = dir + "/" + name + ".png";
    const std::string log =
        RunWinrun("histogram --data " + dir + "/nums.txt --cmd 554 --out " + png + " " + steps);
    EXPECT_EQ(log.find("exit status"), std::string::npos) << log;
    return ReadFile(png);
  };
  const std::string plain = picture("plain", "");
  EXPECT_TRUE(picture("large", "--cmd 62 --set 212=20 --set 271=1") != plain);
  EXPECT_TRUE(picture("cancelled", "--cmd 62 --set 212=20 --click 2") == plain);

  // --file answers the print dialog with a PDF file.
  const std::string log = RunWinrun("normal --cmd 303 --file " + dir + "/page.pdf");
  EXPECT_EQ(log.find("exit status"), std::string::npos) << log;
  EXPECT_EQ(ReadFile(dir + "/page.pdf").substr(0, 5), "%PDF-");
  std::filesystem::remove_all(dir);
}

// The demonstrations' --data is read whole: a word that is no finite
// number, a word too many or a point beyond the window's hundred stops
// winrun with the line, where the points used to be taken in part.
TEST(Winrun, DemonstrationDataIsReadWholeOrRefused) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-demo-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string hundredAndOne;
  for (int i = 0; i <= 100; ++i)
    hundredAndOne += std::to_string(i) + " " + std::to_string(i % 7) + "\n";
  struct Case {
    const char* kind;
    std::string text;
    const char* says;  // empty: read
  };
  const Case cases[] = {
      {"lsqdemo", "1 2\n2 3\n3 5\nhandles 0 0 8 16\n", ""},
      {"lsqdemo", "inf 2\n1 3\n2 5\n", "each line needs two numbers: inf 2"},
      {"lsqdemo", "1 2 junk\n2 3\n", "each line needs two numbers: 1 2 junk"},
      {"lsqdemo", "1 2 3\n", "each line needs two numbers"},
      {"lsqdemo", "1 2\nhandles 0 0 8 1e999\n", "a handles line needs ax ay bx by"},
      {"lsqdemo", "1 2\nhandles 0 0 8 16 4\n", "a handles line needs ax ay bx by"},
      {"corrdemo", hundredAndOne, "more than 100 points"},
      {"corrdemo", hundredAndOne.substr(0, hundredAndOne.rfind("100 ")), ""},
      {"cidemo", "0.95 20 100 12345\n", ""},
      {"cidemo", "0.95 20 100 12345 7\n", "\"7\" follows the values"},
      {"cidemo", "0.95 20 100 seed\n", "the seed \"seed\" is no whole number"},
      {"cidemo", "0.95 20 100 -1\n", "the seed \"-1\" is no whole number"},
  };
  for (const Case& c : cases) {
    const std::string data = dir + "/data.txt";
    std::ofstream(data, std::ios::binary) << c.text;
    const std::string log = RunWinrun(std::string(c.kind) + " --data " + data);
    if (*c.says) {
      EXPECT_NE(log.find(c.says), std::string::npos) << c.kind << " " << c.text << "\n" << log;
      EXPECT_NE(log.find("exit status"), std::string::npos) << c.text;
    } else {
      EXPECT_EQ(log.find("exit status"), std::string::npos) << c.kind << " " << c.text << log;
    }
  }
  std::filesystem::remove_all(dir);
}

// A command that closes the window (Close, Exit) closes it as the program
// does and ends the run there: status 0, or 1 with a word when steps or
// outputs were still asked for, and never a crash.
TEST(Winrun, ACommandThatClosesTheWindowEndsTheRun) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-close-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/ints.txt") << "5 3 9\n1 7\n";
  const std::string list = "intlist --open " + dir + "/ints.txt";
  const struct {
    std::string args;
    const char* said;  // null: a clean run
  } cases[] = {
      {list + " --cmd 357", nullptr},
      {"graph --cmd 24310", nullptr},
      {list + " --cmd 357 --cmd 508", "the steps after its close not run"},
      {"graph --cmd 24310 --out " + dir + "/x.png", "nothing written"},
  };
  for (const auto& c : cases) {
    const std::string log = RunWinrun(c.args);
    if (!c.said) {
      EXPECT_EQ(log.find("exit status"), std::string::npos) << c.args << "\n" << log;
    } else {
      EXPECT_TRUE(log.ends_with("\nexit status 1")) << c.args << "\n" << log;
      EXPECT_NE(log.find(c.said), std::string::npos) << c.args << "\n" << log;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/x.png"));
  std::filesystem::remove_all(dir);
}

// winrun's path options take a name as the file dialog does: a name in any
// script is the file written and read, under its own name; a name longer
// than a path may be is refused (exit status 1), never cut to another.
TEST(Winrun, PathOptionsKeepNamesWholeAndRefuseLongOnes) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-names-" + std::to_string(::getpid()));
  const std::string greek =
      dir + "/\xCE\x94\xCE\xB5\xCE\xB4\xCE\xBF\xCE\xBC\xCE\xAD\xCE\xBD\xCE\xB1";
  std::filesystem::create_directories(greek);
  std::ofstream(greek + "/\xD0\xB4.txt") << "1 2\n3 4\n5 6\n";      // д.txt
  const std::string saved = dir + "/\xE6\x95\xB0\xE6\x8D\xAE.fma";  // 数据.fma
  std::string log = RunWinrun("multivar --open '" + greek + "/\xD0\xB4.txt' --save '" + saved +
                              "' --cmd 650 --file '" + greek + "/t\xCE\x94.tex'");
  EXPECT_EQ(log.find("exit status"), std::string::npos) << log;
  EXPECT_TRUE(std::filesystem::exists(saved)) << log;
  EXPECT_TRUE(std::filesystem::exists(greek + "/t\xCE\x94.tex")) << log;
  // Nothing else was written: no mangled name beside them.
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 3);
  // Read back under its name, and saved again the same.
  log = RunWinrun("multivar --open '" + saved + "' --save " + dir + "/again.fma");
  EXPECT_EQ(log.find("exit status"), std::string::npos) << log;
  EXPECT_EQ(ReadFile(dir + "/again.fma"), ReadFile(saved));

  // 300 characters: refused, and the file its first 255 name is untouched.
  const std::string stem = dir + "/" + std::string(300 - dir.size() - 5, 'n');
  const std::string first255 = stem.substr(0, 255);
  std::ofstream(first255) << "precious";
  for (const char* kind : {"multivar", "intlist"}) {
    log = RunWinrun(std::string(kind) + " --open '" + greek + "/\xD0\xB4.txt' --save " + stem +
                    ".fma");
    EXPECT_NE(log.find("cannot write " + stem + ".fma"), std::string::npos) << log;
    EXPECT_NE(log.find("exit status"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(first255), "precious");
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::exists(stem + ".fma", ec));
  }
  log = RunWinrun("matrix --open " + stem + ".fma");
  EXPECT_NE(log.find("cannot open file"), std::string::npos) << log;
  EXPECT_NE(log.find("exit status"), std::string::npos) << log;
  std::filesystem::remove_all(dir);
}

// --data and --clipboard read their files as --open does: a regular file
// of at most 256 MiB, through the program's text decoder; anything else
// ends the run with status 2 and the reason.
TEST(Winrun, DataAndClipboardFilesReadAsOpenReadsThem) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-files-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/folder");
  ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
  { std::ofstream(dir + "/big", std::ios::binary) << "1\n"; }
  std::filesystem::resize_file(dir + "/big", (std::uintmax_t{256} << 20) + 1);
  struct Case {
    const char* file;
    const char* says;
  } const cases[] = {
      {"pipe", "not a regular file"},
      {"folder", "a folder, not a file"},
      {"big", "too large (more than 256 MiB)"},
  };
  for (const Case& c : cases)
    for (const std::string option : {"boxplot --data ", "matrix --clipboard "}) {
      std::string out;
      const std::string path = dir + "/" + c.file;
      EXPECT_EQ(RunWinrunStatus(option + path, out), 2) << option << c.file << "\n" << out;
      EXPECT_NE(out.find("winrun: " + path + ": " + c.says), std::string::npos) << out;
    }

  // A UTF-8 file with its byte-order mark draws what the plain file draws.
  std::ofstream(dir + "/plain.txt", std::ios::binary) << "1 4\n2 5\n3 9\n";
  std::ofstream(dir + "/marked.txt", std::ios::binary) << "\xEF\xBB\xBF"
                                                          "1 4\n2 5\n3 9\n";
  for (const char* name : {"plain", "marked"}) {
    std::string out;
    EXPECT_EQ(
        RunWinrunStatus(
            "boxplot --data " + dir + "/" + name + ".txt --out " + dir + "/" + name + ".png", out),
        0)
        << out;
  }
  EXPECT_FALSE(ReadFile(dir + "/plain.png").empty());
  EXPECT_TRUE(ReadFile(dir + "/plain.png") == ReadFile(dir + "/marked.png"));
  std::filesystem::remove_all(dir);
}

// Printing to a PDF file (the print dialog answered with --file) saves as
// every writer does: what lies beside the file under a temporary's name is
// left alone, and a file that cannot be written says so and fails the run.
TEST(Winrun, PrintToAPdfFileSavesAsEveryWriter) {
  const std::string dir = FreshDir("winrun-print-");
  const std::string pdf = dir + "/out.pdf";
  ASSERT_EQ(::mkfifo((pdf + ".part").c_str(), 0600), 0);
  std::string out;
  EXPECT_EQ(RunWinrunStatus("normal --cmd 303 --file " + pdf, out), 0) << out;
  EXPECT_EQ(ReadFile(pdf).substr(0, 5), "%PDF-");
  EXPECT_TRUE(std::filesystem::is_fifo(pdf + ".part"));

  ASSERT_EQ(::mkfifo((dir + "/pipe.pdf").c_str(), 0600), 0);
  EXPECT_EQ(RunWinrunStatus("normal --cmd 303 --file " + dir + "/pipe.pdf", out), 1) << out;
  EXPECT_NE(out.find("message: cannot save file"), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::is_fifo(dir + "/pipe.pdf"));
  std::filesystem::remove_all(dir);
}

// The plot kinds read --data as the data windows read a text: numbers
// whose table (their lines with a number by the widest of them) would cost
// more than the data table may are "too large", status 2, refused as the
// reading passes the limit. Cost = rows * columns + 32 * columns, at most
// 2^24: one line of 508,400 numbers is the widest table, and a first line
// of 100 numbers leaves room for 167,740 rows.
TEST(Winrun, DataPastTheTableLimitIsTooLarge) {
  const std::string dir = FreshDir("winrun-limit-");
  const auto write = [&](const std::string& name, const std::string& firstLine, long lines) {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out << firstLine;
    const std::string one = "1\n";
    std::string block;
    for (int i = 0; i < 4096; ++i) block += one;
    for (; lines >= 4096; lines -= 4096) out << block;
    for (; lines > 0; --lines) out << one;
    return dir + "/" + name;
  };
  std::string wide;
  for (int i = 0; i < 508400; ++i) wide += i % 2 ? "1 " : "2 ";
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += std::to_string(i) + " ";
  const std::string wideAt = write("wide-at", wide + "\n", 0);
  const std::string widePast = write("wide-past", wide + "3\n", 0);
  const std::string tallAt = write("tall-at", hundred + "\n", 167739);
  const std::string tallPast = write("tall-past", hundred + "\n", 167740);
  // A line of 100 numbers after the rows: its width counts for all of them.
  const std::string lateWide = write("late-wide", "", 167740);
  std::ofstream(lateWide, std::ios::binary | std::ios::app) << hundred << "\n";
  for (const char* kind : {"histogram", "boxplot", "timeplot", "piechart"}) {
    for (const std::string& past : {widePast, tallPast, lateWide}) {
      std::string out;
      EXPECT_EQ(RunWinrunStatus(std::string(kind) + " --data " + past, out), 2) << kind << past;
      EXPECT_NE(out.find("winrun: " + past + ": too large\n"), std::string::npos) << kind << out;
    }
    std::string out;
    EXPECT_EQ(RunWinrunStatus(std::string(kind) + " --data " + tallAt, out), 0) << kind << out;
  }
  std::string out;
  EXPECT_EQ(RunWinrunStatus("boxplot --data " + wideAt, out), 0) << out;

  // One value past the one-variable window's limit: 2^24 - 32 + 1 lines of
  // one number.
  const std::string column = write("column", "", (std::int64_t{1} << 24) - 32 + 1);
  EXPECT_EQ(RunWinrunStatus("histogram --data " + column, out), 2) << out;
  EXPECT_NE(out.find("winrun: " + column + ": too large\n"), std::string::npos) << out;
  std::filesystem::remove_all(dir);
}

// A file step (a file dialog --file answers, a print to it) that fails
// says so and ends the run with status 1, reading and writing alike.
TEST(Winrun, AFailedFileStepEndsWithStatusOne) {
  const std::string dir = FreshDir("winrun-filestep-");
  std::ofstream(dir + "/good.txt") << "1\n2\n3\n";
  ASSERT_EQ(::mkfifo((dir + "/pipe.tex").c_str(), 0600), 0);
  struct Case {
    std::string args;
    int status;
    const char* says;
  } const cases[] = {
      {"onevar --cmd 505 --file " + dir + "/good.txt", 0, nullptr},
      {"onevar --cmd 505 --file " + dir + "/missing.txt", 1, "message: cannot open file"},
      {"onevar --cmd 505 --file " + dir, 1, "message: cannot open file"},
      {"matrix --cmd 650 --file " + dir + "/t.tex", 0, nullptr},
      {"matrix --cmd 650 --file " + dir + "/no/such/t.tex", 1, "message: cannot save file"},
      {"matrix --cmd 650 --file " + dir + "/pipe.tex", 1, "message: cannot save file"},
      {"normal --cmd 303 --file " + dir + "/no/such/p.pdf", 1, "message: cannot save file"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RunWinrunStatus(c.args, out, 60), c.status) << c.args << "\n" << out;
    if (c.says) {
      EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
    }
  }
  EXPECT_TRUE(std::filesystem::exists(dir + "/t.tex"));
  EXPECT_TRUE(std::filesystem::is_fifo(dir + "/pipe.tex"));
  std::filesystem::remove_all(dir);
}

// A failed --open ends the run at once with status 1: no step runs and
// nothing is written, as the window still holds the table it had before,
// which files written now would pass off as the file's.
TEST(Winrun, AFailedOpenRunsNoStepAndWritesNothing) {
  const std::string dir = FreshDir("winrun-failedopen-");
  std::ofstream(dir + "/damaged.fma", std::ios::binary) << "not a matrix file\x01\x02";
  std::ofstream(dir + "/good.txt") << "1\n2\n3\n";
  const std::string outputs =
      " --cmd 506 --save " + dir + "/s.fma --out " + dir + "/p.png --texts " + dir + "/t";
  for (const std::string& open :
       {"matrix --open " + dir + "/missing.fma", "matrix --open " + dir + "/damaged.fma",
        "onevar --open " + dir + "/missing.fma", "onevar --open " + dir + "/missing.txt",
        "multivar --open " + dir + "/damaged.fma", "intlist --open " + dir + "/missing.txt"}) {
    std::string out;
    EXPECT_EQ(RunWinrunStatus(open + outputs, out, 60), 1) << open << "\n" << out;
    EXPECT_NE(out.find("failed; no step run and nothing written"), std::string::npos) << out;
    for (const char* name : {"/s.fma", "/p.png", "/t"})
      EXPECT_FALSE(std::filesystem::exists(dir + name)) << open << ": " << name;
  }
  // A good file still runs the steps and writes the outputs.
  std::string out;
  EXPECT_EQ(RunWinrunStatus("onevar --open " + dir + "/good.txt" + outputs, out, 60), 0) << out;
  for (const char* name : {"/s.fma", "/p.png", "/t"})
    EXPECT_TRUE(std::filesystem::exists(dir + name)) << name;
  std::filesystem::remove_all(dir);
}

// The toolkit takes its locale from the environment; winrun reads its
// arguments and the demonstrations' --data with a point under any locale,
// so a comma-decimal one changes nothing.
TEST(Winrun, ACommaDecimalLocaleReadsNumbersAlike) {
  if (testing_tools::CommaLocaleDir().empty())
    GTEST_SKIP() << "no de_DE.UTF-8 could be made with localedef";
  const std::string dir = FreshDir("winrun-locale-");
  std::ofstream(dir + "/pts.txt") << "1 2.1\n2 3.9\n3 6.2\n4 7.8\nhandles 0 0 8 16.5\n";
  const std::string args = "lsqdemo --data " + dir + "/pts.txt --stop-after 0.5 --texts ";
  std::string out;
  ASSERT_EQ(RunWinrunStatus(args + dir + "/c", out), 0) << out;
  ::setenv("LOCPATH", testing_tools::CommaLocaleDir().c_str(), 1);
  ::setenv("LC_ALL", testing_tools::kCommaLocale, 1);
  const int status = RunWinrunStatus(args + dir + "/de", out);
  const int fontStatus = RunWinrunStatus(
      "graph --cmd 60 --set 211=Arial --set 212=10.5 --click 1 --out " + dir + "/f.png", out);
  ::unsetenv("LC_ALL");
  ::unsetenv("LOCPATH");
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(fontStatus, 0) << out;
  EXPECT_EQ(ReadFile(dir + "/de/texts.txt"), ReadFile(dir + "/c/texts.txt"));
  EXPECT_NE(ReadFile(dir + "/c/texts.txt").find("y = 2.0"), std::string::npos);
  std::filesystem::remove_all(dir);
}

// A reason that quotes a word or a line of a --data file shows a byte that
// is no UTF-8 as U+FFFD, as a name's is shown, never the byte itself.
TEST(Winrun, AQuotedWordShowsADamagedByteAsTheReplacementCharacter) {
  const std::string dir = FreshDir("winrun-quoted-");
  std::ofstream(dir + "/points.txt", std::ios::binary) << "1 2\n3 \x81\n";
  std::ofstream(dir + "/ci.txt", std::ios::binary) << "0.95 20 100 \x81x\n";
  std::string out;
  EXPECT_EQ(RunWinrunStatus("lsqdemo --data " + dir + "/points.txt", out), 2) << out;
  EXPECT_NE(out.find("each line needs two numbers: 3 \xEF\xBF\xBD\n"), std::string::npos) << out;
  EXPECT_EQ(RunWinrunStatus("cidemo --data " + dir + "/ci.txt", out), 2) << out;
  EXPECT_NE(out.find("the seed \"\xEF\xBF\xBDx\" is no whole number"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x81'), std::string::npos) << out;
  std::filesystem::remove_all(dir);
}

// A name with a byte that is no UTF-8 names its own file, read and written
// by its bytes, and is shown with U+FFFD in the byte's place; the files
// named with U+FFFD or "raw" U+0081 "ÿ" are never taken for it.
TEST(Winrun, ANameWithBytesThatAreNoUtf8NamesItsOwnFile) {
  const std::string dir = FreshDir("winrun-rawbytes-");
  const std::string raw = dir + "/raw\x81";
  const std::string shown = dir + "/raw\xEF\xBF\xBD";
  const std::string other = dir + "/raw\xC2\x81\xC3\xBF.txt";
  std::ofstream(raw + ".txt") << "1 2\n3 4\n";
  std::ofstream(shown + ".txt") << "5 6\n7 8\n";
  std::ofstream(other) << "5 6\n7 8\n";
  std::string out;
  EXPECT_EQ(RunWinrunStatus("matrix --open '" + raw + ".txt' --cmd 506 --texts " + dir + "/t", out),
            0)
      << out;
  const std::string table = ReadFile(dir + "/t/matrix.txt");
  EXPECT_NE(table.find("4.0000"), std::string::npos) << table;
  EXPECT_EQ(table.find("8.0000"), std::string::npos) << table;
  EXPECT_EQ(RunWinrunStatus("onevar --cmd 505 --file '" + raw + ".txt'", out), 0) << out;
  for (const std::string& args :
       {"graph --export-svg '" + raw + ".svg'", "matrix --cmd 650 --file '" + raw + ".tex'",
        "matrix --save '" + raw + ".fma'"}) {
    EXPECT_EQ(RunWinrunStatus(args, out), 0) << args << "\n" << out;
  }
  for (const char* suffix : {".svg", ".tex", ".fma"}) {
    EXPECT_TRUE(std::filesystem::exists(raw + suffix)) << suffix;
    EXPECT_FALSE(std::filesystem::exists(shown + suffix)) << suffix;
  }
  // What winrun says of such a name shows U+FFFD, never the byte, and never
  // the other file's name.
  EXPECT_EQ(RunWinrunStatus("matrix --open '" + raw + ".fmx'", out), 1) << out;
  EXPECT_NE(out.find(shown + ".fmx: cannot open file"), std::string::npos) << out;
  EXPECT_EQ(RunWinrunStatus("boxplot --data '" + raw + ".dat'", out), 2) << out;
  EXPECT_NE(out.find(shown + ".dat: "), std::string::npos) << out;
  EXPECT_EQ(out.find(other), std::string::npos) << out;
  EXPECT_EQ(out.find('\x81'), std::string::npos) << out;
  std::filesystem::remove_all(dir);
}

// A name whose base is empty (".fma", ".eps") is a hidden file here: every
// writer writes it under that name.
TEST(Winrun, EveryWriterWritesAHiddenFileOfAnEmptyBaseName) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-hidden-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  struct Case {
    const char* args;
    const char* name;
  } const cases[] = {
      {"matrix --save", ".fma"},      {"graph --out", ".png"},
      {"graph --export-eps", ".eps"}, {"graph --export-svg", ".svg"},
      {"graph --export-tex", ".tex"}, {"graph --export-bmp", ".bmp"},
      {"graph --export-emf", ".emf"}, {"matrix --cmd 650 --file", ".tex"},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(dir);
    std::string out;
    EXPECT_EQ(RunWinrunStatus(std::string(c.args) + " " + dir + "/" + c.name, out), 0)
        << c.args << "\n"
        << out;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{c.name}) << c.args;
    EXPECT_GT(std::filesystem::file_size(dir + "/" + c.name), 0u) << c.args;
    std::filesystem::remove_all(dir);
  }
}
