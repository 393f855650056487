/*
 * Writes trace lines to standard output, flushing each one so that a reader sees it at once.
 */
#include "shellcore/trace.h"

#include <cstdio>
#include <cstdlib>

void ShellTrace(std::string_view what, std::string_view detail) {
  // Evaluated at the first call only; an empty value counts as off.
  static const bool on = [] {
    const char* v = std::getenv("MORVANTA_TRACE");
    return v != nullptr && *v != '\0';
  }();
  if (!on) return;
  std::fwrite(what.data(), 1, what.size(), stdout);
  if (!detail.empty()) {
    std::fputc(' ', stdout);
    std::fwrite(detail.data(), 1, detail.size(), stdout);
  }
  std::fputc('\n', stdout);
  std::fflush(stdout);
}
