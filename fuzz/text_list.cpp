// Feeds arbitrary bytes to the reader of text-annotation lists, as data
// files hold them. A list it accepts writes back to the same bytes (but for
// the link slots, which are written as zeros) and reads again to itself; a
// refused one leaves the caller's list as it was. Every accepted text also
// goes through the rotated hit test.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/textitems.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader r(data, size);
  TextList list(1);
  list[0].SetText("sentinel");
  const TextList before = list;
  if (DecodeTextList(r, true, list) != msg::Ok) {
    if (!(list == before)) std::abort();
    return 0;
  }
  ByteWriter w;
  EncodeTextList(w, list);
  const std::size_t used = r.Position();
  if (w.Size() != used) std::abort();
  std::vector<std::uint8_t> expected(data, data + used);
  constexpr std::size_t kLink = 2 + 1 + 61 + 4 + 40 + 60 + 2;
  for (std::size_t i = 0; i < list.size(); ++i)
    std::memset(expected.data() + 2 + i * kTextRecordSize + kLink, 0, 4);
  if (std::memcmp(expected.data(), w.Data().data(), used) != 0) std::abort();

  ByteReader again(w.Data());
  TextList second;
  if (DecodeTextList(again, true, second) != msg::Ok || !(second == list)) std::abort();

  for (const TextItem& t : list) {
    const int width = static_cast<int>(t.color & 0xFFFF);
    const int height = static_cast<int>(t.color >> 16);
    TextBoxHit(t.number, t.size, width, height, t.font.escapement);
    TextBoxHit(t.font.height, t.font.width, t.font.orientation, t.font.weight, t.font.escapement);
  }
  return 0;
}
