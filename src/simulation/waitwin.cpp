/*
 * Runs the window side of five waiting-time simulations: it draws one trial's items as a flowing
 * grid of labelled cells, builds the caption and transcript, and moves parameters between dialogs,
 * settings blocks and games. TWaitWin holds the common part and reaches each window's own labels,
 * widths and parameters through virtual calls. LayoutItems must run before DrawItems, because it
 * sets the cell size, the gaps and the row start that NextCell then works with. New parameters go
 * through a game's SetParameters, where a nonzero code means they were refused.
 */
#include "simulation/waitwin.h"

#include <algorithm>

#include "core/msgcodes.h"
#include "core/numbers.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "graphics/plotdraw.h"
#include "interp/funclang.h"
#include "platform/msgbox.h"

namespace {

constexpr int kStrAborted = 200;
constexpr int kStrAverage = 255;
constexpr int kStrCards = 351;
constexpr int kStrAces = 690;
constexpr int kStrDeckSize = 207;
constexpr int kStrFaces = 646;
constexpr int kStrNumValues = 645;
constexpr int kStrPrizes = 779;
constexpr int kStrWaitForAll = 780;
constexpr int kStrAtoms = 706;
constexpr int kStrSurvival = 707;

// Strips leading blanks only, such as the padding of a fixed-width number; trailing blanks stay. A
// text of nothing but blanks comes back empty.
std::string Trim(std::string s) {
  const auto a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}

// A typed whole number: false when the text is not one.
bool ReadInt(const std::string& text, long long& value) {
  // ParseBound also reports a sign, which is not needed here. On failure value is left as the
  // caller set it; on success the int is widened for the SetParameters calls.
  int v = 0, sign = 0;
  if (simcore::ParseBound(text, v, sign, -2147483647, 2147483647, 0) != 0) return false;
  value = v;
  return true;
}

}  // namespace

// ------------------------------------------------------------------ family

TWaitWin::TWaitWin(ui::Window* parent, std::string_view title, simcore::TrialEngine& e)
    : TSimWin(parent, title, e) {
  // The engine reference is a member of the derived window and is constructed after this base, so
  // nothing here may use it yet. The defaults below can be replaced by a derived constructor,
  // which runs later.
  numberFormat.decimals = 3;
  colorRoles[7] = 12;
  colorRoles[8] = 0;
}

// Slots of the integer block: the stored parameters first, then CopyIt at index storedCount_. With
// two parameters CopyIt is b[2], with one it is b[1]. StoreSettings must write the same slots.
void TWaitWin::LoadSettings() {
  const IntBlock& b = blocks.standard.ints[1];
  // Refused stored values keep the defaults.
  SetStored(b[0], storedCount_ > 1 ? b[1] : 0);
  CopyIt = b[static_cast<std::size_t>(storedCount_)] != 0;
}

// Mirror of LoadSettings. The second value of Stored is written only when storedCount_ is above 1,
// since otherwise b[1] belongs to CopyIt.
void TWaitWin::StoreSettings() {
  IntBlock& b = blocks.standard.ints[1];
  const auto [a, c] = Stored();
  b[0] = a;
  if (storedCount_ > 1) b[1] = c;
  b[static_cast<std::size_t>(storedCount_)] = CopyIt;
}

// Puts the parameters in brackets and ends in one of three ways: aborted, the average of several
// trials, or the value of a single one. A deck of 52 with 4 aces and a trial value of 13 gives
// "[52 , 4] : 13 = " and the statistic's name.
std::string TWaitWin::MakeCaption(bool completed) const {
  // Kind 18 takes its own title instead of BeginCaption. Both branches must end inside an open
  // bracket, which the "] : " after the parameters closes.
  std::string s = (engine.simKind == 18 ? Str(kStrWaitForAll) + " [" : BeginCaption()) +
                  CaptionParameters() + "] : ";
  if (!completed) return s + Str(kStrAborted);
  if (engine.trialCount > 1)
    return s + Trim(FormatFixed(Average(), 8, 4)) + " = " + Str(kStrAverage) + " [" + StatName() +
           "]";
  return s + std::to_string(engine.trialValue) + " = " + StatName();
}

