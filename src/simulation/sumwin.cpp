/*
 * Shows a run of random terms as columns of numbers closed by a rule and their sum, and words the
 * result for the caption. LayoutItems measures a cell and leaves its size and the starting point
 * in cursor; DrawItems then walks the engine's items from there. One flag, game.integerTerms,
 * decides whether parameters, captions and dialog texts are handled as whole or real numbers.
 * Loading and saving pass the target, the largest term and the decimals through the game to the
 * settings blocks.
 */
#include "simulation/sumwin.h"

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
constexpr int kStrRandom = 681;
constexpr int kStrIntegerSum = 682;
constexpr int kStrRealSum = 683;
constexpr int kStrTerms = 685;
constexpr int kStrTarget = 686;
constexpr int kStrMaxRandom = 687;
// The red component sits in the lowest byte of a ColorRef.
constexpr ColorRef kRed = 0x000000FF;
constexpr int kTermPoints = 14;

// Text made only of blanks gives an empty string. Otherwise the length is last - first + 1: for "
// 12 " the positions are 2 and 3, so two characters are kept.
std::string Trim(std::string s) {
  const auto a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A typed whole number: false when the text is not one.
bool ReadInt(const std::string& text, long long& value) {
  int v = 0, sign = 0;
  // The bounds fit an int, and value is left untouched when the text is refused.
  if (simcore::ParseBound(text, v, sign, -2147483647, 2147483647, 0) != 0) return false;
  value = v;
  return true;
}

}  // namespace

TRndSumWin::TRndSumWin(ui::Window* parent, std::string_view title, bool integerTerms)
    : TSimWin(parent, title, game), game(integerTerms) {
  menuName = "RNDSMENU";
  helpNames[0] = "RSUMHELP";
  helpNames[1] = "rndsum.ini";
  KindNameId = 684;
  StatNameIds[0] = kStrTerms;
  ColumnTitleIds[4] = kStrTarget;
  ColumnTitleIds[5] = kStrMaxRandom;
  // The target and the largest term are whole numbers just when the terms are.
  ColumnIsInteger[4] = ColumnIsInteger[5] = integerTerms;
  ColumnCount = 6;
  numberFormat.decimals = integerTerms ? 3 : 6;
}

void TRndSumWin::SetupWindow() {
  TSimWin::SetupWindow();
  // The addition is written large and red whatever the settings file held;
  // the font dialog offers the colour.
  fontSlots.color[kItemFontSlot] = kRed;
  fontSlots.pointSize[kItemFontSlot] = kTermPoints;
  // The font's height has to follow the point size at the screen's resolution; changing
  // kTermPoints alters both.
  fontSlots.logFont[kItemFontSlot].height =
      FontHeightForPoints(kTermPoints, ui::GetScreenMetrics().dpiY);
  fontSlots.effects[kItemFontSlot] = 1;
}

void TRndSumWin::LoadSettings() {
  // Starts from the current decimals, so they survive if Restore leaves the local unchanged.
  int decimals = numberFormat.decimals;
  // Values the dialogs would refuse keep the defaults.
  game.Restore(blocks.standard.ints[1], blocks.standard.reals[1], decimals, CopyIt);
  numberFormat.decimals = decimals;
}

void TRndSumWin::StoreSettings() {
  game.Store(blocks.standard.ints[1], blocks.standard.reals[1], numberFormat.decimals, CopyIt);
}

// Goes by the kind of terms: a whole number is written without a decimal point, a real one with
// the window's number format and no padding.
std::string TRndSumWin::CaptionNumber(Real v) const {
  return game.integerTerms ? std::to_string(static_cast<long long>(v))
                           : Trim(FormatWinNumber(v, false));
}

std::string TRndSumWin::MakeCaption(bool completed) const {
  std::string s = Str(kStrRandom) + " " + Str(game.integerTerms ? kStrIntegerSum : kStrRealSum) +
                  "[" + CaptionNumber(game.Target()) + "," + CaptionNumber(game.Largest()) + "] : ";
  if (!completed) return s + Str(kStrAborted);
  // Several trials give the average number of terms; a single one gives its own count.
  if (engine.trialCount > 1)
    return s + Trim(FormatWinNumber(Average(), false)) + " = " + Str(kStrAverage) + " [" +
           Str(kStrTerms) + "]";
  return s + std::to_string(engine.trialValue) + " = " + Str(kStrTerms);
}

