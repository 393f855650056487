// The Open dialog on big folders, on the path a student takes: a
// one-variable window's File > Open (or File > Text input), the folder's
// name typed into the dialog and Return, the list filled. What counts is the
// longest time the program does not answer meanwhile: the longest gap
// between two ticks of a 0 ms timer, from the Return until the folder is
// listed and has stood for a moment (the iteration's time).
// The folders:
// - BigFolder: 20,000 files, a quarter each of .fma, .txt, .csv and .png;
//   File > Open's filter shows the .fma quarter, and the list is told of
//   them all.
// - OwnSuffixes: 20,000 files each with a suffix of its own ("a.x00001"),
//   through File > Open, which shows none of them; the list is still told
//   of every one, and asks each its icon and type.
// - HugeText: 100,000 .txt files through File > Text input, all shown.
// Each folder is listed with the program's icon provider (BM_<folder>), with
// Qt's default one (QFileIconProvider, BM_<folder>DefaultIcons; the anchor,
// whose ratio is the one that counts) and with a provider that does nothing
// (one icon, one type for every row; BM_<folder>Floor): what Qt's list
// itself takes, the floor no provider goes under. BM_<folder>ModelAlone
// lists the folder in Qt's file model and a tree view alone, with that
// provider: the toolkit's own floor, no dialog around it.
// Counters: list_ms, the time from the Return until the folder is listed;
// rss_MB, the growth of the resident memory over that time.
// One iteration lists the folder once: run it with
// --benchmark_enable_random_interleaving=true and --benchmark_repetitions=5.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "data/tmatwin.h"
#include "framework/tfilemsgwin.h"
#include "offscreen_main.h"
#include "onevar/tuniwin.h"

namespace {

constexpr qint64 kSettleNs = 300'000'000;     // the list standing complete
constexpr qint64 kGuardNs = 600'000'000'000;  // a guard, never the measure

enum class Kind { kBig, kOwnSuffixes, kHugeText };

// A folder and the command whose dialog lists it.
struct Folder {
  QString path;
  int shown = 0;  // the rows the dialog's filter shows
  int command = kCmOpen;
};

QTemporaryDir& Root() {
  static QTemporaryDir root;
  return root;
}

QString StartFolder() {
  static const QString start = [] {
    const QString path = Root().path() + "/start";
    QDir().mkpath(path);
    return path;
  }();
  return start;
}

Folder MakeFolder(Kind kind) {
  Folder f;
  int files = 0;
  switch (kind) {
    case Kind::kBig:
      f.path = Root().path() + "/big";
      files = 20'000;
      f.shown = files / 4;  // the .fma files
      break;
    case Kind::kOwnSuffixes:
      f.path = Root().path() + "/suffixes";
      files = 20'000;
      f.shown = 0;
      break;
    case Kind::kHugeText:
      f.path = Root().path() + "/text";
      files = 100'000;
      f.shown = files;
      f.command = kCmMatTextInput;
      break;
  }
  QDir().mkpath(f.path);
  const char* suffixes[] = {"fma", "txt", "csv", "png"};
  for (int i = 0; i < files; ++i) {
    QString name;
    if (kind == Kind::kBig)
      name = QString::asprintf("sample%05d.%s", i / 4, suffixes[i % 4]);
    else if (kind == Kind::kOwnSuffixes)
      name = QString::asprintf("a.x%05d", i);
    else
      name = QString::asprintf("sample%06d.txt", i);
    QFile file(f.path + "/" + name);
    if (file.open(QIODevice::WriteOnly)) file.write("1 2 3\n");
  }
  return f;
}

const Folder& TheFolder(Kind kind) {
  static std::map<Kind, Folder> made;
  auto found = made.find(kind);
  if (found == made.end()) found = made.emplace(kind, MakeFolder(kind)).first;
  return found->second;
}

TUniWin* OneVarWindow() {
  return ShownOnce<TUniWin>("noname1", 10, 10, 0, 100);
}

double ResidentMB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// One listing: the dialog opened on an empty folder, the folder's name typed
// and Return, then every tick's gap until the folder is listed and has
// stood for kSettleNs.
struct Listing {
  qint64 worstNs = 0, listNs = -1;
  double rssMB = 0;
  bool complete = false;
};

Listing ListFolder(const Folder& folder, QAbstractFileIconProvider* provider) {
  TUniWin* w = OneVarWindow();
  w->fileData->fileName = (StartFolder() + "/noname1.fma").toStdString();
  Listing out;
  QElapsedTimer clock;
  qint64 last = 0;
  double rssBefore = 0;
  bool loaded = false;
  QTimer tick;
  tick.setInterval(0);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (!clock.isValid()) {
      if (provider) dialog->setIconProvider(provider);
      auto* model = dialog->findChild<QFileSystemModel*>();
      QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog,
                       [&](const QString& path) { loaded = loaded || path == folder.path; });
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      edit->setText(folder.path);
      rssBefore = ResidentMB();
      clock.start();
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(edit, &press);
      QApplication::sendEvent(edit, &release);
      return;
    }
    const qint64 now = clock.nsecsElapsed();
    out.worstNs = std::max(out.worstNs, now - last);
    last = now;
    if (out.listNs < 0) {
      // The folder is loaded once every file's row has been made, shown or
      // filtered out.
      auto* model = dialog->findChild<QFileSystemModel*>();
      if (loaded && model->rowCount(model->index(folder.path)) >= folder.shown) {
        out.listNs = now;
        out.rssMB = ResidentMB() - rssBefore;
        out.complete = true;
      }
    }
    if ((out.listNs >= 0 && now - out.listNs >= kSettleNs) || now >= kGuardNs) dialog->reject();
  });
  tick.start();
  w->DispatchCommand(folder.command);
  tick.stop();
  return out;
}

