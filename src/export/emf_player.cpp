#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

#include "export/emf.h"

namespace emf {

namespace {

constexpr std::uint32_t kHeaderMin = 88;

// Reads fields of one record; every read past the record's end fails the
// record (and so the file).
class Rec {
 public:
  Rec(const std::uint8_t* d, std::uint32_t size) : d_(d), size_(size) {}
  bool ok = true;
  std::uint32_t Size() const { return size_; }
  bool Has(std::uint64_t end) {
    if (end > size_) ok = false;
    return ok;
  }
  std::uint32_t U32(std::uint32_t at) {
    if (!Has(std::uint64_t{at} + 4)) return 0;
    return static_cast<std::uint32_t>(d_[at]) | static_cast<std::uint32_t>(d_[at + 1]) << 8 |
           static_cast<std::uint32_t>(d_[at + 2]) << 16 |
           static_cast<std::uint32_t>(d_[at + 3]) << 24;
  }
  std::int32_t I32(std::uint32_t at) { return static_cast<std::int32_t>(U32(at)); }
  std::uint16_t U16(std::uint32_t at) {
    if (!Has(std::uint64_t{at} + 2)) return 0;
    return static_cast<std::uint16_t>(d_[at] | d_[at + 1] << 8);
  }
  std::int16_t I16(std::uint32_t at) { return static_cast<std::int16_t>(U16(at)); }
  std::uint8_t U8(std::uint32_t at) {
    if (!Has(std::uint64_t{at} + 1)) return 0;
    return d_[at];
  }
  double F32(std::uint32_t at) { return std::bit_cast<float>(U32(at)); }
  const std::uint8_t* Ptr(std::uint32_t at) const { return d_ + at; }

