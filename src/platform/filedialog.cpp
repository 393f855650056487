#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/win_qt.h"

namespace ui {
namespace {

FileDialogHook g_hook;

// "Matrix files (*.FMA)|*.fma|All files (*.*)|*.*" becomes Qt's filter list;
// patterns match in either case, as on the system's file system.
QStringList QtFilters(const std::string& filter) {
  QStringList parts = ToQString(filter).split('|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      const QString q = p.trimmed();
      if (q == "*.*") {
        patterns << "*";
        continue;
      }
      patterns << q;
      if (q.toLower() != q) patterns << q.toLower();
      if (q.toUpper() != q) patterns << q.toUpper();
    }
    patterns.removeDuplicates();
    QString label = parts[i];
    label.replace('(', '[').replace(')', ']');
    out << label + " (" + patterns.join(' ') + ")";
  }
  return out;
}

bool Run(Window* owner, FileDialogData& data, bool save) {
  if (g_hook) return g_hook(save, data);
  EnsureQtApp();
  const QStringList filters = QtFilters(data.filter);
  QString selected = filters.value(std::max(0, data.filterIndex - 1));
  QString dir = ToQString(data.initialDir);
  if (!data.fileName.empty()) {
    const QFileInfo info(ToQString(data.fileName));
    dir = info.isAbsolute() || dir.isEmpty() ? ToQString(data.fileName)
                                             : dir + "/" + ToQString(data.fileName);
  }
  QFileDialog::Options opts;
  if (!(data.flags & kOfnOverwritePrompt)) opts |= QFileDialog::DontConfirmOverwrite;
  const QString f = save ? QFileDialog::getSaveFileName(HostWidget(owner), QString(), dir,
                                                        filters.join(";;"), &selected, opts)
                         : QFileDialog::getOpenFileName(HostWidget(owner), QString(), dir,
                                                        filters.join(";;"), &selected, opts);
  if (f.isEmpty()) return false;
  QString path = f;
  if (save && !data.defaultExt.empty() && QFileInfo(path).suffix().isEmpty())
    path += "." + ToQString(data.defaultExt);
  if (!save && (data.flags & kOfnFileMustExist) && !QFileInfo(path).isFile()) return false;
  data.fileName = FromQString(path);
  data.filterIndex = static_cast<int>(filters.indexOf(selected)) + 1;
  if (data.filterIndex < 1) data.filterIndex = 1;
  return true;
}

}  // namespace

bool GetOpenFileName(Window* owner, FileDialogData& data) {
  return Run(owner, data, false);
}
bool GetSaveFileName(Window* owner, FileDialogData& data) {
  return Run(owner, data, true);
}
void SetFileDialogHook(FileDialogHook hook) {
  g_hook = std::move(hook);
}

}  // namespace ui
