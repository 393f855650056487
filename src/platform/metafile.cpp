/*
 * Records drawing calls as a list of records and replays them, scaled, onto another device
 * context. MetafileDC appends a record for each drawing or state call, and Close hands the
 * finished picture over. Play walks the records in order, and SVG export is just a replay into an
 * SVG context. Serialize and Deserialize turn the same list into bytes and back, and Describe
 * prints it as text. One table of operations fixes how many numbers a record carries, and both
 * Play and Deserialize check against it before indexing them.
 */
#include "platform/metafile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/screen.h"
#include "platform/svg_dc.h"

namespace ui {

namespace {

struct OpInfo {
  const char* name;
  int values;  // length of MetaRecord::v
};

// Indexed by the numeric value of MetaOp, so the rows must follow the enumeration's order; row 0
// catches unknown operations. Polyline and Polygon show 0 because their coordinates are kept in
// points, not in v.
constexpr OpInfo kOps[] = {
    {"?", 0},           {"SelectPen", 0},    {"SelectBrush", 0},
    {"SelectFont", 0},  {"SetTextColor", 1}, {"SetBkColor", 1},
    {"SetBkMode", 1},   {"SetTextAlign", 2}, {"SetROP2", 1},
    {"SetClipRect", 4}, {"ClearClip", 0},    {"SaveDC", 0},
    {"RestoreDC", 1},   {"MoveTo", 2},       {"LineTo", 2},
    {"Polyline", 0},    {"Polygon", 0},      {"Rectangle", 4},
    {"Ellipse", 4},     {"Arc", 8},          {"Pie", 8},
    {"Chord", 8},       {"FillRect", 4},     {"SetPixel", 3},
    {"TextOut", 2},     {"StretchBlt", 9},
};
// Upper bound for both Info and Deserialize. An operation added after StretchBlt has to move it,
// along with a new row in kOps.
constexpr int kLastOp = static_cast<int>(MetaOp::StretchBlt);

// An operation outside 1 to kLastOp gets the "?" row instead of reading past the table.
const OpInfo& Info(MetaOp op) {
  const int i = static_cast<int>(op);
  return kOps[i >= 1 && i <= kLastOp ? i : 0];
}

// Converts pixels to hundredths of a millimetre using the screen's physical size. On a screen 1920
// pixels and 480 mm wide, 960 pixels become 960 * 48000 / 1920 = 24000, or 240 mm.
Size FrameFromScreen(Size pixels) {
  const ScreenMetrics m = GetScreenMetrics();
  return {MulDiv(pixels.cx, m.widthMm * 100, m.width),
          MulDiv(pixels.cy, m.heightMm * 100, m.height)};
}

std::string Hex(Color c) {
  // Room for '#', six hex digits and the terminating zero.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", RedOf(c), GreenOf(c), BlueOf(c));
  return buf;
}

}  // namespace

Metafile::Metafile(Size pixels, Size frame) : pixels_(pixels), frame_(frame) {
  // One missing or negative dimension is enough to have both replaced by the screen-based size.
  if (frame_.cx <= 0 || frame_.cy <= 0) frame_ = FrameFromScreen(pixels_);
}

// Builds a picture the size of the bitmap with a single record that draws it unscaled. The record
// holds its own copy, so the argument need not outlive the picture.
Metafile Metafile::FromBitmap(const Bitmap& bitmap) {
  Metafile m(bitmap.GetSize());
  MetaRecord r;
  r.op = MetaOp::StretchBlt;
  // The order is target x, y, width, height, then source x, y, width, height, then the raster
  // operation; Play reads them by these positions.
  r.v = {0,
         0,
         bitmap.Width(),
         bitmap.Height(),
         0,
         0,
         bitmap.Width(),
         bitmap.Height(),
         static_cast<int>(Rop::SrcCopy)};
  r.bitmap = std::make_shared<const Bitmap>(bitmap);
  m.Add(std::move(r));
  return m;
}

// Gives one line per record: the name, then pen, brush or font details, the numbers, the points
// and finally the text. A move to 10, 20 reads "MoveTo 10 20". For FillRect the brush comes before
// the rectangle. Bitmaps show up only through the numbers of their record.
std::vector<std::string> Metafile::Describe() const {
  std::vector<std::string> lines;
  for (const MetaRecord& r : records_) {
    std::string s = Info(r.op).name;
    // Appended piece by piece: "literal" + std::string temporaries make
    // g++ 12 at -O3 warn falsely (-Wrestrict) inside the library.
    auto add = [&s](std::string_view piece) {
      s += ' ';
      s.append(piece);
    };
    auto quoted = [&s](std::string_view text) {
      s += " \"";
      s.append(text);
      s += '"';
    };
    switch (r.op) {
      case MetaOp::SelectPen:
        add(Hex(r.pen.color));
        add(std::to_string(r.pen.width));
        add(std::to_string(static_cast<int>(r.pen.style)));
        break;
      case MetaOp::SelectBrush:
      case MetaOp::FillRect:
        add(std::to_string(static_cast<int>(r.brush.style)));
        add(Hex(r.brush.color));
        break;
      case MetaOp::SelectFont:
        quoted(r.font.face);
        add(std::to_string(r.font.height));
        add(std::to_string(r.font.escapement));
        break;
      // Nothing to add here: these colours are stored in v, and the loop below prints them.
      case MetaOp::SetTextColor:
      case MetaOp::SetBkColor:
      case MetaOp::SetPixel:
        break;
      default:
        break;
    }
    for (std::size_t i = 0; i < r.v.size(); ++i) {
      // Marks the numbers that hold a colour, so they print in hex: the first of SetTextColor and
      // SetBkColor, the third of SetPixel.
      const bool colour =
          (i == 0 && (r.op == MetaOp::SetTextColor || r.op == MetaOp::SetBkColor)) ||
          (i == 2 && r.op == MetaOp::SetPixel);
      add(colour ? Hex(static_cast<Color>(r.v[i])) : std::to_string(r.v[i]));
    }
    for (const Point& p : r.points) {
      add(std::to_string(p.x));
      s += ',';
      s += std::to_string(p.y);
    }
    if (r.op == MetaOp::TextOut) quoted(r.text);
    lines.push_back(std::move(s));
  }
  return lines;
}

// Maps the picture's pixel area onto dest. With a picture 200 wide and a target 100 wide starting
// at 10, x = 50 lands at 10 + 50 * 0.5 = 35. The target's state is saved first and restored at the
// end, so the picture's selections do not leak to the caller.
void Metafile::Play(DC& dc, const Rect& dest) const {
  // An empty picture draws nothing; this also keeps the divisions below from dividing by zero.
  if (pixels_.cx <= 0 || pixels_.cy <= 0) return;
  const double sx = static_cast<double>(dest.Width()) / pixels_.cx;
  const double sy = static_cast<double>(dest.Height()) / pixels_.cy;
  // The double is limited before the conversion, because converting a value that does not fit in
  // long long is undefined. ClampCoord then brings it down to a device coordinate.
  auto Scaled = [](double v) {
    return ClampCoord(static_cast<long long>(std::clamp(std::round(v), -1e12, 1e12)));
  };
  auto X = [&](long long x) { return Scaled(dest.left + x * sx); };
  auto Y = [&](long long y) { return Scaled(dest.top + y * sy); };
  // Lengths are scaled without the target's offset, unlike the positions from X and Y.
  auto W = [&](long long w) { return Scaled(w * sx); };
  auto H = [&](long long h) { return Scaled(h * sy); };
  auto Pts = [&](const std::vector<Point>& in) {
    std::vector<Point> out;
    out.reserve(in.size());
    for (const Point& p : in) out.push_back({X(p.x), Y(p.y)});
    return out;
  };

  // Levels saved by the picture are counted from this one, so its own level 1 is base + 1 on the
  // target, however many saves the caller already made.
  const int base = dc.SaveDC();
  int depth = 0;  // saves made by the picture itself
  for (const MetaRecord& r : records_) {
    const std::vector<int>& v = r.v;
    // Skips records whose count of numbers does not match the table, so the fixed indexes into v
    // below stay within bounds.
    if (static_cast<int>(v.size()) != Info(r.op).values) continue;
    switch (r.op) {
      case MetaOp::SelectPen: {
        Pen p = r.pen;
        // Widths 0 and 1 are kept as they are. Wider pens scale by the mean of the two factors:
        // width 4 at 0.5 by 1 becomes 4 * 1.5 / 2 = 3, and the result does not drop below 1.
        if (p.width > 1)
          p.width = std::max(1, static_cast<int>(std::lround(p.width * (sx + sy) / 2)));
        dc.SelectPen(p);
        break;
      }
      case MetaOp::SelectBrush:
        dc.SelectBrush(r.brush);
        break;
      case MetaOp::SelectFont: {
        Font f = r.font;
        // The sign is kept, and a height that rounds to zero becomes 1 or -1, because zero is a
        // separate case that passes through unscaled. At half size -12 becomes -6; at a quarter -1
        // stays -1.
        if (f.height != 0) {
          const long h = std::lround(f.height * sy);
          f.height = h == 0 ? (f.height < 0 ? -1 : 1) : static_cast<int>(h);
        }
        dc.SelectFont(f);
        break;
      }
      case MetaOp::SetTextColor:
        dc.SetTextColor(static_cast<Color>(v[0]));
        break;
      case MetaOp::SetBkColor:
        dc.SetBkColor(static_cast<Color>(v[0]));
        break;
      case MetaOp::SetBkMode:
        dc.SetBkMode(static_cast<BkMode>(v[0]));
        break;
      case MetaOp::SetTextAlign:
        dc.SetTextAlign(static_cast<HAlign>(v[0]), static_cast<VAlign>(v[1]));
        break;
      case MetaOp::SetROP2:
        dc.SetROP2(static_cast<Rop2>(v[0]));
        break;
      case MetaOp::SetClipRect:
        dc.SetClipRect({X(v[0]), Y(v[1]), X(v[2]), Y(v[3])});
        break;
      case MetaOp::ClearClip:
        dc.ClearClip();
        break;
      case MetaOp::SaveDC:
        dc.SaveDC();
        ++depth;
        break;
      case MetaOp::RestoreDC: {
        // Negative levels count back from the current depth, positive ones are absolute. At depth
        // 3, -1 means level 3 and -2 means level 2.
        const int target = v[0] < 0 ? depth + v[0] + 1 : v[0];
        // Levels the picture did not save itself are ignored, so it cannot undo the outer save or
        // those of the caller.
        if (target >= 1 && target <= depth) {
          dc.RestoreDC(base + target);
          // Restoring a level also discards the ones above it: going back to level 2 leaves a
          // depth of 1.
          depth = target - 1;
        }
        break;
      }
      case MetaOp::MoveTo:
        dc.MoveTo(X(v[0]), Y(v[1]));
        break;
      case MetaOp::LineTo:
        dc.LineTo(X(v[0]), Y(v[1]));
        break;
      case MetaOp::Polyline:
        dc.Polyline(Pts(r.points));
        break;
      case MetaOp::Polygon:
        dc.Polygon(Pts(r.points));
        break;
      case MetaOp::Rectangle:
        dc.Rectangle(X(v[0]), Y(v[1]), X(v[2]), Y(v[3]));
        break;
      case MetaOp::Ellipse:
        dc.Ellipse(X(v[0]), Y(v[1]), X(v[2]), Y(v[3]));
        break;
      case MetaOp::Arc:
      case MetaOp::Pie:
      case MetaOp::Chord: {
        const int a[8] = {X(v[0]), Y(v[1]), X(v[2]), Y(v[3]), X(v[4]), Y(v[5]), X(v[6]), Y(v[7])};
        if (r.op == MetaOp::Arc) dc.Arc(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        if (r.op == MetaOp::Pie) dc.Pie(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        if (r.op == MetaOp::Chord) dc.Chord(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        break;
      }
      case MetaOp::FillRect:
        dc.FillRect({X(v[0]), Y(v[1]), X(v[2]), Y(v[3])}, r.brush);
        break;
      case MetaOp::SetPixel:
        // At larger scales a single target pixel would leave gaps between neighbours. At a factor
        // of 3, picture pixel 2 fills 6 up to 9 instead. The 1LL makes the addition in long long,
        // so it cannot overflow an int.
        if (sx <= 1.5 && sy <= 1.5)
          dc.SetPixel(X(v[0]), Y(v[1]), static_cast<Color>(v[2]));
        else  // a pixel of the picture covers a block of the target
          dc.FillRect({X(v[0]), Y(v[1]), X(v[0] + 1LL), Y(v[1] + 1LL)},
                      Brush::SolidOf(static_cast<Color>(v[2])));
        break;
      case MetaOp::TextOut:
        dc.TextOut(X(v[0]), Y(v[1]), r.text);
        break;
      case MetaOp::StretchBlt: {
        static const Bitmap kNone;  // the fills and inversions read no source
        // Only the target rectangle is scaled; the source numbers address pixels of the stored
        // bitmap and pass unchanged.
        dc.StretchBlt(X(v[0]), Y(v[1]), W(v[2]), H(v[3]), r.bitmap ? *r.bitmap : kNone, v[4], v[5],
                      v[6], v[7], static_cast<Rop>(v[8]));
      } break;
    }
  }
  // Going back to base also drops saves that the picture left open.
  dc.RestoreDC(base);
}

std::string Metafile::ToSvg() const {
  SvgDC svg(pixels_, frame_);
  Play(svg);
  return svg.Finish();
}

// --- Storage ---------------------------------------------------------------

namespace {

constexpr char kMagic[4] = {'M', 'V', 'M', 'F'};
// Deserialize refuses other version numbers, so a change to the byte layout needs a new one here.
constexpr int kVersion = 1;
// Limit in bytes for strings read back; TextOut cuts to the same limit when recording, so its text
// can be loaded again.
constexpr std::size_t kMaxText = 1 << 16;

// Bit flags stored in each record to tell which optional parts follow. The parts come in the order
// of these bits, and the values belong to the file format.
enum Parts : unsigned { kPoints = 1, kText = 2, kPen = 4, kBrush = 8, kFont = 16, kBitmap = 32 };

// Appends to a byte buffer, with integers written low byte first whatever the machine: 1 becomes
// the bytes 1, 0, 0, 0.
class Writer {
 public:
  void U8(unsigned v) { out.push_back(static_cast<unsigned char>(v)); }
  // Takes 64 bits so that sizes and unsigned colours can be passed without a cast to int, but
  // stores just the low 32.
  void I32(std::int64_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(u >> (8 * i)));
  }
  void Str(const std::string& s) {
    I32(static_cast<std::int64_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
  }
  std::vector<unsigned char> out;
};

// Reads what Writer wrote, from a buffer it does not own and which must outlive it. A failure is
// sticky: once ok is false, later reads yield 0 or an empty string and do not advance. Callers can
// therefore read a group of fields and test ok once.
class Reader {
 public:
  Reader(const unsigned char* d, std::size_t n) : d_(d), n_(n) {}
  bool ok = true;
  std::size_t Left() const { return n_ - at_; }
  unsigned U8() {
    if (!Need(1)) return 0;
    return d_[at_++];
  }
  std::int32_t I32() {
    if (!Need(4)) return 0;
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(d_[at_ + i]) << (8 * i);
    at_ += 4;
    return static_cast<std::int32_t>(u);
  }
  std::string Str(std::size_t limit) {
    const std::int32_t len = I32();
    // The length is checked against the limit and the bytes left before the string is built, so a
    // damaged length causes no huge allocation.
    if (len < 0 || static_cast<std::size_t>(len) > limit || !Need(static_cast<std::size_t>(len))) {
      ok = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(d_ + at_), static_cast<std::size_t>(len));
    at_ += static_cast<std::size_t>(len);
    return s;
  }
  // Returns the number even when it is out of range, so callers must look at ok before relying on
  // it.
  int Ranged(int lo, int hi) {
    const int v = I32();
    if (v < lo || v > hi) ok = false;
    return v;
  }

 private:
  bool Need(std::size_t k) {
    // Comparing with what is left, rather than adding k to the position, avoids overflow for large
    // k.
    if (!ok || Left() < k) ok = false;
    return ok;
  }
  const unsigned char* d_;
  std::size_t n_;
  std::size_t at_ = 0;
};

// The order and widths here are the format, and ReadFont must mirror them: five 4-byte numbers,
// three flag bytes, five single-byte numbers, then the face name. The single-byte numbers keep
// just their low 8 bits.
void WriteFont(Writer& w, const Font& f) {
  for (int v : {f.height, f.width, f.escapement, f.orientation, f.weight}) w.I32(v);
  for (bool b : {f.italic, f.underline, f.strikeOut}) w.U8(b);
  for (int v : {f.charSet, f.outPrecision, f.clipPrecision, f.quality, f.pitchAndFamily}) w.U8(v);
  w.Str(f.face);
}

Font ReadFont(Reader& r) {
  Font f;
  f.height = r.I32();
  f.width = r.I32();
  f.escapement = r.I32();
  f.orientation = r.I32();
  f.weight = r.I32();
  f.italic = r.U8() != 0;
  f.underline = r.U8() != 0;
  f.strikeOut = r.U8() != 0;
  f.charSet = static_cast<int>(r.U8());
  f.outPrecision = static_cast<int>(r.U8());
  f.clipPrecision = static_cast<int>(r.U8());
  f.quality = static_cast<int>(r.U8());
  f.pitchAndFamily = static_cast<int>(r.U8());
  f.face = r.Str(kFaceNameSize - 1);
  return f;
}

// Values that become enumerations when played must be in range, and
// coordinates within the devices' range.
bool ValuesInRange(const MetaRecord& m) {
  auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  for (std::size_t i = 0; i < m.v.size(); ++i) {
    // Colours are exempt from the coordinate limits, since their bits can form any int.
    const bool colour = m.op == MetaOp::SetTextColor || m.op == MetaOp::SetBkColor ||
                        (m.op == MetaOp::SetPixel && i == 2);
    if (!colour && !in(m.v[i], -kMaxCoord, kMaxCoord)) return false;
  }
  for (const Point& p : m.points)
    if (!in(p.x, -kMaxCoord, kMaxCoord) || !in(p.y, -kMaxCoord, kMaxCoord)) return false;
  // Indexing v here relies on Deserialize having already matched its length to the table.
  switch (m.op) {
    case MetaOp::SetBkMode:
      return in(m.v[0], 1, 2);
    case MetaOp::SetTextAlign:
      return in(m.v[0], 0, 2) && in(m.v[1], 0, 2);
    case MetaOp::SetROP2:
      return in(m.v[0], 0, 2);
    case MetaOp::StretchBlt:
      return in(m.v[8], 0, static_cast<int>(Rop::Whiteness));
    default:
      return true;
  }
}

}  // namespace

// Writes the header, description and record count, then per record an operation byte, a parts
// byte, a value count byte, the values and the flagged parts. A move to 10, 20 takes 11 bytes: 13,
// 0, 2 and two 4-byte numbers. Deserialize must read in the same order.
std::vector<unsigned char> Metafile::Serialize() const {
  Writer w;
  for (char c : kMagic) w.U8(static_cast<unsigned char>(c));
  w.I32(kVersion);
  w.I32(pixels_.cx);
  w.I32(pixels_.cy);
  w.I32(frame_.cx);
  w.I32(frame_.cy);
  w.Str(description);
  w.I32(static_cast<std::int64_t>(records_.size()));
  for (const MetaRecord& r : records_) {
    unsigned parts = 0;
    // Points, text and bitmap are flagged by their presence. Pen, brush and font go by operation,
    // since every record has these members whether it uses them or not.
    if (!r.points.empty()) parts |= kPoints;
    if (!r.text.empty()) parts |= kText;
    if (r.op == MetaOp::SelectPen) parts |= kPen;
    if (r.op == MetaOp::SelectBrush || r.op == MetaOp::FillRect) parts |= kBrush;
    if (r.op == MetaOp::SelectFont) parts |= kFont;
    if (r.bitmap) parts |= kBitmap;
    w.U8(static_cast<unsigned>(r.op));
    w.U8(parts);
    w.U8(static_cast<unsigned>(r.v.size()));
    for (int v : r.v) w.I32(v);
    if (parts & kPoints) {
      w.I32(static_cast<std::int64_t>(r.points.size()));
      for (const Point& p : r.points) {
        w.I32(p.x);
        w.I32(p.y);
      }
    }
    if (parts & kText) w.Str(r.text);
    if (parts & kPen) {
      w.I32(r.pen.color);
      w.I32(r.pen.width);
      w.I32(static_cast<int>(r.pen.style));
    }
    if (parts & kBrush) {
      w.I32(static_cast<int>(r.brush.style));
      w.I32(r.brush.color);
      w.I32(static_cast<int>(r.brush.hatch));
    }
    if (parts & kFont) WriteFont(w, r.font);
    if (parts & kBitmap) {
      const std::vector<unsigned char> png = r.bitmap->ToPng();
      // The length goes first, so the reader knows where the PNG ends and the next record begins.
      w.I32(static_cast<std::int64_t>(png.size()));
      w.out.insert(w.out.end(), png.begin(), png.end());
    }
  }
  // The move is needed because out is a member of w, which a plain return would copy.
  return std::move(w.out);
}

// Gives a complete picture or nothing: a wrong header, a bad range or a short buffer discards what
// was read so far. Bytes after the last record are not looked at.
std::optional<Metafile> Metafile::Deserialize(const unsigned char* data, std::size_t size) {
  if (!data || size < 4 || !std::equal(kMagic, kMagic + 4, reinterpret_cast<const char*>(data)))
    return std::nullopt;
  Reader in(data + 4, size - 4);
  if (in.I32() != kVersion) return std::nullopt;
  Metafile m;
  // Zero sizes are accepted, and Play then draws nothing. Failures in these header fields show up
  // in the ok test after the count.
  m.pixels_.cx = in.Ranged(0, 1 << 20);
  m.pixels_.cy = in.Ranged(0, 1 << 20);
  m.frame_.cx = in.Ranged(0, 1 << 28);
  m.frame_.cy = in.Ranged(0, 1 << 28);
  m.description = in.Str(kMaxText);
  const std::int32_t count = in.I32();
  // Every record takes at least three bytes: a count beyond that is damage.
  if (!in.ok || count < 0 || static_cast<std::size_t>(count) > in.Left() / 3) return std::nullopt;
  // The check above bounds this allocation by the input: with 300 bytes left, at most 100 records
  // are reserved.
  m.records_.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count && in.ok; ++i) {
    MetaRecord r;
    const unsigned op = in.U8();
    const unsigned parts = in.U8();
    const unsigned nv = in.U8();
    if (op < 1 || op > static_cast<unsigned>(kLastOp)) return std::nullopt;
    r.op = static_cast<MetaOp>(op);
    // ValuesInRange and Play index the values by fixed positions, so a wrong count ends the load.
    if (static_cast<int>(nv) != Info(r.op).values) return std::nullopt;
    for (unsigned k = 0; k < nv; ++k) r.v.push_back(in.I32());
    if (parts & kPoints) {
      const std::int32_t n = in.I32();
      // A point takes 8 bytes, so with 80 bytes left a count above 10 is refused before the loop
      // starts.
      if (n < 0 || static_cast<std::size_t>(n) > in.Left() / 8) return std::nullopt;
      for (std::int32_t k = 0; k < n; ++k) {
        const int x = in.I32();
        r.points.push_back({x, in.I32()});
      }
    }
    if (parts & kText) r.text = in.Str(kMaxText);
    if (parts & kPen) {
      r.pen.color = PlainColor(static_cast<Color>(in.I32()));
      r.pen.width = in.Ranged(0, 10000);
      // An out-of-range style may be cast here, but it clears ok, and the record is rejected
      // before it is stored.
      r.pen.style = static_cast<PenStyle>(in.Ranged(0, 6));
    }
    if (parts & kBrush) {
      r.brush.style = static_cast<BrushStyle>(in.Ranged(0, 2));
      r.brush.color = PlainColor(static_cast<Color>(in.I32()));
      r.brush.hatch = static_cast<Hatch>(in.Ranged(0, 5));
    }
    if (parts & kFont) r.font = ReadFont(in);
    if (parts & kBitmap) {
      const std::int32_t n = in.I32();
      if (n < 0 || static_cast<std::size_t>(n) > in.Left()) return std::nullopt;
      std::vector<unsigned char> png(static_cast<std::size_t>(n));
      for (auto& b : png) b = static_cast<unsigned char>(in.U8());
      Bitmap bitmap = Bitmap::FromPng(png.data(), png.size());
      if (bitmap.IsNull()) return std::nullopt;
      r.bitmap = std::make_shared<const Bitmap>(std::move(bitmap));
    }
    // One test covers the whole record, because a failed read stays failed; only then is the
    // record kept.
    if (!in.ok || !ValuesInRange(r)) return std::nullopt;
    m.records_.push_back(std::move(r));
  }
  if (!in.ok) return std::nullopt;
  return m;
}

// --- Recording ---------------------------------------------------------------

MetafileDC::MetafileDC(Size pixels, Size frame) : MetafileDC(pixels, frame, ScreenDeviceCaps()) {}

// Answers capability queries with a copy of the reference device's values, except that isMetafile
// is set.
MetafileDC::MetafileDC(Size pixels, Size frame, const DeviceCaps& reference)
    : picture_(pixels, frame), caps_(reference) {
  caps_.isMetafile = true;
}

// Hands over the recorded picture and starts an empty one with the same size and frame, so the
// context can go on recording. The sizes are read from done, because picture_ has been moved from.
Metafile MetafileDC::Close() {
  Metafile done = std::move(picture_);
  picture_ = Metafile(done.Pixels(), done.Frame());
  return done;
}

// For operations that need just numbers. The length of v must equal the operation's entry in kOps,
// or Play skips the record and Deserialize refuses it.
void MetafileDC::Record(MetaOp op, std::vector<int> v) {
  MetaRecord r;
  r.op = op;
  r.v = std::move(v);
  picture_.Add(std::move(r));
}

// The selecting and setting methods record the call and then pass it to DC, which keeps the
// current state and supplies the return value.
Pen MetafileDC::SelectPen(const Pen& pen) {
  MetaRecord r;
  r.op = MetaOp::SelectPen;
  r.pen = pen;
  picture_.Add(std::move(r));
  return DC::SelectPen(pen);
}
Brush MetafileDC::SelectBrush(const Brush& brush) {
  MetaRecord r;
  r.op = MetaOp::SelectBrush;
  r.brush = brush;
  picture_.Add(std::move(r));
  return DC::SelectBrush(brush);
}
Font MetafileDC::SelectFont(const Font& font) {
  MetaRecord r;
  r.op = MetaOp::SelectFont;
  r.font = font;
  picture_.Add(std::move(r));
  return DC::SelectFont(font);
}
Color MetafileDC::SetTextColor(Color c) {
  // The colour is stored as an int, and Play casts it back to Color.
  Record(MetaOp::SetTextColor, {static_cast<int>(c)});
  return DC::SetTextColor(c);
}
Color MetafileDC::SetBkColor(Color c) {
  Record(MetaOp::SetBkColor, {static_cast<int>(c)});
  return DC::SetBkColor(c);
}
BkMode MetafileDC::SetBkMode(BkMode mode) {
  Record(MetaOp::SetBkMode, {static_cast<int>(mode)});
  return DC::SetBkMode(mode);
}
void MetafileDC::SetTextAlign(HAlign h, VAlign v) {
  Record(MetaOp::SetTextAlign, {static_cast<int>(h), static_cast<int>(v)});
  DC::SetTextAlign(h, v);
}
Rop2 MetafileDC::SetROP2(Rop2 rop) {
  Record(MetaOp::SetROP2, {static_cast<int>(rop)});
  return DC::SetROP2(rop);
}
void MetafileDC::SetClipRect(const Rect& r) {
  Record(MetaOp::SetClipRect, {r.left, r.top, r.right, r.bottom});
  DC::SetClipRect(r);
}
void MetafileDC::ClearClip() {
  Record(MetaOp::ClearClip, {});
  DC::ClearClip();
}
int MetafileDC::SaveDC() {
  Record(MetaOp::SaveDC, {});
  return DC::SaveDC();
}
// Unlike the other state calls, this one asks DC first, so a refused restore leaves no record. The
// level is stored as given, and Play works out negative ones.
bool MetafileDC::RestoreDC(int level) {
  if (!DC::RestoreDC(level)) return false;
  Record(MetaOp::RestoreDC, {level});
  return true;
}
void MetafileDC::MoveTo(int x, int y) {
  Record(MetaOp::MoveTo, {x, y});
  DC::MoveTo(x, y);
}
void MetafileDC::LineTo(int x, int y) {
  Record(MetaOp::LineTo, {x, y});
  // There is nothing to draw while recording, but the current position still has to move to the
  // line's end.
  state_.position = {x, y};
}
void MetafileDC::Polyline(std::span<const Point> points) {
  MetaRecord r;
  r.op = MetaOp::Polyline;
  // Copies the points, so the caller's array may go away after the call; v stays empty, as kOps
  // expects.
  r.points.assign(points.begin(), points.end());
  picture_.Add(std::move(r));
}
void MetafileDC::Polygon(std::span<const Point> points) {
  MetaRecord r;
  r.op = MetaOp::Polygon;
  r.points.assign(points.begin(), points.end());
  picture_.Add(std::move(r));
}
void MetafileDC::Rectangle(int left, int top, int right, int bottom) {
  Record(MetaOp::Rectangle, {left, top, right, bottom});
}
void MetafileDC::Ellipse(int left, int top, int right, int bottom) {
  Record(MetaOp::Ellipse, {left, top, right, bottom});
}
void MetafileDC::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  Record(MetaOp::Arc, {l, t, r, b, xs, ys, xe, ye});
}
void MetafileDC::Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  Record(MetaOp::Pie, {l, t, r, b, xs, ys, xe, ye});
}
void MetafileDC::Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  Record(MetaOp::Chord, {l, t, r, b, xs, ys, xe, ye});
}
void MetafileDC::FillRect(const Rect& rect, const Brush& brush) {
  MetaRecord r;
  r.op = MetaOp::FillRect;
  r.v = {rect.left, rect.top, rect.right, rect.bottom};
  // The brush travels with the record, so replaying the fill does not touch the selected brush.
  r.brush = brush;
  picture_.Add(std::move(r));
}
void MetafileDC::SetPixel(int x, int y, Color c) {
  Record(MetaOp::SetPixel, {x, y, static_cast<int>(PlainColor(c))});
}
// A recording has no pixels to read, so the answer is black for every position.
Color MetafileDC::GetPixel(int, int) const {
  return kBlack;
}
void MetafileDC::TextOut(int x, int y, std::string_view text) {
  MetaRecord r;
  r.op = MetaOp::TextOut;
  r.v = {x, y};
  r.text = std::string(text.substr(0, kMaxText));
  picture_.Add(std::move(r));
}
// Recorded as a stretch with equal source and target sizes, so there is no separate operation for
// it.
void MetafileDC::BitBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, Rop rop) {
  StretchBlt(x, y, w, h, src, sx, sy, w, h, rop);
}
void MetafileDC::StretchBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, int sw,
                            int sh, Rop rop) {
  // Clamping comes before the sums below and before the numbers are recorded.
  x = ClampCoord(x), y = ClampCoord(y), w = ClampCoord(w), h = ClampCoord(h);
  sx = ClampCoord(sx), sy = ClampCoord(sy), sw = ClampCoord(sw), sh = ClampCoord(sh);
  MetaRecord r;
  r.op = MetaOp::StretchBlt;
  // Keep only the block that is drawn, in its own coordinates.
  const Rect block{std::min(sx, sx + sw), std::min(sy, sy + sh), std::max(sx, sx + sw),
                   std::max(sy, sy + sh)};
  // These three operations read no source, so their records carry no bitmap, and Play passes an
  // empty one.
  if (rop != Rop::DstInvert && rop != Rop::Blackness && rop != Rop::Whiteness) {
    auto section = std::make_shared<Bitmap>(src.Section(block));
    // If the section is empty there is nothing to copy, and no record is made.
    if (section->IsNull()) return;
    r.bitmap = std::move(section);
  }
  // The source position is made relative to the stored block. With sx = 100 and sw = -30 the block
  // starts at 70, so 30 and -30 are recorded and the mirroring survives.
  r.v = {x, y, w, h, sx - block.left, sy - block.top, sw, sh, static_cast<int>(rop)};
  picture_.Add(std::move(r));
}

}  // namespace ui
