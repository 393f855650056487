/*
 * Shows a gambler's-ruin series as rows of letters, one for each game, and edits its stakes,
 * probability and amounts. LayoutItems sets the letter cell and the start of the first row;
 * DrawItems moves the shared cursor along the items of a run and notes where a row breaks, and
 * Transcript asks for those breaks again so that the copied text has the same lines. The dialogs
 * work on local copies and pass them to the game, whose refusal codes Message turns into the
 * window's message codes.
 */
#include "simulation/ruinwin.h"

#include <algorithm>

#include "core/msgcodes.h"
#include "core/numbers.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "graphics/plotdraw.h"
#include "interp/funclang.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "settings/fontslots.h"

namespace {

constexpr int kStrAborted = 200;
constexpr int kStrAverage = 255;
constexpr int kStrStake = 696;
constexpr int kStrProbWin = 698;
constexpr int kStrOpponent = 703;
constexpr int kStrWin = 732;
constexpr int kStrLoss = 733;
constexpr int kStrBanker = 913;
constexpr int kStrMaxLength = 869;
constexpr int kStrLetterWin = 675;
constexpr int kStrLetterLoss = 676;
constexpr ColorRef kRed = 0x000000FF;

std::string Trim(std::string s) {
  const auto a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}

// The core's refusal codes as the messages shown.
MsgCode Message(int code) {
  if (code == simcore::kCodeOutOfBounds) return msg::OutOfBounds;
  if (code == simcore::kCodeInconsistent) return msg::Inconsistent;
  return code == 9 ? msg::NothingToDo : code;
}

}  // namespace

TRuinWin::TRuinWin(ui::Window* parent, std::string_view title) : TSimWin(parent, title, game) {
  menuName = "RUINMENU";
  helpNames[0] = "RUINHELP";
  helpNames[1] = "ruin.ini";
  KindNameId = 691;
  for (std::size_t i = 0; i < 4; ++i) StatNameIds[i] = 692 + static_cast<int>(i);
  const int titles[] = {kStrStake, 697, kStrProbWin, kStrWin, kStrLoss, 788};
  // Indexes 0 to 3 belong to the columns TSimWin sets up. The six titles here go to 4 to 9; index
  // 6, the probability, is the one left out of the integer columns.
  for (std::size_t c = 0; c < 6; ++c) ColumnTitleIds[4 + c] = titles[c];
  for (std::size_t c : {4u, 5u, 7u, 8u, 9u}) ColumnIsInteger[c] = true;
  // Only a starting value: ShowDataSummary takes the count from the game.
  ColumnCount = 9;
  numberFormat.decimals = 3;
}

void TRuinWin::SetupWindow() {
  // The base set-up loads the settings, so the font values must be written after it.
  TSimWin::SetupWindow();
  // The letters are red and 14 points whatever the settings file held; the
  // font dialog offers the colour.
  fontSlots.color[kItemFontSlot] = kRed;
  fontSlots.pointSize[kItemFontSlot] = 14;
  // Height and point size describe the same 14 points and have to change together.
  fontSlots.logFont[kItemFontSlot].height = FontHeightForPoints(14, ui::GetScreenMetrics().dpiY);
  fontSlots.effects[kItemFontSlot] = 1;
}

const ui::MessageMapBase& TRuinWin::Map() {
  static const ui::MessageMap<TRuinWin> map(&TSimWin::Map(),
                                            {
                                                {kCmSimMaxGames, &TRuinWin::CmMaxGames},
                                            });
  return map;
}

void TRuinWin::LoadSettings() {
  const IntBlock& b = blocks.standard.ints[1];
  const Real p = blocks.standard.reals[1][0];
  // A damaged file keeps the defaults.
  game.SetParameters(p, b[0], b[1], game.winAmount, game.lossAmount, game.banker);
  CopyIt = b[2] != 0;
}

void TRuinWin::StoreSettings() {
  IntBlock& b = blocks.standard.ints[1];
  b[0] = game.stake;
  b[1] = game.opponentStake;
  b[2] = CopyIt;
  blocks.standard.reals[1][0] = game.winProb;
}

std::string TRuinWin::MakeCaption(bool completed) const {
  std::string s = BeginCaption() + std::to_string(game.stake) + " , " +
                  std::to_string(game.opponentStake) + " , " +
                  Trim(FormatFixed(game.winProb, 5, 3));
  // Amounts of 1 and -1 stay unsaid; with 2 and -1 the caption gains " , 2 , -1".
  if (game.winAmount != 1 || game.lossAmount != -1)
    s += " , " + std::to_string(game.winAmount) + " , " + std::to_string(game.lossAmount);
  if (game.maxGamesOn) s += " ; " + std::to_string(game.maxGamesLimit);
  s += "] : ";
  if (!completed) return s + Str(kStrAborted);
  if (game.trialCount > 1)
    return s + Trim(FormatWinNumber(game.RunAverage(), false)) + " = " + Str(kStrAverage) + " [" +
           StatName() + "]";
  return s + std::to_string(game.trialValue) + " = " + StatName();
}

