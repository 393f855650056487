// Integer-list parsers on arbitrary text fed in arbitrary chunks: no input
// may crash them, counting must agree with parsing, and a range error must
// leave the text and the list as they were.
#include "interp/intlist.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
template <class T>
void Feed(const std::string& data, size_t chunk, int (*parse)(std::vector<T>*, std::string&)) {
  std::string text;
  std::vector<T> values;
  for (size_t pos = 0; pos < data.size(); pos += chunk) {
    text += data.substr(pos, chunk);
    std::string counted = text;
    const int count = parse(nullptr, counted);
    const std::string before = text;
    const size_t had = values.size();
    const int got = parse(&values, text);
    if (got != count || counted != text) std::abort();
    if (got < 0 && (text != before || values.size() != had)) std::abort();
    if (got >= 0 && values.size() != had + static_cast<size_t>(got)) std::abort();
    if (got < 0) text.clear();  // a caller drops the chunk it refuses
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t chunk = 1 + data[0] % 64;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  Feed<int32_t>(text, chunk, ParseInt32List);
  Feed<uint32_t>(text, chunk, ParseUInt32List);
  Feed<int64_t>(text, chunk, ParseInt64List);
  Feed<uint64_t>(text, chunk, ParseUInt64List);
  return 0;
}
