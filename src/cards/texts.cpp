/*
 * Looks strings up by number in one map, filled from the embedded string files on the first lookup
 * and only searched after that.
 */
#include "cards/texts.h"

#include <map>
#include <string_view>

#include "core/resource_text.h"
#include "resources/embedded.h"

namespace cards {
namespace {

const std::map<int, std::string>& Table() {
  static const std::map<int, std::string> table = [] {
    std::map<int, std::string> t;
    // Every matching file is parsed into the same map, so ids share one number space across files.
    for (std::size_t f = 0; f < res::kEmbeddedFileCount; ++f) {
      const std::string_view name(res::kEmbeddedFiles[f].name);
      if (!name.starts_with("strings/") || !name.ends_with(".str")) continue;
      const std::string_view data(reinterpret_cast<const char*>(res::kEmbeddedFiles[f].data),
                                  res::kEmbeddedFiles[f].size);
      // The platform's resource check reports a file that does not parse.
      std::string error;
      restext::ParseStringTable(data, t, error);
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
  // Both results are references into statics, so they outlive the call; find adds no entry for an
  // unknown id.
  return it == t.end() ? empty : it->second;
}

std::string TextNumber(int id, long long n) {
  return Text(id) + " " + std::to_string(n);
}

}  // namespace cards
