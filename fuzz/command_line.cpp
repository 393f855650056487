// The command line and the hand-over message of a second start: any
// arguments join uncut and cross the hand-over unchanged up to its limit
// (beyond it, as its first bytes, which name no file the program opens), any
// bytes a stranger sends to the program's socket read as a text within that
// limit or as "more to come", and whatever arrives is checked as a file name
// without harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/cmdline.h"
#include "shellcore/data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The bytes as argv: NUL-separated arguments after the program's name.
  std::vector<std::string> args{"morvanta"};
  std::size_t start = 0;
  for (std::size_t i = 0; i <= size; ++i)
    if (i == size || bytes[i] == '\0') {
      args.emplace_back(bytes.substr(start, i - start));
      start = i + 1;
    }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  const std::string joined = JoinArgs(static_cast<int>(argv.size()), argv.data());
  std::string text;
  if (!DecodeHandOver(EncodeHandOver(joined), &text) ||
      text != std::string_view(joined).substr(0, kHandOverMaxTextBytes))
    std::abort();
  // Raw bytes on the socket.
  if (DecodeHandOver(bytes, &text)) {
    if (text.size() > kHandOverMaxTextBytes || bytes.substr(4, text.size()) != text) std::abort();
    CheckDataFileName(text);
  } else if (size >= kHandOverMaxBytes) {
    std::abort();  // a full message was there to read
  }
  return 0;
}
