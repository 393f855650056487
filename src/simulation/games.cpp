/*
 * Puts windows around the simulation games: dice and cards, craps, candy, coin flips, waits for
 * successes or runs, and Penney-Ante. A window hands its game object to the TSimWin base, which
 * does the shared work, and overrides the parts that differ, such as captions, layout, menu texts
 * and settings. Parameter dialogs follow one path: typed text is parsed, the game accepts or
 * refuses the values, and only after acceptance are the summary rows cleared. Settings travel
 * through the second integer and real blocks, where LoadSettings and StoreSettings of a window
 * must agree on the index of an entry.
 */
#include "simulation/games.h"

#include <algorithm>

#include "core/numbers.h"
#include "core/strings.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "graphics/plotdraw.h"
#include "interp/funclang.h"
#include "platform/msgbox.h"
#include "platform/resources.h"

namespace {

// The kStr constants are string ids for Str(); ids used in one place are mostly written there as
// plain numbers.
constexpr int kStrAborted = 200;
constexpr int kStrAverage = 255;
constexpr int kStrWait = 393;
constexpr int kStrOverlapping = 372;
constexpr int kStrEvent = 943;
constexpr int kStrLengthOfRun = 860;
constexpr int kStrProbSuccess = 378;
constexpr int kStrProbHead = 719;
constexpr int kStrTosses = 376;
constexpr int kStrSequences = 867;
constexpr int kStrRuns = 717;
constexpr int kStrType = 930;
constexpr int kStrRunFrequencies = 933;
constexpr int kStrLength = 788;
constexpr int kTextChars = 102;
// Penney-Ante's player items: command 713 + i picks player i + 1.
constexpr int kCmPlayerFirst = kCmSimStatFirst + 3;

std::string Fixed(Real x, int width, int decimals) {
  return FormatFixed(x, width, decimals);
}

// The integer blocks of the settings file that the windows keep.
IntBlock& SecondInts(TSimWin& w) {
  // Returned by reference, so StoreSettings writes straight into the block and LoadSettings reads
  // the same entries.
  return w.blocks.standard.ints[1];
}
RealBlock& SecondReals(TSimWin& w) {
  return w.blocks.standard.reals[1];
}

// Evaluates a typed probability as an expression: 0, the language's code,
// or 17 outside [1e-13, 1 - 1e-13].
// A probability field shown as `shown` for the value `was`.
MsgCode ReadProbability(TSimWin& w, const std::string& text, const std::string& shown, Real was,
                        Real& p) {
  // The expression's own error is reported first, translated by LangDisplayCode; the range is
  // tested only once a value has been read. Callers get the result in p and must not use it when
  // the code is not 0.
  MsgCode code = w.ReadField(text, shown, was, p);
  if (code != 0) return LangDisplayCode(code);
  if (p < 1e-13L || p + 1e-13L > 1) return msg::OutOfBounds;
  return 0;
}

std::string Trim(std::string s) {
  // Only leading spaces go, which is the padding a fixed-width number has in front; trailing ones
  // stay. A string of nothing but spaces becomes empty, since there is no first other character to
  // cut at.
  const auto a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}

}  // namespace

// ------------------------------------------------------------- dice, cards

TChooseWin::TChooseWin(ui::Window* parent, std::string_view title, bool cards)
    : TSimWin(parent, title, game), game(cards) {
  // The base class is built before the member game, so the TSimWin constructor receives an object
  // that does not exist yet: it may keep the reference but must not use the game. The same holds
  // for the other windows here that pass their own game.
  menuName = cards ? "CARDMENU" : "DICEMENU";
  helpNames[0] = cards ? "CARDHELP" : "DICEHELP";
  helpNames[1] = cards ? "card.ini" : "dice.ini";
  KindNameId = cards ? 351 : 350;
  // The two lists run parallel and are indexed by statistic. A card hand repeats id 783 in the
  // last three places, so indexes 5 to 7 share a name.
  const std::array<int, 8> dice{642, 643, 644, 138, 645, 861, 862, 864};
  const std::array<int, 8> hands{642, 643, 644, 781, 782, 783, 783, 783};
  for (std::size_t i = 0; i < 8; ++i) StatNameIds[i] = cards ? hands[i] : dice[i];
  ColumnTitleIds[4] = cards ? 207 : 646;
  ColumnTitleIds[5] = cards ? 647 : 350;
  ColumnIsInteger[4] = ColumnIsInteger[5] = true;
  Numerals = cards;
}

const ui::MessageMapBase& TChooseWin::Map() {
  // The map is a function-local static, built at the first call and linked to the base class's map
  // through its first argument.
  static const ui::MessageMap<TChooseWin> map(&TSimWin::Map(),
                                              {
                                                  {kCmSimLoaded, &TChooseWin::CmLoaded},
                                                  {kCmSimWeights, &TChooseWin::CmWeights},
                                                  {kCmSimWeights, &TChooseWin::CeWeights},
                                              });
  return map;
}

void TChooseWin::LoadSettings() {
  const IntBlock& b = SecondInts(*this);
  // A nonzero code means the stored pair was refused; the game then falls back to 52 cards or 6
  // faces, with 2 drawn. The indexes below must match those in StoreSettings.
  if (game.SetParameters(b[0], b[1]) != 0) game.SetParameters(game.cards ? 52 : 6, 2);
  Numerals = b[2] != 0;
  CopyIt = b[3] != 0;
}

void TChooseWin::StoreSettings() {
  IntBlock& b = SecondInts(*this);
  b[0] = game.poolSize;
  b[1] = game.drawCount;
  b[2] = Numerals;
  b[3] = CopyIt;
}

