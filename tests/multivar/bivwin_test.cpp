// The multi-variable data window and its 2-D plots driven as a user drives
// them: plots made through their column dialog, restricted in the plot
// inventory, matrix files with plots saved and read back byte for byte,
// damaged plot sections refused, the univariate copy and the close
// questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/file_answer.h"
#include "common/file_bytes.h"
#include "common/message_log.h"
#include "framework/textwin.h"
#include "framework/window_slots.h"
#include "multivar/scatter_dialogs.h"
#include "multivar/tbivwin.h"
#include "multivar/tscat2win.h"
#include "onevar/tuniwin.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/resources.h"
#include "platform/testing.h"

namespace {

std::string Message(MsgCode code) {
  return ui::LoadString(400 + code);
}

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
  // The fitting commands wait for the fitting core.
  for (int id : {572, 581, 575, 651}) EXPECT_FALSE(p->ExecuteMenuCommand(id)) << id;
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
    // A 3-D plot (its window is not part of this program yet) with its
    // block: kept whole.
    auto inv3 = std::make_unique<ScatterInventory>();
    inv3->Init();
    inv3->AddPlot(0, 1, 2, -1, 0, 1);
    b->Table().plots[kPlotLetters + 2] = std::move(inv3);
    ByteWriter block;
    WritePlacement(block, {1, 2, 300, 200, 0});
    block.Zeros(kScatter3BlockSize - kWindowPlacementSize);
    b->PlotStates.states[kPlotLetters + 2].present = true;
    b->PlotStates.states[kPlotLetters + 2].scatter3 = block.Data();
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
  c->SetFileName(again);
  ASSERT_TRUE(c->WriteFile());
  EXPECT_EQ(ReadBytes(again), bytes);
  std::filesystem::remove(path);
  std::filesystem::remove(again);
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
