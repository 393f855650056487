/*
 * Ties a baccarat simulation to its window: settings, choice of statistic, drawing and reports.
 * Settings are loaded from and stored to the same integer blocks, so the two directions must agree
 * entry by entry. The rules dialog holds no rules of its own; on closing it hands its values to
 * the window, which checks a copy before the game sees them. Table and pasted-text reports both
 * start from a copy of the game's current options and end early if no report file is chosen.
 */
#include "cardgames/baccwin.h"

#include <algorithm>
#include <array>

#include "core/clock.h"
#include "core/strings.h"
#include "framework/dialogs.h"
#include "framework/textwin.h"
#include "graphics/plotdraw.h"
#include "onevar/tuniwin.h"
#include "platform/app.h"
#include "platform/resources.h"

namespace {

// Doubles as a return value of SetRules, where 0 means accepted.
constexpr int kMsgOutOfBounds = 17;

}  // namespace

// std::stoll throws when there is no number or it overflows, and both end as false. Trailing
// blanks pass, so "12 " gives 12, but "12x" returns false with v already set to 12: use v only
// after true.
bool TBaccWin::ParseCount(const std::string& text, long long& v) {
  try {
    std::size_t used = 0;
    v = std::stoll(text, &used);
    return text.find_first_not_of(" \t", used) == std::string::npos;
  } catch (...) {
    return false;
  }
}

TBaccWin::TBaccWin(ui::Window* parent, std::string_view title) : TShoeWin(parent, title, game) {
  menuName = "BACCMENU";
  helpNames[0] = "BACCHELP";
  helpNames[1] = "bacc.ini";
  KindNameId = cards::kStrBaccarat;
  ColumnTitleIds[4] = cards::kStrDecks;
  ColumnTitleIds[5] = 884;  // "marker"
  ColumnIsInteger[4] = ColumnIsInteger[5] = true;
  ColumnCount = 6;
  colorRoles[7] = 0;  // the cards, in black
  colorRoles[8] = 4;  // the scores and the results the statistic counts, in red
}

const ui::MessageMapBase& TBaccWin::Map() {
  static const ui::MessageMap<TBaccWin> map(
      &TShoeWin::Map(), {
                           {kCmSimStatOther, &TBaccWin::CmOther},
                           {kCmIntervalFrequencies, &TBaccWin::CmIntervalFrequencies},
                           {kCmIntervalFrequencies, &TBaccWin::CeFrequencies},
                           {kCmSimRunFrequencies, &TBaccWin::CeFrequencies},
                           {kCmTrackSequences, &TBaccWin::CmTrackSequences},
                           {kCmDragonPayoffs, &TBaccWin::CmDragonPayoffs},
                           {kCmSelectItems, &TBaccWin::CmSelectItems},
                       });
  return map;
}

// The tracked sequences fill int block C, then the extra int blocks A and
// B, and the extra block C's first entry: 64 in all.
static std::array<IntBlock*, 4> TrackedBlocks(SettingsBlocks& blocks) {
  // The order of these pointers is the storage order. At 21 entries a block, sequence 20 ends the
  // first block, 21 starts the second and 63 is entry 0 of the fourth. The pointers refer into the
  // caller's blocks and own nothing.
  return {&blocks.standard.ints[2], &blocks.extra.ints[0], &blocks.extra.ints[1],
          &blocks.extra.ints[2]};
}

void TBaccWin::LoadSettings() {
  const IntBlock& b = blocks.standard.ints[1];
  DisplayItems = cards::UnpackDisplayItems(b[0], cards::bacitem::kUsed);
  CopyIt = b[1] != 0;
  // Zero or a negative number keeps the sequence the game already has.
  if (b[3] > 0) game.choice.sequence = cards::UnpackSequence(b[3]);
  // A negative stored seed is replaced by a fixed one.
  seeds.typed = b[4] < 0 ? 123456789 : b[4];
  std::array<int, cards::kMaxTrackedSequences> packed{};
  const auto from = TrackedBlocks(blocks);
  for (std::size_t i = 0; i < packed.size(); ++i)
    packed[i] = (*from[i / kBlockLength])[i % kBlockLength];
  // The count tells how many packed entries are in use. One outside 1 to the maximum leaves the
  // current list alone instead of unpacking meaningless entries.
  if (b[2] >= 1 && b[2] <= cards::kMaxTrackedSequences)
    game.trackedSequences = cards::UnpackTrackedSequences(b[2], packed);
}

