#pragma once
// The metafile player's record reader, its drawing state and the player
// itself, shared by the player's files: the records by group in one, the
// walk and the public calls in the other.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "export/emf.h"

namespace emf::player_detail {

inline constexpr std::uint32_t kHeaderMin = 88;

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
inline XForm Then(const XForm& a, const XForm& b) {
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

inline ui::Font DefaultFont() {
  ui::Font f;
  f.height = -13;
  f.weight = 700;
  return f;
}

inline int ToCoord(double v) {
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

}  // namespace emf::player_detail