void TRuinWin::LayoutItems(ui::DC& dc) {
  TSimWin::LayoutItems(dc);
  // Both letters share the cell of a W; the 4 pixels on the left return in DrawItems at each new
  // row.
  const ui::Size w = plotdraw::TextSize(*this, dc, "W", kItemFontSlot);
  cursor.width = w.cx + 2;
  cursor.height = w.cy + 4;
  cursor.x = cursor.left + 4;
  cursor.y = cursor.top + 4;
}

void TRuinWin::DrawItems(ui::DC& dc) {
  const std::string won = Str(kStrLetterWin), lost = Str(kStrLetterLoss);
  for (const simcore::Item& it : engine.items) {
    if (it.kind != simcore::kItemGame) continue;
    // The position counts items of other kinds too. It must be set before NoteRowBreak, and
    // Transcript computes it the same way, or its line breaks would fall elsewhere.
    drawingItem = static_cast<std::size_t>(&it - engine.items.data());
    if (cursor.x + cursor.width > cursor.right) {
      NoteRowBreak();
      cursor.x = cursor.left + 4;
      cursor.y += cursor.height;
    }
    // Letters below the window are not drawn; the series still counts them.
    if (cursor.y + cursor.height > cursor.bottom) return;
    plotdraw::Text(*this, dc, it.a ? won : lost, cursor.x, cursor.y, 1, -1, kItemFontSlot,
                   fontSlots.color[kItemFontSlot], nullptr);
    cursor.x += cursor.width;
  }
}

void TRuinWin::EditParameters() {
  const std::vector<std::string> labels{Str(kStrProbWin), Str(kStrStake),
                                        Str(kStrStake) + " (" + Str(kStrOpponent) + ")",
                                        Str(kStrWin), Str(kStrLoss)};
  std::vector<std::string> texts{FieldText(game.winProb, numberFormat.decimals),
                                 std::to_string(game.stake), std::to_string(game.opponentStake),
                                 std::to_string(game.winAmount), std::to_string(game.lossAmount)};
  // Kept so that ReadField can compare: a probability of 1/3 shows as 0.333 at 3 decimals, and
  // reading that text back would lose the exact value.
  const std::string shownP = texts[0];
  bool banker = game.banker;
  TInpManyDlg dlg(this, Str(kStrInput), "SIXINPUT", 40, 5, 6, labels, texts, &banker,
                  Str(kStrBanker));
  if (dlg.Execute() != ui::kIdOk) return;
  Real p = 0;
  MsgCode code = ReadField(texts[0], shownP, game.winProb, p);
  if (code != 0) {
    ShowMsg(LangDisplayCode(code));
    return;
  }
  // Negated so that a NaN, for which both comparisons are false, is refused too.
  if (!(p >= 0 && p <= 1)) {
    ShowMsg(msg::OutOfBounds);
    return;
  }
  // An unreadable integer is refused with the message of its own range check.
  std::array<long long, 4> v{};
  const MsgCode unreadable[] = {msg::OutOfBounds, msg::Inconsistent, msg::Inconsistent,
                                msg::Inconsistent};
  for (std::size_t i = 0; i < 4; ++i) {
    int x = 0, sign = 0;
    // texts[0] is the probability, so integer i stands at i + 1; v ends up as stake, opponent's
    // stake, win and loss, the order SetParameters takes.
    if (simcore::ParseBound(texts[i + 1], x, sign, -2147483647, 2147483647, 0) != 0) {
      ShowMsg(unreadable[i]);
      return;
    }
    v[i] = x;
  }
  // Until this call only local copies have changed, so cancel or an earlier refusal leaves the
  // game as it was.
  code = game.SetParameters(p, v[0], v[1], v[2], v[3], banker);
  if (code) {
    ShowMsg(Message(code));
    return;
  }
  engine.ClearSummaryRows();
  UpdateMenuChecks(true);
}

void TRuinWin::ShowDataSummary() {
  ColumnCount = game.SummaryColumns();
  TSimWin::ShowDataSummary();
}

void TRuinWin::CmMaxGames() {
  std::string text = std::to_string(game.maxGamesLimit);
  bool on = game.maxGamesOn;
  if (InputOneChk(kStrInput, kStrMaxLength, text, 30, &on) != ui::kIdOk) return;
  int limit = 0, sign = 0;
  // The limit is checked even when the box is off, so unreadable text is refused in both cases.
  if (simcore::ParseBound(text, limit, sign, -2147483647, 2147483647, 0) != 0) {
    ShowMsg(msg::OutOfBounds);
    return;
  }
  game.SetMaxGames(on, limit);
  UpdateMenuChecks(true);
}

void TRuinWin::UpdateMenuChecks(bool redrawMenuBar) {
  TSimWin::UpdateMenuChecks(redrawMenuBar);
  if (IsCreated()) CheckMenuItem(kCmSimMaxGames, game.maxGamesOn);
}

std::string TRuinWin::Transcript() const {
  const std::string won = Str(kStrLetterWin), lost = Str(kStrLetterLoss);
  std::string text;
  std::size_t next = 0;
  for (const simcore::Item& it : engine.items) {
    // The 50 spare characters leave room for the line break and the letter added below.
    if (text.size() + 50 > simcore::kTextLimit) break;
    if (it.kind != simcore::kItemGame) continue;
    if (BreakBefore(static_cast<std::size_t>(&it - engine.items.data()), next)) text += "\r\n";
    text += (it.a ? won : lost) + " ";
  }
  return text;
}
