#pragma once
// The help, data and notebook windows a graph window opens for itself: the
// font slot they show their text in, and a font chosen for that slot.
#include <gtest/gtest.h>

#include <string>

#include "common/fixed_pitch.h"
#include "framework/textwin.h"
#include "framework/tfontwin.h"
#include "framework/tzelwin.h"
#include "platform/fontdialog.h"

// Every companion text window of `w` uses font slot `slot` (fixed-pitch
// Courier New 10 for slot 6); the Font command of its help window opens the
// dialog on that slot, and the face chosen there is what the window keeps.
inline void ExpectCompanionsUseSlot(TZELWin& w, int slot, const std::string& what) {
  SCOPED_TRACE(what);
  TPreTextWin* help = w.HelpWindow();
  ASSERT_NE(help, nullptr);
  for (TPreTextWin* t : {help, w.DataWindow(), static_cast<TPreTextWin*>(w.Notebook())}) {
    if (!t) continue;
    EXPECT_EQ(t->FontSlot(), slot) << t->GetCaption();
    EXPECT_TRUE(ShowsFixedPitch(*t)) << t->GetCaption();
  }
  const auto& s = help->fontSlots;
  EXPECT_EQ(s.logFont[static_cast<std::size_t>(slot)].Face(), "Courier New");
  EXPECT_EQ(s.pointSize[static_cast<std::size_t>(slot)], 10);
  std::string offered;
  ui::SetFontDialogHook([&](ui::FontChoice& io) {
    offered = io.font.face + " " + std::to_string(io.pointSizeTenths / 10);
    io.font.face = "Liberation Sans";
    io.pointSizeTenths = 140;
    return true;
  });
  help->DispatchCommand(kCmScaleFont);
  ui::SetFontDialogHook({});
  EXPECT_EQ(offered, "Courier New 10");
  EXPECT_EQ(s.logFont[static_cast<std::size_t>(slot)].Face(), "Liberation Sans");
  EXPECT_EQ(s.pointSize[static_cast<std::size_t>(slot)], 14);
  EXPECT_EQ(help->FontSlot(), slot);
}
