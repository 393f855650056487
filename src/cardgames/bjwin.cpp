/*
 * Runs the blackjack simulation window and its dialogs for rules, insurance profiles and display
 * items. Rule changes are made on a copy of the game's rules, which is then handed back to the
 * game. A statistic chosen by code or a new tracked player ends in AfterChoice, which hides the
 * statistics windows of the earlier choice. The frequency commands ask for a letter, keep it as
 * the next default and let ShowCounts build the table. RoundLines and ShoeLines turn the last
 * round or shoe into text lines, which the picture and the transcript share.
 */
#include "cardgames/bjwin.h"

#include <algorithm>
#include <array>

#include "cards/baccarat.h"
#include "core/strings.h"
#include "framework/textwin.h"
#include "graphics/plotdraw.h"
#include "onevar/tuniwin.h"
#include "platform/app.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "settings/fontslots.h"
#include "simcore/report.h"

namespace {

constexpr int kStrMakeSelection = 415;
constexpr int kStrPlayerCap = 797;
constexpr int kStrInsurance = 798;
constexpr int kStrSplit = 792;
constexpr int kStrDoubled = 796;
constexpr int kStrEvenMoney = 923;
constexpr int kStrType = 930;
constexpr int kStrRunFrequencies = 933;
constexpr int kStrIntervalFrequencies = 934;
constexpr int kStrOther = 935;
constexpr int kStrStatistic = 936;
constexpr int kStrHandSizes = 942;
constexpr int kStrEvent = 943;
constexpr int kStrRuns = 717;
constexpr int kHoleCardRole = 8;
constexpr int kMsgCannotUnderstand = 1;
constexpr int kMsgOutOfBounds = 17;
constexpr int kMsgNotEnoughGroups = 104;

std::string Upper(std::string_view s) {
  std::string t;
  // The cast to unsigned char is required, as toupper is undefined for negative char values.
  // Blanks and commas are dropped, so " d" becomes "D".
  for (const char c : s)
    if (c != ' ' && c != ',') t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

}  // namespace

// ------------------------------------------------------------ dialogs

TShoeDlg::TShoeDlg(TJackWin* win) : TDlg(win, "BJSHOE"), win_(win) {}

const ui::MessageMapBase& TShoeDlg::Map() {
  // One range sends all the item boxes to CmItem, which subtracts 270 to get the item index.
  static const ui::MessageMap<TShoeDlg> map(
      &TDlg::Map(), {{270, 270 + cards::bjitem::kUsed - 1, &TShoeDlg::CmItem}});
  return map;
}

void TShoeDlg::SetupWindow() {
  TDlg::SetupWindow();
  for (int i = 0; i < cards::bjitem::kUsed; ++i)
    CheckDlgButton(270 + i, win_->DisplayItems[static_cast<std::size_t>(i)] ? 1 : 0);
}

void TShoeDlg::CmItem(int id) {
  win_->ToggleDisplayItem(id - 270);
}

TProfileDlg::TProfileDlg(TJackWin* win) : TDlg(win, "BJPREF"), win_(win) {}

const ui::MessageMapBase& TProfileDlg::Map() {
  // Ids 251 to 257 choose a seat and 258 to 261 a profile; CmChoice tells the two groups apart by
  // the id.
  static const ui::MessageMap<TProfileDlg> map(&TDlg::Map(), {{251, 261, &TProfileDlg::CmChoice}});
  return map;
}

void TProfileDlg::SetupWindow() {
  TDlg::SetupWindow();
  // The seat must be set before ShowSeat, which uses it as an index into the profiles.
  seat_ = 0;
  ShowSeat();
}

// Sets both button groups in full, so that changing the seat clears the old marks and brings up
// the profile stored for the new seat.
void TProfileDlg::ShowSeat() {
  for (int s = 0; s < cards::kMaxSeats; ++s) CheckDlgButton(251 + s, s == seat_ ? 1 : 0);
  const int p = win_->game.Rules().insuranceProfiles[static_cast<std::size_t>(seat_)];
  for (int k = 0; k < 4; ++k) CheckDlgButton(258 + k, k == p ? 1 : 0);
}

// Id 253 selects seat 2, counted from 0, and id 260 gives the selected seat profile 2. A profile
// goes to the window with the click itself and does not wait for the dialog to close.
void TProfileDlg::CmChoice(int id) {
  if (id <= 257) {
    seat_ = id - 251;
    ShowSeat();
  } else {
    win_->SetProfile(seat_, id - 258);
  }
}

// The dialog works on the caller's rules, which must outlive it. They are written in CanClose,
// once all checks have passed.
TBJDlg::TBJDlg(ui::Window* parent, cards::BlackjackRules& rules)
    : TDlg(parent, "BJRULES"), rules_(rules) {}

void TBJDlg::SetupWindow() {
  TDlg::SetupWindow();
  // Fills a list with 1 to n and selects the current value; the selection counts from 0, hence
  // current - 1. A list missing from the dialog is skipped.
  const auto fill = [&](int id, int n, int current) {
    ui::Control* c = GetItem(id);
    if (!c) return;
    for (int i = 1; i <= n; ++i) c->AddString(std::to_string(i));
    c->SetSelIndex(current - 1);
  };
  // Values outside a list fall back to 4 decks and 2 players, so the selection is always a real
  // entry.
  fill(295, 8, rules_.decks >= 1 && rules_.decks <= 8 ? rules_.decks : 4);
  fill(296, 7, rules_.players >= 1 && rules_.players <= 7 ? rules_.players : 2);
  SetItemText(211, std::to_string(rules_.penetrationPercent));
  SetItemText(212, std::to_string(rules_.minimumBet));
  CheckDlgButton(rules_.holeCard == 1 ? 251 : 252, 1);
  // Each value is an offset from the first button of its group. The clamp keeps it there: a payoff
  // of 3 would otherwise tick 256, the first button of the split group.
  CheckDlgButton(253 + std::clamp(rules_.blackjackPayoff, 0, 2), 1);
  CheckDlgButton(256 + std::clamp(rules_.splitLimit - 2, 0, 2), 1);
  CheckDlgButton(259 + std::clamp(rules_.doubleRule, 0, 2), 1);
  CheckDlgButton(271, rules_.dealerHitsSoft17);
  CheckDlgButton(272, rules_.doubleAfterSplit);
  CheckDlgButton(273, rules_.resplitAces);
  CheckDlgButton(274, rules_.hitSplitAces);
  CheckDlgButton(275, rules_.lateSurrender);
}

// Both numbers are checked before any rule is written, so a refused entry leaves the rules as they
// were and the dialog open. Penetration must be 5 to 95 and the minimum bet 10 to 1000, limits
// included.
bool TBJDlg::CanClose() {
  long long pen = 0, bet = 0;
  if (!TBaccWin::ParseCount(GetItemText(211), pen) ||
      !TBaccWin::ParseCount(GetItemText(212), bet) || pen < 5 || pen > 95 || bet < 10 ||
      bet > 1000) {
    // The message needs a simulation window as parent; under any other parent the dialog stays
    // open without one.
    if (auto* w = dynamic_cast<TSimWin*>(Parent())) ShowCode(*w, kMsgOutOfBounds);
    return false;
  }
  // Gives the offset of the first checked button in a group of n, or 0 when none is checked. It
  // undoes the offsets used in SetupWindow, so 257 checked in the split group gives 1, and a limit
  // of 3.
  const auto chosen = [&](int first, int n) {
    for (int k = 0; k < n; ++k)
      if (IsDlgButtonChecked(first + k)) return k;
    return 0;
  };
  const ui::Control* decks = GetItem(295);
  const ui::Control* players = GetItem(296);
  // A negative index, with nothing selected, counts as the first entry and gives 1. If the list
  // itself is missing, the old value stays.
  rules_.decks = decks ? std::max(0, decks->GetSelIndex()) + 1 : rules_.decks;
  rules_.players = players ? std::max(0, players->GetSelIndex()) + 1 : rules_.players;
  rules_.penetrationPercent = static_cast<int>(pen);
  rules_.minimumBet = static_cast<int>(bet);
  rules_.holeCard = IsDlgButtonChecked(251) ? 1 : 2;
  rules_.blackjackPayoff = chosen(253, 3);
  rules_.splitLimit = chosen(256, 3) + 2;
  rules_.doubleRule = chosen(259, 3);
  rules_.dealerHitsSoft17 = IsDlgButtonChecked(271) != 0;
  rules_.doubleAfterSplit = IsDlgButtonChecked(272) != 0;
  rules_.resplitAces = IsDlgButtonChecked(273) != 0;
  rules_.hitSplitAces = IsDlgButtonChecked(274) != 0;
  rules_.lateSurrender = IsDlgButtonChecked(275) != 0;
  return true;
}

// ------------------------------------------------------------ the window

TJackWin::TJackWin(ui::Window* parent, std::string_view title) : TShoeWin(parent, title, game) {
  menuName = "JACKMENU";
  helpNames[0] = "JACKHELP";
  helpNames[1] = "blackj.ini";
  KindNameId = cards::kStrBlackjack;
  // Columns count from 0, so the two set here are the fifth and sixth, which is why ColumnCount is
  // 6.
  ColumnTitleIds[4] = cards::kStrDecks;
  ColumnTitleIds[5] = cards::kStrPenetration;
  ColumnIsInteger[4] = ColumnIsInteger[5] = true;
  ColumnCount = 6;
}

TJackWin::~TJackWin() = default;

const ui::MessageMapBase& TJackWin::Map() {
  // The interval and size commands are listed twice, once with the handler that runs them and once
  // with the one that enables their menu items.
  static const ui::MessageMap<TJackWin> map(
      &TShoeWin::Map(), {
                           {kCmSimStatOther, &TJackWin::CmOther},
                           {kCmPlayerNumber, &TJackWin::CmPlayerNumber},
                           {kCmSelectItems, &TJackWin::CmSelectItems},
                           {kCmPlayerProfiles, &TJackWin::CmProfiles},
                           {kCmIntervalFrequencies, &TJackWin::CmIntervalFrequencies},
                           {kCmSizeFrequencies, &TJackWin::CmSizeFrequencies},
                           {kCmSimRunFrequencies, &TJackWin::CeShoeFrequencies},
                           {kCmIntervalFrequencies, &TJackWin::CeShoeFrequencies},
                           {kCmSizeFrequencies, &TJackWin::CeShoeFrequencies},
                       });
  return map;
}

void TJackWin::SetupWindow() {
  TSimWin::SetupWindow();
  if (!settingsRead) {
    // The table's font is 12 points unless the settings file says otherwise:
    // the screen draws from the stored height, exports from the points.
    fontSlots.pointSize[kItemFontSlot] = 12;
    fontSlots.logFont[kItemFontSlot].height = FontHeightForPoints(12, ui::GetScreenMetrics().dpiY);
  }
  // Both dialogs are made once and later shown again by CmSelectItems and CmProfiles. The item
  // boxes are filled from DisplayItems in the dialog's SetupWindow and not on each showing, so the
  // items must be loaded before this point.
  ShoeDialog = std::make_unique<TShoeDlg>(this);
  ShoeDialog->Create();
  ProfileDialog = std::make_unique<TProfileDlg>(this);
  ProfileDialog->Create();
}

void TJackWin::Destroy() {
  for (TDlg* d : {static_cast<TDlg*>(ShoeDialog.get()), static_cast<TDlg*>(ProfileDialog.get())})
    if (d) d->Destroy();
  // Forget runs before the pointers are tested, because it may change them. They are set to null
  // after the windows are destroyed, so that nothing later reaches a destroyed window through
  // them.
  Forget(IntervalFreqWindow);
  Forget(SizeFreqWindow);
  if (IntervalFreqWindow) IntervalFreqWindow->Destroy();
  if (SizeFreqWindow) SizeFreqWindow->Destroy();
  IntervalFreqWindow = SizeFreqWindow = nullptr;
  TSimWin::Destroy();
}

void TJackWin::LoadSettings() {
  // Slots 0, 1 and 2 hold the packed items, CopyIt and the typed seed. StoreSettings writes the
  // same order, so the two must change together.
  const IntBlock& b = blocks.standard.ints[1];
  DisplayItems = cards::UnpackDisplayItems(b[0], cards::bjitem::kUsed);
  CopyIt = b[1] != 0;
  // A damaged file's negative seed is not one the user could have typed.
  seeds.typed = b[2] < 0 ? 123456789 : b[2];
}

void TJackWin::StoreSettings() {
  IntBlock& b = blocks.standard.ints[1];
  b[0] = cards::PackDisplayItems(DisplayItems, cards::bjitem::kUsed);
  b[1] = CopyIt;
  b[2] = seeds.typed;
}

// ------------------------------------------------------------ statistics

simcore::ValueScale TJackWin::StatScale() const {
  // Gains come in whole steps of the payoffs: the table lists those values
  // alone, not the empty ones between.
  if (game.statIndex == 0 || game.statIndex == 9) return {game.Rules().GainStep(), 1};
  return {};
}

std::string TJackWin::StatName() const {
  return cards::BlackjackStatName(game.statIndex, game.Rules().trackedPlayer);
}

// With more than one trial the caption shows the average, otherwise the last outcome. The flag is
// turned round because BlackjackCaption is given "not completed".
std::string TJackWin::MakeCaption(bool completed) const {
  const long double value = game.trialCount > 1 ? static_cast<long double>(Average())
                                                : static_cast<long double>(game.LastOutcome());
  return cards::BlackjackCaption(game.statIndex, game.Rules().trackedPlayer, game.trialCount, value,
                                 !completed);
}

void TJackWin::SelectStat(int i) {
  if (!StatAvailable(i) || i == game.statIndex) return;
  // The base changes the statistic first; then this window's own two frequency windows are hidden,
  // as they were filled under the earlier choice.
  TSimWin::SelectStat(i);
  Forget(IntervalFreqWindow);
  Forget(SizeFreqWindow);
  for (TStatWin* w : {IntervalFreqWindow, SizeFreqWindow})
    if (w) w->Hide();
}

// Does the clearing up for choices that do not pass through SelectStat: a statistic typed as a
// code and a new tracked player. The summary rows go too, since they were gathered for the earlier
// choice. Forget comes before the loop, so that Hide is called on the pointers it leaves.
void TJackWin::AfterChoice() {
  UpdateMenuChecks(true);
  ForgetClosedWindows();
  Forget(IntervalFreqWindow);
  Forget(SizeFreqWindow);
  for (ui::Window* w : std::initializer_list<ui::Window*>{StatWindow, RunFreqWindow, DataTextWindow,
                                                          IntervalFreqWindow, SizeFreqWindow})
    if (w) w->Hide();
  game.ClearSummaryRows();
}

void TJackWin::CmOther() {
  std::string text =
      game.statIndex >= 11
          ? cards::BlackjackStatisticCodes()[static_cast<std::size_t>(game.statIndex - 11)]
          : "";
  if (InputOne(kStrInput, kStrStatistic, text, 20) != 1) return;
  const int stat = cards::BlackjackStatisticOfCode(text);
  // Coded statistics start at 11 and their list at 0, so statistic 13 is entry 2. A result below
  // 11 names no entry and is refused before anything changes.
  if (stat < 11) {
    ShowCode(*this, kMsgCannotUnderstand);
    return;
  }
  game.statIndex = stat;
  // The offset left by the earlier statistic is cleared before the range of the new one is set.
  game.histogram.offset = 0;
  game.SetStatRange();
  AfterChoice();
}

void TJackWin::CmPlayerNumber() {
  const int tracked = game.Rules().trackedPlayer;
  // Players are typed from 1 but stored from 0, and 0 is shown when all are tracked together. A
  // stored 2 appears as "3" and a stored -1 as "0".
  std::string text = std::to_string(tracked < 0 ? 0 : tracked + 1);
  if (InputOne(kStrMakeSelection, cards::kStrPlayer, text, 10) != 1) return;
  long long n = 0;
  if (!TBaccWin::ParseCount(text, n)) {
    ShowCode(*this, kMsgCannotUnderstand);
    return;
  }
  cards::BlackjackRules r = game.Rules();
  // With 5 players, 3 is stored as 2, while 0 or 9 gives -1, the total of all players. A number
  // out of range is thus accepted and gives no message.
  r.trackedPlayer = n >= 1 && n <= r.players ? static_cast<int>(n - 1) : -1;
  game.SetRules(r);
  AfterChoice();
}

void TJackWin::UpdateMenuChecks(bool redrawMenuBar) {
  if (IsCreated()) {
    const int stat = game.statIndex;
    SetMenuItemText(
        kCmSimStatOther,
        Str(kStrOther) +
            (stat > 10
                 ? " (" + cards::BlackjackStatisticCodes()[static_cast<std::size_t>(stat - 11)] +
                       ")"
                 : "") +
            " ...");
    const int tracked = game.Rules().trackedPlayer;
    SetMenuItemText(kCmPlayerNumber, "&7. " + Str(kStrPlayerCap) +
                                         (tracked >= 0 ? " " + std::to_string(tracked + 1)
                                                       : " (" + Str(cards::kStrTotal) + ")") +
                                         " ...");
    SetMenuItemText(kCmSizeFrequencies,
                    "&1. " + Str(kStrHandSizes) + " (" + (DealerSizes ? "D" : "P") + ") ...");
    // RunType indexes this array, so W, L, T must stand in the order of the numbers that
    // ParseResultLetter returns.
    static const char kRun[3] = {'W', 'L', 'T'};
    SetMenuItemText(kCmSimRunFrequencies, "&2. " + Str(kStrRunFrequencies) + " (" +
                                              std::string(1, kRun[RunType]) + ") ...");
    SetMenuItemText(kCmIntervalFrequencies, "&3. " + Str(kStrIntervalFrequencies) + " (" +
                                                std::string(1, IntervalEvent) + ") ...");
  }
  TSimWin::UpdateMenuChecks(redrawMenuBar);
}

// ------------------------------------------------------------ rules

MsgCode TJackWin::SetRules(const cards::BlackjackRules& rules) {
  cards::BlackjackRules r = rules;
  // When fewer players remain than the tracked number needs, tracking moves to the first: index 4
  // with 3 players becomes 0. The total, -1, is below any player count and passes unchanged.
  if (r.trackedPlayer >= r.players) r.trackedPlayer = 0;
  // A refusal returns its code here, before the summary rows are cleared and the picture is
  // repainted.
  if (const int code = game.SetRules(r)) return code;
  game.ClearSummaryRows();
  UpdateMenuChecks(true);
  RepaintPicture();
  return 0;
}

// The dialog edits a local copy, so Cancel leaves the game's rules untouched. A code returned by
// SetRules is shown after the dialog has closed.
void TJackWin::EditParameters() {
  cards::BlackjackRules r = game.Rules();
  TBJDlg dlg(this, r);
  if (dlg.Execute() != ui::kIdOk) return;
  ShowCode(*this, SetRules(r));
}

// Called by the profile dialog for each profile click. It hands the rules straight to the game,
// without the clearing and repainting that the window's own SetRules does. Arguments out of range
// are ignored.
void TJackWin::SetProfile(int seat, int profile) {
  if (seat < 0 || seat >= cards::kMaxSeats || profile < 0 || profile > 3) return;
  cards::BlackjackRules r = game.Rules();
  r.insuranceProfiles[static_cast<std::size_t>(seat)] = profile;
  game.SetRules(r);
}

// Flips the flag only; the choice takes effect at the next ShowTable, which passes DisplayItems to
// the report.
void TJackWin::ToggleDisplayItem(int i) {
  if (i < 0 || i >= cards::bjitem::kUsed) return;
  DisplayItems[static_cast<std::size_t>(i)] = !DisplayItems[static_cast<std::size_t>(i)];
}

void TJackWin::CmSelectItems() {
  // The dialog does not exist before SetupWindow has run, so the command then does nothing.
  if (!ShoeDialog) return;
  ShoeDialog->Show();
  ShoeDialog->SetActive();
}

void TJackWin::CmProfiles() {
  if (!ProfileDialog) return;
  ProfileDialog->Show();
  ProfileDialog->SetActive();
}

// ------------------------------------------------------------ frequency windows

void TJackWin::CeShoeFrequencies(ui::CommandEnabler& ce) {
  // The counts belong to trials that are whole shoes, so the items need summaryLayout 1 and at
  // least one recorded trial.
  ce.Enable(game.summaryLayout == 1 && game.trialsRecorded > 0);
}

bool TJackWin::ShowCounts(TStatWin*& win, std::string& text, const std::vector<long long>& counts,
                          int low, const std::string& stem, int headingId) {
  // Finds the last length with a count, which ends the table. Counts {0, 5, 2, 0} with low 1 give
  // high 2, so the table covers 1 to 2. The loop tests i before lowering it, so index 0 is reached
  // and an empty vector is harmless.
  int high = 0;
  for (std::size_t i = counts.size(); i-- > 0;)
    if (counts[i] != 0) {
      high = static_cast<int>(i);
      break;
    }
  // If all counts are zero or lie below low there is nothing to list. The message is shown here,
  // so callers return 0 and must not show a second one.
  if (high < low) {
    ShowCode(*this, kMsgNotEnoughGroups);
    return false;
  }
  std::vector<std::int32_t> c(counts.size());
  for (std::size_t i = 0; i < counts.size(); ++i)
    c[i] = static_cast<std::int32_t>(std::min<long long>(counts[i], 2147483647LL));
  const simcore::FrequencyTable t = simcore::BuildLengthTable(c, low, high);
  // FillStatWindow leaves its text in RunFreqText whichever window it fills. For another window
  // that text is moved to the caller's field and the saved run text is put back; comparing
  // addresses tells whether the caller passed RunFreqText itself.
  const std::string keep = RunFreqText;
  const bool ok = FillStatWindow(win, t, stem + ".fma", Str(headingId), true);
  if (&text != &RunFreqText) {
    text = RunFreqText;
    RunFreqText = keep;
  }
  return ok;
}

// The letter is stored and the menu updated before the counts are looked at, so it remains the
// default for the next question even if there are too few data.
MsgCode TJackWin::ShowRunFrequenciesOf(const std::string& typed) {
  const int k = cards::ParseResultLetter(typed);
  if (k < 0) return kMsgCannotUnderstand;
  RunType = k;
  UpdateMenuChecks(true);
  static const char kRun[3] = {'W', 'L', 'T'};
  RunFreqStem = Str(kStrRuns) + "_" + kRun[k];
  ShowCounts(RunFreqWindow, RunFreqText, game.RunLengths().counts[static_cast<std::size_t>(k)], 1,
             RunFreqStem, cards::kStrLength);
  return 0;
}

MsgCode TJackWin::ShowRunFrequencies() {
  static const char kRun[3] = {'W', 'L', 'T'};
  std::string text(1, kRun[RunType]);
  TInpDlg dlg(this, Str(kStrInput), Str(kStrType) + " [" + Str(kStrRuns) + "]", &text, 10);
  if (dlg.Execute() != ui::kIdOk) return 0;
  return ShowRunFrequenciesOf(text);
}

MsgCode TJackWin::ShowIntervalFrequenciesOf(const std::string& typed) {
  const char e = cards::ParseIntervalEvent(typed);
  // An event can be readable and still have no interval counts; the index test refuses that case
  // before IntervalEvent changes.
  if (e == 0 || simcore::BlackjackGame::IntervalIndex(e) < 0) return kMsgCannotUnderstand;
  IntervalEvent = e;
  UpdateMenuChecks(true);
  ShowCounts(IntervalFreqWindow, IntervalFreqText, game.IntervalCounts(e), 1,
             Str(cards::kStrIntervals) + "_" + std::string(1, e), cards::kStrLength);
  return 0;
}

void TJackWin::CmIntervalFrequencies() {
  std::string text(1, IntervalEvent);
  if (InputOne(kStrInput, kStrEvent, text, 10) != 1) return;
  ShowCode(*this, ShowIntervalFrequenciesOf(text));
}

MsgCode TJackWin::ShowSizeFrequenciesOf(const std::string& typed) {
  // Only "D", after blanks and commas are dropped and case is raised, means the dealer; any other
  // entry, even an empty one, selects the players.
  DealerSizes = Upper(typed) == "D";
  UpdateMenuChecks(true);
  // The index of a count is the hand size, and the table starts at 2 cards. The values are copied
  // because ShowCounts takes a vector.
  const auto sizes = game.HandSizes(DealerSizes);
  ShowCounts(SizeFreqWindow, SizeFreqText, std::vector<long long>(sizes.begin(), sizes.end()), 2,
             Str(cards::kStrHands) + "_" + (DealerSizes ? "D" : "P"), cards::kStrSize);
  return 0;
}

void TJackWin::CmSizeFrequencies() {
  std::string text = DealerSizes ? "D" : "P";
  if (InputOne(kStrInput, kStrType, text, 10) != 1) return;
  ShowCode(*this, ShowSizeFrequenciesOf(text));
}

// ------------------------------------------------------------ the picture

std::vector<std::string> TJackWin::RoundLines() const {
  std::vector<std::string> out;
  const cards::BlackjackTable& t = game.table;
  const cards::BJHand& d = t.Dealer();
  out.push_back(Str(cards::kStrDealer));
  std::string cardsText;
  for (int i = 0; i < d.cardNumber; ++i)
    cards::AppendCardText(cardsText, d.cards[static_cast<std::size_t>(i)],
                          i + 1 < d.cardNumber ? ' ' : 0, true);
  std::string verdict = d.outcome == 0 ? Str(cards::kStrBlackjack)
                        : d.outcome == 3
                            ? Str(cards::kStrBust)
                            : Str(cards::kStrTotal) + " = " + std::to_string(d.bestTotal);
  out.push_back(cardsText + "   " + verdict);
  out.emplace_back();
  for (int s = 0; s < t.Rules().players; ++s) {
    const cards::SeatRound& sr = t.Seat(s);
    std::string label = Str(cards::kStrPlayer) + " " + std::to_string(s + 1);
    // Even money takes precedence, so a seat that took it shows no insurance mark. Otherwise a
    // positive insurance result adds "+", a negative one "-", and 0 adds nothing.
    if (sr.evenMoney)
      label += " (" + Str(kStrEvenMoney) + ")";
    else if (sr.insurance != 0)
      label += " (" + Str(kStrInsurance) + (sr.insurance > 0 ? "+" : "-") + ")";
    out.push_back(label);
    // Prints one hand and, after a split, the two hands made from it. The hands form a binary tree
    // in an array: node n has its children at 2n + 1 and 2n + 2, so node 0 leads to 1 and 2, and
    // node 2 to 5 and 6. The lambda receives itself as an argument in order to recurse.
    const auto hand = [&](auto&& self, int node, const std::string& indent) -> void {
      const cards::BJHand& h = sr.hands[static_cast<std::size_t>(node)];
      std::string line;
      for (int i = 0; i < h.cardNumber; ++i)
        cards::AppendCardText(line, h.cards[static_cast<std::size_t>(i)],
                              i + 1 < h.cardNumber ? ' ' : 0, true);
      line += "   ";
      if (h.split) {
        line += Str(kStrSplit);
        out.push_back(indent + line);
        // The children start where the parent's text ends. A parent line of 12 characters without
        // indent gives 12 blanks; if a child then splits with 10 characters, its own children get
        // 22.
        const std::string inner = indent + std::string(line.size(), ' ');
        self(self, 2 * node + 1, inner);
        self(self, 2 * node + 2, inner);
        return;
      }
      if (h.surrendered)
        line += Str(cards::kStrSurrender);
      else if (h.outcome == 0)
        line += Str(cards::kStrBlackjack);
      else if (h.outcome == 3)
        line += Str(cards::kStrBust);
      else
        line += Str(cards::kStrTotal) + " = " + std::to_string(h.bestTotal);
      // A surrendered hand is shown as a loss, whatever its result field holds.
      const int result = h.surrendered ? -1 : h.result;
      line += "  (" +
              Str(result > 0 ? cards::kStrWin : (result < 0 ? cards::kStrLoss : cards::kStrTie)) +
              (h.doubled ? "; " + Str(kStrDoubled) : "") + ")";
      out.push_back(indent + line);
    };
    hand(hand, 0, "");
    out.emplace_back();
  }
  return out;
}

std::vector<std::string> TJackWin::ShoeLines() const {
  std::vector<std::string> out;
  const cards::BlackjackTable& t = game.table;
  const auto& shoe = t.LastShoe();
  out.push_back(Str(cards::kStrShoes) + " : 1");
  out.push_back(Str(cards::kStrDecks) + " : " + std::to_string(t.Rules().decks));
  out.push_back(Str(cards::kStrRounds) + " : " + std::to_string(shoe.rounds));
  out.emplace_back();
  long long sum = 0;
  for (int s = 0; s < t.Rules().players; ++s) {
    const long long g = shoe.gain[static_cast<std::size_t>(s)];
    // The dealer gains what the players lose, so the sum is collected here and printed with its
    // sign turned: gains of 30 and -50 give the dealer 20.
    sum += g;
    out.push_back(Str(cards::kStrGain) + " [" + Str(cards::kStrPlayer) + " " +
                  std::to_string(s + 1) + "] : " + std::to_string(g));
  }
  out.push_back(Str(cards::kStrGain) + " [" + Str(cards::kStrDealer) +
                "] : " + std::to_string(-sum));
  out.emplace_back();
  for (int s = 0; s < t.Rules().players; ++s)
    out.push_back(CharThen('P', std::to_string(s + 1)) + " : " +
                  shoe.roundList[static_cast<std::size_t>(s)]);
  out.push_back(Str(cards::kStrDealer) + " : " + shoe.dealerTotalCodes);
  return out;
}

std::vector<std::string> TJackWin::PictureLines() const {
  // Without items there are no lines, and game.table is not read. Drawing and transcript both rely
  // on this for the empty window.
  if (game.items.empty()) return {};
  return game.summaryLayout == 1 ? ShoeLines() : RoundLines();
}

std::string TJackWin::Transcript() const {
  std::string text;
  for (const std::string& line : PictureLines()) text += line + "\r\n";
  return text;
}

void TJackWin::LayoutItems(ui::DC& dc) {
  TSimWin::LayoutItems(dc);
  const ui::Size eight = plotdraw::TextSize(*this, dc, "8", kItemFontSlot);
  // The base layout runs first, and its cursor size is then replaced by that of an "8" in the
  // table's font. At least 1 is kept for each.
  cursor.width = std::max(1, static_cast<int>(eight.cx));
  cursor.height = std::max(1, static_cast<int>(eight.cy));
}

void TJackWin::DrawItems(ui::DC& dc) {
  const std::vector<std::string> lines = PictureLines();
  if (lines.empty()) return;
  const ColorRef text = fontSlots.color[kItemFontSlot];
  // The height was measured in LayoutItems, which therefore has to run before the drawing; 2
  // pixels are added between lines.
  const int lineHeight = cursor.height + 2;
  // Characters that fit a line of the picture: long round lists wrap.
  const int perLine = std::max(10, (drawWidth - 20) / std::max(1, cursor.width));
  int y = 10;
  const bool round = game.summaryLayout != 1;
  const int hole = game.Rules().holeCard;  // 1-based card of the dealer
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (line.empty()) {
      y += lineHeight;
      continue;
    }
    // Split hands keep the indent of their parent's line in pixels.
    const std::size_t blanks = std::min(line.find_first_not_of(' '), line.size());
    // The indent is measured with its last blank replaced by an "8", so 5 blanks are measured as 4
    // and an "8", and the measured text does not end in a blank.
    const int x0 =
        10 +
        (blanks > 0
             ? plotdraw::TextSize(*this, dc, line.substr(0, blanks - 1) + "8", kItemFontSlot).cx
             : 0);
    std::string rest = line.substr(blanks);
    // A long line is cut after perLine characters, wherever that falls, and each part starts at
    // x0, so continued parts keep the indent.
    while (!rest.empty()) {
      const std::string chunk = rest.substr(0, static_cast<std::size_t>(perLine));
      rest.erase(0, chunk.size());
      plotdraw::Text(*this, dc, chunk, x0, y, 1, -1, kItemFontSlot, text, nullptr);
      if (round && k == 1 && hole <= game.table.Dealer().cardNumber) {
        // The hole card again in its own colour, at its place.
        std::size_t at = 0;
        // Skips hole - 1 blanks to find the start of the card. For "K 7 5" with hole 2, one pass
        // gives at = 2, end is 3 and the card is "7"; with hole 1 the loop does not run. This
        // needs exactly one blank between cards.
        for (int c = 1; c < hole; ++c) at = chunk.find(' ', at) + 1;
        const std::size_t end = chunk.find(' ', at);
        const std::string card = chunk.substr(at, end - at);
        // The width of the text before the card gives its place, so the coloured copy lands on the
        // one already drawn.
        const int x =
            x0 +
            (at > 0 ? plotdraw::TextSize(*this, dc, chunk.substr(0, at), kItemFontSlot).cx : 0);
        plotdraw::Text(*this, dc, card, x, y, 1, -1, kItemFontSlot, PaletteColor(kHoleCardRole),
                       nullptr);
      }
      y += lineHeight;
    }
  }
}

