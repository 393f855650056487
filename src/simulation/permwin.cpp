/*
 * Shows a random permutation as a grid of numbers and names, captions and tabulates the statistics
 * of its cycles. A run leaves the numbers in engine.items; LayoutItems measures one cell and
 * places the cursor, and DrawItems then walks the items, moving that shared cursor from cell to
 * cell. LayoutItems also leaves the row length in perRow_, which Transcript needs to break its
 * lines, so a layout has to come before the transcript. PlainStatName supplies the wording for
 * menu, caption and waiting mode alike.
 */
#include "simulation/permwin.h"

#include <algorithm>

#include "core/msgcodes.h"
#include "core/numbers.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "graphics/plotdraw.h"
#include "platform/msgbox.h"

namespace {

constexpr int kStrAborted = 200;
constexpr int kStrAverage = 255;
constexpr int kStrWaitUntil = 370;
constexpr int kStrWait = 393;
constexpr int kStrSequenceLength = 702;
constexpr int kStrLength = 788;
constexpr int kStrMaxLength = 869;
constexpr int kStrFixedPoints = 710;
constexpr int kStrCyclesOfLength = 944;
constexpr int kStrCycles = 945;
constexpr int kRoleText = 8;
constexpr int kRoleFixed = 9;

std::string Trim(std::string s) {
  const auto a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}

}  // namespace

TPermWin::TPermWin(ui::Window* parent, std::string_view title) : TSimWin(parent, title, game) {
  menuName = "PERMMENU";
  helpNames[0] = "PERMHELP";
  helpNames[1] = "perm.ini";
  KindNameId = 709;
  StatNameIds[0] = kStrFixedPoints;
  StatNameIds[1] = kStrCycles;
  StatNameIds[2] = kStrMaxLength;
  ColumnTitleIds[4] = kStrLength;
  ColumnIsInteger[4] = true;
  ColumnCount = 5;
  numberFormat.decimals = 3;
  colorRoles[kRoleText] = 0;
  colorRoles[kRoleFixed] = 4;
}

const ui::MessageMapBase& TPermWin::Map() {
  static const ui::MessageMap<TPermWin> map(&TSimWin::Map(),
                                            {
                                                {kCmSimCycleLengths, &TPermWin::CmCycleLengths},
                                                {kCmSimCycleLengths, &TPermWin::CeCycleLengths},
                                            });
  return map;
}

void TPermWin::LoadSettings() {
  const IntBlock& b = blocks.standard.ints[1];
  // Slots 0 and 1 hold the size and the copy switch, in the order StoreSettings writes them; the
  // two methods must change together.
  game.SetParameters(simcore::PermGame::RestoredSize(b[0]));
  CopyIt = b[1] != 0;
}

void TPermWin::StoreSettings() {
  IntBlock& b = blocks.standard.ints[1];
  b[0] = game.permSize;
  b[1] = CopyIt;
}

std::string TPermWin::PlainStatName() const {
  switch (game.statIndex) {
    case 0:
      // A cycle of length 1 is a fixed point, so k = 1 takes that name; k = 3 gives the cycles
      // string followed by [3].
      return game.statParam[0] == 1
                 ? Str(kStrFixedPoints)
                 : Str(kStrCycles) + "[" + std::to_string(game.statParam[0]) + "]";
    case 1:
      return Str(kStrCycles);
    default:
      return Str(kStrMaxLength);
  }
}

std::string TPermWin::StatName() const {
  const std::string name = PlainStatName();
  if (game.trialMode != simcore::kWaitUntil) return name;
  // Waiting for the value 2 three times reads as the wait string, then [2=name (3X)]; a count of 1
  // adds no bracket of its own.
  return Str(kStrWait) + " [" + std::to_string(game.valueAwaited) + "=" + name +
         (game.howManyTimes > 1 ? " (" + std::to_string(game.howManyTimes) + "X)" : "") + "]";
}

void TPermWin::SelectStat(int i) {
  if (i != 0) {
    TSimWin::SelectStat(i);
    return;
  }
  // Cycles of length k: k is asked every time the statistic is chosen.
  const int oldK = game.statParam[0];
  // Cancel and refusal both end here with the old statistic still chosen; AskBound has already
  // shown any message.
  if (AskBound(0, 1, game.permSize, kStrCyclesOfLength, 0) != 0) return;
  // A new k is a new statistic: its results and summary start afresh.
  if (game.statIndex == 0 && game.statParam[0] != oldK) game.statIndex = -1;
  TSimWin::SelectStat(0);
  game.SetStatRange();
  UpdateMenuChecks(true);
}

std::string TPermWin::MakeCaption(bool completed) const {
  const std::string s = BeginCaption() + std::to_string(game.permSize) + "] : ";
  if (!completed) return s + Str(kStrAborted);
  // In a waiting mode the trial value is the number of permutations drawn.
  if (game.trialCount > 1)
    return s + Trim(FormatFixed(Average(), 8, 4)) + " = " + Str(kStrAverage) + " [" + StatName() +
           "]";
  return s + std::to_string(game.trialValue) + " = " + StatName();
}