 private:
  const std::uint8_t* d_;
  std::uint32_t size_;
};

struct XForm {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
  bool Finite() const {
    return std::isfinite(m11) && std::isfinite(m12) && std::isfinite(m21) && std::isfinite(m22) &&
           std::isfinite(dx) && std::isfinite(dy);
  }
};

// a then b, for row vectors [x y 1].
XForm Then(const XForm& a, const XForm& b) {
  return {a.m11 * b.m11 + a.m12 * b.m21,      a.m11 * b.m12 + a.m12 * b.m22,
          a.m21 * b.m11 + a.m22 * b.m21,      a.m21 * b.m12 + a.m22 * b.m22,
          a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

struct Object {
  enum Kind { kNone, kPen, kBrush, kFont } kind = kNone;
  ui::Pen pen;
  ui::Brush brush;
  ui::Font font;
};

struct State {
  XForm world;
  int mapMode = 1;
  double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
  double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
  ui::Pen pen;
  ui::Brush brush;
  ui::Font font;
  std::uint32_t textAlign = 0;
  double curX = 0, curY = 0;  // logical
  bool clipped = false;
  ui::Rect clip;
};

ui::Font DefaultFont() {
  ui::Font f;
  f.height = -13;
  f.weight = 700;
  return f;
}

int ToCoord(double v) {
  if (!std::isfinite(v)) return 0;
  return ui::ClampCoord(std::llround(std::clamp(v, -1e12, 1e12)));
}

class Player {
 public:
  Player(const std::uint8_t* data, const Header& h) : data_(data), h_(h) {}

  // Walks every record; draws when dc is given. False on damage.
  bool Run(Target* dc, const ui::Rect& dest);

 private:
  // One record; false when it is damaged. The groups below take theirs.
  bool Record(std::uint32_t type, Rec& r);
  bool MappingRecord(std::uint32_t type, Rec& r);
  bool SettingRecord(std::uint32_t type, Rec& r);
  bool PointRecord(std::uint32_t type, Rec& r);
  bool ClipRecord(std::uint32_t type, Rec& r);
  bool ObjectRecord(std::uint32_t type, Rec& r);
  void Recompute();
  ui::Point P(double x, double y) const {
    return {ToCoord(t_.m11 * x + t_.m21 * y + t_.dx), ToCoord(t_.m12 * x + t_.m22 * y + t_.dy)};
  }
  bool AxisAligned() const {
    return std::fabs(t_.m12) + std::fabs(t_.m21) <= 1e-9 * (std::fabs(t_.m11) + std::fabs(t_.m22));
  }
  double Scale() const { return std::sqrt(std::fabs(t_.m11 * t_.m22 - t_.m12 * t_.m21)); }
  ui::Rect Box(double l, double t, double r, double b) const {
    const ui::Point a = P(l, t);
    const ui::Point c = P(r, b);
    return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
  }
  void ApplyObjects();
  void Shape(std::uint32_t type, Rec& r);
  bool Poly(std::uint32_t type, Rec& r);
  bool PolyPoly(std::uint32_t type, Rec& r);
  bool Text(std::uint32_t type, Rec& r);
  bool Blit(std::uint32_t type, Rec& r);
  bool Dib(Rec& r, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits,
           std::uint32_t cbBits, std::optional<ExportImage>& out);
  void Stroke(const std::vector<ui::Point>& pts, bool closed);

  const std::uint8_t* data_;
  const Header& h_;
  Target* dc_ = nullptr;
  XForm device_;  // device pixels to dest
  XForm t_;       // logical to dest
  State s_;
  std::vector<State> stack_;
  std::vector<Object> objects_;
  int base_ = 0;
  bool objectsDirty_ = true;
  double umX_ = 0, umY_ = 0;  // micrometres per device pixel
};

void Player::Recompute() {
  XForm page;
  const double mmPerUnit[] = {0, 0, 0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
  if (s_.mapMode >= 2 && s_.mapMode <= 6 && umX_ > 0 && umY_ > 0) {
    const double unit = mmPerUnit[s_.mapMode] * 1000;
    page.m11 = unit / umX_;
    page.m22 = -unit / umY_;
  } else if (s_.mapMode == 7 || s_.mapMode == 8) {
    const double wx = s_.winExtX == 0 ? 1 : s_.winExtX;
    const double wy = s_.winExtY == 0 ? 1 : s_.winExtY;
    page.m11 = s_.vpExtX / wx;
    page.m22 = s_.vpExtY / wy;
    if (s_.mapMode == 7) {  // the same scale both ways, signs kept
      const double m = std::min(std::fabs(page.m11), std::fabs(page.m22));
      page.m11 = std::copysign(m, page.m11);
      page.m22 = std::copysign(m, page.m22);
    }
  }
  page.dx = s_.vpOrgX - s_.winOrgX * page.m11;
  page.dy = s_.vpOrgY - s_.winOrgY * page.m22;
  t_ = Then(Then(s_.world, page), device_);
  if (!t_.Finite()) t_ = device_;
  objectsDirty_ = true;
}

void Player::ApplyObjects() {
  if (!objectsDirty_ || !dc_) return;
  objectsDirty_ = false;
  const double k = Scale();
  ui::Pen pen = s_.pen;
  if (pen.width > 0) pen.width = std::clamp(ToCoord(pen.width * k), 1, 1000);
  dc_->SelectPen(pen);
  dc_->SelectBrush(s_.brush);
  ui::Font font = s_.font;
  const double yScale = std::hypot(t_.m21, t_.m22);
  if (font.height != 0) {
    const int h = std::clamp(ToCoord(font.height * yScale), -4000, 4000);
    font.height = h != 0 ? h : (font.height < 0 ? -1 : 1);
  }
  dc_->SelectFont(font);
  const std::uint32_t ta = s_.textAlign;
  const ui::HAlign ha = (ta & 6) == 6   ? ui::HAlign::Center
                        : (ta & 6) == 2 ? ui::HAlign::Right
                                        : ui::HAlign::Left;
  const ui::VAlign va = (ta & 24) == 24  ? ui::VAlign::Baseline
                        : (ta & 24) == 8 ? ui::VAlign::Bottom
                                         : ui::VAlign::Top;
  dc_->SetTextAlign(ha, va);
}

void Player::Stroke(const std::vector<ui::Point>& pts, bool closed) {
  if (pts.empty()) return;
  if (closed) {
    dc_->Polygon(pts);
  } else {
    dc_->Polyline(pts);
  }
}

// Rectangles, ellipses and arcs: boxes under a turning transform become
// polygons (rectangles) or the box's outline box (the others).
void Player::Shape(std::uint32_t type, Rec& r) {
  const double l = r.I32(8), t = r.I32(12), rr = r.I32(16), b = r.I32(20);
  if (!r.ok || !dc_) return;
  ApplyObjects();
  if (type == kRectangle && !AxisAligned()) {
    Stroke({P(l, t), P(rr, t), P(rr, b), P(l, b)}, true);
    return;
  }
  ui::Rect box = Box(l, t, rr, b);
  if (type == kRectangle || type == kEllipse) {
    // Stored inclusive-inclusive; drawn with the right and bottom edge left out.
    box.right = ui::ClampCoord(static_cast<long long>(box.right) + 1);
    box.bottom = ui::ClampCoord(static_cast<long long>(box.bottom) + 1);
  }
  if (type == kRectangle) {
    dc_->Rectangle(box.left, box.top, box.right, box.bottom);
  } else if (type == kEllipse) {
    dc_->Ellipse(box.left, box.top, box.right, box.bottom);
  } else {
    ui::Point a = P(r.I32(24), r.I32(28));
    ui::Point e = P(r.I32(32), r.I32(36));
    // A mirrored mapping turns counter-clockwise into clockwise.
    if ((t_.m11 * t_.m22 - t_.m12 * t_.m21) < 0) std::swap(a, e);
    if (type == kArc) dc_->Arc(box.left, box.top, box.right, box.bottom, a.x, a.y, e.x, e.y);
    if (type == kPie) dc_->Pie(box.left, box.top, box.right, box.bottom, a.x, a.y, e.x, e.y);
    if (type == kChord) dc_->Chord(box.left, box.top, box.right, box.bottom, a.x, a.y, e.x, e.y);
  }
}

bool Player::Poly(std::uint32_t type, Rec& r) {
  const bool small = type >= kPolyBezier16;
  const std::uint32_t n = r.U32(24);
  const std::uint32_t each = small ? 4 : 8;
  if (!r.Has(28 + std::uint64_t{n} * each)) return false;
  if (!dc_) return true;
  std::vector<ui::Point> pts;
  const bool to = type == kPolylineTo || type == kPolylineTo16 || type == kPolyBezierTo ||
                  type == kPolyBezierTo16;
  std::vector<std::pair<double, double>> logical;
  logical.reserve(n + 1);
  if (to) logical.push_back({s_.curX, s_.curY});
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t at = 28 + i * each;
    if (small)
      logical.push_back({r.I16(at), r.I16(at + 2)});
    else
      logical.push_back({r.I32(at), r.I32(at + 4)});
  }
  if (logical.empty()) return true;
  const bool bezier = type == kPolyBezier || type == kPolyBezier16 || type == kPolyBezierTo ||
                      type == kPolyBezierTo16;
  if (bezier) {
    pts.push_back(P(logical[0].first, logical[0].second));
    // Sixteen steps a segment, fewer for a huge curve.
    const std::size_t segments = std::max<std::size_t>(1, logical.size() / 3);
    const int steps = static_cast<int>(std::clamp<std::size_t>((1u << 20) / segments, 1, 16));
    for (std::size_t i = 1; i + 2 < logical.size(); i += 3) {
      const auto& p0 = logical[i - 1];
      const auto& p1 = logical[i];
      const auto& p2 = logical[i + 1];
      const auto& p3 = logical[i + 2];
      for (int k = 1; k <= steps; ++k) {
        const double u = static_cast<double>(k) / steps, v = 1 - u;
        const double x = v * v * v * p0.first + 3 * v * v * u * p1.first +
                         3 * v * u * u * p2.first + u * u * u * p3.first;
        const double y = v * v * v * p0.second + 3 * v * v * u * p1.second +
                         3 * v * u * u * p2.second + u * u * u * p3.second;
        pts.push_back(P(x, y));
      }
    }
  } else {
    for (const auto& [x, y] : logical) pts.push_back(P(x, y));
  }
  if (to) {
    s_.curX = logical.back().first;
    s_.curY = logical.back().second;
  }
  ApplyObjects();
  Stroke(pts, type == kPolygon || type == kPolygon16);
  return true;
}

bool Player::PolyPoly(std::uint32_t type, Rec& r) {
  const bool small = type == kPolyPolyline16 || type == kPolyPolygon16;
  const std::uint32_t polys = r.U32(24);
  const std::uint32_t total = r.U32(28);
  const std::uint64_t pointsAt = 32 + std::uint64_t{polys} * 4;
  const std::uint32_t each = small ? 4 : 8;
  if (!r.Has(pointsAt + std::uint64_t{total} * each)) return false;
  std::uint64_t sum = 0;
  for (std::uint32_t i = 0; i < polys; ++i) sum += r.U32(32 + 4 * i);
  if (sum > total) return false;
  if (!dc_) return true;
  ApplyObjects();
  const bool polygon = type == kPolyPolygon || type == kPolyPolygon16;
  std::vector<std::vector<ui::Point>> parts;
  std::uint32_t at = static_cast<std::uint32_t>(pointsAt);
  for (std::uint32_t i = 0; i < polys; ++i) {
    std::vector<ui::Point> part;
    const std::uint32_t count = r.U32(32 + 4 * i);
    for (std::uint32_t k = 0; k < count; ++k, at += each)
      part.push_back(small ? P(r.I16(at), r.I16(at + 2)) : P(r.I32(at), r.I32(at + 4)));
    parts.push_back(std::move(part));
  }
  if (!polygon) {
    for (const auto& part : parts) Stroke(part, false);
    return true;
  }
  // One alternate fill over all the parts (holes stay open): the parts in a
  // row, then back over their first points, so the joins cancel out.
  std::vector<ui::Point> all;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    all.insert(all.end(), part.begin(), part.end());
    all.push_back(part.front());
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it)
    if (!it->empty()) all.push_back(it->front());
  const ui::Pen pen = dc_->SelectPen(ui::NullPen());
  if (!all.empty()) dc_->Polygon(all);
  dc_->SelectPen(pen);
  const ui::Brush brush = dc_->SelectBrush(ui::Brush::HollowBrush());
  for (const auto& part : parts)
    if (!part.empty()) dc_->Polygon(part);
  dc_->SelectBrush(brush);
  return true;
}

bool Player::Text(std::uint32_t type, Rec& r) {
  const double x = r.I32(36), y = r.I32(40);
  const std::uint32_t n = r.U32(44);
  const std::uint32_t off = r.U32(48);
  const std::uint32_t options = r.U32(52);
  const bool wide = type == kExtTextOutW;
  if (!r.Has(76) ||
      (n > 0 && (off < 8 || !r.Has(std::uint64_t{off} + std::uint64_t{n} * (wide ? 2 : 1)))))
    return false;
  if (!dc_) return true;
  std::string text;
  if (wide) {
    std::u16string chars;
    for (std::uint32_t i = 0; i < n && i < 8192; ++i) chars.push_back(r.U16(off + 2 * i));
    text = ui::IsSymbolFont(s_.font) ? std::string() : Cp1252FromUtf16(chars);
    if (ui::IsSymbolFont(s_.font))
      for (char16_t c : chars) text.push_back(static_cast<char>(c & 0xFF));
  } else {
    for (std::uint32_t i = 0; i < n && i < 8192; ++i)
      text.push_back(static_cast<char>(r.U8(off + i)));
  }
  ApplyObjects();
  if (options & 2) {  // an opaque box behind the text
    const ui::Rect box = Box(r.I32(56), r.I32(60), r.I32(64), r.I32(68));
    if (!box.IsEmpty()) dc_->FillRect(box, ui::Brush::SolidOf(dc_->BkColor()));
  }
  const bool useCurrent = s_.textAlign & 1;
  const ui::Point p = useCurrent ? P(s_.curX, s_.curY) : P(x, y);
  if (!text.empty()) dc_->TextOut(p.x, p.y, text);
  return true;
}

// A device-independent bitmap: checked always, decoded only when drawing.
// Compressions other than none, bit fields and PNG are skipped (out empty).
bool Player::Dib(Rec& r, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits,
                 std::uint32_t cbBits, std::optional<ExportImage>& out) {
  if (!r.Has(std::uint64_t{offBmi} + cbBmi) || !r.Has(std::uint64_t{offBits} + cbBits))
    return false;
  if (cbBmi < 40 || offBmi < 8 || offBits < 8) return false;
  const std::uint32_t headSize = r.U32(offBmi);
  const std::int32_t width = r.I32(offBmi + 4);
  const std::int32_t height = r.I32(offBmi + 8);
  const std::uint16_t bitCount = r.U16(offBmi + 14);
  const std::uint32_t compression = r.U32(offBmi + 16);
  const std::uint32_t used = r.U32(offBmi + 32);
  if (headSize < 40 || headSize > cbBmi || width <= 0 || height == 0 || height == INT32_MIN)
    return false;
  const std::int64_t h = std::abs(static_cast<std::int64_t>(height));
  if (compression == 5) {  // PNG inside
    if (dc_) {
      ExportImage b = dc_->DecodePng(r.Ptr(offBits), cbBits);
      if (!b.IsNull()) out = std::move(b);
    }
    return true;
  }
  const bool fields = compression == 3;
  if (compression != 0 && !fields) return true;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
      bitCount != 32)
    return false;
  if (fields && bitCount != 16 && bitCount != 32) return false;
  std::uint32_t colours = 0;
  if (bitCount <= 8) {
    colours = used ? used : 1u << bitCount;
    if (colours > (1u << bitCount)) return false;
  }
  const std::uint64_t tableAt = std::uint64_t{offBmi} + headSize;
  const std::uint64_t masks = fields && headSize == 40 ? 12 : 0;
  if (tableAt + masks + 4 * std::uint64_t{colours} > std::uint64_t{offBmi} + cbBmi) return false;
  const std::uint64_t stride = (std::uint64_t(width) * bitCount + 31) / 32 * 4;
  if (stride * static_cast<std::uint64_t>(h) > cbBits) return false;
  if (!dc_ || static_cast<std::int64_t>(width) * h > kMaxBitmapPixels) return true;
  std::uint32_t maskR = 0x7C00, maskG = 0x03E0, maskB = 0x001F;
  if (bitCount == 32) maskR = 0xFF0000, maskG = 0xFF00, maskB = 0xFF;
  if (fields) {
    const auto at = static_cast<std::uint32_t>(tableAt);
    maskR = r.U32(at), maskG = r.U32(at + 4), maskB = r.U32(at + 8);
  }
  auto channel = [](std::uint32_t v, std::uint32_t mask) -> int {
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t top = mask >> shift;
    return static_cast<int>(((v & mask) >> shift) * 255 / top);
  };
  ExportImage bitmap;
  bitmap.width = width;
  bitmap.height = static_cast<int>(h);
  bitmap.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(h), ui::kWhite);
  const bool bottomUp = height > 0;
  for (std::int64_t row = 0; row < h; ++row) {
    const int y = static_cast<int>(bottomUp ? h - 1 - row : row);
    const std::uint64_t rowAt = offBits + static_cast<std::uint64_t>(row) * stride;
    for (std::int32_t x = 0; x < width; ++x) {
      ui::Color c = 0;
      const std::uint64_t bit = static_cast<std::uint64_t>(x) * bitCount;
      const auto at = static_cast<std::uint32_t>(rowAt + bit / 8);
      if (bitCount <= 8) {
        const unsigned byte = r.U8(at);
        const unsigned shift = 8 - bitCount - static_cast<unsigned>(bit % 8);
        const unsigned index = (byte >> shift) & ((1u << bitCount) - 1);
        if (index < colours) {
          const std::uint32_t q = r.U32(static_cast<std::uint32_t>(tableAt + 4 * index));
          c = ui::Rgb(static_cast<int>((q >> 16) & 0xFF), static_cast<int>((q >> 8) & 0xFF),
                      static_cast<int>(q & 0xFF));
        }
      } else if (bitCount == 24) {
        c = ui::Rgb(r.U8(at + 2), r.U8(at + 1), r.U8(at));
      } else {
        const std::uint32_t v = bitCount == 16 ? r.U16(at) : r.U32(at);
        c = ui::Rgb(channel(v, maskR), channel(v, maskG), channel(v, maskB));
      }
      bitmap.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)] = c;
    }
  }
  out = std::move(bitmap);
  return true;
}

