#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/file_bytes.h"
#include "common/full_disk.h"
#include "common/nonregular_files.h"
#include "core/filenames.h"
#include "core/pathtext.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/savefile.h"
#include "platform/text.h"

namespace {

class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) saved_ = v, had_ = true;
  }
  ~EnvGuard() {
    if (had_)
      setenv(name_, saved_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

TEST(SettingsDir, FollowsHomeVariablesInOrder) {
  EnvGuard g1("MORVANTA_HOME"), g2("XDG_CONFIG_HOME"), g3("HOME");
  struct Case {
    const char* morvanta;
    const char* xdg;
    const char* home;
    const char* dir;
  };
  const Case cases[] = {
      {"/m/home", "/x", "/h", "/m/home/"},
      {"/m/home/", "/x", "/h", "/m/home/"},
      {"", "/x/conf", "/h", "/x/conf/morvanta/"},
      {nullptr, nullptr, "/h", "/h/.config/morvanta/"},
  };
  for (const Case& c : cases) {
    for (auto [name, v] : {std::pair{"MORVANTA_HOME", c.morvanta},
                           std::pair{"XDG_CONFIG_HOME", c.xdg}, std::pair{"HOME", c.home}})
      v ? setenv(name, v, 1) : unsetenv(name);
    EXPECT_EQ(ui::WindowsDir(), c.dir);
  }
}

TEST(AtomicWrite, ReplacesWholeFilesAndLeavesNoTemporaries) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  EnvGuard g("MORVANTA_HOME");
  const std::string home = tmp.path().toStdString() + "/fresh";
  setenv("MORVANTA_HOME", home.c_str(), 1);
  const std::string path = ui::WindowsDir() + "morvanta32.ini";
  // The settings directory is made on first write.
  ASSERT_TRUE(ui::WriteFileAtomic(path, std::string("\x01\x00\x02", 3)));
  std::string bytes;
  ASSERT_TRUE(ui::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, std::string("\x01\x00\x02", 3));
  ASSERT_TRUE(ui::WriteFileAtomic(path, "x"));
  ASSERT_TRUE(ui::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, "x");
  EXPECT_EQ(QDir(QString::fromStdString(home)).entryList(QDir::Files),
            QStringList{"morvanta32.ini"});
  EXPECT_FALSE(ui::ReadWholeFile(path, bytes, 0));  // longer than allowed
  EXPECT_TRUE(ui::FileExists(path));
  // A write that cannot happen leaves the old file as it was.
  EXPECT_FALSE(ui::WriteFileAtomic(home + "/no/such/dir/f", "y"));
  EXPECT_FALSE(ui::WriteFileAtomic(home, "y"));  // a folder
  ASSERT_TRUE(ui::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, "x");
  EXPECT_FALSE(ui::ReadWholeFile(home + "/missing", bytes));
}

// A save keeps the mode of the file it replaces, whoever runs it: root may
// write a read-only file, which stays read-only; anyone else is refused it
// and the file stays as it was. A link is saved through, and its target
// keeps its mode.
TEST(AtomicWrite, KeepsTheModeOfTheFileReplaced) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::string dir = tmp.path().toStdString();
  const mode_t mask = ::umask(022);
  const mode_t modes[] = {0444, 0400, 0600, 0640, 0666, 0755, 0704};
  for (const mode_t mode : modes) {
    const std::string path = dir + "/f" + std::to_string(mode);
    ASSERT_TRUE(ui::WriteFileAtomic(path, "old"));
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    const bool writable = ::geteuid() == 0 || (mode & S_IWUSR);
    EXPECT_EQ(ui::WriteFileAtomic(path, "new"), writable) << std::oct << mode;
    std::string bytes;
    ASSERT_TRUE(ui::ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, writable ? "new" : "old") << std::oct << mode;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
  }
  const std::string target = dir + "/f" + std::to_string(0640);
  const std::string link = dir + "/link";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  EXPECT_TRUE(ui::WriteFileAtomic(link, "through"));
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, mode_t{0640});
  // A new file takes the usual mode.
  ASSERT_TRUE(ui::WriteFileAtomic(dir + "/new", "x"));
  ASSERT_EQ(::stat((dir + "/new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, mode_t{0644});
  ::umask(mask);
}

// A save as root keeps the owner and group of the file it replaces, as it
// keeps its mode: another user's file stays theirs, through a link too.
TEST(AtomicWrite, KeepsTheOwnerOfTheFileReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives a file to another user";
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::string dir = tmp.path().toStdString();
  struct Case {
    uid_t uid;
    gid_t gid;
  } const cases[] = {{1234, 1234}, {0, 1234}, {1234, 0}};
  for (const Case& c : cases) {
    const std::string path = dir + "/f" + std::to_string(c.uid) + "-" + std::to_string(c.gid);
    ASSERT_TRUE(ui::WriteFileAtomic(path, "old"));
    ASSERT_EQ(::chown(path.c_str(), c.uid, c.gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    EXPECT_TRUE(ui::WriteFileAtomic(path, "new")) << path;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.uid) << path;
    EXPECT_EQ(st.st_gid, c.gid) << path;
    EXPECT_EQ(st.st_mode & 07777, mode_t{0640}) << path;
    std::string bytes;
    ASSERT_TRUE(ui::ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "new");
  }
  const std::string target = dir + "/f1234-1234";
  const std::string link = dir + "/link";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  EXPECT_TRUE(ui::WriteFileAtomic(link, "through"));
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_TRUE(st.st_uid == 1234 && st.st_gid == 1234);
  // A new file is root's.
  ASSERT_TRUE(ui::WriteFileAtomic(dir + "/new", "x"));
  ASSERT_EQ(::stat((dir + "/new").c_str(), &st), 0);
  EXPECT_TRUE(st.st_uid == 0 && st.st_gid == ::getegid());
}

// The names a student's files may have reach the file system as they are,
// whatever characters they hold: written, read and shown under their own
// name, and split into folder, name and extension as any other.
TEST(PathText, EveryNameReachesTheFileSystemAsItIs) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::string dir = tmp.path().toStdString();
  struct Case {
    const char* folder;  // made first when not empty
    const char* name;
    bool singleByte;  // the code page has every character
  };
  const Case cases[] = {
      {"", "plain data.fma", true},
      {"", "caf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC.fma", true},  // café naïve €
      {"", "\xE6\x95\xB0\xE6\x8D\xAE\xCE\x94.fma", false},      // 数据Δ
      {"", "\xF0\x9F\x98\x80 smile.txt", false},                // an emoji
      {"\xCE\x94\xCE\xB5\xCE\xB4\xCE\xBF\xCE\xBC\xCE\xAD\xCE\xBD\xCE\xB1", "heights.fma",
       false},                                                                 // Δεδομένα/
      {"\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0", "\xD0\xB4.v1.fma", false},  // Папка/д.v1
      {"", "\xC2\x81 marker byte.txt", false},  // U+0081, the marker's own value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string native = dir + "/";
    if (*c.folder) {
      native += std::string(c.folder) + "/";
      ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(native)));
    }
    native += c.name;
    const std::string path = ui::FromQPath(QString::fromUtf8(native));
    EXPECT_EQ(HoldsForeignChars(path), !c.singleByte);
    if (c.singleByte) {
      EXPECT_EQ(path, ui::Utf8ToCp1252(native));
    }
    EXPECT_EQ(ui::NativePath(path), native);
    EXPECT_EQ(PathFromUtf8(native), path);
    EXPECT_EQ(ui::ToQDisplay(path), QString::fromUtf8(native));  // a caption shows the name
    ASSERT_TRUE(ui::WriteFileAtomic(path, "bytes"));
    std::string bytes;
    ASSERT_TRUE(ui::ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "bytes");
    EXPECT_TRUE(ui::FileExists(path));
    struct stat st {};
    EXPECT_EQ(::stat(native.c_str(), &st), 0);  // under its own name, nowhere else
    const std::string stem(c.name, std::string_view(c.name).rfind('.'));
    EXPECT_EQ(ui::ToQDisplay(FileNamePart(path, true)), QString::fromUtf8(stem));
  }
  // The settings folder too may be named in any script.
  EnvGuard g("MORVANTA_HOME");
  const std::string home = dir + "/\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0/conf";
  setenv("MORVANTA_HOME", home.c_str(), 1);
  ASSERT_TRUE(ui::WriteFileAtomic(ui::WindowsDir() + "a.ini", "x"));
  EXPECT_EQ(::access((home + "/a.ini").c_str(), F_OK), 0);
  // Every file of the folder was written under its name above.
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, static_cast<int>(std::size(cases)) + 1);
}

