// The font dialog's test hook: windows' font commands are tested through it.
#include <gtest/gtest.h>

#include "platform/fontdialog.h"

namespace {

TEST(DrawFontDialog, HookAnswersInPlaceOfTheDialog) {
  ui::FontChoice seen;
  ui::SetFontDialogHook([&](ui::FontChoice& io) {
    seen = io;
    io.pointSizeTenths = 105;
    io.font.face = "Times";
    return true;
  });
  ui::FontChoice choice;
  choice.caption = "Axis scale font";
  choice.effects = true;
  EXPECT_TRUE(ui::ChooseFontDialog(nullptr, choice));
  EXPECT_EQ(seen.caption, "Axis scale font");
  EXPECT_TRUE(seen.effects);
  EXPECT_EQ(choice.pointSizeTenths, 105);
  EXPECT_EQ(choice.font.face, "Times");

  ui::SetFontDialogHook([](ui::FontChoice&) { return false; });
  EXPECT_FALSE(ui::ChooseFontDialog(nullptr, choice));
  ui::SetFontDialogHook({});
}

}  // namespace