// ------------------------------------------------------------ reports

MsgCode TJackWin::PasteText(std::string_view text) {
  const cards::PasteOutcome p = cards::ReadPaste(text, false);
  // A reading error is reported before the shoes are looked at, so bad text is told apart from
  // text that simply holds no shoes.
  if (p.message != 0) return p.message;
  // A text that holds no card shoe does nothing.
  if (p.shoes.shoes.empty()) return 0;
  ShowTable(static_cast<int>(p.shoes.shoes.size()), &p.shoes.shoes, p.shoes.decks);
  return 0;
}

void TJackWin::ShowTable(int n, const std::vector<cards::Shoe>* pasted, int pastedDecks) {
  if (n <= 0) return;
  cards::BlackjackRules rules = game.Rules();
  // Pasted shoes bring their own deck count. It is set in the local copy, so the game goes on with
  // its own rules.
  if (pasted) rules.decks = pastedDecks;
  std::string file;
  // The estimate uses the decks and players of this report, so it must follow the change of decks
  // above. If no choice is made the function ends before a report is built.
  if (!ChooseReportFile(cards::BlackjackReportEstimate(n, rules.decks, rules.players), file))
    return;
  cards::BlackjackReport report(rules, DisplayItems, n);
  ReportShoes(report, n, rules.decks, pasted, file);
}
