// distcalc: reads lines "verb arguments..." from standard input (or from the
// files named on the command line) and prints each result with 19
// significant digits, one a line. Blank lines and lines starting with '#'
// are skipped; a line that cannot be read prints "error: ..." to standard
// error, and the exit status is then 1. See tools/README.md for the verbs.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/numbers.h"
#include "core/textinput.h"
#include "exact/tables.h"
#include "interp/distrib.h"
#include "interp/regress.h"

namespace {

// "1 argument", "2 arguments".
std::string Arguments(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " argument" : " arguments");
}

// A finite number: "nan", "inf" and numbers beyond the extended range
// (1e999999) are not read as values.
bool ToReal(const std::string& s, Real* out) {
  errno = 0;
  char* end = nullptr;
  *out = std::strtold(s.c_str(), &end);
  return end != s.c_str() && *end == '\0' && std::isfinite(*out);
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
  // r: real, p: probability in [0, 1], x: real >= 0, d: int >= 1, k: int >= 0
  const char* args;
};

const Verb kVerbs[] = {
    {"normal-tail", "r"},     {"normal-between", "rr"}, {"normal-inverse", "p"},
    {"normal-density", "r"},  {"t-tail", "rr"},         {"t-area", "rr"},
    {"t-inverse", "rp"},      {"t-density", "rr"},      {"chisq-tail", "dx"},
    {"chisq-between", "drr"}, {"chisq-inverse", "dp"},  {"chisq-density", "dr"},
    {"f-tail", "ddr"},        {"f-inverse", "ddp"},     {"f-density", "ddr"},
    {"beta-cdf", "ddr"},      {"beta-inverse", "ddp"},  {"binomial", "kkp"},
};

