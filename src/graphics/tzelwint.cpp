/*
 * Keeps two lists of text labels on a graph window and lets the user edit, drag, draw, store and
 * export them. A text's top-left corner (xmin, ymax) is stored relative to its tie, so code that
 * needs its place takes a copy through TieToWorld, and a new corner goes back through WorldToTie.
 * Drawing on the screen measures each visible text and writes its far edges back, and the hit test
 * takes its sizes from those edges. The view-changing overrides let the base window change first
 * and then rescale the texts from the old half widths to the new.
 */
#include "graphics/tzelwint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "core/numbers.h"
#include "graphics/textdlg.h"
#include "platform/msgbox.h"
#include "platform/resources.h"

namespace {

constexpr int kStrCareful = 2;  // "careful!"

// A pixel length from world units, truncated as the hit test wants it and
// held inside the device range.
int PixelLength(Real units, Real pixelsPerUnit) {
  const Real v = units * pixelsPerUnit;
  // The comparison is negated so that a NaN also ends here, instead of reaching the cast, where it
  // would be undefined.
  if (!(v > -ui::kMaxCoord)) return -ui::kMaxCoord;
  if (!(v < ui::kMaxCoord)) return ui::kMaxCoord;
  return static_cast<int>(v);
}

// The dialog's small random drop below the window's corner, so that texts
// edited one after another do not open at exactly the same place. It has
// its own generator: the program's seeded one drives the simulations, and
// opening a dialog must not shift their streams.
int DialogDrop() {
  static std::minstd_rand gen{std::random_device{}()};
  // The remainder runs from 0 to 5, so the drop is one of 0, 10, 20, 30, 40 or 50.
  return 10 * static_cast<int>(gen() % 6);
}

}  // namespace

TZELWint::TZELWint(ui::Window* parent, std::string_view title) : TGridWin(parent, title) {}

TZELWint::~TZELWint() = default;

const ui::MessageMapBase& TZELWint::Map() {
  static const ui::MessageMap<TZELWint> map(&TGridWin::Map(),
                                            {
                                                {kCmDeleteTexts, &TZELWint::CmDeleteTexts},
                                                {kCmDeleteTexts, &TZELWint::CeHasTexts},
                                                {kCmToggleTexts, &TZELWint::CmToggleTexts},
                                                {kCmToggleTexts, &TZELWint::CeHasTexts},
                                            });
  return map;
}

// --- Virtual operations ---

void TZELWint::FillTieList(ui::Control& list, std::int16_t currentTie) {
  // tieIds runs parallel to the list rows: row n stands for tieIds[n]. This needs a list that is
  // empty on entry and keeps the order of adding.
  tieIds.clear();
  for (const auto& [id, name] : TieChoices()) {
    list.AddString(name);
    // The size is read before the push, so it is the row just added: for the second choice it is
    // 1. When no id matches, no row is selected here.
    if (id == currentTie) list.SetSelIndex(static_cast<int>(tieIds.size()));
    tieIds.push_back(id);
  }
}

std::vector<std::pair<int, std::string>> TZELWint::TieChoices() const {
  return {};
}

// Just the first list is handed on; texts2 keeps its stored anchors.
void TZELWint::RescaleTexts(Point2 newHalf, Point2 oldHalf) {
  RescaleFrameTexts(texts, newHalf, oldHalf);
}

Point2 TZELWint::TiePosition(int id) const {
  (void)id;
  // The origin as tie position makes a tied offset equal to a world position.
  return {0, 0};
}

bool TZELWint::TieVisible(int id) {
  (void)id;
  return true;
}

// --- Overrides ---

void TZELWint::SetViewCentre(Real cx, Real cy, Real hx) {
  // The base call overwrites halfWidths, so the old value must be taken first; RescaleTexts needs
  // both. The three overrides below follow the same order.
  const Point2 old = halfWidths;
  TGridWin::SetViewCentre(cx, cy, hx);
  RescaleTexts(halfWidths, old);
}

void TZELWint::SetViewRect(Real cx, Real cy, Real hx, Real hy, bool free) {
  const Point2 old = halfWidths;
  TGridWin::SetViewRect(cx, cy, hx, hy, free);
  RescaleTexts(halfWidths, old);
}

void TZELWint::LastWindow() {
  const Point2 old = halfWidths;
  TGridWin::LastWindow();
  RescaleTexts(halfWidths, old);
}

