// The display windows' settings as their owner keeps them: copied from the
// owner when a window is shown (with the fall-backs for values a file may
// hold out of range), written back when the user changes them, and the
// texts, pictures and places of the windows carried in the data's file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/typing_hooks.h"
#include "graphics/emf_dc.h"
#include "graphics/textdlg.h"
#include "onevar/tuniwin.h"
#include "onevar/uni_displays.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/screen.h"
#include "platform/testing.h"
#include "settings/settingsfile.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace display_settings_test {

namespace {

struct Uni {
  explicit Uni(const std::string& name = "settings.fma")
      : w(new TUniWin(nullptr, Home() + name, 3, 2, 0, 1)) {
    w->SetAutoDelete(false);
    w->readFlag = false;
    w->writeFlag = false;
    w->Create();
    w->Show();
    EXPECT_EQ(w->TakeText("1 2\r\n3 5\r\n8 13\r\n21 34\r\n"), 0);
  }
  ~Uni() {
    w->ClearModified();
    w->Destroy();
    delete w;
  }
  std::vector<std::string> Run(int command) {
    hooks.messages.clear();
    w->DispatchCommand(command);
    return hooks.messages;
  }
  // The one-line input of a window's command answered with text.
  void Typed(TBasWin* win, int command, const std::string& text) {
    hooks.Type(text);
    win->DispatchCommand(command);
    ui::Dialog::SetModalHook({});
  }
  TypingHooks hooks;
  TUniWin* w;
};

void SetFont(TFontWin& w, int slot, const char* face, int points, std::uint32_t colour) {
  w.fontSlots.logFont[slot].SetFace(face);
  w.fontSlots.pointSize[slot] = points;
  w.fontSlots.color[slot] = colour;
}

std::vector<std::uint8_t> Picture() {
  emf::EmfDC dc({40, 20}, {1000, 500}, "test", ui::ScreenDeviceCaps());
  dc.FillRect({0, 0, 40, 20}, ui::Brush::SolidOf(ui::Rgb(0, 120, 0)));
  return dc.Finish();
}

// The offset of the first byte where two files differ, -1 when equal.
long FirstDifference(const std::string& a, const std::string& b) {
  const auto m = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (m.first == a.end() && m.second == b.end()) return -1;
  return static_cast<long>(m.first - a.begin());
}

constexpr int kCmBulletSizeCommand = 560;

}  // namespace

}  // namespace display_settings_test

// A place as a failure shows it (gtest finds it in the place's namespace).
void PrintTo(const WindowPlacement& p, std::ostream* out) {
  *out << p.x << "," << p.y << " " << p.width << "x" << p.height << (p.zoomed ? " zoomed" : "");
}

