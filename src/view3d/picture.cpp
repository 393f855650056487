#include "view3d/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Hidden tests between two looks at the stop poll: a test evaluates the
// surface up to 25 times, so this is a few milliseconds of work.
constexpr int kPollEvery = 512;
// Segments are cut this far (in the squared length of the view vector)
// inside the near limit, so their cut ends still project.
constexpr Real kFrontSlack = 1e-9L;

bool Finite(const Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

Point3 Lerp(Point3 a, Point3 b, Real t) {
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

bool Inside(const WorldRect& r, Point2 p) {
  return r.xmin <= p.x && p.x <= r.xmax && r.ymin <= p.y && p.y <= r.ymax;
}

// Sorts unique keys into descending order: one pass into buckets by the
// leading bits in which the distances differ (the keys of one frame's
// points mostly share their exponent and first digits), then each small
// bucket by insertion and any large one by the library's sort. The same
// order as any sort, at a fraction of a comparison sort's mispredicted
// branches.
void SortFarthestFirst(std::vector<PictureWork::SortKey>& keys,
                       std::vector<PictureWork::SortKey>& spare,
                       std::vector<std::uint32_t>& counts) {
  using Key = PictureWork::SortKey;
  const std::size_t n = keys.size();
  const auto byComparison = [](Key* first, Key* last) {
    std::sort(first, last, std::greater<Key>());
  };
  if (n < 512) {
    byComparison(keys.data(), keys.data() + n);
    return;
  }
  // Distance bits above the index's 32 and below the top 16 of the 128.
  const auto lead = [](Key k) { return static_cast<std::uint64_t>(k >> 48); };
  std::uint64_t low = lead(keys[0]), high = low;
  for (const Key k : keys) {
    low = std::min(low, lead(k));
    high = std::max(high, lead(k));
  }
  if (low == high) {
    byComparison(keys.data(), keys.data() + n);
    return;
  }
  int bits = 8;
  while (bits < 16 && (std::size_t{1} << bits) < n / 2) ++bits;
  const int span = 64 - __builtin_clzll(high - low);
  const int shift = std::max(0, span - bits);
  const std::size_t buckets = std::size_t{1} << bits;
  // Bucket 0 holds the largest leads.
  const auto bucket = [&](Key k) { return buckets - 1 - ((lead(k) - low) >> shift); };
  counts.assign(buckets + 1, 0);
  for (const Key k : keys) ++counts[bucket(k) + 1];
  for (std::size_t b = 1; b <= buckets; ++b) counts[b] += counts[b - 1];
  spare.resize(n);
  for (const Key k : keys) spare[counts[bucket(k)]++] = k;
  // counts[b] is now the end of bucket b, and its start the end of b - 1.
  std::size_t start = 0;
  for (std::size_t b = 0; b < buckets; ++b) {
    const std::size_t end = counts[b];
    if (end - start > 16) {
      byComparison(spare.data() + start, spare.data() + end);
    } else {
      for (std::size_t i = start + 1; i < end; ++i) {
        const Key k = spare[i];
        std::size_t j = i;
        for (; j > start && spare[j - 1] < k; --j) spare[j] = spare[j - 1];
        spare[j] = k;
      }
    }
    start = end;
  }
  keys.swap(spare);
}

class Builder {
 public:
  Builder(const Scene& s, Picture& out)
      : s_(s),
        v_(*s.View),
        proj_(v_),
        out_(out),
        order_(out.Work.Order),
        images_(out.Work.Images),
        rowHidden_(out.Work.RowHidden) {
    rowHidden_.clear();
    const WorldRect& w = s.World;
    insideDepth_ = 1e-9L * (1 + Dot3(v_.ObserverNorm, v_.ObserverNorm));
    insideMargin_ =
        1e-9L * (std::fabs(w.xmin) + std::fabs(w.xmax) + std::fabs(w.ymin) + std::fabs(w.ymax));
    if (SceneHides(s) && s.Plane.Valid) {
      sight_ = PlaneSight(v_, s.Plane);
      fast_ = FastPlaneSight(v_, s.Plane);
    }
  }

  bool Stopped() const { return stopped_; }

  // Counts one hidden test (or one stretch settled) and looks at the stop
  // poll now and then.
  void Count() {
    if (++tests_ % kPollEvery == 0 && s_.Stop && s_.Stop()) stopped_ = true;
  }

  bool Hidden(Point3 p) {
    if (!SceneHides(s_)) return false;
    Count();
    if (sight_.Valid()) {
      ChooseSight(p, p);
      // The guess picks the plane test most likely to settle it. Visible
      // needs the observer on the start's side of the plane and of the
      // floor or lid; from beyond the lid under the plane (or beyond the
      // floor over it) the other test settles that side too.
      if (Lean(p) >= 0 && Visible(p, p)) return false;
      const int settled = HiddenOrBeside(p, p);
      if (settled >= 0) return settled == 1;
    }
    return HiddenBySurface(v_, s_.Fit, p, &s_.Plane);
  }

  // The plane tests in doubles where they give the same answers (near the
  // box, in a view of ordinary magnitudes), else in extended reals.
  void ChooseSight(const Point3& a, const Point3& b) {
    useFast_ = fast_.Valid() && fast_.Near(a) && fast_.Near(b);
  }
  Real Lean(const Point3& p) const { return useFast_ ? fast_.Lean(p) : sight_.Lean(p); }
  Real FarLean(const Point3& p) const { return useFast_ ? fast_.FarLean(p) : sight_.FarLean(p); }
  bool Visible(const Point3& a, const Point3& b) const {
    return useFast_ ? fast_.Visible(a, b) : sight_.Visible(a, b);
  }
  int HiddenOrBeside(const Point3& a, const Point3& b) const {
    return useFast_ ? fast_.HiddenOrBeside(a, b) : sight_.HiddenOrBeside(a, b);
  }

  // Lines and markers are made in place: a picture holds one per point and
  // residual line, and a copy of each through the stack costs a frame
  // several milliseconds.
  void Line(const Point2& a, const Point2& b, PrimitiveRole role) {
    Primitive& p = out_.Items.emplace_back();
    p.kind = PrimitiveKind::Line;
    p.role = role;
    p.a = a;
    p.b = b;
  }

  void Marker(const Point2& a, PrimitiveRole role, int plot, bool pixels) {
    Primitive& p = out_.Items.emplace_back();
    p.kind = PrimitiveKind::Marker;
    p.role = role;
    p.plot = plot;
    p.a = a;
    p.pixels = pixels;
  }

  int Text(std::string text) {
    out_.Texts.push_back(std::move(text));
    return static_cast<int>(out_.Texts.size()) - 1;
  }

  void Comment(const char* text) {
    Primitive p;
    p.kind = PrimitiveKind::Comment;
    p.text = Text(text);
    out_.Items.push_back(p);
  }

  // The segment cut to the part in front of the observer, drawn whole.
  void WholeSegment(Point3 p, Point3 q, PrimitiveRole role) {
    const Real slack = kFrontSlack * Dot3(v_.ViewVector, v_.ViewVector);
    const Real dp = proj_.FrontDepth(p) - slack, dq = proj_.FrontDepth(q) - slack;
    if (!(dp >= 0) && !(dq >= 0)) return;
    const Point3 p0 = p, q0 = q;
    if (!(dp >= 0)) p = Lerp(p0, q0, dp / (dp - dq));
    if (!(dq >= 0)) q = Lerp(p0, q0, dp / (dp - dq));
    Point2 a, b;
    if (proj_.Project(p, a) && proj_.Project(q, b)) Line(a, b, role);
  }

  // Whether every sample from a to b projects well inside the visible
  // window: true when a and b do (a line's image is a line, in order), with
  // their images. False, when that is not sure.
  bool StretchInside(const Point3& a, const Point3& b, Point2& pa, Point2& pb) const {
    if (Same(a.x, b.x) && Same(a.y, b.y)) {
      // An upright stretch (a residual line): its ends share half the work.
      const ViewProjector::Upright u = proj_.ProjectUpright(a, b);
      if (!u.okA || !(u.depthA >= insideDepth_) || !u.okB || !(u.depthB >= insideDepth_))
        return false;
      pa = u.a;
      pb = u.b;
    } else {
      Real da = 0, db = 0;
      if (!proj_.Project(a, pa, da) || !(da >= insideDepth_)) return false;
      if (!proj_.Project(b, pb, db) || !(db >= insideDepth_)) return false;
    }
    const WorldRect& w = s_.World;
    const Real m = insideMargin_;
    for (const Point2& at : {pa, pb})
      if (!(at.x >= w.xmin + m && at.x <= w.xmax - m && at.y >= w.ymin + m && at.y <= w.ymax - m))
        return false;
    return true;
  }

  static Point3 SampleAt(const Point3& p, const Point3& q, int n, int k) {
    return Lerp(p, q, static_cast<Real>(k) / n);
  }

  // Settles samples lo..hi of p..q as shown or hidden where the plane tests
  // are sure, splitting the stretch where the nudged start is guessed to
  // cross the plane (else at an end, then halfway); what stays unsure is
  // tested sample by sample when drawn.
  void Mark(int lo, int hi, char state) {
    std::fill(state_.begin() + lo, state_.begin() + hi + 1, state);
    stretchEnd_[lo] = hi;
  }

  // The last sample after k in the same state, stretch by stretch (k
  // starts a stretch).
  int StretchEnd(int k, int n) const {
    int last = stretchEnd_[k];
    while (last + 1 < n && state_[last + 1] == state_[k]) last = stretchEnd_[last + 1];
    return last;
  }

  // A sample of the segment with its guess (PlaneSight::Lean).
  struct Leaning {
    Point3 at;
    Real lean;
  };
  Leaning LeanAt(const Point3& p, const Point3& q, int n, int k) const {
    const Point3 at = SampleAt(p, q, n, k);
    return {at, Lean(at)};
  }

  // The stretch from sample ea to sample eb settled by one test: kShown,
  // kHiddenSample, or kUnsure.
  char SettleWhole(const Leaning& ea, const Leaning& eb) {
    const Real fa = ea.lean, fb = eb.lean;
    Count();
    // The guess picks the test most likely to succeed (see Hidden).
    if ((fa < 0) != (fb < 0)) return kUnsure;
    if (fa >= 0 && Visible(ea.at, eb.at)) return kShown;
    const int settled = HiddenOrBeside(ea.at, eb.at);
    return settled < 0 ? kUnsure : settled == 1 ? kHiddenSample : kShown;
  }

  // ea and eb are samples lo and hi with their guesses.
  void Settle(const Point3& p, const Point3& q, int n, int lo, int hi, const Leaning& ea,
              const Leaning& eb, int peeled) {
    if (lo > hi || stopped_) return;
    const char whole = SettleWhole(ea, eb);
    if (whole != kUnsure) {
      Mark(lo, hi, whole);
      return;
    }
    Split(p, q, n, lo, hi, ea, eb, peeled);
  }

  // The rest of Settle, once the stretch as a whole stayed unsure.
  void Split(const Point3& p, const Point3& q, int n, int lo, int hi, const Leaning& ea,
             const Leaning& eb, int peeled) {
    const Real fa = ea.lean, fb = eb.lean;
    const bool crossing = (fa < 0) != (fb < 0);
    if (hi - lo < 2 || !std::isfinite(fa) || !std::isfinite(fb)) return;
    int mid = (lo + hi) / 2;
    // Split where the guess changes sign: the start's side of the plane,
    // else the side of the far end (a line that leaves the box on the
    // other side of the plane is likely hidden, one still on this side
    // likely shown).
    Real ga = fa, gb = fb;
    bool guessed = crossing;
    if (!crossing) {
      ga = FarLean(ea.at);
      gb = FarLean(eb.at);
      guessed = (ga < 0) != (gb < 0) && std::isfinite(ga) && std::isfinite(gb);
    }
    if (guessed) {
      const Real t = ga / (ga - gb);
      mid = std::clamp(lo + static_cast<int>(t * (hi - lo)), lo, hi - 1);
    } else if (peeled < 2) {
      // No crossing between: most likely the end nearer the plane is what
      // is unsure.
      if (std::fabs(fa) < std::fabs(fb)) {
        Settle(p, q, n, lo + 1, hi, LeanAt(p, q, n, lo + 1), eb, peeled + 1);
      } else {
        Settle(p, q, n, lo, hi - 1, ea, LeanAt(p, q, n, hi - 1), peeled + 1);
      }
      return;
    }
    Settle(p, q, n, lo, mid, ea, LeanAt(p, q, n, mid), 0);
    Settle(p, q, n, mid + 1, hi, LeanAt(p, q, n, mid + 1), eb, 0);
  }

  void Segment(Point3 p, Point3 q, PrimitiveRole role, bool neverHide, int n) {
    if (!Finite(p) || !Finite(q)) return;
    if (neverHide || !SceneHides(s_) || !s_.Flags.HideThings) {
      WholeSegment(p, q, role);
      return;
    }
    n = std::max(n, 1);
    firstHidden_ = -1;
    firstProjected_ = false;
    if (sight_.Valid()) {
      ChooseSight(p, q);
      const Leaning first{SampleAt(p, q, n, 0), Lean(p)}, last = LeanAt(p, q, n, n - 1);
      if (stopped_) return;
      const char whole = SettleWhole(first, last);
      if (stopped_) return;
      // One test settled every sample (the usual residual line): hidden,
      // nothing is drawn; shown and well inside the window from the first
      // sample to the far end, the line is the run the steps below draw.
      if (whole == kHiddenSample) {
        firstHidden_ = 1;
        return;
      }
      Point2 a, b;
      if (whole == kShown && n > 2 && StretchInside(first.at, q, a, b)) {
        Line(a, b, role);
        firstHidden_ = 0;
        // Sample 0 is p itself, so a is also the image of p.
        firstImage_ = a;
        firstProjected_ = true;
        return;
      }
      state_.assign(static_cast<std::size_t>(n), kUnsure);
      stretchEnd_.resize(static_cast<std::size_t>(n));
      if (whole != kUnsure)
        Mark(0, n - 1, whole);
      else
        Split(p, q, n, 0, n - 1, first, last, 0);
      if (stopped_) return;
    } else {
      state_.assign(static_cast<std::size_t>(n), kUnsure);
      stretchEnd_.resize(static_cast<std::size_t>(n));
    }
    bool open = false;
    Point2 start, end;
    int examined = -1;  // shown samples up to here were looked at as a stretch
    for (int k = 0; k <= n && !stopped_; ++k) {
      // A stretch of shown samples that lies well inside the window is one
      // piece of its run: the samples between change nothing.
      if (k < n && state_[k] == kShown && k > examined) {
        const int last = StretchEnd(k, n);
        examined = last;
        Point2 a, b;
        if (last > k + 1 && StretchInside(SampleAt(p, q, n, k), SampleAt(p, q, n, last), a, b)) {
          if (!open) start = a;
          end = b;
          open = true;
          k = last;
          continue;
        }
      }
      // A hidden sample ends a run wherever it projects.
      if (k < n && state_[k] == kHiddenSample) {
        if (open) Line(start, end, role);
        open = false;
        k = StretchEnd(k, n);
        continue;
      }
      const Point3 sample = k == n ? q : SampleAt(p, q, n, k);
      Point2 at;
      const bool projects = proj_.Project(sample, at);
      bool visible = k < n && projects && Inside(s_.World, at);
      if (visible && state_[k] != kShown) {
        visible = !Hidden(sample);
        if (k == 0) firstHidden_ = visible ? 0 : 1;
      }
      if (visible) {
        if (!open) start = at;
        end = at;
        open = true;
        continue;
      }
      if (!open) continue;
      // The far end joins a run still open at the last step.
      if (k == n && projects) end = at;
      Line(start, end, role);
      open = false;
    }
    if (state_[0] != kUnsure) firstHidden_ = state_[0] == kHiddenSample ? 1 : 0;
  }

  void Faces() {
    if (!s_.Flags.ShowSurface || !s_.Grid || !s_.Fit) return;
    const SurfaceGrid& g = *s_.Grid;
    for (int k : FaceOrder(v_, g)) {
      int c[4];
      g.FaceCorners(k, c);
      // The quadrilateral cut to the half-space in front of the observer.
      const Real slack = kFrontSlack * Dot3(v_.ViewVector, v_.ViewVector);
      Point3 kept[5];
      int count = 0;
      for (int e = 0; e < 4; ++e) {
        const Point3 a = g.Grid[c[e]], b = g.Grid[c[(e + 1) % 4]];
        const Real da = proj_.FrontDepth(a) - slack, db = proj_.FrontDepth(b) - slack;
        if (da >= 0) kept[count++] = a;
        if ((da >= 0) != (db >= 0) && count < 5) kept[count++] = Lerp(a, b, da / (da - db));
      }
      if (count < 3) continue;
      Primitive p;
      p.kind = PrimitiveKind::Polygon;
      p.role = PrimitiveRole::Face;
      p.first = static_cast<int>(out_.PolygonPoints.size());
      for (int e = 0; e < count; ++e) {
        Point2 q;
        if (!proj_.Project(kept[e], q)) break;
        out_.PolygonPoints.push_back(q);
      }
      p.count = static_cast<int>(out_.PolygonPoints.size()) - p.first;
      if (p.count != count) {
        out_.PolygonPoints.resize(static_cast<std::size_t>(p.first));
        continue;
      }
      Comment("begin face fill");
      out_.Items.push_back(p);
    }
  }

  void Residuals() {
    if (!s_.Flags.ShowResiduals || !s_.Flags.ShowSurface || !s_.Fit) return;
    Comment("begin residuals");
    // A residual line starts at its row's point, so its first sample's
    // hidden test is the point's (kept for Points when rows and points
    // line up).
    // A line drawn whole from its first sample also gives the point's
    // image (the same projection of the same numbers).
    rowHidden_.assign(s_.RowTriples.size(), -1);
    const bool keepImages = s_.RowTriples.size() == s_.Points.size();
    if (keepImages) images_.resize(s_.Points.size());
    for (std::size_t i = 0; i < s_.RowTriples.size(); ++i) {
      const Point3& r = s_.RowTriples[i];
      if (stopped_) return;
      Real t;
      if (!Finite(r) || !SurfaceAbove(r, t)) continue;
      firstHidden_ = -1;
      firstProjected_ = false;
      Segment(r, {r.x, r.y, t}, PrimitiveRole::Residual, false, kSegmentDivisions);
      rowHidden_[i] = static_cast<signed char>(firstHidden_);
      if (keepImages && firstHidden_ == 0 && firstProjected_) {
        images_[i] = firstImage_;
        rowHidden_[i] = kShownWithImage;
      }
    }
  }

  // DrawnSurface at the row's x and y (finite), without the call through
  // the surface function when the scene's plane is that function.
  bool SurfaceAbove(const Point3& r, Real& t) const {
    if (!exactPlane_) return DrawnSurface(v_, s_.Fit, r.x, r.y, t);
    const Real z = PlaneHeight(s_.Plane, r.x, r.y);
    if (!std::isfinite(z)) return false;
    t = std::max(v_.BoxLow.z, std::min(v_.BoxHigh.z, z));
    return true;
  }

  void Points() {
    const std::size_t n = s_.Points.size();
    // Farthest first, equal distances in list order. Each point is
    // projected and tested in list order, reading the point lists straight
    // through; only the points drawn are sorted, each as one integer of its
    // distance and index, and their images are then fetched from one array.
    using Key = PictureWork::SortKey;
    std::vector<Key>& order = order_;
    order.clear();
    order.reserve(n);
    images_.resize(n);
    const Point3 o = v_.Observer;
    for (std::size_t k = 0; k < n; ++k) {
      if (stopped_) return;
      const Point3& q = s_.Points[k];
      // A point its residual line settled needs no test, and no projection
      // (nor distance) when hidden or already projected by the line.
      const int known = KnownHidden(static_cast<int>(k));
      if (known == 1) continue;
      const Real dx = o.x - q.x, dy = o.y - q.y, dz = o.z - q.z;
      const Real d = std::sqrt(dx * dx + dy * dy + dz * dz);  // as Distance3
      if (!Finite(q) || std::isnan(d)) continue;
      if (known != kShownWithImage) {
        if (!proj_.Project(q, images_[k])) continue;
        if (known < 0 && Hidden(q)) continue;
      }
      order.push_back(FarKey(d, k));
    }
    if (stopped_) return;
    SortFarthestFirst(order, out_.Work.SortSpare, out_.Work.Buckets);
    // In distance order the images and plots are read at random: each is
    // asked for from memory a few points ahead of its use.
    constexpr std::size_t kAhead = 16;
    const std::size_t drawn = order.size();
    for (std::size_t i = 0; i < drawn; ++i) {
      if (i + kAhead < drawn) {
        const std::size_t j = IndexOf(order[i + kAhead]);
        const char* image = reinterpret_cast<const char*>(&images_[j]);
        __builtin_prefetch(image);
        __builtin_prefetch(image + sizeof(Point2) - 1);
        if (j < s_.PointPlot.size()) __builtin_prefetch(&s_.PointPlot[j]);
      }
      const std::size_t k = IndexOf(order[i]);
      const int plot = k < s_.PointPlot.size() ? s_.PointPlot[k] : 0;
      Marker(images_[k], PrimitiveRole::Point, plot, false);
    }
    const LegendPlacement& l = s_.Legend;
    for (int j = 0; j < PlotCount(); ++j)
      Marker({static_cast<Real>(l.DrawLeft + 3 * l.Bullet),
              static_cast<Real>(l.DataTop + l.LineHeight - l.Bullet + 4 * l.LineHeight * j)},
             PrimitiveRole::LegendMarker, j, true);
  }

  // The sort key of a point at distance d (not negative, not NaN) and index
  // k: the distance's bits (the exponent above the explicit mantissa order
  // as the values do) above the index counted down, so that a descending
  // sort puts the farthest first and equal distances in list order.
  static constexpr std::uint32_t kLastIndex = 0xFFFFFFFFu;
  static std::size_t IndexOf(PictureWork::SortKey key) {
    return kLastIndex - static_cast<std::uint32_t>(key);
  }
  static PictureWork::SortKey FarKey(Real d, std::size_t k) {
    std::uint64_t mantissa;
    std::uint16_t exponent;
    std::memcpy(&mantissa, &d, sizeof mantissa);
    std::memcpy(&exponent, reinterpret_cast<const char*>(&d) + sizeof mantissa, sizeof exponent);
    const PictureWork::SortKey bits = (PictureWork::SortKey{exponent} << 64) | mantissa;
    return (bits << 32) | (kLastIndex - static_cast<std::uint32_t>(k));
  }

  // Point k's hidden test as its row's residual line made it, when that
  // line started at the very same point: 0 shown, 1 hidden,
  // kShownWithImage shown with its image in images_; -1 not known.
  static constexpr int kShownWithImage = 2;
  int KnownHidden(int k) const {
    const Point3& p = s_.Points[static_cast<std::size_t>(k)];
    if (rowHidden_.size() == s_.Points.size() && rowHidden_[k] >= 0) {
      const Point3& r = s_.RowTriples[static_cast<std::size_t>(k)];
      if (Same(p.x, r.x) && Same(p.y, r.y) && Same(p.z, r.z)) return rowHidden_[k];
    }
    return -1;
  }

  // The same number with the same sign: the same bytes of its value (an
  // unusual encoding of an equal number only costs the test again).
  static bool Same(const Real& a, const Real& b) {
    static_assert(sizeof(Real) >= 10 && std::numeric_limits<Real>::digits == 64);
    return std::memcmp(&a, &b, 10) == 0;
  }

  void Box() {
    if (!s_.Flags.ShowBox) return;
    Comment("begin view box");
    const Point3 lo = v_.BoxLow, hi = v_.BoxHigh, o = v_.Observer;
    // Per edge: its axis (0 x, 1 y, 2 z) and whether it lies at the high
    // end of the first and of the second other axis (in x, y, z order).
    static constexpr int kEdges[12][3] = {
        {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 1}, {1, 1, 1}, {2, 1, 1},
        {0, 1, 0}, {2, 0, 1}, {1, 0, 1}, {0, 0, 1}, {2, 1, 0}, {1, 1, 0},
    };
    const Real low[3] = {lo.x, lo.y, lo.z}, high[3] = {hi.x, hi.y, hi.z};
    const Real obs[3] = {o.x, o.y, o.z};
    for (const auto& e : kEdges) {
      if (stopped_) return;
      const int axis = e[0];
      Real a[3], b[3];
      bool neverHide = false;
      int other = 0;
      for (int c = 0; c < 3; ++c) {
        if (c == axis) {
          a[c] = low[c];
          b[c] = high[c];
          continue;
        }
        const bool atHigh = e[1 + other++] != 0;
        a[c] = b[c] = atHigh ? high[c] : low[c];
        // The observer beyond a face through this edge sees the edge in
        // front of everything inside the box.
        if (atHigh ? obs[c] > high[c] : obs[c] < low[c]) neverHide = true;
      }
      Segment({a[0], a[1], a[2]}, {b[0], b[1], b[2]}, PrimitiveRole::BoxEdge, neverHide,
              kSegmentDivisions);
    }
    if (!s_.Flags.ShowCoordinates) return;
    const LabelCorners corners = ChooseLabelCorners(v_);
    Label(corners.upper, true);
    Label(corners.lower, false);
  }

  void Label(Point3 corner, bool upper) {
    Point2 at;
    if (!proj_.Project(corner, at)) return;
    Primitive p;
    p.kind = PrimitiveKind::Text;
    p.role = PrimitiveRole::CornerLabel;
    p.a = at;
    p.text = Text(CornerLabelText(corner));
    p.hFactor = 0;
    p.vFactor = upper ? 2 : -2;
    p.upper = upper;
    out_.Items.push_back(p);
  }

  void Selected() {
    const int k = s_.SelectedPoint;
    if (k < 0 || static_cast<std::size_t>(k) >= s_.Points.size()) return;
    Point2 at;
    if (!Finite(s_.Points[k]) || !proj_.Project(s_.Points[k], at) || Hidden(s_.Points[k])) return;
    Marker(at, PrimitiveRole::SelectedPoint, -1, false);
  }

  void PlotList() {
    const LegendPlacement& l = s_.Legend;
    for (int j = 0; j < PlotCount(); ++j) {
      for (int line = 0; line < 3; ++line) {
        const int y = l.DataTop + l.LineHeight * (1 + 4 * j + line);
        if (y >= l.DrawBottom) return;
        Primitive p;
        p.kind = PrimitiveKind::Text;
        p.role = j == s_.ActivePlot ? PrimitiveRole::ActiveLegendText : PrimitiveRole::LegendText;
        p.pixels = true;
        p.plot = j;
        p.a = {static_cast<Real>(l.DrawLeft + 6 * l.Bullet), static_cast<Real>(y)};
        p.text = Text(s_.Headings[static_cast<std::size_t>(3 * j + line)]);
        out_.Items.push_back(p);
      }
    }
  }

 private:
  int PlotCount() const { return static_cast<int>(s_.Headings.size() / 3); }

  const Scene& s_;
  const View3& v_;
  const ViewProjector proj_;
  Picture& out_;
  // How far in front and inside the window a stretch's ends must lie.
  Real insideDepth_ = 0, insideMargin_ = 0;
  PlaneSight sight_;
  FastPlaneSight fast_;
  bool useFast_ = false;
  const bool exactPlane_ = s_.Plane.Valid && s_.Plane.Exact && static_cast<bool>(s_.Fit);
  // Per sample of the segment being drawn: what the plane tests settled.
  static constexpr char kUnsure = 0, kShown = 1, kHiddenSample = 2;
  std::vector<char> state_;
  std::vector<int> stretchEnd_;  // per settled sample: the end of its stretch
  // The first sample's hidden test in the last Segment (-1 not made), and
  // per row of the residual lines.
  int firstHidden_ = -1;
  // Whether the last Segment projected its first sample, into firstImage_.
  bool firstProjected_ = false;
  Point2 firstImage_;
  std::vector<PictureWork::SortKey>& order_;
  std::vector<Point2>& images_;  // per point: its image, where drawn
  std::vector<signed char>& rowHidden_;
  long tests_ = 0;
  bool stopped_ = false;
};

}  // namespace

bool SceneHides(const Scene& scene) {
  return scene.Flags.ShowSurface && !scene.Flags.Transparent && static_cast<bool>(scene.Fit);
}

bool AppendSegment3(const Scene& scene, Point3 p, Point3 q, PrimitiveRole role, bool neverHide,
                    int divisions, Picture& out) {
  Builder b(scene, out);
  b.Segment(p, q, role, neverHide, divisions);
  return !b.Stopped();
}

Picture BuildPicture(const Scene& scene) {
  Picture out;
  BuildPicture(scene, out);
  return out;
}

void BuildPicture(const Scene& scene, Picture& out) {
  out.Items.clear();
  out.PolygonPoints.clear();
  out.Texts.clear();
  out.Complete = true;
  if (!scene.View) return;
  // One primitive per point and residual line at most, in the usual case.
  const std::size_t faces = scene.Grid ? static_cast<std::size_t>(scene.Grid->FaceCount()) : 0;
  out.Items.reserve(scene.Points.size() + scene.RowTriples.size() + 2 * faces +
                    2 * scene.Headings.size() + 32);
  Builder b(scene, out);
  b.Faces();
  b.Residuals();
  if (!b.Stopped()) b.Points();
  if (!b.Stopped()) b.Box();
  if (!b.Stopped()) b.Selected();
  if (!b.Stopped()) b.PlotList();
  out.Complete = !b.Stopped();
}
