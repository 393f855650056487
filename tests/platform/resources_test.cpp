/*
 * Checks the parsers that turn resource text into string tables, menus with accelerators, and
 * dialog templates, then the resources built into the program. The parser tests feed text of their
 * own and read back the filled output, or expect a refusal of malformed input. The last test goes
 * through the lookup functions instead, asking for the names and ids the program itself lists and
 * for some that don't exist. No test depends on another.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>

namespace {

using ui::ControlKind;
using ui::MenuItem;

struct StringCase {
  const char* text;
  bool ok;
  // Read, like value, only when ok is true; the refused cases leave 0 and nullptr here.
  int id;
  const char* value;  // Windows-1252 bytes
};

TEST(StringTable, ParsesEntriesEscapesAndRejectsBadLines) {
  // Doubled backslashes reach the parser as its own escapes: in entry 2 the four characters \x80
  // become one byte. Single ones are raw input bytes: in entry 3 the UTF-8 pair C3 A9 becomes E9,
  // and the three bytes E2 82 AC become 80. A character that Windows-1252 lacks turns into one
  // question mark and is no error.
  const StringCase cases[] = {
      {"29 \"noname\"\n", true, 29, "noname"},
      {"# comment\n\n  62 \"hmm ...\"  \r\n", true, 62, "hmm ..."},
      {"1 \"a\\tb\\\\c\\\"d\\n\"", true, 1, "a\tb\\c\"d\n"},
      {"2 \"\\x80 and \\xff\"", true, 2, "\x80 and \xff"},
      {"3 \"caf\xC3\xA9 \xE2\x82\xAC\"", true, 3, "caf\xE9 \x80"},  // UTF-8 to Windows-1252
      {"4 \"\xE4\xB8\xAD\"", true, 4, "?"},                         // no such character
      {"5 \"\"", true, 5, ""},
      {"5 \"a\"\n5 \"b\"", false, 0, nullptr},  // defined twice
      {"6 \"open", false, 0, nullptr},
      {"7 unquoted", false, 0, nullptr},
      {"x \"text\"", false, 0, nullptr},
      {"8 \"bad \\q escape\"", false, 0, nullptr},
      {"9 \"bad \\xZ1\"", false, 0, nullptr},
      {"10 \"a\" \"b\"", false, 0, nullptr},
  };
  for (const StringCase& c : cases) {
    std::map<int, std::string> out;
    std::string error;
    EXPECT_EQ(ui::ParseStringTable(c.text, out, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out.at(c.id), c.value) << c.text;
    } else {
      // The message has to say where the bad entry stands, not just that there is one.
      EXPECT_NE(error.find("line "), std::string::npos) << c.text << " -> " << error;
    }
  }
}

TEST(MenuFormat, BuildsNestedPopupsFlagsAndAccelerators) {
  // In a raw string \t stays a backslash and a letter, so the parser has to turn it into the real
  // tab that the check on items[0].text expects.
  const char* text = R"(# sample
MENU
  POPUP "&File"
    ITEM 24331 "&Open ...\tCtrl+O"
    ITEM 24332 "&Save" GRAYED
    SEPARATOR
    POPUP "Export &graphics"
      ITEM 24400 "&EPS ..." CHECKED
    END
  END
  ITEM 357 "&Close"
END
ACCELERATORS
  "Ctrl+O" 24331
  "F1" 401
  "Shift+F2" 7
END
)";
  ui::MenuResource menu;
  ui::AcceleratorTable acc;
  std::string error;
  // Stops the test on failure, since the lines below index into the parsed items.
  ASSERT_TRUE(ui::ParseMenu(text, menu, acc, error)) << error;
  ASSERT_EQ(menu.items.size(), 2u);
  const MenuItem& file = menu.items[0];
  EXPECT_EQ(file.kind, MenuItem::Kind::kPopup);
  EXPECT_EQ(file.text, "&File");
  ASSERT_EQ(file.items.size(), 4u);
  EXPECT_EQ(file.items[0].text, "&Open ...\tCtrl+O");
  EXPECT_TRUE(file.items[1].grayed);
  EXPECT_EQ(file.items[2].kind, MenuItem::Kind::kSeparator);
  ASSERT_EQ(file.items[3].items.size(), 1u);
  EXPECT_TRUE(file.items[3].items[0].checked);
  EXPECT_EQ(file.items[3].items[0].id, 24400);
  EXPECT_EQ(menu.items[1].id, 357);  // a command on the bar itself
  // Three entries for the three lines of the ACCELERATORS block: the "Ctrl+O" written in the menu
  // item's text is only a label and adds none.
  ASSERT_EQ(acc.entries.size(), 3u);
  EXPECT_EQ(acc.entries[0].command, 24331);
  EXPECT_EQ(acc.entries[0].key, (ui::KeyChord{'O', true, false, false}));
  EXPECT_EQ(acc.entries[1].key.vk, ui::kVkF1);
  // Function keys have consecutive codes, so F2 is F1 plus one. The flags stand in the order ctrl,
  // shift, alt.
  EXPECT_EQ(acc.entries[2].key, (ui::KeyChord{ui::kVkF1 + 1, false, true, false}));
}

TEST(MenuFormat, RejectsMalformedMenus) {
  const char* bad[] = {
      "MENU\n  POPUP \"&File\"\n    ITEM 1 \"a\"\n  END\n",  // MENU never ends
      "MENU\n  ITEM 1 \"a\" BOLD\nEND\n",                    // unknown flag
      "MENU\n  ITEM x \"a\"\nEND\n",                         // id not a number
      "MENU\nEND\nACCELERATORS\n  \"Ctrl+Nope\" 1\nEND\n",   // unknown key
      "MENU\nEND\nACCELERATORS\n  \"F1\"\nEND\n",            // no command
      "ACCELERATORS\n  \"F1\" 1\nEND\n",                     // no MENU block
      "MENU\nEND\nEND\n",                                    // stray END
      "MENU\n  POPUP\nEND\n",                                // popup without text
  };
  // 10000 popups need 10000 ENDs, and the second loop's <= adds one more for MENU. The text is
  // therefore well formed, and only its depth can get it refused.
  std::string deep = "MENU\n";  // nesting beyond any use
  for (int i = 0; i < 10000; ++i) deep += "POPUP \"x\"\n";
  for (int i = 0; i <= 10000; ++i) deep += "END\n";
  std::vector<std::string> inputs(std::begin(bad), std::end(bad));
  inputs.push_back(deep);
  for (const std::string& text : inputs) {
    ui::MenuResource menu;
    ui::AcceleratorTable acc;
    std::string error;
    // Shows the first 80 characters only, as the deep input runs to about 140000.
    EXPECT_FALSE(ui::ParseMenu(text, menu, acc, error)) << text.substr(0, 80);
    EXPECT_FALSE(error.empty()) << text.substr(0, 80);
  }
}

TEST(DialogFormat, ParsesHeaderFontStyleAndControls) {
  // A control line gives kind, id, x, y, width, height, text and then styles, so SCROLLBAR 30 sits
  // at 130, 40 and is 10 wide and 40 high. Dialog-wide styles have a line of their own.
  const char* text = R"(DIALOG 20 20 180 90 "Caption text"
FONT 8 "MS Sans Serif"
STYLE noclose
LTEXT     -1   8  8 160  10 "Static text, left aligned"
EDIT     101   8 22 120  12 "" NUMBER
BUTTON     1  30 70  50  14 "OK" DEFAULT
RADIO     11   8 40  50  10 "one" GROUP
RADIO     12   8 50  50  10 "two"
COMBOBOX  20  70 40  50  60 "" DROPDOWNLIST
SCROLLBAR 30 130 40  10  40 "" VERTICAL
)";
  ui::DialogTemplate d;
  std::string error;
  ASSERT_TRUE(ui::ParseDialog(text, d, error)) << error;
  EXPECT_EQ(d.caption, "Caption text");
  EXPECT_EQ(d.cx, 180);
  EXPECT_EQ(d.cy, 90);
  EXPECT_EQ(d.fontSize, 8);
  EXPECT_EQ(d.fontName, "MS Sans Serif");
  // Written in lower case in the template and asked for in upper case: the spelling of a style
  // must not depend on case.
  EXPECT_TRUE(d.Has("NOCLOSE"));
  ASSERT_EQ(d.controls.size(), 7u);
  EXPECT_EQ(d.controls[0].kind, ControlKind::kLText);
  EXPECT_EQ(d.controls[0].id, -1);
  // Guards the dereferences of Find(101) below, as Find gives null for an id it doesn't have.
  ASSERT_NE(d.Find(101), nullptr);
  EXPECT_TRUE(d.Find(101)->Has("NUMBER"));
  EXPECT_TRUE(d.Find(1)->Has("DEFAULT"));
  EXPECT_TRUE(d.Find(11)->Has("GROUP"));
  EXPECT_EQ(d.Find(20)->kind, ControlKind::kComboBox);
  EXPECT_EQ(d.Find(30)->cy, 40);
}

TEST(DialogFormat, RejectsMalformedTemplates) {
  // Each text breaks one thing. "EDIT 1 0 0 10", for example, ends after the width, so height and
  // text are lacking, and the empty text fails for want of a DIALOG header.
  const char* bad[] = {
      "LTEXT -1 0 0 10 10 \"no header\"\n",
      "DIALOG 0 0 10\n",
      "DIALOG 0 0 10 10 \"c\"\nSLIDER 1 0 0 10 10 \"\"\n",
      "DIALOG 0 0 10 10 \"c\"\nEDIT 1 0 0 10\n",
      "DIALOG 0 0 10 10 \"c\"\nEDIT 1 0 0 10 10 \"\"\nEDIT 1 0 20 10 10 \"\"\n",  // id twice
      "DIALOG 0 0 10 10 \"c\"\nFONT big \"x\"\n",
      "DIALOG 0 0 10 10 \"c\"\nEDIT 1 0 0 -5 10 \"\"\n",
      "",
  };
  for (const char* text : bad) {
    ui::DialogTemplate d;
    std::string error;
    EXPECT_FALSE(ui::ParseDialog(text, d, error)) << text;
  }
}

// Every embedded resource file parses, ids are unique across the string
// files, and what is missing is reported as missing rather than crashing.
TEST(EmbeddedResources, AllParseAndMissingOnesAreReported) {
  // Reports each error without stopping, so one run shows the whole list.
  for (const std::string& e : ui::ResourceErrors()) ADD_FAILURE() << e;
  for (const std::string& name : ui::MenuNames()) EXPECT_NE(ui::FindMenu(name), nullptr) << name;
  for (const std::string& name : ui::DialogNames()) {
    const ui::DialogTemplate* d = ui::FindDialog(name);
    ASSERT_NE(d, nullptr) << name;
    EXPECT_GT(d->cx, 0) << name;
    EXPECT_GT(d->cy, 0) << name;
  }
  EXPECT_EQ(ui::FindMenu("NO SUCH MENU"), nullptr);
  EXPECT_EQ(ui::FindDialog("NO SUCH DIALOG"), nullptr);
  EXPECT_EQ(ui::FindHelpText("NO SUCH HELP"), nullptr);
  EXPECT_EQ(ui::FindAccelerators("NO SUCH TABLE"), nullptr);
  // An unknown id loads as an empty string, but an entry may also be empty, as the string table
  // test shows. Only HasString tells the two apart.
  EXPECT_EQ(ui::LoadString(-123456), "");
  EXPECT_FALSE(ui::HasString(-123456));
  for (int id : ui::StringIds()) {
    EXPECT_TRUE(ui::HasString(id));
    // The second argument caps the length: "noname" would load as "non". A string shorter than
    // three characters comes back whole, since substr stops at the end.
    EXPECT_EQ(ui::LoadString(id, 3), ui::LoadString(id).substr(0, 3));
  }
}

}  // namespace
