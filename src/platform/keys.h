#pragma once
#include <optional>
#include <string_view>

// Windows virtual-key codes: the window layers compare keys by these numbers.
namespace ui {

enum VirtualKey : int {
  kVkBack = 8,
  kVkTab = 9,
  kVkReturn = 13,
  kVkShift = 16,
  kVkControl = 17,
  kVkMenu = 18,
  kVkPause = 19,
  kVkEscape = 27,
  kVkSpace = 32,
  kVkPrior = 33,
  kVkNext = 34,
  kVkEnd = 35,
  kVkHome = 36,
  kVkLeft = 37,
  kVkUp = 38,
  kVkRight = 39,
  kVkDown = 40,
  kVkInsert = 45,
  kVkDelete = 46,
  kVk0 = 48,  // '0'..'9' are 48..57
  kVkA = 65,  // 'A'..'Z' are 65..90
  kVkNumpad0 = 96,
  kVkMultiply = 106,
  kVkAdd = 107,
  kVkSubtract = 109,
  kVkDecimal = 110,
  kVkDivide = 111,
  kVkF1 = 112,  // F1..F24 are 112..135
};

// One key with its modifiers, as accelerator tables name them ("Ctrl+O").
struct KeyChord {
  int vk = 0;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  friend bool operator==(const KeyChord&, const KeyChord&) = default;
};

// Parses "Ctrl+O", "F1", "Shift+F2", "Alt+X", "Del", "Ctrl+Shift+Left";
// nothing for an unknown key name.
std::optional<KeyChord> ParseKeyChord(std::string_view text);

// The virtual-key code of a Qt key (Qt::Key value); keypad keys give their
// numpad codes when keypad is set. 0 for keys the system has no code for.
int VirtualKeyFromQt(int qtKey, bool keypad = false);

}  // namespace ui