// Builds the text from the engine's items, not from the picture, and skips items whose label is
// empty.
std::string TWaitWin::Transcript() const {
  std::string text;
  std::size_t next = 0;
  for (const simcore::Item& it : engine.items) {
    // Stops 50 characters short of the limit, which leaves room for a line break, a padded label
    // and its blank.
    if (text.size() + 50 > simcore::kTextLimit) break;
    std::string label = ItemLabel(it);
    if (label.empty()) continue;
    // The item's index comes from its address, so the loop must run over references into
    // engine.items; a copy would give a meaningless difference. It is the same index that NextCell
    // puts into drawingItem.
    if (BreakBefore(static_cast<std::size_t>(&it - engine.items.data()), next)) text += "\r\n";
    // Right-aligns the label. With 100 atoms LabelWidth is 4, so "7" gets three blanks in front.
    if (static_cast<int>(label.size()) < LabelWidth())
      label.insert(0, static_cast<std::size_t>(LabelWidth()) - label.size(), ' ');
    text += label + " ";
  }
  return text;
}

// Adds the gap before a cell and wraps when the cell would cross the right edge. It does not add
// the cell's own width: the caller does that after drawing.
bool TWaitWin::NextCell(const simcore::Item& it, int advance) {
  // Set before NoteRowBreak, which is given no item of its own.
  drawingItem = static_cast<std::size_t>(&it - engine.items.data());
  cursor.x += cursor.gap;
  if (cursor.x + advance > cursor.right) {
    NoteRowBreak();
    cursor.y += cursor.height + cursor.vgap;
    // A wrapped row gets no gap added here, so rowStart_ must already contain it.
    cursor.x = rowStart_;
  }
  if (cursor.y + cursor.height > cursor.bottom) {
    // Pinning y to the bottom makes later calls fail too, so the drawing loops can simply continue
    // instead of breaking off.
    cursor.y = cursor.bottom;
    return false;
  }
  return true;
}

namespace {

// A card of the first-ace and repetition windows with its label.
void DrawCard(TSimWin& w, ui::DC& dc, const ItemCursor& c, const std::string& label) {
  // The label is centred across the card and sits in its upper part. A card 50 high with a vgap of
  // 3 has its label 3 + 12 = 15 pixels below the top.
  plotdraw::Rect(w, dc, {c.x, c.y, c.x + c.width, c.y + c.height}, w.RoleFill(7), ui::kBlack, 1,
                 false);
  plotdraw::Text(w, dc, label, c.x + c.width / 2, c.y + c.vgap + c.height / 4, 0, -1, kItemFontSlot,
                 w.RoleColor(8), nullptr);
}

// Card sizes of a deck labelled up to `largest`; `tall` is the height per
// three widths.
void LayoutCards(TSimWin& w, ui::DC& dc, ItemCursor& c, int largest, int heightNum, int heightDen) {
  // One size serves every card, measured from the largest label. A label 21 pixels wide gives a
  // width of 30; at 5 to 3 the height is 50, and both gaps are 3.
  const ui::Size t = plotdraw::TextSize(w, dc, std::to_string(largest), kItemFontSlot);
  c.width = t.cx + 9;
  c.height = c.width * heightNum / heightDen;
  c.gap = c.vgap = RoundToInt(c.width / 10.0L);
  c.x = c.left - 1;
  c.y = c.top + 2;
}

}  // namespace

// --------------------------------------------------------------- first ace

TFirstAWin::TFirstAWin(ui::Window* parent, std::string_view title) : TWaitWin(parent, title, game) {
  menuName = "ACEMENU";
  helpNames[0] = "ACEHELP";
  helpNames[1] = "ace.ini";
  KindNameId = 688;
  StatNameIds[0] = 689;
  ColumnTitleIds[4] = kStrCards;
  ColumnTitleIds[5] = kStrAces;
  ColumnIsInteger[4] = ColumnIsInteger[5] = true;
  // Deck and aces are both stored, so CopyIt moves to the third slot.
  storedCount_ = 2;
}

std::string TFirstAWin::CaptionParameters() const {
  return std::to_string(game.deck) + " , " + std::to_string(game.aces);
}

void TFirstAWin::LayoutItems(ui::DC& dc) {
  TSimWin::LayoutItems(dc);
  LayoutCards(*this, dc, cursor, game.deck, 5, 3);
  // Includes the gap, because NextCell adds none after a wrap.
  rowStart_ = cursor.left + cursor.gap;
}

