/*
 * Holds the text records of a graph: packs them into fixed-size file records, reads them back with
 * checks, and does the geometry of turned and moved texts. EncodeTextItem and DecodeTextItem go
 * through the fields in the same order and must change together. Decoding fills local copies and
 * assigns them only when everything has passed. The size field carries both the points and the
 * hidden flag, so it is changed through the setters that keep the two apart.
 */
#include "graphics/textitems.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "platform/dc.h"

std::string TextItem::Text() const {
  const auto end = std::find(text.begin(), text.end(), '\0');
  return std::string(text.begin(), end);
}

void TextItem::SetText(std::string_view s) {
  // Clearing first leaves zeros behind a shorter text. It also means s must not be a view of this
  // same field, which would be wiped before the copy.
  text.fill('\0');
  // At most 60 characters are taken, so the last of the 61 places stays NUL.
  s = s.substr(0, text.size() - 1);
  std::copy(s.begin(), s.end(), text.begin());
}

void TextItem::SetHiddenWithTie(bool hidden) {
  // PointSize strips an old flag first, so setting it twice does not add 100 twice: 112 goes to 12
  // and back to 112.
  size = static_cast<std::int16_t>(PointSize() + (hidden ? kHiddenWithTie : 0));
}

void TextItem::SetSizeTenths(int tenths) {
  // A size of 100 points or more would read back as a hidden text.
  const int points = std::clamp(tenths / 10, 0, kMaxTextPoints);
  // Tenths are cut, not rounded: 125 gives 12 points, stored as 112 if the text was hidden with
  // its tie.
  size = static_cast<std::int16_t>(points + (HiddenWithTie() ? kHiddenWithTie : 0));
}

