// The multi-variable data window and its 2-D plots driven as a user drives
// them: plots made through their column dialog, restricted in the plot
// inventory, matrix files with plots saved and read back byte for byte,
// damaged plot sections refused, the univariate copy and the close
// questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/file_answer.h"
#include "common/file_bytes.h"
#include "common/fixed_pitch.h"
#include "common/message_log.h"
#include "core/pathtext.h"
#include "core/window_slots.h"
#include "framework/textwin.h"
#include "multivar/scatter_dialogs.h"
#include "multivar/tbivwin.h"
#include "multivar/tscat2win.h"
#include "multivar/tscat3win.h"
#include "multivar_fixture.h"
#include "onevar/tuniwin.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/resources.h"
#include "platform/testing.h"
#include "platform/text.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace bivwin_test {

namespace {

using multivar_fixture::Message;

// Answers each modal dialog in turn: controls set by id (lists and combos
// by item index, a list of several choices once per item), then a button;
// a dialog its button leaves open is cancelled, as a user gives up.
struct Answers : MessageLog {
  struct Answer {
    std::vector<std::pair<int, std::string>> set;
    int button = 1;
  };
  explicit Answers(std::vector<Answer> answers) : answers_(std::move(answers)) {
    ui::Dialog::SetModalHook([this](ui::Dialog& d) {
      templates.push_back(d.Template().name);
      if (next_ >= answers_.size()) return d.ClickButton(2);
      const Answer& a = answers_[next_++];
      for (const auto& [id, text] : a.set) {
        ui::Control* c = d.GetItem(id);
        if (!c) continue;
        if (c->Kind() == ui::ControlKind::kListBox || c->Kind() == ui::ControlKind::kComboBox)
          c->SetSelIndex(std::stoi(text));
        else
          d.SetItemText(id, text);
      }
      d.ClickButton(a.button);
      if (!d.HasEnded()) {
        stayedOpen.push_back(d.Template().name);
        d.ClickButton(2);
      }
    });
  }
  ~Answers() { ui::Dialog::SetModalHook({}); }
  std::vector<std::string> templates;
  std::vector<std::string> stayedOpen;

 private:
  std::vector<Answer> answers_;
  std::size_t next_ = 0;
};

// A data window of 6 rows x 3 columns: x = 1..6, y = 2x, z = x^2.
struct Biv {
  explicit Biv(const std::string& name = "data.fma") : w(new TBivWin(nullptr, name)) {
    w->readFlag = false;
    w->writeFlag = false;
    w->Create();
    w->Show();
    w->MoveWindow(0, 0, 640, 420);
    std::vector<Real> cells;
    for (int r = 1; r <= 6; ++r) cells.insert(cells.end(), {Real(r), Real(2 * r), Real(r * r)});
    w->Table().Assign(6, 3, cells, {});
    w->Table().SetDefaultHeadings();
    w->DataChanged(true, true);
    w->modified = false;
    Settle();
  }
  ~Biv() {
    if (!w) return;
    w->Destroy();
    delete w;
  }
  TBivWin* operator->() const { return w; }
  static void Settle() {
    for (int i = 0; i < 4; ++i) ui::ProcessPendingEvents();
  }
  // Plot `letter` with x column 0 and the vertical columns given.
  void MakePlot(int letter, std::vector<int> ys) {
    Answers::Answer a{{{295, "0"}}};
    for (int y : ys) a.set.push_back({296, std::to_string(y)});
    Answers answers({a});
    w->DispatchCommand(kCmScatter2First + letter);
    Settle();
  }
  TScat2Win* Plot(int letter) const { return w->PlotWindows[letter]; }
  TBivWin* w;
};

std::string TempPath(const std::string& name) {
  return Home() + name;
}

}  // namespace

TEST(BivWin, MainMenuMakesTheMultiVariableWindow) {
  Biv b;
  EXPECT_EQ(b->menuName, "BIVMENU");
  EXPECT_EQ(b->helpNames[1], "mv2.ini");
  ASSERT_NE(b->UnivariateCopy, nullptr);
  EXPECT_FALSE(b->UnivariateCopy->IsVisible());
}

