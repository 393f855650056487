// The grid window: its tick rule, the grid and view dialogs (what they read
// and what they refuse), zoom, last window, defaults and square aspect.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "common/message_log.h"
#include "graphics/tgridwin.h"
#include "platform/app.h"
#include "platform/dialog.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace gridwin_test {

namespace {

// Sets up a grid window of known size, changes it by its fields, menu commands or dialog controls,
// and checks what it made of that. GridWin turns its settings file off, so each test starts from
// the built-in defaults; Win creates, shows, sizes and finally destroys one. Tick tests set the
// inputs and call AdjustTicks directly. Dialog tests open the dialog, type into its controls by
// number and press its apply button (91 for the grid, 1 for the view), then read the window, its
// stack of earlier views and the refilled texts.
class GridWin : public TGridWin {
 public:
  GridWin() : TGridWin(nullptr, "grid") {
    readFlag = false;
    writeFlag = false;
  }
};

// A created, shown grid window with a drawing area of w x h pixels.
struct Win {
  explicit Win(int w = 400, int h = 300) : win(new GridWin) {
    win->Create();
    win->Show();
    // The frame's borders take their share of the window's size. Adding the difference between the
    // whole window and its client area makes the drawing itself w x h.
    const ui::Rect frame = win->GetWindowRect();
    const ui::Rect client = win->GetClientRect();
    win->MoveWindow(frame.left, frame.top, w + frame.Width() - client.Width(),
                    h + frame.Height() - client.Height());
    // Recomputes the scales for the new size before a test reads them.
    win->ApplyView();
  }
  ~Win() {
    // The window is closed while its object still exists; the object goes after it.
    win->Destroy();
    delete win;
  }
  GridWin* operator->() const { return win; }
  GridWin* win;
};

std::string Text(ui::Dialog& d, int id) {
  return d.GetItemText(id);
}

}  // namespace

TEST(GridTicks, WidensCrowdedIntervalsAndReportsIt) {
  Win w;
  ASSERT_GE(w->drawWidth, 400);
  ASSERT_LT(w->drawWidth, 408);  // 50 intervals at most either way
  // The interval is widened in the open dialog as well, which is checked below.
  w->ShowGridDlg();
  // The view is 10 units wide, so this asks for 10000 intervals where 50 fit. Steps of 0.01 and
  // 0.1 still give 1000 and 100; with 1 there are 10, and the widening stops.
  w->tickInterval = {0.001L, 1};
  w->tickNoteState = 0;
  EXPECT_EQ(w->AdjustTicks(), kTicksWidened);
  EXPECT_NEAR(double(w->tickInterval.x), 1, 1e-15) << "raised tenfold three times";
  EXPECT_EQ(w->tickNoteState, 1) << "the note is due";
  EXPECT_EQ(Text(*w->GridDialog(), 212), "1.000000");
  // Tick numbers count from the origin: -5 to 5 with an interval of 1 and a half-width of 5.
  EXPECT_EQ(w->xFirstTick, -5);
  EXPECT_EQ(w->xLastTick, 5);

  // A window that set its own intervals on purpose is not told.
  w->tickInterval = {0.001L, 1};
  w->tickNoteState = 3;
  w->AdjustTicks();
  EXPECT_EQ(w->tickNoteState, 0);

  // An interval wider than three half-widths becomes half a half-width.
  w->tickInterval = {20, 1};
  // 20 is more than 3 * 5, so it becomes 5 / 2. The result still says unchanged, as it reports
  // crowded ticks that were widened, not this correction.
  EXPECT_EQ(w->AdjustTicks(), kTicksUnchanged);
  EXPECT_EQ(w->tickInterval.x, 2.5L);
}

TEST(GridTicks, NarrowDrawingsAndHugeIndexesStaySane) {
  Win w;
  // Narrower than eight pixels: one interval fits, and the loop ends.
  for (int width : {1, 2, 7}) {
    // Set directly, without a resize, because AdjustTicks reads the field as it stands.
    w->drawWidth = width;
    w->tickInterval = {1e-30L, 1};
    w->AdjustTicks();
    EXPECT_TRUE(std::isfinite(w->tickInterval.x)) << width;
    // The view is two half-widths wide, so an interval of at least half a half-width divides it
    // into four or fewer.
    EXPECT_GE(w->tickInterval.x, w->halfWidths.x / 2) << width << ": at most four intervals";
  }
  // A tick index beyond 32 bits keeps the old range and turns ticks off.
  w->drawWidth = 400;
  w->ticksOn = true;
  w->tickInterval = {1, 1};
  // Leaves a good tick range behind, the one that must survive the failing call below.
  w->AdjustTicks();
  const std::int32_t first = w->xFirstTick;
  // The left edge is now about 1e12 intervals away from the origin, while a 32-bit index ends near
  // 2.1e9.
  w->tickOrigin = {-1e12L, 0};
  EXPECT_EQ(w->AdjustTicks(), kTicksOff);
  EXPECT_FALSE(w->ticksOn);
  EXPECT_EQ(w->xFirstTick, first);
}