// A name the program cannot carry whole names no file: it is refused, and
// no file named by a part of it, or with '?' in its place, is read or
// written instead.
TEST(PathText, LongAndDamagedNamesNameNoFile) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::string dir = tmp.path().toStdString() + "/";
  const std::string fill(kMaxPathChars - dir.size(), 'n');
  // At the limit a path works; one character more and it is refused, and
  // the file its first 255 characters name stays as it was.
  const std::string longest = dir + fill;
  ASSERT_EQ(longest.size(), kMaxPathChars);
  ASSERT_TRUE(ui::WriteFileAtomic(longest, "old"));
  const std::string marked = PathFromUtf8(dir);
  for (const std::string& refused : {
           longest + ".fma",
           marked + "bad\x81",                   // a marker carrying nothing
           marked + "bad\x81\xFF.fma",           // a raw byte's mark without the byte
           marked + "bad\x81\xFF" + "A.fma",     // ... or with an ASCII one
           marked + "\x81\xFF\xC3\x81\xFF\xA9",  // raw bytes that make "é": another name
       }) {
    SCOPED_TRACE(refused.substr(dir.size()));
    EXPECT_EQ(ui::NativePath(refused), "");
    EXPECT_FALSE(ui::WriteFileAtomic(refused, "new"));
    ui::SaveFile parts(refused);
    EXPECT_FALSE(parts.Ok());
    std::string bytes;
    EXPECT_FALSE(ui::ReadWholeFile(refused, bytes));
    EXPECT_EQ(ui::OpenRegularFile(refused), nullptr);
    EXPECT_FALSE(ui::FileExists(refused));
  }
  std::string bytes;
  ASSERT_TRUE(ui::ReadWholeFile(longest, bytes));
  EXPECT_EQ(bytes, "old");
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 1);
  // The limit counts characters as the user sees them: 255 of them, three
  // bytes each, in folders the file system takes.
  std::string wide = dir;
  const std::string delta = "\xCE\x94";
  while (QString::fromUtf8(wide).size() + 60 < static_cast<qsizetype>(kMaxPathChars)) {
    for (int i = 0; i < 50; ++i) wide += delta;
    wide += "/";
  }
  ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(wide)));
  wide +=
      std::string(kMaxPathChars - static_cast<std::size_t>(QString::fromUtf8(wide).size()), 'w');
  ASSERT_EQ(QString::fromUtf8(wide).size(), static_cast<qsizetype>(kMaxPathChars));
  EXPECT_TRUE(ui::WriteFileAtomic(PathFromUtf8(wide), "x"));
  EXPECT_FALSE(ui::WriteFileAtomic(PathFromUtf8(wide + "w"), "x"));
}