void TBaccWin::StoreSettings() {
  IntBlock& b = blocks.standard.ints[1];
  b[0] = cards::PackDisplayItems(DisplayItems, cards::bacitem::kUsed);
  b[1] = CopyIt;
  b[2] = static_cast<std::int32_t>(game.trackedSequences.size());
  b[3] = cards::PackSequence(game.choice.sequence);
  b[4] = seeds.typed;
  const auto packed = cards::PackTrackedSequences(game.trackedSequences);
  const auto to = TrackedBlocks(blocks);
  for (std::size_t i = 0; i < packed.size(); ++i)
    (*to[i / kBlockLength])[i % kBlockLength] = packed[i];
}

void TBaccWin::ForgetClosedWindows() {
  TSimWin::ForgetClosedWindows();
  Forget(IntervalFreqWindow);
}

void TBaccWin::Destroy() {
  // Comes first so that pointers to windows already closed are dropped before the code below calls
  // Destroy through them.
  ForgetClosedWindows();
  if (ItemsDialog) ItemsDialog->Destroy();
  ItemsDialog.reset();
  if (IntervalFreqWindow) IntervalFreqWindow->Destroy();
  IntervalFreqWindow = nullptr;
  TSimWin::Destroy();
}

std::string TBaccWin::StatName() const {
  return cards::BaccaratStatName(game.statIndex, game.choice);
}

void TBaccWin::CmOther() {
  // Statistics from 11 up are the ones chosen by code, so index 13 offers entry 2 of the code
  // table; lower ones start with an empty field.
  std::string text =
      game.statIndex >= 11
          ? cards::BaccaratStatisticCodes()[static_cast<std::size_t>(game.statIndex - 11)]
          : "";
  if (InputOne(5, 936, text, 20) != 1) return;
  const int stat = cards::BaccaratStatisticOfCode(text);
  // A result below 11 names no coded statistic: the message is shown and the current choice stays.
  if (stat < 11) {
    ShowCode(*this, 1);
    return;
  }
  SelectStat(stat);
}

std::string TBaccWin::MakeCaption(bool completed) const {
  // With fewer than two trials the caption shows the last outcome instead of an average.
  const long double value =
      game.trialCount > 1 ? static_cast<long double>(Average()) : game.LastOutcome();
  return cards::BaccaratCaption(game.statIndex, game.choice, game.rules, game.trialCount, value,
                                !completed);
}

void TBaccWin::LayoutItems(ui::DC& dc) {
  TSimWin::LayoutItems(dc);
}

