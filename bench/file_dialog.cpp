// The Open dialog on a folder of 20,000 files, on the path a student takes:
// a one-variable window's File > Open, the folder's name typed into the
// dialog and Return, the list filled. What counts is the longest time the
// program does not answer meanwhile: the longest gap between two ticks of a
// 0 ms timer, from the Return until the list is complete and has stood for
// a moment (the iteration's time). The anchor, in the same run, is the same
// dialog with Qt's default icon provider (QFileIconProvider), which the
// program replaces so that no listed file is opened: the ratio of
// BM_OpenBigFolder to BM_OpenBigFolderDefaultIcons is the one that counts.
// BM_OpenBigFolderFloor gives the list a provider that does nothing (one
// icon, one type for every row): what the list itself takes.
// Counters: list_ms, the time from the Return until every row is in;
// rss_MB, the growth of the resident memory over that time.
// The folder holds a quarter each of .fma, .txt, .csv and .png files; the
// window's filter shows the .fma quarter, and the list is told of them all.
// One iteration lists the folder once: run it with
// --benchmark_enable_random_interleaving=true and --benchmark_repetitions=5.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "framework/tfilemsgwin.h"
#include "offscreen_main.h"
#include "onevar/tuniwin.h"

namespace {

constexpr int kFiles = 20'000;
constexpr int kShown = kFiles / 4;            // the .fma files
constexpr qint64 kSettleNs = 300'000'000;     // the list standing complete
constexpr qint64 kGuardNs = 600'000'000'000;  // a guard, never the measure

struct Folders {
  QTemporaryDir root;
  QString big = root.path() + "/big";
  QString start = root.path() + "/start";
  Folders() {
    QDir().mkpath(big);
    QDir().mkpath(start);
    const char* suffixes[] = {"fma", "txt", "csv", "png"};
    for (int i = 0; i < kFiles; ++i) {
      QFile f(QString::asprintf("%s/sample%05d.%s", qPrintable(big), i / 4, suffixes[i % 4]));
      if (f.open(QIODevice::WriteOnly)) f.write("1 2 3\n");
    }
  }
};

const Folders& TheFolders() {
  static const Folders folders;
  return folders;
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

// One listing: the dialog opened on an empty folder, the big folder's name
// typed and Return, then every tick's gap until the list is complete and
// has stood for kSettleNs.
struct Listing {
  qint64 worstNs = 0, listNs = -1;
  double rssMB = 0;
  bool complete = false;
};

Listing OpenBigFolder(QAbstractFileIconProvider* provider) {
  const Folders& folders = TheFolders();
  TUniWin* w = OneVarWindow();
  w->fileData->fileName = (folders.start + "/noname1.fma").toStdString();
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
                       [&](const QString& path) { loaded = loaded || path == folders.big; });
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      edit->setText(folders.big);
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
      auto* model = dialog->findChild<QFileSystemModel*>();
      if (loaded && model->rowCount(model->index(folders.big)) >= kShown) {
        out.listNs = now;
        out.rssMB = ResidentMB() - rssBefore;
        out.complete = true;
      }
    }
    if ((out.listNs >= 0 && now - out.listNs >= kSettleNs) || now >= kGuardNs) dialog->reject();
  });
  tick.start();
  w->DispatchCommand(kCmOpen);
  tick.stop();
  return out;
}

void Run(benchmark::State& state, QAbstractFileIconProvider* provider) {
  double listMs = 0, rssMB = 0;
  for (auto _ : state) {
    const Listing l = OpenBigFolder(provider);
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

void BM_OpenBigFolder(benchmark::State& state) {
  Run(state, nullptr);
}

void BM_OpenBigFolderDefaultIcons(benchmark::State& state) {
  static QFileIconProvider qtDefault;
  Run(state, &qtDefault);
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

void BM_OpenBigFolderFloor(benchmark::State& state) {
  static FloorProvider floor;
  Run(state, &floor);
}

}  // namespace

BENCHMARK(BM_OpenBigFolder)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBigFolderDefaultIcons)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_OpenBigFolderFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv);
}
