// The tests of this program need a real X display: main starts a private
// Xvfb (and openbox, for the window states only a window manager keeps)
// before the first window exists, and the tests skip when Xvfb is absent.
#include "shell/x11/xserver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <string>
#include <thread>

namespace {

bool g_ready = false;
pid_t g_server = -1;
pid_t g_manager = -1;

bool OnPath(const char* program) {
  const char* path = getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Starts Xvfb on a free display; Xvfb writes the number it took to the pipe
// once it accepts clients. It ends with this program (the parent-death
// signal, and main's own stop), never when its last client leaves: on a
// loaded machine a short-lived xprop can be the first client and leave
// before the window manager has connected, which ended the server. Nor does
// it reset then: a manager connecting while it reset found no display.
bool StartServer() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t parent = getpid();
  g_server = fork();
  if (g_server == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    close(fds[0]);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (g_server < 0) return false;
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // Bounded: a server that does not come up within 60 s (a loaded machine
  // may take seconds) is taken as absent.
  while (poll(&p, 1, 60000) > 0) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) return false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

// Whether a client can reach the server now. A server on a display number
// that another test program's server has just left can lose its socket to
// that server's clean-up (seen with three test programs at once).
bool Reachable() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  const bool ok = !xcb_connection_has_error(c);
  xcb_disconnect(c);
  return ok;
}

void StopServer() {
  kill(g_server, SIGTERM);
  waitpid(g_server, nullptr, 0);
  g_server = -1;
}

// A server started and reached, a few tries at most.
bool StartReachableServer() {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!StartServer()) return false;
    if (Reachable()) return true;
    StopServer();
  }
  return false;
}

// Whether the manager has ended, without taking its status.
bool ManagerGone() {
  siginfo_t info{};
  return g_manager > 0 &&
         waitid(P_PID, g_manager, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

// Windows mapped before the manager runs are never focused by it: wait,
// bounded, until it announces itself on the root window (or ends), reading
// the property anew until it is there.
void WaitForManager() {
  if (!OnPath("xprop")) return;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < limit && !ManagerGone()) {
    std::string seen;
    if (FILE* f = popen("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null", "r")) {
      char chunk[256];
      while (fgets(chunk, sizeof chunk, f)) seen += chunk;
      pclose(f);
    }
    if (seen.find("window id") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The manager announces itself before it has finished starting, and a
// window asked to be mapped meanwhile can stay unmapped for good (seen under
// load: the first window of a test never came on the screen, so never took
// the keyboard). A probe window is asked to be mapped, again now and then,
// until the manager has taken it in (bounded).
void WaitForManagerToTakeWindows() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return;
  }
  const char* name = "WM_STATE";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t probe = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int poll = 0; atom && std::chrono::steady_clock::now() < limit; ++poll) {
    if (poll % 25 == 0) xcb_map_window(c, probe);
    xcb_get_property_reply_t* state = xcb_get_property_reply(
        c, xcb_get_property(c, 0, probe, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 2), nullptr);
    const bool managed = state && state->type != XCB_ATOM_NONE;
    std::free(state);
    if (managed) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::free(atom);
  xcb_destroy_window(c, probe);
  xcb_disconnect(c);
}

// What the manager writes goes to a file of its own, shown if it ends
// before this program does.
std::string g_managerLog;

void StartManager() {
  if (!OnPath("openbox")) return;
  if (g_managerLog.empty()) {
    char name[] = "/tmp/morvanta-openbox-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) {
      close(fd);
      g_managerLog = name;
    }
  }
  g_manager = fork();
  if (g_manager == 0) {
    int out = g_managerLog.empty() ? -1 : open(g_managerLog.c_str(), O_WRONLY | O_APPEND);
    if (out < 0) out = open("/dev/null", O_WRONLY);
    dup2(out, 1);
    dup2(out, 2);
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    _exit(127);
  }
}

void ShowManagerLog() {
  if (FILE* f = g_managerLog.empty() ? nullptr : fopen(g_managerLog.c_str(), "r")) {
    char line[512];
    while (fgets(line, sizeof line, f)) fprintf(stderr, "  openbox: %s", line);
    fclose(f);
  }
}

// Whether the manager has ended since it was started, said on the test's
// output with what the manager wrote.
bool ManagerEnded() {
  int status = 0;
  if (g_manager <= 0 || waitpid(g_manager, &status, WNOHANG) != g_manager) return false;
  fprintf(stderr, "the window manager ended (%s %d)\n",
          WIFSIGNALED(status) ? "signal" : "exit status",
          WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
  ShowManagerLog();
  g_manager = -1;
  return true;
}

// A manager can fail to reach a server that is already serving (seen with
// several test programs starting at once): it is started again, a few times
// at most.
void StartManagerAndWait() {
  for (int attempt = 0; attempt < 3; ++attempt) {
    StartManager();
    if (g_manager <= 0) return;
    WaitForManager();
    if (!ManagerEnded()) {
      WaitForManagerToTakeWindows();
      return;
    }
  }
}

}  // namespace

bool XDisplayReady() {
  return g_ready;
}

// A manager that has ended is started again before the next test that needs
// one.
bool XWindowManagerRunning() {
  if (ManagerEnded()) StartManagerAndWait();
  return g_manager > 0;
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!testing::GTEST_FLAG(list_tests) && OnPath("Xvfb") && StartReachableServer()) {
    g_ready = true;
    StartManagerAndWait();
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  const int rc = RUN_ALL_TESTS();
  ManagerEnded();  // said, if it ended during the last tests
  for (const pid_t child : {g_manager, g_server}) {
    if (child <= 0) continue;
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
  }
  if (!g_managerLog.empty()) unlink(g_managerLog.c_str());
  return rc;
}
