#pragma once
// What the one-variable data window adds to its matrix file: the text
// annotations and pasted pictures of its four display windows (histogram,
// box plot, time plot, pie chart) and their placements. The display windows
// keep no settings file of their own that is read back, so these sections
// are where their drawings and places survive.
#include <array>
#include <cstdint>
#include <vector>

#include "core/placement.h"
#include "data/matrixfile.h"

// Histogram, box plot, time plot, pie chart, in the order of the file.
inline constexpr int kDisplaySectionWindows = 4;
// Ten reals, ten int32 and ten bytes kept free after the placements.
inline constexpr std::size_t kDisplayReservedBytes = 100 + 40 + 10;
inline constexpr std::size_t kDisplaySettingsSize =
    kDisplaySectionWindows * kWindowPlacementSize + kDisplayReservedBytes;
// Files up to this version hold no placement of the pie chart.
inline constexpr std::int32_t kLastVersionWithoutPieChart = 8;

class OneVarFileSections : public MatrixFileSections {
 public:
  // Each window's text list and picture list as the graph layers write
  // them (an empty list is one int16 0); kept as bytes so that a file
  // reads back and writes out unchanged.
  std::array<std::vector<std::uint8_t>, kDisplaySectionWindows> textLists;
  std::array<std::vector<std::uint8_t>, kDisplaySectionWindows> pictureLists;
  std::array<WindowPlacement, kDisplaySectionWindows> placements{};
  // Set by reading: how many placements the file held (3 or 4).
  int placementsRead = 0;

  OneVarFileSections();

  void WriteGraphTexts(ByteWriter& w) const override;
  void WriteGraphPictures(ByteWriter& w) const override;
  void WriteGraphSettings(ByteWriter& w) const override;
  bool ReadGraphTexts(ByteReader& r, bool multiVariable) override;
  bool ReadGraphPictures(ByteReader& r, bool multiVariable) override;
  bool ReadGraphSettings(ByteReader& r, bool multiVariable) override;
};