void TFirstAWin::DrawItems(ui::DC& dc) {
  for (const simcore::Item& it : engine.items) {
    // The kind is tested first, so an item of another kind takes up no cell.
    if (it.kind != simcore::kItemRankCard || !NextCell(it, cursor.width)) continue;
    DrawCard(*this, dc, cursor, simcore::RankLabel(it.a, game.deck));
    cursor.x += cursor.width;
  }
}

// The dialog and SetParameters take the aces first, while the settings hold the deck first;
// SetStored swaps them.
void TFirstAWin::EditParameters() {
  std::string a = std::to_string(game.aces), d = std::to_string(game.deck);
  TInp2Dlg dlg(this, Str(kStrInput), "TWOINPUT", Str(kStrAces), Str(kStrDeckSize), &a, &d, 20);
  if (dlg.Execute() != ui::kIdOk) return;
  long long av = 0, dv = 0;
  // SetParameters runs only when both texts are whole numbers; otherwise the entry is reported as
  // inconsistent.
  MsgCode code = ReadInt(a, av) && ReadInt(d, dv) ? game.SetParameters(av, dv) : msg::Inconsistent;
  if (code) {
    ShowMsg(code);
    return;
  }
  // Reached only after the new values are accepted: summary rows gathered under the old parameters
  // do not belong with them.
  engine.ClearSummaryRows();
}

// ------------------------------------------------------------------ decay

TBDecWin::TBDecWin(ui::Window* parent, std::string_view title) : TWaitWin(parent, title, game) {
  menuName = "DECAYMENU";
  helpNames[0] = "DECAYHELP";
  helpNames[1] = "bdk.ini";
  KindNameId = 704;
  StatNameIds[0] = 705;
  ColumnTitleIds[4] = kStrAtoms;
  ColumnTitleIds[5] = kStrSurvival;
  // Column 5 holds the survival probability, a fraction, so only column 4 is marked as integer.
  ColumnIsInteger[4] = true;
}

// Does not use the base version, because survival and atoms have to go through one SetParameters
// call together. CopyIt is still at index 1, where the base StoreSettings puts it.
void TBDecWin::LoadSettings() {
  const Real p = blocks.standard.reals[1][0];
  game.SetParameters(p, blocks.standard.ints[1][0]);  // refused: the defaults stay
  CopyIt = blocks.standard.ints[1][1] != 0;
}

void TBDecWin::StoreSettings() {
  TWaitWin::StoreSettings();
  blocks.standard.reals[1][0] = game.survival;
}

std::string TBDecWin::CaptionParameters() const {
  return std::to_string(game.atoms) + " , " + Trim(FormatFixed(game.survival, 5, 3));
}

void TBDecWin::LayoutItems(ui::DC& dc) {
  TSimWin::LayoutItems(dc);
  const ui::Size t = plotdraw::TextSize(*this, dc, std::to_string(game.atoms), kItemFontSlot);
  cursor.width = t.cx + 6;
  cursor.height = t.cy + 2;
  cursor.gap = cursor.width / 10;
  cursor.vgap = cursor.height / 10;
  cursor.x = cursor.left + cursor.width / 2;
  cursor.y = cursor.top + cursor.height / 3;
  // The first row starts at the same x: cursor.x is set without the gap, and NextCell adds it.
  rowStart_ = cursor.left + cursor.width / 2 + cursor.gap;
}

void TBDecWin::DrawItems(ui::DC& dc) {
  for (const simcore::Item& it : engine.items) {
    if (it.kind != simcore::kItemAtoms || !NextCell(it, cursor.width)) continue;
    plotdraw::Text(*this, dc, std::to_string(it.a), cursor.x + cursor.width / 2,
                   cursor.y + cursor.height / 2, 0, 0, kItemFontSlot, RoleColor(8), nullptr);
    cursor.x += cursor.width;
  }
}

void TBDecWin::EditParameters() {
  std::string p = FieldText(game.survival, numberFormat.decimals);
  // Kept from before the dialog, so that ReadField gets the shown text beside the typed one and
  // the unrounded current value.
  const std::string shownP = p;
  std::string n = std::to_string(game.atoms);
  TInp2Dlg dlg(this, Str(kStrInput), "TWOINPUT", Str(kStrSurvival), Str(kStrAtoms), &p, &n, 40);
  if (dlg.Execute() != ui::kIdOk) return;
  Real pv = 0;
  long long nv = 0;
  // Only a code from ReadField goes through LangDisplayCode; the codes of the other two branches
  // are shown as they are.
  MsgCode code = ReadField(p, shownP, game.survival, pv);
  if (code != 0)
    code = LangDisplayCode(code);
  else if (!ReadInt(n, nv))
    code = msg::Inconsistent;
  else
    code = game.SetParameters(pv, nv);
  if (code) {
    ShowMsg(code);
    return;
  }
  engine.ClearSummaryRows();
}