std::string TChooseWin::StatName() const {
  // Only the simple mode builds its name here; in the other modes the base words it.
  if (engine.trialMode != simcore::kSimple) return TSimWin::StatName();
  // The index is clamped before the cast, since a negative statIndex would turn into a huge
  // size_t.
  std::string name = Str(StatNameIds[static_cast<std::size_t>(std::clamp(game.statIndex, 0, 29))]);
  if (!game.cards && game.statIndex == 7)
    name += " " + simcore::FormatBound(game.statParam[7], game.statBound[7], true);
  return name;
}

simcore::ValueScale TChooseWin::StatScale() const {
  if (!game.cards) return {};
  // The median is kept doubled so that it stays an integer. With an odd number of cards it is the
  // value of one card, so its doubled value is even, hence the 2 in front; with an even number, 3
  // and 4 in the middle give 7, which stands for 3.5.
  if (game.statIndex == 4) return {game.drawCount % 2 == 1 ? 2 : 1, 2};
  // The mean is kept as the sum of the cards, so the divisor is the number drawn.
  if (game.statIndex == 5) return {1, static_cast<Real>(game.drawCount)};
  return {};
}

// Three forms: the aborted text, the average of a run, or the outcome of a single trial. The
// doubled median and the summed mean are brought back to their real scale here, as StatScale does
// for the values, and only in the simple mode.
std::string TChooseWin::MakeCaption(bool completed) const {
  std::string s = BeginCaption() + std::to_string(game.poolSize) + " , " +
                  std::to_string(game.drawCount) + "] : ";
  if (!completed) return s + Str(kStrAborted);
  const bool simple = game.trialMode == simcore::kSimple;
  const bool median = game.cards && game.statIndex == 4 && simple;
  const bool mean = game.cards && game.statIndex == 5 && simple;
  if (game.trialCount > 1) {
    // The average of doubled or summed values is scaled once, after averaging: medians kept as 7
    // and 8 average 7.5, and the caption shows 3.7500.
    Real avg = Average();
    if (median) avg /= 2;
    if (mean) avg /= game.drawCount;
    return s + Fixed(avg, 8, 4) + " = " + Str(kStrAverage) + " [" + StatName() + "]";
  }
  const long long v = game.LastOutcome();
  std::string value = std::to_string(v);
  // An odd value has a half to show: 7 becomes 3.5, while 8 becomes a plain 4.
  if (median) value = v % 2 ? Fixed(v / 2.0L, 4, 1) : std::to_string(v / 2);
  if (mean) value = Fixed(static_cast<Real>(v) / game.drawCount, 4, 3);
  return s + value + " = " + StatName();
}

void TChooseWin::LayoutItems(ui::DC& dc) {
  TSimWin::LayoutItems(dc);
  // Pips are drawn only for dice of up to 25 faces with numerals switched off; larger dice and
  // cards need written numbers, and so take the sizing below.
  const bool pips = !Numerals && !game.cards && game.poolSize <= 25;
  if (pips) {
    LayoutDice(dc);
    return;
  }
  // The cell is measured with the largest number that can appear, so every smaller one fits too.
  const ui::Size t = plotdraw::TextSize(*this, dc, std::to_string(game.poolSize), kItemFontSlot);
  cursor.height = t.cy + 12;
  cursor.width = game.cards ? t.cx + 9 : t.cy + 12;
  // A card replaces the height set above: a text 21 wide gives a width of 30 and a height of 50. A
  // numbered die keeps it and is square, as both sides are the text height plus 12.
  if (game.cards) cursor.height = (t.cx + 9) * 5 / 3;
  cursor.gap = cursor.vgap = RoundToInt(cursor.width * 0.1L);
  cursor.x = cursor.left;
  cursor.y = cursor.top + 4;
}

void TChooseWin::EditParameters() {
  std::string n = std::to_string(game.poolSize), k = std::to_string(game.drawCount);
  TInp2Dlg dlg(this, Str(kStrInput), "TWOINPUT", Str(game.cards ? 207 : 646),
               Str(game.cards ? 739 : 350), &n, &k, 20);
  if (dlg.Execute() != ui::kIdOk) return;
  int nv = 0, kv = 0, sign = 0;
  // ParseBound is given nearly the whole int range, so that it judges only the text; whether the
  // two numbers suit the game and each other is left to SetParameters.
  MsgCode code = simcore::ParseBound(n, nv, sign, -2147483647, 2147483647, 0);
  if (code == 0) code = simcore::ParseBound(k, kv, sign, -2147483647, 2147483647, 0);
  if (code == 0) code = game.SetParameters(nv, kv);
  if (code) {
    // Two messages cover all failures: a pair the game calls inconsistent gets its own, and every
    // other code is shown as out of bounds.
    ShowMsg(code == simcore::kCodeInconsistent ? msg::Inconsistent : msg::OutOfBounds);
    return;
  }
  // Rows gathered under the old parameters would not be comparable with new ones, so they go as
  // soon as the change is accepted.
  engine.ClearSummaryRows();
  UpdateMenuChecks(true);
}

void TChooseWin::CmLoaded() {
  // The menu is refreshed whatever the code, so its check mark follows game.loaded and not the
  // click.
  ShowCode(*this, game.SetLoaded(!game.loaded));
  UpdateMenuChecks(true);
}