bool operator==(const TextItem& a, const TextItem& b) {
  // Two NaN values count as the same here, so an item with a NaN in its box still equals its own
  // copy.
  auto same = [](Real x, Real y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  return a.number == b.number && a.transparent == b.transparent && a.text == b.text &&
         a.color == b.color && same(a.box.xmin, b.box.xmin) && same(a.box.xmax, b.box.xmax) &&
         same(a.box.ymin, b.box.ymin) && same(a.box.ymax, b.box.ymax) && a.font == b.font &&
         a.size == b.size && a.tie == b.tie && a.shown == b.shown && a.reserved == b.reserved;
}

// The fields around the font take 119 bytes, which leaves 60 for WriteLogFont in a record of 179.
// DecodeTextList divides by that record size, so a changed field changes kTextRecordSize too.
void EncodeTextItem(ByteWriter& w, const TextItem& t) {
  w.I16(t.number);
  w.U8(t.transparent);
  w.Bytes(t.text.data(), t.text.size());
  w.U32(t.color);
  w.Real10(t.box.xmin);
  w.Real10(t.box.xmax);
  w.Real10(t.box.ymin);
  w.Real10(t.box.ymax);
  WriteLogFont(w, t.font);
  w.I16(t.size);
  w.Zeros(4);  // the link to the next text means nothing in a file
  w.I16(t.tie);
  w.U8(t.shown);
  w.I16(t.reserved);
}

bool DecodeTextItem(ByteReader& r, TextItem& t) {
  TextItem in;
  in.number = r.I16();
  in.transparent = r.U8();
  r.Bytes(in.text.data(), in.text.size());
  in.color = r.U32();
  in.box.xmin = r.Real10();
  in.box.xmax = r.Real10();
  in.box.ymin = r.Real10();
  in.box.ymax = r.Real10();
  in.font = ReadLogFont(r);
  in.size = r.I16();
  r.Skip(4);
  in.tie = r.I16();
  in.shown = r.U8();
  in.reserved = r.I16();
  // Asked once after all the reads, before any of the values is judged.
  if (r.Failed()) return false;
  const bool textEnds = std::find(in.text.begin(), in.text.end(), '\0') != in.text.end();
  const bool faceEnds =
      std::find(in.font.faceName.begin(), in.font.faceName.end(), '\0') != in.font.faceName.end();
  const bool finite = std::isfinite(in.box.xmin) && std::isfinite(in.box.xmax) &&
                      std::isfinite(in.box.ymin) && std::isfinite(in.box.ymax);
  // Below 200 the field splits cleanly into a flag of 100 and 0 to 99 points.
  const bool sizeOk = in.size >= 0 && in.size < 2 * kHiddenWithTie;
  if (!textEnds || !faceEnds || !finite || !sizeOk) return false;
  t = in;
  return true;
}

void EncodeTextList(ByteWriter& w, const TextList& list) {
  const std::size_t n =
      std::min<std::size_t>(list.size(), std::numeric_limits<std::int16_t>::max());
  w.I16(static_cast<std::int16_t>(n));
  w.Reserve(w.Size() + n * kTextRecordSize);
  for (std::size_t i = 0; i < n; ++i) EncodeTextItem(w, list[i]);
}

MsgCode DecodeTextList(ByteReader& r, bool keepShown, TextList& out) {
  const std::int16_t n = r.I16();
  // The count is checked against the bytes there are before anything is
  // made for it.
  if (r.Failed() || n < 0 || static_cast<std::size_t>(n) > r.Remaining() / kTextRecordSize)
    return msg::Inconsistent;
  // Records are read into a separate list, so a damaged one halfway through leaves out as it was.
  TextList staged(static_cast<std::size_t>(n));
  for (TextItem& t : staged) {
    if (!DecodeTextItem(r, t)) return msg::Inconsistent;
    if (!keepShown) t.shown = 1;
  }
  out = std::move(staged);
  return msg::Ok;
}

void RenumberTexts(TextList& list) {
  std::int16_t k = 0;
  for (TextItem& t : list) t.number = k++;
}

TextSides RotatedSides(int w, int h, int escapement) {
  const Real a = escapement * (Pi / 1800);
  const Real c = std::cos(a);
  const Real s = std::sin(a);
  TextSides sides;
  sides.ux = RoundToInt(w * c);
  // Pixel y grows downward, so the upward part of u is negative. A 100 x 20 box at 900 gives u =
  // (0, -100) and v = (20, 0): the text runs up and its height points right.
  sides.uy = -static_cast<std::int64_t>(RoundToInt(w * s));
  sides.vx = RoundToInt(h * s);
  sides.vy = RoundToInt(h * c);
  return sides;
}

bool TextBoxHit(int dx, int dy, int w, int h, int escapement) {
  // Held to the device range, the products below stay far inside 64 bits.
  dx = ui::ClampCoord(dx), dy = ui::ClampCoord(dy), w = ui::ClampCoord(w), h = ui::ClampCoord(h);
  // Whole turns skip the trigonometry and its rounding. The edges themselves do not count as hits.
  if (escapement % 3600 == 0) return 0 < dx && dx < w && 0 < dy && dy < h;
  const TextSides s = RotatedSides(w, h, escapement);
  // The offset is projected on each side and compared with that side's squared length, which
  // avoids a division. For 100 x 20 at 900, the offset (5, -30) gives along = 3000 of 10000 and
  // down = 100 of 400, a hit.
  const std::int64_t along = dx * s.ux + dy * s.uy;
  const std::int64_t down = dx * s.vx + dy * s.vy;
  return 0 < along && along < s.ux * s.ux + s.uy * s.uy && 0 < down &&
         down < s.vx * s.vx + s.vy * s.vy;
}

int EscapementFromDegrees(long long degrees) {
  // The remainder of a negative number is negative, so 360 is added and the remainder taken again:
  // -90 gives 270, and 0 goes through 360 back to 0.
  const long long d = ((degrees % 360) + 360) % 360;
  return static_cast<int>(d * 10);
}

void ReplaceHyphens(std::string& text, unsigned char code) {
  for (char& c : text)
    if (c == '-') c = static_cast<char>(code);
}

void RescaleFrameTexts(TextList& list, Point2 newHalf, Point2 oldHalf) {
  // A zero old half-width has no ratio, so the anchors stay where they are. From 5 to 10 they
  // would double.
  if (oldHalf.x == 0 || oldHalf.y == 0) return;
  ScaleFrameAnchors(list, newHalf.x / oldHalf.x, newHalf.y / oldHalf.y);
}

void ScaleFigureAnchors(TextList& list, Real factor) {
  // A non-finite factor would spoil the boxes, and DecodeTextItem refuses a record with such a
  // box.
  if (!std::isfinite(factor)) return;
  for (TextItem& t : list) {
    if (t.tie != kTieFigure) continue;
    t.box.xmin *= factor;
    t.box.ymax *= factor;
  }
}

void ScaleFrameAnchors(TextList& list, Real fx, Real fy) {
  // Both factors are checked before the loop, so no text is moved along one axis only.
  if (!std::isfinite(fx) || !std::isfinite(fy)) return;
  for (TextItem& t : list) {
    if (t.tie != kTieFrame) continue;
    t.box.xmin *= fx;
    t.box.ymax *= fy;
  }
}
