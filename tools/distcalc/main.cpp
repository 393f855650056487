// distcalc: reads lines "verb arguments..." from standard input (or from the
// files named on the command line) and prints each result with 19
// significant digits, one a line. Blank lines and lines starting with '#'
// are skipped; a line that cannot be read prints "error: ..." to standard
// error, and the exit status is then 1. See tools/README.md for the verbs.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "interp/distrib.h"
#include "interp/regress.h"

namespace {

bool ToReal(const std::string& s, Real* out) {
  errno = 0;
  char* end = nullptr;
  *out = std::strtold(s.c_str(), &end);
  return end != s.c_str() && *end == '\0';
}

bool ToInt(const std::string& s, int lo, int* out) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (end == s.c_str() || *end != '\0' || errno == ERANGE || v < lo || v > INT_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

struct Verb {
  const char* name;
  const char* args;  // r: real, d: int >= 1, k: int >= 0
};

const Verb kVerbs[] = {
    {"normal-tail", "r"},     {"normal-between", "rr"}, {"normal-inverse", "r"},
    {"normal-density", "r"},  {"t-tail", "rr"},         {"t-area", "rr"},
    {"t-inverse", "rr"},      {"t-density", "rr"},      {"chisq-tail", "dr"},
    {"chisq-between", "drr"}, {"chisq-inverse", "dr"},  {"chisq-density", "dr"},
    {"f-tail", "ddr"},        {"f-inverse", "ddr"},     {"f-density", "ddr"},
    {"beta-cdf", "ddr"},      {"beta-inverse", "ddr"},  {"binomial", "kkr"},
};

// Evaluates one line; false with a message when it cannot.
bool Run(const std::string& line, Real* result, std::string* error) {
  std::istringstream in(line);
  std::string verb, word;
  in >> verb;
  std::vector<std::string> words;
  while (in >> word) words.push_back(word);
  const Verb* v = nullptr;
  for (const auto& candidate : kVerbs)
    if (verb == candidate.name) v = &candidate;
  if (!v) {
    *error = "unknown verb '" + verb + "'";
    return false;
  }
  const std::string kinds = v->args;
  if (words.size() != kinds.size()) {
    *error = verb + " takes " + std::to_string(kinds.size()) + " arguments";
    return false;
  }
  Real r[3] = {0, 0, 0};
  int n[3] = {0, 0, 0};
  for (size_t i = 0; i < kinds.size(); ++i) {
    const bool ok = kinds[i] == 'r'   ? ToReal(words[i], &r[i])
                    : kinds[i] == 'd' ? ToInt(words[i], 1, &n[i])
                                      : ToInt(words[i], 0, &n[i]);
    if (!ok) {
      *error = "cannot read argument " + std::to_string(i + 1) + " '" + words[i] + "'" +
               (kinds[i] == 'r'   ? ""
                : kinds[i] == 'd' ? " (a whole number >= 1)"
                                  : " (a whole number >= 0)");
      return false;
    }
  }
  if (verb.rfind("t-", 0) == 0 && !(r[0] > 0)) {
    *error = "degrees of freedom must be positive";
    return false;
  }
  Real kf = 0, l = 0;
  if (verb.rfind("f-", 0) == 0) FLogConstant(n[0], n[1], &kf, &l);
  const Real k = verb.rfind("chisq-", 0) == 0 ? ChiSqLogConstant(n[0]) : 0;
  const Real c = verb.rfind("t-", 0) == 0 ? StudentConstant(r[0]) : 0;
  if (verb == "normal-tail")
    *result = NormalTail(r[0]);
  else if (verb == "normal-between")
    *result = NormalBetween(r[0], r[1]);
  else if (verb == "normal-inverse")
    *result = NormalInverse(r[0]);
  else if (verb == "normal-density")
    *result = NormalDensity(r[0]);
  else if (verb == "t-tail")
    *result = StudentTail(r[1], r[0], c);
  else if (verb == "t-area")
    *result = StudentArea(r[1], r[0], c);
  else if (verb == "t-inverse")
    *result = StudentInverse(r[1], r[0], c);
  else if (verb == "t-density")
    *result = StudentDensity(r[1], r[0]);
  else if (verb == "chisq-tail")
    *result = ChiSqTail(r[1], k, 0, n[0]);
  else if (verb == "chisq-between")
    *result = ChiSqBetween(r[1], r[2], k, n[0]);
  else if (verb == "chisq-inverse")
    *result = ChiSqInverse(r[1], k, 0, n[0]);
  else if (verb == "chisq-density")
    *result = ChiSqDensity(r[1], k, n[0]);
  else if (verb == "f-tail")
    *result = FTail(r[2], kf, l, n[0], n[1]);
  else if (verb == "f-inverse")
    *result = FInverse(r[2], kf, l, n[0], n[1]);
  else if (verb == "f-density")
    *result = FDensity(r[2], kf, n[0], n[1]);
  else if (verb == "beta-cdf")
    *result = BetaCdfInt(n[0], n[1], r[2]);
  else if (verb == "beta-inverse")
    *result = BetaInverse(n[0], n[1], r[2], 0);
  else if (verb == "binomial")
    *result = BinomialProb(n[0], n[1], r[2]);
  return true;
}

bool RunStream(std::istream& in, const std::string& source) {
  bool ok = true;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    Real result = 0;
    std::string error;
    if (Run(line.substr(start), &result, &error)) {
      std::printf("%#.19Lg\n", result);
    } else {
      std::fprintf(stderr, "error: %s:%d: %s\n", source.c_str(), number, error.c_str());
      ok = false;
    }
  }
  std::fflush(stdout);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  bool ok = true;
  if (argc < 2) return RunStream(std::cin, "stdin") ? 0 : 1;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i]);
    if (!in) {
      std::fprintf(stderr, "error: cannot open %s\n", argv[i]);
      ok = false;
      continue;
    }
    ok = RunStream(in, argv[i]) && ok;
  }
  return ok ? 0 : 1;
}
