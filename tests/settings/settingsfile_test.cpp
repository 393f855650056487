/*
 * Checks that window settings files decode to the right values, encode back to the same bytes and
 * are refused when damaged or of another kind. Most tests load a fixture as raw bytes and pass it
 * through Decode, which expects success; the refusal test patches or shortens a good file and
 * calls DecodeSettingsFile itself to compare the error code. The header part is also tried alone,
 * followed by other data, and the unit conversions and font face names have tests of their own.
 */
#include "settings/settingsfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/msgcodes.h"

namespace {

constexpr std::int32_t kCont = KindNumber(WindowFileKind::ContWin);

// Files made by tests/fixtures/settings/make_settings.py.
std::vector<std::uint8_t> Fixture(const std::string& name) {
  std::ifstream in(std::string(MORVANTA_FIXTURES) + "/settings/" + name, std::ios::binary);
  // A missing fixture fails here but still returns an empty vector, so the decoding that follows
  // fails as well.
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

WindowSettingsFile Decode(const std::vector<std::uint8_t>& bytes) {
  WindowSettingsFile f;
  // EXPECT_EQ, because GoogleTest's ASSERT macros return without a value and cannot be used in a
  // function that returns one. After a failure the test goes on with whatever f holds.
  EXPECT_EQ(DecodeSettingsFile(bytes.data(), bytes.size(), kCont, f), 0);
  return f;
}

}  // namespace

TEST(SettingsFile, ReadsEveryFieldOfAnIndependentlyWrittenFile) {
  const WindowSettingsFile f = Decode(Fixture("full.ini"));
  const WindowFileHeader& h = f.head.header;
  EXPECT_EQ(h.version, 11);
  EXPECT_EQ(h.placement, (WindowPlacement{30, 40, 640, 480, 1}));
  EXPECT_EQ(h.colorsRemembered, 1);
  EXPECT_EQ(XUnitFromHundredths(h.xUnitHundredths), -0.39L);
  EXPECT_EQ(HundredthsToInches(h.printedWidthHundredths), 3.0L);
  EXPECT_EQ(HundredthsToInches(h.offsetYHundredths), 1.25L);
  EXPECT_EQ(h.framed, 1);
  EXPECT_EQ(h.colorPrinter, 0);
  EXPECT_EQ(h.extraSets, 1);

  const FontSlotsRecord& fonts = f.head.fonts;
  EXPECT_EQ(fonts.pointSizes[0], 12);
  EXPECT_EQ(fonts.pointSizes[3], 8);
  EXPECT_EQ(fonts.logFonts[1].Face(), "Symbol");
  EXPECT_EQ(fonts.logFonts[1].charSet, 2);
  EXPECT_EQ(fonts.logFonts[4].Face(), "Times");
  EXPECT_EQ(fonts.logFonts[4].italic, 1);
  EXPECT_EQ(fonts.logFonts[4].pitchAndFamily, 2);
  EXPECT_EQ(fonts.logFonts[5].weight, 700);
  EXPECT_EQ(fonts.logFonts[0].height, -16);
  EXPECT_EQ(fonts.logFonts[0].outPrecision, 8);
  EXPECT_EQ(fonts.colors[1], 0xFF);

  EXPECT_EQ(f.head.colorRoles[0], 19);
  EXPECT_EQ(f.head.colorRoles[14], 5);
  EXPECT_EQ(f.head.paletteEntries, 61);
  // Red is the lowest byte, then green, then blue: 224 is 0xE0, so (224, 224, 0) gives 0x0000E0E0.
  EXPECT_EQ(f.head.palette[3], 0x0000E0E0);   // (224, 224, 0)
  EXPECT_EQ(f.head.palette[60], 0x00146414);  // (20, 100, 20)

  const BlockSet& s = f.blocks.standard;
  EXPECT_EQ(s.ints[0][0], 250);  // millisecond delay
  EXPECT_EQ(s.ints[0][1], 10);
  EXPECT_EQ(s.ints[0][11], 17);
  EXPECT_EQ(s.ints[2][20], 2020);
  // The comparison is exact and in long double. 1e4000 is beyond the range of a double, and 0.1L
  // and 1.0L / 3 would lose digits in one, so decoding must not pass through double.
  const Real reals[] = {0.1L,
                        1.0L / 3,
                        -2.5e-300L,
                        1e4000L,
                        123456789.125L,
                        -7.0L,
                        3.14159265358979323846264338327950288L};
  for (std::size_t i = 0; i < std::size(reals); ++i) EXPECT_EQ(s.reals[0][i], reals[i]) << i;
  // (200 + 20) / 4 is 55. Quarters are exact in binary, so this value can be compared without a
  // tolerance.
  EXPECT_EQ(s.reals[2][20], (200 + 20) / 4.0L);
  EXPECT_EQ(s.bytes[1][0], 7);
  EXPECT_EQ(f.blocks.extra.ints[1][2], 6002);
  EXPECT_EQ(f.blocks.extra.reals[0][1], 5001 / 4.0L);
  EXPECT_EQ(f.blocks.extra.bytes[0][0], 50);
  EXPECT_EQ(f.rememberedName, "C:\\data\\heights.fma");
}

TEST(SettingsFile, WritesBackTheSameBytes) {
  const std::vector<std::uint8_t> bytes = Fixture("full.ini");
  ASSERT_EQ(bytes.size(), kSettingsFileSize);
  // Comparing whole files also covers bytes that the field checks above do not name.
  EXPECT_EQ(EncodeSettingsFile(Decode(bytes)), bytes);
}

TEST(SettingsFile, FileWithoutExtraSetLeavesThoseBlocksZero) {
  const WindowSettingsFile f = Decode(Fixture("noextra.ini"));
  EXPECT_EQ(f.blocks.standard.ints[1][0], 1000);
  EXPECT_EQ(f.blocks.extra.ints[0][0], 0);
  EXPECT_EQ(f.blocks.extra.reals[2][20], 0);
  EXPECT_EQ(f.rememberedName, "C:\\data\\heights.fma");
  // Written again, it gains the extra set like every file this program writes.
  EXPECT_EQ(EncodeSettingsFile(f).size(), kSettingsFileSize);
}

TEST(SettingsFile, PaletteIsTakenOnlyWithGoodCheckNumbers) {
  struct Case {
    const char* file;
    int entries;
  } cases[] = {{"pal70.ini", 61}, {"pal0.ini", 0}, {"badcheck.ini", 0}};
  for (const Case& c : cases) {
    const WindowSettingsFile f = Decode(Fixture(c.file));
    EXPECT_EQ(f.head.paletteEntries, c.entries) << c.file;
    // What follows the palette is still found.
    EXPECT_EQ(f.blocks.standard.reals[0][0], 0.1L) << c.file;
    EXPECT_EQ(f.rememberedName, "C:\\data\\heights.fma") << c.file;
  }
  EXPECT_EQ(Decode(Fixture("pal70.ini")).head.palette[60], 0x00146414);
}

TEST(SettingsFile, RefusesDamagedAndForeignFilesWithoutChangingTheRecord) {
  const std::vector<std::uint8_t> good = Fixture("full.ini");
  auto withWord = [&](std::size_t word, std::int32_t v) {
    // Each patch works on a copy, since the loop over the cuts below needs the good file
    // unchanged.
    std::vector<std::uint8_t> b = good;
    // Stores v low byte first at byte 4 * word: word 8, the palette count, is bytes 32 to 35, and
    // -1 fills them with 0xFF.
    for (int i = 0; i < 4; ++i) b[4 * word + i] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
  };
  auto withSeriesCount = [&](std::int32_t v) {
    std::vector<std::uint8_t> b = good;
    // The count is at bytes 1106 to 1109. 1106 is not a multiple of 4, so withWord cannot reach
    // it.
    for (int i = 0; i < 4; ++i) b[1102 + 4 + i] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
  };
  // A wrong kind or version gives IncompatibleVersions, an impossible count or size BadIniFile.
  // The text file's first word is 0x61616161, which is not the expected kind, so it counts as
  // foreign rather than damaged.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int code;
  } cases[] = {
      {"empty", {}, msg::BadIniFile},
      {"another kind", withWord(0, 441), msg::IncompatibleVersions},
      {"version 0", withWord(1, 0), msg::IncompatibleVersions},
      {"negative palette count", withWord(8, -1), msg::BadIniFile},
      {"palette beyond the file", withWord(8, 1000), msg::BadIniFile},
      {"palette count that would wrap", withWord(8, 0x7FFFFFFF), msg::BadIniFile},
      {"series colours beyond 10", withSeriesCount(11), msg::BadIniFile},
      {"negative series colours", withSeriesCount(-1), msg::BadIniFile},
      {"text file", std::vector<std::uint8_t>(3248, 'a'), msg::IncompatibleVersions},
  };
  for (const Case& c : cases) {
    WindowSettingsFile f;
    f.rememberedName = "untouched";
    // The empty vector's data() may be null, so the decoder has to look at the size before it
    // reads.
    EXPECT_EQ(DecodeSettingsFile(c.bytes.data(), c.bytes.size(), kCont, f), c.code) << c.what;
    EXPECT_EQ(f.rememberedName, "untouched") << c.what;
  }
  // Every cut of a good file is refused as damaged.
  for (std::size_t n = 0; n < good.size(); ++n) {
    WindowSettingsFile f;
    // Even a cut inside the first word must give BadIniFile, not IncompatibleVersions. ASSERT
    // stops at the first wrong length instead of reporting thousands.
    ASSERT_EQ(DecodeSettingsFile(good.data(), n, kCont, f), msg::BadIniFile) << n;
  }
}