// A name holding bytes that are no UTF-8 (as a program in another locale
// writes them) names its own file and no other: not the one with '?' or
// U+FFFD in their place, which is how such a name shows.
TEST(PathText, BytesThatAreNoUtf8NameTheirOwnFile) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::string dir = tmp.path().toStdString() + "/";
  ASSERT_TRUE(ui::WriteFileAtomic(PathFromUtf8(dir + "bad?.fma"), "question"));
  ASSERT_TRUE(ui::WriteFileAtomic(PathFromUtf8(dir + "bad\xEF\xBF\xBD.fma"), "replacement"));
  const char* names[] = {
      "bad\xFF.fma",             // Latin-1's y with diaeresis
      "bad\x81.fma",             // the marker's own byte
      "cut\xE6\x95.fma",         // a character cut short
      "\xED\xA0\x80.txt",        // a surrogate's bytes
      "\xC3\xA9\xE9 mixed.fma",  // é, then Latin-1's é
      "r\xE9ponses/in.fma",      // in a folder so named
  };
  ASSERT_EQ(::mkdir((dir + "r\xE9ponses").c_str(), 0700), 0);
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string native = dir + name;
    const std::string path = PathFromUtf8(native);
    EXPECT_TRUE(HoldsRawBytes(path));
    EXPECT_TRUE(HoldsForeignChars(path));
    EXPECT_EQ(ui::NativePath(path), native);
    EXPECT_EQ(PathAsText(path).find('\x81'), std::string::npos);
    ASSERT_TRUE(ui::WriteFileAtomic(path, name));
    std::string bytes;
    ASSERT_TRUE(ui::ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, name);
    EXPECT_TRUE(ui::FileExists(path));
    struct stat st {};
    EXPECT_EQ(::stat(native.c_str(), &st), 0);  // under its own bytes
    // Its extension splits off as any other's.
    const std::string_view base =
        std::string_view(name).substr(std::string_view(name).rfind('/') + 1);
    EXPECT_EQ(ui::NativePath(FileNamePart(path, true)), base.substr(0, base.rfind('.')));
  }
  std::string bytes;
  ASSERT_TRUE(ui::ReadWholeFile(PathFromUtf8(dir + "bad?.fma"), bytes));
  EXPECT_EQ(bytes, "question");
  ASSERT_TRUE(ui::ReadWholeFile(PathFromUtf8(dir + "bad\xEF\xBF\xBD.fma"), bytes));
  EXPECT_EQ(bytes, "replacement");
  std::size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, std::size(names) + 2);
}

