// Reads lines from standard input: "A=expression" sets a variable, any other
// non-empty line is evaluated; prints each value with 19 significant digits,
// or "error N" with the language's message code. With --max-seconds S, a line
// whose evaluation runs longer than S seconds is stopped, as the program's
// stop key stops it, and prints "stopped".
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "interp/funclang.h"

namespace {

struct TimeLimit {
  std::chrono::steady_clock::time_point end;
  bool reached = false;  // the current line was stopped
};

bool PastTimeLimit(void* context) {
  auto* limit = static_cast<TimeLimit*>(context);
  if (std::chrono::steady_clock::now() >= limit->end) limit->reached = true;
  return limit->reached;
}

int Usage() {
  std::fprintf(stderr, "usage: evalexpr [--max-seconds S]  (S > 0; lines on standard input)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double maxSeconds = 0;  // 0: no limit
  for (int a = 1; a < argc; ++a) {
    if (std::strcmp(argv[a], "--max-seconds") != 0 || a + 1 >= argc) return Usage();
    char* end = nullptr;
    maxSeconds = std::strtod(argv[++a], &end);
    if (end == argv[a] || *end != '\0' || !std::isfinite(maxSeconds) || maxSeconds <= 0 ||
        maxSeconds > 1e6)
      return Usage();
  }
  FuncLang lang;
  TimeLimit limit;
  if (maxSeconds > 0) lang.SetStopPoll(PastTimeLimit, &limit);
  const auto budget = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(maxSeconds));
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) continue;
    int variable = 0;
    std::size_t j = i + 1;
    while (j < line.size() && (line[j] == ' ' || line[j] == '\t')) ++j;
    if (std::isalpha(static_cast<unsigned char>(line[i])) && j < line.size() && line[j] == '=') {
      variable = std::toupper(static_cast<unsigned char>(line[i]));
      i = j + 1;
    }
    Real value = 0;
    limit.end = std::chrono::steady_clock::now() + budget;
    limit.reached = false;
    const int code = lang.EvalText(std::string_view(line).substr(i), &value);
    if (limit.reached) {
      std::printf("stopped\n");
    } else if (code != 0) {
      std::printf("error %d\n", code);
    } else if (variable) {
      lang.Values[variable - 64] = value;
    } else {
      std::printf("%.19Lg\n", value);
    }
    std::fflush(stdout);
  }
  return 0;
}
