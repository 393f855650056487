// The export protocol as a user meets it: the save dialog and its names, the
// settings dialogs and their checks, the overwrite question, the result
// box, a full disk, and PiCTeX files that TeX reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/full_disk.h"
#include "common/message_log.h"
#include "export/pictex.h"
#include "graph_window.h"
#include "graphics/exportdlgs.h"
#include "platform/dialog.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// A graph window whose exported page holds its coordinate system and a
// text, so every format writes something of the window.
class ExportWin : public TZELWing {
 public:
  ExportWin() : TZELWing(nullptr, "export") {}
  bool DrawTeXPage(ui::DC& dc, int) override { return Draw(dc); }
  bool DrawEpsPage(ui::DC& dc, int) override { return Draw(dc); }
  bool DrawSvgPage(ui::DC& dc, int) override { return Draw(dc); }
  bool Draw(ui::DC& dc) {
    ++pages;
    drawnWithFlag = texExport || epsExport || svgExport;
    DrawAxesAndGrid(dc);
    DrawTickLabels(dc);
    if (!label.empty()) PutText(dc, 40, 40, label, 0, 0, 1, -1, nullptr, false);
    return drawResult;
  }
  std::string label;
  int pages = 0;
  bool drawnWithFlag = false;
  bool drawResult = true;
};

// The user's side of an export: the name typed in the save dialog (none
// cancels), and what each dialog gets: the overwrite question (YNCMBOX)
// is answered yes or no, and the settings dialogs run `settings`.
struct User : MessageLog {
  User() {
    ui::SetFileDialogHook([this](bool save, ui::FileDialogData& d) {
      proposed.push_back(d.fileName);
      EXPECT_TRUE(save);
      if (typed.empty()) return false;
      d.fileName = typed;
      return true;
    });
    ui::Dialog::SetModalHook([this](ui::Dialog& d) {
      if (d.Template().name == "YNCMBOX") {
        ++questions;
        d.ClickButton(overwrite ? 88 : 89);
      } else if (settings) {
        settings(d);
      } else {
        d.ClickButton(1);
      }
    });
  }
  ~User() {
    ui::SetFileDialogHook({});
    ui::Dialog::SetModalHook({});
  }
  std::string typed;
  std::vector<std::string> proposed;
  bool overwrite = true;
  int questions = 0;
  std::function<void(ui::Dialog&)> settings;
};

