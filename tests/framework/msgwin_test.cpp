/*
 * Checks the message window's key codes, message texts, question boxes, starting values, menu
 * marks and activation. Free functions are tested with tables of inputs and expected results;
 * window tests create a window, drive it, then destroy and delete it. Message boxes and modal
 * dialogs go through global hooks, which record what would be shown and answer at once, so a hook
 * must be in place before the call that opens a box. The seed test depends on the exact order of
 * draws from the shared generator.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/dialogs.h"
#include "core/random.h"
#include "framework/tfilemsgwin.h"
#include "platform/app.h"
#include "platform/msgbox.h"
#include "platform/resources.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace msgwin_test {

namespace {

// The program's generator written out again from its definition, so the
// test does not read the window's draws back through the code under test.
struct Lcg {
  std::uint64_t state;
  int Next() {
    // Unsigned arithmetic wraps modulo 2^64, which the generator relies on.
    state = state * 0x0000015A00004E35ull + 1;
    // Keeps bits 32 to 62, so a draw lies in 0..2147483647. From state 1 the new state is
    // 0x15A00004E36, and the draw is 0x15A = 346.
    return static_cast<int>((state >> 32) & 0x7FFFFFFF);
  }
};

struct BoxCall {
  std::string text;
  std::string caption;
  unsigned flags = 0;
};

// Records the message boxes instead of showing them.
class BoxRecorder {
 public:
  BoxRecorder() {
    // The hook is global and holds this, so the destructor must remove it before calls is gone.
    ui::SetMessageBoxHook(
        [this](const std::string& text, const std::string& caption, unsigned flags) {
          calls.push_back({text, caption, flags});
          return ui::kIdOk;
        });
  }
  ~BoxRecorder() { ui::SetMessageBoxHook({}); }
  std::vector<BoxCall> calls;
};

// Answers every modal dialog with fn.
class ModalAnswer {
 public:
  // fn usually refers to locals of the test, so the object must be declared after them: it is then
  // destroyed first and the hook never outlives what it uses.
  explicit ModalAnswer(std::function<void(ui::Dialog&)> fn) { ui::Dialog::SetModalHook(fn); }
  ~ModalAnswer() { ui::Dialog::SetModalHook({}); }
};

}  // namespace

TEST(MsgWinKeys, PolledKeyCodes) {
  struct Case {
    const char* what;
    int vk;
    int ch;
    bool accelerator;
    int expected;
  };
  // Letters answer with their capital's code. Keys 112 to 122 answer 32 less, so F1 gives 80 and
  // F2 gives 81, the same as Q; F12 at 123 is past that range and keeps its code. A typed
  // character wins over the key number, as keypad 1 (key 97, character '1') gives 49. Any shortcut
  // gives 81, whatever it types.
  const Case cases[] = {
      {"q", 'Q', 'q', false, 81},        {"Q", 'Q', 'Q', false, 81},
      {"a", 'A', 'a', false, 65},        {"z", 'Z', 'z', false, 90},
      {"left", 37, 0, false, 37},        {"up", 38, 0, false, 38},
      {"right", 39, 0, false, 39},       {"down", 40, 0, false, 40},
      {"F1", 112, 0, false, 80},         {"F2", 113, 0, false, 81},
      {"F9", 120, 0, false, 88},         {"F11", 122, 0, false, 90},
      {"F12", 123, 0, false, 123},       {"0", '0', '0', false, 48},
      {"9", '9', '9', false, 57},        {"keypad 1 types a digit", 97, '1', false, 49},
      {"Escape", 27, 27, false, 27},     {"space", 32, 32, false, 32},
      {"Delete", 46, 0, false, 46},      {"shortcut Ctrl+O", 'O', 15, true, 81},
      {"shortcut F1", 112, 0, true, 81}, {"shortcut that types a letter", 'S', 's', true, 81},
  };
  for (const Case& c : cases) {
    ui::PolledKey key;
    key.vk = c.vk;
    key.ch = c.ch;
    key.accelerator = c.accelerator;
    EXPECT_EQ(PolledKeyCode(key), c.expected) << c.what;
  }
}

TEST(MsgWinTexts, MessagesAndCaptions) {
  // Code n stands for string 400 + n, so 27 reads string 427; a code without a string gives an
  // empty text.
  EXPECT_EQ(MessageText(27), "too many open windows");
  EXPECT_EQ(MessageText(1), "cannot understand");
  EXPECT_EQ(MessageText(113), "small sample breaks rule of 5");
  EXPECT_EQ(MessageText(0), "");   // string 400 does not exist
  EXPECT_EQ(MessageText(60), "");  // nor does 460
  EXPECT_EQ(MessageCaption(nullptr), "hmm ...");
  EXPECT_EQ(MessageCaption("careful!"), "careful!");
  // A caption is cut to 255 characters, here from 300.
  EXPECT_EQ(MessageCaption(std::string(300, 'c').c_str()), std::string(255, 'c'));
}

TEST(MsgWinTexts, EveryMessageCodeHasItsText) {
  // Codes 1..27 and 101..118 all have texts; the gap between has none.
  for (int n = 1; n <= 27; ++n) EXPECT_FALSE(MessageText(n).empty()) << n;
  for (int n = 101; n <= 118; ++n) EXPECT_FALSE(MessageText(n).empty()) << n;
  for (int n = 28; n <= 100; ++n) EXPECT_TRUE(MessageText(n).empty()) << n;
}

TEST(MsgWinTexts, RunStatusCaptions) {
  struct Case {
    int kind, a, b;
    const char* expected;
  };
  // Numbers are joined to the text without a space, as in kind 6. In kind 11 a first number of -1
  // shows nothing, and the second appears for 5 but not for 1: (2, 1) ends in "2", (2, 5) in
  // "2/5". An unknown kind such as 13 gives an empty text.
  const Case cases[] = {
      {1, 0, 0, "press Q to quit"},
      {2, 7, 7, "busy -- please wait"},
      {5, 0, 0, "Q=quit P=pause F=fast S=slow"},
      {6, 3, 0, "preparing slides -- please wait3; press Q to quit"},
      {7, 4, 0, "slide #4; press any key"},
      {8, 0, 0, "press any key"},
      {10, 1, 2, "spacebar to advance, Q to quit"},
      {11, -1, 9, "Esc cancels autofeed"},
      {11, 2, 1, "Esc cancels autofeed2"},
      {11, 2, 5, "Esc cancels autofeed2/5"},
      {12, 3, 9, "slide # 3/9"},
      {13, 0, 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunStatusText(c.kind, c.a, c.b), c.expected) << "kind " << c.kind;
}

TEST(MsgWinTexts, AskBoxTemplates) {
  EXPECT_STREQ(AskBoxTemplate(0), "OKMBOX");
  EXPECT_STREQ(AskBoxTemplate(1), "YNMBOX");
  EXPECT_STREQ(AskBoxTemplate(2), "YNCMBOX");
  // An unknown kind falls back to the plain OK box.
  EXPECT_STREQ(AskBoxTemplate(7), "OKMBOX");
}

// The window's seeds come from the program's seeded generator; its place on
// the screen does not, so opening a window shifts no simulation's stream
// beyond the seeds.
TEST(MsgWin, DefaultsDrawSeedsButNotThePlacement) {
  SeedRandom(4242);
  // Starts from the same seed, so both generators stay in step as long as the window draws exactly
  // what is expected.
  Lcg lcg{4242};
  auto* w = new TFileMsgWin(nullptr, "test");
  // The order matters: next, typed and previous take the first three draws. The remainder keeps a
  // seed in 0..2147483646, turning a draw of 2147483647 into 0.
  EXPECT_EQ(w->seeds.next, lcg.Next() % 2147483647);
  EXPECT_EQ(w->seeds.typed, lcg.Next() % 2147483647);
  EXPECT_EQ(w->seeds.previous, lcg.Next() % 2147483647);
  EXPECT_EQ(RandomInt(), lcg.Next()) << "the placement drew nothing from it";
  EXPECT_GE(w->placement.y, w->barsHeight);
  EXPECT_LT(w->placement.y, w->barsHeight + 30);
  EXPECT_GE(w->placement.x, 0);
  EXPECT_LT(w->placement.x, 80);
  // The offscreen screen is 1280 x 1024.
  EXPECT_EQ(w->screenWidth, 1280);
  EXPECT_EQ(w->defaultSize, 682);
  EXPECT_EQ(w->placement.width, 682);
  EXPECT_EQ(w->placement.height, 682);
  EXPECT_EQ(w->placement.zoomed, 0);
  EXPECT_EQ(w->version, 1);
  EXPECT_EQ(w->extraSettingsSets, 1);
  EXPECT_TRUE(w->formatMarksModified);
  EXPECT_TRUE(w->captionNameOnly);
  EXPECT_TRUE(w->captionNoExtension);
  EXPECT_FALSE(w->modified || w->named || w->hidden || w->asking || w->overwriteAllowed);
  EXPECT_EQ(w->numberFormat.decimals, 5);
  EXPECT_EQ(w->numberFormat.width, 7);
  EXPECT_EQ(w->numberFormat.minWidth, 3);
  EXPECT_NEAR(static_cast<double>(w->printSpecs.xUnit), -0.393700787, 1e-9);
  EXPECT_EQ(w->printSpecs.dialogMode, 1);
  // The window was never created, so it is deleted without Destroy.
  delete w;
}

TEST(MsgWin, ShowMsgTextAndCaption) {
  BoxRecorder boxes;
  auto* w = new TFileMsgWin(nullptr, "test");
  ASSERT_TRUE(w->Create());
  EXPECT_EQ(w->ShowMsg(27), ui::kIdOk);
  w->ShowMsg(0);
  w->ShowMsg(12, "careful!");
  // Stops the test here if a box is missing, since the checks below index into the list.
  ASSERT_EQ(boxes.calls.size(), 3u);
  EXPECT_EQ(boxes.calls[0].text, "too many open windows");
  EXPECT_EQ(boxes.calls[0].caption, "hmm ...");
  EXPECT_TRUE(boxes.calls[0].flags & ui::kMbTaskModal);
  // The low four bits hold the button set; masking keeps the modal flag out of the comparison.
  EXPECT_EQ(boxes.calls[0].flags & 0xF, ui::kMbOk);
  // Code 0 has no text, yet its box is still shown.
  EXPECT_EQ(boxes.calls[1].text, "");
  EXPECT_EQ(boxes.calls[2].text, "cannot save file");
  EXPECT_EQ(boxes.calls[2].caption, "careful!");
  w->Destroy();
  delete w;
}

TEST(MsgWin, AskBoxAnswers) {
  struct Case {
    int kind;
    int press;  // a button id, or 0 for Escape
    int expected;
  };
  // The box translates its buttons: 88 becomes 6 and 89 becomes 7, while Escape gives 2 in all
  // three templates, even without a Cancel row for the first two.
  const Case cases[] = {
      {0, 1, 1},  {0, 0, 2},                        // OKMBOX
      {1, 88, 6}, {1, 89, 7}, {1, 0, 2},            // YNMBOX
      {2, 88, 6}, {2, 89, 7}, {2, 2, 2}, {2, 0, 2}  // YNCMBOX
  };
  auto* w = new TFileMsgWin(nullptr, "test");
  ASSERT_TRUE(w->Create());
  for (const Case& c : cases) {
    // Copied out inside the hook, because the dialog can be inspected only while it is open. They
    // are declared before answer so that they outlive its references.
    std::string seenText, seenCaption, seenTemplate;
    ModalAnswer answer([&](ui::Dialog& d) {
      seenText = d.GetItemText(kIdFirstLabel);
      seenCaption = d.GetCaption();
      seenTemplate = d.Template().name;
      if (c.press)
        d.ClickButton(c.press);
      else
        d.DispatchCommand(ui::kIdCancel);  // what Escape sends
    });
    EXPECT_EQ(w->AskBox("careful!", "overwrite existing file?", c.kind), c.expected)
        << "kind " << c.kind << " press " << c.press;
    EXPECT_EQ(seenText, "overwrite existing file?");
    EXPECT_EQ(seenCaption, "careful!");
    EXPECT_EQ(seenTemplate, AskBoxTemplate(c.kind));
  }
  w->Destroy();
  delete w;
}

TEST(MsgWin, RunStatusHideAndMenuCheck) {
  auto* w = new TFileMsgWin(nullptr, "test");
  ASSERT_TRUE(w->Create());
  w->ShowRunStatus(7, 4, 0);
  EXPECT_EQ(w->GetCaption(), "slide #4; press any key");
  w->Show();
  w->Hide();
  EXPECT_TRUE(w->hidden);
  EXPECT_FALSE(w->IsVisible());

  ASSERT_TRUE(w->SetMenu("STATMENU"));
  const int id = 414;  // a plain item of the main menu
  // Makes sure the item exists, or the unchecked result at the end would prove nothing.
  ASSERT_TRUE(w->HasMenuItem(id));
  w->CheckMenuCmd(id, true);
  EXPECT_TRUE(w->IsMenuItemChecked(id));
  w->CheckMenuCmd(id, false);
  EXPECT_FALSE(w->IsMenuItemChecked(id));
  w->Destroy();
  delete w;
}

TEST(MsgWin, PollKeyWithoutKeysIsZero) {
  auto* w = new TFileMsgWin(nullptr, "test");
  ASSERT_TRUE(w->Create());
  // With no key waiting the poll answers 0 at once, which callers can use as "go on".
  EXPECT_EQ(w->PollKey(), 0);
  w->Destroy();
  delete w;
}

TEST(MsgWin, DestroyActivatesTheParent) {
  auto* owner = new TFileMsgWin(nullptr, "owner");
  ASSERT_TRUE(owner->Create());
  owner->Show();
  auto* child = new TFileMsgWin(owner, "child");
  ASSERT_TRUE(child->Create());
  child->Show();
  child->SetActive();
  ui::ProcessPendingEvents();
  // The owner must have lost activation first, otherwise the final check would pass without
  // Destroy doing anything.
  ASSERT_FALSE(owner->IsActive());
  child->Destroy();
  ui::ProcessPendingEvents();
  EXPECT_TRUE(owner->IsActive());
  // Destroy closes the window but leaves the object to the test; the child goes before its owner.
  delete child;
  owner->Destroy();
  delete owner;
}

}  // namespace msgwin_test