void TPermWin::LayoutItems(ui::DC& dc) {
  TSimWin::LayoutItems(dc);
  const ui::Size t = plotdraw::TextSize(*this, dc, std::to_string(game.permSize), kItemFontSlot);
  // The largest number has the most digits, so its size serves as the cell for all. The gaps are
  // integer tenths and vanish for a cell under 10 pixels.
  cursor.width = t.cx + 6;
  cursor.height = t.cy + 4;
  cursor.gap = cursor.width / 10;
  cursor.vgap = cursor.height / 10;
  cursor.x = cursor.left;
  cursor.y = cursor.top + cursor.height;
  // The numbers a row holds, for the transcript's lines.
  int count = 0;
  // Steps as DrawItems does: with left 0, right 100, width 30 and gap 3 the cells start at 3, 36
  // and 69, which makes three a row.
  for (int x = cursor.left + cursor.gap; x + cursor.width <= cursor.right;
       x += cursor.width + cursor.gap)
    ++count;
  // A window too narrow for one cell still counts 1; with 0 Transcript would never break after its
  // first number.
  perRow_ = std::max(1, count);
}

void TPermWin::DrawItems(ui::DC& dc) {
  for (const simcore::Item& it : engine.items) {
    if (it.kind != simcore::kItemPermValue) continue;
    // A value of 0 is a blank cell: it moves the cursor without a row check, which the next number
    // makes.
    if (it.a == 0) {
      cursor.x += cursor.width + cursor.gap;
      continue;
    }
    cursor.x += cursor.gap;
    if (cursor.x + cursor.width > cursor.right) {
      cursor.y += cursor.height + cursor.vgap;
      cursor.x = cursor.left + cursor.gap;
    }
    // Rows below the window are not drawn.
    if (cursor.y + cursor.vgap > cursor.bottom) {
      cursor.y = cursor.bottom;
      return;
    }
    plotdraw::Text(*this, dc, std::to_string(it.a), cursor.x + cursor.width / 2,
                   cursor.y + cursor.vgap, 0, 1, kItemFontSlot,
                   RoleColor(it.b ? kRoleFixed : kRoleText), nullptr);
    cursor.x += cursor.width;
  }
}

std::string TPermWin::Transcript() const {
  // Room for the digits, a star and at least one blank: for n = 100 the width is 5, and *37 gets
  // two blanks in front.
  const std::size_t width = std::to_string(game.permSize).size() + 2;
  std::string text;
  int inRow = 0;
  for (const simcore::Item& it : engine.items) {
    if (it.kind != simcore::kItemPermValue || it.a == 0) continue;
    if (text.size() + 50 > simcore::kTextLimit) break;
    if (inRow == perRow_) {
      text += "\r\n";
      inRow = 0;
    }
    // A fixed point is marked.
    std::string number = it.b ? "*" : "";
    number += std::to_string(it.a);
    if (number.size() < width) number.insert(0, width - number.size(), ' ');
    text += number;
    ++inRow;
  }
  return text + "\r\n";
}

void TPermWin::EditParameters() {
  std::string text = std::to_string(game.permSize);
  const std::string prompt =
      Str(kStrSequenceLength) + " [ < " + std::to_string(simcore::kMaxPermSize) + " ]";
  TInpDlg dlg(this, Str(kStrInput), prompt, &text, 21);
  if (dlg.Execute() != ui::kIdOk) return;
  int n = 0, sign = 0;
  if (simcore::ParseBound(text, n, sign, simcore::kMinPermSize, simcore::kMaxPermSize, 0) != 0 ||
      game.SetParameters(n) != 0) {
    ShowMsg(msg::OutOfBounds);
    return;
  }
  UpdateMenuChecks(true);
}

void TPermWin::UpdateMenuChecks(bool redrawMenuBar) {
  if (IsCreated()) {
    // PlainStatName is used because StatName would add the waiting words a second time in waiting
    // mode.
    SetMenuItemText(
        kCmSimTrialFirst + 1,
        Str(kStrWaitUntil) + " " + std::to_string(game.valueAwaited) + " = " + PlainStatName());
    // The resource has the item inactive; with its text it becomes usable.
    EnableMenuItem(kCmSimTrialFirst + 1, true);
    SetMenuItemText(kCmSimStatFirst, StatMenuText(1, kStrCyclesOfLength, "", false, 0));
  }
  TSimWin::UpdateMenuChecks(redrawMenuBar);
}

MsgCode TPermWin::ShowRunFrequencies() {
  // With no lengths yet the code goes back to the caller before any window or stem changes.
  if (!game.HasCycleLengths()) return msg::NothingToShow;
  RunFreqStem = Str(kStrLength);
  const simcore::FrequencyTable t =
      simcore::BuildLengthTable(game.CycleLengths(), 1, game.LongestShown());
  FillStatWindow(RunFreqWindow, t, RunFreqStem + ".fma", Str(kStrLength), true);
  UpdateMenuChecks(true);
  return 0;
}

void TPermWin::CmCycleLengths() {
  ShowCode(*this, ShowRunFrequencies());
}
