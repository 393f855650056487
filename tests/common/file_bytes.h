#pragma once
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

// The settings folder the test process runs in, with a trailing slash.
inline std::string Home() {
  const char* h = std::getenv("MORVANTA_HOME");
  return h ? std::string(h) + "/" : std::string("./");
}

// A file's bytes exactly as stored (empty when it cannot be read).
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
