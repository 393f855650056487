// The main frame's resources as the program loads them: the menu in the
// order and nesting users see, its shortcuts, and the texts it quotes.
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "shell/main_menu.h"

namespace {

// "path = id" for items, "path ---" for separators; '&' and the shortcut
// text after a tab left out.
void Flatten(const std::vector<ui::MenuItem>& items, const std::string& path,
             std::vector<std::string>& out) {
  // Walks depth first and appends to the caller's list, so the rows come out in the order a user
  // reads the menu from top to bottom.
  for (const ui::MenuItem& item : items) {
    std::string text;
    // Without a tab, find gives npos and substr keeps the whole text. "&Multi-var data\tF2"
    // becomes "Multi-var data".
    for (char c : item.text.substr(0, item.text.find('\t')))
      if (c != '&') text.push_back(c);
    // At the top level the path is empty, and the test keeps a leading " > " out of the row.
    const std::string here = path.empty() ? text : path + " > " + text;
    switch (item.kind) {
      case ui::MenuItem::Kind::kSeparator:
        // Uses the parent's path, not here, because a separator has no name to show: one directly
        // under Window gives "Window ---".
        out.push_back(path + " ---");
        break;
      case ui::MenuItem::Kind::kPopup:
        // A popup adds no row of its own. Its name shows only as a prefix of the rows below it, so
        // an empty popup would leave no trace in the list.
        Flatten(item.items, here, out);
        break;
      case ui::MenuItem::Kind::kItem:
        out.push_back(here + " = " + std::to_string(item.id));
        break;
    }
  }
}

// Flattens the nested menu into one list of strings, so order, nesting, texts and ids are all
// checked by a single comparison.
TEST(ShellResources, MainMenuHoldsEveryWindowKindInMenuOrder) {
  const ui::MenuResource* menu = ui::FindMenu("STATMENU");
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> rows;
  Flatten(menu->items, "", rows);
  // The full path tells apart items with the same text: "Success" is 412 under Probability and 437
  // under Simulations.
  const std::vector<std::string> expected = {
      "Window > 1-var data = 402",
      "Window > Multi-var data = 403",
      "Window > Probability > Normal = 414",
      "Window > Probability > Student t = 415",
      "Window > Probability > Chi-square = 416",
      "Window > Probability > F distribution = 417",
      "Window > Probability ---",
      "Window > Probability > Binomial = 404",
      "Window > Probability > Hypergeometric = 406",
      "Window > Probability > Poisson = 409",
      "Window > Probability ---",
      "Window > Probability > Dice sum = 405",
      "Window > Probability > Dice average = 442",
      "Window > Probability > Count values = 408",
      "Window > Probability > Match cards = 407",
      "Window > Probability > Wait for > Binomial > Decay = 438",
      "Window > Probability > Wait for > Binomial > Run = 455",
      "Window > Probability > Wait for > Binomial > Success = 412",
      "Window > Probability > Wait for > Complete set = 410",
      "Window > Probability > Wait for > First ace = 411",
      "Window > Probability > Wait for > Repetition = 413",
      "Window > Simulations > Roll dice = 418",
      "Window > Simulations > Deal cards = 419",
      "Window > Simulations > Pitch pennies = 425",
      "Window > Simulations > Throw darts = 424",
      "Window > Simulations > Toss Needles > Single rule = 426",
      "Window > Simulations > Toss Needles > Double rule = 427",
      "Window > Simulations > Sample candy = 421",
      "Window > Simulations > Flip coins = 422",
      "Window > Simulations > Gambler's ruin = 428",
      "Window > Simulations > Random walk = 445",
      "Window > Simulations > Spinners = 429",
      "Window > Simulations > Permutations = 436",
      "Window > Simulations > Breaking records = 444",
      "Window > Simulations > Add random > Reals = 430",
      "Window > Simulations > Add random > Integers = 431",
      "Window > Simulations > Wait for > Binomial > Success = 437",
      "Window > Simulations > Wait for > Binomial > Decay = 439",
      "Window > Simulations > Wait for > Binomial ---",
      "Window > Simulations > Wait for > Binomial > Run of successes = 454",
      "Window > Simulations > Wait for > Binomial > Overlapping runs = 456",
      "Window > Simulations > Wait for > Binomial ---",
      "Window > Simulations > Wait for > Binomial > Sequence = 457",
      "Window > Simulations > Wait for > Complete set = 441",
      "Window > Simulations > Wait for > First ace = 435",
      "Window > Simulations > Wait for > Repetition = 440",
      "Window > Simulations ---",
      "Window > Simulations > Baccarat = 459",
      "Window > Simulations > Blackjack = 423",
      "Window > Simulations > Craps = 420",
      "Window > Simulations > Penney-Ante = 458",
      "Window > Demos > Correlation = 433",
      "Window > Demos > Least squares = 432",
      "Window > Demos > Confidence intervals = 434",
      "Window > Demos > Normal sample = 443",
      "Window > Probability plots > Quantile-quantile = 448",
      "Window > Probability plots > Probability-probability (normal) = 449",
      "Window > Integer lists = 447",
      "Window ---",
      "Window > Use defaults = 49",
      "Window ---",
      "Window > Exit = 24310",
      "Help > Help = 354",
      "Help > Tips ... = 80",
      "Help > About ... = 355",
  };
  // Whole lists are compared, so a row that is missing, extra or moved fails, separators included.
  EXPECT_EQ(rows, expected);
  // Every window command of the frame's table stands in the menu.
  for (const MainMenuRow& row : MainMenuRows()) {
    // The " = " in front makes the match cover the whole id. Looking for a bare "49" at the end of
    // a row would also accept 449.
    const std::string id = " = " + std::to_string(row.command);
    bool found = false;
    for (const std::string& r : rows) found = found || r.ends_with(id);
    EXPECT_TRUE(found) << row.command;
  }
}

// Entries are compared by position, so swapping the two shortcuts in the table fails even though
// both keys would still work.
TEST(ShellResources, F1AndF2OpenTheDataWindows) {
  const ui::AcceleratorTable* keys = ui::FindAccelerators("STATMENU");
  ASSERT_NE(keys, nullptr);
  // Has to stop the test on a wrong size, since entries 0 and 1 are read next.
  ASSERT_EQ(keys->entries.size(), 2u);
  EXPECT_EQ(keys->entries[0].key, *ui::ParseKeyChord("F1"));
  EXPECT_EQ(keys->entries[0].command, 402);
  EXPECT_EQ(keys->entries[1].key, *ui::ParseKeyChord("F2"));
  EXPECT_EQ(keys->entries[1].command, 403);
}

TEST(ShellResources, QuotedTextsAndTipsAreThere) {
  struct Case {
    int id;
    const char* text;
  };
  const Case quoted[] = {{29, "noname"},          {42, "ok"},
                         {43, "cancel"},          {62, "hmm ..."},
                         {298, "about Morvanta"}, {309, "Comments and suggestions welcome"},
                         {999, "STATICON"},       {1440, "version compiled"},
                         {1448, "August"},        {86, "current value of x"}};
  for (const Case& c : quoted) EXPECT_EQ(ui::LoadString(c.id), c.text) << c.id;
  // The wording of 300 to 308 is left open; they only have to exist with some text.
  for (int id = 300; id <= 308; ++id) EXPECT_FALSE(ui::LoadString(id).empty()) << id;
  // Thirty tips, 1800 to 1829, each from 21 to 999 characters long.
  for (int id = 1800; id <= 1829; ++id) {
    const std::string& tip = ui::LoadString(id);
    EXPECT_GT(tip.size(), 20u) << id;
    EXPECT_LE(tip.size(), 999u) << id;
  }
  // Pins the end of the tips: one added as 1830 fails here until the loop above is extended to
  // cover it.
  EXPECT_FALSE(ui::HasString(1830));
  for (const char* name : {"TIPS", "ABOUTBOX"}) EXPECT_NE(ui::FindDialog(name), nullptr) << name;
  EXPECT_EQ(ui::FindDialog("TIPS")->caption, "did you know that ...");
  EXPECT_EQ(ui::FindDialog("ABOUTBOX")->cx, 176);
  EXPECT_EQ(ui::FindDialog("ABOUTBOX")->cy, 180);
}

}  // namespace