TEST(GridTicks, PlacesFollowTheLabelledInterval) {
  struct Case {
    // Ten is added to the number of places when a suffix follows the label, so 12 means two places
    // with a suffix.
    std::int16_t places;
    Real interval;
    std::int16_t frequency;
    std::int16_t scaleFlags;
    std::int16_t expected;
  } cases[] = {
      {0, 0.05L, 1, 3, 2},    // 1 > 0.05, 0.1 > 0.05, 0.01 stops
      {0, 0.05L, 10, 3, 1},   // every tenth tick labelled: 0.5 apart
      {10, 0.05L, 1, 3, 12},  // the suffix marker survives
      {0, 1e-9L, 1, 3, 4},    // at most four places
      {0, 0.05L, 1, 0, 0},    // no labels, no change
  };
  Win w;
  for (const Case& c : cases) {
    w->labelPlaces = {c.places, c.places};
    w->labelFrequency = {c.frequency, c.frequency};
    // 3 turns the labels on for both axes, 0 for neither.
    w->scaleFlags = c.scaleFlags;
    w->tickInterval = {c.interval, c.interval};
    // The places are worked out even while the ticks themselves are off.
    w->ticksOn = false;
    w->drawWidth = w->drawHeight = 1 << 30;  // no widening here
    w->AdjustTicks();
    EXPECT_EQ(w->labelPlaces[0], c.expected) << c.places << " " << double(c.interval);
  }
}

TEST(GridDialog, ReadsAndRefusesAsTyped) {
  struct Case {
    const char* what;
    int id;
    const char* text;
    std::function<void(const GridWin&)> check;
  } cases[] = {
      {"interval with @ marks the origin", 212, "2@",
       [](const GridWin& w) {
         // The @ is cut off before the number is read, and its meaning depends on the field: here
         // it marks the origin, after a number of places it adds a suffix, after a frequency it
         // moves the labels to the axis.
         EXPECT_EQ(w.tickInterval.x, 2.0L);
         EXPECT_TRUE(w.originMark);
       }},
      {"zero interval refused", 212, "0",
       [](const GridWin& w) { EXPECT_EQ(w.tickInterval.x, 1.0L); }},
      {"unreadable interval refused", 215, "abc",
       [](const GridWin& w) { EXPECT_EQ(w.tickInterval.y, 1.0L); }},
      {"places 2@ keep the suffix", 213, "2@",
       [](const GridWin& w) {
         EXPECT_EQ(w.labelPlaces[0], 12);
         // Without a code after the @ the present suffix character stays, 176 by default.
         EXPECT_EQ(w.suffixCharCode, 176);
       }},
      {"places 3@65 set the suffix", 213, "3@65",
       [](const GridWin& w) {
         EXPECT_EQ(w.labelPlaces[0], 13);
         EXPECT_EQ(w.suffixCharCode, 65);
       }},
      {"suffix code below 33 kept", 216, "3@20",
       [](const GridWin& w) {
         // The entry is taken in part: the places change, but the code 20 is dropped and the
         // earlier character kept.
         EXPECT_EQ(w.labelPlaces[1], 13);
         EXPECT_EQ(w.suffixCharCode, 176);
       }},
      {"places 10 refused", 213, "10", [](const GridWin& w) { EXPECT_EQ(w.labelPlaces[0], 1); }},
      {"tick length 98 % refused", 211, "98",
       [](const GridWin& w) { EXPECT_EQ(w.tickLength, 10); }},
      {"tick length 97.9 % taken", 211, "97.9",
       [](const GridWin& w) {
         // 1280 * 0.979 = 1253.12, cut to whole pixels. The entry is a percentage of the screen's
         // width, so the expected number holds for a screen of that width; the arrow follows at
         // about seven tenths of it.
         EXPECT_EQ(w.tickLength, 1253);  // of a 1280-pixel screen
         EXPECT_EQ(w.arrowLength, 877);
       }},
      {"frequency 99 refused", 214, "99",
       [](const GridWin& w) { EXPECT_EQ(w.labelFrequency[0], 1); }},
      {"frequency 3@ with the axis", 217, "3@",
       [](const GridWin& w) {
         EXPECT_EQ(w.labelFrequency[1], 3);
         EXPECT_TRUE(w.yLabelsWithAxis);
       }},
      {"three polar sectors refused", 218, "3",
       [](const GridWin& w) { EXPECT_EQ(w.polarSectors, 12); }},
      {"a hundred polar sectors taken", 218, "100",
       [](const GridWin& w) { EXPECT_EQ(w.polarSectors, 100); }},
  };
  // Outside the loop, so a message from one case would still be there in the later ones.
  MessageLog log;
  for (const Case& c : cases) {
    // A new window for each case, as the checks for refused entries compare with the default
    // values.
    Win w;
    // Labels, axes and ticks on, so that every field counts as a change.
    w->axesOn = true;
    w->scaleFlags = 3;
    // The dialog fills its controls from the window when it opens, so the flags have to be set
    // before.
    w->ShowGridDlg();
    TGridDlg& d = *w->GridDialog();
    d.SetItemText(c.id, c.text);
    d.ClickButton(91);
    c.check(*w.win);
    EXPECT_TRUE(log.messages.empty()) << c.what << ": the grid dialog never complains";
  }
}