// The save dialog gives back the name typed into it whole, whatever its
// characters; it used to put '?' for each the code page lacks.
TEST(FileDialogs, SaveGivesTheTypedNameWhole) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString typed = QString::fromUtf8("\xE6\x95\xB0\xE6\x8D\xAE\xCE\x94.fma");  // 数据Δ
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (edit) edit->setText(typed);
    static_cast<QDialog*>(dialog)->accept();  // as the Save button does
  });
  ui::FileDialogData data;
  data.fileName = ui::FromQPath(tmp.path() + "/old.fma");
  data.filter = "Matrix files (*.FMA)|*.fma|All files (*.*)|*.*";
  data.defaultExt = "fma";
  ASSERT_TRUE(ui::GetSaveFileName(nullptr, data));
  EXPECT_EQ(ui::NativePath(data.fileName), (tmp.path() + "/" + typed).toStdString());
  EXPECT_EQ(ui::ToQDisplay(FileNamePart(data.fileName, true)), typed.chopped(4));
}

// The dialog lists no name holding a byte that is no UTF-8 (the toolkit's
// folder listing leaves such names out), and shows a proposed one with
// U+FFFD in the byte's place: taken as proposed, the name is the proposed
// file's own, unless a file of the shown name exists.
TEST(FileDialogs, AProposedNameWithBytesThatAreNoUtf8IsTakenAsItIs) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::string native = tmp.path().toStdString() + "/m\xE9sure.fma";
  const std::string lookalike = tmp.path().toStdString() + "/m\xEF\xBF\xBDsure.fma";
  WriteBytes(native, "mine");
  for (const bool shownExists : {false, true}) {
    SCOPED_TRACE(shownExists);
    if (shownExists) WriteBytes(lookalike, "other");
    QTimer::singleShot(0, [&] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
        static_cast<QDialog*>(dialog)->accept();  // as the Save button does
    });
    ui::FileDialogData data;
    data.fileName = PathFromUtf8(native);
    data.filter = "Matrix files (*.FMA)|*.fma";
    data.defaultExt = "fma";
    ASSERT_TRUE(ui::GetSaveFileName(nullptr, data));
    EXPECT_EQ(ui::NativePath(data.fileName), shownExists ? lookalike : native);
  }
}

// Handles events until ready() holds, with one long guard (never the
// measure).
void WaitFor(const std::function<bool()>& ready) {
  QElapsedTimer guard;
  guard.start();
  while (!ready() && guard.elapsed() < 30000)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A folder typed into the name field, as a student types it, and entered:
// the dialog moves there, and the field's completion list, opened by the
// typing, closes (it stayed open, empty, over the filter below the field).
TEST(FileDialogs, AFolderTypedAndEnteredClosesTheCompletionList) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  for (const char* sub : {"/data1", "/data2", "/data3"})
    ASSERT_TRUE(QDir().mkpath(tmp.path() + sub));
  WriteBytes(tmp.path().toStdString() + "/data1/a.fma", "x");
  const QString typed = tmp.path() + "/data1";
  bool listOpened = false, listOpenAfter = true;
  QString folder;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (!edit || !edit->completer()) return dialog->reject();
    // The field has the keyboard, as when the student types: the dialog
    // drops what it selected for a name typed so far only then.
    dialog->activateWindow();
    edit->setFocus();
    WaitFor([&] { return edit->hasFocus(); });
    edit->clear();
    // Keys go where the keyboard is: to the completion list while it is
    // open, which hands them to the field.
    const auto key = [&](int code, const QString& text) {
      QWidget* to = edit->completer()->popup()->isVisible()
                        ? static_cast<QWidget*>(edit->completer()->popup())
                        : edit;
      QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
      QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
      QApplication::sendEvent(to, &press);
      QApplication::sendEvent(to, &release);
    };
    for (const QChar c : typed) {
      key(c.unicode() < 128 ? QChar(c).toUpper().unicode() : 0, QString(c));
      QApplication::processEvents();
    }
    // The completion list shows once the folder above has been read.
    WaitFor([&] { return edit->completer()->popup()->isVisible(); });
    listOpened = edit->completer()->popup()->isVisible();
    // Entered as the Open button takes it (a Return typed here goes to
    // the list first, which the offscreen platform does not pass on as
    // the window system does).
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox"))
      buttons->button(QDialogButtonBox::Open)->click();
    WaitFor([&] { return QDir(dialog->directory()).path() == typed; });
    // The list closes once the new folder's reading has emptied it, which
    // a loaded machine delivers late.
    WaitFor([&] { return !edit->completer()->popup()->isVisible(); });
    listOpenAfter = edit->completer()->popup()->isVisible();
    folder = dialog->directory().path();
    dialog->reject();
  });
  ui::FileDialogData data;
  data.fileName = tmp.path().toStdString() + "/start.fma";
  data.filter = "Matrix files (*.FMA)|*.fma";
  EXPECT_FALSE(ui::GetOpenFileName(nullptr, data));
  EXPECT_TRUE(listOpened);
  EXPECT_EQ(folder, typed);
  EXPECT_FALSE(listOpenAfter);
}