TEST(BivWin, DataTableHelpNamesOnlyItsOwnEditCommands) {
  Biv b;
  b->DispatchCommand(kCmHelpMain);
  ASSERT_NE(b->HelpWindow(), nullptr);
  const std::string text = b->HelpWindow()->Text();
  EXPECT_NE(text.find("Edit > Exchange columns"), std::string::npos) << text;
  EXPECT_NE(text.find("Edit > Sort whole array"), std::string::npos);
  for (const char* absent : {"New shape", "Transpose"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

TEST(BivWin, ColumnDialogMakesPlotsAndOkWithoutColumnStays) {
  Biv b;
  {
    // OK with no vertical column says so and the dialog stays; cancel.
    Answers answers({{{{295, "0"}}}});
    b->DispatchCommand(kCmScatter2First);
    EXPECT_EQ(answers.stayedOpen, std::vector<std::string>{"SCAT2"});
    EXPECT_EQ(answers.messages, std::vector<std::string>{Message(msg::MakeSelection)});
  }
  EXPECT_EQ(b->Table().plots[0], nullptr);
  b.MakePlot(0, {1, 2});
  const ScatterInventory* inv = b->Table().plots[0].get();
  ASSERT_NE(inv, nullptr);
  EXPECT_EQ(inv->plotCount, 2);
  EXPECT_EQ(inv->xColumns[0], 0);
  EXPECT_EQ(inv->yColumns[0], 1);
  EXPECT_EQ(inv->yColumns[1], 2);
  ASSERT_NE(b.Plot(0), nullptr);
  EXPECT_TRUE(b.Plot(0)->IsVisible());
  EXPECT_TRUE(b->modified);
  EXPECT_EQ(b.Plot(0)->GetCaption().rfind("scatter plot#1 [data", 0), 0u);
  // y = 2x is perfectly correlated; the extremes cover both plots.
  EXPECT_NEAR(static_cast<double>(inv->correlations[0]), 1.0, 1e-15);
  EXPECT_EQ(b.Plot(0)->DataExtremes[0].y, 1);
  EXPECT_EQ(b.Plot(0)->DataExtremes[1].y, 36);
}

TEST(BivWin, RestrictionsAreStrictAndAnEmptyOneIsRefused) {
  Biv b;
  b.MakePlot(0, {1});
  TScat2Win* p = b.Plot(0);
  p->DispatchCommand(kCmInventory);
  TSPListDlg* dlg = p->InventoryDialog.get();
  ASSERT_NE(dlg, nullptr);
  MessageLog log;
  // Rows whose x lies strictly between 2 and 5: 3 and 4; the bounds' own
  // rows are left out.
  dlg->GetItem(295)->SetSelIndex(0);
  dlg->SetItemText(211, "2");
  dlg->SetItemText(212, "2+3");
  dlg->ClickButton(522);
  EXPECT_EQ(p->ActiveRows(), (std::vector<int>{2, 3}));
  EXPECT_EQ(p->DataExtremes[0].x, 3);
  // lower >= upper: refused, nothing stored.
  dlg->SetItemText(211, "5");
  dlg->SetItemText(212, "5");
  dlg->ClickButton(522);
  EXPECT_EQ(b->Table().plots[0]->lowerBounds[0], 2);
  // No row passes: said, and the plot does not fall back to all rows.
  dlg->SetItemText(211, "100");
  dlg->SetItemText(212, "200");
  dlg->ClickButton(522);
  EXPECT_TRUE(p->ActiveRows().empty());
  EXPECT_EQ(p->EmptyReason, msg::NotEnoughData);
  EXPECT_EQ(log.messages,
            (std::vector<std::string>{Message(msg::Inconsistent), Message(msg::NotEnoughData)}));
  dlg->ClickButton(599);
  EXPECT_EQ(p->ActiveRows().size(), 6u);
}

TEST(BivWin, BothInventoriesRefuseAnEmptyRestrictionSayWhenNoRowIsLeftAndClose) {
  Biv b;
  b.MakePlot(0, {1});
  {
    Answers answers({{{{295, "0"}, {296, "1"}, {297, "2"}}}});
    b->DispatchCommand(kCmScatter3First);
  }
  ASSERT_NE(b->Plot3Windows[0], nullptr);
  for (TScatterPlotWin* p : {static_cast<TScatterPlotWin*>(b.Plot(0)),
                             static_cast<TScatterPlotWin*>(b->Plot3Windows[0])}) {
    SCOPED_TRACE(p->Dimensions());
    b->modified = false;
    p->DispatchCommand(kCmInventory);
    TSPListDlg* dlg = p->InventoryDialog.get();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->IsVisible());
    MessageLog log;
    dlg->GetItem(295)->SetSelIndex(0);
    dlg->SetItemText(211, "5");
    dlg->SetItemText(212, "5");
    dlg->ClickButton(522);
    EXPECT_EQ(p->Inventory->restrictionColumns[0], -1);
    EXPECT_FALSE(b->modified);
    dlg->SetItemText(211, "100");
    dlg->SetItemText(212, "200");
    dlg->ClickButton(522);
    EXPECT_TRUE(p->ActivePlotEmpty());
    EXPECT_TRUE(b->modified);
    EXPECT_EQ(log.messages,
              (std::vector<std::string>{Message(msg::Inconsistent), Message(msg::NotEnoughData)}));
    dlg->ClickButton(357);
    EXPECT_FALSE(dlg->IsVisible());
  }
}

TEST(BivWin, InventoryAddsDeletesAndTheLastDeleteDropsThePlot) {
  Biv b;
  b.MakePlot(1, {1});
  TScat2Win* p = b.Plot(1);
  p->DispatchCommand(kCmInventory);
  TSPListDlg* dlg = p->InventoryDialog.get();
  MessageLog log;
  dlg->GetItem(293)->SetSelIndex(1);
  dlg->ClickButton(53);  // column 2 is plotted already
  dlg->GetItem(293)->SetSelIndex(2);
  dlg->ClickButton(53);
  EXPECT_EQ(b->Table().plots[1]->plotCount, 2);
  EXPECT_EQ(log.messages, std::vector<std::string>{Message(msg::Duplicate)});
  dlg->GetItem(291)->SetSelIndex(0);
  dlg->ClickButton(52);
  EXPECT_EQ(b->Table().plots[1]->plotCount, 1);
  EXPECT_EQ(b->Table().plots[1]->yColumns[0], 2);
  dlg->ClickButton(52);
  Biv::Settle();
  EXPECT_EQ(b->Table().plots[1], nullptr);
  EXPECT_EQ(b.Plot(1), nullptr);
  // Closing the data window right after a discard, before the events ran.
  b.MakePlot(2, {1});
  b.Plot(2)->DispatchCommand(kCmInventory);
  b.Plot(2)->InventoryDialog->ClickButton(52);
  EXPECT_EQ(b.Plot(2), nullptr);
  b->Destroy();
  delete b.w;
  b.w = nullptr;
  Biv::Settle();
}

TEST(BivWin, CellEditsReachThePlotAndSwapDisablesZoomAndShift) {
  Biv b;
  b.MakePlot(0, {1});
  TScat2Win* p = b.Plot(0);
  b->Table().EditCell(5, 1, 100, 0);
  b->CellChanged(5, 1);
  EXPECT_EQ(p->DataExtremes[1].y, 100);
  EXPECT_TRUE(p->ExecuteMenuCommand(107));
  p->DispatchCommand(kCmSwapAxes);
  EXPECT_TRUE(p->SwapAxes);
  for (int id : {106, 107, 322, 323, 324, 325}) EXPECT_FALSE(p->ExecuteMenuCommand(id)) << id;
  // The fits work with the axes exchanged.
  for (int id : {572, 581, 575, 651}) EXPECT_TRUE(p->ExecuteMenuCommand(id)) << id;
}

TEST(BivWin, FileWithPlotsGoesBackByteForByteAndRebuildsItsWindows) {
  const std::string path = TempPath("plots.fma");
  const std::string again = TempPath("plots-again.fma");
  {
    Biv b("plots.fma");
    b.MakePlot(0, {1, 2});
    b.MakePlot(4, {2});
    TScat2Win* p = b.Plot(0);
    p->numberFormat.decimals = 3;
    p->DispatchCommand(kCmShowR);
    p->DispatchCommand(kCmShowCentroid);
    p->DispatchCommand(107);  // zoom in: chosen corners
    TextItem t;
    t.SetText("note");
    t.box = {1, 2, 3, 4};
    p->texts.push_back(t);
    // A 3-D plot C with its observer moved and its surface shown.
    {
      Answers answers({{{{295, "0"}, {296, "1"}, {297, "2"}}}});
      b->DispatchCommand(kCmScatter3First + 2);
    }
    ASSERT_NE(b->Plot3Windows[2], nullptr);
    b->Plot3Windows[2]->DispatchCommand(606);  // observer out
    b->Plot3Windows[2]->DispatchCommand(855);
    b->SetFileName(path);
    ASSERT_TRUE(b->WriteFile());
  }
  const std::string bytes = ReadBytes(path);
  Biv c("other.fma");
  c->SetFileName(path);
  ASSERT_LE(c->LoadFile(), 0);
  ASSERT_NE(c.Plot(0), nullptr);
  ASSERT_NE(c.Plot(4), nullptr);
  EXPECT_FALSE(c.Plot(0)->IsVisible());
  EXPECT_EQ(c.Plot(0)->numberFormat.decimals, 3);
  EXPECT_FALSE(c.Plot(0)->ShowR);
  EXPECT_TRUE(c.Plot(0)->ShowCentroid);
  EXPECT_TRUE(c.Plot(0)->userCorners);
  ASSERT_EQ(c.Plot(0)->texts.size(), 1u);
  EXPECT_NE(c->Table().plots[kPlotLetters + 2], nullptr);
  ASSERT_NE(c->Plot3Windows[2], nullptr);
  EXPECT_FALSE(c->Plot3Windows[2]->IsVisible());
  EXPECT_TRUE(c->Plot3Windows[2]->ShowSurface);
  c->SetFileName(again);
  ASSERT_TRUE(c->WriteFile());
  EXPECT_EQ(ReadBytes(again), bytes);
  std::filesystem::remove(path);
  std::filesystem::remove(again);
}

// Only making a plot is a change of the data: a plot the file holds,
// shown from the Stats menu and left alone, asks nothing when its data
// window closes, the first time and when shown again.
TEST(BivWin, ASavedPlotOnlyShownAsksNothing) {
  const std::string path = TempPath("shown-plots.fma");
  {
    Biv b("shown-plots.fma");
    b.MakePlot(0, {1, 2});
    Answers answers({{{{295, "0"}, {296, "1"}, {297, "2"}}}});
    b->DispatchCommand(kCmScatter3First);
    b->SetFileName(path);
    ASSERT_TRUE(b->WriteFile());
  }
  const struct {
    const char* name;
    std::vector<int> commands;
  } cases[] = {
      {"2D plots > A", {kCmScatter2First}},
      {"3D plots > A", {kCmScatter3First}},
      {"both, each twice",
       {kCmScatter2First, kCmScatter3First, kCmScatter2First, kCmScatter3First}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Biv d("other.fma");
    d->SetFileName(path);
    ASSERT_LE(d->LoadFile(), 0);
    Biv::Settle();
    for (int command : c.commands) {
      Answers none({});
      d->DispatchCommand(command);
      Biv::Settle();
      EXPECT_EQ(none.templates, std::vector<std::string>{});  // no column dialog
      const TBasWin* shown =
          command == kCmScatter2First ? static_cast<TBasWin*>(d.Plot(0)) : d->Plot3Windows[0];
      ASSERT_TRUE(shown && shown->IsVisible());
    }
    Answers answers({{{}, 2}});
    EXPECT_TRUE(d->CanClose());
    EXPECT_EQ(answers.templates, std::vector<std::string>{});
  }
  std::filesystem::remove(path);
}

// Each plot comes back where it was saved, position and size, however
// often its file is opened and saved again.
TEST(BivWin, EachPlotComesBackWhereItWasSaved) {
  const std::string path = TempPath("placed-plots.fma");
  const struct {
    const char* name;
    int command;
    WindowPlacement place;
    TBasWin* (*window)(TBivWin&);
  } plots[] = {
      {"2D plots > A",
       kCmScatter2First,
       {70, 60, 610, 330, 0},
       [](TBivWin& b) -> TBasWin* { return b.PlotWindows[0]; }},
      {"3D plots > C",
       kCmScatter3First + 2,
       {90, 80, 500, 410, 0},
       [](TBivWin& b) -> TBasWin* { return b.Plot3Windows[2]; }},
  };
  {
    Biv b("placed-plots.fma");
    b.MakePlot(0, {1, 2});
    {
      Answers answers({{{{295, "0"}, {296, "1"}, {297, "2"}}}});
      b->DispatchCommand(kCmScatter3First + 2);
    }
    for (const auto& p : plots) {
      TBasWin* w = p.window(*b.w);
      ASSERT_NE(w, nullptr) << p.name;
      w->PlaceWindow(p.place.x, p.place.y, p.place.width, p.place.height, 0);
    }
    Biv::Settle();
    b->SetFileName(path);
    ASSERT_TRUE(b->WriteFile());
  }
  for (int round = 0; round < 3; ++round) {
    Biv c("other.fma");
    c->SetFileName(path);
    ASSERT_LE(c->LoadFile(), 0);
    for (const auto& p : plots) {
      SCOPED_TRACE(std::string(p.name) + ", round " + std::to_string(round));
      Answers none({});
      c->DispatchCommand(p.command);
      Biv::Settle();
      TBasWin* w = p.window(*c.w);
      ASSERT_TRUE(w && w->IsVisible());
      WindowPlacement now;
      w->GetPlacement(now);
      EXPECT_EQ(now, p.place) << now.x << "," << now.y << " " << now.width << "x" << now.height;
    }
    ASSERT_TRUE(c->WriteFile());
  }
  std::filesystem::remove(path);
}

TEST(BivWin, DamagedPlotSectionsLeaveTheWindowAsItWas) {
  const std::string path = TempPath("damaged.fma");
  {
    Biv b;
    b.MakePlot(0, {1});
    b->SetFileName(path);
    ASSERT_TRUE(b->WriteFile());
  }
  const std::string good = ReadBytes(path);
  Biv c("mine.fma");
  c.MakePlot(2, {2});
  const std::vector<Real> cells = c->Table().Cells();
  MessageLog log;
  // Cut inside the settings blocks, and a present byte of 7 for letter A.
  const std::size_t settingsAt = good.size() - 2 * (2 + kPlotLetters) - kScatter2BlockSize;
  std::string badPresent = good;
  badPresent[settingsAt + 2] = 7;
  for (const std::string& bad : {good.substr(0, good.size() - 100), badPresent}) {
    WriteBytes(path, bad);
    c->SetFileName(path);
    EXPECT_GT(c->LoadFile(), 0);
    EXPECT_EQ(c->Table().Cells(), cells);
    ASSERT_NE(c.Plot(2), nullptr);
    EXPECT_NE(c->Table().plots[2], nullptr);
    EXPECT_EQ(c->Table().plots[0], nullptr);
  }
  std::filesystem::remove(path);
}

TEST(BivWin, APlotWindowThatCannotOpenIsTheLoadsCodeAndTheDataStay) {
  const std::string path = TempPath("noslot.fma");
  {
    Biv b;
    b.MakePlot(1, {1});
    b->SetFileName(path);
    ASSERT_TRUE(b->WriteFile());
  }
  Biv c("mine.fma");
  const WindowSlotTable saved = WindowSlots;
  for (std::int32_t& s : WindowSlots)
    if (s < 1) s = kSlotWindow;
  c->SetFileName(path);
  const MsgCode code = c->LoadFile();
  WindowSlots = saved;
  EXPECT_EQ(code, msg::TooManyWindows);
  EXPECT_TRUE(c->loadKept);
  EXPECT_EQ(c->FileName(), path);
  EXPECT_NE(c->Table().plots[1], nullptr);
  EXPECT_EQ(c.Plot(1), nullptr);
  std::filesystem::remove(path);
}

TEST(BivWin, ALoadOpensThePlotsLetterByLetterWhileSlotsLast) {
  const std::string path = TempPath("order.fma");
  {
    Biv b;
    b.MakePlot(0, {1});
    b.MakePlot(1, {1});
    Answers answers({{{{295, "0"}, {296, "1"}, {297, "2"}}}});
    b->DispatchCommand(kCmScatter3First + 0);
    ASSERT_NE(b->Plot3Windows[0], nullptr);
    b->SetFileName(path);
    ASSERT_TRUE(b->WriteFile());
  }
  Biv c("mine.fma");
  // Two free slots: the 2-D and 3-D plots of A take them, B's 2-D plot none.
  const WindowSlotTable saved = WindowSlots;
  int free = 0;
  for (std::int32_t& s : WindowSlots)
    if (s < 1 && ++free > 2) s = kSlotWindow;
  c->SetFileName(path);
  const MsgCode code = c->LoadFile();
  WindowSlots = saved;
  EXPECT_EQ(code, msg::TooManyWindows);
  EXPECT_NE(c.Plot(0), nullptr);
  EXPECT_NE(c->Plot3Windows[0], nullptr);
  EXPECT_EQ(c.Plot(1), nullptr);
  EXPECT_NE(c->Table().plots[1], nullptr);
  std::filesystem::remove(path);
}

TEST(BivWin, ConvertToUnivariateCopiesTheColumnRange) {
  Biv b;
  struct Case {
    std::string first, last;
    int cols;
    MsgCode code;
  };
  for (const Case& k :
       {Case{"3", "2", 2, 0}, Case{"2", "2", 1, 0}, Case{"0", "2", 1, 6}, Case{"1", "4", 1, 6}}) {
    SCOPED_TRACE(k.first + ".." + k.last);
    Answers answers({{{{211, k.first}, {212, k.last}}}});
    b->DispatchCommand(kCmConvertUnivariate);
    if (k.code) {
      EXPECT_EQ(answers.messages, std::vector<std::string>{Message(k.code)});
      continue;
    }
    EXPECT_TRUE(answers.messages.empty());
    TUniWinX* u = b->UnivariateCopy;
    ASSERT_EQ(u->Table().Cols(), k.cols);
    ASSERT_EQ(u->Table().Rows(), 6);
    EXPECT_TRUE(u->IsVisible());
    // The copy starts at column 2 (y = 2x) in both cases.
    EXPECT_EQ(u->Table().At(5, 0), 12);
    if (k.cols == 2) {
      EXPECT_EQ(u->Table().At(5, 1), 36);
    }
  }
}

TEST(BivWin, ClosingAsksAboutTheCopyAndThePlots) {
  Biv b;
  {
    Answers answers({{{{211, "1"}, {212, "2"}}}});
    b->DispatchCommand(kCmConvertUnivariate);
  }
  b->UnivariateCopy->modified = true;
  b->modified = false;
  {
    // Cancel at the copy's question keeps everything.
    Answers answers({{{}, 2}});
    EXPECT_FALSE(b->CanClose());
    EXPECT_EQ(answers.templates.size(), 1u);
  }
  b->UnivariateCopy->modified = false;
  b.MakePlot(0, {1});
  b->modified = false;
  b.Plot(0)->DispatchCommand(kCmShowCentroid);  // a plot change is a data change
  {
    Answers answers({{{}, 2}});
    EXPECT_FALSE(b->CanClose());
    EXPECT_EQ(answers.templates.size(), 1u);
  }
}

TEST(BivWin, SettingsFileRestoresAFillModeItCanUse) {
  // The fill mode stored by one window and read by the next: the random
  // fills it cannot make come back as uniform.
  for (auto [stored, want] : {std::pair{3, 1}, std::pair{4, 1}, std::pair{2, 2}, std::pair{0, 0}}) {
    auto* w = new TBivWin(nullptr, "s.fma");
    w->readFlag = false;
    w->Create();
    w->fill.mode = stored;
    w->Destroy();
    delete w;
    auto* r = new TBivWin(nullptr, "s.fma");
    r->writeFlag = false;
    r->Create();
    EXPECT_TRUE(r->settingsRead);
    EXPECT_EQ(r->fill.mode, want) << stored;
    r->Destroy();
    delete r;
  }
  std::filesystem::remove(Home() + "mv2.ini");
}

TEST(BivWin, SavingUnderANewNameRecaptionsThePlots) {
  Biv b;
  b.MakePlot(0, {1});
  const std::string path = TempPath("renamed.fma");
  FileAnswer file(path);
  MessageLog log;
  b->DispatchCommand(58);
  EXPECT_EQ(b.Plot(0)->GetCaption(), "scatter plot#1 [renamed]");
  std::filesystem::remove(path);
}

// File > Save As with a name in characters the code page lacks writes
// exactly that file (a file called "???.fma" stays as it was), captions the
// window with the name, and the file opens again from a folder named in
// Greek.
TEST(BivWin, SaveAsAndOpenKeepNamesOutsideTheCodePage) {
  const std::string name = "\xE6\x95\xB0\xE6\x8D\xAE\xCE\x94";  // 数据Δ
  const std::string greek =
      Home() + "\xCE\x94\xCE\xB5\xCE\xB4\xCE\xBF\xCE\xBC\xCE\xAD\xCE\xBD\xCE\xB1";
  std::filesystem::create_directories(greek);
  WriteBytes(TempPath("???.fma"), "precious");
  const std::string bytes = [&] {
    Biv b;
    MessageLog log;
    {
      // The dialog's path, as it gives it for the typed name.
      FileAnswer file(PathFromUtf8(Home() + name + ".fma"));
      b->DispatchCommand(kCmSaveAs);
    }
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(ui::ToDisplayUtf8(b->GetCaption()), name);
    {
      FileAnswer file(PathFromUtf8(greek + "/" + name + ".fma"));
      b->DispatchCommand(kCmSaveAs);
    }
    EXPECT_TRUE(log.messages.empty());
    return ReadBytes(Home() + name + ".fma");
  }();
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(ReadBytes(greek + "/" + name + ".fma"), bytes);
  EXPECT_EQ(ReadBytes(TempPath("???.fma")), "precious");

  Biv c("other.fma");
  c->Table().Assign(1, 1, {Real(9)}, {});
  MessageLog log;
  {
    FileAnswer file(PathFromUtf8(greek + "/" + name + ".fma"));
    c->DispatchCommand(kCmOpen);
  }
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(c->Table().Rows(), 6);
  std::filesystem::remove_all(greek);
  std::filesystem::remove(Home() + name + ".fma");
  std::filesystem::remove(TempPath("???.fma"));
}

// A name longer than a path may be is refused whole: Save As says "cannot
// save file" and writes nothing, not even the file its first 255
// characters name; Open says "cannot open file" and keeps the data.
TEST(BivWin, ANameLongerThanAPathIsRefusedNeverCut) {
  const std::string dir = Home();
  const std::string longest = dir + std::string(kMaxPathChars - dir.size(), 'n');
  WriteBytes(longest, "precious");
  Biv b;
  MessageLog log;
  {
    FileAnswer file(longest + ".fma");
    b->DispatchCommand(kCmSaveAs);
  }
  EXPECT_EQ(log.messages, std::vector<std::string>{Message(msg::CannotSave)});
  EXPECT_EQ(ReadBytes(longest), "precious");
  EXPECT_EQ(ReadBytes(longest + ".fma"), "");
  log.messages.clear();
  b->SetFileName("data.fma");
  {
    FileAnswer file(longest + ".fma");
    b->DispatchCommand(kCmOpen);
  }
  EXPECT_EQ(log.messages, std::vector<std::string>{Message(msg::CannotOpen)});
  EXPECT_EQ(b->Table().Rows(), 6);
  std::filesystem::remove(longest);
}

TEST(BivWin, CentroidTextAndCloseBoxesHideThePlot) {
  Biv b;
  b.MakePlot(0, {1});
  TScat2Win* p = b.Plot(0);
  p->DispatchCommand(kCmCentroidCoords);
  ASSERT_NE(p->CentroidWindow, nullptr);
  EXPECT_EQ(p->CentroidWindow->ReadControlText().substr(0, 14), "x = 3.50000\r\ny");
  ui::SimulateCloseBox(p);
  Biv::Settle();
  ASSERT_EQ(b.Plot(0), p);
  EXPECT_FALSE(p->IsVisible());
  b->DispatchCommand(kCmScatter2First);
  EXPECT_TRUE(p->IsVisible());
}

// ------------------------------------------------------------ column reports

namespace {

using Values = std::vector<Real>;

// R's numbers for the fitting tests (tests/fixtures/fitting/make_fitting_ref.R).
const Values& Ref(const std::string& key) {
  return multivar_fixture::ReferenceRow("fitting/fitting_ref.tsv", key);
}

// The numbers of every line of a report that starts with label, in order.
std::vector<std::vector<double>> Lines(const std::string& text, const std::string& label) {
  std::vector<std::vector<double>> out;
  std::stringstream in(text);
  std::string line;
  static const std::regex number(R"([-+]?[0-9]+(\.[0-9]*)?)");
  while (std::getline(in, line)) {
    if (line.rfind(label, 0) != 0) continue;
    const std::string rest = line.substr(label.size());
    std::vector<double> v;
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), number);
         it != std::sregex_iterator(); ++it)
      v.push_back(std::stod(it->str()));
    out.push_back(v);
  }
  return out;
}

const std::vector<std::string> kStackColumns = {"Air.Flow", "Water.Temp", "Acid.Conc.",
                                                "stack.loss"};

// R's stackloss: three predictors and the response last, 6 decimals.
void LoadStackloss(Biv& b) {
  const int n = static_cast<int>(Ref("stack.data.stack.loss").size());
  std::vector<Real> cells;
  for (int r = 0; r < n; ++r)
    for (const std::string& c : kStackColumns) cells.push_back(Ref("stack.data." + c)[r]);
  b->Table().Assign(n, 4, cells, {});
  for (int c = 0; c < 4; ++c) b->Table().Record(c).heading = kStackColumns[c];
  b->numberFormat.decimals = 6;
  b->numberFormat.width = 14;
  b->DataChanged(true, true);
  b->modified = false;
}

}  // namespace

