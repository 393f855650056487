// Two real instances of the program on the offscreen platform: the second
// hands its command line to the first and exits. The frame's trace lines
// (MORVANTA_TRACE) show what the first did with each request.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

extern char** environ;

// Compiled together with the other tests of its program: its names stay its own.
namespace handover_test {

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(MORVANTA_FIXTURES) + "/shell/";

// A generous bound on everything one instance says, for a slow sanitizer
// build; a healthy run answers in well under a second. Reaching it fails the
// test instead of hanging it, and a missing line costs no more than the
// budget that is left.
constexpr int kBudgetMs = 30000;

class Instance {
 public:
  Instance(const std::string& home, const std::vector<std::string>& args)
      : deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(kBudgetMs)) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    // What the program says on its error stream (a crash, a sanitizer
    // report) is kept in the settings directory for a failed test to show.
    static int count = 0;
    const std::string errors = home + "/instance-" + std::to_string(++count) + ".err";
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> env = {"MORVANTA_HOME=" + home, "QT_QPA_PLATFORM=offscreen",
                                    "MORVANTA_TRACE=1"};
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("MORVANTA_", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(v);
    }
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStore = {MORVANTA_PROGRAM};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, MORVANTA_PROGRAM, &actions, nullptr, argv.data(), envp.data()) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }
  ~Instance() {
    if (pid_ > 0) {
      kill(pid_, SIGCONT);
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  bool Started() const { return pid_ > 0; }

  // Stops or continues the program and waits until the kernel reports that
  // it has: only then is it known not to run (or to run again). Returns ""
  // or what happened instead.
  std::string Stop() { return Signal(SIGSTOP, WUNTRACED); }
  std::string Continue() { return Signal(SIGCONT, WCONTINUED); }

  // The next trace line; "<timeout>" or "<end>" when none comes. The
  // frame's first paint (for the start-up benchmark) comes when the window
  // system lets it, among the others: it is left out.
  std::string NextLine() {
    for (;;) {
      const std::size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        if (line == "first-paint") continue;
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline_ - std::chrono::steady_clock::now());
      if (left.count() <= 0) return "<timeout>";
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[512];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return "<end>";
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // Waits for the program to end (its output closed first); its exit code,
  // or -1 when it did not end in time.
  int Wait() {
    while (true) {
      const std::string line = NextLine();
      if (line == "<timeout>") return -1;
      if (line == "<end>") break;
      lines.push_back(line);
    }
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::vector<std::string> lines;

  // How the program ended, for a test whose instance fell silent: its exit
  // code, or the signal that ended it (one nobody in the test sent).
  std::string HowItEnded() {
    if (pid_ <= 0) return "already reaped";
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return "still running";
    if (r != pid_) return "not a child any more";
    pid_ = -1;
    return Describe(status);
  }

 private:
  static std::string Describe(int status) {
    if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
      return std::string("killed by signal ") + std::to_string(WTERMSIG(status)) + " (" +
             strsignal(WTERMSIG(status)) + ")";
    return "status " + std::to_string(status);
  }
  std::string Signal(int sig, int option) {
    if (pid_ <= 0 || kill(pid_, sig) != 0) return "no process to signal";
    for (;;) {
      int status = 0;
      const pid_t r = waitpid(pid_, &status, option);
      if (r < 0 && errno == EINTR) continue;
      if (r != pid_) return "waitpid failed";
      if (sig == SIGSTOP && WIFSTOPPED(status)) return "";
      if (sig == SIGCONT && WIFCONTINUED(status)) return "";
      if (WIFEXITED(status) || WIFSIGNALED(status)) {
        pid_ = -1;
        return "ended: " + Describe(status);
      }
    }
  }

  std::chrono::steady_clock::time_point deadline_;
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

class HandOver : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/morvanta-handover-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const fs::directory_entry& e : fs::directory_iterator(home_)) {
        if (e.path().extension() != ".err") continue;
        std::ifstream in(e.path());
        std::cerr << "--- " << e.path().filename().string() << ":\n" << in.rdbuf() << "\n";
      }
    }
    std::error_code ec;
    fs::remove_all(home_, ec);
  }
  std::string home_;
};

