#pragma once
#include <cstddef>

// The resource data files, embedded at build time (names are paths relative
// to src/resources, with '/' separators). Each file is followed by a NUL
// that is not counted in its size.
namespace res {
struct EmbeddedFile {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};
extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;
}  // namespace res