const char* KindText(char kind) {
  switch (kind) {
    case 'p':
      return " (a probability from 0 to 1)";
    case 'x':
      return " (a number >= 0)";
    case 'd':
      return " (a whole number >= 1)";
    case 'k':
      return " (a whole number >= 0)";
    default:
      return " (a finite number)";
  }
}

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
    *error = verb + " takes " + Arguments(kinds.size());
    return false;
  }
  Real r[3] = {0, 0, 0};
  int n[3] = {0, 0, 0};
  for (size_t i = 0; i < kinds.size(); ++i) {
    bool ok = false;
    switch (kinds[i]) {
      case 'd':
        ok = ToInt(words[i], 1, &n[i]);
        break;
      case 'k':
        ok = ToInt(words[i], 0, &n[i]);
        break;
      case 'p':
        ok = ToReal(words[i], &r[i]) && r[i] >= 0 && r[i] <= 1;
        break;
      case 'x':
        ok = ToReal(words[i], &r[i]) && r[i] >= 0;
        break;
      default:
        ok = ToReal(words[i], &r[i]);
    }
    if (!ok) {
      *error = "cannot read argument " + std::to_string(i + 1) + " '" + words[i] + "'" +
               KindText(kinds[i]);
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

// The discrete tables: each prints "k P(X = k)" lines for the whole table a
// window holds, after the checks of that window's Parameters dialog (the
// arguments are read as the dialog's fields are, then rounded).
struct TableVerb {
  const char* name;
  int args;
};

const TableVerb kTableVerbs[] = {
    {"binomial-table", 2},   {"success-table", 2},      {"run-table", 2},
    {"decay-table", 2},      {"poisson-table", 1},      {"dice-sum-table", 2},
    {"repetition-table", 1}, {"values-table", 2},       {"hypergeometric-table", 3},
    {"matches-table", 1},    {"complete-set-table", 1}, {"first-ace-table", 2},
    {"repetition-prob", 2},
};

const TableVerb* FindTableVerb(const std::string& line) {
  const std::string verb = line.substr(0, line.find_first_of(" \t"));
  for (const auto& v : kTableVerbs)
    if (verb == v.name) return &v;
  return nullptr;
}

// Runs a table verb; false with a message when the line cannot be run.
bool RunTable(const std::string& line, const TableVerb& v, std::string* text, std::string* error) {
  std::istringstream in(line);
  std::string verb, word;
  in >> verb;
  std::vector<Real> a;
  while (in >> word) {
    Real x = 0;
    if (!ToReal(word, &x)) {
      *error = "cannot read argument " + std::to_string(a.size() + 1) + " '" + word +
               "' (a finite number)";
      return false;
    }
    a.push_back(x);
  }
  if (static_cast<int>(a.size()) != v.args) {
    *error = verb + " takes " + Arguments(static_cast<std::size_t>(v.args));
    return false;
  }
  using namespace exact;
  MsgCode check = 0;
  if (verb == "binomial-table") check = CheckBinomial(a[1], a[0]);
  if (verb == "success-table") check = CheckWaiting(kRthSuccess, a[1], a[0]);
  if (verb == "run-table") check = CheckWaiting(kRun, a[1], a[0]);
  if (verb == "decay-table") check = CheckDecay(a[1], a[0]);
  if (verb == "poisson-table") check = CheckPoisson(a[0]);
  if (verb == "dice-sum-table") check = CheckDiceSum(a[0], a[1]);
  if (verb == "repetition-table") check = CheckRepetition(a[0]);
  if (verb == "values-table") check = CheckDifferentValues(a[0], a[1]);
  if (verb == "hypergeometric-table") check = CheckHypergeometric(a[0], a[1], a[2]);
  if (verb == "matches-table") check = CheckMatches(a[0]);
  if (verb == "complete-set-table") check = CheckCompleteSet(a[0]);
  if (verb == "first-ace-table") check = CheckFirstAce(a[0], a[1]);
  if (verb == "repetition-prob") check = CheckRepetitionProbability(a[0], a[1]);
  if (check != 0) {
    *error = "parameters refused: message " + std::to_string(check);
    return false;
  }
  int n[3] = {0, 0, 0};
  for (int i = 0; i < v.args; ++i) n[i] = RoundToInt(a[i]);
  char buf[96];
  if (verb == "repetition-prob") {
    std::snprintf(buf, sizeof buf, "%#.19Lg\n", RepetitionProbability(n[0], n[1]));
    *text = buf;
    return true;
  }
  DiscreteTable t;
  MsgCode code = 0;
  if (verb == "binomial-table") code = BinomialTable(n[0], a[1], t);
  if (verb == "success-table") code = WaitingTable(kRthSuccess, n[0], a[1], t);
  if (verb == "run-table") code = WaitingTable(kRun, n[0], a[1], t);
  if (verb == "decay-table") code = DecayTable(n[0], a[1], t);
  if (verb == "poisson-table") code = PoissonTable(a[0], t);
  if (verb == "dice-sum-table") code = DiceSumTable(kDiceSum, n[0], n[1], t);
  if (verb == "repetition-table") code = RepetitionTable(n[0], t);
  if (verb == "values-table") code = DifferentValuesTable(n[0], n[1], t);
  if (verb == "hypergeometric-table") code = HypergeometricTable(n[0], n[1], n[2], t);
  if (verb == "matches-table") code = MatchesTable(n[0], t);
  if (verb == "complete-set-table") code = CompleteSetTable(n[0], t);
  if (verb == "first-ace-table") code = FirstAceTable(n[0], n[1], t);
  if (code != 0) {
    *error = "no table: message " + std::to_string(code);
    return false;
  }
  text->clear();
  for (int k = t.tableLow; k <= t.tableHigh; ++k) {
    std::snprintf(buf, sizeof buf, "%d %#.19Lg\n", k, t.At(k));
    *text += buf;
  }
  return true;
}

// No request comes near this length: a longer line is an error line, read
// on to its end without being kept (a file of NUL bytes or /dev/zero is
// one endless line).
constexpr std::size_t kMaxLine = 4096;

// The lines of a file descriptor, read as the program reads text (through
// the decoder: a UTF-16 or UTF-8 text after its byte-order mark as its
// characters, NULs at the end dropped). The characters stay UTF-8, so a
// message quotes a word with a mark as it quotes the same word without.
// Reads take what has arrived, so lines typed one by one are answered one
// by one.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  // The next line without its end (LF or CR LF); false at the end or after
  // a read error. tooLong is set (and line empty) for a line longer than
  // kMaxLine, its end not counted, as soon as a read brings its byte past
  // the length, its end or not: the rest of it is then read past without
  // being kept, and the next call gives the line after it.
  bool Next(std::string& line, bool& tooLong) {
    tooLong = false;
    line.clear();
    for (;;) {
      const std::size_t feed = pending_.find('\n', scanned_);
      if (feed != std::string::npos) {
        const bool skipped = skipping_;
        const std::size_t length = WithoutCr(feed);
        skipping_ = false;
        if (!skipped) {
          tooLong = length > kMaxLine;
          if (!tooLong) line.assign(pending_, 0, length);
        }
        pending_.erase(0, feed + 1);
        scanned_ = 0;
        if (skipped) continue;  // the end of a line already reported
        return true;
      }
      scanned_ = pending_.size();
      if (skipping_) {
        pending_.clear();
        scanned_ = 0;
      } else if (LineLength() > kMaxLine) {
        // Said now, whether or not its end ever comes (/dev/zero).
        skipping_ = true;
        pending_.clear();
        scanned_ = 0;
        tooLong = true;
        return true;
      }
      if (ended_) {
        if (pending_.empty()) return false;  // a line already reported ends the text too
        line = pending_.substr(0, WithoutCr(pending_.size()));
        pending_.clear();
        scanned_ = 0;
        return true;
      }
      Fill();
    }
  }
  bool Failed() const { return failed_; }

 private:
  // The length of the line read so far: its text, and the NULs the decoder
  // holds back after it (a CR before them ends no line).
  unsigned long long LineLength() const {
    const unsigned long long held = decoder_.HeldNuls();
    return held > 0 ? pending_.size() + held : WithoutCr(pending_.size());
  }

  // The length of the first n pending bytes less a CR that ends them.
  std::size_t WithoutCr(std::size_t n) const {
    return n > 0 && pending_[n - 1] == '\r' ? n - 1 : n;
  }

  void Fill() {
    char chunk[1 << 16];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) return;
    if (n <= 0) {
      failed_ = n < 0;
      ended_ = true;
      decoder_.Finish(pending_);
      return;
    }
    decoder_.Feed(std::string_view(chunk, static_cast<std::size_t>(n)), pending_);
  }

  int fd_;
  InputTextDecoder decoder_{InputTextDecoder::Output::kUtf8};
  std::string pending_;  // decoded text not yet taken as lines
  std::size_t scanned_ = 0;
  bool skipping_ = false;
  bool ended_ = false;
  bool failed_ = false;
};

