/*
 * Converts picture lists to and from their stored form. Writing emits a negated count and then
 * each picture's fields and metafile bytes; reading accepts either sign and validates each entry
 * before MakePicture parses its bytes into a drawable picture. One bad entry discards the whole
 * list.
 */
#include "graphics/picture_list.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "graphics/emf_dc.h"

namespace {

bool FiniteRect(const WorldRect& r) {
  return std::isfinite(r.xmin) && std::isfinite(r.xmax) && std::isfinite(r.ymin) &&
         std::isfinite(r.ymax);
}

}  // namespace

std::optional<PictureItem> MakePicture(std::vector<std::uint8_t> emf) {
  std::optional<ui::Metafile> picture = emf::ToMetafile(emf.data(), emf.size());
  if (!picture) return std::nullopt;
  PictureItem item;
  // Moved only after ToMetafile has read the bytes.
  item.emf = std::move(emf);
  item.picture = std::move(*picture);
  return item;
}

void WritePictureList(ByteWriter& w, const std::vector<PictureItem>& list) {
  // Capped at 32767 so the negated count fits an int16; the loop stops at the same cap, keeping
  // count and entries in step.
  w.I16(static_cast<std::int16_t>(-static_cast<int>(std::min<std::size_t>(list.size(), 32767))));
  std::size_t n = 0;
  for (const PictureItem& item : list) {
    if (++n > 32767) break;
    for (Real v : {item.place.xmin, item.place.xmax, item.place.ymin, item.place.ymax}) w.Real10(v);
    w.U8(item.transparent ? 1 : 0);
    w.I32(item.anchor);
    // With the 4-byte anchor this fills the 40-byte block that the reader skips over.
    w.Zeros(36);
    w.I32(static_cast<std::int32_t>(item.emf.size()));
    w.Bytes(item.emf.data(), item.emf.size());
  }
}

std::optional<std::vector<PictureItem>> ReadPictureList(ByteReader& r) {
  const std::int16_t c = r.I16();
  if (r.Failed()) return std::nullopt;
  // Negated as an int, because 32768 from a stored -32768 would not fit an int16.
  const int count = c < 0 ? -static_cast<int>(c) : c;
  std::vector<PictureItem> list;
  for (int i = 0; i < count; ++i) {
    WorldRect place;
    place.xmin = r.Real10();
    place.xmax = r.Real10();
    place.ymin = r.Real10();
    place.ymax = r.Real10();
    const bool transparent = r.U8() != 0;
    std::int32_t anchor = -1;
    if (c < 0) {
      anchor = r.I32();
      r.Skip(36);
    }
    const std::int32_t size = r.I32();
    // Checking the size against the remaining bytes comes before the allocation, so a damaged size
    // cannot request a huge buffer.
    if (r.Failed() || !FiniteRect(place) || anchor < -1 || size < 0 || size > kMaxPictureBytes ||
        static_cast<std::size_t>(size) > r.Remaining())
      return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    r.Bytes(bytes.data(), bytes.size());
    // The stored size is the metafile's own.
    const auto head = emf::ReadHeader(bytes.data(), bytes.size());
    if (!head || head->bytes != bytes.size()) return std::nullopt;
    std::optional<PictureItem> item = MakePicture(std::move(bytes));
    if (!item) return std::nullopt;
    // Ids are not stored; they are the positions in the list.
    item->id = i;
    item->anchor = anchor;
    item->transparent = transparent;
    item->place = place;
    list.push_back(std::move(*item));
  }
  if (r.Failed()) return std::nullopt;
  return list;
}