// ------------------------------------------------------------- repetition

TRepWin::TRepWin(ui::Window* parent, std::string_view title) : TWaitWin(parent, title, game) {
  menuName = "REPMENU";
  helpNames[0] = "REPSHELP";
  helpNames[1] = "rep.ini";
  KindNameId = 708;
  StatNameIds[0] = 689;
  ColumnTitleIds[4] = kStrFaces;
  ColumnIsInteger[4] = true;
  // This window has one column of its own, index 4, so the count ends at 5.
  ColumnCount = 5;
}

void TRepWin::LayoutItems(ui::DC& dc) {
  TSimWin::LayoutItems(dc);
  // Cards here are 4 high to 3 wide: a width of 30 gives a height of 40.
  LayoutCards(*this, dc, cursor, game.faces, 4, 3);
  rowStart_ = cursor.left + cursor.gap;
}

void TRepWin::DrawItems(ui::DC& dc) {
  for (const simcore::Item& it : engine.items) {
    if (it.kind != simcore::kItemDrawn || !NextCell(it, cursor.width)) continue;
    DrawCard(*this, dc, cursor, std::to_string(it.a));
    cursor.x += cursor.width;
  }
}

void TRepWin::EditParameters() {
  std::string n = std::to_string(game.faces);
  if (InputOne(kStrInput, kStrFaces, n, 20) != ui::kIdOk) return;
  long long v = 0;
  const MsgCode code = ReadInt(n, v) ? game.SetParameters(v) : msg::OutOfBounds;
  if (code) {
    ShowMsg(code);
    return;
  }
  engine.ClearSummaryRows();
}

// ----------------------------------------------------------- complete set

TCmplWin::TCmplWin(ui::Window* parent, std::string_view title) : TWaitWin(parent, title, game) {
  menuName = "CMPLMENU";
  helpNames[0] = "CMPLHELP";
  helpNames[1] = "cmpl.ini";
  KindNameId = kStrPrizes;
  StatNameIds[0] = 393;
  ColumnTitleIds[4] = kStrPrizes;
  ColumnIsInteger[4] = true;
  ColumnCount = 5;
  // DrawItems uses role 8 for numbers whose item has b zero and role 9 for the others. The records
  // window uses the two the other way round.
  colorRoles[8] = 4;
  colorRoles[9] = 0;
}

void TCmplWin::LayoutItems(ui::DC& dc) {
  TSimWin::LayoutItems(dc);
  // Measures one digit more than the largest number, for instance "501" for 50 prizes, so that the
  // text keeps clear of the round edge.
  const ui::Size t =
      plotdraw::TextSize(*this, dc, std::to_string(game.prizes) + "1", kItemFontSlot);
  cursor.width = t.cx + 6;
  cursor.height = t.cy + 4;
  // A coin is as wide as it is high.
  cursor.height = std::max(cursor.height, cursor.width);
  cursor.gap = cursor.width / 8;
  cursor.vgap = cursor.height / 10;
  cursor.x = cursor.left;
  cursor.y = cursor.top + cursor.height / 10;
  // The first coin lands one gap from the left edge, and wrapped rows start two gaps from it.
  rowStart_ = cursor.left + 2 * cursor.gap;
}

void TCmplWin::DrawItems(ui::DC& dc) {
  for (const simcore::Item& it : engine.items) {
    // The coin's diameter is cursor.height, so the height is also the advance across the row.
    if (it.kind != simcore::kItemDrawn || !NextCell(it, cursor.height)) continue;
    Disc(dc, cursor.x, cursor.y, cursor.height, RoleFill(7), true);
    plotdraw::Text(*this, dc, std::to_string(it.a), cursor.x + cursor.height / 2,
                   cursor.y + cursor.height / 2, 0, 0, kItemFontSlot, RoleColor(it.b ? 9 : 8),
                   nullptr);
    cursor.x += cursor.height;
  }
}

