// The display sections of a one-variable matrix file: written, read back and
// written again byte for byte, with the older layout of version 8.
#include <gtest/gtest.h>

#include <vector>

#include "interp/funclang.h"
#include "onevar/onevar_file.h"

namespace {

// One text item (a record of 179 bytes with a recognisable pattern) and one
// picture without an anchor block, as the graph layers would write them.
std::vector<std::uint8_t> TextList() {
  ByteWriter w;
  w.I16(1);
  for (std::size_t i = 0; i < kTextItemRecordSize; ++i) w.U8(static_cast<std::uint8_t>(i * 7));
  return w.Data();
}

std::vector<std::uint8_t> PictureList() {
  ByteWriter w;
  w.I16(1);
  w.Zeros(40);
  w.U8(1);
  w.I32(3);
  w.Bytes("BMP", 3);
  return w.Data();
}

struct OneVarFile {
  FuncLang lang;
  DataMatrix table{lang, false};
  MatrixFileLook look;
  OneVarFileSections sections;

  OneVarFile() {
    table.Assign(3, 2, {1, 2, 3, 4, 5, 6}, {});
    table.SetDefaultHeadings();
  }
  std::vector<std::uint8_t> Encode() const { return EncodeMatrixFile(look, table, &sections); }
  MsgCode Decode(const std::vector<std::uint8_t>& bytes) {
    return DecodeMatrixFile(bytes.data(), bytes.size(), look, table, &sections);
  }
};

}  // namespace

TEST(OneVarFileSections, WindowNeverShownWritesEmptyListsAndZeroPlacements) {
  OneVarFile f;
  const auto bytes = f.Encode();
  // int16 4 and four empty lists, twice; four placements and the reserved
  // bytes, all zero.
  const std::size_t tail = 2 * (2 + 4 * 2) + kDisplaySettingsSize;
  ASSERT_GT(bytes.size(), tail);
  EXPECT_EQ(kDisplaySettingsSize, 218u);
  const std::vector<std::uint8_t> want = [] {
    ByteWriter w;
    for (int section = 0; section < 2; ++section) {
      w.I16(4);
      for (int i = 0; i < 4; ++i) w.I16(0);
    }
    w.Zeros(kDisplaySettingsSize);
    return w.Data();
  }();
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(tail), bytes.end()),
            want);
}

TEST(OneVarFileSections, FileWithTextsPicturesAndPlacementsRoundTripsByteForByte) {
  OneVarFile f;
  f.sections.textLists[1] = TextList();
  f.sections.pictureLists[3] = PictureList();
  for (int i = 0; i < 4; ++i) SetPlacement(f.sections.placements[i], 10 * i, 20, 300, 200 + i, 0);
  const auto first = f.Encode();

  OneVarFile g;
  ASSERT_EQ(g.Decode(first), kReadWithSettings);
  EXPECT_EQ(g.sections.placementsRead, 4);
  EXPECT_EQ(g.sections.textLists[1], TextList());
  EXPECT_EQ(g.sections.pictureLists[3], PictureList());
  EXPECT_EQ(g.sections.placements[3].height, 203);
  EXPECT_EQ(g.Encode(), first);
}

TEST(OneVarFileSections, VersionEightRestoresThreePlacements) {
  OneVarFile f;
  for (int i = 0; i < 4; ++i) SetPlacement(f.sections.placements[i], 5, 5, 400, 300, 0);
  auto bytes = f.Encode();
  bytes[4] = 8;  // word 1 of the header: the version
  OneVarFile g;
  SetPlacement(g.sections.placements[3], 1, 2, 3, 4, 0);
  ASSERT_GE(g.Decode(bytes), kReadWithSettings);
  EXPECT_EQ(g.sections.placementsRead, 3);
  EXPECT_EQ(g.sections.placements[2].width, 400);
  EXPECT_EQ(g.sections.placements[3].width, 3);  // the pie chart keeps its own
}

TEST(OneVarFileSections, DamagedSectionsRefuseTheFile) {
  OneVarFile f;
  f.sections.textLists[0] = TextList();
  const auto good = f.Encode();
  struct Case {
    const char* what;
    std::size_t cut;  // bytes taken off the end
  } cases[] = {{"placements cut short", kDisplayReservedBytes + 10},
               {"text list cut short", kDisplaySettingsSize + 2 * 5 + 50}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad(good.begin(), good.end() - static_cast<std::ptrdiff_t>(c.cut));
    OneVarFile g;
    EXPECT_EQ(g.Decode(bad), msg::Inconsistent) << c.what;
    EXPECT_EQ(g.table.Rows(), 3) << c.what;
  }
}