namespace {

// The weight table of loaded dice: "assign weight" gives the face chosen
// the weight chosen; choosing a face shows its weight.
class TWgtDlg : public TDlg {
 public:
  // The dialog edits the caller's vector through a reference, so each assignment takes effect at
  // once. A caller that allows cancelling must keep a copy, as CmWeights does.
  TWgtDlg(ui::Window* parent, std::vector<int>& weights)
      : TDlg(parent, "WGTBOX"), weights_(weights) {}
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map() {
    static const ui::MessageMap<TWgtDlg> map(&TDlg::Map(), {{91, &TWgtDlg::CmAssign}});
    return map;
  }
  void SetupWindow() override {
    TDlg::SetupWindow();
    // Weights are listed from 1 upwards, so a weight stands at index weight - 1. ShowWeight and
    // CmAssign both depend on this: index 2 is weight 3. Faces are listed the same way, which
    // makes the list index the index into weights_.
    for (int w = 1; w <= simcore::kMaxWeight; ++w) GetItem(291)->AddString(std::to_string(w));
    for (std::size_t f = 1; f <= weights_.size(); ++f) GetItem(292)->AddString(std::to_string(f));
    GetItem(292)->SetSelIndex(0);
    // Shows the weight of the first face right away, without waiting for the user to change the
    // selection.
    ShowWeight();
  }
  void EvControlNotify(int id, int code) override {
    if (id == 292 && code == ui::kNotifySelChange) ShowWeight();
  }

 private:
  void ShowWeight() {
    const int f = GetItem(292)->GetSelIndex();
    // The index is negative when nothing is selected, and the cast to size_t needs it checked
    // first.
    if (f >= 0 && f < static_cast<int>(weights_.size()))
      GetItem(291)->SetSelIndex(weights_[static_cast<std::size_t>(f)] - 1);
  }
  void CmAssign() {
    const int f = GetItem(292)->GetSelIndex(), w = GetItem(291)->GetSelIndex();
    // Both lists need a selection; otherwise the click changes nothing.
    if (f >= 0 && f < static_cast<int>(weights_.size()) && w >= 0)
      weights_[static_cast<std::size_t>(f)] = w + 1;
  }
  std::vector<int>& weights_;
};

}  // namespace

void TChooseWin::CmWeights() {
  // The dialog writes into game.weights directly, so this copy is what makes Cancel possible. The
  // pool is rebuilt only on OK; after a cancel the old weights are back and the existing pool
  // still matches them.
  const std::vector<int> kept = game.weights;
  TWgtDlg dlg(this, game.weights);
  if (dlg.Execute() == ui::kIdOk)
    game.BuildPool();
  else
    game.weights = kept;
}

void TChooseWin::UpdateMenuChecks(bool redrawMenuBar) {
  // Menu items can be changed only once the window exists, but the base is called in either case.
  if (IsCreated()) {
    SetMenuItemText(
        kCmSimTrialFirst + 1,
        Str(370) + " " + std::to_string(game.valueAwaited) + " = " +
            Str(StatNameIds[static_cast<std::size_t>(std::clamp(game.statIndex, 0, 29))]));
    // These items are touched for dice only; the card window uses a menu of its own.
    if (!game.cards) {
      SetMenuItemText(kCmSimTrialFirst + 4, Str(371) + " = " + std::to_string(game.allDiceValue));
      SetMenuItemText(kCmSimStatFirst + 7, StatMenuText(8, 863, "", true, 7));
      CheckMenuItem(kCmSimLoaded, game.loaded);
    }
  }
  TSimWin::UpdateMenuChecks(redrawMenuBar);
}

// ------------------------------------------------------------------ craps

TCrapWin::TCrapWin(ui::Window* parent, std::string_view title) : TSimWin(parent, title, game) {
  menuName = "CRAPMENU";
  helpNames[0] = "CRAPHELP";
  helpNames[1] = "craps.ini";
  KindNameId = 721;
  // The ten names have consecutive ids, 722 to 731, so the statistic index is simply added to the
  // first.
  for (std::size_t i = 0; i < 10; ++i) StatNameIds[i] = 722 + static_cast<int>(i);
  ColumnCount = 4;
}

const ui::MessageMapBase& TCrapWin::Map() {
  static const ui::MessageMap<TCrapWin> map(&TSimWin::Map(), {
                                                                 {627, &TCrapWin::CmBlow},
                                                             });
  return map;
}

void TCrapWin::CmBlow() {
  BlowOnDice = !BlowOnDice;
  UpdateMenuChecks(true);
}

void TCrapWin::UpdateMenuChecks(bool redrawMenuBar) {
  if (IsCreated()) CheckMenuItem(627, BlowOnDice);
  TSimWin::UpdateMenuChecks(redrawMenuBar);
}

void TCrapWin::LoadSettings() {
  // Entry 2 is the only one this window keeps, at the same index that the dice and card window
  // uses for Numerals.
  Numerals = SecondInts(*this)[2] != 0;
}

void TCrapWin::StoreSettings() {
  SecondInts(*this)[2] = Numerals;
}

std::string TCrapWin::MakeCaption(bool completed) const {
  std::string s = Str(721) + " : ";
  if (!completed) return s + Str(kStrAborted);
  const std::string name = StatName();
  // FormatWinNumber may pad the number in front, which Trim removes before it joins the caption.
  if (game.trialCount > 1)
    return s + Trim(FormatWinNumber(Average(), false)) + " = " + Str(kStrAverage) + " [" + name +
           "]";
  return s + std::to_string(game.LastOutcome()) + " = " + name;
}

void TCrapWin::LayoutItems(ui::DC& dc) {
  TSimWin::LayoutItems(dc);
  // Craps is laid out as dice in every case, without the test for numerals and face count made in
  // TChooseWin.
  LayoutDice(dc);
}

