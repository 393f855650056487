/*
 * Turns the embedded resource files into lookup tables and serves them by id or name. LoadAll
 * walks the embedded files, picks a parser by folder and extension, and merges each result into
 * one Store. The menu and dialog parsers share a pattern: ForEachLine hands a callback one line's
 * tokens at a time, and the callback fills the caller's object or gives a reason and stops.
 * Resources() builds the store on first use and keeps it unchanged, so the lookups can hand out
 * pointers and references into it. A file that fails to parse adds an error and nothing else.
 */
#include "platform/resources.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "core/resource_text.h"
#include "platform/text.h"
#include "resources/embedded.h"

namespace ui {
namespace {

// Deeper menus are refused: nobody can use them, and they would cost stack.
constexpr std::size_t kMaxMenuDepth = 16;

// The cast to unsigned char matters: std::toupper is undefined for negative values, which a plain
// char holds for bytes above 127 where char is signed.
std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

using restext::ForEachLine;
using restext::ParseInt;
using restext::Token;

}  // namespace

// The comparison is exact. ParseDialog stores flags in upper case, so the caller must ask in upper
// case: "group" does not match a stored GROUP.
bool ControlTemplate::Has(std::string_view flag) const {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

bool DialogTemplate::Has(std::string_view styleFlag) const {
  return std::find(style.begin(), style.end(), styleFlag) != style.end();
}

// Returns the first match in file order, or null. ParseDialog lets id -1 repeat, so looking for -1
// gives just the first such control. The pointer goes into controls and is lost when that vector
// grows.
const ControlTemplate* DialogTemplate::Find(int id) const {
  for (const ControlTemplate& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

bool ParseStringTable(std::string_view text, std::map<int, std::string>& out, std::string& error) {
  return restext::ParseStringTable(text, out, error);
}

// A small state machine over lines: where says which block is open, and stack holds the item lists
// of the menu and the popups open inside it. Rows go straight into the caller's menu and
// accelerators, so after a false return both may be partly filled and should be dropped, as
// LoadAll does.
bool ParseMenu(std::string_view text, MenuResource& menu, AcceleratorTable& accelerators,
               std::string& error) {
  enum class Where { kTop, kMenu, kAccelerators, kDone };
  Where where = Where::kTop;
  bool sawMenu = false;
  // The innermost open list is at the back. Only that list grows, so the outer vectors cannot
  // reallocate and the pointers into their last elements stay valid until END pops them.
  std::vector<std::vector<MenuItem>*> stack;
  const bool ok = ForEachLine(text, error, [&](const std::vector<Token>& t, std::string& why) {
    // A quoted first token gives an empty head, so a text such as "END" in quotes is never taken
    // for a keyword.
    const std::string head = t[0].quoted ? std::string() : Upper(t[0].text);
    switch (where) {
      // Between blocks the rules are the same as at the start, so MENU and ACCELERATORS may come
      // in either order. A second MENU is refused, as is another ACCELERATORS once the table has
      // entries.
      case Where::kTop:
      case Where::kDone:
        if (head == "MENU" && t.size() == 1 && !sawMenu) {
          sawMenu = true;
          where = Where::kMenu;
          stack.assign(1, &menu.items);
          return true;
        }
        if (head == "ACCELERATORS" && t.size() == 1 && accelerators.entries.empty()) {
          where = Where::kAccelerators;
          return true;
        }
        why = "expected MENU or ACCELERATORS";
        return false;
      case Where::kAccelerators: {
        if (head == "END" && t.size() == 1) {
          where = Where::kDone;
          return true;
        }
        Accelerator a;
        // The order of the tests counts: the token count is checked before t[1] is read.
        if (t.size() != 2 || !t[0].quoted || !ParseInt(t[1], a.command)) {
          why = "expected: \"<keys>\" <command>";
          return false;
        }
        const auto chord = ParseKeyChord(t[0].text);
        if (!chord) {
          why = "unknown key \"" + t[0].text + "\"";
          return false;
        }
        a.key = *chord;
        accelerators.entries.push_back(a);
        return true;
      }
      case Where::kMenu: {
        if (head == "END" && t.size() == 1) {
          // END closes the innermost list. With one popup open the stack goes from 2 to 1 and the
          // menu bar continues; the next END empties it and closes the MENU block.
          stack.pop_back();
          if (stack.empty()) where = Where::kDone;
          return true;
        }
        MenuItem item;
        // Index of the first token after the fixed part of the row. Everything from there on must
        // be a flag: for ITEM 100 "Open" GRAYED it is 3, the position of GRAYED.
        std::size_t flagsFrom = 0;
        if (head == "SEPARATOR" && t.size() == 1) {
          item.kind = MenuItem::Kind::kSeparator;
          flagsFrom = 1;
        } else if (head == "POPUP" && t.size() >= 2 && t[1].quoted) {
          item.kind = MenuItem::Kind::kPopup;
          item.text = t[1].text;
          flagsFrom = 2;
        } else if (head == "ITEM" && t.size() >= 3 && ParseInt(t[1], item.id) && t[2].quoted) {
          item.text = t[2].text;
          flagsFrom = 3;
        } else {
          why = "expected POPUP, ITEM, SEPARATOR or END";
          return false;
        }
        for (std::size_t k = flagsFrom; k < t.size(); ++k) {
          const std::string f = Upper(t[k].text);
          if (t[k].quoted || (f != "GRAYED" && f != "CHECKED")) {
            why = "unknown flag " + t[k].text;
            return false;
          }
          (f == "GRAYED" ? item.grayed : item.checked) = true;
        }
        // The stack holds the menu bar as well as the open popups, so its size is one more than
        // the popup depth. With 16 popups open it is 17, and a popup inside the sixteenth is
        // refused.
        if (item.kind == MenuItem::Kind::kPopup && stack.size() > kMaxMenuDepth) {
          why = "submenus nest too deep";
          return false;
        }
        // The row is stored first and its address taken afterwards, as push_back may move the
        // whole list. The kind is also read from the stored row, because item has been moved from.
        std::vector<MenuItem>* into = stack.back();
        into->push_back(std::move(item));
        if (into->back().kind == MenuItem::Kind::kPopup) stack.push_back(&into->back().items);
        return true;
      }
    }
    return false;
  });
  if (!ok) return false;
  // The text ran out inside a block. Each open popup needs its own END besides the one for MENU,
  // so a forgotten inner END shows up here.
  if (where == Where::kMenu || where == Where::kAccelerators) {
    error = "missing END";
    return false;
  }
  if (!sawMenu) {
    error = "no MENU block";
    return false;
  }
  return true;
}

namespace {

struct KindName {
  const char* name;
  ControlKind kind;
};
// Names are in upper case because they are compared with the upper-cased head. A new control kind
// needs a row here before a dialog file can use it.
constexpr KindName kKinds[] = {
    {"LTEXT", ControlKind::kLText},         {"CTEXT", ControlKind::kCText},
    {"RTEXT", ControlKind::kRText},         {"EDIT", ControlKind::kEdit},
    {"BUTTON", ControlKind::kButton},       {"CHECKBOX", ControlKind::kCheckBox},
    {"RADIO", ControlKind::kRadio},         {"GROUPBOX", ControlKind::kGroupBox},
    {"COMBOBOX", ControlKind::kComboBox},   {"LISTBOX", ControlKind::kListBox},
    {"SCROLLBAR", ControlKind::kScrollBar}, {"RICHEDIT", ControlKind::kRichEdit},
    {"ICON", ControlKind::kIcon},
};

}  // namespace

// The first line must be DIALOG; after it FONT, STYLE and control lines may come in any order.
// Values are written into dialog as they are read, so a failed parse leaves it partly filled.
bool ParseDialog(std::string_view text, DialogTemplate& dialog, std::string& error) {
  bool sawHeader = false;
  const bool ok = ForEachLine(text, error, [&](const std::vector<Token>& t, std::string& why) {
    const std::string head = t[0].quoted ? std::string() : Upper(t[0].text);
    if (!sawHeader) {
      // Five tokens mean no caption, six mean the last is the caption and must be quoted. The
      // count is tested first, so the ParseInt calls never read past the end of t.
      if (head != "DIALOG" || t.size() < 5 || t.size() > 6 || !ParseInt(t[1], dialog.x) ||
          !ParseInt(t[2], dialog.y) || !ParseInt(t[3], dialog.cx) || !ParseInt(t[4], dialog.cy) ||
          (t.size() == 6 && !t[5].quoted)) {
        why = "expected: DIALOG <x> <y> <width> <height> \"<caption>\"";
        return false;
      }
      if (t.size() == 6) dialog.caption = t[5].text;
      sawHeader = true;
      return true;
    }
    if (head == "FONT") {
      if (t.size() != 3 || !ParseInt(t[1], dialog.fontSize) || !t[2].quoted ||
          dialog.fontSize < 1 || dialog.fontSize > 72) {
        why = "expected: FONT <points> \"<face>\"";
        return false;
      }
      dialog.fontName = t[2].text;
      return true;
    }
    if (head == "STYLE") {
      // Several STYLE lines add up rather than replace one another.
      for (std::size_t k = 1; k < t.size(); ++k) dialog.style.push_back(Upper(t[k].text));
      return true;
    }
    const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                                   [&](const KindName& k) { return head == k.name; });
    if (kind == std::end(kKinds)) {
      why = "unknown control kind " + t[0].text;
      return false;
    }
    ControlTemplate c;
    c.kind = kind->kind;
    // Negative positions are accepted, negative sizes are not. Text is required even for a control
    // that shows none, where it is written as "".
    if (t.size() < 7 || !ParseInt(t[1], c.id) || !ParseInt(t[2], c.x) || !ParseInt(t[3], c.y) ||
        !ParseInt(t[4], c.cx) || !ParseInt(t[5], c.cy) || !t[6].quoted || c.cx < 0 || c.cy < 0) {
      why = "expected: <KIND> <id> <x> <y> <width> <height> \"<text>\" [FLAGS]";
      return false;
    }
    c.text = t[6].text;
    for (std::size_t k = 7; k < t.size(); ++k) {
      if (t[k].quoted) {
        why = "unexpected text after the control's text";
        return false;
      }
      c.flags.push_back(Upper(t[k].text));
    }
    // -1 marks a control without an id of its own, so it may repeat. Any other id must be unique,
    // or Find could never reach the second control.
    if (c.id != -1 && dialog.Find(c.id)) {
      why = "control id " + std::to_string(c.id) + " used twice";
      return false;
    }
    dialog.controls.push_back(std::move(c));
    return true;
  });
  if (!ok) return false;
  if (!sawHeader) {
    error = "no DIALOG line";
    return false;
  }
  return true;
}

namespace {

// The less<> comparators let the name maps be searched with a string_view without building a
// std::string for each lookup.
struct Store {
  std::map<int, std::string> strings;
  std::map<std::string, MenuResource, std::less<>> menus;
  std::map<std::string, AcceleratorTable, std::less<>> accelerators;
  std::map<std::string, DialogTemplate, std::less<>> dialogs;
  std::map<std::string, std::string, std::less<>> help;
  std::vector<std::string> errors;
};

// Drops the folders and the last extension: "menus/main.menu" becomes "main", and "help/a.b.txt"
// becomes "a.b". A name without a dot is kept whole.
std::string Stem(std::string_view file) {
  const std::size_t slash = file.rfind('/');
  std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// The folder and extension together choose the parser; a file that matches no pair is skipped
// without an error. Where two files define the same thing, the one earlier in the embedded list
// wins.
Store LoadAll() {
  Store s;
  for (std::size_t i = 0; i < res::kEmbeddedFileCount; ++i) {
    const res::EmbeddedFile& f = res::kEmbeddedFiles[i];
    const std::string_view name(f.name);
    const std::string_view data(reinterpret_cast<const char*>(f.data), f.size);
    const std::string stem = Stem(name);
    std::string error;
    auto fail = [&](const std::string& why) { s.errors.push_back(std::string(name) + ": " + why); };
    if (name.starts_with("strings/") && name.ends_with(".str")) {
      // Parsed into a table of its own, so a file with an error halfway adds none of its strings.
      // On a clash only the repeated id is reported, and the file's other strings are still
      // merged.
      std::map<int, std::string> table;
      if (!ParseStringTable(data, table, error)) {
        fail(error);
        continue;
      }
      for (auto& [id, text] : table)
        if (!s.strings.emplace(id, std::move(text)).second)
          fail("string " + std::to_string(id) + " is defined in another file too");
    } else if (name.starts_with("menus/") && name.ends_with(".menu")) {
      MenuResource menu;
      AcceleratorTable acc;
      menu.name = acc.name = stem;
      if (!ParseMenu(data, menu, acc, error)) {
        fail(error);
      } else if (s.menus.count(stem)) {
        // Checked before anything is stored, so a second menu of the same name cannot leave its
        // accelerators beside the first one's rows.
        fail("menu " + stem + " defined twice");
      } else {
        s.menus.emplace(stem, std::move(menu));
        // An empty table is not kept, so FindAccelerators returns null for a menu without
        // shortcuts.
        if (!acc.entries.empty()) s.accelerators.emplace(stem, std::move(acc));
      }
    } else if (name.starts_with("dialogs/") && name.ends_with(".dlg")) {
      DialogTemplate d;
      d.name = stem;
      if (!ParseDialog(data, d, error)) {
        fail(error);
      } else if (!s.dialogs.emplace(stem, std::move(d)).second) {
        fail("dialog " + stem + " defined twice");
      }
    } else if (name.starts_with("help/") && name.ends_with(".txt")) {
      std::string_view body = data;
      // The UTF-8 byte order mark is taken off before the conversion, so it does not become part
      // of the help text.
      if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
      if (!s.help.emplace(stem, Utf8ToCp1252(body)).second) fail("help text defined twice");
    }
  }
  for (const std::string& e : s.errors) std::fprintf(stderr, "resource error: %s\n", e.c_str());
  return s;
}

// The static is initialised on the first call, and the language makes other threads wait until
// that is finished. The store is const afterwards, so what the lookups return stays valid for as
// long as the store lives.
const Store& Resources() {
  static const Store store = LoadAll();
  return store;
}

template <class Map>
std::vector<std::string> Keys(const Map& m) {
  std::vector<std::string> out;
  for (const auto& entry : m) out.push_back(entry.first);
  return out;
}

}  // namespace

const std::string& LoadString(int id) {
  // Static because the function returns a reference: a missing id needs a string that outlives the
  // call.
  static const std::string empty;
  const auto& strings = Resources().strings;
  const auto it = strings.find(id);
  return it == strings.end() ? empty : it->second;
}

bool HasString(int id) {
  return Resources().strings.count(id) != 0;
}

std::string LoadString(int id, std::size_t maxChars) {
  // One byte is one character in Windows-1252, so cutting at maxChars cannot split a character. A
  // missing string gives an empty one.
  return LoadString(id).substr(0, maxChars);
}

const MenuResource* FindMenu(std::string_view name) {
  const auto& m = Resources().menus;
  const auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

const AcceleratorTable* FindAccelerators(std::string_view name) {
  const auto& m = Resources().accelerators;
  const auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

const DialogTemplate* FindDialog(std::string_view name) {
  const auto& m = Resources().dialogs;
  const auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

const std::string* FindHelpText(std::string_view name) {
  const auto& m = Resources().help;
  const auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

const std::vector<std::string>& ResourceErrors() {
  return Resources().errors;
}

// Names come out in the map's sorted order, not in file order; the same holds for the other lists
// here.
std::vector<std::string> MenuNames() {
  return Keys(Resources().menus);
}
std::vector<std::string> DialogNames() {
  return Keys(Resources().dialogs);
}
std::vector<std::string> HelpTextNames() {
  return Keys(Resources().help);
}

std::vector<int> StringIds() {
  std::vector<int> ids;
  for (const auto& entry : Resources().strings) ids.push_back(entry.first);
  return ids;
}

}  // namespace ui