bool Player::Blit(std::uint32_t type, Rec& r) {
  double x, y, w, h;
  std::uint32_t rop, offBmi, cbBmi, offBits, cbBits;
  std::int32_t sx = 0, sy = 0, sw = -1, sh = -1;
  if (type == kStretchDIBits) {
    x = r.I32(24), y = r.I32(28);
    sx = r.I32(32), sy = r.I32(36), sw = r.I32(40), sh = r.I32(44);
    offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
    rop = r.U32(68);
    w = r.I32(72), h = r.I32(76);
  } else {
    x = r.I32(24), y = r.I32(28), w = r.I32(32), h = r.I32(36);
    rop = r.U32(40);
    offBmi = r.U32(84), cbBmi = r.U32(88), offBits = r.U32(92), cbBits = r.U32(96);
    if (type == kStretchBlt) r.U32(104);
  }
  if (!r.ok) return false;
  std::optional<ExportImage> bitmap;
  const bool source = cbBmi != 0;
  if (source && !Dib(r, offBmi, cbBmi, offBits, cbBits, bitmap)) return false;
  if (!dc_) return true;
  ApplyObjects();
  const ui::Rect box = Box(x, y, x + w, y + h);
  if (box.IsEmpty()) return true;
  if (!source) {
    switch (rop) {
      case 0x00000042:
        dc_->FillRect(box, ui::Brush::SolidOf(ui::kBlack));
        break;
      case 0x00FF0062:
        dc_->FillRect(box, ui::Brush::SolidOf(ui::kWhite));
        break;
      case 0x00550009: {
        static const ExportImage kNone;
        dc_->StretchBlt(box.left, box.top, box.Width(), box.Height(), kNone, 0, 0, 0, 0,
                        ui::Rop::DstInvert);
        break;
      }
      case 0x00F00021:  // the brush over the box
        dc_->FillRect(box, s_.brush);
        break;
      default:
        break;
    }
    return true;
  }
  if (!bitmap) return true;
  ui::Rop op = ui::Rop::SrcCopy;
  if (rop == 0x00660046) op = ui::Rop::SrcInvert;
  if (rop == 0x008800C6) op = ui::Rop::SrcAnd;
  if (rop == 0x00EE0086) op = ui::Rop::SrcPaint;
  if (rop == 0x00330008) op = ui::Rop::NotSrcCopy;
  const int bw = bitmap->width, bh = bitmap->height;
  if (sw <= 0 || sh <= 0) {
    sx = 0, sy = 0, sw = bw, sh = bh;
  } else if (r.I32(offBmi + 8) > 0) {
    // Counted from the bottom row; in 64 bits, since both come from the file.
    sy = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{bh} - sy - sh, 0, bh));
  }
  sx = std::clamp(sx, 0, bw), sy = std::clamp(sy, 0, bh);
  sw = std::clamp(sw, 0, bw - sx), sh = std::clamp(sh, 0, bh - sy);
  if (sw == 0 || sh == 0) return true;
  // A mirrored mapping shows the bitmap mirrored too.
  const ui::Point a = P(x, y);
  const ui::Point c = P(x + w, y + h);
  dc_->StretchBlt(a.x, a.y, c.x - a.x, c.y - a.y, *bitmap, sx, sy, sw, sh, op);
  return true;
}