void TBaccWin::DrawItems(ui::DC& dc) {
  if (game.items.empty()) return;
  const ColorRef text = fontSlots.color[kItemFontSlot];
  if (game.summaryLayout != 1) {
    // The last coup: both hands, their scores, and the winner.
    if (game.shoe.coups.empty()) return;
    const cards::Coup& c = game.shoe.coups.back();
    std::string player = Str(cards::kStrPlayer), banker = Str(cards::kStrBanker);
    // Padding the shorter name with blanks puts both colons at the same character position.
    const std::size_t w = std::max(player.size(), banker.size());
    player.resize(w, ' ');
    banker.resize(w, ' ');
    auto hand = [](const std::array<cards::CardValue, 3>& h, int n) {
      return cards::CardsText(h.data(), n, ' ', true);
    };
    auto score = [&](int total, bool wins) {
      std::string s = CharThen('(', Str(889)) + " " + std::to_string(total) + ")  ";
      // Result 0 is a player win, 1 a banker win and 2 a tie. A tie is marked on both lines, a win
      // only on the winner's.
      if (c.result == 2) return s + Str(cards::kStrTie);
      return wins ? s + Str(769) : s;
    };
    // The cards in the card colour, the scores in the result colour, in a
    // column to the right of the longer hand.
    const std::string hands[2] = {player + " : " + hand(c.player, c.playerCards),
                                  banker + " : " + hand(c.banker, c.bankerCards)};
    const std::string scores[2] = {score(c.playerTotal, c.result == 0),
                                   score(c.bankerTotal, c.result == 1)};
    const int scoreX = 10 +
                       std::max(plotdraw::TextSize(*this, dc, hands[0], kItemFontSlot).cx,
                                plotdraw::TextSize(*this, dc, hands[1], kItemFontSlot).cx) +
                       plotdraw::TextSize(*this, dc, "   ", kItemFontSlot).cx;
    int y = 20;
    for (int k = 0; k < 2; ++k) {
      const ui::Rect r =
          plotdraw::Text(*this, dc, hands[k], 10, y, 1, -1, kItemFontSlot, RoleColor(7), nullptr);
      plotdraw::Text(*this, dc, scores[k], scoreX, y, 1, -1, kItemFontSlot, RoleColor(8), nullptr);
      // Steps by the height actually drawn: 16 pixels move y from 20 to 40. The minimum of 1 keeps
      // the lines apart even if the rectangle comes back empty.
      y += std::max(1, r.bottom - r.top) + 4;
    }
    return;
  }
  // The shoe: its results as letters in a grid, wrapping at the right edge.
  const ui::Size cell = plotdraw::TextSize(*this, dc, "B", kItemFontSlot);
  const int cw = cell.cx + 2, ch = cell.cy + 4;
  int x = 4, y = 4;
  // The letters the statistic counts (P, B or T) stand out in the result
  // colour.
  const char counted = game.statIndex >= 0 && game.statIndex <= 2 ? "PBT"[game.statIndex] : 0;
  const ColorRef result = RoleColor(8);
  for (const char c : game.shoe.withTies) {
    // With cells 12 wide and a width of 30, letters go at 4 and 16, and the third wraps because 28
    // + 12 exceeds 30. The x > 4 test lets a window narrower than one cell still take a letter per
    // row instead of wrapping before the first.
    if (x + cw > drawWidth && x > 4) {
      x = 4;
      y += ch;
    }
    plotdraw::Text(*this, dc, std::string(1, c), x, y, 1, -1, kItemFontSlot,
                   c == counted ? result : text, nullptr);
    x += cw;
  }
}

MsgCode TBaccWin::SetRules(int decks, int marker, bool burn) {
  // All changes go into this copy, so a refused value leaves the game's rules untouched.
  cards::BaccaratRules r = game.rules;
  if (decks < 1 || decks > 10) return kMsgOutOfBounds;
  r.decks = decks;
  r.shuffleMarker = marker;
  r.burnCards = burn;
  if (const int code = r.Check()) return code;
  game.rules = r;
  game.SetStatRange();
  UpdateMenuChecks(true);
  return 0;
}

// win_ is borrowed, so the window must outlive the dialog; EditParameters ensures that by running
// it as a local.
TBacDlg::TBacDlg(TBaccWin* win) : TDlg(win, "BACRULES"), win_(win) {}

void TBacDlg::SetupWindow() {
  TDlg::SetupWindow();
  const cards::BaccaratRules& r = win_->game.rules;
  if (ui::Control* c = GetItem(295)) {
    for (int i = 1; i <= 10; ++i) c->AddString(std::to_string(i));
    // List positions start at 0, so 8 decks select position 7. A deck count outside the list falls
    // back to 4.
    c->SetSelIndex((r.decks >= 1 && r.decks <= 10 ? r.decks : 4) - 1);
  }
  SetItemText(211, std::to_string(r.shuffleMarker));
  CheckDlgButton(271, r.burnCards);
  // Must follow the selection above, because the limit is worked out from the chosen decks.
  ShowLimit();
}

