// The font and palette window layers and the colour palette window, driven
// as a user would: by command id, by mouse clicks and by dialog control id.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/message_log.h"
#include "framework/tcolwin.h"
#include "framework/tprewin.h"
#include "platform/app.h"
#include "platform/fontdialog.h"
#include "platform/msgbox.h"
#include "platform/testing.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace fontpal_windows_test {

namespace {

// A palette window that records what its layers tell it.
class ProbeWin : public TPreWin {
 public:
  ProbeWin() : TPreWin(nullptr, "probe") {}
  void FontChanged(int n) override { fontChanges.push_back(n); }
  void ColorChanged(int code) override { colorCodes.push_back(code); }
  std::vector<int> fontChanges;
  std::vector<int> colorCodes;
};

struct Hooks : MessageLog {
  ~Hooks() { ui::SetFontDialogHook({}); }
};

std::unique_ptr<ProbeWin> MakeProbe() {
  auto w = std::make_unique<ProbeWin>();
  w->Create();
  return w;
}

TEST(FontpalFontWin, DefaultsAfterSetup) {
  auto w = MakeProbe();
  const FontSlots expected = DefaultFontSlots(96);  // the fixed test screen
  EXPECT_EQ(w->fontSlots, expected);
  EXPECT_EQ(w->textFontSlot, 4);
  EXPECT_TRUE(w->fontsMarkModified);
  EXPECT_EQ(w->printFontCopy, nullptr);
}

TEST(FontpalFontWin, FontCommandsEditOnlyTheirSlot) {
  Hooks hooks;
  struct Case {
    int command;
    int slot;
    bool ok;
    int tenths;
    bool marks;  // fontsMarkModified
  } cases[] = {
      {61, 1, true, 105, true},   // axis-scale font; 10.5 points keep 10
      {67, 7, true, 140, true},   // slots 6..9 start alike but change alone
      {60, 0, false, 140, true},  // Cancel changes nothing
      {62, 2, true, 90, false},   // a window that does not mark fonts as changes
  };
  for (const Case& c : cases) {
    auto w = MakeProbe();
    w->fontsMarkModified = c.marks;
    const FontSlots before = w->fontSlots;
    ui::FontChoice seen;
    ui::SetFontDialogHook([&](ui::FontChoice& io) {
      seen = io;
      io.font.face = "Times";
      io.font.italic = true;
      io.font.height = -19;
      io.pointSizeTenths = c.tenths;
      io.color = ui::Rgb(0, 0, 200);
      return c.ok;
    });
    EXPECT_TRUE(w->DispatchCommand(c.command)) << c.command;
    EXPECT_EQ(seen.pointSizeTenths, before.pointSize[c.slot] * 10) << c.command;
    EXPECT_EQ(seen.font.face, before.logFont[c.slot].Face()) << c.command;
    EXPECT_EQ(seen.caption, "text window") << c.command;
    FontSlots expected = before;
    if (c.ok) {
      expected.logFont[c.slot].SetFace("Times");
      expected.logFont[c.slot].italic = 1;
      expected.logFont[c.slot].height = -19;
      expected.pointSize[c.slot] = c.tenths / 10;
      expected.color[c.slot] = ui::Rgb(0, 0, 200);
    }
    EXPECT_EQ(w->fontSlots, expected) << c.command;
    EXPECT_EQ(w->modified, c.ok && c.marks) << c.command;
    EXPECT_EQ(w->fontChanges, c.ok ? std::vector<int>{c.slot} : std::vector<int>{}) << c.command;
  }
}

TEST(FontpalFontWin, SlotFontFollowsPointsOnAnotherDevice) {
  auto w = MakeProbe();
  EXPECT_EQ(w->SlotFont(0).height, -16);        // as stored, for the screen
  EXPECT_EQ(w->SlotFont(0, 600).height, -100);  // 12 points on a 600-dpi printer
  EXPECT_EQ(w->SlotFont(1).face, "Symbol");
}

TEST(FontpalPreWin, PaletteAndRolesStartFromDefaults) {
  auto w = MakeProbe();
  EXPECT_EQ(w->palette, DefaultPalette);
  for (int r = 0; r < kColorRoleCount; ++r) {
    EXPECT_EQ(w->colorRoles[r], 19);
    EXPECT_EQ(w->roleNotifyCodes[r], r == 0 ? 0 : -1);
    EXPECT_EQ(w->roleCaptionIds[r], 0);
  }
  EXPECT_EQ(w->PaletteColor(60), MakeColorRef(20, 100, 20));
  EXPECT_EQ(w->PaletteColor(61), 0u);
  EXPECT_EQ(w->GreyColor(62), MakeColorRef(255, 255, 255));
  // The window's own background is role 0's colour.
  w->colorRoles[0] = 4;
  EXPECT_EQ(w->RoleColor(0), MakeColorRef(255, 0, 0));
}

// A window that remembers its size is changed only by a size the user
// gives: its first check is forced, and sizes the program places it at are
// redrawn but no change.
TEST(FontpalPreWin, SizeCheckForcesTheFirstRedrawAndRemembersRealChanges) {
  auto w = MakeProbe();
  w->sizeRemembered = true;
  w->Show();
  w->MoveWindow(10, 10, 300, 200);
  ui::ProcessPendingEvents();
  w->forceRedraw = true;
  w->drawWidth = w->GetClientRect().Width();  // same size as before
  w->drawHeight = w->GetClientRect().Height();
  EXPECT_TRUE(w->CheckResize());  // forced
  EXPECT_FALSE(w->CheckResize());
  EXPECT_FALSE(w->modified);
  EXPECT_EQ(w->drawStepX, w->drawWidth / 8);
  EXPECT_EQ(w->clipRegion, (ui::Rect{0, 0, w->drawWidth, w->drawHeight}));

  w->MoveWindow(10, 10, 330, 230);
  ui::ProcessPendingEvents();
  EXPECT_TRUE(w->CheckResize());
  EXPECT_FALSE(w->modified);

  ui::SimulateUserResize(w.get(), 320, 220);
  ui::ProcessPendingEvents();
  EXPECT_TRUE(w->CheckResize());
  EXPECT_TRUE(w->modified);
  // Back at the size the program gave, after the user's: still the user's.
  w->modified = false;
  w->MoveWindow(10, 10, 330, 230);
  const ui::Rect placed = w->GetClientRect();
  ui::ProcessPendingEvents();
  EXPECT_TRUE(w->CheckResize());
  EXPECT_FALSE(w->modified);
  ui::SimulateUserResize(w.get(), 250, 180);
  ui::ProcessPendingEvents();
  EXPECT_TRUE(w->CheckResize());
  EXPECT_TRUE(w->modified);
  w->modified = false;
  ui::SimulateUserResize(w.get(), placed.Width(), placed.Height());
  ui::ProcessPendingEvents();
  EXPECT_TRUE(w->CheckResize());
  EXPECT_TRUE(w->modified);
}

TEST(FontpalPreWin, LayerIsDrawnOnceAndCopied) {
  auto w = MakeProbe();
  w->drawWidth = 40;
  w->drawHeight = 30;
  ui::Bitmap screen(60, 50, ui::kWhite);
  ui::BitmapDC dc(screen);
  w->BlitLayer(0, dc);  // no layer yet: nothing
  EXPECT_EQ(screen.GetPixel(5, 5), ui::kWhite);

  w->colorRoles[0] = 6;  // blue background
  w->MakeLayers(0, dc);
  EXPECT_FALSE(w->LayerValid(0));
  ASSERT_NE(w->LayerBitmap(0), nullptr);
  EXPECT_EQ(w->LayerBitmap(0)->GetSize(), (ui::Size{40, 30}));
  {
    ui::BitmapDC layer(*w->LayerBitmap(0));
    w->FillCell(layer, 10, 10, 21, 21, 4, false);  // red, 10 x 10 pixels
    w->FillCell(layer, 25, 5, 35, 15, 5, true);    // green, black outline
  }
  w->SetLayerValid(0, true);
  w->drawOriginX = 5;  // a printer margin
  w->BlitLayer(0, dc);
  const ui::Color blue = ui::Rgb(0, 0, 255);
  EXPECT_EQ(screen.GetPixel(5, 0), blue);
  EXPECT_EQ(screen.GetPixel(4, 0), ui::kWhite);   // left of the origin
  EXPECT_EQ(screen.GetPixel(45, 0), ui::kWhite);  // right of the drawing width
  EXPECT_EQ(screen.GetPixel(15, 10), ui::Rgb(255, 0, 0));
  EXPECT_EQ(screen.GetPixel(24, 19), ui::Rgb(255, 0, 0));  // last filled pixel
  EXPECT_EQ(screen.GetPixel(25, 20), blue);                // outline-less edge
  EXPECT_EQ(screen.GetPixel(30, 5), ui::kBlack);           // outline
  EXPECT_EQ(screen.GetPixel(35, 10), ui::Rgb(0, 191, 63));

  w->BlitLayer(1, dc);  // layer 1 was never made
  w->InvalidateLayer(-1);
  EXPECT_TRUE(w->LayerValid(0));
  w->InvalidateLayer(0);
  EXPECT_FALSE(w->LayerValid(0));
}

TEST(FontpalPreWin, ClientAreaSpringsBackToFortyPixels) {
  auto w = MakeProbe();
  w->Show();
  w->MoveWindow(10, 10, 300, 200);
  ui::ProcessPendingEvents();
  const int frame = w->GetPlacement().height - w->GetClientRect().Height();
  w->MoveWindow(10, 10, 300, frame + 15);
  ui::ProcessPendingEvents();  // the resize, then the window's own correction
  ui::ProcessPendingEvents();
  EXPECT_EQ(w->GetPlacement().height, frame + 40);  // grown by what the client lacked
  EXPECT_EQ(w->GetClientRect().Height(), 40);
  EXPECT_EQ(w->GetPlacement().width, 300);
}

// An owner with its colour window at a size whose cells are 50 x 20 pixels.
struct ColorFixture {
  ColorFixture() {
    owner->Create();
    col = new TColWin(owner.get(), "colors");
    col->Create();
    owner->colorRoles[3] = 5;
    owner->roleNotifyCodes[3] = 1;
    col->OpenFor(0, &owner->colorRoles[3], 1, nullptr);
    col->MoveWindow(10, 10, 400, 280);
    ui::ProcessPendingEvents();
    const ui::Rect c = col->GetClientRect();
    col->MoveWindow(10, 10, 400 + (400 - c.Width()), 280 + (280 - c.Height()));
    ui::ProcessPendingEvents();
    col->UpdateWindow();
  }
  ui::Point Center(int entry) const {
    const CellRect r = ColorCellRect(col->Grid(), entry);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  Hooks hooks;
  std::unique_ptr<ProbeWin> owner = std::make_unique<ProbeWin>();
  TColWin* col = nullptr;  // owned by owner
};

TEST(FontpalColWin, PaintsThePaletteGridAndTheSwatch) {
  ColorFixture f;
  ASSERT_EQ(f.col->cellWidth, 50);
  ASSERT_EQ(f.col->cellHeight, 20);
  const ui::Bitmap* shown = f.col->Layer();
  ASSERT_NE(shown, nullptr);
  for (int entry : {0, 1, 5, 6, 7, 60}) {
    const ui::Point p = f.Center(entry);
    EXPECT_EQ(shown->GetPixel(p.x, p.y), DefaultPalette[entry]) << entry;
  }
  EXPECT_EQ(shown->GetPixel(200, 30), DefaultPalette[5]);  // swatch: the role's entry
  EXPECT_EQ(shown->GetPixel(150, 20), ui::kBlack);         // its outline
  EXPECT_EQ(shown->GetPixel(10, 10), DefaultPalette[19]);  // background
  EXPECT_EQ(f.col->GetCaption(), "background");            // caption id 0
}

TEST(FontpalColWin, LeftClicksSelectEntriesForTheRole) {
  ColorFixture f;
  struct Case {
    ui::Point at;
    int role;  // the role's entry afterwards
    bool told;
  } cases[] = {
      {{105, 45}, 5, false},  // second cell of the top band: nothing
      {{25, 100}, 5, false},  // left of the grid
      {f.Center(60), 60, true}, {f.Center(0), 0, true}, {f.Center(17), 17, true},
  };
  for (const Case& c : cases) {
    f.owner->colorCodes.clear();
    f.col->EvLButtonDown(ui::kMkLButton, c.at);
    EXPECT_EQ(f.owner->colorRoles[3], c.role) << c.at.x << "," << c.at.y;
    EXPECT_EQ(f.owner->colorCodes, c.told ? std::vector<int>{1} : std::vector<int>{});
  }
  f.col->UpdateWindow();
  EXPECT_EQ(f.col->Layer()->GetPixel(200, 30), DefaultPalette[17]);  // swatch redrawn
}

TEST(FontpalColWin, BlackAndWhiteCannotBeEdited) {
  ColorFixture f;
  TEditRGBDlg* dlg = f.col->RgbDialog();
  ASSERT_NE(dlg, nullptr);
  f.col->EvRButtonDown(ui::kMkRButton, {200, 30});
  EXPECT_TRUE(dlg->IsVisible());
  f.col->EvLButtonDown(ui::kMkLButton, f.Center(1));  // white hides the dialog
  EXPECT_FALSE(dlg->IsVisible());
  f.col->EvRButtonDown(ui::kMkRButton, {200, 30});
  EXPECT_FALSE(dlg->IsVisible());
  EXPECT_EQ(f.owner->palette, DefaultPalette);
}

TEST(FontpalColWin, RgbDialogChangesThePaletteEntry) {
  ColorFixture f;
  f.owner->colorRoles[7] = 5;  // another role on the same entry
  TEditRGBDlg* dlg = f.col->RgbDialog();
  f.col->EvRButtonDown(ui::kMkRButton, {200, 30});
  ASSERT_TRUE(dlg->IsVisible());
  EXPECT_EQ(dlg->GetItemText(kIdRed), "0");
  EXPECT_EQ(dlg->GetItemText(kIdGreen), "191");
  EXPECT_EQ(dlg->GetItemText(kIdBlue), "63");

  struct Case {
    const char *r, *g, *b;
    bool accepted;
  } cases[] = {
      {"256", "0", "0", false},
      {"0", "-1", "0", false},
      {"255", "0", "x", true},  // not a number counts as 0
  };
  for (const Case& c : cases) {
    f.owner->colorCodes.clear();
    f.hooks.messages.clear();
    dlg->SetItemText(kIdRed, c.r);
    dlg->SetItemText(kIdGreen, c.g);
    dlg->SetItemText(kIdBlue, c.b);
    dlg->ClickButton(kIdApplyRgb);
    if (c.accepted) {
      EXPECT_TRUE(f.hooks.messages.empty());
      EXPECT_EQ(f.owner->colorCodes, std::vector<int>{1});
    } else {
      EXPECT_EQ(f.hooks.messages, std::vector<std::string>{"out of bounds"});
      EXPECT_EQ(f.owner->palette, DefaultPalette);
    }
  }
  Palette expected = DefaultPalette;
  expected[5] = MakeColorRef(255, 0, 0);
  EXPECT_EQ(f.owner->palette, expected);
  EXPECT_EQ(f.owner->RoleColor(3), MakeColorRef(255, 0, 0));
  EXPECT_EQ(f.owner->RoleColor(7), MakeColorRef(255, 0, 0));
  f.col->UpdateWindow();
  EXPECT_EQ(f.col->Layer()->GetPixel(f.Center(5).x, f.Center(5).y), MakeColorRef(255, 0, 0));

  dlg->ClickButton(2);  // "close" hides
  EXPECT_FALSE(dlg->IsVisible());
}

TEST(FontpalColWin, CloseHidesTheWindowAndItsDialog) {
  ColorFixture f;
  f.col->EvRButtonDown(ui::kMkRButton, {200, 30});
  ASSERT_TRUE(f.col->RgbDialog()->IsVisible());
  EXPECT_TRUE(f.col->DispatchCommand(357));
  EXPECT_FALSE(f.col->RgbDialog()->IsVisible());
  EXPECT_FALSE(f.col->IsVisible());
  EXPECT_TRUE(f.col->hidden);

  // The close box only hides as well; the owner opens the same window again.
  f.col->OpenFor(0, &f.owner->colorRoles[2], 0, nullptr);
  EXPECT_TRUE(f.col->IsVisible());
  f.col->EvClose();
  EXPECT_FALSE(f.col->IsVisible());
  EXPECT_TRUE(f.col->IsCreated());
}

TEST(FontpalColWin, ARoleOutsideThePaletteIsHarmless) {
  // A damaged file may leave any number in a role.
  ColorFixture f;
  f.owner->colorRoles[3] = 500;
  f.col->OpenFor(-1, &f.owner->colorRoles[3], 1, "odd role");
  f.col->UpdateWindow();
  EXPECT_EQ(f.col->Layer()->GetPixel(200, 30), 0u);  // drawn as entry 0
  EXPECT_EQ(f.col->GetCaption(), "odd role");
  f.col->RgbDialog()->ClickButton(kIdApplyRgb);
  EXPECT_EQ(f.owner->palette, DefaultPalette);
}

}  // namespace

}  // namespace fontpal_windows_test
