/*
 * Checks the two routes to the program's key codes: accelerator text parsed into a KeyChord, and
 * Qt key values translated to virtual keys. Each test runs its own table, and they share no state.
 * The expected codes are literals, so a changed constant in the header can't shift both sides of a
 * comparison.
 */
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <Qt>

namespace {

TEST(KeyChord, ParsesAcceleratorNames) {
  struct Case {
    const char* text;
    int vk;
    bool ctrl, shift, alt;
  };
  // The text after the modifiers names the key, so in "Ctrl++" the first plus separates and the
  // second is the key, 187. Function keys count up from 112: F12 is 112 + 11 = 123.
  const Case good[] = {
      {"Ctrl+O", 'O', true, false, false},   {"ctrl+o", 'O', true, false, false},
      {"F1", 112, false, false, false},      {"F12", 123, false, false, false},
      {"Shift+F2", 113, false, true, false}, {"Alt+X", 'X', false, false, true},
      {"Del", 46, false, false, false},      {"Ctrl+Shift+Left", 37, true, true, false},
      {"Ctrl+7", '7', true, false, false},   {"Esc", 27, false, false, false},
      {"Ctrl++", 187, true, false, false},   {"Insert", 45, false, false, false},
  };
  for (const Case& c : good) {
    const auto k = ui::ParseKeyChord(c.text);
    ASSERT_TRUE(k.has_value()) << c.text;
    EXPECT_EQ(*k, (ui::KeyChord{c.vk, c.ctrl, c.shift, c.alt})) << c.text;
  }
  for (const char* bad : {"", "Ctrl+", "Hyper+A", "F0", "F25", "Ctrl+Nope", "AB"})
    EXPECT_FALSE(ui::ParseKeyChord(bad).has_value()) << bad;
}

// The codes the window layers compare against: the system's virtual keys.
TEST(KeyChord, TranslatesQtKeysToVirtualKeys) {
  struct Case {
    int qt;
    // Tells a key on the number pad from its twin on the main block: Key_0 gives 48 without it and
    // 96 with it.
    bool keypad;
    int vk;
  };
  const Case cases[] = {
      {Qt::Key_A, false, 65},      {Qt::Key_Q, false, 81},        {Qt::Key_Z, false, 90},
      {Qt::Key_0, false, 48},      {Qt::Key_9, false, 57},        {Qt::Key_0, true, 96},
      {Qt::Key_F1, false, 112},    {Qt::Key_F12, false, 123},     {Qt::Key_Left, false, 37},
      {Qt::Key_Up, false, 38},     {Qt::Key_Right, false, 39},    {Qt::Key_Down, false, 40},
      {Qt::Key_Escape, false, 27}, {Qt::Key_Space, false, 32},    {Qt::Key_Return, false, 13},
      {Qt::Key_Enter, true, 13},   {Qt::Key_Backspace, false, 8}, {Qt::Key_Tab, false, 9},
      {Qt::Key_Delete, false, 46}, {Qt::Key_Home, false, 36},     {Qt::Key_PageDown, false, 34},
      {Qt::Key_Plus, true, 107},   {Qt::Key_Minus, false, 189},   {Qt::Key_unknown, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::VirtualKeyFromQt(c.qt, c.keypad), c.vk) << c.qt;
}

}  // namespace
