#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The table of open windows shared by every window of the program. A window
// that takes a slot stores its index and frees the entry when it is
// destroyed; windows that open windows of their own reserve further slots
// through the same table, so the program never holds more than 40 windows.
inline constexpr int kWindowSlotCount = 40;

// Entry values; any value below 1 counts as free.
enum WindowSlotKind : std::int32_t {
  kSlotFree = 0,
  kSlotWindow = 1,
  kSlotDataWindow = 10,
};

using WindowSlotTable = std::array<std::int32_t, kWindowSlotCount>;
extern WindowSlotTable WindowSlots;

// The lowest free index, or -1.
int FindFreeWindowSlot(const WindowSlotTable& slots = WindowSlots);
// How many entries are free.
int CountFreeSlots(const WindowSlotTable& slots = WindowSlots);

// Message shown when a window cannot get its slots: "too many open windows".

// The slot search of the main frame, without the frame: finds a free slot
// when at least reserve + 1 are free, and names an untitled window. An
// empty title becomes noname + counter + extension (the counter advances
// only when an extension is given), cut to titleSize - 1 characters, the
// size of the caller's title buffer. Returns the index, or -1 when too few
// slots are free (title and counter unchanged). The slot is only found
// here: the caller marks it once the window exists.
int ReserveWindowSlot(const WindowSlotTable& slots, std::string& title, std::string_view extension,
                      int reserve, std::size_t titleSize, std::int32_t& untitledCounter,
                      std::string_view noname);

// The plot number a probability plot takes from the untitled counter: the
// quantile-quantile plot names two data windows with its number and the
// next, so it uses up two numbers.
int TakePlotNumber(bool quantileQuantile, std::int32_t& untitledCounter);
