#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

// Every writer goes through these (WriteFileAtomic too). A save goes to an
// unnamed temporary file in the target's folder and takes the target's
// place only once every byte is on disk: the old file survives any
// failure, and a program killed midway leaves nothing behind (where the
// file system makes no unnamed files, a hidden named one stays). A path that
// exists and is, after following links, no regular file (a device, a named
// pipe, a folder) is refused, so no save ever replaces one with a file. A
// dangling link is saved through: the file is made where it points, and
// the link stays.
namespace ui {

// The path (a system path) may be saved to: nothing is there (a dangling
// link included), or a regular file.
bool IsSaveTarget(std::string_view path);
// The same for a path already in the file system's form.
bool IsNativeSaveTarget(const std::string& native);

// A save written in parts: Write as often as needed, then Commit. Destroying
// it, or Cancel, without a successful Commit leaves the old file as it was.
class SaveFile {
 public:
  explicit SaveFile(std::string_view path);
  // A path already in the file system's form (the print dialog's file).
  struct Native {
    std::string path;
  };
  explicit SaveFile(const Native& native);
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  // Opened, and every write so far succeeded.
  bool Ok() const;
  bool Write(std::string_view bytes);
  // Flushes, syncs and puts the file in place; false (old file kept) when
  // any step failed.
  bool Commit();
  void Cancel();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
