#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "core/codec.h"
#include "graphics/world.h"
#include "platform/metafile.h"

// The pasted pictures a graph window keeps in its data files, and their
// codec. The matrix file reads and writes the lists without any window.

// Biggest stored picture and list a data file may hold.
inline constexpr std::int32_t kMaxPictureBytes = 64 << 20;

struct PictureItem {
  std::vector<std::uint8_t> emf;  // the picture's own enhanced metafile
  ui::Metafile picture;           // the same, read once for drawing
  std::int32_t id = 0;
  std::int32_t anchor = -1;  // -1 none, else the id of a tie object
  bool transparent = true;
  WorldRect place;  // relative to the anchor's tie position when anchored
};

// A picture list in a data file: int16 -n, then per picture its place (four
// 10-byte reals), the transparency byte, a 40-byte block starting with the
// anchor, the metafile's size and its bytes. A positive count is the older
// form without the anchor block. Reading checks every count, size, number
// and metafile and gives nullopt for a damaged list.
void WritePictureList(ByteWriter& w, const std::vector<PictureItem>& list);
std::optional<std::vector<PictureItem>> ReadPictureList(ByteReader& r);
// A picture of enhanced-metafile bytes (checked); nullopt when damaged.
std::optional<PictureItem> MakePicture(std::vector<std::uint8_t> emf);
