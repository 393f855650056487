// Integer-list parsers on arbitrary text fed in arbitrary chunks: no input
// may crash them, counting must agree with parsing, and a range error must
// leave the text and the list as they were.
#include "interp/intlist.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "onevar/sortwin.h"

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
// The window's reader over the same text: both passes agree, the list is
// never longer than counted, and sorting and statistics take any list.
void Read(const std::string& data, size_t chunk, int kind) {
  auto source = [&data, chunk](size_t& pos) {
    return [&data, chunk, &pos](char* buf, size_t n) -> long {
      const size_t k = std::min({n, chunk, data.size() - pos});
      data.copy(buf, k, pos);
      pos += k;
      return static_cast<long>(k);
    };
  };
  size_t p1 = 0, p2 = 0;
  long count = 0;
  const ReadOutcome counted = CountIntegers(kind, source(p1), {}, count);
  IntegerList list;
  const ReadOutcome read = ReadIntegers(kind, source(p2), {}, count, list);
  if (counted != read) std::abort();
  if (read == ReadOutcome::kDone && list.Count() != count) std::abort();
  if (list.Count() > count) std::abort();
  SortList(list, true);
  const IntListStats s = ComputeIntListStats(list);
  if (list.Count() > 0 && (!s.sorted || s.sd != s.sd || s.sd < 0)) std::abort();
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
  for (int kind = 0; kind < 4; ++kind) Read(text, chunk, kind);
  return 0;
}