void TZELWint::SetGridDefaults() {
  const Point2 old = halfWidths;
  TGridWin::SetGridDefaults();
  RescaleTexts(halfWidths, old);
}

void TZELWint::Destroy() {
  // A drag holds a pointer to one of the lists and the mouse capture, so both are given up before
  // the lists are emptied.
  if (drag_.active) {
    drag_ = {};
    ReleaseCapture();
  }
  texts.clear();
  texts2.clear();
  tieIds.clear();
  TGridWin::Destroy();
}

void TZELWint::EvMouseMove(unsigned flags, ui::Point p) {
  TGridWin::EvMouseMove(flags, p);
  if (!drag_.active) return;
  // The text itself stays where it is during the drag; just the outline's point moves, and
  // EndTextDrag does the change.
  drag_.current = p;
  Invalidate(false);
}

void TZELWint::EvLButtonUp(unsigned flags, ui::Point p) {
  TGridWin::EvLButtonUp(flags, p);
  if (drag_.active) EndTextDrag(p);
}

// --- Ties ---

void TZELWint::TieToWorld(TextItem& t) {
  // With the centre at (10, 5), a frame text stored at (2, 1) comes out at (12, 6). Negative ties
  // other than the frame add nothing. xmax and ymin are already absolute and must not be shifted.
  Point2 o{0, 0};
  if (t.tie == kTieFrame)
    o = centre;
  else if (t.tie >= 0)
    o = TiePosition(t.tie);
  t.box.xmin += o.x;
  t.box.ymax += o.y;
}

void TZELWint::WorldToTie(TextItem& t) {
  // Exact mirror of TieToWorld. It reads the tie the text has now, so a changed tie must be set
  // before this call.
  Point2 o{0, 0};
  if (t.tie == kTieFrame)
    o = centre;
  else if (t.tie >= 0)
    o = TiePosition(t.tie);
  t.box.xmin -= o.x;
  t.box.ymax -= o.y;
}

// --- Texts ---

void TZELWint::InitText(TextItem& t, ui::Point p, int paletteIndex, int fontSlot) {
  // An unknown slot falls back to the default, which keeps the two array reads below in range.
  if (fontSlot < 0 || fontSlot >= kFontSlotCount) fontSlot = kNewTextFontSlot;
  t = TextItem{};
  t.font = fontSlots.logFont[fontSlot];
  t.color = PaletteColor(paletteIndex);
  t.number = 0;
  t.tie = kTieFigure;
  t.reserved = -1;
  // The anchor is kept in the window's own world units: a window that
  // reports the pointer in other units (the histogram's data units) draws
  // its texts in these.
  const Point2 w{PixelToWorldX(p.x), PixelToWorldY(p.y)};
  // The box starts with no width or height; the first screen drawing fills in the far edges.
  t.box = {w.x, w.x, w.y, w.y};
  t.size = static_cast<std::int16_t>(std::clamp(fontSlots.pointSize[fontSlot], 0, kMaxTextPoints));
  t.shown = 1;
}

void TZELWint::NewTextAt(ui::Point p) {
  TextItem item;
  InitText(item, p, kNewTextPaletteIndex, kNewTextFontSlot);
  TextList* list = &texts;
  // The first list is searched before the second, so a text in texts wins where both lie under the
  // pointer. Without a hit, the last text of the first list lends its look and words to the new
  // one.
  int hit = FindTextAt(p, texts);
  if (hit < 0) {
    hit = FindTextAt(p, texts2);
    if (hit >= 0) list = &texts2;
  }
  const TextItem* model = nullptr;
  if (hit >= 0)
    model = &(*list)[static_cast<std::size_t>(hit)];
  else if (!texts.empty())
    model = &texts.back();
  if (model) {
    item.transparent = model->transparent;
    item.text = model->text;
    item.color = model->color;
    item.font = model->font;
    item.size = model->size;
    item.tie = model->tie;
    if (hit >= 0) {
      // The dialog works on absolute positions, so the stored anchor is converted in a copy and
      // the list entry stays untouched if the user cancels.
      TextItem absolute = *model;
      TieToWorld(absolute);
      item.box = absolute.box;
      item.number = model->number;
    } else {
      // A provisional number for the dialog; on acceptance the text gets its list index instead.
      item.number = static_cast<std::int16_t>(model->number + 1);
    }
  }

  ui::Point position{std::max(0, placement.x), std::max(0, placement.y) + DialogDrop()};
  TTextDlg dlg(this, &item, list == &texts2, &position);
  if (dlg.Execute() != ui::kIdOk) return;

  // Emptying an existing text of the first list deletes it. An empty new text, or an emptied one
  // of the second list, leaves everything as it was.
  if (item.Text().empty()) {
    if (hit < 0 || list != &texts) return;
    RemoveText(static_cast<std::size_t>(hit));
  } else {
    // The dialog may have changed the tie, so the anchor is made relative to the new tie, not the
    // one the text had before.
    WorldToTie(item);
    if (hit >= 0) {
      TextItem& old = (*list)[static_cast<std::size_t>(hit)];
      // The words of a text in the second list are kept; its look, place and tie can still change.
      if (list == &texts) old.text = item.text;
      old.transparent = item.transparent;
      old.color = item.color;
      old.box = item.box;
      old.font = item.font;
      old.size = item.size;
      old.tie = item.tie;
      old.shown = item.shown;
    } else {
      item.number = static_cast<std::int16_t>(texts.size());
      texts.push_back(item);
    }
  }
  modified = true;
  RedrawTexts();
}

