/*
 * Checks the dialogs end to end by running them modally with a scripted user: a callback installed
 * as the modal hook reads the controls, types, ticks, moves the dialog and clicks a button by
 * control id. Execute then returns that id, and the tests look at what came back through the
 * pointers given to the dialog. The hook is shared by all dialogs, so it has to be in place before
 * Execute and is cleared when its guard object goes out of scope. Templates, screen placement and
 * the modeless hide and show are tested directly, without the hook.
 */
#include "framework/dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/random.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform/window.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace dialogs_test {

namespace {

// Answers every modal dialog with fn (the user's typing and clicking).
class ModalAnswer {
 public:
  // There is a single hook, so a second ModalAnswer built while the first is alive takes over from
  // it; several tests use this to script their next dialog.
  explicit ModalAnswer(std::function<void(ui::Dialog&)> fn) { ui::Dialog::SetModalHook(fn); }
  // This clears the hook and does not bring back an earlier one, so an outer ModalAnswer is no
  // longer in force once an inner one has ended.
  ~ModalAnswer() { ui::Dialog::SetModalHook({}); }
};

// Accepts 480 to 529 across and 300 to 349 down; the upper bounds are outside. Tests ask for the
// area because a dialog without a stored place has no single fixed point to compare with.
bool InDefaultSquare(ui::Point p) {
  return p.x >= 480 && p.x < 530 && p.y >= 300 && p.y < 350;
}

}  // namespace

TEST(Dialogs, TemplatesHaveTheirControls) {
  struct Case {
    const char* name;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {"OKMBOX", {231, 1}},
      {"YNMBOX", {231, 88, 89}},
      {"YNCMBOX", {231, 88, 89, 2}},
      {"ONEINPUT", {231, 211, 1, 2}},
      {"ONEINPUTCHK", {271, 211, 1, 2}},
      {"TWOINPUT", {231, 232, 211, 212, 1, 2}},
      {"THREEINPUT", {231, 232, 233, 211, 212, 213, 1, 2}},
      {"SIXINPUT", {231, 232, 233, 234, 235, 236, 211, 212, 213, 214, 215, 216, 271, 1, 2}},
  };
  for (const Case& c : cases) {
    const ui::DialogTemplate* t = ui::FindDialog(c.name);
    // The assertion leaves the test on a missing template, so the Find calls below never go
    // through a null pointer.
    ASSERT_NE(t, nullptr) << c.name;
    for (int id : c.ids) EXPECT_NE(t->Find(id), nullptr) << c.name << " control " << id;
  }
  // The message boxes: 200 x 55, static centred except in YNCMBOX.
  for (const char* name : {"OKMBOX", "YNMBOX", "YNCMBOX"}) {
    // No null check is needed here: these three names are also in the table above, which has
    // already stopped the test if one was missing.
    const ui::DialogTemplate* t = ui::FindDialog(name);
    EXPECT_EQ(t->cx, 200);
    EXPECT_EQ(t->cy, 55);
  }
  EXPECT_EQ(ui::FindDialog("YNMBOX")->Find(231)->kind, ui::ControlKind::kCText);
  EXPECT_EQ(ui::FindDialog("YNCMBOX")->Find(231)->kind, ui::ControlKind::kLText);
  // The cell editors: every width and height code, one edit filling the dialog.
  for (int w : {60, 80, 100, 120}) {
    for (int h : {12, 16, 20, 24}) {
      // The name carries the size, so 60 and 12 give EDIT60X12; the two loops cover 16 templates.
      const std::string name = "EDIT" + std::to_string(w) + "X" + std::to_string(h);
      const ui::DialogTemplate* t = ui::FindDialog(name);
      ASSERT_NE(t, nullptr) << name;
      EXPECT_EQ(t->cx, w);
      EXPECT_EQ(t->cy, h);
      ASSERT_NE(t->Find(211), nullptr) << name;
      EXPECT_EQ(t->Find(211)->cx, w);
    }
  }
}

