// Start-up to the main window: the program started (with Qt's offscreen
// platform, or the one QT_QPA_PLATFORM names) until its main frame's first
// paint (the "first-paint" line of MORVANTA_TRACE), beside a bare Qt 6
// program that shows one main window and reports its first paint the same
// way. Each run starts a new process
// and is timed from the start to the line; the process is then stopped.
// Run with --benchmark_enable_random_interleaving=true and repetitions;
// compare medians.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string& Home() {
  static const std::string home = [] {
    char dir[] = "/tmp/morvanta_startup_XXXXXX";
    return std::string(mkdtemp(dir) ? dir : "/tmp");
  }();
  return home;
}

// Starts the program and returns the seconds until it prints first-paint;
// a negative value when it never does.
double TimeToFirstPaint(const char* program) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The platform given in the environment (xcb with a display), else the
  // offscreen one.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  std::vector<std::string> env = {
      std::string("QT_QPA_PLATFORM=") + (platform && *platform ? platform : "offscreen"),
      "MORVANTA_TRACE=1", "MORVANTA_HOME=" + Home()};
  for (char** e = environ; *e; ++e) {
    const std::string v(*e);
    if (v.rfind("QT_QPA_PLATFORM=", 0) != 0 && v.rfind("MORVANTA_", 0) != 0) env.push_back(v);
  }
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  double seconds = -1;
  if (spawned == 0) {
    std::string text;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
      text.append(buf, static_cast<std::size_t>(n));
      if (text.find("first-paint\n") != std::string::npos) {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        break;
      }
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(out[0]);
  return seconds;
}

void Run(benchmark::State& state, const char* program) {
  for (auto _ : state) {
    const double s = TimeToFirstPaint(program);
    if (s < 0) {
      state.SkipWithError("no first paint");
      break;
    }
    state.SetIterationTime(s);
  }
}

void BM_StartProgram(benchmark::State& state) {
  Run(state, MORVANTA_PROGRAM);
}

void BM_StartBareQtWindow(benchmark::State& state) {
  Run(state, BARE_WINDOW_PROGRAM);
}

}  // namespace

BENCHMARK(BM_StartProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartBareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_MAIN();