int TZELWint::FindTextAt(ui::Point p, TextList& list, ui::Point* offset, ui::Size* size) {
  // The earliest match in list order wins, even where a later text is drawn over it. offset and
  // size are written on a hit alone.
  for (std::size_t i = 0; i < list.size(); ++i) {
    TextItem t = list[i];
    if (!t.shown) continue;
    TieToWorld(t);
    ui::Point corner;
    WorldToPixel({t.box.xmin, t.box.ymax}, corner);
    // The offset counts right and down from the top-left corner, unrotated; TextBoxHit takes the
    // escapement into account.
    const int dx = p.x - corner.x;
    const int dy = p.y - corner.y;
    const int w = PixelLength(t.box.xmax - t.box.xmin, pixelsPerUnit.x);
    const int h = PixelLength(t.box.ymax - t.box.ymin, pixelsPerUnit.y);
    if (!TextBoxHit(dx, dy, w, h, t.font.escapement)) continue;
    if (offset) *offset = {dx, dy};
    if (size) *size = {w, h};
    return static_cast<int>(i);
  }
  return -1;
}

bool TZELWint::DragText(TextList& list, ui::Point p) {
  if (drag_.active) return false;
  ui::Point offset;
  ui::Size size;
  const int hit = FindTextAt(p, list, &offset, &size);
  if (hit < 0) return false;
  drag_.active = true;
  // The list is held by pointer and the text by index, so growth of the vector does not leave the
  // drag pointing at freed memory.
  drag_.list = &list;
  drag_.index = static_cast<std::size_t>(hit);
  drag_.start = p;
  drag_.current = p;
  drag_.offset = offset;
  drag_.size = size;
  // Size and angle are copied, so the outline can be drawn without looking at the list again.
  drag_.escapement = list[drag_.index].font.escapement;
  SetCapture();
  Invalidate(false);
  return true;
}

void TZELWint::EndTextDrag(ui::Point p) {
  if (!drag_.active) return;
  // The drag is copied and cleared before anything else, so code run from here on finds no drag
  // active.
  const Drag d = drag_;
  drag_ = {};
  ReleaseCapture();
  const ui::Rect client = GetClientRect();
  const bool inside =
      p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom;
  // Letting go outside the client area counts as a drop at the start, which leaves the text
  // unmoved.
  const ui::Point drop = inside ? p : d.start;
  // The list may have changed under the drag (a command from the keyboard).
  if (drop.x != d.start.x || drop.y != d.start.y) {
    if (d.index < d.list->size()) {
      TextItem& t = (*d.list)[d.index];
      TieToWorld(t);
      // Taking off the grab offset gives the corner: a drop at pixel 210 with offset 10 puts the
      // left edge at 200.
      const Real nx = PixelToWorldX(drop.x - d.offset.x);
      const Real ny = PixelToWorldY(drop.y - d.offset.y);
      // The far edges move by the same step as the corner, and must do so before xmin and ymax are
      // overwritten. With xmin 2, xmax 5 and nx 10, xmax becomes 13 and the width stays 3.
      t.box.xmax += nx - t.box.xmin;
      t.box.ymin += ny - t.box.ymax;
      t.box.xmin = nx;
      t.box.ymax = ny;
      WorldToTie(t);
      // Texts are stored in the data files: a moved one is a change to save.
      modified = true;
    }
  }
  // Runs for an unmoved text too, since the outline has to disappear.
  RedrawTexts();
}

