#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "export/emf.h"

namespace emf {

namespace {

constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool Fits16(int v) {
  return v >= -32768 && v <= 32767;
}

std::uint32_t Align4(std::uint32_t n) {
  return (n + 3u) & ~3u;
}

std::uint32_t RopCode(ui::Rop rop) {
  switch (rop) {
    case ui::Rop::SrcCopy:
      return 0x00CC0020;
    case ui::Rop::SrcInvert:
      return 0x00660046;
    case ui::Rop::SrcAnd:
      return 0x008800C6;
    case ui::Rop::SrcPaint:
      return 0x00EE0086;
    case ui::Rop::NotSrcCopy:
      return 0x00330008;
    case ui::Rop::DstInvert:
      return 0x00550009;
    case ui::Rop::Blackness:
      return 0x00000042;
    case ui::Rop::Whiteness:
      return 0x00FF0062;
  }
  return 0x00CC0020;
}

void F32(ByteWriter& w, double v) {
  w.U32(std::bit_cast<std::uint32_t>(static_cast<float>(v)));
}

// The face under which readers find a family the screen draws with: they
// look a text's face up by name (fontconfig), and the names of the
// program's own faces lead them to other families ("MS Sans Serif" to a
// wider sans serif, "Times Roman" to none). The standard name of each
// family's metric twin leads both them and the program's own player to
// the family itself; any other installed family goes by its own name.
std::string ReaderFace(const std::string& family) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"Liberation Sans", "Arial"},       {"Liberation Serif", "Times New Roman"},
      {"Liberation Mono", "Courier New"}, {"Nimbus Roman", "Times"},
      {"Nimbus Sans", "Helvetica"},       {"Nimbus Mono PS", "Courier"},
  };
  for (const auto& [installed, name] : kNames)
    if (family == installed) return std::string(name);
  return family;
}

}  // namespace

std::u16string Utf16FromCp1252(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    out.push_back(c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : static_cast<char16_t>(c));
  }
  return out;
}

std::string Cp1252FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // Symbol fonts of other programs put their codes in the private area.
    if (c >= 0xF020 && c <= 0xF0FF) {
      out.push_back(static_cast<char>(c & 0xFF));
      continue;
    }
    const char16_t* hit = std::find(std::begin(kCp1252High), std::end(kCp1252High), c);
    out.push_back(hit != std::end(kCp1252High) ? static_cast<char>(0x80 + (hit - kCp1252High))
                                               : '?');
  }
  return out;
}

Writer::Writer(ui::Size pixels, ui::Size frame, std::string_view description,
               const ui::DeviceCaps& reference)
    : pixels_{std::max(1, pixels.cx), std::max(1, pixels.cy)},
      frame_{std::max(1, frame.cx), std::max(1, frame.cy)},
      caps_(reference) {
  caps_.isMetafile = true;
  if (!description.empty()) {
    description_ = Utf16FromCp1252(description);
    description_.push_back(0);
    description_.push_back(0);
  }
}

// Readers that draw the picture as vectors map the bounds' span onto the
// picture's pixels (the header's bounds run to the far corner, so the map is
// one to one) and put a point on the corner of its pixel, where the screen
// runs a line of odd width along the middle of its pixels: while such a
// line or outline is drawn, its points move towards those middles, so it
// inks the pixels the screen inks. The move is a little under half a pixel
// (15/32, exact in the record), so a reader on the pixel grid, as the
// program's own player is, rounds each point back to its own pixel even
// where the frame, rounded to 0.01 mm, maps the pixels a hair apart; a
// vector reader leaves a thirtieth of the line's ink on the pixel before.
// Everything else (fills, texts, bitmaps, lines of even width) is drawn
// unmoved, its edges on the pixels' edges as on the screen.
void Writer::Transform(Placing placing) {
  constexpr double kHalf = 0.5 - 1.0 / 32;
  const double at = placing == Placing::kMiddles ? kHalf : 0;
  Begin(kSetWorldTransform, 32);
  F32(body_, 1);
  F32(body_, 0);
  F32(body_, 0);
  F32(body_, 1);
  F32(body_, at);
  F32(body_, at);
  placing_ = placing;
}

