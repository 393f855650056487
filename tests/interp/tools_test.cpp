// distcalc and evalexpr run as programs: what they print, and their exit
// status, for good lines and for every kind of bad input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/run_tool.h"
#include "common/utf16_bytes.h"

namespace {

using Result = testing_tools::ToolResult;
using testing_tools::RunTool;

TEST(Distcalc, ValuesThatAreNoValuesAreErrorLines) {
  // Each bad line gives one error line, no value, and exit status 1; the
  // good line after it still runs.
  const char* bad[] = {
      "normal-inverse 1.5",   "normal-inverse -0.01", "normal-inverse nan", "t-inverse 5 NaN",
      "chisq-inverse 3 2",    "f-inverse 2 3 -1",     "beta-inverse 2 3 7", "binomial 10 3 1.01",
      "normal-tail 1e999999", "normal-tail -inf",     "t-tail 1e99999 1",   "chisq-tail 3 -1",
      "chisq-tail 3 -1e-30",  "chisq-tail 3 inf",
  };
  for (const char* line : bad) {
    const Result r = RunTool(DISTCALC, "", std::string(line) + "\nnormal-tail 0\n");
    EXPECT_EQ(r.status, 1) << line;
    EXPECT_EQ(r.out, "0.5000000000000000000\n") << line;
    EXPECT_EQ(r.err.rfind("error: stdin:1: ", 0), 0u) << line << ": " << r.err;
  }
  // The edges of the ranges are values.
  const Result r = RunTool(DISTCALC, "", "chisq-tail 3 0\nbinomial 4 4 1\nbinomial 4 0 0\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1.000000000000000000\n1.000000000000000000\n1.000000000000000000\n");
}

// Below 0 there is no chi-square or F value: densities 0 (R's dchisq and
// df), and an area from a negative point counts from 0 (pchisq(3, 2)).
TEST(Distcalc, NoDensityBelowZero) {
  const Result r = RunTool(DISTCALC, "",
                           "chisq-density 1 -2\nchisq-density 2 -2\nchisq-density 2 0\n"
                           "f-density 2 5 -1\nchisq-between 2 -1 3\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "0.000000000000000000\n0.000000000000000000\n0.5000000000000000000\n"
            "0.000000000000000000\n0.7768698398515701711\n");
}

TEST(Distcalc, AnOverlongLineIsAnErrorLineAndIsNotHeld) {
  // 256 MB of NUL bytes as one line (a sparse file: no disk is used), then
  // a request: one error line, the request still runs, and the long line
  // never sits in memory.
  char pattern[] = "/tmp/morvanta-distcalc-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  {
    std::ofstream out(dir + "/zeros", std::ios::binary);
    out << "normal-tail 0\n";
  }
  std::filesystem::resize_file(dir + "/zeros", std::uintmax_t{256} << 20);
  std::ofstream(dir + "/zeros", std::ios::binary | std::ios::app) << "\nnormal-tail 0";
  const Result r = RunTool(DISTCALC, "'" + dir + "/zeros'", "");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "0.5000000000000000000\n0.5000000000000000000\n");
  // The run of NULs is a line too long as soon as it passes the length.
  EXPECT_EQ(r.err, "error: " + dir + "/zeros:2: line longer than 4096 bytes\n");
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  EXPECT_LT(usage.ru_maxrss, 128L << 10) << "kB at most of any tool run so far";
  std::filesystem::remove_all(dir);

  // Lines up to the length are read as before; one byte more is too long,
  // as is a line of a million, and the lines after them run.
  const std::string padded = "normal-tail 0" + std::string(4096 - 13, ' ');
  const Result edge = RunTool(DISTCALC, "", padded + "\n" + padded);
  EXPECT_EQ(edge.status, 0) << edge.err;
  EXPECT_EQ(edge.out, "0.5000000000000000000\n0.5000000000000000000\n");
  const Result over = RunTool(DISTCALC, "",
                              padded + " \nnormal-tail 0\n" + std::string(1000000, 'x') +
                                  "\nnormal-tail 0\n" + std::string(5000, 'y'));
  EXPECT_EQ(over.status, 1);
  EXPECT_EQ(over.out, "0.5000000000000000000\n0.5000000000000000000\n");
  EXPECT_EQ(over.err,
            "error: stdin:1: line longer than 4096 bytes\n"
            "error: stdin:3: line longer than 4096 bytes\n"
            "error: stdin:5: line longer than 4096 bytes\n");
}

// distcalc started with its standard input and error as pipes of ours.
struct Child {
  pid_t pid = -1;
  int in = -1, err = -1;
};

