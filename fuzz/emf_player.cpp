// Enhanced metafiles come from the clipboard, from other programs and from
// data files: any bytes are refused or play into the recording context and
// a real painter without reading outside the bytes. The check alone and the
// player agree: a file either passes both or is refused by both.
#include <cstddef>
#include <cstdint>

#include "graphics/emf_dc.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool app = (ui::ProcessPendingEvents(), true);  // fonts need the application
  (void)app;
  const bool valid = emf::CheckEmf(data, size);
  ui::RecordingDC rec({100, 100});
  if (emf::PlayEmf(rec, data, size, {0, 0, 37, 211}) != valid) __builtin_trap();
  if (!valid) {
    if (!rec.Calls().empty()) __builtin_trap();
    return 0;
  }
  ui::Bitmap canvas(64, 48);
  {
    ui::BitmapDC painter(canvas);
    emf::PlayEmf(painter, data, size, {-5, 3, 70, 40});
  }
  // The recorded form the windows keep, written out again, reads back.
  const auto picture = emf::ToMetafile(data, size);
  if (!picture) __builtin_trap();
  const auto again = emf::FromMetafile(*picture, "", ui::DeviceCaps{});
  if (!emf::CheckEmf(again)) __builtin_trap();
  return 0;
}