namespace display_settings_test {

namespace {

constexpr int kCmConnectCommand = 851;
constexpr int kIdQuestionText = 231;

}  // namespace

TEST(DisplaySettings, WindowsTakeTheOwnersColoursFontsAndBackgrounds) {
  Uni u;
  TUniWin& o = *u.w;
  for (int role : {1, 5, 6, 7, 8, 10, 12, 13})
    o.colorRoles[role] = static_cast<std::int16_t>(40 + role);
  SetFont(o, 2, "Bar Face", 11, 0x000011);
  SetFont(o, 3, "Frame Face", 12, 0x000012);
  SetFont(o, 4, "Box Face", 13, 0x000013);
  SetFont(o, 5, "Time Face", 14, 0x000014);
  SetFont(o, 9, "Pie Face", 15, 0x000015);
  o.GraphBackgrounds = {50, 51, 52, 19};
  for (int command : {kCmHistogram, kCmBoxplot, kCmTimeplot, kCmPieChart})
    ASSERT_TRUE(u.Run(command).empty()) << command;

  struct Role {
    TBasWin* window;
    int role;
    int ownerRole;
  } roles[] = {
      {o.HistWindow, kRoleOverlay, 5},        {o.HistWindow, kRoleBars, 6},
      {o.HistWindow, kRoleHistBackground, 7}, {o.HistWindow, kRolePolygon, 1},
      {o.BoxWindow, kRoleBoxOutline, 8},      {o.BoxWindow, kRoleBoxBackground, 10},
      {o.BoxWindow, kRoleGridlines, 13},      {o.TimeWindow, kRoleIcons, 12},
  };
  for (const Role& r : roles)
    EXPECT_EQ(r.window->colorRoles[r.role], 40 + r.ownerRole)
        << r.window->GetCaption() << " " << r.role;
  EXPECT_EQ(o.BoxWindow->colorRoles[kRoleBackground], 50);
  EXPECT_EQ(o.HistWindow->colorRoles[kRoleBackground], 51);
  EXPECT_EQ(o.TimeWindow->colorRoles[kRoleBackground], 52);

  struct Font {
    TFontWin* window;
    int slot;
    const char* face;
    int points;
    std::uint32_t colour;
  } fonts[] = {
      {o.HistWindow, kBarLabelFontSlot, "Bar Face", 11, 0x11},
      {o.HistWindow, kFrameTextFontSlot, "Frame Face", 12, 0x12},
      {o.BoxWindow, kBoxLabelFontSlot, "Box Face", 13, 0x13},
      {o.TimeWindow, kTimeFontSlot, "Time Face", 14, 0x14},
      {o.PieWindow, kPieFontSlot, "Pie Face", 15, 0x15},
  };
  for (const Font& f : fonts) {
    EXPECT_EQ(f.window->fontSlots.logFont[f.slot].Face(), f.face);
    EXPECT_EQ(f.window->fontSlots.pointSize[f.slot], f.points) << f.face;
    EXPECT_EQ(f.window->fontSlots.color[f.slot], f.colour) << f.face;
  }

  // The analysis boxes: three decimals, and the face and size of their own
  // font slot 9 in the owner's colour of the box font.
  EXPECT_EQ(o.TakeText("1 2 3\r\n2 3 5\r\n3 5 6\r\n4 4 8\r\n6 1 2\r\n"), 0);
  o.settings.ints[kEntryBoxDecimals] = 6;
  o.DispatchCommand(kCmSeeBoxplots);
  u.Run(kCmAnovaBalanced);
  ASSERT_NE(o.AnovaBoxWindow, nullptr);
  const FontSlots& a = o.AnovaBoxWindow->fontSlots;
  EXPECT_EQ(o.AnovaBoxWindow->numberFormat.decimals, 3);
  EXPECT_EQ(a.logFont[kBoxLabelFontSlot].Face(), a.logFont[9].Face());
  EXPECT_NE(a.logFont[kBoxLabelFontSlot].Face(), "Box Face");
  EXPECT_EQ(a.pointSize[kBoxLabelFontSlot], a.pointSize[9]);
  EXPECT_EQ(a.color[kBoxLabelFontSlot], 0x13u);
}

// Values a damaged or foreign file holds outside what a window can show.
TEST(DisplaySettings, EntriesOutOfRangeGiveTheDefaults) {
  struct Case {
    int entry;
    int stored;
    int shown;
  } cases[] = {
      {kEntryOutlierSize, 0, 2},   {kEntryOutlierSize, 22, 2},   {kEntryOutlierSize, 21, 21},
      {kEntryBoxDecimals, -1, 4},  {kEntryBoxDecimals, 17, 4},   {kEntryBoxDecimals, 0, 0},
      {kEntryTimeDecimals, 17, 4}, {kEntryTimeDecimals, 16, 16}, {kEntryBulletSize, 0, 2},
      {kEntryBulletSize, 13, 2},   {kEntryBulletSize, 12, 12},   {kEntryHistDecimals, 17, 3},
      {kEntryHistDecimals, 5, 5},
  };
  Uni u;
  TUniWin& o = *u.w;
  for (const Case& c : cases) {
    o.settings.ints[c.entry] = c.stored;
    std::vector<int> shown;
    switch (c.entry) {
      case kEntryOutlierSize:
        u.Run(kCmBoxplot);
        shown = {o.BoxWindow->bulletSize};
        break;
      case kEntryBoxDecimals:
        u.Run(kCmBoxplot);
        shown = {o.BoxWindow->numberFormat.decimals};
        break;
      case kEntryTimeDecimals:
        u.Run(kCmTimeplot);
        shown = {o.TimeWindow->numberFormat.decimals};
        break;
      case kEntryBulletSize:
        u.Run(kCmTimeplot);
        shown = {o.TimeWindow->bulletSize};
        break;
      default:  // the histogram and the pie chart share their decimals
        u.Run(kCmHistogram);
        u.Run(kCmPieChart);
        shown = {o.HistWindow->numberFormat.decimals, o.PieWindow->numberFormat.decimals};
    }
    for (int s : shown) EXPECT_EQ(s, c.shown) << "entry " << c.entry << " = " << c.stored;
  }
}

TEST(DisplaySettings, ChangesInTheWindowsGoBackToTheOwner) {
  Uni u;
  TUniWin& o = *u.w;
  u.Run(kCmTimeplot);
  u.Run(kCmHistogram);
  u.Run(kCmBoxplot);
  EXPECT_EQ(o.TimeWindow->bulletSize, 2);

  // The histogram's bullet size reaches the time plot when it is next shown.
  u.Typed(o.HistWindow, kCmBulletSizeCommand, "7");
  EXPECT_EQ(o.settings.ints[kEntryBulletSize], 7);
  EXPECT_EQ(o.TimeWindow->bulletSize, 2);
  u.Run(kCmTimeplot);
  EXPECT_EQ(o.TimeWindow->bulletSize, 7);
  // The entry is shared: the one changed last counts, also after either
  // window is hidden.
  u.Typed(o.TimeWindow, kCmBulletSizeCommand, "5");
  EXPECT_EQ(o.settings.ints[kEntryBulletSize], 5);
  ui::SimulateCloseBox(o.HistWindow);
  ui::ProcessPendingEvents();
  EXPECT_EQ(o.settings.ints[kEntryBulletSize], 5);
  u.Typed(o.BoxWindow, kCmBulletSizeCommand, "9");
  EXPECT_EQ(o.settings.ints[kEntryOutlierSize], 9);

  o.TimeWindow->DispatchCommand(kCmConnectCommand);
  EXPECT_EQ(o.settings.reals[kRealEntryConnect], -1);
  o.TimeWindow->DispatchCommand(kCmConnectCommand);
  EXPECT_EQ(o.settings.reals[kRealEntryConnect], 0);

  // Hiding a window hands its labels, colours, fonts and background to the
  // owner.
  u.Run(kCmHistogram);
  THistWin& h = *o.HistWindow;
  h.DispatchCommand(kCmTopFrequency);
  h.DispatchCommand(kCmBottomDivision);
  h.colorRoles[kRoleBars] = 44;
  h.colorRoles[kRoleBackground] = 53;
  SetFont(h, kBarLabelFontSlot, "Chosen Face", 18, 0x0000FF);
  o.TimeWindow->colorRoles[kRoleIcons] = 45;
  ui::SimulateCloseBox(&h);
  ui::ProcessPendingEvents();
  EXPECT_EQ(o.settings.ints[kEntryTopLabels], 2);
  EXPECT_EQ(o.settings.ints[kEntryBottomLabels], 2);
  EXPECT_EQ(o.colorRoles[6], 44);
  EXPECT_EQ(o.colorRoles[12], 45);
  EXPECT_EQ(o.GraphBackgrounds[kBackgroundHist], 53);
  EXPECT_EQ(o.fontSlots.logFont[kBarLabelFontSlot].Face(), "Chosen Face");
  EXPECT_EQ(o.fontSlots.pointSize[kBarLabelFontSlot], 18);

  // A changed window makes the owner ask to save (Cancel keeps it open);
  // the owner's ClearModified clears the windows' marks too.
  o.ClearModified();
  o.HistWindow->numberFormat.decimals = 6;
  o.HistWindow->FormatChanged();
  EXPECT_EQ(o.settings.ints[kEntryHistDecimals], 6);
  std::vector<std::string> questions;
  ui::Dialog::SetModalHook([&questions](ui::Dialog& d) {
    questions.push_back(d.GetItemText(kIdQuestionText));
    d.ClickButton(ui::kIdCancel);
  });
  EXPECT_FALSE(o.CanClose());
  // The main frame asks its data windows directly before it closes.
  EXPECT_FALSE(o.QuerySave());
  EXPECT_EQ(questions, std::vector<std::string>(2, "save changes to settings?"));
  o.ClearModified();
  EXPECT_FALSE(o.HistWindow->modified);
  EXPECT_TRUE(o.CanClose());
  EXPECT_EQ(questions.size(), 2u);
  ui::Dialog::SetModalHook({});
}

// A text and a picture on the histogram, its labels and its place go into
// the data's file; a window that opens the file shows them again and saves
// the same bytes, even when its histogram existed with other settings.
TEST(DisplaySettings, TextsPicturesAndPlacesTravelInTheDataFile) {
  const std::string first = Home() + "shown1.fma";
  const std::string second = Home() + "shown2.fma";
  TextItem note;
  {
    Uni u;
    TUniWin& o = *u.w;
    u.Run(kCmHistogram);
    THistWin& h = *o.HistWindow;
    h.PlaceWindow(90, 80, 420, 330, 0);
    ui::Dialog::SetModalHook([](ui::Dialog& d) {
      d.SetItemText(kIdTextEdit, "mode");
      d.ClickButton(1);
    });
    h.NewTextAt({120, 60});
    ui::Dialog::SetModalHook({});
    ASSERT_EQ(h.texts.size(), 1u);
    note = h.texts[0];
    ASSERT_TRUE(h.PastePictureAt({20, 20}, Picture()));
    h.DispatchCommand(kCmTopPercent);
    SetFont(h, kFrameTextFontSlot, "Frame Face", 14, 0x00AA00);
    h.UpdateWindow();  // the text measured as the user sees it
    EXPECT_TRUE(o.DisplayModified()[0]);
    u.hooks.fileAnswer = first;
    ASSERT_TRUE(o.Save());
    EXPECT_FALSE(o.DisplayModified()[0]);
  }

  Uni v;
  TUniWin& o = *v.w;
  v.Run(kCmHistogram);  // a histogram with the defaults, then the file
  o.SetFileName(first);
  ASSERT_LE(o.LoadFile(), 0);
  o.SetFileName(second);
  ASSERT_TRUE(o.WriteFile());
  EXPECT_EQ(FirstDifference(ReadBytes(second), ReadBytes(first)), -1);

  v.Run(kCmHistogram);
  THistWin& h = *o.HistWindow;
  ASSERT_EQ(h.texts.size(), 1u);
  EXPECT_EQ(h.texts[0].Text(), "mode");
  EXPECT_EQ(h.texts[0].box.xmin, note.box.xmin);
  ASSERT_EQ(h.pictures.size(), 1u);
  EXPECT_EQ(h.TopLabels, 1);
  EXPECT_EQ(h.fontSlots.logFont[kFrameTextFontSlot].Face(), "Frame Face");
  WindowPlacement p;
  h.GetPlacement(p);
  EXPECT_EQ(p.x, 90);
  EXPECT_EQ(p.width, 420);
  EXPECT_EQ(p.height, 330);
  o.SetFileName(second);
  ASSERT_TRUE(o.WriteFile());
  EXPECT_EQ(FirstDifference(ReadBytes(second), ReadBytes(first)), -1);
}

// The display windows never read their settings files, but write them.
TEST(DisplaySettings, SettingsFilesKeepButtonModesGridAndBoxFlags) {
  {
    Uni u;
    u.Run(kCmTimeplot);
    u.Run(kCmBoxplot);
    u.w->TimeWindow->polarSectors = 20;
    u.w->BoxWindow->ShowGrid = true;
    u.w->BoxWindow->ShowQuantiles = false;
    u.w->BoxWindow->PenSize = 3;
  }
  struct File {
    const char* name;
    int kind;
    std::vector<int> entries;
  } files[] = {
      {"timew.ini", kTimeWindowFileKind, {kCmCoordinatesMode, 20}},
      {"boxw.ini", kBoxWindowFileKind, {kCmCoordinatesMode, 3, 1, 1, 0}},
  };
  for (const File& f : files) {
    const std::string bytes = ReadBytes(Home() + f.name);
    WindowSettingsFile file;
    ASSERT_EQ(DecodeSettingsFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                 f.kind, file),
              0)
        << f.name;
    for (std::size_t i = 0; i < f.entries.size(); ++i)
      EXPECT_EQ(file.blocks.standard.ints[1][i], f.entries[i]) << f.name << " " << i;
  }
}

