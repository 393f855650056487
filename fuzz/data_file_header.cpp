// The header part that opens every data (matrix) file, read by the window
// layer from the file itself: any bytes give a version from 1 to the
// program's, or 0 with the file closed, and what a window takes from an
// accepted header stays within the ranges it can use.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/tzelwin.h"
#include "platform/app.h"
#include "settings/settingsfile.h"

namespace {
class HeaderWin : public TZELWin {
 public:
  HeaderWin() : TZELWin(nullptr, "data") {
    windowFileKind = KindNumber(WindowFileKind::MatrixFile);
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/morvanta-fuzz-header-" + std::to_string(getpid());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  {
    HeaderWin w;
    w.SetFileName(path);
    const int version = w.OpenFileReadHeader();
    if (version < 0 || version > kWindowVersion) std::abort();
    if (version == 0 && w.openFile.is_open()) std::abort();
    if (version > 0) {
      const PrintSpecs& p = w.printSpecs;
      if (!(p.offsetX >= kMinPrintOffsetInches && p.offsetX <= kMaxPrintOffsetInches &&
            p.offsetY >= kMinPrintOffsetInches && p.offsetY <= kMaxPrintOffsetInches))
        std::abort();
      w.openFile.close();
    }
  }
  // A window hands its screen part to the event loop to delete, and no loop
  // runs here: without this each input would leave one behind.
  ui::ProcessPendingEvents();
  std::remove(path.c_str());
  return 0;
}
