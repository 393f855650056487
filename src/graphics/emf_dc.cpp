/*
 * Carries pictures between enhanced metafile bytes and the platform's drawing contexts, in both
 * directions. For reading, the player's calls go through DCTarget to a context, and ToMetafile
 * uses this to fill a metafile held in memory. For writing, EmfDC poses as a context and passes
 * drawing to its writer, while state changes also go to the DC base so that the two stay in step.
 * FromMetafile plays a picture into such a context and then takes the finished bytes.
 */
#include "graphics/emf_dc.h"

#include <algorithm>
#include <cmath>

#include "graphics/picture_sink_dc.h"
#include "platform/bitmap.h"
#include "platform/font.h"

namespace emf {

namespace {

// The clamp comes before the rounding because llround has no defined result for a value outside
// the range of long long; ClampCoord then brings it down to a coordinate.
int ToCoord(double v) {
  return ui::ClampCoord(std::llround(std::clamp(v, -1e12, 1e12)));
}

// The screen's text widths, so a text is as wide in the file as it is drawn.
class ScreenMeasure final : public TextMeasure {
 public:
  int Width(const ui::Font& font, std::string_view text) const override {
    return ui::GetTextExtent(font, text).cx;
  }
  int Height(const ui::Font& font) const override { return ui::GetTextMetrics(font).height; }
  int Ascent(const ui::Font& font) const override { return ui::GetTextMetrics(font).ascent; }
  std::string Family(const ui::Font& font) const override {
    return ui::MappedFamily(font.face, font.pitchAndFamily);
  }
};

ui::Bitmap BitmapOf(const ExportImage& image) {
  if (image.IsNull()) return {};
  ui::Bitmap b(image.width, image.height);
  // A bitmap that could not be made goes back as it is, before any pixel is set.
  if (b.IsNull()) return b;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) b.SetPixel(x, y, image.Pixel(x, y));
  return b;
}

// Hands the player's calls to a drawing context.
class DCTarget final : public Target {
 public:
  explicit DCTarget(ui::DC& dc) : dc_(dc) {}
  ui::Pen SelectPen(const ui::Pen& pen) override { return dc_.SelectPen(pen); }
  ui::Brush SelectBrush(const ui::Brush& brush) override { return dc_.SelectBrush(brush); }
  void SelectFont(const ui::Font& font) override { dc_.SelectFont(font); }
  void SetTextColor(ui::Color c) override { dc_.SetTextColor(c); }
  void SetBkColor(ui::Color c) override { dc_.SetBkColor(c); }
  ui::Color BkColor() const override { return dc_.State().bkColor; }
  void SetBkMode(ui::BkMode mode) override { dc_.SetBkMode(mode); }
  void SetTextAlign(ui::HAlign h, ui::VAlign v) override { dc_.SetTextAlign(h, v); }
  void SetROP2(ui::Rop2 rop) override { dc_.SetROP2(rop); }
  void SetClipRect(const ui::Rect& r) override { dc_.SetClipRect(r); }
  void ClearClip() override { dc_.ClearClip(); }
  int SaveDC() override { return dc_.SaveDC(); }
  bool RestoreDC(int level) override { return dc_.RestoreDC(level); }
  void MoveTo(int x, int y) override { dc_.MoveTo(x, y); }
  void LineTo(int x, int y) override { dc_.LineTo(x, y); }
  void Polyline(std::span<const ui::Point> points) override { dc_.Polyline(points); }
  void Polygon(std::span<const ui::Point> points) override { dc_.Polygon(points); }
  void Rectangle(int l, int t, int r, int b) override { dc_.Rectangle(l, t, r, b); }
  void Ellipse(int l, int t, int r, int b) override { dc_.Ellipse(l, t, r, b); }
  void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) override {
    dc_.Arc(l, t, r, b, xs, ys, xe, ye);
  }
  void Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) override {
    dc_.Pie(l, t, r, b, xs, ys, xe, ye);
  }
  void Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye) override {
    dc_.Chord(l, t, r, b, xs, ys, xe, ye);
  }
  void FillRect(const ui::Rect& r, const ui::Brush& brush) override { dc_.FillRect(r, brush); }
  void SetPixel(int x, int y, ui::Color c) override { dc_.SetPixel(x, y, c); }
  void TextOut(int x, int y, std::string_view text) override { dc_.TextOut(x, y, text); }
  void StretchBlt(int x, int y, int w, int h, const ExportImage& src, int sx, int sy, int sw,
                  int sh, ui::Rop rop) override {
    // The image is turned into a bitmap again, pixel by pixel, on each call, so the cost grows
    // with the whole source image and not with the part drawn.
    dc_.StretchBlt(x, y, w, h, BitmapOf(src), sx, sy, sw, sh, rop);
  }
  ExportImage DecodePng(const std::uint8_t* data, std::size_t size) override {
    return ExportImageOf(ui::Bitmap::FromPng(data, size), false);
  }

 private:
  // Not owned: the context must outlive the target. PlayEmf keeps its target for one call only.
  ui::DC& dc_;
};

}  // namespace