void Writer::Place(Placing placing) {
  if (placing != placing_) Transform(placing);
}

void Writer::PlaceStroke() {
  // A pen of width 0 draws one pixel wide.
  Place(pen_.style == ui::PenStyle::Null || std::max(1, pen_.width) % 2 == 0 ? Placing::kAsDrawn
                                                                             : Placing::kMiddles);
}

void Writer::Begin(std::uint32_t type, std::uint32_t size) {
  ++records_;
  body_.U32(type);
  body_.U32(size);
}

void Writer::Rect16(int l, int t, int r, int b) {
  body_.I32(l);
  body_.I32(t);
  body_.I32(r);
  body_.I32(b);
}

std::uint32_t Writer::NewHandle() {
  for (std::size_t i = 1; i < slots_.size(); ++i)
    if (!slots_[i].alive) {
      slots_[i] = {0, true};
      return static_cast<std::uint32_t>(i);
    }
  slots_.push_back({0, true});
  return static_cast<std::uint32_t>(slots_.size() - 1);
}

void Writer::Release(std::uint32_t handle) {
  if (handle & kStockObject) return;
  Slot& s = slots_[handle];
  if (--s.refs > 0) return;
  s.alive = false;
  Begin(kDeleteObject, 12);
  body_.U32(handle);
}

void Writer::SelectHandle(Kind kind, std::uint32_t handle) {
  Begin(kSelectObject, 12);
  body_.U32(handle);
  if (!(handle & kStockObject)) ++slots_[handle].refs;
  const std::uint32_t old = current_[kind];
  current_[kind] = handle;
  Release(old);
}

void Writer::Flush() {
  if (dirty_[kPenKind]) {
    const ui::Pen& p = pen_;
    // Objects of our own even for the null pen and the hollow brush: some
    // readers know no stock objects.
    const std::uint32_t h = NewHandle();
    if (p.width > 1 && p.style != ui::PenStyle::Null) {
      // A wide pen as a geometric one with round ends and joins, as the
      // screen strokes it: readers draw every plain pen one pixel wide.
      // The screen draws wide pens solid, whatever their dashes.
      const std::uint32_t style = p.style == ui::PenStyle::InsideFrame ? 6 : 0;
      Begin(kExtCreatePen, 52);
      body_.U32(h);
      body_.U32(52);  // no bitmap: its offsets point past the record
      body_.U32(0);
      body_.U32(52);
      body_.U32(0);
      body_.U32(0x10000 | style);
      body_.U32(static_cast<std::uint32_t>(std::min(p.width, 10000)));
      body_.U32(0);  // solid brush
      body_.U32(ui::PlainColor(p.color));
      body_.U32(0);
      body_.U32(0);  // no dash entries
    } else {
      Begin(kCreatePen, 28);
      body_.U32(h);
      body_.U32(static_cast<std::uint32_t>(p.style));
      body_.I32(p.style == ui::PenStyle::Null ? 0 : std::max(0, p.width));
      body_.I32(0);
      body_.U32(ui::PlainColor(p.color));
    }
    SelectHandle(kPenKind, h);
    dirty_[kPenKind] = false;
  }
  if (dirty_[kBrushKind]) {
    const ui::Brush& b = brush_;
    const std::uint32_t h = NewHandle();
    Begin(kCreateBrushIndirect, 24);
    body_.U32(h);
    body_.U32(b.style == ui::BrushStyle::Hollow ? 1 : b.style == ui::BrushStyle::Hatched ? 2 : 0);
    body_.U32(ui::PlainColor(b.color));
    body_.U32(static_cast<std::uint32_t>(b.hatch));
    SelectHandle(kBrushKind, h);
    dirty_[kBrushKind] = false;
  }
  if (dirty_[kFontKind]) {
    const ui::Font& f = font_;
    const std::uint32_t h = NewHandle();
    // The font record with the longer face block (LogFontPanose) that
    // every reader takes; the fields past the plain font stay zero.
    Begin(kExtCreateFontIndirectW, 332);
    body_.U32(h);
    body_.I32(f.height);
    body_.I32(f.width);
    body_.I32(f.escapement);
    body_.I32(f.orientation);
    body_.I32(f.weight);
    body_.U8(f.italic);
    body_.U8(f.underline);
    body_.U8(f.strikeOut);
    body_.U8(static_cast<std::uint8_t>(f.charSet));
    body_.U8(static_cast<std::uint8_t>(f.outPrecision));
    body_.U8(static_cast<std::uint8_t>(f.clipPrecision));
    body_.U8(static_cast<std::uint8_t>(f.quality));
    body_.U8(static_cast<std::uint8_t>(f.pitchAndFamily));
    const std::u16string face = Utf16FromCp1252(face_.substr(0, ui::kFaceNameSize - 1));
    for (int i = 0; i < 32; ++i)
      body_.U16(static_cast<std::size_t>(i) < face.size() ? face[static_cast<std::size_t>(i)] : 0);
    body_.Zeros(332 - 104);
    SelectHandle(kFontKind, h);
    dirty_[kFontKind] = false;
  }
}

