#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <array>
#include <iterator>

#include "core/pathtext.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/win_qt.h"

namespace ui {
namespace {

FileDialogHook g_hook;
FileListWork g_work;

// Icons and types by name alone. Qt's own provider asks the mime database
// for each listed file, which reads the file's first bytes on the program's
// only thread: a file that blocks on read (a kernel log under /proc, a
// named pipe, a stalled network share) froze the program for good.
// The icons are the style's own: the base provider asks the icon theme, and
// with none installed the side bar showed no icons and Qt complained of a
// null pixmap on standard error each time the dialog opened.
// The list asks for every file's icon and type on the program's thread as it
// inserts the rows, so nothing here may cost per file: each icon is made once
// per style and shared by every row (a new one per file decoded its images
// again and held its own pixmaps, and a folder of thousands kept the program
// from answering for seconds). A type is the name's last suffix in capitals
// ("a.tar.gz" is a "GZ File"), a name without one a "File": the mime
// database's name for a suffix took a tenth of a millisecond or more to find
// (it tries every pattern it knows), and a folder of files that each had a
// suffix of their own kept the program from answering for seconds.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
 public:
  QIcon icon(IconType type) const override {
    switch (type) {
      case Computer:
        return Standard(kComputer);
      case Desktop:
        return Standard(kDesktop);
      case Trashcan:
        return Standard(kTrash);
      case Network:
        return Standard(kNetwork);
      case Drive:
        return Standard(kDrive);
      case Folder:
        return Standard(kFolder);
      case File:
        break;
    }
    return Standard(kFile);
  }
  // Only what the list's own look-up already holds is asked of info: a
  // path built here (its absolute path) would be kept in each row.
  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot() || info.filePath().isEmpty()) return Standard(kDrive);
    if (info.isDir()) return Standard(info.isSymLink() ? kFolderLink : kFolder);
    return Standard(info.isSymLink() ? kFileLink : kFile);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("Folder");
    const QString suffix = info.suffix();
    if (suffix.isEmpty()) return QStringLiteral("File");
    // One text per suffix, shared by its rows; a folder of many suffixes
    // starts the list afresh now and then.
    auto found = types_.constFind(suffix);
    if (found == types_.cend()) {
      if (types_.size() >= kTypesKept) types_.clear();
      found = types_.insert(suffix, suffix.toUpper() + QStringLiteral(" File"));
    }
    return *found;
  }

 private:
  enum Kind {
    kComputer,
    kDesktop,
    kTrash,
    kNetwork,
    kDrive,
    kFolder,
    kFolderLink,
    kFile,
    kFileLink
  };
  static constexpr QStyle::StandardPixmap kStyleIcons[] = {
      QStyle::SP_ComputerIcon, QStyle::SP_DesktopIcon, QStyle::SP_TrashIcon,
      QStyle::SP_DriveNetIcon, QStyle::SP_DriveHDIcon, QStyle::SP_DirIcon,
      QStyle::SP_DirLinkIcon,  QStyle::SP_FileIcon,    QStyle::SP_FileLinkIcon};

  // The style's icon, made when first asked for with this style. The list
  // asks on the program's thread alone, where the style lives.
  QIcon Standard(Kind kind) const {
    QStyle* style = QApplication::style();
    if (style != style_) {
      style_ = style;
      made_ = {};
    }
    if (!made_[kind] && style) {
      icons_[kind] = style->standardIcon(kStyleIcons[kind]);
      made_[kind] = true;
      ++g_work.styleIcons;
    }
    return icons_[kind];
  }

  static constexpr qsizetype kTypesKept = 64;

  mutable QPointer<QStyle> style_;
  mutable std::array<QIcon, std::size(kStyleIcons)> icons_;
  mutable std::array<bool, std::size(kStyleIcons)> made_{};
  mutable QHash<QString, QString> types_;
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
  std::string proposal;  // the proposed file as the system names it
  if (!data.fileName.empty()) {
    const QFileInfo info(ToQDisplay(data.fileName));
    const bool whole = info.isAbsolute() || dir.isEmpty();
    dir = whole ? ToQDisplay(data.fileName) : dir + "/" + ToQDisplay(data.fileName);
    proposal = whole ? data.fileName : data.initialDir + "/" + data.fileName;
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
  // A folder typed into the name field and entered left the field's
  // completion list open, and empty, over the filter below it: a list left
  // with nothing to offer closes, once its owner is done with it.
  if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      field && field->completer()) {
    QCompleter* completer = field->completer();
    const auto closeWhenEmpty = [completer] {
      QTimer::singleShot(0, completer->popup(), [completer] {
        if (completer->popup()->isVisible() && completer->completionCount() == 0)
          completer->popup()->hide();
      });
    };
    QAbstractItemModel* offered = completer->completionModel();
    QObject::connect(offered, &QAbstractItemModel::modelReset, completer, closeWhenEmpty);
    QObject::connect(offered, &QAbstractItemModel::layoutChanged, completer, closeWhenEmpty);
    QObject::connect(offered, &QAbstractItemModel::rowsRemoved, completer, closeWhenEmpty);
  }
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
  // The toolkit lists no name holding a byte that is no UTF-8, and shows
  // the proposed one with U+FFFD for each such byte: taken as proposed, the
  // name is the proposed file's own, unless a file of the shown name exists.
  if (const QFileInfo shown(path); HoldsRawBytes(proposal) && !shown.exists() &&
                                   !shown.isSymLink() &&
                                   QDir::cleanPath(shown.absoluteFilePath()) ==
                                       QDir::cleanPath(QFileInfo(dir).absoluteFilePath()))
    data.fileName = QFileInfo(ToQDisplay(proposal)).isAbsolute()
                        ? proposal
                        : FromQPath(QDir::currentPath()) + "/" + proposal;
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
FileListWork FileListWorkDone() {
  return g_work;
}
void SetFileDialogHook(FileDialogHook hook) {
  g_hook = std::move(hook);
}

}  // namespace ui
