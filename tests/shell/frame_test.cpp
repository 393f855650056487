// The main frame on the offscreen platform, driven as a user would: by
// command id, by dialog control, by files in the settings directory.
#include "shell/frame.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cardgames/baccwin.h"
#include "cardgames/bjwin.h"
#include "common/file_bytes.h"
#include "common/full_disk.h"
#include "common/nonregular_files.h"
#include "core/cmdline.h"
#include "core/window_slots.h"
#include "data/tmatwin.h"
#include "framework/dialogs.h"
#include "framework/optiondlgs.h"
#include "framework/textwin.h"
#include "framework/tfilemsgwin.h"
#include "framework/tzelwin.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/testing.h"
#include "platform/text.h"
#include "probability/twin.h"
#include "probability/twin_dialogs.h"
#include "shell/about_dlg.h"
#include "shell/main_menu.h"
#include "shell/tips_dlg.h"
#include "shellcore/frame_settings.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace frame_test {

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(MORVANTA_FIXTURES) + "/shell/";

// A frame that records which data windows it was asked to open.
class RecordingFrame : public TStatFrame {
 public:
  RecordingFrame() : TStatFrame(nullptr, kFrameTitle) { SetAutoDelete(false); }
  void OpenUniWin(const std::string& path) override {
    opened.push_back("uni " + path);
    TStatFrame::OpenUniWin(path);
  }
  void OpenBivWin(const std::string& path) override {
    opened.push_back("multi " + path);
    TStatFrame::OpenBivWin(path);
  }
  std::vector<std::string> opened;
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test has a settings directory of its own.
    char pattern[] = "/tmp/morvanta-shell-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    setenv("MORVANTA_HOME", home_.c_str(), 1);
    WindowSlots.fill(kSlotFree);
    ui::SetMessageBoxHook([this](const std::string& text, const std::string&, unsigned) {
      messages.push_back(text);
      return static_cast<int>(ui::kIdOk);
    });
  }
  void TearDown() override {
    if (frame_) {
      frame_->CloseWindow();
      delete frame_;
    }
    ui::ProcessPendingEvents();
    ui::SetMessageBoxHook(nullptr);
    ui::Dialog::SetModalHook(nullptr);
    std::error_code ec;
    fs::remove_all(home_, ec);
  }

  RecordingFrame& Start() {
    frame_ = new RecordingFrame;
    frame_->Create();
    frame_->Show();
    frame_->UpdateWindow();
    ui::ProcessPendingEvents();
    return *frame_;
  }
  // A card game's window, shown, its files neither read nor written; the
  // test deletes it.
  template <class W>
  W* OpenGame(const char* title) {
    auto* w = new W(nullptr, title);
    w->readFlag = w->writeFlag = false;
    w->SetAutoDelete(false);
    if (!w->Create()) {
      delete w;
      return nullptr;
    }
    w->Show();
    ui::ProcessPendingEvents();
    return w;
  }
  // Closes the frame as the Exit command does.
  bool Close() {
    const bool closed = frame_->CloseWindow();
    if (closed) {
      delete frame_;
      frame_ = nullptr;
    }
    ui::ProcessPendingEvents();
    return closed;
  }

  std::string HomeFile(const std::string& name) const { return home_ + "/" + name; }
  std::vector<std::uint8_t> ReadHomeFile(const std::string& name) const {
    std::ifstream in(HomeFile(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void WriteHomeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(HomeFile(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  std::string home_;
  RecordingFrame* frame_ = nullptr;
  std::vector<std::string> messages;
};

TEST_F(FrameTest, StartsWithItsFullMenuAndWritesItsSettingsWhenClosed) {
  RecordingFrame& f = Start();
  EXPECT_EQ(f.GetCaption(), "Morvanta");
  EXPECT_TRUE(f.IsVisible());
  // Every window kind is in the menu; those not yet part of the program
  // are greyed, the frame's own commands are not.
  for (const MainMenuRow& row : MainMenuRows()) {
    EXPECT_TRUE(f.HasMenuItem(row.command)) << row.command;
    EXPECT_EQ(f.IsMenuItemEnabled(row.command), row.factory != nullptr) << row.command;
  }
  for (int id : {kCmOneVarData, kCmMultiVarData, kCmIntegerLists})
    EXPECT_TRUE(f.HasMenuItem(id)) << id;
  for (int id : {kCmUseDefaults, ui::kCmExit, kCmHelpMain, kCmTips, kCmAbout}) {
    EXPECT_TRUE(f.HasMenuItem(id)) << id;
    EXPECT_TRUE(f.IsMenuItemEnabled(id)) << id;
  }
  // No settings file: Use defaults on, 200 x 120 near the top left.
  EXPECT_TRUE(f.IsMenuItemChecked(kCmUseDefaults));
  const ui::Placement p = f.GetPlacement();
  EXPECT_EQ(p.width, 200);
  EXPECT_EQ(p.height, 120);
  EXPECT_TRUE(p.x >= 100 && p.x <= 299) << p.x;
  EXPECT_TRUE(p.y >= 20 && p.y <= 59) << p.y;
  // No "mv.tip": the tips are shown.
  ASSERT_NE(f.Tips(), nullptr);
  EXPECT_TRUE(f.Tips()->IsVisible());
  EXPECT_FALSE(f.Tips()->hidden);
  ASSERT_NE(f.ServiceWindow(), nullptr);
  EXPECT_FALSE(f.ServiceWindow()->IsVisible());
  EXPECT_EQ(f.ServiceWindow()->version, 11);

  ASSERT_TRUE(Close());
  const std::vector<std::uint8_t> bytes = ReadHomeFile(kFrameSettingsName);
  ASSERT_EQ(bytes.size(), 19u);
  const FrameSettings s = *DecodeFrameSettings(bytes);
  EXPECT_EQ(s.placement, (WindowPlacement{p.x, p.y, 200, 120, 0}));
  EXPECT_EQ(s.reopenOption, 0);
  EXPECT_EQ(s.useDefaults, 1);
}

TEST_F(FrameTest, NextStartRestoresPlacementAndOptions) {
  WriteHomeFile(kFrameSettingsName, EncodeFrameSettings({{300, 200, 400, 300, 0}, 1, 0}));
  RecordingFrame& f = Start();
  EXPECT_EQ(f.GetPlacement(), (ui::Placement{300, 200, 400, 300, false, false}));
  EXPECT_FALSE(f.IsMenuItemChecked(kCmUseDefaults));
  EXPECT_TRUE(f.reopenOption);
  f.MoveWindow(310, 220, 500, 350);
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadHomeFile(kFrameSettingsName), EncodeFrameSettings({{310, 220, 500, 350, 0}, 1, 0}));
}

TEST_F(FrameTest, MaximizedFrameIsMaximizedAgainAtItsFirstPaint) {
  WriteHomeFile(kFrameSettingsName, EncodeFrameSettings({{30, 40, 400, 300, 1}, 0, 1}));
  RecordingFrame& f = Start();
  EXPECT_TRUE(f.IsZoomed());
  EXPECT_FALSE(f.maximizeAtFirstPaint);
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadHomeFile(kFrameSettingsName), EncodeFrameSettings({{30, 40, 400, 300, 1}, 0, 1}));
}

TEST_F(FrameTest, BadStoredPlacementsAreReplacedAndShortFilesIgnored) {
  WriteHomeFile(kFrameSettingsName, EncodeFrameSettings({{10, 10, 119, 300, 0}, 0, 0}));
  {
    RecordingFrame& f = Start();
    const ui::Placement p = f.GetPlacement();
    EXPECT_EQ(p.width, 120);
    EXPECT_EQ(p.height, 72);
    EXPECT_TRUE(p.x >= 0 && p.x < 30 && p.y >= 0 && p.y < 30) << p.x << "," << p.y;
    EXPECT_FALSE(f.useDefaults);  // the options of the file still hold
    ASSERT_TRUE(Close());
  }
  // A damaged (short) file: the defaults, as with no file.
  WriteHomeFile(kFrameSettingsName, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
  RecordingFrame& f = Start();
  EXPECT_EQ(f.GetPlacement().width, 200);
  EXPECT_TRUE(f.useDefaults);
}

TEST_F(FrameTest, OptionCommandsExcludeEachOther) {
  RecordingFrame& f = Start();
  struct Step {
    int command;
    bool reopen, useDefaults;
  };
  const Step steps[] = {
      {kCmReopenOption, true, false},  // 48 clears Use defaults
      {kCmUseDefaults, false, true},   // 49 clears the re-open option
      {kCmUseDefaults, false, false},  // both can be off
      {kCmReopenOption, true, false}, {kCmReopenOption, false, false},
  };
  for (const Step& s : steps) {
    f.DispatchCommand(s.command);
    EXPECT_EQ(f.reopenOption, s.reopen) << s.command;
    EXPECT_EQ(f.useDefaults, s.useDefaults) << s.command;
    EXPECT_EQ(f.IsMenuItemChecked(kCmUseDefaults), s.useDefaults) << s.command;
  }
}

TEST_F(FrameTest, SlotsRunOutWithMessage27) {
  RecordingFrame& f = Start();
  const std::string tooMany = ui::LoadString(427);
  ASSERT_EQ(tooMany, "too many open windows");
  // Seven free slots are enough for a one-variable data window (itself and
  // six more); the untitled counter names it.
  for (int i = 0; i < 33; ++i) WindowSlots[static_cast<std::size_t>(i)] = kSlotWindow;
  f.DispatchCommand(kCmOneVarData);  // greyed in the menu, but the handler runs
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(f.untitledCounter, 1);
  WindowSlots[33] = kSlotWindow;
  f.OpenUniWin("");
  EXPECT_EQ(messages, std::vector<std::string>{tooMany});
  EXPECT_EQ(f.untitledCounter, 1);
  // The last free slot still takes a window without a reserve.
  for (int i = 34; i < 39; ++i) WindowSlots[static_cast<std::size_t>(i)] = kSlotWindow;
  std::string title;
  EXPECT_EQ(f.AllocWindowSlot(title, "", 0, kFrameTitleSize), 39);
  EXPECT_EQ(title, "noname1");
  WindowSlots[39] = kSlotWindow;
  title.clear();
  EXPECT_EQ(f.AllocWindowSlot(title, "", 0, kFrameTitleSize), -1);
  EXPECT_EQ(messages.size(), 2u);
}

TEST_F(FrameTest, FilesFromOutsideOpenByExtensionAndHeader) {
  RecordingFrame& f = Start();
  // A folder with a dot in its name: only the last dot counts.
  const std::string dir = home_ + "/class.2026";
  fs::create_directories(dir);
  for (const char* name : {"uni.fma", "multi.FMA", "version12.fma", "settings_kind.fma"})
    fs::copy_file(kFixtures + name, dir + "/" + name);
  struct Case {
    std::string path;
    std::string opened;   // empty: nothing opened
    std::string message;  // empty: no message
  };
  const std::string cannotOpen = ui::LoadString(411);
  const std::string incompatible = ui::LoadString(408);
  const Case cases[] = {
      {dir + "/uni.fma", "uni " + dir + "/uni.fma", ""},
      {dir + "/multi.FMA", "multi " + dir + "/multi.FMA", ""},
      {dir + "/version12.fma", "", incompatible},
      {dir + "/settings_kind.fma", "", incompatible},
      {dir + "/missing.fma", "", incompatible},
      {dir + "/notes.txt", "", cannotOpen},
      {dir + "/uni.fmax", "", ""},
      {dir + "/uni", "", ""},
  };
  for (const Case& c : cases) {
    f.opened.clear();
    messages.clear();
    f.OpenDataFile(c.path);
    EXPECT_EQ(f.opened,
              c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened})
        << c.path;
    EXPECT_EQ(messages,
              c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
        << c.path;
  }
  // A file opened by its path keeps the path as its title: no counter step.
  EXPECT_EQ(f.untitledCounter, 0);
  // Dropped files open in order.
  f.opened.clear();
  f.EvDropFiles({dir + "/multi.FMA", dir + "/uni.fma"});
  EXPECT_EQ(f.opened,
            (std::vector<std::string>{"multi " + dir + "/multi.FMA", "uni " + dir + "/uni.fma"}));
}

TEST_F(FrameTest, NamedPipesAndFoldersAreRefusedWithoutOpeningThem) {
  RecordingFrame& f = Start();
  const std::string fifo = home_ + "/pipe.fma";
  const std::string folder = home_ + "/folder.fma";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(folder);
  const std::string incompatible = ui::LoadString(408);
  // Opens path as the student would; an open that waits for a writer would
  // never return, so a guard frees it (a writer's open does) and the test
  // fails instead of hanging. The guard waits only for a faulty program.
  const auto refuse = [&](const std::string& path) {
    std::mutex m;
    std::condition_variable cv;
    bool returned = false, freed = false;
    std::thread guard([&] {
      std::unique_lock lock(m);
      if (cv.wait_for(lock, std::chrono::seconds(30), [&] { return returned; })) return;
      freed = true;
      const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) close(fd);
    });
    messages.clear();
    f.OpenDataFile(path);
    {
      std::lock_guard lock(m);
      returned = true;
    }
    cv.notify_one();
    guard.join();
    EXPECT_FALSE(freed) << path << ": the program waited for a writer";
    EXPECT_EQ(messages, std::vector<std::string>{incompatible}) << path;
  };
  // No writer at all: refused at once.
  refuse(fifo);
  refuse(folder);
  // Bytes a writer left in the pipe are still there afterwards: nothing was
  // read. Opened for both ends, the pipe holds them without a reader.
  const int held = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(held, 0);
  const std::string bytes = "1 2 3\n4 5 6\n";
  ASSERT_EQ(write(held, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  refuse(fifo);
  char back[64];
  const ssize_t got = read(held, back, sizeof back);
  close(held);
  EXPECT_EQ(std::string(back, static_cast<std::size_t>(std::max<ssize_t>(got, 0))), bytes)
      << "the program read from the pipe";
  EXPECT_TRUE(f.opened.empty());
}

TEST_F(FrameTest, HandOverOpensOnlyTextsLongerThanOneCharacter) {
  RecordingFrame& f = Start();
  const std::string path = home_ + "/uni.fma";
  fs::copy_file(kFixtures + "uni.fma", path);
  f.Minimize();
  EXPECT_EQ(f.EvPrevInstance(""), 0);
  EXPECT_TRUE(f.IsIconic());  // nothing handed over: left as it is
  EXPECT_EQ(f.EvPrevInstance("x"), 0);
  EXPECT_FALSE(f.IsIconic());  // restored, nothing opened
  EXPECT_TRUE(f.opened.empty());
  EXPECT_EQ(f.EvPrevInstance(path), 0);
  EXPECT_EQ(f.opened, std::vector<std::string>{"uni " + path});
}

TEST_F(FrameTest, CommandLineFileOpensAtTheFirstPaint) {
  const std::string path = home_ + "/multi.fma";
  fs::copy_file(kFixtures + "multi.FMA", path);
  SetPendingCommandLine(path);
  RecordingFrame& f = Start();
  EXPECT_EQ(f.opened, std::vector<std::string>{"multi " + path});
  EXPECT_TRUE(PendingCommandLine().empty());
  f.Invalidate();
  f.UpdateWindow();
  EXPECT_EQ(f.opened.size(), 1u);
}

// A file whose name holds a byte that is no UTF-8 (as a program in another
// locale names it) opens from the command line under its own name, and its
// window saves it there again; the file whose name shows the same (U+FFFD
// in the byte's place) is not touched.
TEST_F(FrameTest, ANameWithBytesThatAreNoUtf8OpensFromTheCommandLineAndSavesInPlace) {
  std::string native = home_ + "/m\xE9sure.fma";  // Latin-1's e acute
  const std::string lookalike = home_ + "/m\xEF\xBF\xBDsure.fma";
  fs::copy_file(kFixtures + "uni.fma", native);
  WriteBytes(lookalike, "precious");
  char program[] = "morvanta";
  char* argv[] = {program, native.data()};
  const std::vector<std::string> args = ui::ProcessArgs(2, argv);
  ASSERT_EQ(args.size(), 1u);
  SetPendingCommandLine(args[0]);
  RecordingFrame& f = Start();
  EXPECT_EQ(f.opened, std::vector<std::string>{"uni " + args[0]});
  TFileMsgWin* data = nullptr;
  for (TFileMsgWin* w : f.dataWindows) data = w ? w : data;
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(ui::ToDisplayUtf8(data->FileName()), lookalike);  // as a caption shows it
  EXPECT_TRUE(messages.empty());

  WriteBytes(native, "stale");
  data->modified = true;
  data->DispatchCommand(kCmSave);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(ReadBytes(native).substr(0, 8), ReadBytes(kFixtures + "uni.fma").substr(0, 8));
  EXPECT_EQ(ReadBytes(lookalike), "precious");
  f.opened.clear();
  f.OpenDataFile(args[0]);
  EXPECT_EQ(f.opened, std::vector<std::string>{"uni " + args[0]});
  EXPECT_TRUE(messages.empty());
}

TEST_F(FrameTest, TipsStepAndRememberWhetherToShowAtStart) {
  RecordingFrame& f = Start();
  TTipsDlg& tips = *f.Tips();
  // Shown at start above the frame, with the keyboard.
  EXPECT_TRUE(ui::ShownAboveItsOwner(tips, f));
  EXPECT_NE(ui::KeyboardItemOf(tips), 0);
  const int stride = tips.Cycle().stride;
  const int first = tips.Cycle().current;
  EXPECT_EQ(tips.GetItemText(kTipTextId), ui::LoadString(first));
  tips.ClickButton(kTipNextId);
  const int second = tips.Cycle().current;
  EXPECT_EQ(second, first + stride > kLastTipId ? first + stride - 30 : first + stride);
  EXPECT_EQ(tips.GetItemText(kTipTextId), ui::LoadString(second));
  tips.ClickButton(kTipPreviousId);
  EXPECT_EQ(tips.Cycle().current, first);
  // Closing only hides it; the Tips command shows it again at the next tip.
  tips.ClickButton(kTipCloseId);
  EXPECT_FALSE(tips.IsVisible());
  EXPECT_TRUE(tips.hidden);
  f.DispatchCommand(kCmTips);
  EXPECT_TRUE(tips.IsVisible());
  EXPECT_EQ(tips.Cycle().current, second);
  // Clearing the check box writes a zero byte at once ...
  EXPECT_EQ(tips.IsDlgButtonChecked(kTipShowAtStartId), ui::kChecked);
  tips.ClickButton(kTipShowAtStartId);
  EXPECT_EQ(ReadHomeFile(kTipFileName), std::vector<std::uint8_t>{0});
  ASSERT_TRUE(Close());
  // ... and the next start makes the tips dialog hidden.
  RecordingFrame& again = Start();
  EXPECT_FALSE(again.Tips()->IsVisible());
  EXPECT_TRUE(again.Tips()->hidden);
  EXPECT_EQ(again.Tips()->IsDlgButtonChecked(kTipShowAtStartId), ui::kUnchecked);
}

TEST_F(FrameTest, FullDiskKeepsTheOldSettingsAndTipFiles) {
  FullDisk disk;
  ASSERT_TRUE(disk.Valid());
  setenv("MORVANTA_HOME", disk.Dir().c_str(), 1);
  const std::vector<std::uint8_t> settings = EncodeFrameSettings({{300, 200, 400, 300, 0}, 1, 0});
  {
    std::ofstream(disk.Dir() + kFrameSettingsName, std::ios::binary)
        .write(reinterpret_cast<const char*>(settings.data()),
               static_cast<std::streamsize>(settings.size()));
    std::ofstream(disk.Dir() + kTipFileName, std::ios::binary).put('\1');
  }
  RecordingFrame& f = Start();
  f.MoveWindow(310, 220, 500, 350);
  disk.Fill();
  // Both files are written without a message: what matters is that the
  // old ones survive whole.
  f.Tips()->ClickButton(kTipShowAtStartId);
  ASSERT_TRUE(Close());
  disk.Free();
  auto read = [&](const std::string& name) {
    std::ifstream in(disk.Dir() + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(read(kFrameSettingsName), settings);
  EXPECT_EQ(read(kTipFileName), std::vector<std::uint8_t>{1});
  auto names = disk.Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{kFrameSettingsName, kTipFileName}));
  EXPECT_TRUE(messages.empty());
}

// Settings files that are a device or a pipe, named or linked, stay as they
// were when the frame closes, without a message: the settings are simply
// not kept, as when the folder cannot be written.
TEST_F(FrameTest, SettingsAreNeverWrittenOverADeviceOrAPipe) {
  for (const SpecialFile& kind : SpecialFiles()) {
    for (const char* name : {kFrameSettingsName, kTipFileName})
      ASSERT_TRUE(MakeSpecialFile(kind, HomeFile(name))) << kind.name;
    RecordingFrame& f = Start();
    f.MoveWindow(310, 220, 500, 350);
    f.Tips()->ClickButton(kTipShowAtStartId);
    ASSERT_TRUE(Close());
    for (const char* name : {kFrameSettingsName, kTipFileName}) {
      EXPECT_TRUE(SpecialFileIntact(kind, HomeFile(name))) << name << ", " << kind.name;
      RemoveSpecialFile(kind, HomeFile(name));
    }
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(FrameTest, AboutBoxShowsOnceAndHoldsTheFrameOpen) {
  RecordingFrame& f = Start();
  int shown = 0;
  std::string caption, text;
  bool closedWhileOpen = true;
  ui::Dialog::SetModalHook([&](ui::Dialog& d) {
    ++shown;
    caption = d.GetCaption();
    text = d.GetItemText(kAboutTextId);
    f.DispatchCommand(kCmAbout);        // a second request does nothing
    closedWhileOpen = f.CloseWindow();  // the frame refuses to close
    d.ClickButton(ui::kIdOk);
  });
  f.DispatchCommand(kCmAbout);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(closedWhileOpen);
  EXPECT_EQ(caption, "about Morvanta [v 1.11]");
  EXPECT_NE(text.find("version compiled 7 August 2012"), std::string::npos) << text;
  EXPECT_NE(text.find(ui::LoadString(301)), std::string::npos);
  EXPECT_NE(text.find("Comments and suggestions welcome"), std::string::npos);
  EXPECT_FALSE(f.ServiceWindow()->aboutOpen);
  ui::Dialog::SetModalHook(nullptr);
  EXPECT_TRUE(Close());
}

}  // namespace

TEST_F(FrameTest, HelpCommandShowsTheProgramHelp) {
  RecordingFrame& f = Start();
  f.DispatchCommand(kCmHelpMain);
  auto* service = dynamic_cast<TZELWin*>(f.ServiceWindow());
  ASSERT_NE(service, nullptr);
  ASSERT_NE(service->HelpWindow(), nullptr);
  EXPECT_TRUE(service->HelpWindow()->IsVisible());
  EXPECT_EQ(service->HelpWindow()->Text(), CutHelpText(*ui::FindHelpText("PROGHELP")));
  EXPECT_EQ(service->HelpWindow()->FontSlot(), 6);  // fixed pitch: its columns line up
  EXPECT_TRUE(messages.empty());
}

// Ending the program first asks for a sample a distribution window holds
// with an edit: Cancel keeps the program and the edit.
TEST_F(FrameTest, ClosingAsksForAnEditedSampleOfADistributionWindow) {
  Start();
  auto* t = new TStudWin(nullptr, "t");
  t->readFlag = t->writeFlag = false;
  t->SetAutoDelete(false);
  t->Create();
  t->Show();
  t->DispatchCommand(kCmContCalcFirst);
  t->TestDlg->SetItemText(214, "12");
  t->TestDlg->ClickButton(kIdSampleBox);
  TSampWin* s = t->SampleWindows[kSampleTTest];
  ASSERT_NE(s, nullptr);
  s->Table().EditCell(0, 0, 4242, 0);
  s->CellChanged(0, 0);
  s->modified = true;         // as the cell editor leaves it
  int asked = 0, answer = 2;  // Cancel
  ui::Dialog::SetModalHook([&](ui::Dialog& d) {
    ++asked;
    d.ClickButton(answer);
  });
  EXPECT_FALSE(Close());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(s->Table().At(0, 0), 4242);
  answer = kIdNoButton;
  EXPECT_TRUE(Close());
  EXPECT_EQ(asked, 2);
  t->Destroy();
  delete t;
}

// Blackjack's close box and then the frame's, clicked while it plays 10^8
// shoes, wait for the run: Q stops it, and then the window closes, and the
// frame asks about its edited data window and closes too.
TEST_F(FrameTest, CloseBoxesClickedDuringALongRunCloseOnceItStops) {
  RecordingFrame& f = Start();
  f.OpenUniWin("");
  TFileMsgWin* data = nullptr;
  for (TFileMsgWin* w : f.dataWindows) data = w ? w : data;
  ASSERT_NE(data, nullptr);
  data->modified = true;
  auto* bj = new TJackWin(nullptr, "blackjack");
  bj->readFlag = bj->writeFlag = false;
  ASSERT_TRUE(bj->Create());
  bj->Show();
  ui::ProcessPendingEvents();
  bj->ManyShoesCount = 100000000;
  const ui::WindowRef game(bj);
  int asked = 0;
  ui::Dialog::SetModalHook([&](ui::Dialog& d) {
    ++asked;
    d.ClickButton(kIdNoButton);
  });

  ui::PostCloseBox(bj);
  ui::PostCloseBox(&f);
  ui::PressStopKeyAfter(0.3);
  bj->DispatchCommand(kCmShoeMany);
  ASSERT_TRUE(ui::CancelStopKey());
  EXPECT_NE(bj->GetCaption().find("aborted"), std::string::npos) << bj->GetCaption();
  // Neither close has run inside the run ...
  EXPECT_EQ(game.Get(), bj);
  EXPECT_TRUE(bj->IsCreated());
  EXPECT_TRUE(f.IsCreated());
  EXPECT_EQ(asked, 0);
  // ... both run once it has returned.
  ui::ProcessPendingEvents();
  ui::ProcessPendingEvents();
  EXPECT_EQ(game.Get(), nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(f.IsCreated());
  delete frame_;
  frame_ = nullptr;
}

// A cell of the one-variable data window clicked and typed into while
// blackjack plays 10^8 shoes: once Q has stopped the run, the click opens
// the cell's editor and the keys typed after it are the editor's, so the
// cell ends with them; the window's close box clicked between the two is
// dropped, as the window system drops input to a window a dialog blocks.
TEST_F(FrameTest, KeysTypedIntoACellClickedDuringALongRunEndInTheCell) {
  RecordingFrame& f = Start();
  f.OpenUniWin("");
  TMatWin* data = nullptr;
  for (TFileMsgWin* w : f.dataWindows) data = w ? dynamic_cast<TMatWin*>(w) : data;
  ASSERT_NE(data, nullptr);
  TJackWin* bj = OpenGame<TJackWin>("blackjack");
  ASSERT_NE(bj, nullptr);
  bj->ManyShoesCount = 100000000;

  const ui::Rect cell = data->CellRect(0, 0);
  ui::PostClick(data, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  ui::PostCloseBox(data);
  for (int vk : {int{'1'}, int{'2'}, int{'3'}, int{ui::kVkReturn}}) ui::SimulateKeyPress(data, vk);
  ui::PressStopKeyAfter(0.3);
  bj->DispatchCommand(kCmShoeMany);
  ASSERT_TRUE(ui::CancelStopKey());
  EXPECT_FALSE(data->CellEditorOpen());
  ui::AnswerModalAfter(5, ui::ModalAnswer::kEscape);  // rather than wait for ever
  const auto start = std::chrono::steady_clock::now();
  while (data->Table().At(0, 0) != 123 &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(6))
    ui::ProcessPendingEvents();
  EXPECT_FALSE(data->CellEditorOpen());
  EXPECT_EQ(data->Table().At(0, 0), 123);
  EXPECT_TRUE(data->IsCreated());
  EXPECT_TRUE(messages.empty());
  data->modified = false;
  bj->Destroy();
  delete bj;
}

// Typed into baccarat while blackjack plays 10^8 shoes: Alt+D, U (Do >
// Number of shoes), then blackjack's own Many shoes key, which stops the
// run. Once the run has returned, baccarat's dialog comes up outside any
// computation and takes the keyboard; blackjack's Many, typed after the
// menu into blackjack, is not that dialog's: it waits until the dialog has
// ended and then runs in blackjack.
TEST_F(FrameTest, AMenuDialogHandedBackAfterARunOpensOutsideAnyRun) {
  Start();
  TJackWin* bj = OpenGame<TJackWin>("blackjack");
  TBaccWin* bacc = OpenGame<TBaccWin>("baccarat");
  ASSERT_TRUE(bj && bacc);
  bj->ManyShoesCount = 100000000;
  const long long baccShoes = bacc->ManyShoesCount;

  ui::SimulateKeyPress(bacc, 'D', false, false, true);
  ui::SimulateKeyPress(bacc, 'U');
  ui::SimulateKeyPress(bj, ui::kVkF1 + 10);  // F11: Many shoes
  ui::PressStopKeyAfter(3);                  // a guard: F11 stops it first
  bj->DispatchCommand(kCmShoeMany);
  EXPECT_FALSE(ui::CancelStopKey());
  // The dialog comes up and takes Escape, as a user's dialog does; no run
  // holds its keys.
  ui::AnswerNextModal(ui::ModalAnswer::kEscape);
  ui::PressStopKeyAfter(1);  // stops blackjack's Many once it runs
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1500))
    ui::ProcessPendingEvents();
  EXPECT_TRUE(ui::CancelStopKey());
  EXPECT_FALSE(ui::AnswerModal(ui::ModalAnswer::kEscape));  // none is left open
  EXPECT_EQ(bacc->ManyShoesCount, baccShoes);
  for (TShoeWin* w : {static_cast<TShoeWin*>(bj), static_cast<TShoeWin*>(bacc)}) {
    w->Destroy();
    delete w;
  }
}

}  // namespace frame_test