void TCrapWin::DrawItems(ui::DC& dc) {
  // Before the first throw there is no result, so neither dice nor the text below may be drawn.
  if (game.items.empty()) return;
  TSimWin::DrawItems(dc);
  // The second string, 731, is added only to a win; a loss shows 733 alone, whatever hard holds.
  // The text is placed 10 units in from the right and bottom edges.
  const std::string result = game.won ? Str(732) + (game.hard ? ", " + Str(731) : "") : Str(733);
  plotdraw::Text(*this, dc, result, drawWidth - 10, drawHeight - 10, -1, 1, kItemFontSlot,
                 fontSlots.color[kItemFontSlot], nullptr);
}

// ------------------------------------------------------------------ candy

TCandyWin::TCandyWin(ui::Window* parent, std::string_view title) : TSimWin(parent, title, game) {
  menuName = "CANDYMENU";
  helpNames[0] = "CANDYHELP";
  helpNames[1] = "candy.ini";
  KindNameId = 738;
  numberFormat.decimals = 3;
  // Indexes 0 to 5 are the single colours, with ids 740 to 745; index 6 stands for all six
  // together and is treated apart throughout this window.
  for (std::size_t i = 0; i < 7; ++i) StatNameIds[i] = i < 6 ? 740 + static_cast<int>(i) : 737;
}

void TCandyWin::LoadSettings() {
  const IntBlock& b = SecondInts(*this);
  std::array<long long, 6> jar{};
  for (std::size_t c = 0; c < 6; ++c) jar[c] = b[c];
  // Refused settings fall back to a scoop of 70 from a jar of 3000. Entry 6, the jar's total, is
  // stored but not read, since it follows from the six counts; the scoop size is in entry 7.
  if (game.SetParameters(b[7], jar) != 0) game.SetParameters(70, {600, 300, 900, 600, 300, 300});
}

void TCandyWin::StoreSettings() {
  IntBlock& b = SecondInts(*this);
  for (std::size_t c = 0; c < 6; ++c) b[c] = game.jarCounts[c];
  b[6] = game.jarTotal;
  b[7] = game.drawCount;
}

std::string TCandyWin::StatName() const {
  // A run and a single scoop have separate wordings: colour 2 is string 748 for a run and 742 for
  // one scoop.
  const bool run = game.trialCount > 1;
  if (game.statIndex == 6) return Str(run ? 736 : 737);
  return Str((run ? 746 : 740) + game.statIndex);
}

std::vector<std::string> TCandyWin::ColumnTitles() const {
  std::vector<std::string> t;
  // With all colours chosen there are 14 columns, six averages first; with one colour there are 7.
  // ShowDataSummary sets its integer flags by these positions, so a change of order here needs one
  // there.
  if (game.statIndex == 6) {
    for (int c = 0; c < 6; ++c) t.push_back(Str(746 + c));
    t.push_back(Str(258));
    t.push_back(Str(739));
    for (int c = 0; c < 6; ++c) t.push_back(Str(740 + c));
  } else {
    for (int id : {255, 256, 257, 258, 739, 737, 740 + game.statIndex}) t.push_back(Str(id));
  }
  return t;
}

void TCandyWin::ShowDataSummary() {
  // The flags are cleared on each call because the statistic, and with it the column layout, may
  // have changed since the last. They must be set before the base shows the table. Averages, in
  // columns 0 to 5 or in column 0 alone, stay non-integer.
  ColumnIsInteger.fill(false);
  if (game.statIndex == 6) {
    for (std::size_t c = 6; c < 14; ++c) ColumnIsInteger[c] = true;
  } else {
    for (std::size_t c = 1; c < 7; ++c) ColumnIsInteger[c] = true;
  }
  TSimWin::ShowDataSummary();
}

std::string TCandyWin::MakeCaption(bool completed) const {
  // The parameters read as scoop size, semicolon, then the six counts:
  // [70;600,300,900,600,300,300].
  std::string s = Str(738) + " [" + std::to_string(game.drawCount) + ";";
  for (std::size_t c = 0; c < 6; ++c) s += (c ? "," : "") + std::to_string(game.jarCounts[c]);
  s += "] : ";
  const bool run = game.trialCount > 1;
  // Only a run can be captioned as aborted; a single scoop shows its counts in any case.
  if (!completed && run) return s + Str(kStrAborted);
  if (game.statIndex == 6) {
    s += StatName() + " = [";
    for (std::size_t c = 0; c < 6; ++c) {
      s += c ? "," : "";
      // A run's averages keep their width of 8, so the colours line up
      // from run to run.
      s += run ? Fixed(game.runCounters[c] / static_cast<Real>(game.trialCount), 8, 4)
               : std::to_string(game.scoopCounts[c]);
    }
    return s + "]";
  }
  // A run's average keeps its width of 8 too.
  return s + (run ? Fixed(Average(), 8, 4) : std::to_string(game.trialValue)) + " = " + StatName();
}

void TCandyWin::LayoutItems(ui::DC& dc) {
  TSimWin::LayoutItems(dc);
  // One letter sets the cell for all candies, so the columns stay even. The gaps are a tenth in
  // whole units, and come to 0 for a cell under 10.
  const ui::Size m = plotdraw::TextSize(*this, dc, "M", kItemFontSlot);
  cursor.width = m.cx + 6;
  cursor.height = m.cy + 4;
  cursor.gap = cursor.width / 10;
  cursor.vgap = cursor.height / 10;
  cursor.x = cursor.left;
  cursor.y = cursor.top + cursor.height / 10;
}