Child StartDistcalc(const std::string& file) {
  int in[2], err[2];
  Child c;
  if (::pipe(in) != 0 || ::pipe(err) != 0) return c;
  c.pid = ::fork();
  if (c.pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(err[1], 2);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::close(in[1]);
    ::close(err[0]);
    if (file.empty())
      ::execl(DISTCALC, DISTCALC, static_cast<char*>(nullptr));
    else
      ::execl(DISTCALC, DISTCALC, file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(err[1]);
  c.in = in[1];
  c.err = err[0];
  return c;
}

// What the child writes on its standard error until it holds want, or 60
// seconds pass (a bound for a loaded machine, not a measure of speed).
std::string WaitForError(int fd, const std::string& want) {
  std::string got;
  for (int waited = 0; got.find(want) == std::string::npos && waited < 600; ++waited) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

// A line too long is said when its 4097th byte arrives: the writer of the
// pipe has not ended the line, and /dev/zero never ends it; what follows
// the line's end still runs.
TEST(Distcalc, ALineTooLongIsSaidWhenItsByteArrives) {
  const std::string message = "error: stdin:2: line longer than 4096 bytes\n";
  Child c = StartDistcalc("");
  ASSERT_GT(c.pid, 0);
  const std::string start = "normal-tail 0\n" + std::string(5000, 'x');
  ASSERT_EQ(::write(c.in, start.data(), start.size()), static_cast<ssize_t>(start.size()));
  EXPECT_EQ(WaitForError(c.err, message), message) << "with the line still open";
  const std::string rest = std::string(3000, 'y') + "\nnormal-tail x\n";
  ASSERT_EQ(::write(c.in, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  ::close(c.in);
  EXPECT_EQ(WaitForError(c.err, "stdin:3:"),
            "error: stdin:3: cannot read argument 1 'x' (a finite number)\n");
  int status = 0;
  ASSERT_EQ(::waitpid(c.pid, &status, 0), c.pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  ::close(c.err);

  // /dev/zero: said at once, in little memory; then ended here.
  Child zero = StartDistcalc("/dev/zero");
  ASSERT_GT(zero.pid, 0);
  ::close(zero.in);
  const std::string said = "error: /dev/zero:1: line longer than 4096 bytes\n";
  EXPECT_EQ(WaitForError(zero.err, said), said);
  std::string statusText =
      testing_tools::ReadAllOf("/proc/" + std::to_string(zero.pid) + "/status");
  const std::size_t rss = statusText.find("VmRSS:");
  ASSERT_NE(rss, std::string::npos);
  EXPECT_LT(std::stol(statusText.substr(rss + 6)), 64L << 10) << "kB resident";
  ::kill(zero.pid, SIGKILL);
  ::waitpid(zero.pid, &status, 0);
  ::close(zero.err);
}

// A byte that is not UTF-8, in a word of a line or in a file's name, shows
// as U+FFFD in the message; UTF-8 shows as itself.
TEST(Distcalc, MessagesShowAByteThatIsNoUtf8AsTheReplacementCharacter) {
  const std::string fffd = "\xEF\xBF\xBD";
  Result r = RunTool(DISTCALC, "", "normal-tail \x81\nnormal-tail \xC3\xA9\n\x81verb 1\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: stdin:1: cannot read argument 1 '" + fffd +
                       "' (a finite number)\n"
                       "error: stdin:2: cannot read argument 1 '\xC3\xA9' (a finite number)\n"
                       "error: stdin:3: unknown verb '" +
                       fffd + "verb'\n");
  char pattern[] = "/tmp/morvanta-distcalc-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::ofstream(dir + "/g\x81.txt") << "normal-tail x\n";
  std::filesystem::create_directory(dir + "/d\x81");
  r = RunTool(DISTCALC, "'" + dir + "/f\x81.txt' '" + dir + "/g\x81.txt' '" + dir + "/d\x81'", "");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: cannot open " + dir + "/f" + fffd + ".txt\nerror: " + dir + "/g" + fffd +
                       ".txt:1: cannot read argument 1 'x' (a finite number)\nerror: " + dir +
                       "/d" + fffd + " is a folder\n");
  std::filesystem::remove_all(dir);
}

TEST(Distcalc, ALinesEndIsNotPartOfItsLength) {
  // 4096 bytes are read whatever ends them (LF, CR LF, the input's end,
  // each at a chunk edge or not); 4097 are too long under every end.
  const std::string line = "normal-tail 0" + std::string(4096 - 13, ' ');
  const std::string half = "0.5000000000000000000\n";
  struct Case {
    std::string input;
    int status;
    std::string out, err;
  };
  // Comment lines that put the CR of the next line last in a 64 KiB read.
  std::string comments;
  for (int i = 0; i < 14; ++i) comments += "#" + std::string(4094, ' ') + "\n";
  comments += "#" + std::string(4093, ' ') + "\n";
  const std::string tooLong = "error: stdin:1: line longer than 4096 bytes\n";
  const Case cases[] = {
      {line + "\n" + line + "\n", 0, half + half, ""},
      {line + "\r\n" + line + "\r\n", 0, half + half, ""},
      {line + "\r\n" + line, 0, half + half, ""},
      {line + "\r\n" + line + "\r", 0, half + half, ""},
      {comments + line + "\r\n", 0, half, ""},
      {line + " \nnormal-tail 0\n", 1, half, tooLong},
      {line + " \r\nnormal-tail 0\r\n", 1, half, tooLong},
      {line + "\r\r\nnormal-tail 0\n", 1, half, tooLong},
      {line + " ", 1, "", tooLong},
  };
  for (const Case& c : cases) {
    const Result r = RunTool(DISTCALC, "", c.input);
    const std::string name = "input of " + std::to_string(c.input.size()) + " bytes ending " +
                             std::to_string(c.input.back());
    EXPECT_EQ(r.status, c.status) << name;
    EXPECT_EQ(r.out, c.out) << name;
    EXPECT_EQ(r.err, c.err) << name;
  }
}

TEST(Distcalc, ALineWithANulInsideIsAnErrorLine) {
  for (const std::string& line :
       {std::string("normal-tail 1\0"
                    "2",
                    15),
        std::string("normal-tail 0.5\0junk", 20), std::string("normal-tail 1\0", 14)}) {
    const Result r = RunTool(DISTCALC, "", line + "\nnormal-tail 0\n");
    EXPECT_EQ(r.status, 1) << line;
    EXPECT_EQ(r.out, "0.5000000000000000000\n") << line;
    EXPECT_EQ(r.err, "error: stdin:1: cannot understand (a NUL byte)\n") << line;
  }
}

// A text saved as UTF-16 or UTF-8 with its byte-order mark, or padded with
// NULs at its end, gives what the plain text gives, from standard input and
// from a file alike.
TEST(Distcalc, MarkedAndPaddedTextsReadAsThePlainText) {
  const std::string plain =
      "normal-tail 1\r\n# note\r\nt-tail 5 2.5\r\nbinomial-table 3 0.4\r\nchisq-tail 0 1\r\n";
  const Result want = RunTool(DISTCALC, "", plain);
  ASSERT_EQ(want.status, 1);  // the last line is an error line
  ASSERT_NE(want.out.find("0.1586552539314570514"), std::string::npos) << want.out;
  char pattern[] = "/tmp/morvanta-marked-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string file = std::string(pattern) + "/in.txt";
  for (const std::string& bytes :
       {Utf16Bytes(plain, true), Utf16Bytes(plain, false), "\xEF\xBB\xBF" + plain,
        plain + std::string(3, '\0'), Utf16Bytes(plain + std::string(2, '\0'), true)}) {
    const Result r = RunTool(DISTCALC, "", bytes);
    EXPECT_EQ(r.status, want.status) << r.err;
    EXPECT_EQ(r.out, want.out);
    EXPECT_EQ(r.err, want.err);
    std::ofstream(file, std::ios::binary) << bytes;
    const Result f = RunTool(DISTCALC, "'" + file + "'", "");
    EXPECT_EQ(f.out, want.out);
    EXPECT_EQ(f.status, want.status);
  }
  std::filesystem::remove_all(pattern);
}

// A message quotes a word of a marked text as it quotes the same word of the
// plain UTF-8 text: a byte that is not UTF-8 (or a broken UTF-16 pair) as
// U+FFFD, a character as itself.
TEST(Distcalc, MessagesQuoteAMarkedTextAsThePlainText) {
  const std::string fffd = "\xEF\xBF\xBD";
  const std::string plain = "normal-tail \x81\nnormal-tail \xC3\xA9\nnormal-tail\nt-tail 1\n";
  const Result want = RunTool(DISTCALC, "", plain);
  EXPECT_EQ(want.err, "error: stdin:1: cannot read argument 1 '" + fffd +
                          "' (a finite number)\n"
                          "error: stdin:2: cannot read argument 1 '\xC3\xA9' (a finite number)\n"
                          "error: stdin:3: normal-tail takes 1 argument\n"
                          "error: stdin:4: t-tail takes 2 arguments\n");
  const std::u16string wide = u"normal-tail \xDC00\nnormal-tail \u00E9\nnormal-tail\nt-tail 1\n";
  for (const std::string& bytes :
       {"\xEF\xBB\xBF" + plain, Utf16Bytes(wide, true), Utf16Bytes(wide, false)}) {
    const Result r = RunTool(DISTCALC, "", bytes);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, want.err);
  }
}

TEST(Distcalc, AFolderOrAMissingFileIsAnError) {
  const std::string dir = std::filesystem::temp_directory_path();
  for (const std::string& arg : {dir, dir + "/no-such-morvanta-file"}) {
    const Result r = RunTool(DISTCALC, "'" + arg + "'", "");
    EXPECT_EQ(r.status, 1) << arg;
    EXPECT_TRUE(r.out.empty()) << arg;
    EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << arg << ": " << r.err;
  }
}

TEST(Evalexpr, MaxSecondsStopsALongLineAndTheNextRuns) {
  const std::string input = "SUM(99999999,SUM(99999999,N))\n1+1\nX=3\nX\xB2\n";
  const Result r = RunTool(EVALEXPR, "--max-seconds 0.2", input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "stopped\n2\n9\n");
  // A limit that is not a positive number is refused before any input.
  for (const char* args : {"--max-seconds", "--max-seconds 0", "--max-seconds -1",
                           "--max-seconds nan", "--max-seconds 2x", "--seconds 1"}) {
    const Result bad = RunTool(EVALEXPR, args, "1+1\n");
    EXPECT_EQ(bad.status, 2) << args;
    EXPECT_TRUE(bad.out.empty()) << args;
  }
}

}  // namespace