int TBacDlg::ChosenDecks() {
  const ui::Control* c = GetItem(295);
  // A list with nothing selected reports a negative index, which counts as one deck.
  return c ? std::max(0, c->GetSelIndex()) + 1 : win_->game.rules.decks;
}

void TBacDlg::ShowLimit() {
  cards::BaccaratRules r;
  r.decks = ChosenDecks();
  // The limit itself is allowed, hence the + 1: a limit of 400 reads "< 401".
  SetItemText(231, "< " + std::to_string(r.MarkerLimit() + 1));
}

void TBacDlg::EvControlNotify(int id, int code) {
  if (id == 295 && code == ui::kNotifySelChange) ShowLimit();
}

// Closing is what applies the rules; a refusal shows its message and keeps the dialog open with
// the typed values.
bool TBacDlg::CanClose() {
  long long m = 0;
  // A marker that is no number is out of bounds like one beyond the limit.
  const MsgCode code =
      TBaccWin::ParseCount(GetItemText(211), m)
          ? win_->SetRules(ChosenDecks(), static_cast<int>(std::clamp(m, -1LL, 9999LL)),
                           IsDlgButtonChecked(271) != 0)
          : kMsgOutOfBounds;
  if (code == 0) return true;
  ShowCode(*win_, code);
  return false;
}

void TBaccWin::EditParameters() {
  TBacDlg dlg(this);
  dlg.Execute();
}

MsgCode TBaccWin::PasteText(std::string_view text) {
  const cards::PasteOutcome p = cards::ReadPaste(text, true);
  if (p.message != 0) return p.message;
  // Whole shoes take precedence over loose result pieces and go through the table report, with the
  // deck count read from the paste.
  if (!p.shoes.shoes.empty()) {
    ShowTable(static_cast<int>(p.shoes.shoes.size()), &p.shoes.shoes, p.shoes.decks);
    return 0;
  }
  const cards::BaccaratReportOptions opt = ReportOptions();
  const int n = static_cast<int>(p.results.pieces.size());
  std::string file;
  // Giving up the file choice is no error, so it also returns 0. The estimate grows by 3400 a
  // piece, 10200 for three.
  if (!ChooseReportFile(3400LL * n, file)) return 0;
  cards::BaccaratReport report(opt, n);
  // Both start times are taken before the pieces are added, so that Finish receives the two ends
  // of the work.
  const std::string start = ClockText();
  const int h0 = TimeOfDayHundredths();
  for (int k = 1; k <= n; ++k)
    report.AddResults(p.results.pieces[static_cast<std::size_t>(k - 1)], k);
  report.Finish(start, ClockText(), h0, TimeOfDayHundredths(), seeds.next);
  ShowReport(report.Report(), file);
  return 0;
}

cards::BaccaratReportOptions TBaccWin::ReportOptions() const {
  cards::BaccaratReportOptions opt;
  opt.rules = game.rules;
  opt.items = DisplayItems;
  opt.commas = CommasOption;
  opt.trackedSequences = game.trackedSequences;
  opt.payoffs = Payoffs;
  return opt;
}

void TBaccWin::ShowTable(int n, const std::vector<cards::Shoe>* pasted, int pastedDecks) {
  if (n <= 0) return;
  cards::BaccaratReportOptions opt = ReportOptions();
  // Only the report's copy takes the pasted deck count; the game keeps its own. This precedes the
  // estimate, which depends on the decks.
  if (pasted) opt.rules.decks = pastedDecks;
  const long long estimate = cards::BaccaratReportEstimate(
      opt.rules.decks, static_cast<int>(opt.trackedSequences.size()), n);
  std::string file;
  if (!ChooseReportFile(estimate, file)) return;
  cards::BaccaratReport report(opt, n);
  ReportShoes(report, n, opt.rules.decks, pasted, file);
}
