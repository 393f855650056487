// The main frame's computations without windows: the settings file, tips
// stepping, the check of files named from outside and the About text.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/random.h"
#include "shellcore/about_text.h"
#include "shellcore/data_file.h"
#include "shellcore/frame_settings.h"
#include "shellcore/tips_cycle.h"

namespace {

// The macro must expand to a string, and the trailing slash lets a test append a bare file name.
const std::string kFixtures = std::string(MORVANTA_FIXTURES) + "/shell/";

// Takes two digits a time, so "0aff" gives 0x0A, 0xFF. An odd last digit is dropped, an empty
// string gives no bytes, and std::stoi throws when a pair does not begin with a hex digit.
std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Each fixture row holds seven integers, a separator and the packed bytes in hex. Checking both
// directions against those bytes catches a mistake that encoder and decoder share, which a plain
// round trip would let through.
TEST(FrameSettingsFile, BytesMatchTheIndependentPacking) {
  std::ifstream in(kFixtures + "frame_settings.txt");
  ASSERT_TRUE(in) << "frame_settings.txt";
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    long long v[7];
    for (long long& x : v) fields >> x;
    std::string colon, hex;
    // The separator is read only to step past it. It needs white space on both sides, since >>
    // would otherwise take the hex digits along with it.
    fields >> colon >> hex;
    FrameSettings s;
    s.placement = {static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]),
                   static_cast<std::int32_t>(v[2]), static_cast<std::int32_t>(v[3]),
                   static_cast<std::uint8_t>(v[4])};
    s.reopenOption = static_cast<std::uint8_t>(v[5]);
    s.useDefaults = static_cast<std::uint8_t>(v[6]);
    const std::vector<std::uint8_t> bytes = FromHex(hex);
    EXPECT_EQ(EncodeFrameSettings(s), bytes) << line;
    EXPECT_EQ(DecodeFrameSettings(bytes), s) << line;
    ++cases;
  }
  // Without the count, a fixture holding nothing but comments would pass. Adding a row to the file
  // means raising this number.
  EXPECT_EQ(cases, 5);
}

TEST(FrameSettingsFile, ShortFileIsRefusedAndLongerFileReadsItsFirst19Bytes) {
  const FrameSettings s{{10, 20, 300, 200, 1}, 1, 0};
  std::vector<std::uint8_t> bytes = EncodeFrameSettings(s);
  // Four 32-bit placement fields take 16 bytes, and the zoomed byte, reopenOption and useDefaults
  // take 3 more, 19 in all.
  ASSERT_EQ(bytes.size(), kFrameSettingsSize);
  bytes.push_back(0xAA);
  EXPECT_EQ(DecodeFrameSettings(bytes), s);
  // Goes from 20 bytes to 18, which removes the extra byte and also the last byte of the settings.
  bytes.resize(18);
  EXPECT_FALSE(DecodeFrameSettings(bytes).has_value());
  EXPECT_FALSE(DecodeFrameSettings({}).has_value());
}

TEST(FrameSettingsFile, PlacementMustLieOnTheScreenAndKeepItsMinimumSize) {
  struct Case {
    int x, y, width, height;
    bool fits;
  };
  // The limits are inclusive: 1160 + 120 = 1280 and 952 + 72 = 1024 still fit, while one pixel
  // more does not. The rows with 2147483647 must be refused although x + width or y + height would
  // overflow a 32-bit int.
  const Case cases[] = {
      {0, 0, 120, 72, true},
      {100, 20, 200, 120, true},
      {1160, 952, 120, 72, true},
      {0, 0, 1280, 1024, true},
      {-1, 0, 200, 120, false},
      {0, -1, 200, 120, false},
      {0, 0, 119, 120, false},
      {0, 0, 200, 71, false},
      {1161, 0, 120, 72, false},
      {0, 953, 120, 72, false},
      {2147483647, 0, 2147483647, 72, false},
      {0, 0, 2147483647, 2147483647, false},
  };
  for (const Case& c : cases) {
    SeedRandom(99);
    const int first = RandomInt();
    const int second = RandomInt();
    // Seeding again rewinds the generator, so the call under test draws the same two values that
    // were just read for the expectation.
    SeedRandom(99);
    WindowPlacement p{c.x, c.y, c.width, c.height, 1};
    EXPECT_EQ(ValidateFramePlacement(p, 1280, 1024), c.fits)
        << c.x << "," << c.y << " " << c.width << "x" << c.height;
    // A rejected placement: y from the generator's first value, x from its
    // second, 120 x 72; the zoomed byte stays.
    const WindowPlacement expected = c.fits ? WindowPlacement{c.x, c.y, c.width, c.height, 1}
                                            : WindowPlacement{second % 30, first % 30, 120, 72, 1};
    EXPECT_EQ(p, expected) << c.x << "," << c.y << " " << c.width << "x" << c.height;
  }
}

