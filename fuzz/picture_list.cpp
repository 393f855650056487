// The picture lists of data files: any bytes are refused or read into a
// list that writes back to exactly the bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/codec.h"
#include "graphics/tzelwinm.h"
#include "platform/app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool app = (ui::ProcessPendingEvents(), true);  // fonts need the application
  (void)app;
  ByteReader in(data, size);
  const auto list = ReadPictureList(in);
  if (!list) return 0;
  // What is written reads back and writes the same bytes again (the older
  // form gains its anchor blocks, reserved bytes become zeros).
  ByteWriter out;
  WritePictureList(out, *list);
  ByteReader again(out.Data());
  const auto back = ReadPictureList(again);
  if (!back || again.Remaining() != 0) __builtin_trap();
  ByteWriter out2;
  WritePictureList(out2, *back);
  if (out2.Data() != out.Data()) __builtin_trap();
  return 0;
}