// The least a provider can do: one icon and one type, made once.
class FloorProvider : public QAbstractFileIconProvider {
 public:
  QIcon icon(IconType) const override { return icon_; }
  QIcon icon(const QFileInfo&) const override { return icon_; }
  QString type(const QFileInfo&) const override { return type_; }

 private:
  QIcon icon_ = [] {
    QPixmap p(16, 16);
    p.fill(Qt::gray);
    return QIcon(p);
  }();
  QString type_ = QStringLiteral("File");
};

FloorProvider& Floor() {
  static FloorProvider floor;
  return floor;
}

// The toolkit's file model alone, in a tree view sorted by name as the
// dialog's list is, with the dialog's filter and the provider that does
// nothing: what the toolkit itself takes to list the folder, no dialog and
// no program around it.
Listing ListInModelAlone(const Folder& folder) {
  QFileSystemModel model;
  model.setIconProvider(&Floor());
  model.setNameFilterDisables(false);
  model.setNameFilters(folder.command == kCmOpen ? QStringList{"*.FMA", "*.fma"}
                                                 : QStringList{"*.TXT", "*.txt"});
  QTreeView view;
  view.setModel(&model);
  view.setSortingEnabled(true);
  view.sortByColumn(0, Qt::AscendingOrder);
  bool loaded = false;
  QObject::connect(&model, &QFileSystemModel::directoryLoaded, &view,
                   [&](const QString& path) { loaded = loaded || path == folder.path; });
  Listing out;
  QEventLoop loop;
  QElapsedTimer clock;
  qint64 last = 0;
  QTimer tick;
  tick.setInterval(0);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    out.worstNs = std::max(out.worstNs, now - last);
    last = now;
    if (out.listNs < 0 && loaded && model.rowCount(model.index(folder.path)) >= folder.shown) {
      out.listNs = now;
      out.complete = true;
    }
    if ((out.listNs >= 0 && now - out.listNs >= kSettleNs) || now >= kGuardNs) loop.quit();
  });
  const double rssBefore = ResidentMB();
  clock.start();
  view.setRootIndex(model.setRootPath(folder.path));
  view.show();
  tick.start();
  loop.exec();
  out.rssMB = ResidentMB() - rssBefore;
  return out;
}

// The program's dialog and the anchors beside it.
enum class How { kProgram, kQtDefault, kFloor, kModelAlone };

Listing List(const Folder& folder, How how) {
  static QFileIconProvider qtDefault;
  switch (how) {
    case How::kProgram:
      break;
    case How::kQtDefault:
      return ListFolder(folder, &qtDefault);
    case How::kFloor:
      return ListFolder(folder, &Floor());
    case How::kModelAlone:
      return ListInModelAlone(folder);
  }
  return ListFolder(folder, nullptr);  // the dialog's own provider
}

void Run(benchmark::State& state, Kind kind, How how) {
  const Folder& folder = TheFolder(kind);
  double listMs = 0, rssMB = 0;
  for (auto _ : state) {
    const Listing l = List(folder, how);
    if (!l.complete) {
      state.SkipWithError("the folder was not listed");
      break;
    }
    state.SetIterationTime(static_cast<double>(l.worstNs) / 1e9);
    listMs += static_cast<double>(l.listNs) / 1e6;
    rssMB += l.rssMB;
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["list_ms"] = listMs / n;
  state.counters["rss_MB"] = rssMB / n;
}

}  // namespace

int main(int argc, char** argv) {
  const std::pair<const char*, Kind> folders[] = {{"BM_OpenBigFolder", Kind::kBig},
                                                  {"BM_OwnSuffixes", Kind::kOwnSuffixes},
                                                  {"BM_HugeText", Kind::kHugeText}};
  const std::pair<const char*, How> hows[] = {{"", How::kProgram},
                                              {"DefaultIcons", How::kQtDefault},
                                              {"Floor", How::kFloor},
                                              {"ModelAlone", How::kModelAlone}};
  for (const auto& [folder, kind] : folders)
    for (const auto& [suffix, how] : hows)
      benchmark::RegisterBenchmark((std::string(folder) + suffix).c_str(), Run, kind, how)
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
  return RunWindowBenchmarks(argc, argv);
}