std::string TempDir() {
  const fs::path dir = fs::temp_directory_path() / ("mv-export-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir.string() + "/";
}

TEST(Export, SaveNamesOverwriteAndResult) {
  const std::string dir = TempDir();
  const std::string file = dir + "plot.eps";
  fs::remove(file);
  GraphWindow w(200, 150, new ExportWin);
  auto* win = static_cast<ExportWin*>(w.w);
  User user;
  user.typed = file;
  const std::string caption = win->GetCaption();

  win->DispatchCommand(kCmExportEps);
  EXPECT_EQ(user.proposed.back(), "noname.eps");
  EXPECT_EQ(user.messages, std::vector<std::string>{"EPS file saved"});
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(win->drawnWithFlag);
  EXPECT_FALSE(win->Exporting()) << "the flag is set only while the page is written";
  EXPECT_EQ(win->exportSink, nullptr);
  EXPECT_EQ(user.questions, 0);
  // The next dialog proposes the bare name, in the dialog's own folder.
  EXPECT_EQ(win->epsBaseName, "plot");
  EXPECT_EQ(win->GetCaption(), caption);

  // The second export to the same name asks; No leaves the file as it was.
  WriteBytes(file, "old");
  user.overwrite = false;
  user.messages.clear();
  win->DispatchCommand(kCmExportEps);
  EXPECT_EQ(user.proposed.back(), "plot.eps");
  EXPECT_EQ(user.questions, 1);
  EXPECT_EQ(user.messages, std::vector<std::string>{"cannot save file"});
  EXPECT_EQ(ReadBytes(file), "old");
  EXPECT_FALSE(win->overwriteConfirmed);

  user.overwrite = true;
  user.messages.clear();
  win->DispatchCommand(kCmExportEps);
  EXPECT_EQ(user.questions, 2);
  EXPECT_EQ(user.messages, std::vector<std::string>{"EPS file saved"});
  EXPECT_EQ(ReadBytes(file).rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u);

  // A page the window could not draw is a failed save, and writes nothing.
  fs::remove(file);
  win->drawResult = false;
  user.messages.clear();
  win->DispatchCommand(kCmExportEps);
  EXPECT_EQ(user.messages, std::vector<std::string>{"cannot save file"});
  EXPECT_FALSE(fs::exists(file));
  fs::remove_all(dir);
}

TEST(Export, TypedNamesAreCompletedNeverDropped) {
  const std::string dir = TempDir() + "x.eps.d/";
  fs::create_directories(dir);
  // After a save the base name is the bare file name, for the next dialog.
  struct Case {
    std::string typed;
    std::string written;  // "" when nothing is written
    std::string base;
  } cases[] = {
      {dir + "a.eps", dir + "a.eps", "a"},
      {dir + "B.EPS", dir + "B.eps", "B"},  // capitals: taken as the extension
      {dir + "c", dir + "c.eps", "c"},      // completed
      {dir + "d.png", dir + "d.png.eps", "d"},
      {"", "", "noname"},  // cancelled: nothing changes
  };
  for (const Case& c : cases) {
    GraphWindow w(120, 90, new ExportWin);
    User user;
    user.typed = c.typed;
    w->DispatchCommand(kCmExportEps);
    EXPECT_EQ(w->epsBaseName, c.base) << c.typed;
    if (!c.written.empty()) {
      EXPECT_TRUE(fs::exists(c.written)) << c.typed;
      EXPECT_EQ(user.messages, std::vector<std::string>{"EPS file saved"}) << c.typed;
    } else {
      EXPECT_TRUE(user.messages.empty());
    }
  }
  EXPECT_FALSE(fs::exists(TempDir() + "x.eps")) << "the folder's name was cut";
  fs::remove_all(TempDir());
}

// One settings dialog answered several times in a row, as a user corrects
// a refused entry; the messages of each attempt are kept.
struct Attempt {
  std::vector<std::pair<int, std::string>> texts;
  int radio = 0;  // a kind radio to check, 0 for none
};

// A refused entry shows its message and keeps the dialog: closedAfter gets
// whether each OK closed it (no message).
void Answer(User& user, std::vector<Attempt> attempts, std::vector<bool>* closedAfter) {
  user.settings = [&user, attempts, closedAfter](ui::Dialog& d) {
    for (const Attempt& a : attempts) {
      for (const auto& [id, text] : a.texts) d.SetItemText(id, text);
      if (a.radio)
        for (int r = kIdTeXKindFirst; r < kIdTeXKindFirst + 4; ++r)
          d.CheckDlgButton(r, r == a.radio ? ui::kChecked : ui::kUnchecked);
      const std::size_t before = user.messages.size();
      d.ClickButton(1);
      closedAfter->push_back(user.messages.size() == before);
      if (closedAfter->back()) return;
    }
    d.ClickButton(2);
  };
}

TEST(Export, SettingsDialogsRefuseBadEntriesAndStayOpen) {
  const std::string dir = TempDir();
  struct Case {
    int command;
    std::vector<Attempt> attempts;
    std::vector<std::string> messages;
    std::vector<bool> closed;
  } cases[] = {
      {kCmExportSvg,
       {{{{211, "9"}, {212, "300"}}}, {{{211, "10"}}}},
       {"out of bounds", "SVG file saved"},
       {false, true}},
      {kCmExportSvg, {{{{212, "99999999999"}}}}, {"out of bounds"}, {false}},
      {kCmExportTeX,
       {{{{212, "256"}}, kIdTeXKindFirst + 0}, {{}, kIdTeXKindFirst + 2}},
       {"out of bounds", "TeX file saved"},
       {false, true}},
      {kCmExportTeX, {{{{212, "256"}}, kIdTeXKindFirst + 1}}, {"out of bounds"}, {false}},
      {kCmExportTeX,
       {{{{211, "0.09"}}}, {{{211, "0.1"}}}},
       {"inconsistent data", "TeX file saved"},
       {false, true}},
      {kCmExportTeX, {{{{211, "1e9"}}}}, {"out of bounds"}, {false}},
  };
  for (const Case& c : cases) {
    GraphWindow w(200, 150, new ExportWin);
    User user;
    user.typed = dir + "set";
    std::vector<bool> closed;
    Answer(user, c.attempts, &closed);
    w->DispatchCommand(c.command);
    EXPECT_EQ(user.messages, c.messages) << c.command;
    EXPECT_EQ(closed, c.closed) << c.command;
  }
  fs::remove_all(dir);
}

TEST(Export, SvgDialogShowsTheDrawingSizeAndStoresTheNewOne) {
  const std::string dir = TempDir();
  GraphWindow w(200, 150, new ExportWin);
  User user;
  user.typed = dir + "s.svg";
  std::string shown, caption;
  user.settings = [&](ui::Dialog& d) {
    shown = d.GetItemText(211) + "x" + d.GetItemText(212);
    caption = d.GetCaption();
    d.SetItemText(211, "640");
    d.ClickButton(1);
  };
  w->DispatchCommand(kCmExportSvg);
  EXPECT_EQ(shown, "200x150");
  EXPECT_EQ(caption, "SVG settings");
  EXPECT_EQ(w->svgWidth, 640);
  EXPECT_EQ(w->svgHeight, 150);
  EXPECT_NE(ReadBytes(dir + "s.svg").find("width=\"640\""), std::string::npos);
  fs::remove_all(dir);
}

TEST(Export, PiCTeXHeaderKeepsTheScreensProportions) {
  const std::string dir = TempDir();
  GraphWindow w(400, 300, new ExportWin);
  w->SetView(0, 0, 5, 5, true);
  User user;
  user.typed = dir + "units";
  user.settings = [](ui::Dialog& d) {
    EXPECT_EQ(d.GetItemText(211), "8.00");
    EXPECT_EQ(d.GetItemText(212), "1");
    d.SetItemText(212, "3");
    d.ClickButton(1);
  };
  w->DispatchCommand(kCmExportTeX);
  const std::string tex = ReadBytes(dir + "units.tex");
  EXPECT_EQ(tex.rfind("\\font\\fiverm = cmr5\r\n\\setbox3=\\vbox{\r\n\\beginpicture\r\n", 0), 0u);
  EXPECT_NE(tex.find("\\setcoordinatesystem units <0.8cm,0.6cm>\r\n"), std::string::npos);
  EXPECT_EQ(tex.substr(tex.size() - 14), "\\endpicture}\r\n");
  fs::remove_all(dir);
}

TEST(Export, FullDiskKeepsTheOldFileAndSaysSo) {
  FullDisk disk;
  ASSERT_TRUE(disk.Valid());
  const std::string file = disk.Dir() + "keep.bmp";
  WriteBytes(file, "old picture");
  GraphWindow w(150, 100, new ExportWin);
  User user;
  user.typed = file;
  disk.Fill();
  w->DispatchCommand(kCmExportBmp);
  disk.Free();
  EXPECT_EQ(user.messages, std::vector<std::string>{"cannot save file"});
  EXPECT_EQ(ReadBytes(file), "old picture");
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"keep.bmp"}) << "no temporary file left";
  // With room again the same export works.
  user.messages.clear();
  w->DispatchCommand(kCmExportBmp);
  EXPECT_EQ(user.messages, std::vector<std::string>{"BMP file saved"});
  EXPECT_EQ(ReadBytes(file).substr(0, 2), "BM");
}