// The four charts of the data window, each with the command that shows it.
struct Chart {
  const char* name;
  int command;
  TBasWin* (*window)(TUniWin&);
};
const Chart kCharts[] = {
    {"histogram", kCmHistogram, [](TUniWin& o) -> TBasWin* { return o.HistWindow; }},
    {"box plot", kCmBoxplot, [](TUniWin& o) -> TBasWin* { return o.BoxWindow; }},
    {"time plot", kCmTimeplot, [](TUniWin& o) -> TBasWin* { return o.TimeWindow; }},
    {"pie chart", kCmPieChart, [](TUniWin& o) -> TBasWin* { return o.PieWindow; }},
};

// The questions the data window asks before it closes, each cancelled;
// the window is left unmodified for what comes next.
std::vector<std::string> CloseQuestions(TUniWin& o) {
  std::vector<std::string> questions;
  ui::Dialog::SetModalHook([&questions](ui::Dialog& d) {
    questions.push_back(d.GetItemText(kIdQuestionText));
    d.ClickButton(ui::kIdCancel);
  });
  o.QuerySave();
  ui::Dialog::SetModalHook({});
  o.ClearModified();
  return questions;
}

void Painted(TBasWin* w) {
  w->UpdateWindow();
  ui::ProcessPendingEvents();
  w->UpdateWindow();
}