// The mapping from the picture's units to the device: window, viewport,
// map mode and world transform.
bool Player::MappingRecord(std::uint32_t type, Rec& r) {
  switch (type) {
    case kSetWindowExtEx:
    case kSetWindowOrgEx:
    case kSetViewportExtEx:
    case kSetViewportOrgEx: {
      const double a = r.I32(8), b = r.I32(12);
      if (!r.ok) return false;
      if (type == kSetWindowExtEx) s_.winExtX = a, s_.winExtY = b;
      if (type == kSetWindowOrgEx) s_.winOrgX = a, s_.winOrgY = b;
      if (type == kSetViewportExtEx) s_.vpExtX = a, s_.vpExtY = b;
      if (type == kSetViewportOrgEx) s_.vpOrgX = a, s_.vpOrgY = b;
      Recompute();
      return true;
    }
    case kSetMapMode: {
      const std::uint32_t m = r.U32(8);
      if (!r.ok) return false;
      if (m >= 1 && m <= 8) s_.mapMode = static_cast<int>(m);
      Recompute();
      return true;
    }
    case kSetWorldTransform:
    case kModifyWorldTransform: {
      const XForm x{r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)};
      const std::uint32_t mode = type == kModifyWorldTransform ? r.U32(32) : 4;
      if (!r.ok) return false;
      if (!x.Finite()) return true;
      if (mode == 1) s_.world = XForm{};
      if (mode == 2) s_.world = Then(x, s_.world);
      if (mode == 3) s_.world = Then(s_.world, x);
      if (mode == 4) s_.world = x;
      Recompute();
      return true;
    }
    default:
      return true;
  }
}

