// The confidence-interval demonstration through its dialog: tests, added
// intervals, refused inputs, scrolling, the width, and closing.
#include "demos/cintwin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/typing_hooks.h"
#include "core/random.h"
#include "platform/app.h"
#include "platform/testing.h"

namespace {

std::unique_ptr<TCIntWin> Open() {
  auto w = std::make_unique<TCIntWin>(nullptr, "demo");
  w->SetAutoDelete(false);
  w->readFlag = w->writeFlag = false;
  w->Create();
  w->MoveWindow(0, 0, 400, 500);
  w->Show();
  ui::ProcessPendingEvents();
  return w;
}

void Fill(TCIntWin& w, const char* level, const char* n, const char* k) {
  w.Dialog->SetItemText(kIdCIntLevel, level);
  w.Dialog->SetItemText(kIdCIntSampleSize, n);
  w.Dialog->SetItemText(kIdCIntCount, k);
}

}  // namespace

TEST(CIntWindow, TestsAddAndClearThroughTheDialog) {
  TypingHooks hooks;
  auto w = Open();
  ASSERT_NE(w->Dialog, nullptr);
  EXPECT_EQ(w->Dialog->GetItemText(kIdCIntLevel), "0.95");
  EXPECT_EQ(w->Dialog->GetItemText(kIdCIntSampleSize), "20");
  EXPECT_EQ(w->Dialog->GetItemText(kIdCIntCount), "100");
  SeedRandom(7);
  w->Dialog->ClickButton(kCmCIntTest);
  ui::ProcessPendingEvents();
  ASSERT_EQ(w->Intervals.size(), 100u);
  EXPECT_EQ(w->GetCaption().rfind("confidence intervals: 100", 0), 0u) << w->GetCaption();
  EXPECT_NE(w->CoverageText().find("% successful intervals"), std::string::npos);
  // The newest intervals are in view: the last row shows the last interval.
  EXPECT_EQ(w->FirstShown, std::max(0, 100 - w->RowsShown));
  // A larger sample only narrows the intervals.
  Fill(*w, "0.95", "80", "100");
  w->Dialog->ClickButton(kCmCIntAddOne);
  ui::ProcessPendingEvents();
  ASSERT_EQ(w->Intervals.size(), 101u);
  const auto& last = w->Intervals.back();
  EXPECT_NEAR(static_cast<double>(last.high - last.low), 2 * 1.9599639845400536 / std::sqrt(80.0),
              1e-12);
  EXPECT_EQ(w->FirstShown, std::max(0, 101 - w->RowsShown));
  // Up and Down scroll within the intervals held.
  w->ShiftView(0, 0.9L);
  EXPECT_EQ(w->FirstShown,
            std::max(0, 101 - w->RowsShown - static_cast<int>(0.9 * w->RowsShown + 0.5)));
  for (int i = 0; i < 200; ++i) w->ShiftView(0, 0.9L);
  EXPECT_EQ(w->FirstShown, 0);
  for (int i = 0; i < 200; ++i) w->ShiftView(0, -0.9L);
  EXPECT_EQ(w->FirstShown, std::max(0, 101 - w->RowsShown));
  w->Dialog->ClickButton(kCmCIntClear);
  ui::ProcessPendingEvents();
  EXPECT_TRUE(w->Intervals.empty());
  EXPECT_EQ(w->CoverageText(), "");
  EXPECT_TRUE(hooks.messages.empty()) << hooks.messages[0];
  // A test of 3000 fills every place; add one then has no room, as it has
  // none with 2999 either.
  Fill(*w, "0.9", "1", "3000");
  w->Dialog->ClickButton(kCmCIntTest);
  EXPECT_EQ(w->Intervals.size(), 3000u);
  Fill(*w, "0.9", "1", "2999");
  w->Dialog->ClickButton(kCmCIntTest);
  ASSERT_EQ(w->Intervals.size(), 2999u);
  w->Dialog->ClickButton(kCmCIntAddOne);
  EXPECT_EQ(w->Intervals.size(), 2999u);
  ASSERT_EQ(hooks.messages.size(), 1u);
  EXPECT_EQ(hooks.messages[0], "out of bounds");
}

// Its set-up shows the dialog; the window comes on the screen after that,
// yet the dialog stands above it with the keyboard in its first field.
TEST(CIntWindow, TheDialogOpensAboveItsWindowWithTheKeyboard) {
  auto w = Open();
  ASSERT_NE(w->Dialog, nullptr);
  EXPECT_TRUE(w->Dialog->IsVisible());
  EXPECT_TRUE(ui::ShownAboveItsOwner(*w->Dialog, *w));
  EXPECT_EQ(ui::KeyboardItemOf(*w->Dialog), kIdCIntLevel);
}

TEST(CIntWindow, RefusedInputsChangeNothing) {
  TypingHooks hooks;
  auto w = Open();
  w->Dialog->ClickButton(kCmCIntTest);
  ASSERT_EQ(w->Intervals.size(), 100u);
  const Real firstLow = w->Intervals.front().low;
  const struct {
    const char *level, *n, *k, *message;
  } cases[] = {
      {"1", "20", "100", "inconsistent data"}, {"0", "20", "100", "inconsistent data"},
      {"0.95", "0", "100", "positive value?"}, {"0.95", "20", "0", "positive value?"},
      {"0.95", "20", "3001", "out of bounds"},
  };
  for (const auto& c : cases) {
    hooks.messages.clear();
    Fill(*w, c.level, c.n, c.k);
    w->Dialog->ClickButton(kCmCIntTest);
    ASSERT_EQ(hooks.messages.size(), 1u) << c.level << " " << c.n << " " << c.k;
    EXPECT_EQ(hooks.messages[0], c.message);
    EXPECT_EQ(w->Intervals.size(), 100u);
    EXPECT_EQ(w->Intervals.front().low, firstLow);
  }
  // The width: a refused value keeps the view.
  hooks.messages.clear();
  hooks.Type("-1");
  w->DispatchCommand(kCmCIntWidth);
  EXPECT_EQ(w->ViewWidth, 2.4L);
  ASSERT_EQ(hooks.messages.size(), 1u);
  hooks.Type("4");
  w->DispatchCommand(kCmCIntWidth);
  EXPECT_EQ(w->ViewWidth, 4);
}

// Esc in the dialog leaves it open; the window's close box takes
// the dialog with it.
TEST(CIntWindow, TheDialogStaysUntilTheWindowCloses) {
  TypingHooks hooks;
  auto w = Open();
  TCIntDlg* dlg = w->Dialog;
  dlg->CmCancel();  // what Esc and the dialog's own close box do
  dlg->CmOk();
  ui::ProcessPendingEvents();
  EXPECT_TRUE(dlg->IsCreated());
  ui::SimulateCloseBox(w.get());
  ui::ProcessPendingEvents();
  EXPECT_FALSE(w->IsCreated());
  EXPECT_EQ(w->Dialog, nullptr);
}
