#include "onevar/onevar_file.h"

#include <optional>
#include <utility>

namespace {

// A count, then that many lists, each read whole by `read` (false when
// damaged). The first four go to the display windows; further ones (no
// window takes them) are checked and dropped, so the rest of the file stays
// in step. Nothing changes unless every list is sound.
template <typename List, typename Read>
bool ReadLists(ByteReader& r, std::array<List, kDisplaySectionWindows>& lists, Read read) {
  const std::int16_t count = r.I16();
  if (r.Failed() || count < 0) return false;
  std::array<List, kDisplaySectionWindows> staged{};
  for (int i = 0; i < count; ++i) {
    List list;
    if (!read(r, list)) return false;
    if (i < kDisplaySectionWindows) staged[static_cast<std::size_t>(i)] = std::move(list);
  }
  if (r.Failed()) return false;
  lists = std::move(staged);
  return true;
}

}  // namespace

void OneVarFileSections::WriteGraphTexts(ByteWriter& w) const {
  w.I16(kDisplaySectionWindows);
  for (const TextList& list : textLists) EncodeTextList(w, list);
}

void OneVarFileSections::WriteGraphPictures(ByteWriter& w) const {
  w.I16(kDisplaySectionWindows);
  for (const auto& list : pictureLists) WritePictureList(w, list);
}

void OneVarFileSections::WriteGraphSettings(ByteWriter& w) const {
  for (const WindowPlacement& p : placements) WritePlacement(w, p);
  w.Zeros(kDisplayReservedBytes);
}

bool OneVarFileSections::ReadGraphTexts(ByteReader& r, bool) {
  // The shown flags are kept: a hidden text stays hidden.
  return ReadLists(r, textLists, [](ByteReader& in, TextList& list) {
    return DecodeTextList(in, true, list) == msg::Ok;
  });
}

bool OneVarFileSections::ReadGraphPictures(ByteReader& r, bool) {
  return ReadLists(r, pictureLists, [](ByteReader& in, std::vector<PictureItem>& list) {
    std::optional<std::vector<PictureItem>> read = ReadPictureList(in);
    if (!read) return false;
    list = std::move(*read);
    return true;
  });
}

bool OneVarFileSections::ReadGraphSettings(ByteReader& r, bool) {
  // A plain data table marks the section but writes nothing in it: such a
  // file ends here and the display windows keep their places.
  if (r.Remaining() == 0) {
    placementsRead = 0;
    return true;
  }
  placementsRead = fileVersion > kLastVersionWithoutPieChart ? 4 : 3;
  for (int i = 0; i < placementsRead; ++i)
    placements[static_cast<std::size_t>(i)] = ReadPlacement(r);
  // The reserved bytes are not read: files of every version end here.
  return !r.Failed();
}