// --- PiCTeX files through TeX ---

bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs TeX on main in dir; the log's error lines when it fails.
std::string RunTeX(const std::string& program, const std::string& dir, const std::string& main) {
  const std::string cmd = "cd '" + dir + "' && " + program +
                          " -interaction=nonstopmode -halt-on-error " + main + " >/dev/null 2>&1";
  if (std::system(cmd.c_str()) == 0) return "";
  const std::string log = ReadBytes(dir + fs::path(main).stem().string() + ".log");
  const auto bang = log.find("\n!");
  return bang == std::string::npos ? "failed" : log.substr(bang, 300);
}

TEST(Export, EveryPiCTeXKindCompiles) {
  if (!Have("tex") || !Have("pdflatex")) GTEST_SKIP() << "TeX is not installed";
  const std::string dir = TempDir();
  // How each kind is used: kinds 0 and 1 fill box 4, kind 3 needs pictex read.
  const struct {
    int kind;
    const char* program;
    const char* wrapper;
  } kinds[] = {
      {0, "tex", "\\input pictex\n\\input pic0\n\\box4\n\\bye\n"},
      {1, "pdflatex",
       "\\documentclass{article}\n\\begin{document}\n\\input{pic1}\n\\box4\n\\end{document}\n"},
      {2, "tex", "\\input pic2\n\\bye\n"},
      {3, "tex", "\\input pictex\n\\input pic3\n\\bye\n"},
  };
  for (const auto& k : kinds) {
    GraphWindow w(300, 200, new ExportWin);
    auto* win = static_cast<ExportWin*>(w.w);
    win->axesOn = true;
    win->arrowsOn = true;
    win->xPi = true;
    win->gridFlags = 15 | 32 | 64;  // a dotted polar grid too
    win->label = "50% of {x_1^2} & #2 ~ $3 \\relax \xE9t\xE9 \xB0 \x96 (a<b>)";
    User user;
    user.typed = dir + "pic" + std::to_string(k.kind);
    user.settings = [&](ui::Dialog& d) {
      d.SetItemText(212, "4");
      for (int r = 0; r < 4; ++r)
        d.CheckDlgButton(kIdTeXKindFirst + r, r == k.kind ? ui::kChecked : ui::kUnchecked);
      d.ClickButton(1);
    };
    w->DispatchCommand(kCmExportTeX);
    ASSERT_EQ(user.messages, std::vector<std::string>{"TeX file saved"});
    const std::string main = "main" + std::to_string(k.kind) + ".tex";
    WriteBytes(dir + main, k.wrapper);
    EXPECT_EQ(RunTeX(k.program, dir, main), "") << "kind " << k.kind;
  }
  fs::remove_all(dir);
}

