// What a script hands winrun: its command line, and the --data text each
// kind reads (columns of numbers; the demonstrations' points and handles;
// the interval demonstration's dialog values). The first byte chooses.
// An accepted command line formatted back reads to the same options; the
// columns read from a text print and read back to the same numbers; a kind
// that takes the text draws it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/pathtext.h"
#include "kinds.h"
#include "options.h"
#include "platform/app.h"
#include "platform/window.h"
#include "quiet_dialogs.h"
#include "univariate/plotinputs.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The arguments are the input's NUL-separated words.
std::vector<std::string> Words(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words(1);
  for (std::size_t i = 0; i < size && words.size() < 64; ++i) {
    if (data[i] == 0)
      words.emplace_back();
    else
      words.back() += static_cast<char>(data[i]);
  }
  return words;
}

bool Parse(std::vector<std::string> words, Options& o) {
  std::vector<char*> argv{const_cast<char*>("winrun")};
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return ParseArgs(static_cast<int>(argv.size() - 1), argv.data(), o);
}

// The options as a command line that asks for them.
// The argument that gives a path option's value: the inverse of reading an
// argument as a file system's name (a byte that is no UTF-8 was carried as
// the marker, 0xFF and the byte).
std::string PathArgument(const std::string& path) {
  std::string arg;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    std::size_t length = 0;
    unsigned char raw = 0;
    if (CarriedRawByte(path, i, raw)) {
      arg += static_cast<char>(raw);
      i += 2;
    } else if (c == kPathMarker && CarriedChar(path, i, length) != 0) {
      arg.append(path, i + 1, length - 1);
      i += length - 1;
    } else {
      arg += Cp1252ToUtf8(path.substr(i, 1));
    }
  }
  return arg;
}

std::vector<std::string> Format(const Options& o) {
  std::vector<std::string> a{o.kind->name, "--size",
                             std::to_string(o.width) + "x" + std::to_string(o.height)};
  const auto add = [&a](const char* option, const std::string& value) {
    if (!value.empty()) a.insert(a.end(), {option, PathArgument(value)});
  };
  add("--data", o.data);
  add("--out", o.out);
  add("--open", o.open);
  add("--save", o.save);
  add("--texts", o.texts);
  add("--file", o.fileAnswer);
  add("--clipboard", o.clipboard);
  if (o.show) a.push_back("--show");
  if (o.stopAfter >= 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", o.stopAfter);
    a.insert(a.end(), {"--stop-after", buf});
  }
  for (const Step& s : o.steps) {
    const auto& p = s.points;
    if (s.kind == StepKind::kCommand)
      a.insert(a.end(), {"--cmd", std::to_string(s.command)});
    else if (s.kind == StepKind::kRightClick)
      a.insert(a.end(), {"--rclick", std::to_string(p[0]) + "," + std::to_string(p[1])});
    else
      a.insert(a.end(), {"--drag", std::to_string(p[0]) + "," + std::to_string(p[1]) + "," +
                                       std::to_string(p[2]) + "," + std::to_string(p[3])});
    for (const Action& act : s.actions)
      if (act.isClick)
        a.insert(a.end(), {"--click", std::to_string(act.id)});
      else
        a.insert(a.end(), {"--set", std::to_string(act.id) + "=" + act.value});
  }
  for (const auto& [option, file] : o.exports) a.insert(a.end(), {option, PathArgument(file)});
  return a;
}

bool SameSteps(const std::vector<Step>& a, const std::vector<Step>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].command != b[i].command ||
        a[i].actions.size() != b[i].actions.size())
      return false;
    for (int k = 0; k < 4; ++k)
      if (a[i].points[k] != b[i].points[k]) return false;
    for (std::size_t k = 0; k < a[i].actions.size(); ++k) {
      const Action &x = a[i].actions[k], &y = b[i].actions[k];
      if (x.isClick != y.isClick || x.id != y.id || x.value != y.value) return false;
    }
  }
  return true;
}

void CommandLine(const std::uint8_t* data, std::size_t size) {
  Options o;
  if (!Parse(Words(data, size), o)) return;
  Check(o.kind != nullptr);
  Check(o.width >= 1 && o.width <= 8000 && o.height >= 1 && o.height <= 8000);
  Check(o.stopAfter == -1 || (o.stopAfter >= 0 && o.stopAfter <= 86400));
  for (const auto& e : o.exports) Check(FindExportOption(e.first) != nullptr);
  Options again;
  Check(Parse(Format(o), again));
  Check(again.kind == o.kind && again.width == o.width && again.height == o.height);
  Check(again.data == o.data && again.out == o.out && again.open == o.open &&
        again.save == o.save && again.texts == o.texts && again.fileAnswer == o.fileAnswer &&
        again.clipboard == o.clipboard && again.show == o.show && again.stopAfter == o.stopAfter &&
        again.exports == o.exports);
  Check(SameSteps(again.steps, o.steps));
}

void Columns(const std::string& text) {
  std::vector<std::vector<Real>> columns;
  std::string error;
  if (!ReadNumberColumns(text, columns, error)) {
    Check(!error.empty());
    return;
  }
  // Printed in full and read again, the columns are the same numbers.
  std::string printed;
  std::size_t rows = 0;
  for (const auto& c : columns) rows = std::max(rows, c.size());
  for (std::size_t r = 0; r < rows; ++r) {
    for (const auto& c : columns) {
      if (r >= c.size()) break;
      Check(std::isfinite(c[r]));
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.21Lg ", static_cast<long double>(c[r]));
      printed += buf;
    }
    printed += "\n";
  }
  std::vector<std::vector<Real>> again;
  Check(ReadNumberColumns(printed, again, error));
  // Every row with a k-th number has a (k-1)-th, so no column is longer than
  // one to its left, and the columns printed side by side come back whole.
  for (std::size_t c = 1; c < columns.size(); ++c)
    Check(columns[c].size() <= columns[c - 1].size());
  Check(again == columns);
}

// The kinds that draw --data, made and fed as winrun makes and feeds them.
void KindData(std::uint8_t which, const std::string& text) {
  std::vector<const WinrunKind*> kinds;
  for (const WinrunKind& k : WinrunKinds())
    if (k.load) kinds.push_back(&k);
  if (kinds.empty()) return;
  const WinrunKind& kind = *kinds[which % kinds.size()];
  ui::Window* w = MakeKindWindow(kind);
  if (!w) return;
  if (w->Create()) {
    std::string error;
    if (kind.load(w, text, error)) {
      // What it took, it draws.
      w->Show();
      w->Invalidate(false);
      w->UpdateWindow();
      ui::ProcessPendingEvents();
    } else {
      Check(!error.empty());
    }
    w->Destroy();
  }
  delete w;
  ui::ProcessPendingEvents();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EndEveryDialogAtOnce();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 8192) return 0;
  const std::uint8_t which = data[0];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (which < 64) {
    CommandLine(data + 1, size - 1);
  } else if (which < 128) {
    Columns(text);
  } else {
    ui::ProcessPendingEvents();  // makes the application on the first input
    KindData(which, text);
  }
  return 0;
}
