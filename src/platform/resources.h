#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"

// The program's resources: string table, menus with accelerator tables,
// dialog templates and named help texts. They are parsed once from the files
// embedded at build time; every text is Windows-1252 once loaded.
namespace ui {

struct MenuItem {
  enum class Kind { kItem, kSeparator, kPopup };
  Kind kind = Kind::kItem;
  int id = 0;
  std::string text;  // may hold "\t" before the shortcut shown on the right
  bool grayed = false;
  bool checked = false;
  std::vector<MenuItem> items;  // the popup's rows
};

struct MenuResource {
  std::string name;
  std::vector<MenuItem> items;  // the menu bar's rows
};

struct Accelerator {
  KeyChord key;
  int command = 0;
};

struct AcceleratorTable {
  std::string name;
  std::vector<Accelerator> entries;
};

enum class ControlKind {
  kLText,
  kCText,
  kRText,
  kEdit,
  kButton,
  kCheckBox,
  kRadio,
  kGroupBox,
  kComboBox,
  kListBox,
  kScrollBar,
  kRichEdit,
  kIcon,
};

struct ControlTemplate {
  ControlKind kind = ControlKind::kLText;
  int id = -1;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::string text;
  std::vector<std::string> flags;  // upper case: DEFAULT, GROUP, MULTILINE ...
  bool Has(std::string_view flag) const;
};

struct DialogTemplate {
  std::string name;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::string caption;
  int fontSize = 8;
  std::string fontName = "MS Sans Serif";
  std::vector<std::string> style;  // upper case: NOCLOSE ...
  std::vector<ControlTemplate> controls;
  bool Has(std::string_view styleFlag) const;
  const ControlTemplate* Find(int id) const;
};

// Parsers of the text formats (input UTF-8, output Windows-1252). Each
// returns false and sets error to "line N: what is wrong" on bad input.
bool ParseStringTable(std::string_view text, std::map<int, std::string>& out, std::string& error);
bool ParseMenu(std::string_view text, MenuResource& menu, AcceleratorTable& accelerators,
               std::string& error);
bool ParseDialog(std::string_view text, DialogTemplate& dialog, std::string& error);

// The loaded resources. The first call parses every embedded file; problems
// (a file that does not parse, an id defined twice) are collected in
// ResourceErrors and printed once on stderr, never fatal.
const std::string& LoadString(int id);  // empty when there is no such string
bool HasString(int id);
// At most maxChars characters of string id (the system's fixed buffers).
std::string LoadString(int id, std::size_t maxChars);
const MenuResource* FindMenu(std::string_view name);
const AcceleratorTable* FindAccelerators(std::string_view name);  // null when none
const DialogTemplate* FindDialog(std::string_view name);
const std::string* FindHelpText(std::string_view name);
const std::vector<std::string>& ResourceErrors();

// Names of everything loaded, for tests and tools.
std::vector<std::string> MenuNames();
std::vector<std::string> DialogNames();
std::vector<std::string> HelpTextNames();
std::vector<int> StringIds();

}  // namespace ui