void Writer::SelectPen(const ui::Pen& pen) {
  if (!(pen == pen_)) dirty_[kPenKind] = true;
  pen_ = pen;
}
void Writer::SelectBrush(const ui::Brush& brush) {
  if (!(brush == brush_)) dirty_[kBrushKind] = true;
  brush_ = brush;
}
void Writer::SelectFont(const ui::Font& font) {
  if (!(font == font_)) {
    dirty_[kFontKind] = true;
    face_ = font.face;
  }
  font_ = font;
}
void Writer::SetTextColor(ui::Color c) {
  Begin(kSetTextColor, 12);
  body_.U32(ui::PlainColor(c));
}
void Writer::SetBkColor(ui::Color c) {
  bkColor_ = c;
  Begin(kSetBkColor, 12);
  body_.U32(ui::PlainColor(c));
}
void Writer::SetBkMode(ui::BkMode mode) {
  bkMode_ = mode;
  Begin(kSetBkMode, 12);
  body_.U32(static_cast<std::uint32_t>(mode));
}
void Writer::SetTextAlign(ui::HAlign h, ui::VAlign v) {
  hAlign_ = h;
  vAlign_ = v;
  std::uint32_t ta = 0;
  if (h == ui::HAlign::Right) ta |= 2;
  if (h == ui::HAlign::Center) ta |= 6;
  if (v == ui::VAlign::Bottom) ta |= 8;
  if (v == ui::VAlign::Baseline) ta |= 24;
  Begin(kSetTextAlign, 12);
  body_.U32(ta);
}
void Writer::SetROP2(ui::Rop2 rop) {
  Begin(kSetRop2, 12);
  body_.U32(rop == ui::Rop2::Not ? 6 : rop == ui::Rop2::XorPen ? 7 : 13);
}
void Writer::ClearClip() {
  Begin(kExtSelectClipRgn, 16);
  body_.U32(0);
  body_.U32(5);  // copy an empty region: back to the whole picture
}
void Writer::SetClipRect(const ui::Rect& r) {
  ClearClip();
  const ui::Rect c = ui::ClampRect(r);
  Begin(kIntersectClipRect, 24);
  Rect16(c.left, c.top, c.right, c.bottom);
}

void Writer::SaveDC() {
  // The saved state must hold the objects the caller selected.
  Flush();
  saved_.push_back({{current_[0], current_[1], current_[2]},
                    pen_,
                    brush_,
                    font_,
                    face_,
                    bkMode_,
                    bkColor_,
                    hAlign_,
                    vAlign_,
                    placing_});
  for (std::uint32_t h : current_)
    if (!(h & kStockObject)) ++slots_[h].refs;
  Begin(kSaveDC, 8);
}

