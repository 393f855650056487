// Edit > Paste in both card windows, the clipboard holding what a user
// copied elsewhere: a text under ten characters is nothing to do; card
// shoes are reported; a text without a good shoe does nothing in the
// blackjack window and is read as result strings in the baccarat window,
// where none at all is nothing to do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardgames/baccwin.h"
#include "cardgames/bjwin.h"
#include "cards/shoe.h"
#include "common/shown_window.h"
#include "common/typing_hooks.h"
#include "core/random.h"
#include "platform/app.h"
#include "platform/clipboard.h"

namespace {

// What one Paste did: the messages shown and the report written.
struct Pasted {
  std::vector<std::string> messages;
  std::string report;
};

Pasted Paste(TShoeWin& w, TypingHooks& hooks, const std::string& text) {
  hooks.messages.clear();
  w.LastReport.clear();
  EXPECT_TRUE(ui::SetClipboardText(text));
  w.DispatchCommand(kCmPasteShoe);
  return {hooks.messages, w.LastReport};
}

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

}  // namespace

TEST(CardPaste, FourTextsInBothWindows) {
  TypingHooks hooks;
  TBaccWin* bacc = OpenShown<TBaccWin>("baccarat");
  TJackWin* jack = OpenShown<TJackWin>("blackjack");
  const std::string deck = Repeated("A23456789TJQK", 4);
  SeedRandom(3);
  const std::string shoe = cards::ShoeText(cards::ShuffleDecks(2));
  const std::vector<std::string> nothing{"nothing to do"};
  const struct {
    const char* name;
    std::string text;
    // What each window shows: its messages, and a part of its report
    // ("" for no report).
    std::vector<std::string> baccMessages;
    const char* baccReport;
    std::vector<std::string> jackMessages;
    const char* jackReport;
  } cases[] = {
      // Four letters are short of any shoe, even as results.
      {"PBPB", "PBPB", nothing, "", nothing, ""},
      {"words", "hello world, no shoe", nothing, "", {}, ""},
      // 676 cards are more than a shoe holds (12 decks), and no results.
      {"13 decks", Repeated(deck, 13), nothing, "", {}, ""},
      {"a 2-deck shoe", shoe, {}, "\r\ndecks: 2\r\n", {}, "\r\ndecks: 2\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Pasted b = Paste(*bacc, hooks, c.text);
    EXPECT_EQ(b.messages, c.baccMessages);
    if (*c.baccReport)
      EXPECT_NE(b.report.find(c.baccReport), std::string::npos) << b.report;
    else
      EXPECT_EQ(b.report, "");
    const Pasted j = Paste(*jack, hooks, c.text);
    EXPECT_EQ(j.messages, c.jackMessages);
    if (*c.jackReport)
      EXPECT_NE(j.report.find(c.jackReport), std::string::npos) << j.report;
    else
      EXPECT_EQ(j.report, "");
  }
  // Ten letters and more are results in the baccarat window, up to the
  // first bad one, silently.
  const Pasted results = Paste(*bacc, hooks, "PBBPT;PPB;PXB;BB");
  EXPECT_EQ(results.messages, std::vector<std::string>{});
  EXPECT_NE(results.report.find("PBBPT"), std::string::npos) << results.report;
  EXPECT_NE(results.report.find("[2 PBT results]"), std::string::npos) << results.report;
  for (TShoeWin* w : {static_cast<TShoeWin*>(bacc), static_cast<TShoeWin*>(jack)}) {
    w->Destroy();
    delete w;
  }
}
