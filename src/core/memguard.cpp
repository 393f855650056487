/*
 * Compares a requested size with a limit: the budget when one is set, otherwise physical memory,
 * which is measured once.
 */
#include "core/memguard.h"

#include <unistd.h>

#include <atomic>
#include <limits>

namespace {

std::atomic<std::uint64_t> g_budget{0};

std::uint64_t PhysicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  // When the system cannot tell its memory, the largest value lets every request pass.
  if (pages <= 0 || pageSize <= 0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace

bool MemoryFits(std::uint64_t bytes) {
  const std::uint64_t budget = g_budget.load();
  static const std::uint64_t machine = PhysicalMemory();
  return bytes <= (budget != 0 ? budget : machine);
}

bool MemoryFits(std::uint64_t count, std::uint64_t itemSize) {
  // Dividing first finds a product that would wrap to a small number and seem to fit.
  if (itemSize != 0 && count > std::numeric_limits<std::uint64_t>::max() / itemSize) return false;
  return MemoryFits(count * itemSize);
}

void SetMemoryBudget(std::uint64_t bytes) {
  g_budget = bytes;
}