bool Writer::RestoreDC(int level) {
  const int depth = static_cast<int>(saved_.size());
  const int target = level < 0 ? depth + level + 1 : level;
  if (target < 1 || target > depth) return false;
  Begin(kRestoreDC, 12);
  body_.I32(-(depth - target + 1));
  // The restored level's objects are selected again; drop what the current
  // selection and the deeper levels held.
  for (std::uint32_t h : current_) Release(h);
  const Saved restored = saved_[static_cast<std::size_t>(target - 1)];
  for (std::size_t i = static_cast<std::size_t>(target); i < saved_.size(); ++i)
    for (std::uint32_t h : saved_[i].handles) Release(h);
  saved_.resize(static_cast<std::size_t>(target - 1));
  for (int k = 0; k < 3; ++k) {
    current_[k] = restored.handles[static_cast<std::size_t>(k)];
    dirty_[k] = false;
  }
  pen_ = restored.pen;
  brush_ = restored.brush;
  font_ = restored.font;
  face_ = restored.face;
  bkMode_ = restored.bkMode;
  bkColor_ = restored.bkColor;
  hAlign_ = restored.hAlign;
  vAlign_ = restored.vAlign;
  placing_ = restored.placing;
  return true;
}

void Writer::MoveTo(int x, int y) {
  PlaceStroke();
  Begin(kMoveToEx, 16);
  body_.I32(ui::ClampCoord(x));
  body_.I32(ui::ClampCoord(y));
}

void Writer::LineTo(int x, int y) {
  Flush();
  PlaceStroke();
  Begin(kLineTo, 16);
  body_.I32(ui::ClampCoord(x));
  body_.I32(ui::ClampCoord(y));
}

void Writer::Points(std::uint32_t type16, std::uint32_t type32, std::span<const ui::Point> pts) {
  if (pts.empty()) return;
  Flush();
  PlaceStroke();
  bool small = true;
  ui::Rect box{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (const ui::Point& p : pts) {
    small = small && Fits16(p.x) && Fits16(p.y);
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
  }
  box = ui::ClampRect(box);
  const auto n = static_cast<std::uint32_t>(pts.size());
  Begin(small ? type16 : type32, 28 + n * (small ? 4 : 8));
  Rect16(box.left, box.top, box.right, box.bottom);
  body_.U32(n);
  for (const ui::Point& p : pts) {
    if (small) {
      body_.I16(static_cast<std::int16_t>(p.x));
      body_.I16(static_cast<std::int16_t>(p.y));
    } else {
      body_.I32(ui::ClampCoord(p.x));
      body_.I32(ui::ClampCoord(p.y));
    }
  }
}

void Writer::Polyline(std::span<const ui::Point> points) {
  Points(kPolyline16, kPolyline, points);
}
void Writer::Polygon(std::span<const ui::Point> points) {
  Points(kPolygon16, kPolygon, points);
}

void Writer::BoxRecord(std::uint32_t type, int l, int t, int r, int b) {
  Flush();
  PlaceStroke();
  Begin(type, 24);
  const ui::Rect c = ui::ClampRect({l, t, r, b});
  Rect16(c.left, c.top, c.right, c.bottom);
}
bool Writer::FlatBox(int l, int t, int r, int b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (r - l > 1 && b - t > 1) return false;
  // The screen strokes the box of such a figure, one pixel short of its
  // right and bottom edges, as a line; the readers draw a box of no width or
  // no height as nothing. Its outline goes as a line of its own.
  if (pen_.style == ui::PenStyle::Null) return true;
  const ui::Point outline[] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}, {l, t}};
  Polyline(outline);
  return true;
}
// The records hold the box inclusive-inclusive: the drawing calls leave out
// the right column and bottom row, and readers draw to the stored corner.
void Writer::Rectangle(int left, int top, int right, int bottom) {
  if (FlatBox(left, top, right, bottom)) return;
  BoxRecord(kRectangle, std::min(left, right), std::min(top, bottom), std::max(left, right) - 1,
            std::max(top, bottom) - 1);
}
void Writer::Ellipse(int left, int top, int right, int bottom) {
  if (FlatBox(left, top, right, bottom)) return;
  BoxRecord(kEllipse, std::min(left, right), std::min(top, bottom), std::max(left, right) - 1,
            std::max(top, bottom) - 1);
}

void Writer::ArcRecord(std::uint32_t type, const int (&v)[8]) {
  Flush();
  PlaceStroke();
  Begin(type, 40);
  for (int x : v) body_.I32(ui::ClampCoord(x));
}
void Writer::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  ArcRecord(kArc, {l, t, r, b, xs, ys, xe, ye});
}
void Writer::Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  ArcRecord(kPie, {l, t, r, b, xs, ys, xe, ye});
}
void Writer::Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  ArcRecord(kChord, {l, t, r, b, xs, ys, xe, ye});
}

