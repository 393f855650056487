#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/msgcodes.h"
#include "core/placement.h"
#include "settings/logfont.h"

// The binary settings file of a window kind, and its leading part that also
// opens every matrix file. Encoding and decoding are pure functions over
// bytes; the settings window layer does the file I/O and moves the fields
// in and out of the window.

// The kind number of each window class, word 0 of the header. A class
// without a value of its own keeps its base class's kind.
enum class WindowFileKind : std::int32_t {
  HistWindow = 9,
  BoxxWin = 25,
  PtsWin = 49,
  CIntWin = 64,
  TimeWin = 81,
  Scat2Win = 102,
  Scat3Win = 103,
  PieeWin = 121,
  PreProbWin = 144,
  ContWin = 169,
  ConfWin = 196,
  IntervalWin = 225,
  Dat3Win = 256,
  MatrixFile = 441,  // TUniWin, TBivWin, ".fma" files, the frame's service window
  PrPrWin = 1024,
};
inline constexpr std::int32_t KindNumber(WindowFileKind k) {
  return static_cast<std::int32_t>(k);
}

inline constexpr int kFontSlotCount = 10;
inline constexpr int kColorRoleCount = 15;
inline constexpr int kPaletteSize = 61;
inline constexpr int kBlockLength = 21;
inline constexpr std::int32_t kPaletteCheck1 = 19451947;
inline constexpr std::int32_t kPaletteCheck2 = 19471945;
inline constexpr std::int32_t kWindowVersion = 11;  // every graph and data window
inline constexpr std::size_t kRememberedNameSize = 256;

inline constexpr std::size_t kWindowFileHeaderSize = 80;
// Header, fonts, reserved bytes, roles and a palette of 61.
inline constexpr std::size_t kSettingsHeaderPartSize = 858 + 4 * kPaletteSize;  // 1102
inline constexpr std::size_t kSettingsFileSize = 3248;

// Message codes of a refused file.

// The 80-byte header, word by word. Print measures are inches x 100.
struct WindowFileHeader {
  std::int32_t kind = 0;                        // word 0
  std::int32_t version = kWindowVersion;        // word 1
  WindowPlacement placement;                    // words 2..6, normal position
  std::int32_t colorsRemembered = 1;            // word 7
  std::int32_t paletteCount = kPaletteSize;     // word 8 (written as 61)
  std::int32_t xUnitHundredths = -39;           // word 9, negative: printed width chosen
  std::int32_t printedWidthHundredths = 300;    // word 10
  std::int32_t offsetXHundredths = 100;         // word 11
  std::int32_t offsetYHundredths = 100;         // word 12
  std::int32_t framed = 0;                      // word 13
  std::int32_t colorPrinter = 0;                // word 14
  std::int32_t fontCount = kFontSlotCount;      // word 15 (written as 10, ignored)
  std::int32_t roleCount = kColorRoleCount;     // word 16 (written as 15, ignored)
  std::int32_t paletteCheck1 = kPaletteCheck1;  // word 17
  std::int32_t paletteCheck2 = kPaletteCheck2;  // word 18
  std::int32_t extraSets = 1;                   // word 19 (written as 1)

  bool PaletteChecksGood() const {
    return paletteCheck1 == kPaletteCheck1 && paletteCheck2 == kPaletteCheck2;
  }
};

// Inches as a header word: x 100, rounded.
std::int32_t InchesToHundredths(Real inches);
Real HundredthsToInches(std::int32_t word);
// The x unit of word 9: word / 100, and -1/2.54 inch (-1 cm) for 0.
Real XUnitFromHundredths(std::int32_t word);

// The font slots as files store them.
struct FontSlotsRecord {
  std::array<std::int32_t, kFontSlotCount> pointSizes{};
  std::array<LogFont, kFontSlotCount> logFonts{};
  std::array<std::int32_t, kFontSlotCount> colors{};  // COLORREF 0x00BBGGRR
};

// The part shared by settings and matrix files.
struct SettingsHeaderPart {
  WindowFileHeader header;
  FontSlotsRecord fonts;
  std::array<std::int16_t, kColorRoleCount> colorRoles{};
  std::array<std::int32_t, kPaletteSize> palette{};
  // After decoding: how many entries of palette the file gives, min(count,
  // 61) when both check numbers are right, else 0. The window copies only
  // these. Ignored when encoding (all 61 are written).
  int paletteEntries = 0;
};

using IntBlock = std::array<std::int32_t, kBlockLength>;
using RealBlock = std::array<Real, kBlockLength>;
using ByteBlock = std::array<std::uint8_t, kBlockLength>;

// Blocks A, B and C of each type.
struct BlockSet {
  std::array<IntBlock, 3> ints{};
  std::array<RealBlock, 3> reals{};
  std::array<ByteBlock, 3> bytes{};
};

// The parameters of a window class. Entries 0..11 of int block A belong to
// the common code: [0] the millisecond delay, [1] the series-colour count
// (10), [2..11] the series colours.
struct SettingsBlocks {
  BlockSet standard;
  BlockSet extra;
};

inline constexpr int kSeriesColorCount = 10;

struct WindowSettingsFile {
  SettingsHeaderPart head;
  SettingsBlocks blocks;
  std::string rememberedName;  // at most 255 characters
};

void EncodeSettingsHeader(ByteWriter& w, const SettingsHeaderPart& part);
// Reads the header part. Returns 0, msg::IncompatibleVersions when the kind
// is not expectedKind, or msg::BadIniFile when the input ends early or a count
// is impossible; out is changed only on 0. The version is not judged here
// (matrix files judge their own).
int DecodeSettingsHeader(ByteReader& r, std::int32_t expectedKind, SettingsHeaderPart& out);

// The whole file as this system writes it (3248 bytes).
std::vector<std::uint8_t> EncodeSettingsFile(const WindowSettingsFile& file);
// Returns 0 and fills out, or a message code and leaves out unchanged:
// msg::IncompatibleVersions for another kind or a version below 1,
// msg::BadIniFile for a damaged file (too short, impossible counts, a
// series-colour count outside 0..10). A file without the extra set
// (word 19 = 0) leaves the extra blocks zero.
int DecodeSettingsFile(const std::uint8_t* data, std::size_t size, std::int32_t expectedKind,
                       WindowSettingsFile& out);
