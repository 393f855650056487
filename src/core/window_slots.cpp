/*
 * Finds free entries in the window table, names untitled windows and hands out plot numbers. The
 * table is only read here, so two searches without the caller marking the slot in between give the
 * same index. Both numbering functions advance a counter that the caller owns.
 */
#include "core/window_slots.h"

#include <algorithm>

WindowSlotTable WindowSlots{};

int FindFreeWindowSlot(const WindowSlotTable& slots) {
  for (int i = 0; i < kWindowSlotCount; ++i)
    if (slots[static_cast<std::size_t>(i)] < 1) return i;
  return -1;
}

int CountFreeSlots(const WindowSlotTable& slots) {
  int n = 0;
  for (std::int32_t s : slots)
    if (s < 1) ++n;
  return n;
}

int ReserveWindowSlot(const WindowSlotTable& slots, std::string& title, std::string_view extension,
                      int reserve, std::size_t titleSize, std::int32_t& untitledCounter,
                      std::string_view noname) {
  if (reserve < 0) reserve = 0;
  // One slot for the window itself plus those it reserves; failing here leaves title and counter
  // untouched.
  if (CountFreeSlots(slots) < reserve + 1) return -1;
  const int index = FindFreeWindowSlot(slots);
  if (!title.empty()) return index;
  if (!extension.empty()) ++untitledCounter;
  // Keeps room for the terminator: "noname", counter 4 and ".fma" with titleSize 8 give "noname4".
  const std::size_t limit = titleSize > 0 ? titleSize - 1 : 0;
  title.assign(noname.substr(0, std::min(noname.size(), titleSize)));
  title += std::to_string(untitledCounter);
  title += extension;
  if (title.size() > limit) title.resize(limit);
  return index;
}

int TakePlotNumber(bool quantileQuantile, std::int32_t& untitledCounter) {
  const int number = ++untitledCounter;
  if (quantileQuantile) ++untitledCounter;
  return number;
}