// A chart given a new size by the user makes its data window ask to save,
// and the size travels in the data's file.
TEST(DisplaySettings, AResizedChartMakesItsDataAskAndKeepsTheSize) {
  for (const Chart& c : kCharts) {
    SCOPED_TRACE(c.name);
    const std::string file = Home() + "resized.fma";
    WindowPlacement was;
    {
      Uni u;
      TUniWin& o = *u.w;
      u.Run(c.command);
      TBasWin* w = c.window(o);
      ASSERT_NE(w, nullptr);
      w->PlaceWindow(40, 40, 300, 240, 0);  // on any screen the test has
      Painted(w);
      o.ClearModified();
      w->GetPlacement(was);
      const ui::Rect client = w->GetClientRect();
      ui::SimulateUserResize(w, client.Width() + 60, client.Height() + 40);
      Painted(w);
      EXPECT_EQ(CloseQuestions(o), std::vector<std::string>{"save changes to settings?"});
      // A size typed in Image size is the user's too.
      ui::Dialog::SetModalHook([](ui::Dialog& d) {
        d.SetItemText(211, "330@");
        d.SetItemText(212, "250@");
        d.ClickButton(ui::kIdOk);
      });
      w->DispatchCommand(kCmImageSize);
      ui::Dialog::SetModalHook({});
      Painted(w);
      EXPECT_EQ(w->GetClientRect().Width(), 330);
      EXPECT_EQ(CloseQuestions(o), std::vector<std::string>{"save changes to settings?"});
      ui::SimulateUserResize(w, client.Width() + 60, client.Height() + 40);
      Painted(w);
      u.hooks.fileAnswer = file;
      ASSERT_TRUE(o.Save());
    }
    Uni v;
    TUniWin& o = *v.w;
    v.Run(c.command);  // a chart at its default size, then the file
    o.SetFileName(file);
    ASSERT_LE(o.LoadFile(), 0);
    v.Run(c.command);
    WindowPlacement p;
    c.window(o)->GetPlacement(p);
    EXPECT_EQ(p.width, was.width + 60);
    EXPECT_EQ(p.height, was.height + 40);
    std::remove(file.c_str());
  }
}

