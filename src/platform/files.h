#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

// Files and folders. Paths inside the system are Windows-1252 texts; the
// platform converts them for the file system.
namespace ui {

class Window;

// The settings directory with a trailing '/': $MORVANTA_HOME when set, else
// $XDG_CONFIG_HOME/morvanta/, else ~/.config/morvanta/. It is made on first
// write (EnsureWindowsDir), not here.
std::string WindowsDir();
bool EnsureWindowsDir();

// A system path (Windows-1252, characters the code page lacks carried as
// core/pathtext.h says) as the file system's name (UTF-8), for std::fopen
// and std::fstream. Empty for a path that names no file the program may
// touch: one longer than kMaxPathChars characters (never cut to another
// file's name) or a damaged name. Every reader and writer opens through it.
std::string NativePath(std::string_view path);

// Writes bytes to a temporary file beside path and renames it over path, so
// the old file survives any failure. Makes missing folders of WindowsDir.
bool WriteFileAtomic(std::string_view path, std::string_view bytes);
// Every reader goes through these, and they open regular files only: a named
// pipe would block the program until some other program writes to it, a
// device may never end, and a folder holds no data.
//
// Reads at most maxBytes; false when the file cannot be opened, is no
// regular file or is longer.
bool ReadWholeFile(std::string_view path, std::string& bytes, std::size_t maxBytes = 64u << 20);
// The first maxBytes of the file, or all of a shorter one; false as above
// except that a longer file is no failure.
bool ReadFileStart(std::string_view path, std::string& bytes, std::size_t maxBytes);
// A stdio stream for binary reading of a regular file, or null.
std::FILE* OpenRegularFile(std::string_view path);
// The same as a binary input stream (it closes the file), or null.
std::unique_ptr<std::istream> OpenRegularStream(std::string_view path);
// The path names a regular file (symbolic links followed).
bool FileExists(std::string_view path);

// Open and save dialogs with the system's filter syntax
// ("Matrix files (*.FMA)|*.fma|All files (*.*)|*.*").
enum FileDialogFlags : unsigned {
  kOfnOverwritePrompt = 0x0002,
  kOfnHideReadOnly = 0x0004,
  kOfnPathMustExist = 0x0800,
  kOfnFileMustExist = 0x1000,
};

struct FileDialogData {
  std::string fileName;  // in: proposed name; out: the chosen path
  std::string filter;
  std::string initialDir;
  std::string defaultExt;  // without the dot
  unsigned flags = 0;
  int filterIndex = 1;  // 1-based, as chosen
};

bool GetOpenFileName(Window* owner, FileDialogData& data);
bool GetSaveFileName(Window* owner, FileDialogData& data);

// Tests: answers file dialogs without showing them (save is true for Save).
using FileDialogHook = std::function<bool(bool save, FileDialogData& data)>;
void SetFileDialogHook(FileDialogHook hook);

// Tests: the work the file dialogs' lists have asked of the style (icons
// made) since the program began.
struct FileListWork {
  long long styleIcons = 0;
};
FileListWork FileListWorkDone();

}  // namespace ui