TEST(SettingsFile, HeaderPartAloneAsMatrixFilesUseIt) {
  WindowSettingsFile f = Decode(Fixture("full.ini"));
  // The kind in the header must equal the one passed to DecodeSettingsHeader below.
  f.head.header.kind = KindNumber(WindowFileKind::MatrixFile);
  ByteWriter w;
  EncodeSettingsHeader(w, f.head);
  EXPECT_EQ(w.Size(), kSettingsHeaderPartSize);
  w.I32(12345);  // the matrix data that follows
  ByteReader r(w.Data());
  SettingsHeaderPart part;
  EXPECT_EQ(DecodeSettingsHeader(r, KindNumber(WindowFileKind::MatrixFile), part), 0);
  EXPECT_EQ(part.fonts.logFonts[2].Face(), "Courier New");
  // Reading 12345 here proves that the decoder stopped exactly at the end of the header part and
  // took none of the data after it.
  EXPECT_EQ(r.I32(), 12345);
}

TEST(SettingsFile, PrintMeasuresInHundredthsOfAnInch) {
  // A stored 0 does not mean a unit of zero: it gives -1 / 2.54, the unrounded value, where a
  // stored -39 gives -0.39.
  EXPECT_NEAR(static_cast<double>(XUnitFromHundredths(0)), -0.3937007874, 1e-10);
  // 2.004 inches are 200.4 hundredths, kept as 200, so the way back gives 2.0 and the 0.004 is
  // lost.
  EXPECT_EQ(InchesToHundredths(2.004L), 200);
  EXPECT_EQ(HundredthsToInches(InchesToHundredths(2.004L)), 2.0L);
  EXPECT_EQ(InchesToHundredths(-1 / 2.54L), -39);
}

TEST(SettingsFile, FaceNamesStayInsideTheirThirtyTwoBytes) {
  LogFont f;
  f.SetFace(std::string(40, 'F'));
  // The 32nd byte is kept for the NUL, so 40 characters are cut to 31.
  EXPECT_EQ(f.Face(), std::string(31, 'F'));
  EXPECT_EQ(f.faceName[31], '\0');
  f.faceName.fill('G');  // a damaged file: no NUL at all
  // Without a NUL, Face() must still stop by itself after 31 characters and not run past the
  // array.
  EXPECT_EQ(f.Face(), std::string(31, 'G'));
  ByteWriter w;
  WriteLogFont(w, f);
  EXPECT_EQ(w.Size(), kLogFontSize);
  ByteReader r(w.Data());
  EXPECT_EQ(ReadLogFont(r), f);
}
