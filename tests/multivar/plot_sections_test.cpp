// The plot sections of a multi-variable matrix file: the settings blocks of
// the 2-D and 3-D letters in both layouts, and hostile sections refused
// with nothing taken from them.
#include "multivar/plot_sections.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Nearly every field gets a value that differs from its neighbours, so a round trip that swaps,
// shifts or drops a field shows up. The colour roles run from 3 to 17 and the shorts from 1 to 11.
Scatter2Settings SampleSettings() {
  Scatter2Settings s;
  s.placement = {10, 20, 300, 200, 0};
  for (int i = 0; i < 15; ++i) s.colorRoles[i] = static_cast<std::int16_t>(i + 3);
  s.degree = 3;
  s.fitType = 6;
  for (int i = 0; i < 11; ++i) s.shorts[i] = static_cast<std::int16_t>(i + 1);
  s.flags = {1, 0, 1, 0, 1, 1, 0, 0, 1};
  // Thirds have no exact binary form, so the exact comparisons after reading hold only if the
  // stored reals keep every bit of the mantissa.
  for (int i = 0; i < 9; ++i) s.reals[i] = 0.5L + i / 3.0L;
  for (int i = 0; i < kBlockFonts; ++i) {
    s.fonts[i].font.SetFace(i % 2 ? "Arial" : "Times");
    s.fonts[i].size = 8 + i;
    s.fonts[i].colour = 0x102030u + i;
  }
  return s;
}

std::vector<std::uint8_t> Block2(const Scatter2Settings& s) {
  ByteWriter w;
  EncodeScatter2Block(w, s);
  return w.Data();
}

// A 3-D block of the current layout with recognisable fields.
std::vector<std::uint8_t> Block3(std::int32_t termMask) {
  // Written field by field instead of through EncodeScatter3Block, so the expected byte layout is
  // fixed here and does not follow a change in the encoder.
  ByteWriter w;
  WritePlacement(w, {5, 6, 200, 150, 0});
  for (int i = 0; i < 15; ++i) w.I16(static_cast<std::int16_t>(i));
  for (std::int32_t v : {12, 14, termMask}) w.I32(v);
  for (std::int16_t v : {4, 3, 2, 1}) w.I16(v);
  for (int i = 0; i < 7; ++i) w.U8(static_cast<std::uint8_t>(i & 1));
  // Multiples of 1.25 are exact in binary; the last one, 1.25 * 5 = 6.25, is what the view scale
  // must read back as.
  for (int i = 0; i < 6; ++i) w.Real10(1.25L * i);
  for (int i = 0; i < kBlockFonts; ++i) {
    LogFont f;
    f.SetFace("Courier New");
    WriteLogFont(w, f);
    w.I32(10);
    w.U32(0);
  }
  w.Zeros(kBlockReservedBytes);
  return w.Data();
}

// A settings section: letter A of each kind present, the rest absent.
std::vector<std::uint8_t> Section(const std::vector<std::uint8_t>& a2,
                                  const std::vector<std::uint8_t>& a3) {
  // The 2-D letters come first, then the 3-D ones. Each kind starts with a 16-bit letter count,
  // and each letter has a presence byte that is followed by a block only when it is 1.
  ByteWriter w;
  w.I16(kPlotLetters);
  w.U8(1);
  w.Bytes(a2.data(), a2.size());
  for (int i = 1; i < kPlotLetters; ++i) w.U8(0);
  w.I16(kPlotLetters);
  w.U8(1);
  w.Bytes(a3.data(), a3.size());
  for (int i = 1; i < kPlotLetters; ++i) w.U8(0);
  return w.Data();
}

}  // namespace