// The dialogs show the style's icons in their side bar and file list, and
// Qt says nothing on the way: with no icon theme installed the side bar
// had no icons and Qt wrote "QPixmap::scaleWidth: Pixmap is a null pixmap"
// to standard error each time a dialog opened.
namespace {
std::vector<std::string> g_qtMessages;

// The dialog's model may report a folder loaded before it has inserted
// every row, so the rows are polled for, with one long guard.
int WaitForRows(QFileSystemModel* model, const QModelIndex& root, int rows) {
  QEventLoop wait;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
    if (model->rowCount(root) >= rows) wait.quit();
  });
  poll.start(10);
  QTimer::singleShot(60000, &wait, &QEventLoop::quit);  // a guard, never the measure
  if (model->rowCount(root) < rows) wait.exec();
  return model->rowCount(root);
}
void KeepQtMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
  g_qtMessages.push_back(text.toStdString());
}
}  // namespace

TEST(FileDialogs, ShowTheStylesIconsAndSayNothing) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::string dir = tmp.path().toStdString();
  ASSERT_TRUE(ui::WriteFileAtomic(dir + "/data.fma", "x"));
  ASSERT_EQ(::mkdir((dir + "/folder").c_str(), 0700), 0);
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "open");
    int sideBarRows = -1, sideBarIcons = 0, listRows = -1, listIcons = 0;
    g_qtMessages.clear();
    const QtMessageHandler before = qInstallMessageHandler(KeepQtMessage);
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->grab();  // paints the side bar and the list, icons included
      if (auto* side = dialog->findChild<QAbstractItemView*>("sidebar")) {
        sideBarRows = side->model()->rowCount();
        for (int r = 0; r < sideBarRows; ++r)
          sideBarIcons +=
              !side->model()->index(r, 0).data(Qt::DecorationRole).value<QIcon>().isNull();
      }
      if (auto* model = dialog->findChild<QFileSystemModel*>()) {
        const QModelIndex root = model->index(QString::fromStdString(dir));
        listRows = WaitForRows(model, root, 2);
        for (int r = 0; r < listRows; ++r)
          listIcons += !model->index(r, 0, root).data(Qt::DecorationRole).value<QIcon>().isNull();
      }
      dialog->grab();
      dialog->reject();
    });
    ui::FileDialogData data;
    data.fileName = dir + "/data.fma";
    data.filter = "Matrix files (*.FMA)|*.fma|All files (*.*)|*.*";
    EXPECT_FALSE(save ? ui::GetSaveFileName(nullptr, data) : ui::GetOpenFileName(nullptr, data));
    qInstallMessageHandler(before);
    EXPECT_GE(sideBarRows, 1);
    EXPECT_EQ(sideBarIcons, sideBarRows);
    EXPECT_EQ(listRows, 2);
    EXPECT_EQ(listIcons, listRows);
    // The offscreen platform's notes and the test run's missing runtime
    // folder are no part of the dialog.
    std::vector<std::string> said;
    for (const std::string& m : g_qtMessages)
      if (m.find("This plugin does not support") == std::string::npos &&
          m.find("XDG_RUNTIME_DIR") == std::string::npos)
        said.push_back(m);
    EXPECT_EQ(said, std::vector<std::string>{});
  }
}

TEST(Clock, LongDateFollowsTheSystemLocale) {
  ui::LocalTime t;
  t.year = 2026, t.month = 12, t.day = 14, t.dayOfWeek = 1;
  // The system locale is read once per process: this test runs itself again
  // under a German locale and reads the date the second run prints.
  if (getenv("MORVANTA_PRINT_LONG_DATE")) {
    std::printf("LONGDATE[%s]\n", ui::LongDate(t).c_str());
    return;
  }
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  // Run as one of several shards, the second run must not take the shard.
  const std::string command =
      "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX "
      "LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 MORVANTA_PRINT_LONG_DATE=1 '" +
      std::string(self) + "' --gtest_filter=Clock.LongDateFollowsTheSystemLocale 2>/dev/null";
  FILE* run = popen(command.c_str(), "r");
  ASSERT_NE(run, nullptr);
  std::string out;
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, run)) out += chunk;
  pclose(run);
  const std::size_t at = out.find("LONGDATE[");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.substr(at + 9, out.find(']', at) - at - 9), "Montag, 14. Dezember 2026");
}