void TCandyWin::EditParameters() {
  // The scoop size comes first and the colours follow in the order of jarCounts; the texts below
  // and the indexes v[0] to v[6] rely on that order.
  std::vector<std::string> labels{"scoop size", "reds",    "greens", "browns",
                                  "yellows",    "oranges", "blues"};
  std::vector<std::string> texts{std::to_string(game.drawCount)};
  for (int c : game.jarCounts) texts.push_back(std::to_string(c));
  TInpManyDlg dlg(this, "candy parameters", "CANDYBOX", 12, 7, 7, labels, texts);
  if (dlg.Execute() != ui::kIdOk) return;
  std::array<long long, 7> v{};
  for (std::size_t i = 0; i < 7; ++i) {
    int x = 0, sign = 0;
    // All seven fields are parsed before the game is touched, so one bad field leaves every
    // parameter as it was.
    if (simcore::ParseBound(texts[i], x, sign, -2147483647, 2147483647, 0) != 0) {
      ShowMsg(msg::OutOfBounds);
      return;
    }
    v[i] = x;
  }
  const MsgCode code =
      game.SetParameters(static_cast<int>(v[0]), {v[1], v[2], v[3], v[4], v[5], v[6]});
  if (code) {
    ShowMsg(code);
    return;
  }
  engine.ClearSummaryRows();
}

// ------------------------------------------------------------------ coins

TPreFlipWin::TPreFlipWin(ui::Window* parent, std::string_view title, simcore::CoinGame& game)
    : TSimWin(parent, title, game), coins(game) {
  // Both TSimWin and coins are bound to the derived window's game, which is constructed only after
  // this class. This constructor may therefore store the reference but must not read the game
  // through it.
  numberFormat.decimals = 3;
  colorRoles[7] = 3;
  colorRoles[9] = 15;
}

void TPreFlipWin::LayoutItems(ui::DC& dc) {
  TSimWin::LayoutItems(dc);
  // The size comes from the letter of the first outcome, so a derived class that replaces
  // CoinLetters also changes the cell.
  const ui::Size t = plotdraw::TextSize(*this, dc, CoinLetters[1], kItemFontSlot);
  cursor.width = t.cx + 6;
  cursor.height = t.cy + 4;
  cursor.gap = cursor.width / 8;
  cursor.vgap = cursor.height / 10;
  cursor.x = cursor.left;
  cursor.y = cursor.top + cursor.height / 10;
}

TFlipWin::TFlipWin(ui::Window* parent, std::string_view title) : TPreFlipWin(parent, title, game) {
  menuName = "FLIPMENU";
  helpNames[0] = "FLIPHELP";
  helpNames[1] = "flip.ini";
  KindNameId = 711;
  // The ids run from 712 upwards, and the last three are then replaced: indexes 7 and 9 share a
  // name and differ by the sequence that StatName appends.
  for (std::size_t i = 0; i < 10; ++i) StatNameIds[i] = 712 + static_cast<int>(i);
  StatNameIds[7] = 865;
  StatNameIds[8] = 860;
  StatNameIds[9] = 865;
  ColumnTitleIds[4] = 719;
  ColumnTitleIds[5] = 711;
}

void TFlipWin::LoadSettings() {
  const IntBlock& b = SecondInts(*this);
  // If the stored probability or number of tosses is refused, both are replaced, by 0.5 and 200.
  if (game.SetParameters(SecondReals(*this)[0], b[0]) != 0) game.SetParameters(0.5L, 200);
  CopyIt = b[1] != 0;
  // A negative stored seed cannot be used and becomes 123456789.
  seeds.typed = b[2] < 0 ? 123456789 : b[2];
}

void TFlipWin::StoreSettings() {
  IntBlock& b = SecondInts(*this);
  b[0] = game.drawCount;
  b[1] = CopyIt;
  b[2] = seeds.typed;
  SecondReals(*this)[0] = game.headProbability;
}

std::string TFlipWin::StatName() const {
  // SelectStat sets statIndex to -1 for a moment, so the clamp also covers a call made in between.
  std::string t = Str(StatNameIds[static_cast<std::size_t>(std::clamp(game.statIndex, 0, 9))]);
  const std::string overlap = game.overlapping ? ", " + Str(kStrOverlapping) : "";
  switch (game.statIndex) {
    case 4:
      // With parameter 3 and a bound above 0 the name ends in ">= 3"; without the bound it ends in
      // just "3". The note on overlapping follows when that option is on.
      t += std::string(game.statBound[4] > 0 ? " >=" : "") + " " +
           std::to_string(game.statParam[4]) + overlap;
      break;
    case 7:
      t += " " + game.sequence1 + overlap;
      break;
    case 8:
      t = Str(kStrEvent) + "(" + t + "[H]" + (game.statBound[8] > 0 ? ">=" : "=") +
          std::to_string(game.statParam[8]) + ")";
      break;
    case 9:
      t = Str(kStrEvent) + "(" + game.sequence2 + ")";
      break;
    default:
      break;
  }
  if (game.trialMode != simcore::kWaitUntil) return t;
  // In the waiting mode the finished name is wrapped: value 2 awaited 3 times gives "2 = name(3X)"
  // inside the brackets. A single time is not mentioned.
  return Str(kStrWait) + " [" + std::to_string(game.valueAwaited) + " = " + t +
         (game.howManyTimes >= 2 ? "(" + std::to_string(game.howManyTimes) + "X)" : "") + "]";
}

