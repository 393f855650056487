#include "core/cmdline.h"

namespace {
std::string pending;

void CutToLimit(std::string& s) {
  if (s.size() > kCommandLineMaxChars) s.resize(kCommandLineMaxChars);
}
}  // namespace

std::string JoinArgs(int argc, const char* const* argv) {
  std::string out;
  for (int i = 1; i < argc && out.size() < kCommandLineMaxChars; ++i) {
    if (i > 1) out.push_back(' ');
    if (argv[i]) out.append(argv[i]);
  }
  CutToLimit(out);
  return out;
}

void SetPendingCommandLine(std::string_view text) {
  pending.assign(text.substr(0, kCommandLineMaxChars));
}

const std::string& PendingCommandLine() {
  return pending;
}

std::string TakePendingCommandLine() {
  std::string s;
  s.swap(pending);
  return s;
}
