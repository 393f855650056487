#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ext/stdio_filebuf.h>
#include <filesystem>

#include "core/pathtext.h"
#include "platform/savefile.h"

namespace ui {
namespace {

// A descriptor of a regular file, or -1. The open does not wait (a named
// pipe without a writer would hold it forever), and the type is taken from
// the opened file itself, so nothing can be swapped in between a check and
// the open; reads then block as usual.
int OpenRegular(std::string_view path) {
  const std::string native = NativePath(path);
  if (native.empty()) return -1;
  const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads up to maxBytes + 1 bytes, so that a caller can tell a longer file.
bool ReadUpTo(std::string_view path, std::string& bytes, std::size_t maxBytes, bool& longer) {
  const int fd = OpenRegular(path);
  if (fd < 0) return false;
  std::string data;
  // Room for the whole file at once (a file grown since is still read to
  // its end or the limit).
  if (struct stat st{}; ::fstat(fd, &st) == 0 && st.st_size > 0)
    data.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), maxBytes));
  bool ok = true;
  char chunk[1 << 16];
  longer = false;
  for (;;) {
    const std::size_t room = maxBytes - data.size();
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, room + 1));
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    const std::size_t got = static_cast<std::size_t>(n);
    if (got > room) {
      data.append(chunk, room);
      longer = true;
      break;
    }
    data.append(chunk, got);
  }
  ::close(fd);
  if (ok) bytes = std::move(data);
  return ok;
}

std::string WithSlash(std::string s) {
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}

}  // namespace

std::string WindowsDir() {
  if (const char* home = std::getenv("MORVANTA_HOME"); home && *home)
    return WithSlash(PathFromUtf8(home));
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    return WithSlash(PathFromUtf8(xdg)) + "morvanta/";
  if (const char* home = std::getenv("HOME"); home && *home)
    return WithSlash(PathFromUtf8(home)) + ".config/morvanta/";
  return "./";
}

bool EnsureWindowsDir() {
  const std::string native = NativePath(WindowsDir());
  std::error_code ec;
  std::filesystem::create_directories(native, ec);
  return !native.empty() && std::filesystem::is_directory(native, ec);
}

std::string NativePath(std::string_view path) {
  std::string native;
  if (!PathToUtf8(path, native)) return {};
  return native;
}

bool IsSaveTarget(std::string_view path) {
  return IsNativeSaveTarget(NativePath(path));
}

bool IsNativeSaveTarget(const std::string& native) {
  if (native.empty()) return false;
  struct stat st {};
  if (::stat(native.c_str(), &st) == 0) return S_ISREG(st.st_mode);
  // Nothing there, or a link to nothing: a new file is made. Any other
  // failure (a loop of links, a folder we may not look into) is refused.
  return errno == ENOENT;
}

bool ReadWholeFile(std::string_view path, std::string& bytes, std::size_t maxBytes) {
  std::string data;
  bool longer = false;
  if (!ReadUpTo(path, data, maxBytes, longer) || longer) return false;
  bytes = std::move(data);
  return true;
}

bool ReadFileStart(std::string_view path, std::string& bytes, std::size_t maxBytes) {
  bool longer = false;
  return ReadUpTo(path, bytes, maxBytes, longer);
}

std::FILE* OpenRegularFile(std::string_view path) {
  const int fd = OpenRegular(path);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) ::close(fd);
  return f;
}

namespace {

// The stream owns the file buffer, which owns the descriptor.
class RegularStream : public std::istream {
 public:
  explicit RegularStream(int fd)
      : std::istream(nullptr), buf_(fd, std::ios::in | std::ios::binary) {
    rdbuf(&buf_);
  }

 private:
  __gnu_cxx::stdio_filebuf<char> buf_;
};

}  // namespace

std::unique_ptr<std::istream> OpenRegularStream(std::string_view path) {
  const int fd = OpenRegular(path);
  if (fd < 0) return nullptr;
  return std::make_unique<RegularStream>(fd);
}

bool FileExists(std::string_view path) {
  const std::string native = NativePath(path);
  struct stat st {};
  return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace ui
