// The simulations' picture: the dice, coins, candies and rolls of the last
// run, and the result line of a print or an export.
#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "framework/string_ids.h"
#include "graphics/plotdraw.h"
#include "platform/dc.h"
#include "simulation/simwin.h"

namespace {

constexpr int kStrComeOut = 720;
constexpr int kStrStatHint = 199;
// Roles 7 and 9 fill the coins of letters 1 and 2; role 7 also fills the dice, and role 8 colours
// both their pips and their numerals.
constexpr int kRoleFace = 7;
constexpr int kRolePips = 8;
constexpr int kRoleSecond = 9;
// The palette entries of the candy colours: red, green, brown, yellow,
// orange, blue.
constexpr std::array<int, 6> kCandyPalette{4, 5, 10, 3, 8, 17};

}  // namespace

// --- Drawing ---

int TSimWin::DrawPicture(ui::DC& dc) {
  if (drawWidth <= 9 || drawHeight <= 9) return 0;
  // The order matters: the layout sets the cursor that DrawItems then moves along, and the breaks
  // of the previous drawing must be dropped first, or every repaint would append a second set to
  // rowBreaks.
  LayoutItems(dc);
  rowBreaks.clear();
  drawingItem = 0;
  DrawItems(dc);
  // The screen shows the result in the window's caption; a page or a
  // file has none, so it carries the result as a line of its own.
  if ((printing || metafileMode || Exporting()) && ShowResult)
    plotdraw::Text(*this, dc, ResultCaption, drawWidth - 10, drawHeight - 10, -1, 1, 0, ui::kBlack,
                   nullptr);
  // The hint belongs to the screen alone, and only after more than one trial has left summary
  // rows. It is drawn last, over the items, so a simulation whose items start at the top left
  // needs its own HintPlace.
  if (!printing && !metafileMode && !Exporting() && !engine.summaryRows.empty() &&
      engine.trialCount > 1) {
    const ColorRef back = RoleFill(0);
    const std::string hint = Str(kStrStatHint);
    const ui::Point at = HintPlace(dc, plotdraw::TextSize(*this, dc, hint, 0));
    plotdraw::Text(*this, dc, hint, at.x, at.y, 1, -1, 0, PaletteColor(0), &back);
  }
  return 0;
}

ui::Point TSimWin::HintPlace(ui::DC& dc, ui::Size size) {
  (void)dc;
  (void)size;
  return {10, 10};
}

// The page number is ignored: a vector export runs the same drawing code as the screen, and
// helpers such as Disc send their shapes to the export sink instead.
bool TSimWin::DrawSvgPage(ui::DC& dc, int page) {
  (void)page;
  DrawPicture(dc);
  return true;
}

bool TSimWin::DrawEpsPage(ui::DC& dc, int page) {
  (void)page;
  DrawPicture(dc);
  return true;
}

void TSimWin::FontChanged(int n) {
  TBasWin::FontChanged(n);
  // Item sizes are measured from this font slot, so a change to it needs a new layout and not just
  // new text.
  if (n == kItemFontSlot) RepaintPicture();
}

// Sets only the bounds. Item size, gaps and the starting x and y keep their old values unless an
// override sets them, for example through LayoutDice, which reads these bounds and so must come
// after.
void TSimWin::LayoutItems(ui::DC& dc) {
  cursor.left = 0;
  cursor.top = 0;
  cursor.right = drawWidth;
  cursor.bottom = drawHeight;
  (void)dc;
}

void TSimWin::LayoutDice(ui::DC& dc) {
  // The die's side is a whole number of pip units, 10 for a 3 by 3 grid or 16 for a 5 by 5 one, so
  // pips land on exact pixels. With a digit 13 pixels wide and 6 faces, 32 is rounded up to 40,
  // giving a pip unit of 4 and a gap of 12.
  const int g = engine.poolSize <= 9 ? 10 : 16;
  const ui::Size six = plotdraw::TextSize(*this, dc, "6", kItemFontSlot);
  int size = static_cast<int>(2.5 * six.cx);
  size = (size + g - 1) / g * g;
  if (size < g) size = g;
  cursor.width = cursor.height = size;
  cursor.gap = cursor.vgap = size * 3 / 10;
  cursor.pipUnit = size / g;
  cursor.x = cursor.left;
  cursor.y = cursor.top + cursor.gap;
}