TEST(BivWin, RegressionReportAgreesWithR) {
  Biv b("stack.fma");
  LoadStackloss(b);
  {
    // The response defaults to the last column and the first two columns
    // are chosen; the third is added.
    Answers answers({{{{296, "2"}}}});
    b->DispatchCommand(kCmRegressionData);
    EXPECT_EQ(answers.templates, std::vector<std::string>{"REGRESS"});
    EXPECT_TRUE(answers.messages.empty());
  }
  TPreTextWin* out = b->DataWindow();
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->IsVisible());
  EXPECT_EQ(out->GetCaption(), "linear regression data [stack]");
  // Its columns are padded with spaces.
  EXPECT_TRUE(ShowsFixedPitch(*out));
  const std::string text = out->Text();
  const double tol = 1e-6;
  const Values& coef = Ref("stack.coef");
  const Values& se = Ref("stack.se");
  const Values& t = Ref("stack.t");
  const Values& p = Ref("stack.p");
  const Values& ci = Ref("stack.ci95");
  ASSERT_EQ(Lines(text, "1:").size(), 1u);
  EXPECT_NEAR(Lines(text, "1:")[0][0], static_cast<double>(coef[0]), tol);
  for (int k = 1; k <= 3; ++k) {
    const auto lines = Lines(text, kStackColumns[k - 1] + ":");
    ASSERT_EQ(lines.size(), 3u) << k;  // coefficient, interval, test
    EXPECT_NEAR(lines[0][0], static_cast<double>(coef[k]), tol);
    ASSERT_EQ(lines[1].size(), 3u);
    EXPECT_NEAR(lines[1][0], static_cast<double>(ci[2 * k]), tol);
    EXPECT_NEAR(lines[1][1], static_cast<double>(ci[2 * k + 1]), tol);
    EXPECT_NEAR(lines[1][2], static_cast<double>(se[k]), tol);
    ASSERT_EQ(lines[2].size(), 2u);
    EXPECT_NEAR(lines[2][0], std::fabs(static_cast<double>(t[k])), tol);
    EXPECT_NEAR(lines[2][1], static_cast<double>(p[k]), tol);
  }
  const double sigma = static_cast<double>(Ref("stack.sigma")[0]);
  const double r2 = static_cast<double>(Ref("stack.r2")[0]);
  const double sse = sigma * sigma * 17;
  EXPECT_NEAR(Lines(text, "standard error:")[0][0], sigma, tol);
  EXPECT_NEAR(Lines(text, "coeff of determination:")[0][0], r2, tol);
  EXPECT_NEAR(Lines(text, "coeff of determination adjusted:")[0][0],
              static_cast<double>(Ref("stack.r2")[1]), tol);
  EXPECT_EQ(Lines(text, "degrees of freedom:")[0], std::vector<double>{17});
  EXPECT_NEAR(Lines(text, "stack.loss sum of squared residuals:")[0][0], sse, 1e-5);
  EXPECT_NEAR(Lines(text, "stack.loss total sum of squares:")[0][0], sse / (1 - r2), 1e-5);
  EXPECT_NE(text.find("observations: 21\r\n"), std::string::npos);
  EXPECT_NE(text.find("coefficients   0.95 confidence intervals   std dev\r\n"), std::string::npos);
}