TEST(PlotSections, SettingsSectionGoesBackByteForByte) {
  const auto bytes = Section(Block2(SampleSettings()), Block3(5));
  // The sizes are checked before reading, because a block of the wrong length would shift
  // everything after it and make the later failures hard to interpret.
  ASSERT_EQ(Block2(SampleSettings()).size(), kScatter2BlockSize);
  ASSERT_EQ(Block3(5).size(), kScatter3BlockSize);
  BivFileSections s;
  ByteReader r(bytes);
  ASSERT_TRUE(s.ReadGraphSettings(r, true));
  EXPECT_EQ(r.Remaining(), 0u);
  // The states hold the 2-D letters from index 0 and the 3-D letters from index kPlotLetters.
  EXPECT_TRUE(s.states[0].present);
  EXPECT_FALSE(s.states[1].present);
  EXPECT_EQ(s.states[0].scatter2.fonts[3].font.Face(), "Arial");
  EXPECT_EQ(s.states[0].scatter2.reals[8], 0.5L + 8 / 3.0L);
  // Each field of the 3-D block lands in its own member.
  const Scatter3Settings& b3 = s.states[kPlotLetters].scatter3;
  EXPECT_EQ(b3.placement, (WindowPlacement{5, 6, 200, 150, 0}));
  EXPECT_EQ(b3.colorRoles[14], 14);
  EXPECT_EQ(b3.divisionsX, 12);
  EXPECT_EQ(b3.divisionsY, 14);
  EXPECT_EQ(b3.termMask, 5);
  EXPECT_EQ(b3.decimals, 4);
  EXPECT_EQ(b3.bulletSize, 3);
  EXPECT_EQ(b3.penSize, 2);
  EXPECT_EQ(b3.residualWidth, 1);
  EXPECT_EQ(b3.flags, (std::array<std::uint8_t, 7>{0, 1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(b3.reals[s3real::ViewScale], 6.25L);
  EXPECT_EQ(b3.fonts[5].font.Face(), "Courier New");
  ByteWriter w;
  s.WriteGraphSettings(w);
  // Comparing all the bytes also covers the fields not checked by name above.
  EXPECT_EQ(w.Data(), bytes);
}

TEST(PlotSections, OlderLayoutsAreReadAndWrittenInTheCurrentOne) {
  // A version 4 2-D block: two int32, two int16, one byte, one real, fonts.
  Scatter2Settings want = SampleSettings();
  ByteWriter old2;
  WritePlacement(old2, want.placement);
  for (std::int16_t v : want.colorRoles) old2.I16(v);
  // The old block's degree is 2 while the sample's is 3, so reading 2 proves that the value came
  // from these bytes.
  old2.I32(2);
  old2.I32(3);
  old2.I16(7);
  old2.I16(9);
  old2.U8(1);
  old2.Real10(0.9L);
  for (const PlotFontRecord& f : want.fonts) {
    WriteLogFont(old2, f.font);
    old2.I32(f.size);
    old2.U32(f.colour);
  }
  old2.Zeros(kBlockReservedBytes);
  // A version 9 3-D block: two int16, two bytes, fonts.
  ByteWriter old3;
  WritePlacement(old3, {5, 6, 200, 150, 0});
  for (int i = 0; i < 15; ++i) old3.I16(static_cast<std::int16_t>(i));
  old3.I16(4);
  old3.I16(3);
  old3.U8(1);
  old3.U8(0);
  for (int i = 0; i < kBlockFonts; ++i) {
    LogFont f;
    f.SetFace("Courier New");
    WriteLogFont(old3, f);
    old3.I32(10);
    old3.U32(0);
  }
  old3.Zeros(kBlockReservedBytes);

  for (std::int32_t version : {4, 9}) {
    SCOPED_TRACE(version);
    BivFileSections s;
    // The version must be set before the read, since it decides which block layout is expected.
    s.fileVersion = version;
    // Version 4 has both kinds in the old layout; version 9 pairs a current 2-D block with the old
    // 3-D one.
    const auto bytes = Section(version == 4 ? old2.Data() : Block2(want), old3.Data());
    ByteReader r(bytes);
    ASSERT_TRUE(s.ReadGraphSettings(r, true));
    EXPECT_EQ(r.Remaining(), 0u);
    const Scatter2Settings& got = s.states[0].scatter2;
    if (version == 4) {
      EXPECT_FALSE(got.full);
      EXPECT_EQ(got.degree, 2);
      EXPECT_EQ(got.shorts[s2short::Decimals], 7);
      EXPECT_EQ(got.shorts[s2short::BulletSize], 9);
      EXPECT_EQ(got.reals[s2real::Confidence], 0.9L);
      EXPECT_EQ(got.fonts, want.fonts);
    }
    // The old 3-D block: term mask 7, no divisions, no view; written in
    // the current layout.
    const Scatter3Settings& b3 = s.states[kPlotLetters].scatter3;
    EXPECT_EQ(b3.termMask, kDefaultTermMask);
    EXPECT_EQ(b3.divisionsX, 0);
    EXPECT_EQ(b3.decimals, 4);
    EXPECT_EQ(b3.bulletSize, 3);
    EXPECT_EQ(b3.flags, (std::array<std::uint8_t, 7>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(b3.reals[s3real::ViewScale], 0);
    EXPECT_EQ(b3.fonts[0].size, 10);
    ByteWriter w;
    EncodeScatter3Block(w, b3);
    EXPECT_EQ(w.Data().size(), kScatter3BlockSize);
  }
}

TEST(PlotSections, HostileSectionsAreRefusedAndChangeNothing) {
  const auto good = Section(Block2(SampleSettings()), Block3(7));
  std::vector<std::vector<std::uint8_t>> cases;
  cases.push_back({0xFF, 0xFF});  // a negative count
  auto badPresent = good;
  // Bytes 0 and 1 are the letter count, so byte 2 is the presence byte of letter A.
  badPresent[2] = 2;  // neither absent nor present
  cases.push_back(badPresent);
  cases.push_back(std::vector<std::uint8_t>(good.begin(), good.begin() + 400));  // cut short
  // Only the last 3-D presence byte is missing, so letter A has been read in full by then and must
  // still not be stored.
  cases.push_back(std::vector<std::uint8_t>(good.begin(), good.end() - 1));
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(k);
    BivFileSections s;
    // A state marked beforehand shows whether a refused read clears what was there; states[0]
    // shows whether it leaves a partial result.
    s.states[3].present = true;
    ByteReader r(cases[k]);
    EXPECT_FALSE(s.ReadGraphSettings(r, true));
    EXPECT_TRUE(s.states[3].present);
    EXPECT_FALSE(s.states[0].present);
  }
  // Text lists: the second kind's count missing, and a negative count.
  for (std::vector<std::uint8_t> texts :
       {std::vector<std::uint8_t>{13, 0}, std::vector<std::uint8_t>{0, 0, 0xFE, 0xFF}}) {
    // The two-byte case announces 13 letters; 13 zero text counts complete the 2-D kind, and the
    // data ends where the 3-D count should be.
    if (texts.size() == 2)
      for (int i = 0; i < 13; ++i) texts.insert(texts.end(), {0, 0});
    BivFileSections s;
    TextItem t;
    t.SetText("kept");
    s.states[2].texts = {t};
    ByteReader r(texts);
    EXPECT_FALSE(s.ReadGraphTexts(r, true));
    ASSERT_EQ(s.states[2].texts.size(), 1u);
  }
}

TEST(PlotSections, LettersBeyondMAreReadAndDropped) {
  ByteWriter w;
  w.I16(kPlotLetters + 1);
  for (int i = 0; i < kPlotLetters; ++i) w.U8(0);
  w.U8(1);
  const auto block = Block2(SampleSettings());
  // The extra letter's block has to be consumed although it is dropped, or the 3-D count after it
  // would be read from the wrong place.
  w.Bytes(block.data(), block.size());
  w.I16(0);
  BivFileSections s;
  ByteReader r(w.Data());
  ASSERT_TRUE(s.ReadGraphSettings(r, true));
  EXPECT_EQ(r.Remaining(), 0u);
  // This includes states[kPlotLetters], the first 3-D place, where the extra 2-D letter would land
  // if its index were used unchecked.
  for (const PlotWindowState& st : s.states) EXPECT_FALSE(st.present);
}