TEST(Dialogs, PositionIsRememberedAndNegativeMeansUnset) {
  ui::Point where{-1, -1};
  ui::Point opened{};
  {
    // The place is read before the move, so opened holds where the dialog came up and not where
    // the user left it.
    ModalAnswer answer([&](ui::Dialog& d) {
      opened = d.GetPosition();
      d.SetPosition({10, 20});  // the user moves it
      d.ClickButton(2);
    });
    std::string text;
    TInpDlg first(nullptr, "input", "label", &text, 20);
    first.position = &where;
    EXPECT_EQ(first.Execute(), 2);
  }
  EXPECT_TRUE(InDefaultSquare(opened)) << opened.x << "," << opened.y;
  // The place is stored although the dialog was left with button 2: cancelling drops the text but
  // not the move.
  EXPECT_EQ(where, (ui::Point{10, 20}));

  // The next dialog with the same point opens there and stores again.
  {
    ModalAnswer answer([&](ui::Dialog& d) {
      opened = d.GetPosition();
      d.SetPosition({30, 40});
      d.ClickButton(1);
    });
    // Here the point is handed over in the constructor instead of through the position member;
    // both ways share the same variable, so the place carries over from one dialog class to
    // another.
    TDlg again(nullptr, "OKMBOX", &where);
    EXPECT_EQ(again.Execute(), 1);
  }
  EXPECT_EQ(opened, (ui::Point{10, 20}));
  EXPECT_EQ(where, (ui::Point{30, 40}));

  // (0, -5) is not a place: the dialog goes to the default square.
  for (ui::Point unset : {ui::Point{0, -5}, ui::Point{-3, 7}}) {
    // One negative coordinate is enough to make the point unset: the first case has only a
    // negative y, the second only a negative x.
    ModalAnswer answer([&](ui::Dialog& d) {
      opened = d.GetPosition();
      d.ClickButton(1);
    });
    ui::Point p = unset;
    TDlg dlg(nullptr, "OKMBOX", &p);
    dlg.Execute();
    EXPECT_TRUE(InDefaultSquare(opened)) << opened.x << "," << opened.y;
  }
}

// Opening dialogs leaves the seeded generator where it was, so a simulation
// replays the same numbers however many dialogs the user opened between.
TEST(Dialogs, DefaultPlaceLeavesTheSeededStreamAlone) {
  SeedRandom(99);
  // The state is compared as a whole at the end; even one number drawn while a dialog opens would
  // change it.
  const std::uint64_t state = RandomState();
  for (int i = 0; i < 3; ++i) {
    ui::Point opened{};
    ModalAnswer answer([&](ui::Dialog& d) {
      opened = d.GetPosition();
      d.ClickButton(1);
    });
    // No point is passed, so the dialog has to choose its default place on each of the three
    // rounds.
    TDlg dlg(nullptr, "OKMBOX");
    dlg.Execute();
    EXPECT_TRUE(InDefaultSquare(opened)) << opened.x << "," << opened.y;
  }
  EXPECT_EQ(RandomState(), state);
}

// Placements computed from the screen height run off a 5:4 screen's right
// edge; a window larger than the screen is cut to it.
TEST(Dialogs, KeepOnScreenMovesAndCutsToTheScreen) {
  const ui::ScreenMetrics screen{.width = 1280, .height = 1024};
  // The override holds for the whole process until it is reset below, and screen stays in scope
  // until then. The checks in between are EXPECT and not ASSERT, so a failing row still reaches
  // the resets.
  ui::OverrideScreenMetrics(&screen);
  // Input is a corner and a size, the result is left, top, right, bottom. In the second row 682 +
  // 682 = 1364 passes 1280, so left becomes 1280 - 682 = 598; in the fourth 900 + 300 passes 1024,
  // so top becomes 1024 - 300 = 724. The size changes only when it exceeds the screen.
  struct Case {
    int left, top, width, height;
    ui::Rect expected;
  } cases[] = {
      {100, 50, 400, 300, {100, 50, 500, 350}},   // fits: unchanged
      {682, 48, 682, 546, {598, 48, 1280, 594}},  // off the right edge
      {-20, -5, 400, 300, {0, 0, 400, 300}},      // off the top left
      {10, 900, 400, 300, {10, 724, 410, 1024}},  // off the bottom
      {50, 50, 2000, 1500, {0, 0, 1280, 1024}},   // larger than the screen
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeepOnScreen(c.left, c.top, c.width, c.height), c.expected) << c.left << "," << c.top;

  // The window system's frame (a border of 1, a title bar of 22) stays on
  // the screen too: the frame's right edge ends at 1280, not 1282.
  const ui::FrameExtents frame{1, 22, 1, 1};
  ui::OverrideFrameExtents(&frame);
  // The frame takes 1 + 1 across and 22 + 1 down, which leaves 1278 x 1001 for the window. So left
  // becomes 1278 - 750 = 528 and top 1001 - 300 = 701, and the oversized window is cut to exactly
  // that area.
  struct FramedCase {
    int left, top, width, height;
    ui::Rect expected;
  } framed[] = {
      {100, 50, 400, 300, {100, 50, 500, 350}},
      {682, 48, 750, 546, {528, 48, 1278, 594}},
      {10, 900, 400, 300, {10, 701, 410, 1001}},
      {50, 50, 2000, 1500, {0, 0, 1278, 1001}},
  };
  for (const FramedCase& c : framed)
    EXPECT_EQ(KeepOnScreen(c.left, c.top, c.width, c.height), c.expected) << c.left << "," << c.top;
  ui::OverrideFrameExtents(nullptr);
  ui::OverrideScreenMetrics(nullptr);
}