void TCmplWin::EditParameters() {
  std::string n = std::to_string(game.prizes);
  // The range is only prompt text; SetParameters decides what is accepted.
  TInpDlg dlg(this, Str(kStrInput) + " 2 ... 1000", Str(kStrPrizes), &n, 20);
  if (dlg.Execute() != ui::kIdOk) return;
  long long v = 0;
  const MsgCode code = ReadInt(n, v) ? game.SetParameters(v) : msg::OutOfBounds;
  if (code) {
    ShowMsg(code);
    return;
  }
  engine.ClearSummaryRows();
}

// ---------------------------------------------------------------- records

TRecsWin::TRecsWin(ui::Window* parent, std::string_view title) : TWaitWin(parent, title, game) {
  menuName = "RECSMENU";
  helpNames[0] = "RECSHELP";
  helpNames[1] = "recs.ini";
  KindNameId = 699;
  StatNameIds[0] = 700;
  StatNameIds[1] = 701;
  ColumnTitleIds[4] = 702;
  ColumnIsInteger[4] = true;
  ColumnCount = 5;
  // Replaces the base default of 3; the cell width, the labels and LabelWidth all follow this
  // value.
  numberFormat.decimals = 5;
  colorRoles[8] = 4;
  colorRoles[9] = 0;
}

// The middle slot holds the decimals here, so the base layout with CopyIt at index 1 does not fit.
// Decimals outside 0 to 18 are ignored and the current value stays.
void TRecsWin::LoadSettings() {
  const IntBlock& b = blocks.standard.ints[1];
  game.SetParameters(b[0]);
  if (b[1] >= 0 && b[1] <= 18) numberFormat.decimals = b[1];
  CopyIt = b[2] != 0;
}

void TRecsWin::StoreSettings() {
  IntBlock& b = blocks.standard.ints[1];
  b[0] = game.count;
  b[1] = numberFormat.decimals;
  b[2] = CopyIt;
}

void TRecsWin::LayoutItems(ui::DC& dc) {
  TSimWin::LayoutItems(dc);
  // Measures a 1 with the current decimals and two blanks, "1.00000  " for five, so the cells
  // change width with the number format.
  const ui::Size t = plotdraw::TextSize(
      *this, dc, Trim(FormatFixed(1, 0, numberFormat.decimals)) + "  ", kItemFontSlot);
  cursor.width = t.cx + 9;
  cursor.height = t.cy + 6;
  cursor.gap = cursor.width / 10;
  cursor.vgap = cursor.height / 10;
  cursor.x = cursor.left;
  cursor.y = cursor.top + cursor.height / 3;
  rowStart_ = cursor.left + cursor.gap;
}

void TRecsWin::DrawItems(ui::DC& dc) {
  for (const simcore::Item& it : engine.items) {
    if (it.kind != simcore::kItemUniform || !NextCell(it, cursor.width)) continue;
    // The item carries an index into shownValues, not the value itself. A negative index turns
    // into a huge size_t, so the one comparison rejects it as well.
    const auto i = static_cast<std::size_t>(it.a);
    if (i >= game.shownValues.size()) continue;
    plotdraw::Text(*this, dc, Trim(FormatFixed(game.shownValues[i], 0, numberFormat.decimals)),
                   cursor.x + cursor.width / 2, cursor.y + cursor.height / 2, 0, 0, kItemFontSlot,
                   RoleColor(it.b ? 8 : 9), nullptr);
    cursor.x += cursor.width;
  }
}

// An item without a shown value gives an empty label, which Transcript leaves out. With five
// decimals LabelWidth is 9, so "*0.91234" gets one blank in front and an unmarked value two, which
// keeps the digits in line.
std::string TRecsWin::ItemLabel(const simcore::Item& it) const {
  const auto i = static_cast<std::size_t>(it.a);
  if (it.kind != simcore::kItemUniform || i >= game.shownValues.size()) return {};
  // A record is marked.
  std::string text = it.b ? "*" : "";
  return text.append(Trim(FormatFixed(game.shownValues[i], 0, numberFormat.decimals)));
}

void TRecsWin::EditParameters() {
  std::string n = std::to_string(game.count);
  if (InputOne(kStrInput, kStrNumValues, n, 20) != ui::kIdOk) return;
  long long v = 0;
  const MsgCode code = ReadInt(n, v) ? game.SetParameters(v) : msg::OutOfBounds;
  if (code) {
    ShowMsg(code);
    return;
  }
  engine.ClearSummaryRows();
}