bool RunStream(int fd, const std::string& source) {
  bool ok = true;
  LineReader in(fd);
  std::string line;
  bool tooLong = false;
  const auto fail = [&](int number, const std::string& error) {
    std::fprintf(stderr, "error: %s:%d: %s\n", source.c_str(), number, ShownUtf8(error).c_str());
    std::fflush(stderr);
    ok = false;
  };
  for (int number = 1; in.Next(line, tooLong); ++number) {
    if (tooLong) {
      fail(number, "line longer than " + std::to_string(kMaxLine) + " bytes");
      continue;
    }
    // A NUL inside a line would end the words read from it early: the
    // program refuses such a text, and here the line is an error line.
    if (line.find('\0') != std::string::npos) {
      fail(number, "cannot understand (a NUL byte)");
      continue;
    }
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    Real result = 0;
    std::string error, text;
    if (const TableVerb* tv = FindTableVerb(line.substr(start))) {
      if (RunTable(line.substr(start), *tv, &text, &error))
        std::fputs(text.c_str(), stdout);
      else
        fail(number, error);
    } else if (Run(line.substr(start), &result, &error)) {
      std::printf("%#.19Lg\n", result);
    } else {
      fail(number, error);
    }
  }
  std::fflush(stdout);
  if (in.Failed()) {
    std::fprintf(stderr, "error: %s: read error\n", source.c_str());
    ok = false;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  bool ok = true;
  if (argc < 2) return RunStream(STDIN_FILENO, "stdin") ? 0 : 1;
  for (int i = 1; i < argc; ++i) {
    // A folder opens as a stream that reads as empty: refused by name.
    std::error_code ec;
    if (std::filesystem::is_directory(argv[i], ec)) {
      std::fprintf(stderr, "error: %s is a folder\n", ShownUtf8(argv[i]).c_str());
      ok = false;
      continue;
    }
    const int fd = ::open(argv[i], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      std::fprintf(stderr, "error: cannot open %s\n", ShownUtf8(argv[i]).c_str());
      ok = false;
      continue;
    }
    ok = RunStream(fd, ShownUtf8(argv[i])) && ok;
    ::close(fd);
  }
  return ok ? 0 : 1;
}