TEST(Dialogs, ModelessHideByCommandAndShowAgain) {
  TDlg dlg(nullptr, "OKMBOX");
  // Create and Show are used in place of Execute, so the dialog does not block and needs no hook.
  ASSERT_TRUE(dlg.Create());
  dlg.Show();
  EXPECT_FALSE(dlg.hidden);
  // Closing by command only hides the dialog; the window still exists, which is why Show works
  // again below without a second Create.
  EXPECT_TRUE(dlg.DispatchCommand(kCmClose));
  EXPECT_TRUE(dlg.hidden);
  EXPECT_FALSE(dlg.IsVisible());
  dlg.Show();
  EXPECT_FALSE(dlg.hidden);
  EXPECT_TRUE(dlg.IsVisible());
  dlg.Destroy();
}

TEST(Dialogs, OneInputLimitsAndAnswers) {
  struct Case {
    const char* what;
    // Passed on as the dialog's text size; the field holds two characters fewer, so 20 allows 18
    // and 5 allows 3.
    int size;
    std::string before;
    // Empty means the user types nothing and the field keeps what the dialog put there.
    std::string typed;
    int button;
    int result;
    std::string after;
  };
  const std::string long25(25, 'x');
  const Case cases[] = {
      {"ok copies the typed text", 20, "3", "17", 1, 1, "17"},
      {"size 20 accepts 18 characters", 20, "", long25, 1, 1, std::string(18, 'x')},
      {"cancel leaves the text", 20, "3", "17", 2, 2, "3"},
      {"a text too long to show is cut", 5, "abcdefgh", "", 1, 1, "abc"},
  };
  for (const Case& c : cases) {
    std::string shownLabel, shownText, caption;
    ModalAnswer answer([&](ui::Dialog& d) {
      shownLabel = d.GetItemText(231);
      shownText = d.GetItemText(211);
      caption = d.GetCaption();
      // The text is set while the dialog is open, so the field's limit applies to it as well: 25
      // characters go in and 18 remain.
      if (!c.typed.empty()) d.SetItemText(211, c.typed);
      d.ClickButton(c.button);
    });
    std::string text = c.before;
    TInpDlg dlg(nullptr, "input", "number of dice", &text, c.size);
    EXPECT_EQ(dlg.Execute(), c.result) << c.what;
    // In the last row nothing is typed, yet ok still writes the field back, so the caller's
    // abcdefgh ends up as the shown abc.
    EXPECT_EQ(text, c.after) << c.what;
    EXPECT_EQ(shownLabel, "number of dice");
    EXPECT_EQ(caption, "input");
    EXPECT_EQ(shownText, c.before.substr(0, c.size - 2)) << c.what;
  }
}

TEST(Dialogs, TwoAndThreeInputs) {
  std::string a = "1", b = "2", c = "3";
  ModalAnswer answer([&](ui::Dialog& d) {
    EXPECT_EQ(d.GetItemText(231), "mean value");
    EXPECT_EQ(d.GetItemText(233), "steps");
    EXPECT_EQ(d.GetItemText(213), "3");
    d.SetItemText(211, "10");
    d.SetItemText(212, "0123456789ABC");
    d.SetItemText(213, "30");
    d.ClickButton(1);
  });
  // The last label and text fill the third line of THREEINPUT; the two-line dialog below leaves
  // them out. The one size, 12, cuts the 13 characters typed into the second field to 10.
  TInp2Dlg three(nullptr, "input", "THREEINPUT", "mean value", "standard deviation", &a, &b, 12,
                 "steps", &c);
  EXPECT_EQ(three.Execute(), 1);
  EXPECT_EQ(a, "10");
  EXPECT_EQ(b, "0123456789");  // 12 - 2 characters
  EXPECT_EQ(c, "30");

  std::string x = "x", y = "y";
  // Replaces the first script, whose expectations would not fit the two-line dialog.
  ModalAnswer cancel([&](ui::Dialog& d) {
    d.SetItemText(211, "changed");
    d.ClickButton(2);
  });
  TInp2Dlg two(nullptr, "input", "TWOINPUT", "a", "b", &x, &y, 40);
  EXPECT_EQ(two.Execute(), 2);
  EXPECT_EQ(x, "x");
  EXPECT_EQ(y, "y");
}

TEST(Dialogs, GenericDialogSkipsMissingTexts) {
  std::string lower = "1", upper = "5";
  ModalAnswer answer([&](ui::Dialog& d) {
    EXPECT_EQ(d.GetItemText(211), "1");
    EXPECT_EQ(d.GetItemText(212), "5");
    d.SetItemText(211, "-2");
    d.SetItemText(212, "123456789012");
    d.ClickButton(1);
  });
  // Only the two edit texts are given, no labels. The limit differs from the input dialogs above:
  // size 10 keeps 9 characters here, where TInpDlg would keep 8.
  TGenDlg dlg(nullptr, "TWOINPUT", 10, &lower, &upper);
  EXPECT_EQ(dlg.Execute(), 1);
  EXPECT_EQ(lower, "-2");
  EXPECT_EQ(upper, "123456789");  // size - 1
}

