#pragma once
// A folder whose file system can be made full on demand, for the tests of
// what a save does when the disk fills up. Where this process may mount (as
// root), it is a small tmpfs filled to the last byte; elsewhere the process's
// file-size limit is dropped to zero, so that every write to a file fails
// with an error at the flush, as it does on a full disk.
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

class FullDisk {
 public:
  FullDisk() {
    char pattern[] = "/tmp/morvanta-full-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    dir_ = pattern;
    mounted_ = mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=256k,mode=0700") == 0;
  }
  ~FullDisk() {
    Free();
    if (dir_.empty()) return;
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool Valid() const { return !dir_.empty(); }
  bool Mounted() const { return mounted_; }
  // The folder, with a trailing '/'.
  std::string Dir() const { return dir_ + "/"; }

  // From now on no file write in this folder succeeds.
  void Fill() {
    if (full_) return;
    full_ = true;
    if (mounted_) {
      std::FILE* f = std::fopen((dir_ + "/zz-filler").c_str(), "wb");
      if (!f) return;
      std::setvbuf(f, nullptr, _IONBF, 0);
      const std::vector<char> chunk(4096, 'f');
      while (std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size()) {
      }
      while (std::fwrite(chunk.data(), 1, 1, f) == 1) {
      }
      std::fclose(f);
      return;
    }
    getrlimit(RLIMIT_FSIZE, &savedLimit_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit none = savedLimit_;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  // Writes work again.
  void Free() {
    if (!full_) return;
    full_ = false;
    if (mounted_) {
      std::filesystem::remove(dir_ + "/zz-filler");
      return;
    }
    setrlimit(RLIMIT_FSIZE, &savedLimit_);
    signal(SIGXFSZ, oldHandler_);
  }

  // The names in the folder other than the filler: a failed save leaves no
  // temporary file behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      if (e.path().filename() != "zz-filler") names.push_back(e.path().filename().string());
    return names;
  }

 private:
  std::string dir_;
  bool mounted_ = false;
  bool full_ = false;
  rlimit savedLimit_{};
  void (*oldHandler_)(int) = SIG_DFL;
};