TEST(GridDialog, ApplyPushesAViewOnlyForAChangeAndRefillsRejectedEntries) {
  Win w;
  w->ShowGridDlg();
  TGridDlg& d = *w->GridDialog();
  // Pressing apply on untouched fields must not leave an earlier view behind, or Last window would
  // seem to do nothing.
  d.ClickButton(91);
  EXPECT_TRUE(w->ViewStackEmpty()) << "nothing changed";
  d.SetItemText(212, "-1");
  d.ClickButton(91);
  EXPECT_TRUE(w->ViewStackEmpty());
  EXPECT_EQ(Text(d, 212), "1.000000") << "the kept interval is shown again";

  d.CheckDlgButton(271, 1);  // axes on
  d.CheckDlgButton(277, 1);  // x in multiples of pi
  d.ClickButton(91);
  EXPECT_TRUE(w->axesOn);
  // Two boxes were changed but applied together, so one step back undoes both.
  EXPECT_EQ(w->ViewStackDepth(), 1u);
  w->LastWindow();
  EXPECT_FALSE(w->axesOn) << "Last window undoes the dialog";
}

TEST(GridDialog, ControlsHiddenByKind) {
  // A control that the dialog does not have at all counts as not visible, the same as a hidden
  // one.
  auto visible = [](TGridDlg& d, int id) { return d.GetItem(id) && d.GetItem(id)->IsVisible(); };
  {
    Win w;
    w->axesOn = false;
    w->gridFlags = 15;  // quadrants, no grid kind
    w->ShowGridDlg();
    TGridDlg& d = *w->GridDialog();
    EXPECT_FALSE(visible(d, 251)) << "axis kinds follow the axes box";
    EXPECT_FALSE(visible(d, 282)) << "quadrants follow the rectangular box";
    EXPECT_FALSE(visible(d, 286)) << "dotted needs a grid kind";
    d.GetItem(271)->Click();  // as the user clicks: checks it and tells the dialog
    d.GetItem(281)->Click();
    EXPECT_TRUE(visible(d, 251));
    EXPECT_TRUE(visible(d, 211)) << "tick length: axes and ticks";
    EXPECT_TRUE(visible(d, 282));
    EXPECT_TRUE(visible(d, 286));
    EXPECT_FALSE(visible(d, 218)) << "the sector count follows its box";
  }
  {
    Win w;
    w->noPolar = true;
    // noPolar has to be set before this: the dialog decides on its controls from the window's
    // fields when it opens.
    w->ShowGridDlg();
    EXPECT_FALSE(visible(*w->GridDialog(), 280));
  }
  struct Case {
    // Kind 1 keeps the y row, kind 2 the x row and kind 3 neither. In all three the axis kinds and
    // the grid box are gone, even with the axes on.
    std::int32_t kind;
    bool xRow, yRow, axesBox, lengthEdit;
  } cases[] = {{1, false, true, true, false},
               {2, true, false, true, false},
               {3, false, false, false, false}};
  for (const Case& c : cases) {
    Win w;
    w->gridDialogKind = c.kind;
    w->axesOn = true;
    w->ShowGridDlg();
    TGridDlg& d = *w->GridDialog();
    EXPECT_EQ(visible(d, 212), c.xRow) << c.kind;
    EXPECT_EQ(visible(d, 277), c.xRow) << c.kind;
    EXPECT_EQ(visible(d, 215), c.yRow) << c.kind;
    EXPECT_EQ(visible(d, 271), c.axesBox) << c.kind;
    EXPECT_EQ(visible(d, 211), c.lengthEdit) << c.kind;
    EXPECT_FALSE(visible(d, 251)) << c.kind;
    EXPECT_FALSE(visible(d, 281)) << c.kind;
    if (c.axesBox) {
      // In the one-row kinds the axes box serves another purpose and gets a new caption.
      EXPECT_EQ(Text(d, 271), "decimal places") << c.kind;
    }
  }
}