TEST(BivWin, RegressionDialogRefusesAndSingularSystemsSaySo) {
  Biv b;  // x, y = 2x, z = x^2
  {
    // Nothing explanatory: stays open without a word. The response among
    // the explanatory columns: "duplicate", stays open.
    Answers answers({{{{296, "-1"}}}, {{{296, "2"}}}});
    b->DispatchCommand(kCmRegressionData);
    b->DispatchCommand(kCmRegressionData);
    EXPECT_EQ(answers.stayedOpen, (std::vector<std::string>{"REGRESS", "REGRESS"}));
    EXPECT_EQ(answers.messages, std::vector<std::string>{Message(msg::Duplicate)});
  }
  {
    // z on x and y = 2x: the columns depend on each other; no report, no
    // column.
    Answers answers({{{{296, "1"}}}, {{{296, "1"}}}});
    b->DispatchCommand(kCmRegressionData);
    b->DispatchCommand(kCmResiduals);
    EXPECT_EQ(answers.messages, std::vector<std::string>(2, Message(msg::DependentColumn)));
  }
  EXPECT_FALSE(b->DataWindow()->IsVisible());
  EXPECT_EQ(b->Table().Cols(), 3);
  {
    // y = 2x exactly: a perfect fit is "not enough variation" and nothing
    // else, no report.
    Answers answers({{{{295, "1"}, {296, "-1"}, {296, "0"}}}});
    b->DispatchCommand(kCmRegressionData);
    EXPECT_EQ(answers.messages, std::vector<std::string>{Message(msg::NotEnoughVariation)});
  }
  EXPECT_FALSE(b->DataWindow()->IsVisible());
  EXPECT_EQ(b->DataWindow()->ReadControlText().find("coefficients"), std::string::npos);
  EXPECT_EQ(b->Table().Cols(), 3);
}