// The drawing settings: background mode, raster operation, text alignment
// and colours.
bool Player::SettingRecord(std::uint32_t type, Rec& r) {
  switch (type) {
    case kSetBkMode: {
      const std::uint32_t m = r.U32(8);
      if (!r.ok) return false;
      if (dc_ && (m == 1 || m == 2)) dc_->SetBkMode(static_cast<ui::BkMode>(m));
      return true;
    }
    case kSetRop2: {
      const std::uint32_t m = r.U32(8);
      if (!r.ok) return false;
      if (dc_) dc_->SetROP2(m == 6 ? ui::Rop2::Not : m == 7 ? ui::Rop2::XorPen : ui::Rop2::CopyPen);
      return true;
    }
    case kSetTextAlign:
      s_.textAlign = r.U32(8);
      objectsDirty_ = true;
      return r.ok;
    case kSetTextColor:
    case kSetBkColor: {
      const ui::Color c = ui::PlainColor(r.U32(8));
      if (!r.ok) return false;
      if (dc_ && type == kSetTextColor) dc_->SetTextColor(c);
      if (dc_ && type == kSetBkColor) dc_->SetBkColor(c);
      return true;
    }
    default:
      return true;
  }
}

// Single pixels and the current position's lines.
bool Player::PointRecord(std::uint32_t type, Rec& r) {
  switch (type) {
    case kSetPixelV: {
      const double x = r.I32(8), y = r.I32(12);
      const ui::Color c = ui::PlainColor(r.U32(16));
      if (!r.ok) return false;
      if (dc_) {
        const double k = Scale();
        const ui::Point p = P(x, y);
        if (k <= 1.5)
          dc_->SetPixel(p.x, p.y, c);
        else
          dc_->FillRect(Box(x, y, x + 1, y + 1), ui::Brush::SolidOf(c));
      }
      return true;
    }
    case kMoveToEx:
    case kLineTo: {
      const double x = r.I32(8), y = r.I32(12);
      if (!r.ok) return false;
      if (dc_) {
        const ui::Point p = P(x, y);
        if (type == kMoveToEx) {
          dc_->MoveTo(p.x, p.y);
        } else {
          ApplyObjects();
          dc_->LineTo(p.x, p.y);
        }
      }
      s_.curX = x, s_.curY = y;
      return true;
    }
    default:
      return true;
  }
}