TEST(FrameSettingsFile, DefaultPlacementDrawsYFirst) {
  SeedRandom(12345);
  const int first = RandomInt();
  const int second = RandomInt();
  SeedRandom(12345);
  WindowPlacement p;
  DefaultFramePlacement(p);
  EXPECT_EQ(p, (WindowPlacement{100 + second % 200, 20 + first % 40, 200, 120, 0}));
  // The offsets reach at most 199 and 39, hence 299 and 59 as the inclusive upper ends. A negative
  // remainder would show up here as a value below 100 or 20.
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    SeedRandom(seed);
    DefaultFramePlacement(p);
    EXPECT_TRUE(p.x >= 100 && p.x <= 299 && p.y >= 20 && p.y <= 59) << seed;
  }
}

TEST(Tips, StepsWrapAroundTheThirtyTips) {
  TipsCycle c = MakeTipsCycle(1800, 1829, 1828, 7);
  EXPECT_TRUE(c.showAtStart);
  EXPECT_EQ(c.count, 30);
  c.Next();
  EXPECT_EQ(c.current, 1805);  // 1835 - 30
  c.current = 1801;
  // 1801 - 7 = 1794 lies below the first tip, so 30 is added.
  c.Previous();
  EXPECT_EQ(c.current, 1824);
  // A negative last id only turns showAtStart off; its magnitude still bounds the cycle, as the
  // steps below show.
  c = MakeTipsCycle(1800, -1829, 1800, 1);
  EXPECT_FALSE(c.showAtStart);
  for (int i = 1; i < 30; ++i) {
    c.Next();
    EXPECT_EQ(c.current, 1800 + i);
  }
  c.Next();
  EXPECT_EQ(c.current, 1800);
  c.Previous();
  EXPECT_EQ(c.current, 1829);
}

TEST(Tips, RandomStrideIsCoprimeAndVisitsEveryTipOnce) {
  // The numbers below 30 that share no factor with 30 = 2 * 3 * 5.
  const std::set<int> coprime = {1, 7, 11, 13, 17, 19, 23, 29};
  std::set<int> seen;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    SeedRandom(seed);
    // With -1 and 0 in place of a current tip and a stride, both are chosen from the seeded
    // generator.
    TipsCycle c = MakeTipsCycle(1800, 1829, -1, 0);
    ASSERT_TRUE(coprime.count(c.stride)) << c.stride;
    ASSERT_TRUE(c.current >= 1800 && c.current <= 1829);
    seen.insert(c.stride);
    std::set<int> visited;
    // Thirty different tips in thirty steps means no repeats. A stride of 6 would be back at its
    // start after 30 / 6 = 5 steps and show only five tips.
    for (int i = 0; i < 30; ++i) {
      visited.insert(c.current);
      c.Next();
    }
    EXPECT_EQ(visited.size(), 30u);
  }
  EXPECT_EQ(seen, coprime);  // every coprime stride turns up
  SeedRandom(5);
  EXPECT_EQ(MakeTipsCycle(1800, 1800, -1, 0).stride, 1);  // one tip only
}