bool PlayEmf(ui::DC& dc, const std::uint8_t* data, std::size_t size, const ui::Rect& dest) {
  DCTarget target(dc);
  return Play(target, data, size, dest);
}

std::optional<ui::Metafile> ToMetafile(const std::uint8_t* data, std::size_t size) {
  const std::optional<Header> h = ReadHeader(data, size);
  // Header and contents are both checked before a size is worked out or a context made, so refused
  // data costs no drawing.
  if (!h || !CheckEmf(data, size)) return std::nullopt;
  ui::Size pixels = NativePixels(*h);
  // A picture drawn at a very fine resolution is kept at the screen's.
  constexpr int kMaxSide = 8192;
  if (pixels.cx > kMaxSide || pixels.cy > kMaxSide) {
    // One factor for both sides keeps the proportions: 16384 x 4096 gives k = 0.5 and 8192 x 2048.
    // For 20000 x 1 the short side would round from 0.41 to 0, so it is raised to 1.
    const double k = static_cast<double>(kMaxSide) / std::max(pixels.cx, pixels.cy);
    pixels = {std::max(1, ToCoord(pixels.cx * k)), std::max(1, ToCoord(pixels.cy * k))};
  }
  // Subtracts in 64 bits, so that far apart edges cannot overflow, and keeps the result from 1 to
  // 2^28. An empty or reversed frame, such as left 100 and right 100, gets the size 1.
  auto span = [](std::int64_t a, std::int64_t b) {
    return static_cast<int>(std::clamp<std::int64_t>(b - a, 1, 1 << 28));
  };
  const ui::Size frame{span(h->frame.left, h->frame.right), span(h->frame.top, h->frame.bottom)};
  ui::MetafileDC dc(pixels, frame);
  // The destination is the whole pixel area from the origin, so a picture whose size was cut down
  // above is scaled to fit. If playing fails, the partly drawn context is dropped and nothing is
  // returned.
  if (!PlayEmf(dc, data, size, {0, 0, pixels.cx, pixels.cy})) return std::nullopt;
  ui::Metafile m = dc.Close();
  // Set after Close because only then is there a metafile to hold it; the header's UTF-16 text
  // becomes Windows-1252 here.
  m.description = Cp1252FromUtf16(h->description);
  return m;
}

EmfDC::EmfDC(ui::Size pixels, ui::Size frame, std::string_view description,
             const ui::DeviceCaps& reference)
    : writer_(pixels, frame, description, reference) {}

// The writer records the pen, and the base supplies the previous one as the return value. Callers
// select that one again to restore it, as FillRect does, so leaving out either call would break
// the file or the restoring. The other state setters follow the same pattern.
ui::Pen EmfDC::SelectPen(const ui::Pen& pen) {
  writer_.SelectPen(pen);
  return DC::SelectPen(pen);
}
ui::Brush EmfDC::SelectBrush(const ui::Brush& brush) {
  writer_.SelectBrush(brush);
  return DC::SelectBrush(brush);
}
ui::Font EmfDC::SelectFont(const ui::Font& font) {
  writer_.SelectFont(font);
  return DC::SelectFont(font);
}
ui::Color EmfDC::SetTextColor(ui::Color c) {
  writer_.SetTextColor(c);
  return DC::SetTextColor(c);
}
ui::Color EmfDC::SetBkColor(ui::Color c) {
  writer_.SetBkColor(c);
  return DC::SetBkColor(c);
}
ui::BkMode EmfDC::SetBkMode(ui::BkMode mode) {
  writer_.SetBkMode(mode);
  return DC::SetBkMode(mode);
}
void EmfDC::SetTextAlign(ui::HAlign h, ui::VAlign v) {
  writer_.SetTextAlign(h, v);
  DC::SetTextAlign(h, v);
}
ui::Rop2 EmfDC::SetROP2(ui::Rop2 rop) {
  writer_.SetROP2(rop);
  return DC::SetROP2(rop);
}
void EmfDC::ClearClip() {
  writer_.ClearClip();
  DC::ClearClip();
}
void EmfDC::SetClipRect(const ui::Rect& r) {
  writer_.SetClipRect(r);
  DC::SetClipRect(r);
}
int EmfDC::SaveDC() {
  writer_.SaveDC();
  // The level handed out is the base's. RestoreDC gives it to both sides, so every save must reach
  // both.
  return DC::SaveDC();
}
bool EmfDC::RestoreDC(int level) {
  // Both keep the same levels: the writer refuses exactly what the
  // context would.
  if (!writer_.RestoreDC(level)) return false;
  return DC::RestoreDC(level);
}
void EmfDC::MoveTo(int x, int y) {
  writer_.MoveTo(x, y);
  DC::MoveTo(x, y);
}
void EmfDC::LineTo(int x, int y) {
  writer_.LineTo(x, y);
  // The line itself goes to the writer only, but the base's current position must still move to
  // its end, where the next LineTo starts.
  state_.position = {x, y};
}
void EmfDC::Polyline(std::span<const ui::Point> points) {
  // As in GDI, a polyline neither starts from the current position nor moves it, so state_ stays
  // untouched.
  writer_.Polyline(points);
}
void EmfDC::Polygon(std::span<const ui::Point> points) {
  writer_.Polygon(points);
}
void EmfDC::Rectangle(int left, int top, int right, int bottom) {
  writer_.Rectangle(left, top, right, bottom);
}
void EmfDC::Ellipse(int left, int top, int right, int bottom) {
  writer_.Ellipse(left, top, right, bottom);
}
void EmfDC::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  writer_.Arc(l, t, r, b, xs, ys, xe, ye);
}
void EmfDC::Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  writer_.Pie(l, t, r, b, xs, ys, xe, ye);
}
void EmfDC::Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  writer_.Chord(l, t, r, b, xs, ys, xe, ye);
}

