// The metafile player's records, a function for each group.
#include <algorithm>
#include <cmath>

#include "export/emf_player_impl.h"

namespace emf::player_detail {

// The mapping from the picture's units to the device: window, viewport,
// map mode and world transform.
bool Player::MappingRecord(std::uint32_t type, Rec& r) {
  switch (type) {
    case kSetWindowExtEx:
    case kSetWindowOrgEx:
    case kSetViewportExtEx:
    case kSetViewportOrgEx: {
      // A read past the record's end gives 0 and clears r.ok for good, so the fields are read
      // first and tested once. The test must come before the assignments below, or a cut-off
      // record would store zeros in the mapping.
      const double a = r.I32(8), b = r.I32(12);
      if (!r.ok) return false;
      if (type == kSetWindowExtEx) s_.winExtX = a, s_.winExtY = b;
      if (type == kSetWindowOrgEx) s_.winOrgX = a, s_.winOrgY = b;
      if (type == kSetViewportExtEx) s_.vpExtX = a, s_.vpExtY = b;
      if (type == kSetViewportOrgEx) s_.vpOrgX = a, s_.vpOrgY = b;
      // t_ is derived from the mapping fields of s_, so each change to them is followed by
      // Recompute; without it P and Box would go on using the old mapping.
      Recompute();
      return true;
    }
    case kSetMapMode: {
      const std::uint32_t m = r.U32(8);
      if (!r.ok) return false;
      // A mode outside 1 to 8 is no damage: the previous mode stays.
      if (m >= 1 && m <= 8) s_.mapMode = static_cast<int>(m);
      Recompute();
      return true;
    }
    case kSetWorldTransform:
    case kModifyWorldTransform: {
      const XForm x{r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)};
      // Only the modify record has a mode field. The set record may end at byte 32, so reading a
      // mode there would fail a good record; it is treated as mode 4, a plain replacement.
      const std::uint32_t mode = type == kModifyWorldTransform ? r.U32(32) : 4;
      if (!r.ok) return false;
      // Infinite or NaN coefficients leave the world transform as it was, and the walk goes on.
      if (!x.Finite()) return true;
      if (mode == 1) s_.world = XForm{};
      // Modes 2 and 3 differ in order: 2 applies x before the present world, 3 after it. With a
      // world that doubles and an x that moves right by 10, mode 2 gives dx = 20 and mode 3 gives
      // dx = 10.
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
      // The background mode has no field in State: it goes straight to the target, and other
      // values are dropped. The same holds for the raster operation and both colours below.
      if (dc_ && (m == 1 || m == 2)) dc_->SetBkMode(static_cast<ui::BkMode>(m));
      return true;
    }
    case kSetRop2: {
      const std::uint32_t m = r.U32(8);
      if (!r.ok) return false;
      // Codes 6 and 7 are the ones Writer::SetROP2 stores for Not and XorPen; every other code,
      // its 13 included, becomes CopyPen.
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
        // Up to a scale of 1.5 one target pixel is enough. Beyond that, single pixels would leave
        // gaps in an enlarged picture, so the whole logical unit square is filled: at a plain
        // scale of 3, pixel (2, 1) fills the box from (6, 3) to (9, 6).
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
          // Only a line uses the pen, so a move skips this.
          ApplyObjects();
          dc_->LineTo(p.x, p.y);
        }
      }
      // Kept in logical units and also on a walk without a target, so it does not depend on the
      // mapping in force when it was set.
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
      // Box sorts the mapped corners, so a mapping that flips an axis still gives left <= right
      // and top <= bottom.
      const ui::Rect box = Box(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
      if (!r.ok) return false;
      ui::Rect clip = box;
      if (s_.clipped)
        clip = {std::max(box.left, s_.clip.left), std::max(box.top, s_.clip.top),
                std::min(box.right, s_.clip.right), std::min(box.bottom, s_.clip.bottom)};
      // Clips that do not meet give an inverted box, which is reduced to an empty one at its left
      // top corner: 0..10 with 20..30 gives 20..10, stored as 20..20. The clip stays on, so
      // nothing shows, and further intersections stay empty.
      if (clip.IsEmpty()) clip = {clip.left, clip.top, clip.left, clip.top};
      s_.clipped = true;
      s_.clip = clip;
      if (dc_) dc_->SetClipRect(clip);
      return true;
    }
    case kExtSelectClipRgn: {
      const std::uint32_t size = r.U32(8);
      const std::uint32_t mode = r.U32(12);
      // The sum is made in 64 bits, so a huge size cannot wrap around and pass. Has also returns
      // false if either read above failed.
      if (!r.Has(16 + std::uint64_t{size})) return false;
      if (mode != 5) return true;
      // Mode 5 replaces the clip, and with no region data it removes it; this is the pair of
      // values Writer::ClearClip stores.
      if (size == 0) {
        s_.clipped = false;
        if (dc_) dc_->ClearClip();
        return true;
      }
      // A region is taken as its bounding box.
      if (size < 32) return false;
      // The region data starts at byte 16 and its bounds lie 16 bytes into it. The minimum of 32
      // bytes just covers these four reads, which end at byte 48.
      const ui::Rect box = Box(r.I32(32), r.I32(36), r.I32(40), r.I32(44));
      if (!r.ok) return false;
      s_.clipped = true;
      s_.clip = box;
      if (dc_) dc_->SetClipRect(box);
      return true;
    }
    case kSaveDC:
      // Saved here and in the target together, so that an index into stack_ can be turned into a
      // target level on restore.
      stack_.push_back(s_);
      if (dc_) dc_->SaveDC();
      return true;
    case kRestoreDC: {
      const std::int32_t v = r.I32(8);
      if (!r.ok) return false;
      const auto depth = static_cast<std::int64_t>(stack_.size());
      // keep is both the index of the state to return to and the number of states left below it.
      // Negative values count back from the newest, positive ones from 1 at the oldest: with three
      // saved, -1 gives 2 and 1 gives 0. A value of 0 gives -1 and is ignored.
      const std::int64_t keep = v < 0 ? depth + v : static_cast<std::int64_t>(v) - 1;
      if (keep < 0 || keep >= depth) return true;  // nothing saved there: ignored
      // Copied before the resize, which drops this entry along with the deeper ones.
      s_ = stack_[static_cast<std::size_t>(keep)];
      stack_.resize(static_cast<std::size_t>(keep));
      // keep counts from 0 and the target's levels from 1, hence the + 1.
      if (dc_) dc_->RestoreDC(base_ + static_cast<int>(keep) + 1);
      // The window, viewport, map mode and world came back with s_, so t_ must be derived again.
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
        // Stock number 15 is the default palette, not a font. All the stock fonts are drawn with
        // the one default font.
        if (k >= 10 && k <= 17 && k != 15) s_.font = DefaultFont();
      } else if (ih < objects_.size()) {
        // The pen, brush or font is copied into s_, so deleting or replacing the table entry later
        // does not touch the selection. An empty slot changes nothing.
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
      // The slot is emptied, not erased: the other handles are indexes and must not shift. A later
      // create record may use the number again, as Writer::NewHandle does.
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
        // A cosmetic pen gets width 0. The limit is applied to the unsigned value, so a width
        // above the int range becomes 10000 and not a negative number.
        o.pen.width = geometric ? static_cast<int>(std::min<std::uint32_t>(r.U32(32), 10000)) : 0;
        if (r.U32(36) == 1) style = 5;  // a hollow brush draws nothing
        o.pen.color = ui::PlainColor(r.U32(40));
        const std::uint32_t entries = r.U32(48);
        // The dash entries are not used, but a count that runs past the record still marks it as
        // damaged.
        if (!r.Has(52 + 4 * std::uint64_t{entries})) return false;
      }
      if (!r.ok) return false;
      // Drops the geometric flag and the end and join bits: 0x10006 becomes 6.
      style &= 0xF;
      o.pen.style = style <= 6   ? static_cast<ui::PenStyle>(style)
                    : style == 8 ? ui::PenStyle::Dot
                                 : ui::PenStyle::Solid;
      // Handle 0 is never filled; Writer::NewHandle also starts at 1. A handle outside the table
      // loses the object without failing the record.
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
      // The hatch is capped at 5 before the cast, and any style other than 1 or 2 is drawn as a
      // solid brush.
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
      // The face is 32 units of two bytes from byte 40, ending at 104. This one test covers every
      // read below, so r.ok is not tested again.
      if (!r.Has(104)) return false;
      Object o;
      o.kind = Object::kFont;
      ui::Font& f = o.font;
      f.height = std::clamp(r.I32(12), -100000, 100000);
      f.width = std::clamp(r.I32(16), -100000, 100000);
      // The remainder keeps its sign: 3700 tenths of a degree become 100, and -900 stays -900.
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
      // Cut after the conversion, which yields one byte for each UTF-16 unit.
      f.face = Cp1252FromUtf16(face).substr(0, ui::kFaceNameSize - 1);
      if (ih > 0 && ih < objects_.size()) objects_[ih] = o;
      return true;
    }
    default:
      return true;
  }
}

// Sends a record to its group by type. The group functions and Poly, PolyPoly and Text report
// damage through their result; Shape returns nothing, so its length must be tested before the
// call. A type added to a group function also needs a case here, or it falls to the default and is
// skipped.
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
      // The 8-byte type and size, then a box of four 32-bit values.
      if (!r.Has(24)) return false;
      Shape(type, r);
      return true;
    case kArc:
    case kChord:
    case kPie:
      // The box and two further points, the start and the end of the arc: 8 + 16 + 16 bytes.
      if (!r.Has(40)) return false;
      Shape(type, r);
      return true;
    case kExtTextOutA:
    case kExtTextOutW:
      return Text(type, r);
    case kBitBlt:
      // The fixed fields alone; Writer::FillBlt stores exactly this much when there is no source
      // bitmap.
      if (!r.Has(100)) return false;
      return Blit(type, r);
    case kStretchBlt:
      if (!r.Has(108)) return false;
      return Blit(type, r);
    case kStretchDIBits:
      // The fixed fields end at byte 80, where Writer::StretchBlt places the bitmap header.
      if (!r.Has(80)) return false;
      return Blit(type, r);
    default:
      return true;  // records we do not draw are skipped by their size
  }
}

}  // namespace emf::player_detail