TEST_F(HandOver, SecondStartGivesItsPathToTheFirstAndExits) {
  const std::string path = home_ + "/my data.fma";  // a blank: arrives whole
  fs::copy_file(kFixtures + "uni.fma", path);
  Instance first(home_, {});
  ASSERT_TRUE(first.Started());
  ASSERT_EQ(first.NextLine(), "ready");

  // With a path split by the shell into two arguments: one blank joins them.
  Instance second(home_, {home_ + "/my", "data.fma"});
  EXPECT_EQ(second.Wait(), 0);
  EXPECT_EQ(second.lines, (std::vector<std::string>{"handed-over " + path, "answered"}));
  EXPECT_EQ(first.NextLine(), "received " + path);
  EXPECT_EQ(first.NextLine(), "raised");
  EXPECT_EQ(first.NextLine(), "open-uni " + path);

  // No argument: the first is neither raised nor asked to open anything.
  Instance bare(home_, {});
  EXPECT_EQ(bare.Wait(), 0);
  EXPECT_EQ(first.NextLine(), "received");
  // One character: raised, nothing opened; the next line is the next request.
  Instance one(home_, {"x"});
  EXPECT_EQ(one.Wait(), 0);
  EXPECT_EQ(first.NextLine(), "received x");
  EXPECT_EQ(first.NextLine(), "raised");
  Instance multi(home_, {kFixtures + "multi.FMA"});
  EXPECT_EQ(multi.Wait(), 0);
  EXPECT_EQ(first.NextLine(), "received " + kFixtures + "multi.FMA");
  EXPECT_EQ(first.NextLine(), "raised");
  EXPECT_EQ(first.NextLine(), "open-multi " + kFixtures + "multi.FMA");
  // A name longer than a path may be arrives whole and is refused with
  // "cannot open file", never cut to another name.
  const std::string longer = home_ + "/" + std::string(300 - home_.size(), 'y') + ".fma";
  Instance tooLong(home_, {longer});
  EXPECT_EQ(tooLong.Wait(), 0);
  EXPECT_EQ(first.NextLine(), "received " + longer);
  EXPECT_EQ(first.NextLine(), "raised");
  EXPECT_EQ(first.NextLine(), "message 11");
}

TEST_F(HandOver, SecondStartExitsAtOnceWhileTheFirstShowsItsMessage) {
  Instance first(home_, {});
  ASSERT_TRUE(first.Started());
  ASSERT_EQ(first.NextLine(), "ready");
  // A missing matrix file: the first shows "incompatible versions!" in a
  // message box that nobody closes. The second start has its answer on
  // receipt, not by running out its deadline.
  const std::string path = home_ + "/missing.fma";
  Instance missing(home_, {path});
  EXPECT_EQ(missing.Wait(), 0);
  EXPECT_EQ(missing.lines, (std::vector<std::string>{"handed-over " + path, "answered"}));
  EXPECT_EQ(first.NextLine(), "received " + path);
  EXPECT_EQ(first.NextLine(), "raised");
  EXPECT_EQ(first.NextLine(), "message 8");
  // While the box is up, a further start is answered at once too.
  const std::string other = home_ + "/other.fma";
  Instance again(home_, {other});
  EXPECT_EQ(again.Wait(), 0);
  EXPECT_EQ(again.lines, (std::vector<std::string>{"handed-over " + other, "answered"}));
}

TEST_F(HandOver, SecondStartNeverWaitsLongForAFirstThatDoesNotAnswer) {
  const std::string path = kFixtures + "uni.fma";
  Instance first(home_, {});
  ASSERT_TRUE(first.Started());
  ASSERT_EQ(first.NextLine(), "ready");
  // The second starts only once the first is known to be stopped.
  ASSERT_EQ(first.Stop(), "");
  Instance second(home_, {path});
  EXPECT_EQ(second.Wait(), 0);  // gave up after its bounded wait
  EXPECT_EQ(second.lines, (std::vector<std::string>{"handed-over " + path, "deadline-expired"}));
  ASSERT_EQ(first.Continue(), "");
  // The request was not lost: the first handles it once it runs again.
  const std::string line = first.NextLine();
  EXPECT_EQ(line, "received " + path) << "the first instance: " << first.HowItEnded();
}

}  // namespace

}  // namespace handover_test
