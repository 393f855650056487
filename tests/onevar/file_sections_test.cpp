// The display sections of a one-variable matrix file: written, read back and
// written again byte for byte, with the older layout of version 8.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "graphics/emf_dc.h"
#include "graphics/tzelwinm.h"
#include "interp/funclang.h"
#include "onevar/onevar_file.h"
#include "platform/screen.h"

namespace {

// One text and one pasted picture, as the graph windows make them.
TextList SampleTexts() {
  TextItem t;
  t.SetText("mean \xB1 sd");
  t.font.SetFace("Arial");
  t.size = 12;
  t.tie = kTieFrame;
  t.box = {1, 3, 1, 2};
  t.shown = 0;  // hidden texts stay hidden
  return {t};
}

std::vector<PictureItem> SamplePictures() {
  emf::EmfDC dc({20, 10}, {500, 250}, "test", ui::ScreenDeviceCaps());
  dc.FillRect({0, 0, 20, 10}, ui::Brush::SolidOf(ui::Rgb(0, 0, 200)));
  std::optional<PictureItem> item = MakePicture(dc.Finish());
  if (!item) return {};
  item->place = {-1, 1, -0.5L, 0.5L};
  item->anchor = 3;
  item->transparent = false;
  return {std::move(*item)};
}

template <typename Write, typename List>
std::vector<std::uint8_t> Bytes(Write write, const List& list) {
  ByteWriter w;
  write(w, list);
  return w.Data();
}
std::vector<std::uint8_t> TextBytes(const TextList& l) {
  return Bytes(EncodeTextList, l);
}
std::vector<std::uint8_t> PictureBytes(const std::vector<PictureItem>& l) {
  return Bytes(WritePictureList, l);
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
  f.sections.textLists[1] = SampleTexts();
  f.sections.pictureLists[3] = SamplePictures();
  ASSERT_EQ(f.sections.pictureLists[3].size(), 1u);
  for (int i = 0; i < 4; ++i) SetPlacement(f.sections.placements[i], 10 * i, 20, 300, 200 + i, 0);
  const auto first = f.Encode();

  OneVarFile g;
  ASSERT_EQ(g.Decode(first), kReadWithSettings);
  EXPECT_EQ(g.sections.placementsRead, 4);
  ASSERT_EQ(g.sections.textLists[1].size(), 1u);
  EXPECT_EQ(g.sections.textLists[1][0].Text(), "mean \xB1 sd");
  EXPECT_EQ(g.sections.textLists[1][0].shown, 0);
  EXPECT_EQ(TextBytes(g.sections.textLists[1]), TextBytes(SampleTexts()));
  ASSERT_EQ(g.sections.pictureLists[3].size(), 1u);
  EXPECT_EQ(g.sections.pictureLists[3][0].anchor, 3);
  EXPECT_EQ(PictureBytes(g.sections.pictureLists[3]), PictureBytes(SamplePictures()));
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

// A list whose counts, sizes or records are damaged refuses the whole file
// with the file message and leaves the table as it was. (The window reads
// the sections into a staging copy and takes them only from a sound file.)
TEST(OneVarFileSections, DamagedSectionsRefuseTheFile) {
  OneVarFile f;
  f.sections.textLists[0] = SampleTexts();
  f.sections.pictureLists[2] = SamplePictures();
  const auto good = f.Encode();
  // Where the lists lie: the texts (int16 4, one text, three empty lists),
  // the pictures (int16 4, two empty lists, one picture, one empty list)
  // and the placements at the end.
  const std::size_t pictureList = PictureBytes(SamplePictures()).size();
  const std::size_t picturesStart = good.size() - kDisplaySettingsSize - (2 + 3 * 2 + pictureList);
  const std::size_t textsStart = picturesStart - (2 + TextBytes(SampleTexts()).size() + 3 * 2);
  const std::size_t record = textsStart + 4;
  const std::size_t emf = picturesStart + 6 + 2 + 40 + 1 + 40 + 4;
  struct Case {
    const char* what;
    std::size_t cut;  // bytes taken off the end
    std::size_t at;   // then `length` bytes overwritten with value
    std::size_t length;
    std::uint8_t value;
  } cases[] = {
      {"placements cut short", kDisplayReservedBytes + 10, 0, 0, 0},
      {"text list cut short", good.size() - record - 50, 0, 0, 0},
      {"text count beyond the data", 0, textsStart + 3, 1, 0x7F},
      {"text and face without their end", 0, record, kTextItemRecordSize, 'A'},
      {"negative count of picture lists", 0, picturesStart + 1, 1, 0x80},
      {"picture size beyond the data", 0, emf - 1, 1, 0x7F},
      {"picture that is no metafile", 0, emf, 8, 0xEE},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad(good.begin(), good.end() - static_cast<std::ptrdiff_t>(c.cut));
    for (std::size_t i = 0; i < c.length; ++i) bad[c.at + i] = c.value;
    OneVarFile g;
    g.table.Assign(2, 1, {7, 8}, {});
    EXPECT_EQ(g.Decode(bad), msg::Inconsistent) << c.what;
    EXPECT_EQ(g.table.Rows(), 2) << c.what;
  }
}