TEST(BivWin, ResidualColumnMatchesRAndUndoes) {
  Biv b;
  LoadStackloss(b);
  {
    Answers answers({{{{296, "2"}, {211, "res"}}}});
    b->DispatchCommand(kCmResiduals);
    EXPECT_TRUE(answers.messages.empty());
  }
  ASSERT_EQ(b->Table().Cols(), 5);
  EXPECT_EQ(b->Table().Record(4).heading, "res");
  EXPECT_TRUE(b->modified);
  const Values& resid = Ref("stack.resid");
  for (int r = 0; r < b->Table().Rows(); ++r)
    EXPECT_NEAR(static_cast<double>(b->Table().At(r, 4)), static_cast<double>(resid[r]), 1e-12);
  b->DispatchCommand(kCmMatUndo);
  EXPECT_EQ(b->Table().Cols(), 4);
}

TEST(BivWin, CorrelationMatrixAgreesWithR) {
  Biv b;
  LoadStackloss(b);
  b->DispatchCommand(kCmCorrelations);
  ASSERT_NE(b->CorrelationText, nullptr);
  EXPECT_TRUE(b->CorrelationText->IsVisible());
  EXPECT_EQ(b->CorrelationText->GetCaption(), "correlation coefficients [data]");
  const std::string text = b->CorrelationText->Text();
  // R's matrix is in stackloss's column order, the table's order too.
  const Values& r = Ref("cor.stack");
  for (int i = 0; i < 4; ++i) {
    const auto rows = Lines(text, kStackColumns[i] + " ");
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 4u);
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(rows[0][j], static_cast<double>(r[4 * i + j]), 1e-6);
  }
  EXPECT_NE(text.find("1.000000"), std::string::npos);
  // 26 columns or more: nothing happens.
  std::vector<Real> cells(26 * 3, 1);
  b->Table().Assign(3, 26, cells, {});
  b->CorrelationText->Hide();
  b->DispatchCommand(kCmCorrelations);
  EXPECT_FALSE(b->CorrelationText->IsVisible());
}