void TZELWint::DrawTextDragOutline(ui::DC& dc) const {
  if (!drag_.active) return;
  const int x = drag_.current.x - drag_.offset.x;
  const int y = drag_.current.y - drag_.offset.y;
  const ui::Pen oldPen = dc.SelectPen(ui::Pen{ui::kBlack, 1, ui::PenStyle::Solid});
  const ui::Brush oldBrush = dc.SelectBrush(ui::Brush::HollowBrush());
  // Two side vectors describe the turned box, so the outline leans with a rotated text.
  const TextSides s = RotatedSides(drag_.size.cx, drag_.size.cy, drag_.escapement);
  DrawParallelogram(dc, x, y, static_cast<int>(s.ux), static_cast<int>(s.uy),
                    static_cast<int>(s.vx), static_cast<int>(s.vy));
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

void TZELWint::DrawTexts(ui::DC& dc, TextList& list, bool transparent, int colorRole) {
  if (texExport) WriteTeXTexts(list);
  // Each text keeps its own background in every picture, a metafile made
  // without back colour included: an opaque label box is part of what the
  // screen shows, and the files are the screen's picture.
  const ColorRef background = RoleColor(colorRole);
  dc.SetTextAlign(ui::HAlign::Left, ui::VAlign::Top);
  dc.SetBkColor(background);
  const ui::Font oldFont = dc.CurrentFont();
  for (TextItem& t : list) {
    // A printer without colour gets every text in black.
    const ColorRef color = printing && !printSpecs.colorPrinter ? 0 : t.color;
    const bool clear = transparent || t.transparent != 0;
    dc.SetTextColor(color);
    dc.SetBkMode(clear ? ui::BkMode::Transparent : ui::BkMode::Opaque);

    ui::Font font = ToUiFont(t.font);
    if (metafileMode) {
      // With a penMultiplier of 1 this is 95.76, rounded to 96, so a 12 point text becomes 16
      // units high. On the screen the font keeps its own height.
      const int dpi = RoundToInt(1.33L * 72 * penMultiplier);
      font.height = -ui::MulDiv(t.PointSize(), dpi, 72);
    } else if (printing) {
      font.height = -ui::MulDiv(t.PointSize(), printerDpi, 72);
    }
    dc.SelectFont(font);

    // Worked on as a copy made absolute: adding and taking off the tie's
    // offset again need not give the stored anchor back to the last bit.
    TextItem a = t;
    TieToWorld(a);
    ui::Point at;
    // Printed text can differ in size from the screen's measure, so it is centred on the stored
    // box instead of starting at its corner.
    if (printing) {
      WorldToPixel({(a.box.xmin + a.box.xmax) / 2, (a.box.ymin + a.box.ymax) / 2}, at);
      const ui::Size ext = dc.GetTextExtent(t.Text());
      at.x -= ext.cx / 2;
      at.y -= ext.cy / 2;
    } else {
      WorldToPixel({a.box.xmin, a.box.ymax}, at);
    }
    // A text whose start lies left of or above the drawing area is left out whole, not clipped.
    const bool visible =
        at.x >= 0 && at.y >= 0 && t.shown && (!t.HiddenWithTie() || TieVisible(t.tie));
    if (visible) {
      const std::string s = t.Text();
      if (exportSink && (svgExport || epsExport)) {
        const ColorRef* back = clear ? nullptr : &background;
        if (svgExport)
          exportSink->SvgAnnotationText(at, s, color, font, t.PointSize(), back);
        else
          exportSink->EpsAnnotationText(at, s, color, font, t.PointSize(), back);
      }
      dc.TextOut(at.x, at.y, s);
      // xmax and ymin are kept absolute: only the anchor is tied.
      if (!printing && !epsExport && !metafileMode) {
        // Printer, metafile and EPS measures are not the screen's, and storing them would spoil
        // the box the hit test uses.
        const ui::Size ext = dc.GetTextExtent(s);
        t.box.xmax = PixelToWorldX(at.x + ext.cx);
        t.box.ymin = PixelToWorldY(at.y + ext.cy);
      }
    }
  }
  dc.SelectFont(oldFont);
}

void TZELWint::DrawTextLists(ui::DC& dc, bool transparent) {
  // The second list is drawn later and so lies on top.
  DrawTexts(dc, texts, transparent, labelBackRole);
  DrawTexts(dc, texts2, transparent, labelBackRole);
}

void TZELWint::WriteTeXTexts(TextList& list) {
  if (!exportSink) return;
  for (const TextItem& item : list) {
    // A text the window does not show stays out of the picture too.
    if (!item.shown || (item.HiddenWithTie() && !TieVisible(item.tie))) continue;
    TextItem t = item;
    TieToWorld(t);
    const Point2 c{(t.box.xmin + t.box.xmax) / 2, (t.box.ymin + t.box.ymax) / 2};
    // The user's own words: escaped text, so TeX's specials show as typed
    // and cannot break the file (math mode would also drop the blanks).
    exportSink->TeXPut(t.Text(), "", c, false);
  }
}

void TZELWint::ScaleFrameTexts(TextList& list, Point2 xRange, Point2 yRange) {
  const Real w = worldWindow.xmax - worldWindow.xmin;
  const Real h = worldWindow.ymax - worldWindow.ymin;
  if (w == 0 || h == 0) return;
  // Each factor is the given range over the present window: a range from 0 to 10 against a width
  // of 20 gives 0.5. The zero test above guards these divisions.
  ScaleFrameAnchors(list, (xRange.y - xRange.x) / w, (yRange.y - yRange.x) / h);
}

void TZELWint::RemoveText(std::size_t index) {
  if (index >= texts.size()) return;
  texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(index));
  // Numbers follow list positions, so the texts behind the gap need new ones.
  RenumberTexts(texts);
}

