#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ext/stdio_filebuf.h>

#include "core/pathtext.h"
#include "platform/savefile.h"
#include "platform/text.h"

namespace ui {
namespace {

// Empty for a path that names no file (NativePath), which Qt opens never.
QString QtPath(std::string_view path) {
  return QString::fromStdString(NativePath(path));
}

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
  return QDir().mkpath(QtPath(WindowsDir()));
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

namespace {

// The file that replaces native takes its owner, group and mode. QSaveFile
// copies the mode as the running user may use the file, so a read-only
// file saved over by root (who may write anything) would become writable;
// and its new file is the running user's, so root's save would hand
// another user's file to root. The owner and group are given first, as a
// change of owner may clear mode bits.
bool KeepOwnerAndMode(int fd, const std::string& native) {
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0) return errno == ENOENT;  // a new file
  struct stat mine {};
  if (::fstat(fd, &mine) != 0) return false;
  if ((mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) &&
      ::fchown(fd, st.st_uid, st.st_gid) != 0) {
    // Only root gives a file away; any other user saves it as their own
    // (with a group of theirs if they may), as every editor does.
    if (errno != EPERM) return false;
    if (mine.st_gid != st.st_gid && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0 &&
        errno != EPERM)
      return false;
  }
  return ::fchmod(fd, st.st_mode & 07777 & ~mode_t{S_ISUID | S_ISGID}) == 0;
}

}  // namespace

struct SaveFile::Impl {
  explicit Impl(const std::string& native)
      : file(QFile::decodeName(QByteArray::fromStdString(native))), path(native) {}
  QSaveFile file;
  std::string path;  // in the file system's form
  bool ok = false;
  bool done = false;
};

SaveFile::SaveFile(std::string_view path) : SaveFile(Native{NativePath(path)}) {}

SaveFile::SaveFile(const Native& native) : impl_(std::make_unique<Impl>(native.path)) {
  if (!native.path.empty() && native.path.starts_with(NativePath(WindowsDir()))) EnsureWindowsDir();
  // QSaveFile writes an unnamed file beside the target (it follows links)
  // and links it in over the target only on commit.
  impl_->ok = !native.path.empty() && IsNativeSaveTarget(native.path) &&
              impl_->file.open(QIODevice::WriteOnly);
}

SaveFile::~SaveFile() {
  Cancel();
}

bool SaveFile::Ok() const {
  return impl_->ok;
}

bool SaveFile::Write(std::string_view bytes) {
  if (!impl_->ok) return false;
  impl_->ok = impl_->file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
              static_cast<qint64>(bytes.size());
  return impl_->ok;
}

bool SaveFile::Commit() {
  if (impl_->done) return false;
  // commit() of Qt 6.4 renames even when the bytes still in its buffer
  // could not be written (a full disk): flush and sync first, and check both,
  // so a failed write never replaces the old file with a short one. The
  // target is looked at again, as it may have been replaced meanwhile.
  const bool ok = impl_->ok && impl_->file.flush() && impl_->file.error() == QFileDevice::NoError &&
                  KeepOwnerAndMode(impl_->file.handle(), impl_->path) &&
                  ::fsync(impl_->file.handle()) == 0 && IsNativeSaveTarget(impl_->path);
  if (!ok) {
    Cancel();
    return false;
  }
  impl_->done = true;
  impl_->ok = impl_->file.commit();
  return impl_->ok;
}

void SaveFile::Cancel() {
  if (impl_->done) return;
  impl_->done = true;
  impl_->ok = false;
  if (impl_->file.isOpen()) impl_->file.cancelWriting();
}

bool WriteFileAtomic(std::string_view path, std::string_view bytes) {
  SaveFile file(path);
  return file.Write(bytes) && file.Commit();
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
  const QFileInfo info(QtPath(path));
  return info.exists() && info.isFile();
}

}  // namespace ui