void Writer::SetPixel(int x, int y, ui::Color c) {
  Place(Placing::kAsDrawn);
  Begin(kSetPixelV, 20);
  body_.I32(ui::ClampCoord(x));
  body_.I32(ui::ClampCoord(y));
  body_.U32(ui::PlainColor(c));
}

void Writer::TextOut(int x, int y, std::string_view text, const TextMeasure& measure) {
  if (text.empty()) return;
  text = text.substr(0, 8192);
  const bool symbol = ui::IsSymbolFont(font_);
  if (!symbol) {
    const std::string face = ReaderFace(measure.Family(font_));
    if (face != face_) {
      face_ = face;
      dirty_[kFontKind] = true;
    }
  }
  Flush();
  std::u16string chars;
  if (symbol)
    for (char c : text) chars.push_back(static_cast<unsigned char>(c));
  else
    chars = Utf16FromCp1252(text);
  const auto n = static_cast<std::uint32_t>(chars.size());
  // Advances from the extents of the growing text, so that kerning pairs
  // keep the widths this program draws with; long texts measure each
  // character alone.
  std::vector<std::int32_t> dx(n);
  int before = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (n <= 256) {
      const int after = measure.Width(font_, text.substr(0, i + 1));
      dx[i] = after - before;
      before = after;
    } else {
      dx[i] = measure.Width(font_, text.substr(i, 1));
      before += dx[i];
    }
  }
  const int height = measure.Height(font_);
  if (font_.escapement != 0 && !symbol) {
    // A turned text stays at the screen's corner with its own alignment,
    // as readers that follow the format draw it: libemf2svg sets every
    // turned text lower by nine tenths of its size, which no placement
    // mends without moving it for every other reader.
    TextRecord(x, y, chars, dx, {x, y, x + before, y + height});
    return;
  }
  long long left = x;
  if (hAlign_ == ui::HAlign::Center) left -= before / 2;
  if (hAlign_ == ui::HAlign::Right) left -= before;
  long long top = y;
  if (vAlign_ == ui::VAlign::Baseline) top -= measure.Ascent(font_);
  if (vAlign_ == ui::VAlign::Bottom) top -= height;
  if (!symbol && bkMode_ == ui::BkMode::Opaque && before > 0) {
    // Readers leave out the box an opaque text is set on, which the screen
    // fills and which hides what lies under it: it goes as a rectangle.
    // Without a pen a rectangle fills one pixel less than its box on the
    // right and bottom: the box goes one pixel larger, so the fill covers
    // the text's pixels whole.
    const ui::Pen pen = pen_;
    const ui::Brush brush = brush_;
    SelectPen(ui::NullPen());
    SelectBrush(ui::Brush::SolidOf(bkColor_));
    BoxRecord(kRectangle, ui::ClampCoord(left), ui::ClampCoord(top), ui::ClampCoord(left + before),
              ui::ClampCoord(top + height));
    SelectPen(pen);
    SelectBrush(brush);
  }
  // Readers set a text in a face of their own, whose widths and ascent are
  // not the screen's: each record goes by its left end and its baseline, at
  // the screen's places, so the letters start and stand where the screen's
  // do whatever the face.
  const ui::HAlign hAlign = hAlign_;
  const ui::VAlign vAlign = vAlign_;
  const bool realign = hAlign != ui::HAlign::Left || vAlign != ui::VAlign::Baseline;
  if (realign) SetTextAlign(ui::HAlign::Left, ui::VAlign::Baseline);
  const int baseline = ui::ClampCoord(top + measure.Ascent(font_));
  const auto record = [&](long long at, std::uint32_t i, std::uint32_t count, int width) {
    const int l = ui::ClampCoord(at), t = ui::ClampCoord(top);
    TextRecord(l, baseline, std::u16string_view(chars).substr(i, count), std::span(&dx[i], count),
               {l, t, ui::ClampCoord(at + width), ui::ClampCoord(top + height)});
  };
  if (symbol) {
    // The symbol font's Greek letters: readers draw them with fonts whose
    // advances differ from the screen's and some ignore the stored
    // advances, so each letter gets its own record at the screen's place.
    long long at = left;
    for (std::uint32_t i = 0; i < n; ++i) {
      record(at, i, 1, dx[i]);
      at += dx[i];
    }
  } else {
    // Control codes and the bytes Windows-1252 leaves undefined, which the
    // screen draws as empty room and readers as boxes, are gaps like runs
    // of blanks: readers set a text as one line of their own markup, which
    // squeezes a run of blanks into one and drops blanks at the ends, so
    // each stretch between such gaps goes in a record of its own.
    const auto empty = [](char16_t c) {
      return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
    };
    const auto lone = [&](std::uint32_t k) {  // a blank between two letters
      return k > 0 && k + 1 < n && chars[k - 1] != u' ' && chars[k + 1] != u' ' &&
             !empty(chars[k - 1]) && !empty(chars[k + 1]);
    };
    long long at = left;
    for (std::uint32_t i = 0; i < n;) {
      if (chars[i] == u' ' || empty(chars[i])) {
        at += dx[i++];
        continue;
      }
      std::uint32_t end = i;
      int width = 0;
      while (end < n && !empty(chars[end]) && (chars[end] != u' ' || lone(end))) width += dx[end++];
      record(at, i, end - i, width);
      at += width;
      i = end;
    }
  }
  if (realign) SetTextAlign(hAlign, vAlign);
}

