// Window > Integer lists from the main frame: the window takes a free slot
// and gives it back when its close box closes it; with no slot free the
// frame says so and opens nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/message_log.h"
#include "core/window_slots.h"
#include "onevar/sortwin.h"
#include "platform/app.h"
#include "platform/resources.h"
#include "shell/frame.h"
#include "shell/main_menu.h"

namespace {

TSortWin* FindList(ui::Window& frame) {
  for (ui::Window* w : frame.OwnedWindows())
    if (auto* s = dynamic_cast<TSortWin*>(w)) return s;
  return nullptr;
}

TEST(IntegerListsMenu, OpensInAFreeSlotOrSaysThereIsNone) {
  MessageLog log;
  WindowSlots.fill(kSlotFree);
  auto* frame = new TStatFrame(nullptr, kFrameTitle);
  frame->SetAutoDelete(false);
  frame->Create();
  frame->Show();
  ui::ProcessPendingEvents();
  EXPECT_TRUE(frame->IsMenuItemEnabled(kCmIntegerLists));

  for (int round = 0; round < 2; ++round) {
    frame->DispatchCommand(kCmIntegerLists);
    TSortWin* list = FindList(*frame);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsVisible());
    EXPECT_EQ(CountFreeSlots(), kWindowSlotCount - 1);
    list->EvClose();
    ui::ProcessPendingEvents();
    EXPECT_EQ(FindList(*frame), nullptr);
    EXPECT_EQ(CountFreeSlots(), kWindowSlotCount);
  }
  EXPECT_TRUE(log.messages.empty());

  WindowSlots.fill(kSlotWindow);
  frame->DispatchCommand(kCmIntegerLists);
  EXPECT_EQ(log.messages, std::vector<std::string>{ui::LoadString(427)});
  EXPECT_EQ(FindList(*frame), nullptr);

  WindowSlots.fill(kSlotFree);
  frame->CloseWindow();
  delete frame;
  ui::ProcessPendingEvents();
}

}  // namespace