void TFlipWin::SelectStat(int i) {
  const bool changed = i != game.statIndex;
  // Statistics with a parameter ask for it even when already selected, since that is how the bound
  // or the sequence is changed. Leaving the question without an answer returns before statIndex is
  // touched, so the old choice stands.
  if (i == 4 || i == 8) {
    if (AskBound(i, 1, game.drawCount, kStrLengthOfRun, 2) != 0) return;
  } else if (i == 7 || i == 9) {
    std::string& seq = i == 7 ? game.sequence1 : game.sequence2;
    if (!AskSequence(seq, "HT", simcore::kMaxSequenceLetters)) return;
  } else if (!changed) {
    return;
  }
  // With -1 the index differs from i, so the base sees a change even if only the bound or the
  // sequence is new.
  game.statIndex = -1;  // the base makes the change
  TSimWin::SelectStat(i);
}

simcore::ValueScale TFlipWin::StatScale() const {
  // Statistic 6 is counted in tosses and shown as a share of them, so the divisor is drawCount.
  if (game.statIndex == 6) return {1, static_cast<Real>(game.drawCount)};
  return {};
}

std::string TFlipWin::MakeCaption(bool completed) const {
  std::string s = BeginCaption() + std::to_string(game.drawCount) + " , " +
                  Trim(Fixed(game.headProbability, 5, 3)) + "] : ";
  if (!completed) return s + Str(kStrAborted);
  // A ratio is divided here: 97 out of 200 tosses shows 0.485, and a run averaging 100.5 shows
  // 0.5025.
  const bool ratio = game.statIndex == 6 && game.trialMode == simcore::kSimple;
  if (game.trialCount > 1) {
    Real avg = Average();
    if (ratio) avg /= game.drawCount;
    return s + Trim(Fixed(avg, 8, 4)) + " = " + Str(kStrAverage) + " [" + StatName() + "]";
  }
  const std::string v = ratio
                            ? Trim(Fixed(static_cast<Real>(game.trialValue) / game.drawCount, 5, 3))
                            : std::to_string(game.LastOutcome());
  return s + v + " = " + StatName();
}

void TFlipWin::EditParameters() {
  std::string p = FieldText(game.headProbability, numberFormat.decimals);
  // The shown text may be rounded, so it goes to ReadField along with the exact value; this lets
  // an untouched field be told from an edited one.
  const std::string shownP = p;
  std::string k = std::to_string(game.drawCount);
  TInp2Dlg dlg(this, Str(kStrInput), "TWOINPUT", Str(kStrProbHead), Str(kStrTosses), &p, &k, 40);
  if (dlg.Execute() != ui::kIdOk) return;
  Real pv = 0;
  int kv = 0, sign = 0;
  MsgCode code = ReadField(p, shownP, game.headProbability, pv) != 0 ? msg::OutOfBounds : 0;
  // Here ParseBound itself holds the limits, from 2 to kMaxCoins tosses, and every failure ends in
  // the same out-of-bounds message.
  if (code == 0 && simcore::ParseBound(k, kv, sign, 2, simcore::kMaxCoins, 0) != 0)
    code = msg::OutOfBounds;
  if (code == 0) code = game.SetParameters(pv, kv);
  if (code) {
    ShowMsg(msg::OutOfBounds);
    return;
  }
  engine.ClearSummaryRows();
  UpdateMenuChecks(true);
}

MsgCode TFlipWin::ShowRunFrequencies() {
  // RunFreqLetter is 0 for H, 1 for T and 2 for runs of either side, for which the field starts
  // empty. The last choice is offered again next time.
  std::string text = RunFreqLetter == 0 ? "H" : RunFreqLetter == 1 ? "T" : "";
  InputOne(kStrInput, kStrType, text, 10);
  // The cast to unsigned char is required, as toupper is undefined for negative char values.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  text = Trim(text);
  RunFreqStem = Str(kStrRuns) + (text.empty() ? "" : "_" + text);
  // Only the first letter decides, so "heads" counts as H, while the stem keeps the whole text in
  // capitals.
  if (!text.empty() && text[0] == 'H') RunFreqLetter = 0;
  if (!text.empty() && text[0] == 'T') RunFreqLetter = 1;
  if (text.empty()) RunFreqLetter = 2;
  UpdateMenuChecks(true);
  const auto& counts = game.RunLengths(RunFreqLetter);
  const int longest = game.LongestRun(RunFreqLetter);
  // Without a single run there is no length from 1 to longest to tabulate, so the code is returned
  // before the table is built.
  if (longest < 1) return msg::NotEnoughGroups;
  const simcore::FrequencyTable t = simcore::BuildLengthTable(counts, 1, longest);
  FillStatWindow(RunFreqWindow, t, RunFreqStem + ".fma", Str(kStrLength), true);
  return 0;
}

void TFlipWin::UpdateMenuChecks(bool redrawMenuBar) {
  if (IsCreated()) {
    SetMenuItemText(kCmSimStatFirst + 4, StatMenuText(7, 716, "", false, 4));
    SetMenuItemText(kCmSimStatFirst + 7, StatMenuText(8, kStrSequences, game.sequence1, false, 7));
    SetMenuItemText(kCmSimStatFirst + 8, StatMenuText(7, 716, "", false, 8));
    SetMenuItemText(kCmSimStatFirst + 9, StatMenuText(8, kStrSequences, game.sequence2, false, 9));
    SetMenuItemText(kCmSimTrialFirst + 1,
                    Str(370) + " " + std::to_string(game.valueAwaited) + " = " + StatName());
    SetMenuItemText(kCmSimRunFrequencies, "&1. " + Str(kStrRunFrequencies) +
                                              (RunFreqLetter == 0   ? " (H)"
                                               : RunFreqLetter == 1 ? " (T)"
                                                                    : "") +
                                              " ...\tCtrl+F");
  }
  TSimWin::UpdateMenuChecks(redrawMenuBar);
}

// ------------------------------------------------------- binomial waits

