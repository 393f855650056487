/*
 * Handles path text and measures open files. Both FileLength forms seek to the end, read the
 * position there and go back to where the caller was.
 */
#include "core/filenames.h"

#include <cctype>

void AddBackslash(std::string& dir) {
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir.push_back('/');
}

std::string FileNamePart(std::string_view path, bool withoutExtension) {
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
    path.remove_prefix(2);
  const std::size_t sep = path.find_last_of("/\\");
  if (sep != std::string_view::npos) path.remove_prefix(sep + 1);
  if (withoutExtension) {
    const std::size_t dot = path.rfind('.');
    // A dot at index 0 is kept as part of the name: "a.tar.gz" gives "a.tar", ".profile" stays
    // whole.
    if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
  }
  return std::string(path);
}

long FileLength(std::FILE* file) {
  if (!file) return -1;
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long length = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  return length;
}

long FileLength(std::istream& file) {
  const std::istream::iostate state = file.rdstate();
  // tellg gives -1 on a failed stream, so flags left by reading to the end are cleared first and
  // put back afterwards.
  file.clear();
  const std::streampos here = file.tellg();
  if (here < 0) {
    file.setstate(state);
    return -1;
  }
  file.seekg(0, std::ios::end);
  const std::streampos end = file.tellg();
  file.seekg(here);
  file.clear(state);
  return end < 0 ? -1 : static_cast<long>(end);
}