void TZELWint::ShowAllTexts() {
  if (texts.empty()) return;
  // The first text decides for the whole list: if it is shown, all are hidden, otherwise all are
  // shown, whatever mixture there was.
  const std::uint8_t shown = texts.front().shown ? 0 : 1;
  for (TextItem& t : texts) t.shown = shown;
  RedrawTexts();
}

void TZELWint::GatherFrameTexts() {
  int k = 0;
  for (TextItem& t : texts) {
    if (t.tie != kTieFrame) continue;
    TextItem a = t;
    TieToWorld(a);
    const bool inside = a.box.xmin >= worldWindow.xmin && a.box.xmin <= worldWindow.xmax &&
                        a.box.ymax >= worldWindow.ymin && a.box.ymax <= worldWindow.ymax;
    if (inside) continue;
    ++k;
    // Strays are stacked in a column at the top left. With ymax 10 and a half height of 10, the
    // first goes to 9 and the second to 8.
    a.box.xmin = worldWindow.xmin + halfWidths.x / 10;
    a.box.ymax = worldWindow.ymax - k * halfWidths.y / 10;
    WorldToTie(a);
    // Just the anchor is taken over; the far edges stay until the text is next drawn on the
    // screen.
    t.box.xmin = a.box.xmin;
    t.box.ymax = a.box.ymax;
  }
}

MsgCode TZELWint::ReadTexts(ByteReader& r, bool keepShown, TextList& out) const {
  // Decodes into the caller's list, so the window's own texts are not touched by a failed read.
  return DecodeTextList(r, keepShown, out);
}

void TZELWint::WriteTexts(ByteWriter& w, const TextList& list) const {
  EncodeTextList(w, list);
}

void TZELWint::RedrawTexts() {
  // The cached picture contains the texts, so repainting without dropping it would show the old
  // ones.
  pictureValid = false;
  SetLayerValid(0, false);
  Invalidate(false);
}

// --- Commands ---

void TZELWint::CmDeleteTexts() {
  if (AskBox(ui::LoadString(kStrCareful), ui::LoadString(kStrDeleteAllText), kAskYesNo) !=
      ui::kIdYes)
    return;
  // An active drag may point into the list about to be emptied, so it ends first.
  if (drag_.active) {
    drag_ = {};
    ReleaseCapture();
  }
  // The second list is kept.
  texts.clear();
  modified = true;
  RedrawTexts();
}

void TZELWint::CmToggleTexts() {
  ShowAllTexts();
  // Runs after hiding as well as after showing, so frame texts outside the window are brought back
  // in both cases.
  GatherFrameTexts();
}