// A chart only looked at is no change of its data: drawn at its first size,
// repainted, shown again, placed by the program, or given the size of a
// file opened while it is shown, it leaves nothing to save.
TEST(DisplaySettings, AChartOnlyShownAsksNothing) {
  for (const Chart& c : kCharts) {
    SCOPED_TRACE(c.name);
    const std::string file = Home() + "shown.fma";
    {
      Uni u;
      u.Run(c.command);
      c.window(*u.w)->PlaceWindow(50, 30, 380, 290, 0);
      u.hooks.fileAnswer = file;
      ASSERT_TRUE(u.w->Save());
    }
    Uni v;
    TUniWin& o = *v.w;
    o.ClearModified();
    v.Run(c.command);
    TBasWin* w = c.window(o);
    ASSERT_NE(w, nullptr);
    Painted(w);
    EXPECT_EQ(CloseQuestions(o), std::vector<std::string>{}) << "shown";

    w->RepaintPicture();
    Painted(w);
    v.Run(c.command);
    Painted(w);
    EXPECT_EQ(CloseQuestions(o), std::vector<std::string>{}) << "repainted and shown again";

    w->PlaceWindow(40, 40, 300, 240, 0);
    Painted(w);
    EXPECT_EQ(CloseQuestions(o), std::vector<std::string>{}) << "placed by the program";

    v.hooks.fileAnswer = file;
    v.Run(kCmOpen);
    v.Run(c.command);
    Painted(w);
    WindowPlacement p;
    w->GetPlacement(p);
    EXPECT_EQ(p.width, 380);
    EXPECT_EQ(p.height, 290);
    EXPECT_EQ(CloseQuestions(o), std::vector<std::string>{}) << "the file's size";
    std::remove(file.c_str());
  }
}

