#pragma once
// Runs one of the command-line tools as a program, the way a script from
// outside the project would: input on standard input, both output streams
// and the exit status kept.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_tools {

struct ToolResult {
  int status = -1;
  std::string out, err;
};

inline std::string ReadAllOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs "program args" with input on standard input.
inline ToolResult RunTool(const std::string& program, const std::string& args,
                          const std::string& input) {
  char pattern[] = "/tmp/morvanta-tool-XXXXXX";
  if (!mkdtemp(pattern)) return {};
  const std::string dir = pattern;
  std::ofstream(dir + "/in", std::ios::binary) << input;
  const std::string command =
      "'" + program + "' " + args + " <'" + dir + "/in' >'" + dir + "/out' 2>'" + dir + "/err'";
  const int raw = std::system(command.c_str());
  ToolResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadAllOf(dir + "/out");
  r.err = ReadAllOf(dir + "/err");
  std::filesystem::remove_all(dir);
  return r;
}

// Runs winrun of this build with args, both output streams together in
// out; its exit status, or -1 when it did not exit. With a time limit a run
// that waits for ever (on a named pipe) is ended and fails instead of hanging.
inline int RunWinrunStatus(const std::string& args, std::string& out, int seconds = 0) {
  const std::string limit =
      seconds > 0 ? "timeout -k 5 " + std::to_string(seconds) + " " : std::string();
  const std::string cmd = limit + std::string(MORVANTA_BINARY_DIR) + "/winrun " + args + " 2>&1";
  out.clear();
  int raw = -1;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    raw = pclose(p);
  }
  return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The same as one text; a failed run ends it with "exit status N".
inline std::string RunWinrun(const std::string& args) {
  std::string out;
  const int status = RunWinrunStatus(args, out);
  if (status != 0) out += "\nexit status " + std::to_string(status);
  return out;
}

}  // namespace testing_tools
