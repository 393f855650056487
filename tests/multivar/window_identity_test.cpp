// The identity each window class is given: the menu it shows, the kind
// number of its files, its settings file, whether a new size of it is a
// change to save, and the font slot of the text windows it opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/menu_paths.h"
#include "common/message_log.h"
#include "demos/cintwin.h"
#include "demos/demowin.h"
#include "multivar/tbivwin.h"
#include "multivar/tscat2win.h"
#include "multivar/tscat3win.h"
#include "onevar/quantplotwin.h"
#include "onevar/tuniwin.h"
#include "onevar/uni_displays.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/resources.h"
#include "platform/testing.h"

namespace {

void CollectIds(const std::vector<ui::MenuItem>& items, std::set<int>& ids) {
  for (const ui::MenuItem& item : items) {
    if (item.kind == ui::MenuItem::Kind::kItem) ids.insert(item.id);
    CollectIds(item.items, ids);
  }
}

std::set<int> ResourceIds(const std::string& name) {
  std::set<int> ids;
  if (const ui::MenuResource* m = ui::FindMenu(name)) CollectIds(m->items, ids);
  return ids;
}

// The smallest menu resource that holds every command the window's menu
// shows (a window may remove items of its menu as it is set up).
std::string MenuOf(ui::Window& w) {
  std::set<int> all;
  for (const std::string& name : ui::MenuNames()) {
    const std::set<int> ids = ResourceIds(name);
    all.insert(ids.begin(), ids.end());
  }
  std::set<int> shown;
  for (int id : all)
    if (w.HasMenuItem(id)) shown.insert(id);
  std::string best;
  std::size_t bestSize = 0;
  for (const std::string& name : ui::MenuNames()) {
    const std::set<int> ids = ResourceIds(name);
    if (!std::includes(ids.begin(), ids.end(), shown.begin(), shown.end())) continue;
    if (best.empty() || ids.size() < bestSize) {
      best = name;
      bestSize = ids.size();
    }
  }
  return best;
}

// A one-variable data window with three columns, its four charts and the
// two windows of its analysis of variance shown.
struct OneVar {
  OneVar() : w(new TUniWin(nullptr, "identity.fma", 3, 2, 0, 1)) {
    w->SetAutoDelete(false);
    w->readFlag = w->writeFlag = false;
    w->Create();
    w->Show();
    EXPECT_EQ(w->TakeText("1 2 3\r\n2 3 5\r\n3 5 6\r\n4 4 8\r\n"), 0);
    for (int command : {kCmHistogram, kCmBoxplot, kCmTimeplot, kCmPieChart, kCmSeeBoxplots,
                        kCmSeeIntervals, kCmAnovaBalanced})
      w->DispatchCommand(command);
    ui::ProcessPendingEvents();
  }
  ~OneVar() {
    w->ClearModified();
    w->Destroy();
    delete w;
  }
  MessageLog log;
  TUniWin* w;
};

struct Identity {
  const char* name;
  std::function<TZELWin*()> window;
  const char* menu;
  int kind;
  const char* settings;
  bool sizeRemembered;
  // -1: not checked here (the probability and simulation windows' own
  // text slot is set elsewhere).
  int textFontSlot;
  // PiCTeX | EPS | SVG where the menu has them (ExportItems).
  std::string exports;
};

// The export items of a graph window: PiCTeX greyed (only the card-shoe
// windows write it), EPS and SVG.
const std::string kGraphExports =
    "File > Export graphics > PiCTeX ... (greyed) | File > Export graphics > EPS ... | "
    "File > Export graphics > SVG ...";
// The data windows have EPS and SVG among their outputs, and no PiCTeX.
const std::string kDataExports = " | File > Output > EPS ... | File > Output > SVG ...";

}  // namespace

