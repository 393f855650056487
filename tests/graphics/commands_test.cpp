// The view and axis commands as a user gives them: pen widths, zoom factor,
// shift percentage, minus sign, overlay axes, solid arrowheads, enablers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/message_log.h"
#include "graph_window.h"
#include "platform/dialog.h"

namespace {

// Types `text` into the one-line input and presses OK (or Cancel).
struct Typing : MessageLog {
  // The hook runs while the command's modal dialog is up. It records the text offered before
  // overwriting it, so a test can check the old value, then answers with button 1 (OK) or 2
  // (Cancel). It captures this, so the object must stay in place and alive during every dispatch
  // that opens a dialog.
  explicit Typing(std::string text, bool ok = true) {
    ui::Dialog::SetModalHook([this, text, ok](ui::Dialog& d) {
      shown.push_back(d.GetItemText(211));
      d.SetItemText(211, text);
      d.ClickButton(ok ? 1 : 2);
    });
  }
  // Without this, a later dialog would call a hook whose object is gone. There is one hook for all
  // dialogs, so the tests close each Typing in its own braces before creating the next.
  ~Typing() { ui::Dialog::SetModalHook({}); }
  std::vector<std::string> shown;
};

// The widths are stored in 16 bits: 70000 cast without a check would become 70000 - 65536 = 4464
// and pass as a valid width.
TEST(Commands, PenWidthsAreCheckedNotWrapped) {
  struct Case {
    int command;
    const char* typed;
    int before;
    int after;
    const char* message;  // "" when none
  } cases[] = {
      {kCmAxesPenPrinted, "-1", 2, 2, "positive value?"},
      {kCmAxesPenPrinted, "0", 2, 1, ""},  // stored, then raised to 1
      {kCmAxesPenPrinted, "70000", 2, 2, "out of bounds"},
      {kCmAxesPenPrinted, "32767", 2, 32767, ""},
      {kCmAxesPenScreen, "0", 1, 0, ""},
      {kCmAxesPenScreen, "4 pixels", 1, 4, ""},
      {kCmAxesPenScreen, "99999999999999999999", 1, 1, "out of bounds"},
      {kCmAxesPenScreen, "wide", 1, 1, "cannot understand"},
  };
  for (const Case& c : cases) {
    GraphWindow w(200, 150);
    // A reference, so the checks after the dispatch read what the command stored in the window.
    std::int16_t& field = c.command == kCmAxesPenPrinted ? w->axesPenPrinted : w->axesPenScreen;
    field = static_cast<std::int16_t>(c.before);
    Typing t(c.typed);
    w->DispatchCommand(c.command);
    // Exactly one entry also proves that a rejected input does not open the dialog a second time.
    EXPECT_EQ(t.shown, std::vector<std::string>{std::to_string(c.before)}) << c.typed;
    EXPECT_EQ(field, c.after) << c.typed;
    EXPECT_EQ(t.messages,
              c.message[0] ? std::vector<std::string>{c.message} : std::vector<std::string>{})
        << c.typed;
  }
}

TEST(Commands, ZoomFactorThenZoomOut) {
  GraphWindow w(200, 150);
  {
    Typing t("0");
    w->DispatchCommand(kCmZoomFactor);
    EXPECT_EQ(t.shown, std::vector<std::string>{"1.10000"});
    EXPECT_EQ(t.messages, std::vector<std::string>{"positive value?"});
    EXPECT_EQ(w->zoomFactor, 1.1L);
  }
  Typing t("2");
  w->DispatchCommand(kCmZoomFactor);
  EXPECT_EQ(w->zoomFactor, 2);
  // Copied before the zoom, which changes the window's own half-widths.
  const Point2 hw = w->halfWidths;
  w->Zoom(true);
  EXPECT_EQ(w->halfWidths.x, 2 * hw.x);
  EXPECT_NEAR(static_cast<double>(w->halfWidths.y), static_cast<double>(2 * hw.y), 1e-15);
}

TEST(Commands, ShiftPercentage) {
  GraphWindow w(200, 150);
  {
    Typing t("10");
    w->DispatchCommand(kCmShiftPercent);
    EXPECT_EQ(t.shown, std::vector<std::string>{"1.00"});
  }
  // Doubles near 0.1 lie about 1.4e-17 apart, so this tolerance accepts only the same double.
  EXPECT_NEAR(static_cast<double>(w->shiftFraction), 0.1, 1e-18);
  w->DispatchCommand(kCmShiftRight);
  // A step of 0.1 moves the centre by 1: the fraction applies to the full width of 10 units, not
  // to the half-width of 5.
  EXPECT_NEAR(static_cast<double>(w->centre.x), 1, 1e-15);
  Typing t("-3");
  w->DispatchCommand(kCmShiftPercent);
  EXPECT_EQ(t.messages, std::vector<std::string>{"positive value?"});
  EXPECT_NEAR(static_cast<double>(w->shiftFraction), 0.1, 1e-18);
}

TEST(Commands, MinusSign) {
  GraphWindow w(200, 150);
  {
    Typing t("31");
    w->DispatchCommand(kCmMinusSign);
    EXPECT_EQ(t.messages, std::vector<std::string>{"out of bounds"});
    EXPECT_FALSE(w->minusOn);
  }
  {
    Typing t("173");
    w->DispatchCommand(kCmMinusSign);
    // Still the initial code 150 (0x96), so the rejected 31 left nothing behind.
    EXPECT_EQ(t.shown, std::vector<std::string>{"150"});
    EXPECT_TRUE(w->minusOn);
    EXPECT_EQ(w->minusCharCode, 173);
    EXPECT_TRUE(w->IsMenuItemChecked(kCmMinusSign) || !w->HasMenuItem(kCmMinusSign));
  }
  Typing t("", false);  // Cancel switches the replacement off
  w->DispatchCommand(kCmMinusSign);
  EXPECT_FALSE(w->minusOn);
  EXPECT_EQ(w->minusCharCode, 173);
}

TEST(Commands, TogglesAndEnablers) {
  GraphWindow w(200, 150);
  w->DispatchCommand(kCmSolidArrows);
  EXPECT_TRUE(w->solidArrows);
  EXPECT_TRUE(w->ViewStackEmpty());  // not a view change
  w->DispatchCommand(kCmOverlayAxes);
  EXPECT_TRUE(w->axesOn);
  EXPECT_EQ(w->ViewStackDepth(), 1u);

  // Searches the message maps from the window's own class towards its bases and stops at the first
  // that handles the id. If none does, the enabler keeps its starting state, which is why BMP
  // counts as enabled below.
  auto enabled = [&](int id) {
    ui::CommandEnabler ce(id, true, false);
    for (const ui::MessageMapBase* m = &w->GetMessageMap(); m; m = m->Base())
      if (m->InvokeEnabler(*w.w, ce)) break;
    return ce.Enabled();
  };
  EXPECT_TRUE(enabled(kCmSolidArrows));
  w->gridDialogKind = 3;
  EXPECT_FALSE(enabled(kCmSolidArrows));
  // Shifting does not depend on gridDialogKind, only on its own flag, cleared next.
  EXPECT_TRUE(enabled(kCmShiftLeft));
  w->shiftAllowed = false;
  for (int id : {kCmShiftLeft, kCmShiftRight, kCmShiftUp, kCmShiftDown})
    EXPECT_FALSE(enabled(id)) << id;
  // The exports follow their allowed flags; BMP has no enabler.
  for (int id : {kCmExportEps, kCmExportSvg, kCmExportTeX, kCmExportBmp})
    EXPECT_TRUE(enabled(id)) << id;
  w->epsAllowed = w->svgAllowed = w->texAllowed = false;
  for (int id : {kCmExportEps, kCmExportSvg, kCmExportTeX})
    EXPECT_FALSE(enabled(id)) << id;
}

}  // namespace