TEST(ViewDialog, RefusesWhatCannotBeAView) {
  struct Case {
    std::int32_t kind;
    // Controls 211 to 214 hold the left, right, bottom and top edge; 215 to 217 the centre and the
    // width. The first case has no width, the second has its bottom above its top.
    std::vector<std::pair<int, const char*>> fields;
    const char* message;
  } cases[] = {
      {kViewCorners, {{211, "1"}, {212, "1"}, {213, "0"}, {214, "1"}}, "inconsistent data"},
      {kViewCorners, {{211, "0"}, {212, "1"}, {213, "2"}, {214, "1"}}, "inconsistent data"},
      {kViewCentre, {{215, "0"}, {216, "0"}, {217, "0"}}, "positive value?"},
      {kViewBoth,
       {{252, "c"}, {211, "2"}, {212, "1"}, {213, "0"}, {214, "1"}},
       "inconsistent data"},
  };
  for (const Case& c : cases) {
    MessageLog log;
    Win w;
    w->viewDialogKind = c.kind;
    w->DispatchCommand(kCmView);
    TViewDlg& d = *w->ViewDialog();
    for (const auto& [id, text] : c.fields) {
      // The pair's text is ignored here, the number alone chooses corners instead of centre. Both
      // buttons are set, because setting one from code does not by itself clear the other.
      if (id == 252) {
        d.CheckDlgButton(252, 1);
        d.CheckDlgButton(251, 0);
      } else {
        d.SetItemText(id, text);
      }
    }
    const Point2 centre = w->centre;
    d.ClickButton(1);
    // Must hold before messages[0] is read, so a miss ends the test here.
    ASSERT_EQ(log.messages.size(), 1u) << c.kind;
    EXPECT_EQ(log.messages[0], c.message);
    EXPECT_EQ(w->centre.x, centre.x) << "nothing changes";
    EXPECT_TRUE(w->ViewStackEmpty());
  }
}

TEST(ViewDialog, AppliesCornersAndCentreAndFollowsTheView) {
  MessageLog log;
  Win w;
  w->viewDialogKind = kViewCorners;  // the corners dialog reads corners, whatever the mode
  ASSERT_FALSE(w->freeAspect);
  w->DispatchCommand(kCmView);
  TViewDlg& d = *w->ViewDialog();
  d.SetItemText(211, "-1");
  d.SetItemText(212, "3");
  d.SetItemText(213, "0");
  d.SetItemText(214, "100");
  d.ClickButton(1);
  // A view 4 wide and 100 high cannot have equal units in this drawing, so applying corners
  // switches free aspect on.
  EXPECT_TRUE(w->freeAspect);
  EXPECT_NEAR(double(w->worldWindow.xmin), -1, 1e-12);
  EXPECT_NEAR(double(w->worldWindow.ymax), 100, 1e-12);
  EXPECT_TRUE(d.IsVisible()) << "apply keeps the dialog open";
  d.ClickButton(1);
  EXPECT_EQ(w->ViewStackDepth(), 1u) << "the same corners again change nothing";

  // The open dialog follows every view change.
  w->Zoom(true);
  // The view from -1 to 3 has its centre at 1 and a half-width of 2. Zooming out multiplies that
  // by 1.1, so the right edge moves to 1 + 2.2 = 3.2.
  EXPECT_EQ(Text(d, 212), "3.20000");
  EXPECT_TRUE(log.messages.empty());

  Win c;
  c->viewDialogKind = kViewCentre;
  c->DispatchCommand(kCmView);
  TViewDlg& cd = *c->ViewDialog();
  cd.SetItemText(215, "1");
  cd.SetItemText(216, "2");
  cd.SetItemText(217, "4");
  cd.ClickButton(1);
  EXPECT_FALSE(c->freeAspect);
  EXPECT_EQ(c->centre.x, 1.0L);
  EXPECT_EQ(c->centre.y, 2.0L);
  // The dialog asks for the full width, 4, while the window keeps half of it.
  EXPECT_EQ(c->halfWidths.x, 2.0L);
}