TEST(AtomicWrite, FullDiskKeepsTheOldFileAndFails) {
  FullDisk disk;
  ASSERT_TRUE(disk.Valid());
  const std::string path = disk.Dir() + "notes.txt";
  // Below the size of the write buffer: every byte is still buffered when
  // the write call returns, and only the flush meets the full disk.
  const std::string old(3000, 'o');
  ASSERT_TRUE(ui::WriteFileAtomic(path, old));
  disk.Fill();
  for (const std::size_t size : {std::size_t{1}, std::size_t{12000}, std::size_t{16384}})
    EXPECT_FALSE(ui::WriteFileAtomic(path, std::string(size, 'n'))) << size;
  disk.Free();
  std::string bytes;
  ASSERT_TRUE(ui::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, old);
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"notes.txt"});
  ASSERT_TRUE(ui::WriteFileAtomic(path, "new"));
  ASSERT_TRUE(ui::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, "new");
}

// No save replaces a node that is no regular file, named directly or
// through a link, nor one put in place while the save was written. A link
// to a regular file or to nothing is saved through and stays a link.
TEST(AtomicWrite, RefusesWhatIsNoRegularFileAndSavesThroughLinks) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::string dir = tmp.path().toStdString() + "/";
  const std::string path = dir + "target.fma";
  for (const SpecialFile& kind : SpecialFiles()) {
    ASSERT_TRUE(MakeSpecialFile(kind, path)) << kind.name;
    EXPECT_FALSE(ui::IsSaveTarget(path)) << kind.name;
    EXPECT_FALSE(ui::WriteFileAtomic(path, "bytes")) << kind.name;
    ui::SaveFile parts(path);
    EXPECT_FALSE(parts.Ok()) << kind.name;
    EXPECT_FALSE(parts.Write("bytes") || parts.Commit()) << kind.name;
    EXPECT_TRUE(SpecialFileIntact(kind, path)) << kind.name;
    RemoveSpecialFile(kind, path);
  }
  {
    ui::SaveFile late(path);
    ASSERT_TRUE(late.Write("bytes"));
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
    EXPECT_FALSE(late.Commit());
    EXPECT_TRUE(SpecialFileIntact(SpecialFiles()[1], path));
    ::unlink(path.c_str());
  }
  WriteBytes(dir + "real.txt", "old");
  ASSERT_EQ(::symlink("real.txt", (dir + "link.txt").c_str()), 0);
  ASSERT_EQ(::symlink("made.txt", (dir + "dangling.txt").c_str()), 0);
  EXPECT_TRUE(ui::WriteFileAtomic(dir + "link.txt", "new"));
  EXPECT_TRUE(ui::WriteFileAtomic(dir + "dangling.txt", "made"));
  EXPECT_EQ(ReadBytes(dir + "real.txt"), "new");
  EXPECT_EQ(ReadBytes(dir + "made.txt"), "made");
  for (const char* link : {"link.txt", "dangling.txt"}) {
    struct stat st {};
    EXPECT_TRUE(::lstat((dir + link).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << link;
  }
  // A loop of links is no place for a file either.
  ASSERT_EQ(::symlink("loop.txt", (dir + "loop.txt").c_str()), 0);
  EXPECT_FALSE(ui::WriteFileAtomic(dir + "loop.txt", "x"));
}

// A save in parts shows no file of its own in the folder while it is
// written, so a program killed midway leaves nothing behind; only Commit
// puts the new bytes in place, and a cancelled save keeps the old ones.
TEST(AtomicWrite, SaveInPartsIsInvisibleUntilCommitted) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QDir dir(tmp.path());
  const std::string path = tmp.path().toStdString() + "/list.txt";
  WriteBytes(path, "old");
  for (const bool commit : {false, true}) {
    ui::SaveFile file(path);
    ASSERT_TRUE(file.Ok());
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(file.Write(std::string(1000, 'a' + i % 26)));
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"list.txt"});
    EXPECT_EQ(ReadBytes(path), "old");
    if (commit) {
      ASSERT_TRUE(file.Commit());
      EXPECT_FALSE(file.Commit());  // once only
    } else {
      file.Cancel();
      EXPECT_FALSE(file.Commit());
    }
  }
  EXPECT_EQ(ReadBytes(path).size(), 40000u);
  EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"list.txt"});
}