TEST(Export, PiCTeXCompilesForAnyWindow) {
  if (!Have("tex")) GTEST_SKIP() << "TeX is not installed";
  const std::string dir = TempDir();
  // A time plot's window near 1e9, one a millionth wide, one a million wide
  // with three decimals, and one of plain size.
  const struct {
    Real cx, cy, hx, hy;
    int decimals;
  } windows[] = {
      {10, 1e9L, 10, 2e-4L, 2},
      {0, 0, 1e-6L, 1e-6L, 0},
      {-3e5L, 4e8L, 1e6L, 5e5L, 3},
      {0, 0, 5, 5, 5},
  };
  int n = 0;
  for (const auto& v : windows) {
    SCOPED_TRACE(n);
    GraphWindow w(300, 200, new ExportWin);
    auto* win = static_cast<ExportWin*>(w.w);
    win->numberFormat.decimals = v.decimals;
    win->SetView(v.cx, v.cy, v.hx, v.hy, false);
    win->axesOn = true;
    win->gridFlags = 15;
    win->label = "label";
    User user;
    const std::string name = "far" + std::to_string(n++);
    user.typed = dir + name;
    user.settings = [&](ui::Dialog& d) {
      for (int r = 0; r < 4; ++r)
        d.CheckDlgButton(kIdTeXKindFirst + r, r == kTeXCompilable ? ui::kChecked : ui::kUnchecked);
      d.ClickButton(1);
    };
    w->DispatchCommand(kCmExportTeX);
    ASSERT_EQ(user.messages, std::vector<std::string>{"TeX file saved"});
    const std::string tex = ReadBytes(dir + name + ".tex");
    EXPECT_EQ(tex.find("cm,0.0cm>"), std::string::npos) << "a unit rounded to nothing";
    WriteBytes(dir + "main" + name + ".tex", "\\input " + name + "\n\\bye\n");
    EXPECT_EQ(RunTeX("tex", dir, "main" + name + ".tex"), "") << tex.substr(0, 600);
  }
  fs::remove_all(dir);
}

}  // namespace