// The place and size a chart shows at after its data's file is opened:
// before the chart was first shown, or while it shows elsewhere. The file
// is then saved again under its own name.
WindowPlacement Reopened(const Chart& c, const std::string& file, bool shownBefore) {
  Uni v;
  TUniWin& o = *v.w;
  if (shownBefore) {
    v.Run(c.command);
    c.window(o)->PlaceWindow(200, 150, 400, 300, 0);
    Painted(c.window(o));
  }
  o.ClearModified();
  v.hooks.fileAnswer = file;
  v.Run(kCmOpen);
  v.Run(c.command);
  TBasWin* w = c.window(o);
  WindowPlacement p;
  if (!w) return p;
  Painted(w);
  w->GetPlacement(p);
  EXPECT_TRUE(o.WriteFile());
  return p;
}

// Each chart comes back where it was saved, position and size, however
// often its file is opened and saved again.
TEST(DisplaySettings, EachChartComesBackWhereItWasSaved) {
  const std::string file = Home() + "places.fma";
  WindowPlacement saved[std::size(kCharts)];
  {
    Uni u;
    for (std::size_t i = 0; i < std::size(kCharts); ++i) {
      u.Run(kCharts[i].command);
      TBasWin* w = kCharts[i].window(*u.w);
      ASSERT_NE(w, nullptr) << kCharts[i].name;
      const int k = static_cast<int>(i);
      w->PlaceWindow(60 + 20 * k, 70 + 10 * k, 610, 330 + 10 * k, 0);
      Painted(w);
      w->GetPlacement(saved[i]);
      EXPECT_EQ(saved[i], (WindowPlacement{60 + 20 * k, 70 + 10 * k, 610, 330 + 10 * k, 0}));
    }
    u.hooks.fileAnswer = file;
    ASSERT_TRUE(u.w->Save());
  }
  for (std::size_t i = 0; i < std::size(kCharts); ++i) {
    for (bool shownBefore : {false, true}) {
      SCOPED_TRACE(std::string(kCharts[i].name) + (shownBefore ? ", shown before" : ""));
      for (int round = 0; round < 3; ++round)
        EXPECT_EQ(Reopened(kCharts[i], file, shownBefore), saved[i]) << "round " << round;
    }
  }
  std::remove(file.c_str());
}