TEST(WindowIdentity, MenuKindSettingsFileSizeAndTextFont) {
  OneVar one;
  TUniWin& o = *one.w;

  // A simulation's statistics window, as the simulation makes it.
  auto* stats = new TStatWin(nullptr, "", 3, 3, 0, 1);
  stats->SetAutoDelete(false);
  stats->readFlag = stats->writeFlag = false;
  stats->Create();

  auto* plot = new TPrPrWin(nullptr, "", true, 3);
  plot->SetAutoDelete(false);
  plot->readFlag = plot->writeFlag = false;
  plot->Create();

  auto* biv = new TBivWin(nullptr, "identity2.fma");
  biv->SetAutoDelete(false);
  biv->readFlag = biv->writeFlag = false;
  biv->Create();
  biv->Show();
  biv->Table().Assign(4, 3, {1, 2, 2, 2, 3, 5, 3, 5, 4, 4, 4, 9}, {});
  biv->Table().SetDefaultHeadings();
  biv->DataChanged(true, true);
  ui::Dialog::SetModalHook([](ui::Dialog& d) {
    // The columns' lists: x column 1, y column 2 (and z column 3).
    for (const auto& [id, index] : {std::pair{295, 0}, std::pair{296, 1}, std::pair{297, 2}})
      if (ui::Control* c = d.GetItem(id)) c->SetSelIndex(index);
    d.ClickButton(1);
    if (!d.HasEnded()) d.ClickButton(2);
  });
  biv->DispatchCommand(kCmScatter2First);
  biv->DispatchCommand(kCmScatter3First);
  ui::Dialog::SetModalHook({});
  ASSERT_EQ(biv->OpenDemo(1, 0, 1), 0);
  auto* ci = new TCIntWin(nullptr, "ci");
  ci->SetAutoDelete(false);
  ci->readFlag = ci->writeFlag = false;
  ci->Create();
  ui::ProcessPendingEvents();

  const std::string scat3Exports =
      "File > Export graphics > PiCTeX ... (greyed); Misc > PiCTeX file ... (greyed) | "
      "File > Export graphics > EPS ... | File > Export graphics > SVG ...";
  const Identity rows[] = {
      {"histogram", [&] { return o.HistWindow; }, "HISTMENU", 9, "hist.ini", true, 4,
       kGraphExports},
      {"box plot", [&] { return o.BoxWindow; }, "BOXMENU", 25, "boxw.ini", true, 4, kGraphExports},
      {"time plot", [&] { return o.TimeWindow; }, "TIMEMENU", 81, "timew.ini", true, 4,
       kGraphExports},
      {"pie chart", [&] { return o.PieWindow; }, "PIEMENU", 121, "piechart.ini", true, 4,
       kGraphExports},
      {"analysis box plot", [&] { return o.AnovaBoxWindow; }, "BOXMENU", 25, "boxw.ini", true, 4,
       kGraphExports},
      {"analysis intervals", [&] { return o.IntervalWindow; }, "CONFMENU", 225, "conf.ini", true, 4,
       kGraphExports},
      {"one-variable data", [&] { return &o; }, "UNIMENUX", 441, "mv1.ini", false, 4, kDataExports},
      {"simulation statistics", [&] { return stats; }, "SIMSTATMENU", 441, "stat.ini", false, -1,
       " | File > EPS ... | File > SVG ..."},
      {"normal probability plot", [&] { return plot; }, "QQMENU", 1024, "qqwin.ini", true, 4,
       kGraphExports},
      {"multi-variable data", [&] { return biv; }, "BIVMENU", 441, "mv2.ini", false, 4,
       kDataExports},
      {"2-D scatter plot", [&] { return biv->PlotWindows[0]; }, "SCAT2MENU", 102, "scat2.ini", true,
       4, kGraphExports},
      {"3-D scatter plot", [&] { return biv->Plot3Windows[0]; }, "SCAT3MENU", -1, "", true, -1,
       scat3Exports},
      {"least-squares demo", [&] { return biv->DemoWindows[1]; }, "DEMOMENUX", -1, "", true, -1,
       kGraphExports},
      {"confidence intervals", [&] { return ci; }, "CINTMENU", -1, "", true, -1, kGraphExports},
  };
  for (const Identity& r : rows) {
    SCOPED_TRACE(r.name);
    TZELWin* w = r.window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->IsCreated());
    EXPECT_EQ(MenuOf(*w), r.menu);
    EXPECT_EQ(ExportItems(*w, r.menu), r.exports);
    // -1 and "": not checked (the rows added for their menus).
    if (r.kind >= 0) {
      EXPECT_EQ(w->windowFileKind, r.kind);
      EXPECT_EQ(w->helpNames[1], r.settings);
      EXPECT_EQ(w->sizeRemembered, r.sizeRemembered);
    }
    if (r.textFontSlot >= 0) {
      EXPECT_EQ(w->textFontSlot, r.textFontSlot);
    }
  }

  for (TZELWin* w : std::initializer_list<TZELWin*>{plot, biv, stats, ci}) {
    w->modified = false;
    w->Destroy();
    delete w;
  }
}