// ------------------------------------------------------------ derived columns

TEST(BivWin, TransformMakesAFormulaColumnAndTheNextStartsFromIt) {
  Biv b;  // x = 1..6, y = 2x, z = x^2
  b->numberFormat.decimals = 3;
  {
    // B reads column 2 one row further down; I is the row number; places
    // 1 (below the window's 3) is kept, the first row is 2.
    Answers answers({{{{211, "B+I"},
                       {291, "1"},
                       {292, "1"},
                       {293, "1"},
                       {294, "1"},
                       {295, "1"},
                       {212, "shifted"}}}});
    b->DispatchCommand(kCmTransform);
    EXPECT_EQ(answers.templates, std::vector<std::string>{"TRANSF"});
    EXPECT_TRUE(answers.messages.empty());
  }
  ASSERT_EQ(b->Table().Cols(), 4);
  const ColumnRecord& rec = b->Table().Record(3);
  EXPECT_EQ(rec.heading, "shifted");
  EXPECT_EQ(rec.formulaText, "B+I");
  EXPECT_EQ(rec.DecimalsCode(), 2);
  EXPECT_EQ(rec.firstFormulaRow, 1);
  // Row r (from 1) holds 2(r + 1) + r; below the table B reads 0; row 1
  // is before the first formula row.
  const std::vector<Real> want = {0, 8, 11, 14, 17, 6};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(b->Table().At(r, 3), want[r]) << r;
  EXPECT_EQ(b->TransformTemplate.formulaText, "B+I");
  {
    // The next Transform shows that record; places at the window's
    // decimals or above store 0 (the window's decimals).
    Answers answers({{{{295, "5"}, {212, "again"}}}});
    b->DispatchCommand(kCmTransform);
  }
  ASSERT_EQ(b->Table().Cols(), 5);
  EXPECT_EQ(b->Table().Record(4).formulaText, "B+I");
  EXPECT_EQ(b->Table().Record(4).DecimalsCode(), 0);
  for (int r = 0; r < 6; ++r) EXPECT_EQ(b->Table().At(r, 4), want[r]) << r;
  b->DispatchCommand(kCmMatUndo);
  b->DispatchCommand(kCmMatUndo);
  EXPECT_EQ(b->Table().Cols(), 3);
}