TEST(DataFiles, OnlyTheLastDotCountsAndOnlyFmaOpens) {
  struct Case {
    const char* path;
    DataFileCheck check;
  };
  // Case does not matter. Another three-letter extension is reported as no matrix file, while a
  // longer, shorter or absent one is ignored. In "class.2026/grades" the last dot belongs to the
  // directory, and what follows it is not three letters long. A name alone yields kOneVariable;
  // telling kMultiVariable apart takes the header.
  const Case cases[] = {
      {"/home/ann/class.2026/grades.fma", DataFileCheck::kOneVariable},
      {"/home/ann/GRADES.FMA", DataFileCheck::kOneVariable},
      {"c:\\data\\grades.Fma", DataFileCheck::kOneVariable},
      {"notes.txt", DataFileCheck::kNotMatrixFile},
      {"grades.fmb", DataFileCheck::kNotMatrixFile},
      {"grades.fmax", DataFileCheck::kIgnored},
      {"grades.fm", DataFileCheck::kIgnored},
      {"/home/ann/class.2026/grades", DataFileCheck::kIgnored},
      {"grades", DataFileCheck::kIgnored},
      {"x", DataFileCheck::kIgnored},
      {"", DataFileCheck::kIgnored},
      {".fma", DataFileCheck::kOneVariable},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckDataFileName(c.path), c.check) << c.path;
  EXPECT_EQ(DataFileMessage(DataFileCheck::kNotMatrixFile), 11);
  EXPECT_EQ(DataFileMessage(DataFileCheck::kBadVersion), 8);
  EXPECT_EQ(DataFileMessage(DataFileCheck::kIgnored), 0);
  EXPECT_EQ(DataFileMessage(DataFileCheck::kMultiVariable), 0);
}

TEST(DataFiles, HeadersDecideTheWindowOrRefuseTheFile) {
  struct Case {
    const char* file;
    DataFileCheck check;
  };
  const Case cases[] = {
      {"uni.fma", DataFileCheck::kOneVariable},
      {"multi.FMA", DataFileCheck::kMultiVariable},
      {"old_version.fma", DataFileCheck::kOneVariable},
      {"no_palette.fma", DataFileCheck::kMultiVariable},
      {"version0.fma", DataFileCheck::kBadVersion},
      {"version12.fma", DataFileCheck::kBadVersion},
      {"negative_version.fma", DataFileCheck::kBadVersion},
      {"settings_kind.fma", DataFileCheck::kBadVersion},
      {"short_header.fma", DataFileCheck::kBadVersion},
      {"short_matrix_header.fma", DataFileCheck::kBadVersion},
      {"huge_palette.fma", DataFileCheck::kBadVersion},
      {"negative_palette.fma", DataFileCheck::kBadVersion},
      {"missing.fma", DataFileCheck::kBadVersion},
  };
  for (const Case& c : cases) {
    // Binary mode keeps line-end translation from altering header bytes. Whether the stream opened
    // is not asserted, so a failed open also goes to InspectMatrixFile.
    std::ifstream in(kFixtures + c.file, std::ios::binary);
    EXPECT_EQ(InspectMatrixFile(in), c.check) << c.file;
  }
}

TEST(About, TextFollowsTheFixedLayoutAndTheCaptionCarriesTheVersion) {
  // Each fake string spells its own id, so the expected text shows which resource lands in which
  // place.
  const StringLookup lookup = [](int id) { return "s" + std::to_string(id); };
  EXPECT_EQ(AboutText(lookup),
            "\r\ns300\r\ns1440 7 s1448 2012\r\n\r\n"
            "s301\r\ns302\r\ns303\r\n\r\ns304\r\ns305\r\ns306\r\ns307\r\n\r\ns308\r\n"
            "\r\ns309");
  EXPECT_EQ(AboutCaption(lookup, 11), "s298 [v 1.11]");
  // Twelve lookups of 400 letters offer 4800 letters before any separators; the result must still
  // end one short of kAboutTextSize.
  const StringLookup longLines = [](int) { return std::string(400, 'a'); };
  EXPECT_EQ(AboutText(longLines).size(), kAboutTextSize - 1);
}

}  // namespace