// The clip and the saved states of the drawing context.
bool Player::ClipRecord(std::uint32_t type, Rec& r) {
  switch (type) {
    case kIntersectClipRect: {
      const ui::Rect box = Box(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
      if (!r.ok) return false;
      ui::Rect clip = box;
      if (s_.clipped)
        clip = {std::max(box.left, s_.clip.left), std::max(box.top, s_.clip.top),
                std::min(box.right, s_.clip.right), std::min(box.bottom, s_.clip.bottom)};
      if (clip.IsEmpty()) clip = {clip.left, clip.top, clip.left, clip.top};
      s_.clipped = true;
      s_.clip = clip;
      if (dc_) dc_->SetClipRect(clip);
      return true;
    }
    case kExtSelectClipRgn: {
      const std::uint32_t size = r.U32(8);
      const std::uint32_t mode = r.U32(12);
      if (!r.Has(16 + std::uint64_t{size})) return false;
      if (mode != 5) return true;
      if (size == 0) {
        s_.clipped = false;
        if (dc_) dc_->ClearClip();
        return true;
      }
      // A region is taken as its bounding box.
      if (size < 32) return false;
      const ui::Rect box = Box(r.I32(32), r.I32(36), r.I32(40), r.I32(44));
      if (!r.ok) return false;
      s_.clipped = true;
      s_.clip = box;
      if (dc_) dc_->SetClipRect(box);
      return true;
    }
    case kSaveDC:
      stack_.push_back(s_);
      if (dc_) dc_->SaveDC();
      return true;
    case kRestoreDC: {
      const std::int32_t v = r.I32(8);
      if (!r.ok) return false;
      const auto depth = static_cast<std::int64_t>(stack_.size());
      const std::int64_t keep = v < 0 ? depth + v : static_cast<std::int64_t>(v) - 1;
      if (keep < 0 || keep >= depth) return true;  // nothing saved there: ignored
      s_ = stack_[static_cast<std::size_t>(keep)];
      stack_.resize(static_cast<std::size_t>(keep));
      if (dc_) dc_->RestoreDC(base_ + static_cast<int>(keep) + 1);
      Recompute();
      return true;
    }
    default:
      return true;
  }
}

// The pens, brushes and fonts: made, selected and deleted.
bool Player::ObjectRecord(std::uint32_t type, Rec& r) {
  switch (type) {
    case kSelectObject: {
      const std::uint32_t ih = r.U32(8);
      if (!r.ok) return false;
      if (ih & kStockObject) {
        const std::uint32_t k = ih & 0x7FFFFFFF;
        const ui::Color greys[] = {ui::kWhite, ui::Rgb(192, 192, 192), ui::Rgb(128, 128, 128),
                                   ui::Rgb(64, 64, 64), ui::kBlack};
        if (k <= 4) s_.brush = ui::Brush::SolidOf(greys[k]);
        if (k == 5) s_.brush = ui::Brush::HollowBrush();
        if (k == 6) s_.pen = {ui::kWhite, 0, ui::PenStyle::Solid};
        if (k == 7) s_.pen = {ui::kBlack, 0, ui::PenStyle::Solid};
        if (k == 8) s_.pen = ui::NullPen();
        if (k >= 10 && k <= 17 && k != 15) s_.font = DefaultFont();
      } else if (ih < objects_.size()) {
        const Object& o = objects_[ih];
        if (o.kind == Object::kPen) s_.pen = o.pen;
        if (o.kind == Object::kBrush) s_.brush = o.brush;
        if (o.kind == Object::kFont) s_.font = o.font;
      }
      objectsDirty_ = true;
      return true;
    }
    case kDeleteObject: {
      const std::uint32_t ih = r.U32(8);
      if (!r.ok) return false;
      if (ih < objects_.size()) objects_[ih] = Object{};
      return true;
    }
    case kCreatePen:
    case kExtCreatePen: {
      const std::uint32_t ih = r.U32(8);
      Object o;
      o.kind = Object::kPen;
      std::uint32_t style;
      if (type == kCreatePen) {
        style = r.U32(12);
        o.pen.width = std::clamp(r.I32(16), 0, 10000);
        o.pen.color = ui::PlainColor(r.U32(24));
      } else {
        style = r.U32(28);
        const bool geometric = style & 0x10000;
        o.pen.width = geometric ? static_cast<int>(std::min<std::uint32_t>(r.U32(32), 10000)) : 0;
        if (r.U32(36) == 1) style = 5;  // a hollow brush draws nothing
        o.pen.color = ui::PlainColor(r.U32(40));
        const std::uint32_t entries = r.U32(48);
        if (!r.Has(52 + 4 * std::uint64_t{entries})) return false;
      }
      if (!r.ok) return false;
      style &= 0xF;
      o.pen.style = style <= 6   ? static_cast<ui::PenStyle>(style)
                    : style == 8 ? ui::PenStyle::Dot
                                 : ui::PenStyle::Solid;
      if (ih > 0 && ih < objects_.size()) objects_[ih] = o;
      return true;
    }
    case kCreateBrushIndirect: {
      const std::uint32_t ih = r.U32(8);
      const std::uint32_t style = r.U32(12);
      const ui::Color c = ui::PlainColor(r.U32(16));
      const std::uint32_t hatch = r.U32(20);
      if (!r.ok) return false;
      Object o;
      o.kind = Object::kBrush;
      o.brush = style == 1   ? ui::Brush::HollowBrush()
                : style == 2 ? ui::Brush::HatchOf(static_cast<ui::Hatch>(std::min(hatch, 5u)), c)
                             : ui::Brush::SolidOf(c);
      if (ih > 0 && ih < objects_.size()) objects_[ih] = o;
      return true;
    }
    case 93:    // a monochrome pattern brush
    case 94: {  // a bitmap pattern brush: taken as a mid grey
      const std::uint32_t ih = r.U32(8);
      if (!r.ok) return false;
      Object o;
      o.kind = Object::kBrush;
      o.brush = ui::Brush::SolidOf(ui::Rgb(128, 128, 128));
      if (ih > 0 && ih < objects_.size()) objects_[ih] = o;
      return true;
    }
    case kExtCreateFontIndirectW: {
      const std::uint32_t ih = r.U32(8);
      if (!r.Has(104)) return false;
      Object o;
      o.kind = Object::kFont;
      ui::Font& f = o.font;
      f.height = std::clamp(r.I32(12), -100000, 100000);
      f.width = std::clamp(r.I32(16), -100000, 100000);
      f.escapement = static_cast<int>(r.I32(20) % 3600);
      f.orientation = static_cast<int>(r.I32(24) % 3600);
      f.weight = std::clamp(r.I32(28), 0, 1000);
      f.italic = r.U8(32) != 0;
      f.underline = r.U8(33) != 0;
      f.strikeOut = r.U8(34) != 0;
      f.charSet = r.U8(35);
      f.outPrecision = r.U8(36);
      f.clipPrecision = r.U8(37);
      f.quality = r.U8(38);
      f.pitchAndFamily = r.U8(39);
      std::u16string face;
      for (std::uint32_t i = 0; i < 32; ++i) {
        const char16_t c = r.U16(40 + 2 * i);
        if (c == 0) break;
        face.push_back(c);
      }
      f.face = Cp1252FromUtf16(face).substr(0, ui::kFaceNameSize - 1);
      if (ih > 0 && ih < objects_.size()) objects_[ih] = o;
      return true;
    }
    default:
      return true;
  }
}

bool Player::Record(std::uint32_t type, Rec& r) {
  switch (type) {
    case kPolyBezier:
    case kPolygon:
    case kPolyline:
    case kPolyBezierTo:
    case kPolylineTo:
    case kPolyBezier16:
    case kPolygon16:
    case kPolyline16:
    case kPolyBezierTo16:
    case kPolylineTo16:
      return Poly(type, r);
    case kPolyPolyline:
    case kPolyPolygon:
    case kPolyPolyline16:
    case kPolyPolygon16:
      return PolyPoly(type, r);
    case kSetWindowExtEx:
    case kSetWindowOrgEx:
    case kSetViewportExtEx:
    case kSetViewportOrgEx:
    case kSetMapMode:
    case kSetWorldTransform:
    case kModifyWorldTransform:
      return MappingRecord(type, r);
    case kSetBkMode:
    case kSetRop2:
    case kSetTextAlign:
    case kSetTextColor:
    case kSetBkColor:
      return SettingRecord(type, r);
    case kSetPixelV:
    case kMoveToEx:
    case kLineTo:
      return PointRecord(type, r);
    case kIntersectClipRect:
    case kExtSelectClipRgn:
    case kSaveDC:
    case kRestoreDC:
      return ClipRecord(type, r);
    case kSelectObject:
    case kDeleteObject:
    case kCreatePen:
    case kExtCreatePen:
    case kCreateBrushIndirect:
    case 93:
    case 94:
    case kExtCreateFontIndirectW:
      return ObjectRecord(type, r);
    case kRectangle:
    case kEllipse:
      if (!r.Has(24)) return false;
      Shape(type, r);
      return true;
    case kArc:
    case kChord:
    case kPie:
      if (!r.Has(40)) return false;
      Shape(type, r);
      return true;
    case kExtTextOutA:
    case kExtTextOutW:
      return Text(type, r);
    case kBitBlt:
      if (!r.Has(100)) return false;
      return Blit(type, r);
    case kStretchBlt:
      if (!r.Has(108)) return false;
      return Blit(type, r);
    case kStretchDIBits:
      if (!r.Has(80)) return false;
      return Blit(type, r);
    default:
      return true;  // records we do not draw are skipped by their size
  }
}

bool Player::Run(Target* dc, const ui::Rect& dest) {
  dc_ = dc;
  objects_.assign(std::max<std::size_t>(1, h_.handles), Object{});
  // Micrometres per device pixel of the reference device.
  const double umW = h_.micrometers.cx > 0 ? h_.micrometers.cx : h_.millimeters.cx * 1000.0;
  const double umH = h_.micrometers.cy > 0 ? h_.micrometers.cy : h_.millimeters.cy * 1000.0;
  if (h_.device.cx > 0 && h_.device.cy > 0 && umW > 0 && umH > 0) {
    umX_ = umW / h_.device.cx;
    umY_ = umH / h_.device.cy;
  }
  // The frame in device pixels fills dest; without a usable frame the
  // bounds do.
  double fl = 0, ft = 0, fw = 0, fh = 0;
  if (umX_ > 0 && umY_ > 0) {
    fl = h_.frame.left * 10.0 / umX_;
    ft = h_.frame.top * 10.0 / umY_;
    fw = (static_cast<double>(h_.frame.right) - h_.frame.left) * 10.0 / umX_;
    fh = (static_cast<double>(h_.frame.bottom) - h_.frame.top) * 10.0 / umY_;
  }
  if (!(fw > 0 && fh > 0)) {
    fl = h_.bounds.left, ft = h_.bounds.top;
    fw = static_cast<double>(h_.bounds.right) - h_.bounds.left + 1;
    fh = static_cast<double>(h_.bounds.bottom) - h_.bounds.top + 1;
  }
  if (!(fw > 0 && fh > 0)) fw = fh = 1;
  device_.m11 = dest.Width() / fw;
  device_.m22 = dest.Height() / fh;
  device_.dx = dest.left - fl * device_.m11;
  device_.dy = dest.top - ft * device_.m22;
  Recompute();
  if (dc_) base_ = dc_->SaveDC();
  bool ok = false;
  std::size_t pos = h_.headerSize;
  const std::size_t end = h_.bytes;
  while (pos + 8 <= end) {
    Rec head(data_ + pos, 8);
    const std::uint32_t type = head.U32(0);
    const std::uint32_t size = head.U32(4);
    if (size < 8 || size % 4 != 0 || size > end - pos) break;
    if (type == kEof) {
      ok = true;
      break;
    }
    if (type == kHeader) break;  // a second header: not one picture
    Rec r(data_ + pos, size);
    if (!Record(type, r) || !r.ok) break;
    pos += size;
  }
  if (dc_) dc_->RestoreDC(base_);
  return ok;
}

}  // namespace

