/*
 * Turns key names and Qt key codes into the Windows virtual-key numbers that the window layers
 * compare. Text such as an accelerator label is uppercased, cut at its plus signs, and the last
 * piece is looked up as a key while the earlier ones set modifier flags. Qt codes take a separate
 * path, through ranges first and a switch after. Both paths use 0 for "no such key", which the
 * text parser turns into an empty result.
 */
#include "platform/keys.h"

#include <Qt>
#include <cctype>
#include <string>

namespace ui {
namespace {

struct NamedKey {
  const char* name;
  int vk;
};

// Names must be spelled in capitals, because the lookup compares exactly against uppercased text.
// Aliases such as PGUP and PAGEUP simply share a code.
constexpr NamedKey kNames[] = {
    {"BACKSPACE", kVkBack}, {"BACK", kVkBack},     {"TAB", kVkTab},       {"ENTER", kVkReturn},
    {"RETURN", kVkReturn},  {"ESC", kVkEscape},    {"ESCAPE", kVkEscape}, {"SPACE", kVkSpace},
    {"PGUP", kVkPrior},     {"PAGEUP", kVkPrior},  {"PGDN", kVkNext},     {"PAGEDOWN", kVkNext},
    {"END", kVkEnd},        {"HOME", kVkHome},     {"LEFT", kVkLeft},     {"UP", kVkUp},
    {"RIGHT", kVkRight},    {"DOWN", kVkDown},     {"INS", kVkInsert},    {"INSERT", kVkInsert},
    {"DEL", kVkDelete},     {"DELETE", kVkDelete}, {"PAUSE", kVkPause},   {"NUM+", kVkAdd},
    {"NUM-", kVkSubtract},  {"NUM*", kVkMultiply}, {"NUM/", kVkDivide},
};

std::string Upper(std::string_view s) {
  std::string u(s);
  // The cast to unsigned char matters: toupper has undefined behaviour for negative values, which
  // a plain char above 127 can be.
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// Expects a name already uppercased by Upper; a lowercase letter would fall through to 0.
int KeyNameToVk(const std::string& name) {
  if (name.size() == 1) {
    const char c = name[0];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    switch (c) {  // the US layout's punctuation keys
      case ';':
        return 186;
      case '=':
        return 187;
      case ',':
        return 188;
      case '-':
        return 189;
      case '.':
        return 190;
      case '/':
        return 191;
      case '`':
        return 192;
      case '[':
        return 219;
      case '\\':
        return 220;
      case ']':
        return 221;
      case '\'':
        return 222;
      default:
        return 0;
    }
  }
  // Function keys. Anything non-numeric after the F ends the search with 0, which hides no entry
  // of kNames since none starts with F.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int n = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
      n = n * 10 + (name[i] - '0');
    }
    // F12 gives 112 + 12 - 1 = 123; F0 and F25 give 0.
    return n >= 1 && n <= 24 ? kVkF1 + n - 1 : 0;
  }
  for (const NamedKey& k : kNames)
    if (name == k.name) return k.vk;
  return 0;
}

}  // namespace

// Takes modifiers in whatever order and tolerates repeats, but the key must come last. Blanks are
// not trimmed, so "Ctrl + O" fails on the piece "CTRL ".
std::optional<KeyChord> ParseKeyChord(std::string_view text) {
  KeyChord chord;
  const std::string s = Upper(text);
  std::size_t start = 0;
  while (true) {
    // A '+' that is the last character is the key itself ("Ctrl++").
    std::size_t plus = s.find('+', start);
    // For "CTRL++" the first pass stops at index 4 and sets start to 5. The second finds a plus at
    // 5, the last index, and takes it as the key.
    if (plus == start && plus + 1 == s.size()) plus = std::string::npos;
    const std::string part =
        s.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    if (plus == std::string::npos) {
      // The plus sign shares 187 with '=', the same key on the US layout.
      chord.vk = part == "+" ? 187 : KeyNameToVk(part);
      if (chord.vk == 0) return std::nullopt;
      return chord;
    }
    if (part == "CTRL" || part == "CONTROL") {
      chord.ctrl = true;
    } else if (part == "SHIFT") {
      chord.shift = true;
    } else if (part == "ALT") {
      chord.alt = true;
    } else {
      return std::nullopt;
    }
    start = plus + 1;
    // Text ending right after a separator, such as "Ctrl+", names no key.
    if (start >= s.size()) return std::nullopt;
  }
}

// The keypad flag changes the result for digits and the operator and period keys: digit 5 gives 53
// normally and 96 + 5 = 101 from the keypad.
int VirtualKeyFromQt(int qtKey, bool keypad) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // same codes
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    return keypad ? kVkNumpad0 + (qtKey - Qt::Key_0) : qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return kVkF1 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace:
      return kVkBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return kVkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kVkReturn;
    case Qt::Key_Shift:
      return kVkShift;
    case Qt::Key_Control:
      return kVkControl;
    case Qt::Key_Alt:
      return kVkMenu;
    case Qt::Key_Pause:
      return kVkPause;
    case Qt::Key_Escape:
      return kVkEscape;
    case Qt::Key_Space:
      return kVkSpace;
    case Qt::Key_PageUp:
      return kVkPrior;
    case Qt::Key_PageDown:
      return kVkNext;
    case Qt::Key_End:
      return kVkEnd;
    case Qt::Key_Home:
      return kVkHome;
    case Qt::Key_Left:
      return kVkLeft;
    case Qt::Key_Up:
      return kVkUp;
    case Qt::Key_Right:
      return kVkRight;
    case Qt::Key_Down:
      return kVkDown;
    case Qt::Key_Insert:
      return kVkInsert;
    case Qt::Key_Delete:
      return kVkDelete;
    case Qt::Key_Asterisk:
      return keypad ? kVkMultiply : 56;  // Shift+8
    case Qt::Key_Plus:
      return keypad ? kVkAdd : 187;
    case Qt::Key_Minus:
      return keypad ? kVkSubtract : 189;
    case Qt::Key_Period:
      return keypad ? kVkDecimal : 190;
    case Qt::Key_Slash:
      return keypad ? kVkDivide : 191;
    case Qt::Key_Semicolon:
      return 186;
    case Qt::Key_Equal:
      return 187;
    case Qt::Key_Comma:
      return 188;
    case Qt::Key_QuoteLeft:
      return 192;
    case Qt::Key_BracketLeft:
      return 219;
    case Qt::Key_Backslash:
      return 220;
    case Qt::Key_BracketRight:
      return 221;
    case Qt::Key_Apostrophe:
      return 222;
    default:
      return 0;
  }
}

}  // namespace ui
