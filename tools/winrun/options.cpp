/*
 * Turns winrun's command line into an Options record, refusing the whole line at the first
 * argument it cannot read. The kind comes first, since some options are accepted only if that kind
 * supports them; the rest are read left to right. Options that describe an input event or command
 * append a Step, and --set and --click attach answers to the latest one, so their order matters.
 * On failure the record may already be partly filled, so callers should use it only after true.
 */
#include "options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/pathtext.h"
#include "graphics/tzelwing.h"

namespace {

// ParseArgs accepts an export option by looking it up here, so a new row is enough to make it
// parse.
constexpr ExportOption kExportOptions[] = {
    {"--export-eps", kCmExportEps},      {"--export-svg", kCmExportSvg},
    {"--export-tex", kCmExportTeX},      {"--export-bmp", kCmExportBmp},
    {"--export-emf", kCmExportMetafile},
};

// A path option as the program's file dialog gives a path: the file
// system's name kept whole, whatever characters it holds.
std::string PathArg(const char* arg) {
  return PathFromUtf8(arg);
}

}  // namespace

// The pointer leads into the static table, so it stays valid and must not be freed.
const ExportOption* FindExportOption(const std::string& a) {
  for (const ExportOption& e : kExportOptions)
    if (a == e.option) return &e;
  return nullptr;
}

bool ParseInt(const std::string& s, int& out) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // For empty text strtol stops at the terminator and gives 0, hence the separate test. A number
  // too big for long comes back as the limit of long, which the range check rejects.
  if (s.empty() || *end || v < -1000000 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseDecimal(const std::string& s, double& out) {
  std::string_view t(s);
  if (t.starts_with('+')) {
    t.remove_prefix(1);
    // from_chars takes no leading plus, so one is dropped above; without this test "+-4" would
    // then read as -4.
    if (t.starts_with('-')) return false;
  }
  if (t.empty()) return false;
  double v = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v);
  // from_chars also accepts "inf" and "nan", which isfinite turns away.
  if (error != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// count whole numbers separated by sep ("3,4"), each as ParseInt reads
// it; nothing may follow the last.
bool ParseIntList(const std::string& text, char sep, int* out, int count) {
  std::size_t start = 0;
  for (int k = 0; k < count; ++k) {
    const bool last = k + 1 == count;
    // The last number takes all the remaining text, so with count 2 "3,4,5" hands "4,5" to
    // ParseInt and fails. Numbers before a bad one are already stored in out.
    const std::size_t end = last ? text.size() : text.find(sep, start);
    if (end == std::string::npos || !ParseInt(text.substr(start, end - start), out[k]))
      return false;
    start = end + 1;
  }
  return true;
}

bool ParseArgs(int argc, char** argv, Options& o) {
  if (argc < 2) return false;
  for (const WinrunKind& k : WinrunKinds())
    if (std::string(argv[1]) == k.name) o.kind = &k;
  if (!o.kind) return false;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // An option lacking its value matches no branch that needs one and ends in the final else, as
    // an unknown option does.
    const bool hasValue = i + 1 < argc;
    if (a == "--show") {
      o.show = true;
    } else if (a == "--size" && hasValue) {
      int size[2] = {0, 0};
      if (!ParseIntList(argv[++i], 'x', size, 2)) return false;
      o.width = size[0];
      o.height = size[1];
      if (o.width < 1 || o.height < 1 || o.width > 8000 || o.height > 8000) return false;
    } else if (a == "--data" && hasValue) {
      o.data = PathArg(argv[++i]);
    } else if (FindExportOption(a) && hasValue) {
      // Repeated exports are all kept in order, whereas a repeated single path such as --out keeps
      // the last.
      o.exports.emplace_back(a, PathArg(argv[++i]));
    } else if (a == "--result" && hasValue) {
      o.result = argv[++i];
      if (!IsResultName(o.result)) return false;
    } else if (a == "--out" && hasValue) {
      o.out = PathArg(argv[++i]);
    } else if (a == "--file" && hasValue) {
      o.fileAnswer = PathArg(argv[++i]);
    } else if (a == "--clipboard" && hasValue) {
      o.clipboard = PathArg(argv[++i]);
    } else if (a == "--stop-after" && hasValue) {
      if (!ParseDecimal(argv[++i], o.stopAfter) || !(o.stopAfter >= 0 && o.stopAfter <= 86400))
        return false;
    } else if (a == "--open" && hasValue && o.kind->open) {
      o.open = PathArg(argv[++i]);
    } else if (a == "--save" && hasValue && o.kind->save) {
      o.save = PathArg(argv[++i]);
    } else if (a == "--texts" && hasValue && o.kind->writeTexts) {
      o.texts = PathArg(argv[++i]);
    } else if (a == "--cmd" && hasValue) {
      Step s;
      if (!ParseInt(argv[++i], s.command)) return false;
      o.steps.push_back(s);
    } else if (a == "--rclick" && hasValue) {
      Step s;
      s.kind = StepKind::kRightClick;
      if (!ParseIntList(argv[++i], ',', s.points, 2)) return false;
      o.steps.push_back(s);
    } else if (a == "--press" && hasValue) {
      Step s;
      s.kind = StepKind::kPress;
      if (!ParseIntList(argv[++i], ',', s.points, 2)) return false;
      o.steps.push_back(s);
    } else if (a == "--drag" && hasValue) {
      Step s;
      s.kind = StepKind::kDrag;
      if (!ParseIntList(argv[++i], ',', s.points, 4)) return false;
      o.steps.push_back(s);
    } else if (a == "--set" && hasValue && !o.steps.empty()) {
      const std::string v = argv[++i];
      const auto eq = v.find('=');
      int id = 0;
      if (eq == std::string::npos || !ParseInt(v.substr(0, eq), id)) return false;
      // Only the first '=' splits, so "12=a=b" sets control 12 to "a=b", and "12=" gives an empty
      // value.
      o.steps.back().actions.push_back({false, id, v.substr(eq + 1)});
    } else if (a == "--click" && hasValue && !o.steps.empty()) {
      int id = 0;
      if (!ParseInt(argv[++i], id)) return false;
      o.steps.back().actions.push_back({true, id, {}});
    } else {
      return false;
    }
  }
  return true;
}