void Writer::TextRecord(int x, int y, std::u16string_view chars, std::span<const std::int32_t> dx,
                        const ui::Rect& bounds) {
  const auto n = static_cast<std::uint32_t>(chars.size());
  const std::uint32_t offString = 76;
  const std::uint32_t offDx = offString + Align4(2 * n);
  Place(Placing::kAsDrawn);
  Begin(kExtTextOutW, offDx + 4 * n);
  x = ui::ClampCoord(x);
  y = ui::ClampCoord(y);
  const ui::Rect box = ui::ClampRect(bounds);
  Rect16(box.left, box.top, box.right, box.bottom);
  body_.U32(1);  // compatible graphics mode
  F32(body_, static_cast<double>(frame_.cx) / pixels_.cx);
  F32(body_, static_cast<double>(frame_.cy) / pixels_.cy);
  body_.I32(x);
  body_.I32(y);
  body_.U32(n);
  body_.U32(offString);
  body_.U32(0);  // no options: the background mode decides the box
  Rect16(0, 0, -1, -1);
  body_.U32(offDx);
  for (char16_t c : chars) body_.U16(c);
  if (n % 2) body_.U16(0);
  for (std::int32_t d : dx) body_.I32(d);
}

void Writer::FillBlt(int x, int y, int w, int h, ui::Rop rop) {
  x = ui::ClampCoord(x), y = ui::ClampCoord(y), w = ui::ClampCoord(w), h = ui::ClampCoord(h);
  const ui::Rect bounds{x, y, x + w - 1, y + h - 1};
  Place(Placing::kAsDrawn);
  Begin(kBitBlt, 100);
  Rect16(bounds.left, bounds.top, bounds.right, bounds.bottom);
  for (int v : {x, y, w, h}) body_.I32(v);
  body_.U32(RopCode(rop));
  body_.I32(0);
  body_.I32(0);
  for (double m : {1.0, 0.0, 0.0, 1.0, 0.0, 0.0}) F32(body_, m);
  body_.Zeros(24);  // back colour, usage, and no source bitmap
}