TEST(GridWindow, ZoomLastDefaultsAndSquareAspect) {
  Win w;
  const Point2 half = w->halfWidths;
  EXPECT_FALSE(w->IsMenuItemEnabled(kCmLastWindow)) << "nothing to go back to";
  // Each zoom puts the view before it on the stack. Out and in cancel each other up to rounding,
  // so Last window returns to the view between them, 1.1 times the start.
  w->DispatchCommand(kCmZoomOut);
  w->DispatchCommand(kCmZoomIn);
  EXPECT_NEAR(double(w->halfWidths.x), double(half.x), 1e-15);
  EXPECT_NEAR(double(w->halfWidths.y), double(half.y), 1e-15);
  EXPECT_TRUE(w->IsMenuItemEnabled(kCmLastWindow));
  w->DispatchCommand(kCmLastWindow);
  EXPECT_NEAR(double(w->halfWidths.x), double(half.x * 1.1L), 1e-15)
      << "back to the zoomed-out view";

  w->zoomAllowed = false;
  EXPECT_FALSE(w->IsMenuItemEnabled(kCmZoomOut));
  EXPECT_FALSE(w->IsMenuItemEnabled(kCmZoomIn));

  // Square aspect: only in free-aspect mode; the unit in y is kept.
  EXPECT_FALSE(w->IsMenuItemEnabled(kCmSquareAspect));
  w->SetViewRect(0, 0, 1, 50, true);
  ASSERT_TRUE(w->IsMenuItemEnabled(kCmSquareAspect));
  // Saved before the command, because the x unit must take on this value while y keeps it.
  const Real yUnit = w->unitsPerPixel.y;
  w->DispatchCommand(kCmSquareAspect);
  EXPECT_FALSE(w->freeAspect);
  // Square up to the pixel the scales leave out (W - 1 against H - 1).
  EXPECT_NEAR(double(w->unitsPerPixel.x / w->unitsPerPixel.y), 1, 0.005);
  EXPECT_NEAR(double(w->unitsPerPixel.x), double(yUnit), double(yUnit) * 1e-12);

  // Grid defaults: the standard view and grid, and no way back.
  w->ShowGridDlg();
  // Values no default would give, so the reset shows both in the window and in the dialog's text.
  w->tickInterval = {3, 3};
  w->DispatchCommand(kCmGridDefaults);
  EXPECT_TRUE(w->ViewStackEmpty());
  EXPECT_EQ(w->halfWidths.x, 5.0L);
  EXPECT_EQ(w->tickInterval.x, 1.0L);
  EXPECT_TRUE(w->axesOn && w->arrowsOn && w->ticksOn && w->axisNamesOn);
  EXPECT_EQ(w->scaleFlags, 3);
  EXPECT_EQ(w->labelPlaces[0], 0);
  EXPECT_EQ(Text(*w->GridDialog(), 212), "1.000000") << "the open dialog is refilled";
}

TEST(GridWindow, DialogsSurviveTheirCloseBoxAndTheWindowClosing) {
  // Held by a plain pointer and not by Win, whose destructor would destroy and delete the window
  // again after CloseWindow has closed it.
  auto* w = new GridWin;
  w->Create();
  w->Show();
  w->ShowGridDlg();
  w->DispatchCommand(kCmView);
  // The title-bar close box sends command 2 to each dialog.
  w->GridDialog()->DispatchCommand(2);
  // The dialogs are hidden, not destroyed: their pointers stay usable, and ShowGridDlg can bring
  // the same one back.
  w->ViewDialog()->DispatchCommand(2);
  EXPECT_FALSE(w->GridDialog()->IsVisible());
  EXPECT_TRUE(w->ViewDialog()->hidden);
  w->DispatchCommand(kCmZoomOut);  // refills nothing hidden
  w->ShowGridDlg();
  EXPECT_TRUE(w->GridDialog()->IsVisible()) << "the same dialog shows again";
  w->modified = false;  // no save question here
  EXPECT_TRUE(w->CloseWindow());
  // Handles what the closing left in the event queue here, so that no later test meets it.
  ui::ProcessPendingEvents();
}

}  // namespace gridwin_test