// The box plot opens at the size the time plot opens at, by the same rule;
// a window for the boxes of an analysis of variance fits its rows.
TEST(DisplaySettings, TheBoxPlotFirstOpensAsTheTimePlotDoes) {
  Uni u;
  TUniWin& o = *u.w;
  u.Run(kCmBoxplot);
  u.Run(kCmTimeplot);
  WindowPlacement box, time;
  o.BoxWindow->GetPlacement(box);
  o.TimeWindow->GetPlacement(time);
  const int s = ui::GetScreenMetrics().height * 2 / 3;
  EXPECT_EQ(time.width, s);
  EXPECT_EQ(time.height, s * 4 / 5);
  EXPECT_EQ(box.width, time.width);
  EXPECT_EQ(box.height, time.height);

  ASSERT_EQ(o.TakeText("1 2 3\r\n2 3 5\r\n3 5 6\r\n4 4 8\r\n"), 0);
  u.Run(kCmSeeBoxplots);
  u.Run(kCmAnovaBalanced);
  TBoxxWin* anova = o.AnovaBoxWindow;
  ASSERT_NE(anova, nullptr);
  Painted(anova);
  // Compact rows: a = a third of the label row, a x (8 x 3 + 5) / 2.
  EXPECT_EQ(anova->GetClientRect().Height(), (2 * anova->rowHeight / 3 / 2) * (8 * 3 + 5) / 2);
}

// The analysis of variance's box plot hands its Format and Outlier size
// choices to its owner as the data's box plot does: the owner asks to save
// them, the data's box plot shows them next, and hiding that one does not
// put its old values back.
TEST(DisplaySettings, AnovaBoxPlotChoicesGoBackToTheOwner) {
  Uni u;
  TUniWin& o = *u.w;
  ASSERT_EQ(o.TakeText("1 2 3\r\n2 3 5\r\n3 5 6\r\n4 4 8\r\n"), 0);
  u.Run(kCmBoxplot);
  ASSERT_NE(o.BoxWindow, nullptr);
  EXPECT_EQ(o.BoxWindow->numberFormat.decimals, 2);
  u.Run(kCmSeeBoxplots);
  u.Run(kCmAnovaBalanced);
  ASSERT_NE(o.AnovaBoxWindow, nullptr);
  ASSERT_TRUE(o.AnovaBoxWindow->IsVisible());
  o.ClearModified();

  u.Typed(o.AnovaBoxWindow, kCmDecimalPlaces, "5");
  EXPECT_EQ(o.settings.ints[kEntryBoxDecimals], 5);
  EXPECT_TRUE(o.AnovaBoxWindow->modified);
  u.Typed(o.AnovaBoxWindow, kCmBulletSizeCommand, "7");
  EXPECT_EQ(o.settings.ints[kEntryOutlierSize], 7);

  ui::SimulateCloseBox(o.BoxWindow);
  ui::ProcessPendingEvents();
  EXPECT_EQ(o.settings.ints[kEntryBoxDecimals], 5);
  EXPECT_EQ(o.settings.ints[kEntryOutlierSize], 7);
  u.Run(kCmBoxplot);
  EXPECT_EQ(o.BoxWindow->numberFormat.decimals, 5);
  EXPECT_EQ(o.BoxWindow->bulletSize, 7);

  std::vector<std::string> questions;
  ui::Dialog::SetModalHook([&questions](ui::Dialog& d) {
    questions.push_back(d.GetItemText(kIdQuestionText));
    d.ClickButton(ui::kIdCancel);
  });
  EXPECT_FALSE(o.QuerySave());
  EXPECT_EQ(questions, std::vector<std::string>{"save changes to settings?"});
  ui::Dialog::SetModalHook({});
}

}  // namespace display_settings_test