std::optional<Header> ReadHeader(const std::uint8_t* data, std::size_t size) {
  if (!data || size < kHeaderMin) return std::nullopt;
  Rec r(data, static_cast<std::uint32_t>(std::min(size, kMaxFileBytes)));
  if (size > kMaxFileBytes) return std::nullopt;
  Header h;
  const std::uint32_t type = r.U32(0);
  const std::uint32_t headSize = r.U32(4);
  h.bounds = {r.I32(8), r.I32(12), r.I32(16), r.I32(20)};
  h.frame = {r.I32(24), r.I32(28), r.I32(32), r.I32(36)};
  const std::uint32_t signature = r.U32(40);
  h.bytes = r.U32(48);
  h.records = r.U32(52);
  h.handles = r.U16(56);
  const std::uint32_t nDesc = r.U32(60);
  const std::uint32_t offDesc = r.U32(64);
  h.device = {r.I32(72), r.I32(76)};
  h.millimeters = {r.I32(80), r.I32(84)};
  if (type != kHeader || signature != kSignature || headSize < kHeaderMin || headSize % 4 != 0 ||
      headSize > size || h.bytes < headSize || h.bytes > size || h.bytes % 4 != 0)
    return std::nullopt;
  if (nDesc > 0) {
    if (offDesc < kHeaderMin || std::uint64_t{offDesc} + 2 * std::uint64_t{nDesc} > headSize)
      return std::nullopt;
    for (std::uint32_t i = 0; i < nDesc; ++i) h.description.push_back(r.U16(offDesc + 2 * i));
  }
  // The micrometre extension is there when the header is long enough and
  // its description does not start inside it.
  if (headSize >= kHeaderSize && (nDesc == 0 || offDesc >= kHeaderSize)) {
    h.micrometers = {r.I32(100), r.I32(104)};
    if (h.micrometers.cx <= 0 || h.micrometers.cy <= 0) h.micrometers = {};
  }
  if (!r.ok) return std::nullopt;
  h.headerSize = headSize;
  return h;
}

