#pragma once
// What the multi-variable data window adds to its matrix file for its 26
// plot windows (2-D and 3-D, letters A..M): each window's text items and
// pasted pictures, and a settings block per letter with the window's place,
// colours, view and fonts. Encoding and decoding are pure; the window moves
// the fields in and out of its plot windows.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/placement.h"
#include "datamatrix/matrix_records.h"
#include "data/matrixfile.h"
#include "settings/logfont.h"
#include "graphics/picture_list.h"
#include "graphics/textitems.h"

inline constexpr int kPlotStates = 2 * kPlotLetters;  // 2-D A..M, then 3-D A..M
// The font slots of a 2-D settings block, in their order.
inline constexpr std::array<int, 6> kScatter2FontSlots{3, 4, 5, 1, 7, 8};
// The font slots of a 3-D settings block: 3..8.
inline constexpr int kScatter3FirstFont = 3;
inline constexpr int kBlockFonts = 6;
// Ten reals, ten int32 and ten bytes kept free at the end of every block.
inline constexpr std::size_t kBlockReservedBytes = 100 + 40 + 10;
// Files up to these versions hold the short blocks.
inline constexpr std::int32_t kLastShortScatter2Version = 4;
inline constexpr std::int32_t kLastShortScatter3Version = 9;
// The term mask of a 3-D block that holds none.
inline constexpr std::int32_t kDefaultTermMask = 7;

// One font slot as a block stores it.
struct PlotFontRecord {
  LogFont font;
  std::int32_t size = 0;
  std::uint32_t colour = 0;
  friend bool operator==(const PlotFontRecord&, const PlotFontRecord&) = default;
};

// The index of each of the 11 int16 of a 2-D block.
namespace s2short {
inline constexpr int Decimals = 0;
inline constexpr int BulletSize = 1;
inline constexpr int AxesPen = 2;
inline constexpr int CurvePen = 3;
inline constexpr int PrintExtra = 4;
inline constexpr int ScaleFlags = 5;
inline constexpr int GridFlags = 6;
inline constexpr int PolarSectors = 7;
inline constexpr int TickLength = 8;
inline constexpr int ArrowLength = 9;
inline constexpr int AxesKind = 10;
}  // namespace s2short
// ... of the 9 bytes.
namespace s2flag {
inline constexpr int ShowR = 0;
inline constexpr int Ticks = 1;
inline constexpr int OverlayAxes = 2;
inline constexpr int GridDots = 3;
inline constexpr int AxisNames = 4;
inline constexpr int ShowCentroid = 5;
inline constexpr int ShowExtremes = 6;
inline constexpr int Reserved = 7;
inline constexpr int CornersChosen = 8;
}  // namespace s2flag
// ... of the 9 reals.
namespace s2real {
inline constexpr int Confidence = 0;
inline constexpr int Zoom = 1;
inline constexpr int Shift = 2;
inline constexpr int LowerX = 3;
inline constexpr int LowerY = 4;
inline constexpr int UpperX = 5;
inline constexpr int UpperY = 6;
inline constexpr int TickX = 7;
inline constexpr int TickY = 8;
}  // namespace s2real

// The settings block of one 2-D plot window.
struct Scatter2Settings {
  WindowPlacement placement;
  std::array<std::int16_t, 15> colorRoles{};
  std::int32_t degree = 1;
  std::int32_t fitType = 1;
  std::array<std::int16_t, 11> shorts{};
  std::array<std::uint8_t, 9> flags{};
  std::array<Real, 9> reals{};
  std::array<PlotFontRecord, kBlockFonts> fonts{};
  // False when read from a short block (version 4 or lower): only the
  // degree, type, decimals, bullet size, the r flag, the confidence level
  // and the fonts are the file's.
  bool full = true;
};

// The index of each of the 7 bytes of a 3-D block.
namespace s3flag {
inline constexpr int ShowCoords = 0;
inline constexpr int ShowBox = 1;
inline constexpr int ShowSurface = 2;
inline constexpr int HideThings = 3;
inline constexpr int ShowResiduals = 4;
inline constexpr int DottedResiduals = 5;
inline constexpr int Transparent = 6;
}  // namespace s3flag
// ... of the 6 reals.
namespace s3real {
inline constexpr int Confidence = 0;
inline constexpr int Zoom = 1;
inline constexpr int ObserverX = 2;
inline constexpr int ObserverY = 3;
inline constexpr int ObserverZ = 4;
inline constexpr int ViewScale = 5;
}  // namespace s3real

// The settings block of one 3-D plot window. A short block (version 9 or
// lower) holds the decimals, the bullet size, the coordinates and box
// flags and the fonts; the rest stays as here: no divisions, term mask 7,
// zero reals (a zero view scale says the block holds no view).
struct Scatter3Settings {
  WindowPlacement placement;
  std::array<std::int16_t, 15> colorRoles{};
  std::int32_t divisionsX = 0;
  std::int32_t divisionsY = 0;
  std::int32_t termMask = kDefaultTermMask;
  std::int16_t decimals = 0;
  std::int16_t bulletSize = 0;
  std::int16_t penSize = 0;
  std::int16_t residualWidth = 0;
  std::array<std::uint8_t, 7> flags{};
  std::array<Real, 6> reals{};
  std::array<PlotFontRecord, kBlockFonts> fonts{};
  friend bool operator==(const Scatter3Settings&, const Scatter3Settings&) = default;
};

// The settings of one plot window read from a file (or collected from the
// window for writing), waiting to be applied.
struct PlotWindowState {
  bool present = false;
  Scatter2Settings scatter2;
  Scatter3Settings scatter3;
  TextList texts;
  std::vector<PictureItem> pictures;
};

// Empties a state: no settings, no pending lists.
void ResetPlotState(PlotWindowState& s);

void EncodeScatter2Block(ByteWriter& w, const Scatter2Settings& s);
// Reads a block in the layout of the version; false when damaged.
bool DecodeScatter2Block(ByteReader& r, std::int32_t version, Scatter2Settings& s);
void EncodeScatter3Block(ByteWriter& w, const Scatter3Settings& s);
// Reads a 3-D block in the layout of the version; false when damaged.
bool DecodeScatter3Block(ByteReader& r, std::int32_t version, Scatter3Settings& s);
inline constexpr std::size_t kScatter2BlockSize = 734;
inline constexpr std::size_t kScatter3BlockSize = 692;

class BivFileSections : public MatrixFileSections {
 public:
  std::array<PlotWindowState, kPlotStates> states;

  void WriteGraphTexts(ByteWriter& w) const override;
  void WriteGraphPictures(ByteWriter& w) const override;
  void WriteGraphSettings(ByteWriter& w) const override;
  // Each reads into this object only when the whole section is sound.
  bool ReadGraphTexts(ByteReader& r, bool multiVariable) override;
  bool ReadGraphPictures(ByteReader& r, bool multiVariable) override;
  bool ReadGraphSettings(ByteReader& r, bool multiVariable) override;
};