TEST(Dialogs, ManyInputsHideUnusedLines) {
  const std::vector<std::string> labels = {"prob win", "start", "goal", "bet", "trials"};
  std::vector<std::string> texts = {"0.5", "10", "20", "1", "100"};
  bool check = false;
  ModalAnswer answer([&](ui::Dialog& d) {
    EXPECT_EQ(d.GetCaption(), "input");
    // Line i pairs label 231 + i with edit 211 + i, so the five used lines are 231 to 235 and 211
    // to 215, and 236 and 216 are left over.
    for (int i = 0; i < 5; ++i) {
      EXPECT_TRUE(d.GetItem(231 + i)->IsVisible()) << i;
      EXPECT_EQ(d.GetItemText(231 + i), labels[i]);
      EXPECT_EQ(d.GetItemText(211 + i), texts[i]);
    }
    EXPECT_FALSE(d.GetItem(236)->IsVisible());
    EXPECT_FALSE(d.GetItem(216)->IsVisible());
    EXPECT_EQ(d.GetItemText(271), "animate");
    EXPECT_EQ(d.IsDlgButtonChecked(271), 0);
    EXPECT_EQ(d.GetItemText(1), "ok");
    EXPECT_EQ(d.GetItemText(2), "cancel");
    // Edit 215 is the fifth line, so the new text must arrive in texts[4] and leave the others as
    // they were.
    d.SetItemText(215, "250");
    d.CheckDlgButton(271, 1);
    d.ClickButton(1);
  });
  TInpManyDlg dlg(nullptr, "input", "SIXINPUT", 40, 5, 6, labels, texts, &check, "animate");
  EXPECT_EQ(dlg.Execute(), 1);
  EXPECT_EQ(texts[4], "250");
  EXPECT_EQ(texts[0], "0.5");
  EXPECT_TRUE(check);

  // Without a check box the box is hidden; used beyond what the caller
  // passed is never read.
  ModalAnswer noCheck([&](ui::Dialog& d) {
    EXPECT_FALSE(d.GetItem(271)->IsVisible());
    EXPECT_FALSE(d.GetItem(231 + 5)->IsVisible());
    d.ClickButton(1);
  });
  // Nine lines are asked for, but the vectors hold five and the template six; the sixth line must
  // stay hidden instead of being filled from past the end.
  TInpManyDlg over(nullptr, "input", "SIXINPUT", 40, 9, 6, labels, texts);
  EXPECT_EQ(over.Execute(), 1);
}

TEST(Dialogs, InputWithCheckBox) {
  std::string text = "45";
  bool check = true;
  ModalAnswer answer([&](ui::Dialog& d) {
    EXPECT_EQ(d.GetItemText(271), "rotate labels");
    EXPECT_EQ(d.IsDlgButtonChecked(271), 1);
    EXPECT_EQ(d.GetItemText(211), "45");
    EXPECT_EQ(d.GetItemText(1), "ok");
    EXPECT_EQ(d.GetItemText(2), "cancel");
    d.CheckDlgButton(271, 0);
    d.SetItemText(211, "90");
    d.ClickButton(1);
  });
  // The tick travels both ways through the pointer: true shows as checked, and the cleared box
  // comes back as false with ok.
  TInpChkDlg dlg(nullptr, "input", "rotate labels", &text, 20, &check);
  EXPECT_EQ(dlg.Execute(), 1);
  EXPECT_EQ(text, "90");
  EXPECT_FALSE(check);
}

TEST(Dialogs, CellEditorOpensOverTheCellAndRemembers) {
  ui::Point where{200, 150};
  std::string cell = "2.5";
  const ui::Font font = ui::FontFromPoints("Courier New", 10, 96);
  ModalAnswer answer([&](ui::Dialog& d) {
    EXPECT_EQ(d.GetPosition(), (ui::Point{200, 150}));
    EXPECT_EQ(d.GetItemText(211), "2.5");
    d.SetItemText(211, "sqrt(2)");
    d.SetPosition({210, 160});
    // The command is dispatched directly instead of clicking a button; it ends the dialog with 1
    // and stores both the text and the new place.
    d.DispatchCommand(1);  // Enter
  });
  TEditDlg dlg(nullptr, &cell, 50, &where, &font, "EDIT60X12");
  EXPECT_EQ(dlg.Execute(), 1);
  // The editor hands back the typed formula as text; it does not evaluate it.
  EXPECT_EQ(cell, "sqrt(2)");
  EXPECT_EQ(where, (ui::Point{210, 160}));
}

}  // namespace dialogs_test
