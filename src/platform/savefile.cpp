#include "platform/savefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

// The save is done with the system's own calls on the name's bytes: Qt's
// file classes take names as Unicode text, so a name holding a byte that is
// no UTF-8 would be saved under another name.
namespace ui {
namespace {

// Bytes gathered before they are written: a writer's many small writes
// become few system calls.
constexpr std::size_t kBufferBytes = 1 << 16;

// The deepest chain of links followed, as the system's own limit.
constexpr int kMaxLinks = 40;

// Where the bytes of a save to native go: native with its links followed
// as far as they lead (a link to nothing gives the file it names, made
// there). Empty for a loop of links or a link that cannot be read.
std::string LinkedTarget(std::string native) {
  for (int depth = 0; depth <= kMaxLinks; ++depth) {
    struct stat st {};
    if (::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return native;
    char buffer[4096];
    const ssize_t n = ::readlink(native.c_str(), buffer, sizeof buffer);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return {};
    std::string to(buffer, static_cast<std::size_t>(n));
    if (to.front() != '/') {
      const std::size_t slash = native.rfind('/');
      if (slash != std::string::npos) to = native.substr(0, slash + 1) + to;
    }
    native = std::move(to);
  }
  return {};
}

std::string FolderOf(const std::string& native) {
  const std::size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : native.substr(0, slash);
}

// A name for a file of our own in folder that is not there yet.
std::string FreshName(const std::string& folder) {
  static std::atomic<unsigned> counter{0};
  return folder + "/.morvanta-save-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1));
}

// The file that replaces native takes its owner, group and mode. The new
// file is made with the usual mode of a new file and is the running user's,
// so a read-only file saved over by root (who may write anything) would
// become writable, and root's save would hand another user's file to root.
// The owner and group are given first, as a change of owner may clear mode
// bits.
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

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

struct SaveFile::Impl {
  std::string path;    // the target, in the file system's form
  std::string target;  // where the bytes go: the path with its links followed
  int fd = -1;
  // Where the system makes no unnamed file, the bytes go to a named one
  // beside the target until Commit.
  std::string named;
  std::string buffer;
  bool ok = false;
  bool done = false;

  // An unnamed file in the target's folder, which no one sees and which
  // vanishes with the program until Commit links it in; else a named one.
  bool Open() {
    const std::string folder = FolderOf(target);
    if (::access("/proc/self/fd", X_OK) == 0) {
      fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      if (fd >= 0) return true;
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = FreshName(folder);
      fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
      if (fd >= 0) {
        named = std::move(name);
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  bool Flush() {
    const bool written = WriteAll(fd, buffer.data(), buffer.size());
    buffer.clear();
    return written;
  }

  // The written file takes the target's name in one step: the old file
  // stays whole until then.
  bool PutInPlace() {
    if (named.empty()) {
      // An unnamed file gets a name of its own first, as no call puts one
      // over an existing name.
      const std::string self = "/proc/self/fd/" + std::to_string(fd);
      const std::string folder = FolderOf(target);
      for (int attempt = 0; attempt < 100 && named.empty(); ++attempt) {
        std::string name = FreshName(folder);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
          named = std::move(name);
        else if (errno != EEXIST)
          return false;
      }
      if (named.empty()) return false;
    }
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0 || ::rename(named.c_str(), target.c_str()) != 0) return false;
    named.clear();
    return true;
  }

  void Discard() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!named.empty()) ::unlink(named.c_str());
    named.clear();
  }
};

SaveFile::SaveFile(std::string_view path) : SaveFile(Native{NativePath(path)}) {}

SaveFile::SaveFile(const Native& native) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.path = native.path;
  if (s.path.empty()) return;
  if (s.path.starts_with(NativePath(WindowsDir()))) EnsureWindowsDir();
  s.target = LinkedTarget(s.path);
  // A file the user may not write is not replaced either.
  if (s.target.empty() || !IsNativeSaveTarget(s.path) ||
      (::access(s.target.c_str(), F_OK) == 0 && ::access(s.target.c_str(), W_OK) != 0))
    return;
  s.ok = s.Open();
}

SaveFile::~SaveFile() {
  Cancel();
}

bool SaveFile::Ok() const {
  return impl_->ok;
}

bool SaveFile::Write(std::string_view bytes) {
  Impl& s = *impl_;
  if (!s.ok || s.done) return false;
  if (s.buffer.size() + bytes.size() <= kBufferBytes) {
    s.buffer.append(bytes);
    return true;
  }
  s.ok = s.Flush() && WriteAll(s.fd, bytes.data(), bytes.size());
  return s.ok;
}

bool SaveFile::Commit() {
  Impl& s = *impl_;
  if (s.done) return false;
  // Every byte on the disk before the file takes the target's place: a
  // failed write (a full disk) never replaces the old file with a short
  // one. The target is looked at again, as it may have been replaced
  // meanwhile.
  const bool ok = s.ok && s.Flush() && KeepOwnerAndMode(s.fd, s.path) && ::fsync(s.fd) == 0 &&
                  IsNativeSaveTarget(s.path) && s.PutInPlace();
  s.done = true;
  s.ok = ok;
  s.Discard();
  return ok;
}

void SaveFile::Cancel() {
  Impl& s = *impl_;
  if (s.done) return;
  s.done = true;
  s.ok = false;
  s.Discard();
}

bool WriteFileAtomic(std::string_view path, std::string_view bytes) {
  SaveFile file(path);
  return file.Write(bytes) && file.Commit();
}

}  // namespace ui