TEST(BivWin, TransformRefusesBadFormulasAndKeepsColumnsThatFailOnSomeRows) {
  Biv b;
  const std::vector<Real> before = b->Table().Cells();
  // Does not compile: the language's message (its codes that share a
  // number with another text read "cannot understand"), the dialog stays open.
  const std::pair<const char*, MsgCode> bad[] = {
      {"A+", msg::Inconsistent}, {"A*(", msg::CannotUnderstand}, {"A)", msg::CannotUnderstand}};
  for (const auto& [formula, code] : bad) {
    Answers answers({{{{211, formula}}}});
    b->DispatchCommand(kCmTransform);
    EXPECT_EQ(answers.stayedOpen, std::vector<std::string>{"TRANSF"}) << formula;
    EXPECT_EQ(answers.messages, std::vector<std::string>{Message(code)}) << formula;
  }
  EXPECT_EQ(b->Table().Cols(), 3);
  EXPECT_FALSE(b->Table().CanUndo());
  {
    // LN(A - 3) has no value where A <= 3: the column stays with those
    // cells undefined, and "cannot understand" says so.
    Answers answers({{{{211, "LN(A-3)"}}}});
    b->DispatchCommand(kCmTransform);
    EXPECT_EQ(answers.messages, std::vector<std::string>{Message(msg::CannotUnderstand)});
  }
  ASSERT_EQ(b->Table().Cols(), 4);
  int undefined = 0;
  for (int r = 0; r < b->Table().Rows(); ++r) {
    const Real a = b->Table().At(r, 0), v = b->Table().At(r, 3);
    if (a > 3) {
      EXPECT_NEAR(v, std::log(a - 3), 1e-15L) << r;
    } else {
      EXPECT_TRUE(std::isnan(v)) << r;
      ++undefined;
    }
  }
  EXPECT_GT(undefined, 0);
  EXPECT_LT(undefined, b->Table().Rows());
  b->DispatchCommand(kCmMatUndo);
  EXPECT_EQ(b->Table().Cols(), 3);
  EXPECT_EQ(b->Table().Cells(), before);
}