TBRunSucWin::TBRunSucWin(ui::Window* parent, std::string_view title, int kind)
    : TPreFlipWin(parent, title, game), game(kind) {
  // Kinds other than 0 differ from it in help and window name, but share the menu and the settings
  // file name.
  menuName = "BINSUCCMENU";
  helpNames[0] = kind == 0 ? "BSUCCHELP" : "BRUNHELP";
  helpNames[1] = "bsuc.ini";
  KindNameId = kind == 0 ? 88 : 717;
  StatNameIds[0] = kStrWait;
  // S and F take the place of the coin's letters, with a blank at index 0.
  CoinLetters = {" ", "S", "F"};
  ColumnTitleIds[4] = 777;
  ColumnTitleIds[5] = 778;
  ColumnIsInteger[4] = true;
}

void TBRunSucWin::LoadSettings() {
  const IntBlock& b = SecondInts(*this);
  // SetParameters takes the target as text, because it may be a sequence of letters. The sequence
  // is not in the integer block, so for waitKind 2 the game's present one is used again.
  const std::string r = game.waitKind == 2 ? game.sequence : std::to_string(b[0]);
  if (game.SetParameters(SecondReals(*this)[0], r) != 0) game.SetParameters(0.2L, "3");
  CopyIt = b[2] != 0;
}

void TBRunSucWin::StoreSettings() {
  SecondInts(*this)[0] = game.target;
  SecondInts(*this)[2] = CopyIt;
  SecondReals(*this)[0] = game.headProbability;
}

std::string TBRunSucWin::MakeCaption(bool completed) const {
  // The wait is described by its kind: a number of successes, a run length, or the sequence
  // itself.
  std::string what = game.waitKind == 0 ? Str(349) + " X " + std::to_string(game.target)
                     : game.waitKind == 1
                         ? Str(kStrLengthOfRun) + " = " + std::to_string(game.target)
                         : game.sequence;
  std::string s = Str(kStrWait) + " [" + what + " ; " +
                  Trim(FormatWinNumber(game.headProbability, false)) + "] : ";
  if (!completed) return s + Str(kStrAborted);
  if (game.trialCount > 1)
    return s + Trim(Fixed(Average(), 8, 4)) + " = " + Str(kStrAverage) + " [" + Str(kStrWait) + "]";
  return s + std::to_string(game.trialValue) + " = " + Str(kStrWait);
}

void TBRunSucWin::EditParameters() {
  std::string p = FieldText(game.headProbability, numberFormat.decimals);
  const std::string shownP = p;
  std::string r = game.waitKind == 2 ? game.sequence : std::to_string(game.target);
  const int label = game.waitKind == 0 ? 379 : game.waitKind == 1 ? kStrLengthOfRun : 866;
  TInp2Dlg dlg(this, Str(kStrInput), "TWOINPUT", Str(kStrProbSuccess), Str(label), &p, &r, 40);
  if (dlg.Execute() != ui::kIdOk) return;
  Real pv = 0;
  const MsgCode read = ReadProbability(*this, p, shownP, game.headProbability, pv);
  // The code from reading the probability is passed on instead of being tested here, so
  // SetParameters settles on the one code to show.
  const MsgCode code = game.SetParameters(pv, r, read);
  if (code) {
    ShowMsg(code);
    return;
  }
  engine.ClearSummaryRows();
}

TBin2Win::TBin2Win(ui::Window* parent, std::string_view title) : TPreFlipWin(parent, title, game) {
  menuName = "BINSUCCMENU";
  helpNames[0] = "BRUNHELP";
  helpNames[1] = "bsuc.ini";
  KindNameId = 717;
  StatNameIds[0] = kStrWait;
  CoinLetters = {" ", "S", "F"};
  ColumnTitleIds[4] = 777;
  ColumnTitleIds[5] = 778;
  ColumnIsInteger[4] = true;
}

void TBin2Win::LoadSettings() {
  const IntBlock& b = SecondInts(*this);
  // The target is a plain number in this window, so no text is needed; the entries used are the
  // same as in TBRunSucWin.
  if (game.SetParameters(SecondReals(*this)[0], b[0]) != 0) game.SetParameters(0.2L, 3);
  CopyIt = b[2] != 0;
}

void TBin2Win::StoreSettings() {
  SecondInts(*this)[0] = game.target;
  SecondInts(*this)[2] = CopyIt;
  SecondReals(*this)[0] = game.headProbability;
}

std::string TBin2Win::MakeCaption(bool completed) const {
  std::string s = Str(kStrWait) + " [" + Str(kStrLengthOfRun) + " = " + std::to_string(game.target);
  // A run also names overlapping and its trial count, for example "(1000X)". This comes before the
  // test for completion, so an aborted run shows it as well.
  if (game.trialCount > 1)
    s += ", " + Str(kStrOverlapping) + " (" + std::to_string(game.trialCount) + "X)";
  s += " ; " + Trim(FormatWinNumber(game.headProbability, false)) + "] : ";
  if (!completed) return s + Str(kStrAborted);
  if (game.trialCount > 1)
    return s + Trim(Fixed(Average(), 8, 4)) + " = " + Str(kStrAverage) + " [" + Str(kStrWait) + "]";
  return s + std::to_string(game.trialValue) + " = " + Str(kStrWait);
}