void Writer::StretchBlt(int x, int y, int w, int h, const ExportImage& part, ui::Rop rop) {
  if (part.IsNull()) return;
  x = ui::ClampCoord(x), y = ui::ClampCoord(y), w = ui::ClampCoord(w), h = ui::ClampCoord(h);
  const ui::Rect bounds{x, y, x + w - 1, y + h - 1};
  const int bw = part.width;
  const int bh = part.height;
  const std::uint32_t stride = Align4(static_cast<std::uint32_t>(bw) * 3);
  const std::uint32_t bits = stride * static_cast<std::uint32_t>(bh);
  Place(Placing::kAsDrawn);
  Begin(kStretchDIBits, 80 + 40 + bits);
  Rect16(bounds.left, bounds.top, bounds.right, bounds.bottom);
  body_.I32(x);
  body_.I32(y);
  body_.I32(0);
  body_.I32(0);
  body_.I32(bw);
  body_.I32(bh);
  body_.U32(80);  // the bitmap header follows the fixed fields
  body_.U32(40);
  body_.U32(120);
  body_.U32(bits);
  body_.U32(0);  // colours are RGB
  body_.U32(RopCode(rop));
  body_.I32(w);
  body_.I32(h);
  body_.U32(40);
  body_.I32(bw);
  body_.I32(bh);  // rows bottom-up
  body_.U16(1);
  body_.U16(24);
  body_.U32(0);
  body_.U32(bits);
  body_.I32(3780);  // 96 pixels per inch
  body_.I32(3780);
  body_.U32(0);
  body_.U32(0);
  for (int row = bh - 1; row >= 0; --row) {
    for (int col = 0; col < bw; ++col) {
      const ui::Color c = part.Pixel(col, row);
      body_.U8(static_cast<std::uint8_t>(ui::BlueOf(c)));
      body_.U8(static_cast<std::uint8_t>(ui::GreenOf(c)));
      body_.U8(static_cast<std::uint8_t>(ui::RedOf(c)));
    }
    body_.Zeros(stride - static_cast<std::uint32_t>(bw) * 3);
  }
}

std::vector<std::uint8_t> Writer::Finish() {
  if (!finished_) {
    finished_ = true;
    Begin(kEof, 20);
    body_.U32(0);
    body_.U32(16);
    body_.U32(20);
  }
  ByteWriter head;
  const auto descChars = static_cast<std::uint32_t>(description_.size());
  const std::uint32_t headSize = kHeaderSize + Align4(2 * descChars);
  const std::size_t total = headSize + body_.Size();
  head.Reserve(total);
  head.U32(kHeader);
  head.U32(headSize);
  head.I32(0);
  head.I32(0);
  // The far corner of the last pixel: readers that draw vectors map the
  // bounds onto the picture's pixels, each point to the corner the screen
  // has it at.
  head.I32(pixels_.cx);
  head.I32(pixels_.cy);
  head.I32(0);
  head.I32(0);
  head.I32(frame_.cx);
  head.I32(frame_.cy);
  head.U32(kSignature);
  head.U32(kVersion);
  head.U32(static_cast<std::uint32_t>(total));
  head.U32(records_ + 1);
  head.U16(static_cast<std::uint16_t>(std::min<std::size_t>(slots_.size(), 0xFFFF)));
  head.U16(0);
  head.U32(descChars);
  head.U32(descChars ? kHeaderSize : 0);
  head.U32(0);  // no palette
  // The reference device; a device without a physical size takes the
  // picture's own pixels and frame, so the two always agree.
  ui::Size device{caps_.horzRes, caps_.vertRes};
  ui::Size mm{caps_.horzSizeMm, caps_.vertSizeMm};
  auto times = [](int v, long long k) {
    return static_cast<int>(std::min<long long>(v * k, 0x7FFFFFFF));
  };
  ui::Size um{times(mm.cx, 1000), times(mm.cy, 1000)};
  if (device.cx <= 0 || device.cy <= 0 || mm.cx <= 0 || mm.cy <= 0) {
    device = pixels_;
    mm = {std::max(1, frame_.cx / 100), std::max(1, frame_.cy / 100)};
    um = {times(frame_.cx, 10), times(frame_.cy, 10)};
  }
  head.I32(device.cx);
  head.I32(device.cy);
  head.I32(mm.cx);
  head.I32(mm.cy);
  head.U32(0);  // no pixel format
  head.U32(0);
  head.U32(0);  // not OpenGL
  head.I32(um.cx);
  head.I32(um.cy);
  for (char16_t c : description_) head.U16(c);
  if (descChars % 2) head.U16(0);
  head.Bytes(body_.Data().data(), body_.Size());
  return head.Data();
}

}  // namespace emf