TEST(BivWin, SumColumnHoldsRunningSums) {
  Biv b;
  {
    Answers answers({{{{211, "0"}}}, {{{211, "4"}}}, {{{211, "3"}}}});
    b->DispatchCommand(kCmSumColumn);
    b->DispatchCommand(kCmSumColumn);
    EXPECT_EQ(answers.messages, std::vector<std::string>(2, Message(msg::OutOfBounds)));
    EXPECT_EQ(b->Table().Cols(), 3);
    b->DispatchCommand(kCmSumColumn);
  }
  ASSERT_EQ(b->Table().Cols(), 4);
  EXPECT_EQ(b->Table().Record(3).heading, "sum 3");
  Real sum = 0;
  for (int r = 0; r < 6; ++r) EXPECT_EQ(b->Table().At(r, 3), sum += Real((r + 1) * (r + 1)));
  // The sum follows an edit of its source.
  b->Table().At(0, 2) = 100;
  b->Table().RecalcAll();
  EXPECT_EQ(b->Table().At(5, 3), sum + 99);
}

TEST(BivWin, EditingAFormulaColumnRecomputesItAndUndoes) {
  Biv b;
  {
    Answers answers({{{{211, "A+1"}}}});
    b->DispatchCommand(kCmTransform);
  }
  ASSERT_EQ(b->Table().Cols(), 4);
  {
    // A click on a derived cell reopens its formula; the edit is one undo
    // step and becomes the next Transform's start.
    Answers answers({{{{211, "10*A"}}}});
    b->EditColumnFormula(3);
    EXPECT_EQ(answers.templates, std::vector<std::string>{"TRANSF"});
  }
  EXPECT_EQ(b->Table().Cols(), 4);
  for (int r = 0; r < 6; ++r) EXPECT_EQ(b->Table().At(r, 3), Real(10 * (r + 1)));
  EXPECT_EQ(b->TransformTemplate.formulaText, "10*A");
  b->DispatchCommand(kCmMatUndo);
  EXPECT_EQ(b->Table().Record(3).formulaText, "A+1");
  for (int r = 0; r < 6; ++r) EXPECT_EQ(b->Table().At(r, 3), Real(r + 2));
}

}  // namespace bivwin_test