void TBin2Win::EditParameters() {
  std::string p = FieldText(game.headProbability, numberFormat.decimals);
  const std::string shownP = p;
  std::string r = std::to_string(game.target);
  TInp2Dlg dlg(this, Str(kStrInput), "TWOINPUT", Str(kStrProbSuccess), Str(kStrLengthOfRun), &p, &r,
               40);
  if (dlg.Execute() != ui::kIdOk) return;
  Real pv = 0;
  int rv = 0, sign = 0;
  // ReadField is called directly, without the range test of ReadProbability; the limits of p are
  // left to SetParameters.
  const MsgCode read = ReadField(p, shownP, game.headProbability, pv);
  MsgCode code = read != 0 ? LangDisplayCode(read) : 0;
  if (code == 0 && simcore::ParseBound(r, rv, sign, -2147483647, 2147483647, 0) != 0)
    code = msg::Inconsistent;
  if (code == 0) code = game.SetParameters(pv, rv);
  if (code) {
    ShowMsg(code);
    return;
  }
  engine.ClearSummaryRows();
}

// ------------------------------------------------------------ Penney-Ante

TPenneyWin::TPenneyWin(ui::Window* parent, std::string_view title)
    : TPreFlipWin(parent, title, game) {
  menuName = "ANTEMENU";
  helpNames[0] = "ANTEHELP";
  helpNames[1] = "penney.ini";
  KindNameId = 868;
  // Statistics 0 and 1 have the same name; StatName tells them apart by adding the selected
  // player's word to 1.
  StatNameIds[0] = 788;
  StatNameIds[1] = 788;
  StatNameIds[2] = 722;
  ColumnTitleIds[4] = 719;
  ColumnTitleIds[5] = 722;
  ColumnIsInteger[5] = true;
}

void TPenneyWin::LoadSettings() {
  const Real p = SecondReals(*this)[0];
  // An unusable stored value is skipped, and the probability the game already has stays. CopyIt is
  // in entry 0 here, as there is no number to store.
  if (p >= 1e-13L && p + 1e-13L <= 1) game.headProbability = p;
  CopyIt = SecondInts(*this)[0] != 0;
}

void TPenneyWin::StoreSettings() {
  SecondReals(*this)[0] = game.headProbability;
  SecondInts(*this)[0] = CopyIt;
}

std::string TPenneyWin::StatName() const {
  std::string t = Str(StatNameIds[static_cast<std::size_t>(std::clamp(game.statIndex, 0, 2))]);
  if (game.statIndex == 1 || game.statIndex == 2)
    t += " ---> " + game.words[static_cast<std::size_t>(game.selectedPlayer)];
  return t.substr(0, 60);
}

bool TPenneyWin::StatAvailable(int i) const {
  // Items 0 to 2 are the statistics and those from 3 on are players, so with two words items 3 and
  // 4 are available and 5 is not.
  return i < 3 || i - 3 < static_cast<int>(game.words.size());
}

// Item 4 selects the player with index 1. An item beyond the last player changes nothing but still
// refreshes the menu.
void TPenneyWin::SelectStat(int i) {
  // The players' items pick the player whose wins count; nothing is reset.
  if (i < 3)
    game.statIndex = i;
  else if (i - 3 < static_cast<int>(game.words.size()))
    game.selectedPlayer = i - 3;
  UpdateMenuChecks(true);
}

std::string TPenneyWin::MakeCaption(bool completed) const {
  std::string s = BeginCaption() + Trim(Fixed(game.headProbability, 5, 3)) + "] : ";
  if (!completed) return s + Str(kStrAborted);
  if (game.trialCount > 1)
    return s + Trim(Fixed(game.RunAverage(), 8, 4)) + " = " + Str(kStrAverage) + " [" + StatName() +
           "]";
  return s + std::to_string(game.trialValue) + " = " + StatName();
}

void TPenneyWin::EditParameters() {
  std::string p = FieldText(game.headProbability, numberFormat.decimals);
  const std::string shownP = p;
  std::string words = WordsText;
  TInp2Dlg dlg(this, Str(kStrInput), "TWOINPUT", Str(kStrProbSuccess), Str(kStrSequences), &p,
               &words, kTextChars);
  if (dlg.Execute() != ui::kIdOk) return;
  Real pv = 0;
  MsgCode code = ReadProbability(*this, p, shownP, game.headProbability, pv);
  if (code == 0) {
    // The words are first tried on a scratch game, so a faulty list leaves the real one untouched.
    // Once they pass, the same text is parsed into the real game.
    simcore::PenneyGame trial;
    code = trial.ParseWords(words);
  }
  if (code) {
    ShowMsg(code);
    return;
  }
  game.ParseWords(words);
  game.headProbability = pv;
  // The text is kept as typed, to be offered when the dialog opens again.
  WordsText = words;
  engine.ClearSummaryRows();
  UpdateMenuChecks(true);
}

void TPenneyWin::UpdateMenuChecks(bool redrawMenuBar) {
  if (IsCreated()) {
    // The Stat menu ends with one item per player, named by the word.
    for (int i = 0; i < simcore::kMaxPlayers; ++i) RemoveMenuItem(kCmPlayerFirst + i);
    for (std::size_t i = 0; i < game.words.size(); ++i)
      AppendMenuItem(kCmSimStatFirst, kCmPlayerFirst + static_cast<int>(i),
                     CharThen('&', std::to_string(i + 1)) + ". " + game.words[i]);
  }
  // The checks are set after the base call, so that they have the last word. The menu holds two
  // independent choices, a statistic among items 0 to 2 and a player from 3 on: item 5 is checked
  // when selectedPlayer is 2.
  TSimWin::UpdateMenuChecks(redrawMenuBar);
  if (IsCreated()) {
    for (int s = 0; s <= 10; ++s)
      CheckMenuItem(kCmSimStatFirst + s,
                    s < 3 ? game.statIndex == s : game.selectedPlayer == s - 3);
  }
}
