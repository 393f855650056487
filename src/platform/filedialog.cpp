#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringList>
#include <QStyle>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/win_qt.h"

namespace ui {
namespace {

FileDialogHook g_hook;

// Icons and types by name alone. Qt's own provider asks the mime database
// for each listed file, which reads the file's first bytes on the program's
// only thread: a file that blocks on read (a kernel log under /proc, a
// named pipe, a stalled network share) froze the program for good.
// The icons are the style's own: the base provider asks the icon theme, and
// with none installed the side bar showed no icons and Qt complained of a
// null pixmap on standard error each time the dialog opened.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
 public:
  QIcon icon(IconType type) const override {
    switch (type) {
      case Computer:
        return Standard(QStyle::SP_ComputerIcon);
      case Desktop:
        return Standard(QStyle::SP_DesktopIcon);
      case Trashcan:
        return Standard(QStyle::SP_TrashIcon);
      case Network:
        return Standard(QStyle::SP_DriveNetIcon);
      case Drive:
        return Standard(QStyle::SP_DriveHDIcon);
      case Folder:
        return Standard(QStyle::SP_DirIcon);
      case File:
        break;
    }
    return Standard(QStyle::SP_FileIcon);
  }
  QIcon icon(const QFileInfo& info) const override {
    const QString path = info.absoluteFilePath();
    if (path.isEmpty() || QDir(path).isRoot()) return icon(Drive);
    if (info.isDir())
      return Standard(info.isSymLink() ? QStyle::SP_DirLinkIcon : QStyle::SP_DirIcon);
    return Standard(info.isSymLink() ? QStyle::SP_FileLinkIcon : QStyle::SP_FileIcon);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("Folder");
    const QList<QMimeType> byName = mimes_.mimeTypesForFileName(info.fileName());
    if (!byName.isEmpty() && !byName.first().comment().isEmpty()) return byName.first().comment();
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
  }

 private:
  static QIcon Standard(QStyle::StandardPixmap which) {
    return QApplication::style()->standardIcon(which);
  }
  QMimeDatabase mimes_;
};

QAbstractFileIconProvider* NameOnlyIcons() {
  static NameOnlyIconProvider provider;
  return &provider;
}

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
  QString dir = ToQDisplay(data.initialDir);
  if (!data.fileName.empty()) {
    const QFileInfo info(ToQDisplay(data.fileName));
    dir = info.isAbsolute() || dir.isEmpty() ? ToQDisplay(data.fileName)
                                             : dir + "/" + ToQDisplay(data.fileName);
  }
  // Qt's own dialog, so that its file list uses the provider above; a
  // platform dialog would list the folder with its own type guessing.
  // The proposed file is selected only once the provider is in place: the
  // selection looks the file up in the list at once.
  QString folder = dir, name;
  if (const QFileInfo start(dir); !dir.isEmpty() && !start.isDir()) {
    folder = start.path();
    name = start.fileName();
  }
  QFileDialog dialog(HostWidget(owner), QString(), folder, filters.join(";;"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(NameOnlyIcons());
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!(data.flags & kOfnOverwritePrompt)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!selected.isEmpty()) dialog.selectNameFilter(selected);
  if (!name.isEmpty()) dialog.selectFile(name);
  QString f;
  if (ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    f = dialog.selectedFiles().first();
    selected = dialog.selectedNameFilter();
  }
  if (f.isEmpty()) return false;
  QString path = f;
  if (save && !data.defaultExt.empty() && QFileInfo(path).suffix().isEmpty())
    path += "." + ToQString(data.defaultExt);
  if (!save && (data.flags & kOfnFileMustExist) && !QFileInfo(path).isFile()) return false;
  data.fileName = FromQPath(path);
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