TEST(Clock, OverrideFixesTimeAndLongDate) {
  ui::LocalTime t;
  t.year = 2026, t.month = 12, t.day = 14, t.dayOfWeek = 1;
  t.hour = 9, t.minute = 5, t.second = 3, t.hundredths = 7;
  ui::SetClockOverride(t, 1765700703);
  EXPECT_EQ(ui::GetLocalTime().hundredths, 7);
  EXPECT_EQ(ui::CalendarSeconds(), 1765700703);
  EXPECT_EQ(ui::LongDate(), "Monday, December 14, 2026");
  ui::ClearClockOverride();
  const ui::LocalTime now = ui::GetLocalTime();
  EXPECT_GE(now.year, 2024);
  EXPECT_LT(now.hundredths, 100);
  t.month = 2, t.day = 29, t.year = 2000, t.dayOfWeek = 2;
  EXPECT_EQ(ui::LongDate(t), "Tuesday, February 29, 2000");
}

// A named pipe opened for reading waits for a writer: every reader must
// refuse it, and a device and a folder too, at once and with the old
// contents of its output untouched.
TEST(Readers, RefuseWhatIsNoRegularFile) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::string dir = tmp.path().toStdString();
  const std::string fifo = dir + "/pipe.fma";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string plain = dir + "/plain.txt";
  ASSERT_TRUE(ui::WriteFileAtomic(plain, "0123456789"));
  for (const std::string& path : {fifo, std::string("/dev/zero"), dir}) {
    SCOPED_TRACE(path);
    std::string bytes = "kept";
    EXPECT_FALSE(ui::ReadWholeFile(path, bytes));
    EXPECT_FALSE(ui::ReadFileStart(path, bytes, 10));
    EXPECT_EQ(bytes, "kept");
    EXPECT_EQ(ui::OpenRegularFile(path), nullptr);
    EXPECT_EQ(ui::OpenRegularStream(path), nullptr);
    EXPECT_FALSE(ui::FileExists(path));
  }
  std::string bytes;
  ASSERT_TRUE(ui::ReadFileStart(plain, bytes, 4));
  EXPECT_EQ(bytes, "0123");
  EXPECT_FALSE(ui::ReadWholeFile(plain, bytes, 9));
  ASSERT_TRUE(ui::ReadWholeFile(plain, bytes, 10));
  EXPECT_EQ(bytes, "0123456789");
  std::FILE* f = ui::OpenRegularFile(plain);
  ASSERT_NE(f, nullptr);
  char c = 0;
  EXPECT_EQ(std::fread(&c, 1, 1, f), 1u);
  EXPECT_EQ(c, '0');
  std::fclose(f);
  const std::unique_ptr<std::istream> in = ui::OpenRegularStream(plain);
  ASSERT_NE(in, nullptr);
  in->seekg(7);
  EXPECT_EQ(in->get(), '7');
}

// The file dialogs list a folder without opening the files in it: guessing
// a type from the contents would read a file that blocks (a kernel log, a
// named pipe) on the program's only thread. The real dialog is shown, its
// list loaded, and every icon and type asked for while the folder is
// watched for opened files.
TEST(FileDialogs, ListAFolderWithoutOpeningItsFiles) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::string dir = tmp.path().toStdString();
  for (const char* name : {"data.fma", "notes.txt", "noext", "picture.png"})
    ASSERT_TRUE(ui::WriteFileAtomic(dir + "/" + name, "\x89PNG\r\n\x1a\n plain bytes"));
  const std::string fifo = dir + "/pipe.fma";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((dir + "/folder").c_str(), 0700), 0);
  // A writer that gets through only when somebody opens the pipe to read.
  std::atomic<bool> pipeOpened{false};
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    pipeOpened = true;
    if (fd >= 0) ::close(fd);
  });

  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir.c_str(), IN_OPEN | IN_ACCESS), 0);

  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "open");
    int rows = -1;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      auto* model = dialog->findChild<QFileSystemModel*>();
      if (model) {
        const QModelIndex root = model->index(QString::fromStdString(dir));
        rows = WaitForRows(model, root, 5);
        for (int r = 0; r < rows; ++r)
          for (int column = 0; column < model->columnCount(root); ++column) {
            const QModelIndex i = model->index(r, column, root);
            model->data(i, Qt::DecorationRole);
            model->data(i, Qt::DisplayRole);
          }
      }
      dialog->grab();  // paints every visible row, icons included
      dialog->reject();
    });
    ui::FileDialogData data;
    data.fileName = dir + "/data.fma";
    data.filter = "Matrix files (*.FMA)|*.fma|All files (*.*)|*.*";
    data.filterIndex = 2;
    EXPECT_FALSE(save ? ui::GetSaveFileName(nullptr, data) : ui::GetOpenFileName(nullptr, data));
    EXPECT_EQ(rows, 5);  // four files and the folder; the pipe is no file to pick
  }

  std::string opened;
  alignas(inotify_event) char events[4096];
  for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
    for (char* p = events; p < events + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      if (e->len > 0 && !(e->mask & IN_ISDIR)) opened += std::string(e->name) + " ";
      p += sizeof(inotify_event) + e->len;
    }
  ::close(watch);
  EXPECT_EQ(opened, "");
  EXPECT_FALSE(pipeOpened);
  // Let the writer go.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  writer.join();
  if (reader >= 0) ::close(reader);
}

