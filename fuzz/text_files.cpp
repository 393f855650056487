// A text file opened in a text window: any bytes become the window's text
// (cut at the first NUL, at most the window's capacity, never inside a CR
// LF pair), and the search, position mapping and page breaking over that
// text stay inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/textwin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first bytes choose the capacity, a needle and a page length.
  const std::size_t limit = 1 + data[0] % 200;
  const std::size_t needleSize = data[1] % 8;
  const std::string_view file(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string text = CutWindowText(file, limit);
  if (text.size() > limit || text.find('\0') != std::string::npos) std::abort();
  if (file.substr(0, text.size()) != text) std::abort();
  if (!text.empty() && text.back() == '\r' && file.size() > text.size() &&
      file[text.size()] == '\n')
    std::abort();
  const std::string_view needle = file.substr(0, std::min(needleSize, file.size()));
  for (std::size_t start : {std::size_t{0}, text.size() / 2, text.size()}) {
    const long at = FindInText(text, needle, start, false, false);
    if (at >= 0 && static_cast<std::size_t>(at) + needle.size() > text.size()) std::abort();
  }
  for (std::size_t pos = 0; pos <= text.size(); ++pos) {
    const std::size_t control = BufferToControlPos(text, pos);
    if (control > text.size()) std::abort();
    if (ControlToBufferPos(text, control) > text.size()) std::abort();
  }
  std::size_t pos = 0;
  for (int page = 0; page < 1000 && pos < text.size(); ++page) {
    const std::size_t before = pos;
    NextTextPage(text, pos, 1 + data[0] % 7, 80);
    if (pos <= before || pos > text.size()) std::abort();
  }
  return 0;
}
