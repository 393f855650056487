/*
 * Plays an enhanced metafile into a Target, or only checks it when there is none. ReadHeader
 * validates the header; Player::Run then derives the mapping from the picture's frame to the
 * destination and hands the records one by one to the drawing methods. These test counts and
 * offsets against the record, then stop if dc_ is null, so the check and the drawing share one
 * parser. Points go through the combined transform t_, while pens, brushes and fonts wait in s_
 * until ApplyObjects selects them. Play makes a checking run before the drawing run.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "export/emf_player_impl.h"

namespace emf {

namespace player_detail {

// Rebuilds t_, the one mapping from logical units to target pixels: world transform first, then
// the page mapping of the map mode, then the fit of the frame into the destination. It reads
// device_, umX_ and umY_, so Run sets those before calling it.
void Player::Recompute() {
  XForm page;
  const double mmPerUnit[] = {0, 0, 0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
  if (s_.mapMode >= 2 && s_.mapMode <= 6 && umX_ > 0 && umY_ > 0) {
    // Micrometres per logical unit. In mode 2 a unit is 0.1 mm, so 100; with 250 micrometres per
    // device pixel the scale is 0.4 pixels a unit. The vertical scale is negative because y grows
    // upwards in these modes.
    const double unit = mmPerUnit[s_.mapMode] * 1000;
    page.m11 = unit / umX_;
    page.m22 = -unit / umY_;
  } else if (s_.mapMode == 7 || s_.mapMode == 8) {
    // A window extent of 0 counts as 1 to keep the division defined.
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
  // Chosen so that the window origin lands exactly on the viewport origin.
  page.dx = s_.vpOrgX - s_.winOrgX * page.m11;
  page.dy = s_.vpOrgY - s_.winOrgY * page.m22;
  t_ = Then(Then(s_.world, page), device_);
  // Extreme transforms in a file can overflow to infinity or NaN; the plain frame mapping then
  // stands in, so later coordinates stay finite.
  if (!t_.Finite()) t_ = device_;
  // Pen widths and font heights are scaled by t_, so the selected ones are stale now.
  objectsDirty_ = true;
}

// Brings the target's pen, brush, font and text alignment in line with s_, scaled by t_. Drawing
// methods call it just before they draw, so a run of state records costs one selection. Without a
// target the flag stays set.
void Player::ApplyObjects() {
  if (!objectsDirty_ || !dc_) return;
  objectsDirty_ = false;
  const double k = Scale();
  ui::Pen pen = s_.pen;
  // A width of 0 is passed on unscaled; any other keeps at least one pixel, however small the
  // picture is played.
  if (pen.width > 0) pen.width = std::clamp(ToCoord(pen.width * k), 1, 1000);
  dc_->SelectPen(pen);
  dc_->SelectBrush(s_.brush);
  ui::Font font = s_.font;
  const double yScale = std::hypot(t_.m21, t_.m22);
  if (font.height != 0) {
    const int h = std::clamp(ToCoord(font.height * yScale), -4000, 4000);
    // A height that scales to 0 becomes 1 or -1: a height of 0 would ask for a default size, and
    // the sign tells cell height from character height.
    font.height = h != 0 ? h : (font.height < 0 ? -1 : 1);
  }
  dc_->SelectFont(font);
  const std::uint32_t ta = s_.textAlign;
  // Centre (6) contains the bit of right (2), so both bits are compared and centre is tested
  // first. Baseline (24) and bottom (8) overlap in the same way below.
  const ui::HAlign ha = (ta & 6) == 6   ? ui::HAlign::Center
                        : (ta & 6) == 2 ? ui::HAlign::Right
                                        : ui::HAlign::Left;
  const ui::VAlign va = (ta & 24) == 24  ? ui::VAlign::Baseline
                        : (ta & 24) == 8 ? ui::VAlign::Bottom
                                         : ui::VAlign::Top;
  dc_->SetTextAlign(ha, va);
}

// Draws points already in target pixels. The closed form is a Polygon, so it is also filled with
// the selected brush.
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
    // The sum is made in long long, since adding 1 to the largest int would overflow.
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

// Handles the single-list records: a count at byte 24, then points of two 16-bit or two 32-bit
// numbers from byte 28. The forms that continue from the current position take it as their first
// point and leave it at their last.
bool Player::Poly(std::uint32_t type, Rec& r) {
  const bool small = type >= kPolyBezier16;
  const std::uint32_t n = r.U32(24);
  const std::uint32_t each = small ? 4 : 8;
  // Computed in 64 bits, so a huge count cannot wrap round and pass. It also comes before the
  // reserve below, which trusts n.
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
    // Limits the points made from one record: up to 65536 segments get 16 steps each, 131072
    // segments get 8.
    const int steps = static_cast<int>(std::clamp<std::size_t>((1u << 20) / segments, 1, 16));
    // Each segment starts at the previous one's end point and takes three more: 7 points give
    // segments at i = 1 and i = 4. Points left over at the end are ignored.
    for (std::size_t i = 1; i + 2 < logical.size(); i += 3) {
      const auto& p0 = logical[i - 1];
      const auto& p1 = logical[i];
      const auto& p2 = logical[i + 1];
      const auto& p3 = logical[i + 2];
      for (int k = 1; k <= steps; ++k) {
        const double u = static_cast<double>(k) / steps, v = 1 - u;
        // The cubic is evaluated in logical units and only the result is mapped, so the control
        // points are not rounded to pixels first.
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
    // Kept in logical units, so a later change of the transform still places the next line
    // correctly.
    s_.curX = logical.back().first;
    s_.curY = logical.back().second;
  }
  ApplyObjects();
  Stroke(pts, type == kPolygon || type == kPolygon16);
  return true;
}

// Handles the records of several lists: the number of lists at byte 24, the number of points at
// 28, one count per list from byte 32, then all the points in a row.
bool Player::PolyPoly(std::uint32_t type, Rec& r) {
  const bool small = type == kPolyPolyline16 || type == kPolyPolygon16;
  const std::uint32_t polys = r.U32(24);
  const std::uint32_t total = r.U32(28);
  const std::uint64_t pointsAt = 32 + std::uint64_t{polys} * 4;
  const std::uint32_t each = small ? 4 : 8;
  if (!r.Has(pointsAt + std::uint64_t{total} * each)) return false;
  // The counts must not add up to more than the total, because only the total was tested against
  // the record. The 64-bit sum cannot wrap.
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
  // Two triangles a and b become a0 a1 a2 a0 b0 b1 b2 b0 b0 a0: the join a0-b0 is walked once each
  // way and encloses nothing.
  for (const auto& part : parts) {
    if (part.empty()) continue;
    all.insert(all.end(), part.begin(), part.end());
    all.push_back(part.front());
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it)
    if (!it->empty()) all.push_back(it->front());
  // The fill goes without a pen, or the joins would show as lines. The outlines then follow part
  // by part without a brush, and each previous selection is put back because ApplyObjects will not
  // select it again by itself.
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
  // The fixed fields reach to byte 76. The characters may lie anywhere after the type and size
  // fields, with an offset counted from the start of the record; it is ignored when there are no
  // characters.
  if (!r.Has(76) ||
      (n > 0 && (off < 8 || !r.Has(std::uint64_t{off} + std::uint64_t{n} * (wide ? 2 : 1)))))
    return false;
  if (!dc_) return true;
  std::string text;
  if (wide) {
    std::u16string chars;
    // Only the first 8192 characters are drawn, which bounds the work for one record.
    for (std::uint32_t i = 0; i < n && i < 8192; ++i) chars.push_back(r.U16(off + 2 * i));
    text = ui::IsSymbolFont(s_.font) ? std::string() : Cp1252FromUtf16(chars);
    // Symbol fonts are addressed by the low byte: 0xF041 becomes 0x41. A conversion to
    // Windows-1252 would turn such codes into '?'.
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
  // Bit 0 of the alignment asks for the current position in place of the record's own point.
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
  // An offset below 8 would point into the record's own type and size fields.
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
    // A PNG that does not decode leaves out empty but is no damage, so the rest of the picture
    // still plays.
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
    // A count of 0 stands for the full table: 16 entries at 4 bits.
    colours = used ? used : 1u << bitCount;
    if (colours > (1u << bitCount)) return false;
  }
  const std::uint64_t tableAt = std::uint64_t{offBmi} + headSize;
  const std::uint64_t masks = fields && headSize == 40 ? 12 : 0;
  if (tableAt + masks + 4 * std::uint64_t{colours} > std::uint64_t{offBmi} + cbBmi) return false;
  // Rows fill whole 32-bit words: 10 pixels of 24 bits are 240 bits, so 8 words or 32 bytes. The
  // 64-bit arithmetic holds even for the largest width.
  const std::uint64_t stride = (std::uint64_t(width) * bitCount + 31) / 32 * 4;
  if (stride * static_cast<std::uint64_t>(h) > cbBits) return false;
  // An oversized bitmap is left out without failing the file. The test stands before the
  // allocation below.
  if (!dc_ || static_cast<std::int64_t>(width) * h > kMaxBitmapPixels) return true;
  std::uint32_t maskR = 0x7C00, maskG = 0x03E0, maskB = 0x001F;
  if (bitCount == 32) maskR = 0xFF0000, maskG = 0xFF00, maskB = 0xFF;
  if (fields) {
    const auto at = static_cast<std::uint32_t>(tableAt);
    maskR = r.U32(at), maskG = r.U32(at + 4), maskB = r.U32(at + 8);
  }
  auto channel = [](std::uint32_t v, std::uint32_t mask) -> int {
    // A mask of 0 has 32 trailing zeros, and shifting by 32 is undefined.
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t top = mask >> shift;
    // Stretches the field to 0..255: with mask 0x7C00 the value 0x4000 gives 16, and 16 * 255 / 31
    // = 131.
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
        // The leftmost pixel sits in the highest bits: at 4 bits, pixel 0 is shifted by 4 and
        // pixel 1 by 0.
        const unsigned shift = 8 - bitCount - static_cast<unsigned>(bit % 8);
        const unsigned index = (byte >> shift) & ((1u << bitCount) - 1);
        if (index < colours) {
          // Table entries are stored blue, green, red, so the little-endian read has red in bits
          // 16 to 23. An index beyond the table keeps the colour 0.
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

// Handles the three bitmap records, whose fields lie at different offsets. A bitmap that is valid
// but could not be decoded is skipped and playing goes on; false is kept for damaged records.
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
    // The value is not needed; the read makes r.ok fail when the record is too short to hold this
    // field.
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
  // Operations not listed here fall back to a plain copy.
  ui::Rop op = ui::Rop::SrcCopy;
  if (rop == 0x00660046) op = ui::Rop::SrcInvert;
  if (rop == 0x008800C6) op = ui::Rop::SrcAnd;
  if (rop == 0x00EE0086) op = ui::Rop::SrcPaint;
  if (rop == 0x00330008) op = ui::Rop::NotSrcCopy;
  const int bw = bitmap->width, bh = bitmap->height;
  // Only StretchDIBits sets a source block; the other records still have -1 here and take the
  // whole bitmap. For a bottom-up bitmap 100 rows high, a block of 20 rows at 10 starts at row 100
  // - 10 - 20 = 70 from the top.
  if (sw <= 0 || sh <= 0) {
    sx = 0, sy = 0, sw = bw, sh = bh;
  } else if (r.I32(offBmi + 8) > 0) {
    // Counted from the bottom row; in 64 bits, since both come from the file.
    sy = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{bh} - sy - sh, 0, bh));
  }
  // The origin is limited first, since the room left for the size depends on it.
  sx = std::clamp(sx, 0, bw), sy = std::clamp(sy, 0, bh);
  sw = std::clamp(sw, 0, bw - sx), sh = std::clamp(sh, 0, bh - sy);
  if (sw == 0 || sh == 0) return true;
  // A mirrored mapping shows the bitmap mirrored too.
  const ui::Point a = P(x, y);
  const ui::Point c = P(x + w, y + h);
  // Width and height are passed as signed differences and not from box, so a mirrored mapping
  // gives negative ones.
  dc_->StretchBlt(a.x, a.y, c.x - a.x, c.y - a.y, *bitmap, sx, sy, sw, sh, op);
  return true;
}

// Walks all records, drawing into dc or only checking when it is null. True needs an end-of-file
// record reached with every record before it accepted.
bool Player::Run(Target* dc, const ui::Rect& dest) {
  dc_ = dc;
  objects_.assign(std::max<std::size_t>(1, h_.handles), Object{});
  // Micrometres per device pixel of the reference device.
  const double umW = h_.micrometers.cx > 0 ? h_.micrometers.cx : h_.millimeters.cx * 1000.0;
  const double umH = h_.micrometers.cy > 0 ? h_.micrometers.cy : h_.millimeters.cy * 1000.0;
  if (h_.device.cx > 0 && h_.device.cy > 0 && umW > 0 && umH > 0) {
    // A device 1920 pixels and 480 mm wide gives 480000 / 1920 = 250 micrometres per pixel.
    umX_ = umW / h_.device.cx;
    umY_ = umH / h_.device.cy;
  }
  // The frame in device pixels fills dest; without a usable frame the
  // bounds do.
  double fl = 0, ft = 0, fw = 0, fh = 0;
  if (umX_ > 0 && umY_ > 0) {
    // Frame units are 10 micrometres: a frame 10000 wide is 100000 micrometres, or 400 pixels at
    // 250 each.
    fl = h_.frame.left * 10.0 / umX_;
    ft = h_.frame.top * 10.0 / umY_;
    fw = (static_cast<double>(h_.frame.right) - h_.frame.left) * 10.0 / umX_;
    fh = (static_cast<double>(h_.frame.bottom) - h_.frame.top) * 10.0 / umY_;
  }
  if (!(fw > 0 && fh > 0)) {
    fl = h_.bounds.left, ft = h_.bounds.top;
    // The bounds include their last pixel, hence the 1.
    fw = static_cast<double>(h_.bounds.right) - h_.bounds.left + 1;
    fh = static_cast<double>(h_.bounds.bottom) - h_.bounds.top + 1;
  }
  if (!(fw > 0 && fh > 0)) fw = fh = 1;
  // A frame of 400 pixels played into 800 gives a scale of 2. The offsets below then bring the
  // frame's corner, not the device origin, to the corner of dest.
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
    // A size of at least 8 keeps the loop moving forward, and the loop condition keeps end - pos
    // from wrapping.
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
  // Reached after a broken record too, so saved levels the picture left open do not stay on the
  // target.
  if (dc_) dc_->RestoreDC(base_);
  return ok;
}

}  // namespace player_detail

using namespace player_detail;

// Reads the fixed fields first and judges them together afterwards. Sizes from the file are held
// against the real size here, which lets Run use headerSize and bytes as its limits.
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
    // The description must lie wholly inside the header, after the fixed fields; nDesc counts
    // 16-bit units, hence the factor 2.
    if (offDesc < kHeaderMin || std::uint64_t{offDesc} + 2 * std::uint64_t{nDesc} > headSize)
      return std::nullopt;
    for (std::uint32_t i = 0; i < nDesc; ++i) h.description.push_back(r.U16(offDesc + 2 * i));
  }
  // The micrometre extension is there when the header is long enough and
  // its description does not start inside it.
  if (headSize >= kHeaderSize && (nDesc == 0 || offDesc >= kHeaderSize)) {
    h.micrometers = {r.I32(100), r.I32(104)};
    // Both sides are dropped together, so users fall back to millimetres for both directions.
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
  // Nothing is drawn without a target, so any destination that is not empty will do.
  return p.Run(nullptr, {0, 0, 1, 1});
}

bool Play(Target& dc, const std::uint8_t* data, std::size_t size, const ui::Rect& dest) {
  const std::optional<Header> h = ReadHeader(data, size);
  if (!h) return false;
  {
    // The check has its own Player because a run changes the state and the object table; the
    // drawing run must start from fresh ones.
    Player check(data, *h);
    if (!check.Run(nullptr, dest)) return false;
  }
  Player p(data, *h);
  return p.Run(&dc, dest);
}

ui::Size FramePixels(const Header& h, const ui::DeviceCaps& caps) {
  // A frame 21000 wide (210 mm) on a device of 1920 pixels and 480 mm gives 21000 * 1920 / 48000 =
  // 840 pixels. A device reporting 0 mm counts as 1 mm.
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
  // If either side comes out below one pixel, both are taken from the bounds, so width and height
  // have the same source.
  if (!(w >= 1 && hh >= 1)) {
    w = static_cast<double>(h.bounds.right) - h.bounds.left + 1;
    hh = static_cast<double>(h.bounds.bottom) - h.bounds.top + 1;
  }
  return {std::clamp(ToCoord(w), 1, ui::kMaxCoord), std::clamp(ToCoord(hh), 1, ui::kMaxCoord)};
}

}  // namespace emf