namespace {

// Depth-first search that returns the first match or null. The pointer leads into the caller's
// vector, so it is good only while that menu lives and is not changed. The kind is checked too, so
// a popup or separator carrying the same id is passed over.
const ui::MenuItem* FindItem(const std::vector<ui::MenuItem>& items, int id) {
  for (const ui::MenuItem& item : items) {
    if (item.kind == ui::MenuItem::Kind::kItem && item.id == id) return &item;
    if (const ui::MenuItem* inner = FindItem(item.items, id)) return inner;
  }
  return nullptr;
}

// Every popup's mnemonics, so that a key press picks one item.
void CheckMnemonics(const std::vector<ui::MenuItem>& items, const std::string& path) {
  // A fresh map for each call, that is for each popup: two popups may use the same letter, two
  // items of one popup may not.
  std::map<char, std::string> taken;
  for (const ui::MenuItem& item : items) {
    if (item.kind == ui::MenuItem::Kind::kSeparator) continue;
    const std::size_t amp = item.text.find('&');
    // Items without '&' are accepted, and a '&' at the very end has no letter after it to read.
    if (amp != std::string::npos && amp + 1 < item.text.size()) {
      // Lower case makes "&Run" and "&roll" clash. The cast to unsigned char is needed because
      // tolower is undefined for negative char values.
      const char key =
          static_cast<char>(std::tolower(static_cast<unsigned char>(item.text[amp + 1])));
      // The message is built only on failure, when taken[key] already holds the text of the
      // earlier item with that letter.
      EXPECT_EQ(taken.count(key), 0u)
          << path << ": '" << key << "' for " << item.text << " and " << taken[key];
      taken[key] = item.text;
    }
    // Runs for plain items as well; their list is empty, so the call ends at once.
    CheckMnemonics(item.items, path + " > " + item.text);
  }
}

}  // namespace

