#include "onevar/onevar_file.h"

namespace {

const std::vector<std::uint8_t> kEmptyList{0, 0};

void WriteLists(ByteWriter& w, const std::array<std::vector<std::uint8_t>, 4>& lists) {
  w.I16(kDisplaySectionWindows);
  for (const auto& list : lists) {
    const auto& bytes = list.empty() ? kEmptyList : list;
    w.Bytes(bytes.data(), bytes.size());
  }
}

// A count, then that many lists; the first four are kept as bytes and any
// further ones (no display window takes them) are skipped, so the rest of
// the file stays in step.
bool ReadLists(ByteReader& r, std::array<std::vector<std::uint8_t>, 4>& lists,
               bool (*skip)(ByteReader&)) {
  const std::int16_t count = r.I16();
  if (r.Failed() || count < 0) return false;
  for (auto& list : lists) list.clear();
  for (int i = 0; i < count; ++i) {
    ByteReader probe = r;
    if (!skip(probe)) return false;
    const std::size_t n = probe.Position() - r.Position();
    if (i < kDisplaySectionWindows) {
      auto& list = lists[static_cast<std::size_t>(i)];
      list.resize(n);
      r.Bytes(list.data(), n);
    } else {
      r.Skip(n);
    }
  }
  return !r.Failed();
}

}  // namespace

OneVarFileSections::OneVarFileSections() {
  for (auto& l : textLists) l = kEmptyList;
  for (auto& l : pictureLists) l = kEmptyList;
}

void OneVarFileSections::WriteGraphTexts(ByteWriter& w) const {
  WriteLists(w, textLists);
}

void OneVarFileSections::WriteGraphPictures(ByteWriter& w) const {
  WriteLists(w, pictureLists);
}

void OneVarFileSections::WriteGraphSettings(ByteWriter& w) const {
  for (const WindowPlacement& p : placements) WritePlacement(w, p);
  w.Zeros(kDisplayReservedBytes);
}

bool OneVarFileSections::ReadGraphTexts(ByteReader& r, bool) {
  return ReadLists(r, textLists, SkipTextList);
}

bool OneVarFileSections::ReadGraphPictures(ByteReader& r, bool) {
  return ReadLists(r, pictureLists, SkipPictureList);
}

bool OneVarFileSections::ReadGraphSettings(ByteReader& r, bool) {
  placementsRead = fileVersion > kLastVersionWithoutPieChart ? 4 : 3;
  for (int i = 0; i < placementsRead; ++i)
    placements[static_cast<std::size_t>(i)] = ReadPlacement(r);
  // The reserved bytes are not read: files of every version end here.
  return !r.Failed();
}