void EmfDC::FillRect(const ui::Rect& r, const ui::Brush& brush) {
  // Returns before anything is selected, so a fill that would show nothing adds no records.
  if (brush.style == ui::BrushStyle::Hollow || r.IsEmpty()) return;
  // A rectangle without outline covers one pixel less on the right and at
  // the bottom: one more each way fills exactly r.
  const ui::Pen pen = SelectPen(ui::NullPen());
  const ui::Brush old = SelectBrush(brush);
  // For r from 10 to 20 this asks for 10 to 21, and without an outline the pixels 10 to 19 are
  // filled.
  Rectangle(r.left, r.top, r.right + 1, r.bottom + 1);
  SelectPen(pen);
  SelectBrush(old);
}

void EmfDC::SetPixel(int x, int y, ui::Color c) {
  writer_.SetPixel(x, y, c);
}

ui::Color EmfDC::GetPixel(int, int) const {
  // A recording has no pixels to read back, so the answer is black at every position. Drawing code
  // that depends on what is already there cannot use this context.
  return ui::kBlack;
}

void EmfDC::TextOut(int x, int y, std::string_view text) {
  writer_.TextOut(x, y, text, ScreenMeasure());
}

void EmfDC::BitBlt(int x, int y, int w, int h, const ui::Bitmap& src, int sx, int sy, ui::Rop rop) {
  // Passing w and h as the source size too makes this a copy at scale 1.
  StretchBlt(x, y, w, h, src, sx, sy, w, h, rop);
}

void EmfDC::StretchBlt(int x, int y, int w, int h, const ui::Bitmap& src, int sx, int sy, int sw,
                       int sh, ui::Rop rop) {
  // These three operations work on the destination alone, so src is not looked at and may be an
  // empty bitmap.
  if (rop == ui::Rop::DstInvert || rop == ui::Rop::Blackness || rop == ui::Rop::Whiteness) {
    writer_.FillBlt(x, y, w, h, rop);
    return;
  }
  sx = ui::ClampCoord(sx), sy = ui::ClampCoord(sy), sw = ui::ClampCoord(sw),
  sh = ui::ClampCoord(sh);
  // A negative source size reaches left or up from the start point; min and max put the edges in
  // order: sx 50 with sw -20 gives left 30 and right 50.
  const ui::Rect block{std::min(sx, sx + sw), std::min(sy, sy + sh), std::max(sx, sx + sw),
                       std::max(sy, sy + sh)};
  // Only the part in use is handed on, which keeps the rest of a large bitmap out of the file and
  // is why the writer needs no source position. An empty part records nothing.
  const ui::Bitmap part = src.Section(block);
  if (part.IsNull()) return;
  writer_.StretchBlt(x, y, w, h, ExportImageOf(part, false), rop);
}

std::vector<std::uint8_t> FromMetafile(const ui::Metafile& picture, std::string_view description,
                                       const ui::DeviceCaps& reference) {
  // The context takes the picture's own pixel size and frame, so its coordinates can be recorded
  // without scaling. Finish comes after Play, once all the records are in.
  EmfDC dc(picture.Pixels(), picture.Frame(), description, reference);
  picture.Play(dc);
  return dc.Finish();
}

}  // namespace emf