TEST(ShellResources, MainMenuMnemonicsAreTheNamedOnesAndNeverShared) {
  const ui::MenuResource* menu = ui::FindMenu("STATMENU");
  ASSERT_NE(menu, nullptr);
  struct Case {
    int id;
    const char* text;
  };
  // Texts are compared raw, with '&' and tab, so the marked letter itself is pinned. Success and
  // Sequence share a popup: the first takes s, so the second marks its e.
  const Case named[] = {{403, "&Multi-var data\tF2"},
                        {418, "&Roll dice"},
                        {419, "&Deal cards"},
                        {420, "&Craps"},
                        {421, "&Sample candy"},
                        {422, "&Flip coins"},
                        {437, "&Success"},
                        {454, "&Run of successes"},
                        {456, "&Overlapping runs"},
                        {457, "S&equence"},
                        {458, "P&enney-Ante"}};
  for (const Case& c : named) {
    const ui::MenuItem* item = FindItem(menu->items, c.id);
    ASSERT_NE(item, nullptr) << c.id;
    EXPECT_EQ(item->text, c.text) << c.id;
  }
  CheckMnemonics(menu->items, "STATMENU");
}

// Every menu of every window: a key press picks one item of a popup, and an
// item that has a shortcut shows it.
TEST(ShellResources, EveryMenuHasDistinctMnemonicsAndShowsItsShortcuts) {
  const std::vector<std::string> names = ui::MenuNames();
  // Keeps the loop below from passing on an empty or nearly empty list of menus.
  ASSERT_GT(names.size(), 10u);
  for (const std::string& name : names) {
    const ui::MenuResource* menu = ui::FindMenu(name);
    ASSERT_NE(menu, nullptr) << name;
    CheckMnemonics(menu->items, name);
    const ui::AcceleratorTable* keys = ui::FindAccelerators(name);
    // A menu need not have shortcuts; its mnemonics have been checked by then.
    if (!keys) continue;
    for (const ui::Accelerator& a : keys->entries) {
      const ui::MenuItem* item = FindItem(menu->items, a.command);
      if (!item) continue;  // a key without a menu item
      const std::size_t tab = item->text.find('\t');
      // Must stop the test: npos + 1 wraps to 0, and the next line would then parse the whole item
      // text as a key.
      ASSERT_NE(tab, std::string::npos) << name << ": " << item->text << " hides its shortcut";
      // The shown shortcut is parsed first, so keys are compared and not their spelling.
      EXPECT_EQ(ui::ParseKeyChord(item->text.substr(tab + 1)), a.key) << name << ": " << item->text;
    }
  }
}
