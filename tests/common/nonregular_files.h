#pragma once
// Nodes that are no regular file, for the tests that a save never replaces
// one: a character device like /dev/null (1, 3: writing to it is harmless)
// made inside the test's own folder, a named pipe, and links to both.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <vector>

struct SpecialFile {
  const char* name;
  bool device;  // a character device (else a named pipe)
  bool link;    // reached through a symbolic link
};

inline const std::vector<SpecialFile>& SpecialFiles() {
  static const std::vector<SpecialFile> kinds = {
      {"device", true, false},
      {"pipe", false, false},
      {"link to a device", true, true},
      {"link to a pipe", false, true},
  };
  return kinds;
}

// Makes the node at path (its target beside it when reached through a
// link); false where this process may not make devices.
inline bool MakeSpecialFile(const SpecialFile& kind, const std::string& path) {
  const std::string node = kind.link ? path + ".node" : path;
  ::unlink(path.c_str());
  ::unlink(node.c_str());
  const int made = kind.device ? ::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3))
                               : ::mkfifo(node.c_str(), 0666);
  if (made != 0) return false;
  return !kind.link || ::symlink(node.c_str(), path.c_str()) == 0;
}

// The node is still what it was made as (and the link still a link).
inline bool SpecialFileIntact(const SpecialFile& kind, const std::string& path) {
  struct stat st {};
  if (kind.link && (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))) return false;
  if (::stat(path.c_str(), &st) != 0) return false;
  return kind.device ? S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3) : S_ISFIFO(st.st_mode);
}

inline void RemoveSpecialFile(const SpecialFile& kind, const std::string& path) {
  ::unlink(path.c_str());
  if (kind.link) ::unlink((path + ".node").c_str());
}
