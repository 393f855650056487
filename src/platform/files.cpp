#include "platform/files.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdlib>

#include "platform/text.h"

namespace ui {
namespace {

QString QtPath(std::string_view path) {
  return ToQString(path);
}

std::string WithSlash(std::string s) {
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}

}  // namespace

std::string WindowsDir() {
  if (const char* home = std::getenv("MORVANTA_HOME"); home && *home)
    return WithSlash(Utf8ToCp1252(home));
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    return WithSlash(Utf8ToCp1252(xdg)) + "morvanta/";
  if (const char* home = std::getenv("HOME"); home && *home)
    return WithSlash(Utf8ToCp1252(home)) + ".config/morvanta/";
  return "./";
}

bool EnsureWindowsDir() {
  return QDir().mkpath(QtPath(WindowsDir()));
}

std::string NativePath(std::string_view path) {
  return Cp1252ToUtf8(path);
}

bool WriteFileAtomic(std::string_view path, std::string_view bytes) {
  const QString p = QtPath(path);
  if (path.starts_with(WindowsDir())) EnsureWindowsDir();
  // QSaveFile writes beside the target and renames only after a complete write.
  QSaveFile file(p);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // commit() of Qt 6.4 renames even when the bytes still in its buffer
  // could not be written (a full disk): flush and sync first, and check both,
  // so a failed write never replaces the old file with a short one.
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !file.flush() || file.error() != QFileDevice::NoError || ::fsync(file.handle()) != 0) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool ReadWholeFile(std::string_view path, std::string& bytes, std::size_t maxBytes) {
  QFile file(QtPath(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  if (static_cast<std::size_t>(file.size()) > maxBytes) return false;
  const QByteArray data = file.read(static_cast<qint64>(maxBytes) + 1);
  if (static_cast<std::size_t>(data.size()) > maxBytes) return false;
  bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
  return true;
}

bool FileExists(std::string_view path) {
  const QFileInfo info(QtPath(path));
  return info.exists() && info.isFile();
}

}  // namespace ui