void TSimWin::Disc(ui::DC& dc, int x, int y, int d, ColorRef fill, bool outline) {
  if (Exporting() && exportSink) {
    const ui::Point c{x + d / 2, y + d / 2};
    const ColorRef black = ui::kBlack;
    if (svgExport) exportSink->SvgCircle(c, d / 2, &fill, outline ? &black : nullptr, 1, 0);
    if (epsExport)
      exportSink->EpsCirclePixels(c, d / 2, 1, &fill, outline ? &black : nullptr, false);
    return;
  }
  // Without an outline the pen takes the fill colour, so the disc keeps the same size but shows no
  // border.
  const ui::Pen oldPen = dc.SelectPen(outline ? ui::Pen{ui::kBlack, 1} : ui::Pen{fill, 1});
  const ui::Brush oldBrush = dc.SelectBrush(ui::Brush::SolidOf(fill));
  dc.Ellipse(x, y, x + d + 1, y + d + 1);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

void TSimWin::DrawDie(ui::DC& dc, int face) {
  const int s = cursor.width;
  plotdraw::Rect(*this, dc, {cursor.x, cursor.y, cursor.x + s + 1, cursor.y + s + 1},
                 RoleFill(kRoleFace), ui::kBlack, 1, false);
  // The pattern is read as pairs of digits, row then column, counted from 1; an unpaired last
  // character is ignored.
  const std::string pips = simcore::PipPattern(face, engine.poolSize <= 9);
  const int u = cursor.pipUnit;
  for (std::size_t i = 0; i + 1 < pips.size(); i += 2) {
    const int r = pips[i] - '0', c = pips[i + 1] - '0';
    // Centres lie at 2, 5 and 8 units, and at 11 and 14 on the larger grid. With radius 1 this
    // leaves one unit free at each edge and between neighbouring pips.
    const int cx = cursor.x + (3 * c - 1) * u, cy = cursor.y + (3 * r - 1) * u;
    Disc(dc, cx - u, cy - u, 2 * u, RoleColor(kRolePips), false);
  }
}

void TSimWin::DrawValue(ui::DC& dc, int value) {
  // A zero is a blank place: it moves the cursor on without drawing or wrapping, and the next
  // value does the wrap test.
  if (value == 0) {
    cursor.x += cursor.width + cursor.gap;
    return;
  }
  cursor.x += cursor.gap;
  // With width 40, gap 12 and a right edge of 200, dice start at 12, 64 and 116; a fourth at 168
  // would need 220, so it moves to the next row.
  if (cursor.right < cursor.x + cursor.width + cursor.gap) {
    NoteRowBreak();
    cursor.y += cursor.height + cursor.vgap;
    cursor.x = cursor.left + cursor.gap;
  }
  // Parking y at the bottom edge makes the following items fail this test too, so nothing is drawn
  // partly below the picture.
  if (cursor.y + cursor.height > cursor.bottom) {
    cursor.y = cursor.bottom;
    return;
  }
  const bool pips = !Numerals && engine.simKind == 0 && engine.poolSize <= 25;
  if (pips) {
    DrawDie(dc, value);
  } else {
    plotdraw::Rect(*this, dc,
                   {cursor.x, cursor.y, cursor.x + cursor.width, cursor.y + cursor.height},
                   RoleFill(kRoleFace), ui::kBlack, 1, false);
    plotdraw::Text(*this, dc, std::to_string(value), cursor.x + cursor.width / 2,
                   cursor.y + cursor.height / 2, 0, 0, kItemFontSlot, RoleColor(kRolePips),
                   nullptr);
  }
  cursor.x += cursor.width;
}

void TSimWin::DrawCoin(ui::DC& dc, int letter) {
  cursor.x += cursor.gap;
  if (cursor.right < cursor.x + cursor.height) {
    NoteRowBreak();
    cursor.y += cursor.height + cursor.vgap;
    cursor.x = cursor.left + 2 * cursor.gap;
  }
  if (cursor.y + cursor.height > cursor.bottom) {
    cursor.y = cursor.bottom;
    return;
  }
  // Letter 0 is drawn as a disc with the background role's fill, so it still takes up a coin's
  // place.
  const ColorRef fill = letter == 1   ? RoleFill(kRoleFace)
                        : letter == 2 ? RoleFill(kRoleSecond)
                                      : RoleFill(0);
  Disc(dc, cursor.x, cursor.y, cursor.height, fill, true);
  plotdraw::Text(*this, dc, CoinLetters[static_cast<std::size_t>(std::clamp(letter, 0, 2))],
                 cursor.x + cursor.height / 2, cursor.y + cursor.height / 2, 0, 0, kItemFontSlot,
                 ui::kBlack, nullptr);
  cursor.x += cursor.height;
}

void TSimWin::DrawCandy(ui::DC& dc, int colour) {
  // Negative colours are blanks and must leave here, because the remainder below would otherwise
  // give a negative palette index. Colours from 6 up repeat the palette.
  if (colour < 0) {
    cursor.x += cursor.width;
    return;
  }
  cursor.x += cursor.gap;
  if (cursor.x + cursor.height > cursor.right) {
    NoteRowBreak();
    cursor.y += cursor.height + cursor.vgap;
    cursor.x = cursor.left + cursor.gap;
  }
  if (cursor.y + cursor.height > cursor.bottom) {
    cursor.y = cursor.bottom;
    return;
  }
  Disc(dc, cursor.x, cursor.y, cursor.height,
       FillColor(kCandyPalette[static_cast<std::size_t>(colour % 6)]), false);
  plotdraw::Text(*this, dc, "n", cursor.x + cursor.height / 2, cursor.y + cursor.height / 2, 0, 0,
                 kItemFontSlot, ui::kWhite, nullptr);
  cursor.x += cursor.height;
}

void TSimWin::DrawRoll(ui::DC& dc, int die1, int die2, int index) {
  const int s = cursor.width;
  // Roll 0 stands beside its label on the first line and never wraps; the later rolls flow in rows
  // beneath it.
  if (index == 0) {
    const std::string text = Str(kStrComeOut) + ":";
    const ui::Rect box =
        plotdraw::Text(*this, dc, text, cursor.left + s / 2, cursor.y + cursor.gap, 1, -1,
                       kItemFontSlot, fontSlots.color[kItemFontSlot], nullptr);
    cursor.x = cursor.left + box.Width() + s;
    cursor.y = cursor.top + s / 2;
  } else if (cursor.right < cursor.x + 2 * s + cursor.gap) {
    cursor.y += s + 2 * cursor.vgap;
    cursor.x = cursor.left + s / 2;
  }
  if (cursor.y + s > cursor.bottom) {
    cursor.y = cursor.bottom;
    return;
  }
  DrawDie(dc, die1);
  cursor.x += s + cursor.gap;
  DrawDie(dc, die2);
  // Steps over the second die plus one die's width of space, which keeps pairs apart: with s 40
  // and gap 12, pairs start 132 pixels apart.
  cursor.x += 2 * s;
  if (index == 0) {
    cursor.y += 2 * s;
    cursor.x = cursor.left + s / 2;
  }
}

void TSimWin::DrawItems(ui::DC& dc) {
  for (const simcore::Item& it : engine.items) {
    // The index comes from the element's address, so the loop variable must stay a reference. It
    // is set before the drawing call because NoteRowBreak stores it.
    drawingItem = static_cast<std::size_t>(&it - engine.items.data());
    switch (it.kind) {
      case simcore::kItemValue:
        DrawValue(dc, it.a);
        break;
      case simcore::kItemCoin:
        DrawCoin(dc, it.a);
        break;
      case simcore::kItemCandy:
        DrawCandy(dc, it.a);
        break;
      case simcore::kItemRoll:
        DrawRoll(dc, it.a, it.b, it.c);
        break;
    }
  }
}

std::string TSimWin::Transcript() const {
  // Two more than the digits of the pool size: 3 for 6 faces, 4 for 20.
  const int width = static_cast<int>(std::to_string(engine.poolSize).size()) + 2;
  return simcore::TranscriptText(engine.items, width,
                                 CoinLetters[0] + CoinLetters[1] + CoinLetters[2], rowBreaks);
}

void TSimWin::LayOutForTranscript() {
  if (drawWidth <= 9 || drawHeight <= 9) return;
  // The scratch bitmap has the window's size, so the rows wrap as on the screen; the drawing
  // itself is discarded and only rowBreaks is kept.
  ui::Bitmap scratch(drawWidth, drawHeight);
  ui::BitmapDC dc(scratch);
  DrawPicture(dc);
}

// Callers must ask in ascending order of i with the same next. With breaks 4 and 9, item 3 gives
// false, item 4 true, and item 5 moves next on to 9 and gives false.
bool TSimWin::BreakBefore(std::size_t i, std::size_t& next) const {
  while (next < rowBreaks.size() && rowBreaks[next] < i) ++next;
  return next < rowBreaks.size() && rowBreaks[next] == i;
}