bool CheckEmf(const std::uint8_t* data, std::size_t size) {
  const std::optional<Header> h = ReadHeader(data, size);
  if (!h) return false;
  Player p(data, *h);
  return p.Run(nullptr, {0, 0, 1, 1});
}

bool Play(Target& dc, const std::uint8_t* data, std::size_t size, const ui::Rect& dest) {
  const std::optional<Header> h = ReadHeader(data, size);
  if (!h) return false;
  {
    Player check(data, *h);
    if (!check.Run(nullptr, dest)) return false;
  }
  Player p(data, *h);
  return p.Run(&dc, dest);
}

ui::Size FramePixels(const Header& h, const ui::DeviceCaps& caps) {
  const double w = (static_cast<double>(h.frame.right) - h.frame.left) * caps.horzRes /
                   (std::max(1, caps.horzSizeMm) * 100.0);
  const double hh = (static_cast<double>(h.frame.bottom) - h.frame.top) * caps.vertRes /
                    (std::max(1, caps.vertSizeMm) * 100.0);
  return {std::clamp(ToCoord(w), 1, ui::kMaxCoord), std::clamp(ToCoord(hh), 1, ui::kMaxCoord)};
}

ui::Size NativePixels(const Header& h) {
  const double umW = h.micrometers.cx > 0 ? h.micrometers.cx : h.millimeters.cx * 1000.0;
  const double umH = h.micrometers.cy > 0 ? h.micrometers.cy : h.millimeters.cy * 1000.0;
  double w = 0, hh = 0;
  if (h.device.cx > 0 && h.device.cy > 0 && umW > 0 && umH > 0) {
    w = (static_cast<double>(h.frame.right) - h.frame.left) * 10.0 * h.device.cx / umW;
    hh = (static_cast<double>(h.frame.bottom) - h.frame.top) * 10.0 * h.device.cy / umH;
  }
  if (!(w >= 1 && hh >= 1)) {
    w = static_cast<double>(h.bounds.right) - h.bounds.left + 1;
    hh = static_cast<double>(h.bounds.bottom) - h.bounds.top + 1;
  }
  return {std::clamp(ToCoord(w), 1, ui::kMaxCoord), std::clamp(ToCoord(hh), 1, ui::kMaxCoord)};
}

}  // namespace emf
