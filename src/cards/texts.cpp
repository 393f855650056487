#include "cards/texts.h"

#include <map>
#include <string_view>

#include "resources/embedded.h"

namespace cards {
namespace {

// One entry: <id> "<text>" with the C escapes \" \\ \t \n \r \xHH. Lines that
// do not read that way are skipped here; the platform's resource check
// reports them.
void ParseLine(std::string_view line, std::map<int, std::string>& out) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i >= line.size() || line[i] < '0' || line[i] > '9') return;
  long id = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9' && id < 1000000) {
    id = id * 10 + (line[i] - '0');
    ++i;
  }
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i >= line.size() || line[i] != '"') return;
  ++i;
  std::string text;
  while (i < line.size() && line[i] != '"') {
    char c = line[i++];
    if (c == '\\' && i < line.size()) {
      const char e = line[i++];
      switch (e) {
        case 't':
          c = '\t';
          break;
        case 'n':
          c = '\n';
          break;
        case 'r':
          c = '\r';
          break;
        case 'x': {
          int v = 0;
          for (int k = 0; k < 2 && i < line.size(); ++k, ++i) {
            const char h = line[i];
            v = v * 16 + (h >= '0' && h <= '9' ? h - '0' : (h | 32) - 'a' + 10);
          }
          c = static_cast<char>(v);
          break;
        }
        default:
          c = e;
      }
    }
    text.push_back(c);
  }
  out.emplace(static_cast<int>(id), std::move(text));
}

const std::map<int, std::string>& Table() {
  static const std::map<int, std::string> table = [] {
    std::map<int, std::string> t;
    for (std::size_t f = 0; f < res::kEmbeddedFileCount; ++f) {
      const std::string_view name(res::kEmbeddedFiles[f].name);
      if (!name.starts_with("strings/") || !name.ends_with(".str")) continue;
      const std::string_view data(reinterpret_cast<const char*>(res::kEmbeddedFiles[f].data),
                                  res::kEmbeddedFiles[f].size);
      std::size_t start = 0;
      while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        if (end == std::string_view::npos) end = data.size();
        std::string_view line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ParseLine(line, t);
        start = end + 1;
      }
    }
    return t;
  }();
  return table;
}

}  // namespace

const std::string& Text(int id) {
  static const std::string empty;
  const auto& t = Table();
  const auto it = t.find(id);
  return it == t.end() ? empty : it->second;
}

std::string TextNumber(int id, long long n) {
  return Text(id) + " " + std::to_string(n);
}

}  // namespace cards