void TRndSumWin::LayoutItems(ui::DC& dc) {
  TSimWin::LayoutItems(dc);
  // The target's text plus two blanks sets the cell. If it measures 40 by 16, columns are 49
  // apart, rows 22, and the first column's right edge is at cursor.left + 57.
  const ui::Size t = plotdraw::TextSize(
      *this, dc, game.NumberText(game.Target(), numberFormat.decimals) + "  ", kItemFontSlot);
  cursor.width = t.cx + 9;   // a column
  cursor.height = t.cy + 6;  // a row
  // Terms are right-aligned at x.
  cursor.x = cursor.left + t.cx + 17;
  cursor.y = cursor.top + 8;
}

void TRndSumWin::DrawItems(ui::DC& dc) {
  const int decimals = numberFormat.decimals;
  const ColorRef ink = fontSlots.color[kItemFontSlot];
  const int top = cursor.y;
  int x = cursor.x, y = cursor.y;
  // Terms past the last column are not drawn; the trial still counts them.
  bool room = x <= cursor.right;
  for (const simcore::Item& it : engine.items) {
    if (it.kind != simcore::kItemTerm) continue;
    // An index of 0 or more names a term; a negative one marks the sum, drawn below.
    if (it.a >= 0) {
      const auto i = static_cast<std::size_t>(it.a);
      if (room && i < game.terms.size())
        plotdraw::Text(*this, dc, game.NumberText(game.terms[i], decimals), x, y, -1, -1,
                       kItemFontSlot, ink, nullptr);
      y += cursor.height;
      // Starts a new column when another full row would not fit. With top 8, rows of 22 and bottom
      // 100, terms stand at 8, 30, 52 and 74; the next would begin at 96 and end at 118, so it
      // moves on.
      if (y + cursor.height > cursor.bottom) {
        x += cursor.width;
        y = top;
        if (x > cursor.right) room = false;
      }
      continue;
    }
    // Once the columns have run out of width there is no place for the rule and the sum either.
    if (!room) return;
    // With rows of 24 the rule lies 2 pixels below y and the sum starts 6 below, which keeps the
    // two apart.
    const int ruleY = y + cursor.height / 12;
    plotdraw::PixelLine(*this, dc, {x - cursor.width, ruleY}, {x, ruleY}, PenSpec{0, 1, 0});
    plotdraw::Text(*this, dc, game.NumberText(game.sum, decimals), x, y + cursor.height / 4, -1, -1,
                   kItemFontSlot, ink, nullptr);
  }
}

void TRndSumWin::EditParameters() {
  const bool ints = game.integerTerms;
  std::string target = ints ? std::to_string(game.intTarget) : FieldText(game.realTarget, 4);
  std::string largest = ints ? std::to_string(game.intMax) : FieldText(game.realMax, 4);
  // ReadField receives the text as first shown and the stored value along with the typed text,
  // which lets it tell an untouched field from an edited one.
  const std::string shownTarget = target, shownLargest = largest;
  TInp2Dlg dlg(this, Str(kStrInput), "TWOINPUT", Str(kStrTarget), Str(kStrMaxRandom), &target,
               &largest, 40);
  if (dlg.Execute() != ui::kIdOk) return;
  MsgCode code = 0;
  if (ints) {
    long long t = 0, m = 0;
    // Both texts must parse before the game is asked, so an unreadable one changes neither
    // parameter.
    code = ReadInt(target, t) && ReadInt(largest, m) ? game.SetIntParameters(t, m)
                                                     : simcore::kCodeOutOfBounds;
  } else {
    Real t = 0, m = 0;
    code = ReadField(target, shownTarget, game.realTarget, t);
    if (code == 0) code = ReadField(largest, shownLargest, game.realMax, m);
    // A field that cannot be read shows its own message and leaves before the setter; a refusal by
    // the setter falls to the common message at the end.
    if (code != 0) {
      ShowMsg(LangDisplayCode(code));
      return;
    }
    code = game.SetRealParameters(t, m);
  }
  if (code) ShowMsg(msg::OutOfBounds);
}