// A big folder is listed with the style's icons made once and shared by
// every row, and each file's type read off its name: a new icon for every
// file, and a type database look-up for every suffix, kept the program from
// answering for seconds on a folder of thousands. The list still shows each
// kind its own icon and type.
TEST(FileDialogs, ManyFilesShareTheStylesIconsAndTakeTheirTypeFromTheName) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::string dir = tmp.path().toStdString();
  struct Kind {
    const char* prefix;
    const char* suffix;
    int count;
  };
  const Kind kinds[] = {{"s", ".fma", 300}, {"t", ".txt", 300},  {"u", ".TXT", 50},
                        {"c", ".csv", 50},  {"g", ".tar.gz", 5}, {"n", "", 50}};
  int files = 0;
  for (const Kind& k : kinds)
    for (int i = 0; i < k.count; ++i, ++files) {
      char name[32];
      std::snprintf(name, sizeof name, "%s%03d%s", k.prefix, i, k.suffix);
      QFile file(QString::fromStdString(dir + "/" + name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("1 2 3\n");
    }
  ASSERT_EQ(::mkdir((dir + "/folder").c_str(), 0700), 0);
  std::filesystem::create_directory_symlink(dir + "/folder", dir + "/to folder");
  std::filesystem::create_symlink(dir + "/s000.fma", dir + "/to file.fma");
  const int rows = files + 3;

  auto image = [](const QIcon& icon) { return icon.pixmap(16).toImage(); };
  std::map<QStyle::StandardPixmap, QImage> styleImages;
  for (auto which :
       {QStyle::SP_FileIcon, QStyle::SP_FileLinkIcon, QStyle::SP_DirIcon, QStyle::SP_DirLinkIcon})
    styleImages[which] = image(QApplication::style()->standardIcon(which));

  // The dialog may list the working folder too (an earlier test of the same
  // process leaves it anywhere): make it the folder of the test's files.
  const QString workingFolder = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(tmp.path()));
  const ui::FileListWork before = ui::FileListWorkDone();
  int listed = -1;
  std::vector<std::string> wrong;
  std::set<qint64> fileIcons;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model) return;
    const QModelIndex root = model->index(QString::fromStdString(dir));
    listed = WaitForRows(model, root, rows);
    for (int r = 0; r < listed; ++r) {
      const QModelIndex i = model->index(r, 0, root);
      const QString name = i.data().toString();
      const QIcon icon = i.data(Qt::DecorationRole).value<QIcon>();
      const QString type = model->index(r, 2, root).data().toString();
      QStyle::StandardPixmap want = QStyle::SP_FileIcon;
      QString wantType = "FMA File";
      if (name == "folder" || name == "to folder") {
        want = name == "folder" ? QStyle::SP_DirIcon : QStyle::SP_DirLinkIcon;
        wantType = "Folder";
      } else if (name == "to file.fma") {
        want = QStyle::SP_FileLinkIcon;
      } else if (name.endsWith(".txt", Qt::CaseInsensitive)) {
        wantType = "TXT File";
      } else if (name.endsWith(".csv")) {
        wantType = "CSV File";
      } else if (name.endsWith(".tar.gz")) {
        wantType = "GZ File";
      } else if (!name.contains('.')) {
        wantType = "File";
      }
      if (want == QStyle::SP_FileIcon) fileIcons.insert(icon.cacheKey());
      if (type != wantType || image(icon) != styleImages[want])
        wrong.push_back(name.toStdString() + ": " + type.toStdString());
    }
    dialog->grab();
    dialog->reject();
  });
  ui::FileDialogData data;
  data.fileName = dir + "/s000.fma";
  data.filter = "Matrix files (*.FMA)|*.fma|All files (*.*)|*.*";
  data.filterIndex = 2;
  EXPECT_FALSE(ui::GetOpenFileName(nullptr, data));
  const ui::FileListWork after = ui::FileListWorkDone();
  QDir::setCurrent(workingFolder);

  EXPECT_EQ(listed, rows);
  EXPECT_EQ(wrong, std::vector<std::string>{});
  EXPECT_EQ(fileIcons.size(), 1u);  // one icon for every plain file
  // At most the style's nine standard icons, once. What else the dialog
  // lists (the side bar's places, the folders on the way) is the machine's
  // and is not counted.
  EXPECT_LE(after.styleIcons - before.styleIcons, 9);
}

}  // namespace
