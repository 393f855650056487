#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dc.h"

// Recorded drawings: a metafile drawing context records every call; the
// metafile plays back into any drawing context (scaled into a rectangle),
// stores itself as bytes (pictures kept in data files), and writes itself as
// SVG (the clipboard's picture format on this platform). The recording
// context for tests is the same recorder, read as a list of calls.
namespace ui {

enum class MetaOp : std::uint8_t {
  SelectPen = 1,
  SelectBrush,
  SelectFont,
  SetTextColor,
  SetBkColor,
  SetBkMode,
  SetTextAlign,
  SetROP2,
  SetClipRect,
  ClearClip,
  SaveDC,
  RestoreDC,
  MoveTo,
  LineTo,
  Polyline,
  Polygon,
  Rectangle,
  Ellipse,
  Arc,
  Pie,
  Chord,
  FillRect,
  SetPixel,
  TextOut,
  StretchBlt,
};

struct MetaRecord {
  MetaOp op = MetaOp::MoveTo;
  // Coordinates and values in the order of the call's arguments (a colour,
  // a mode or a level is v[0]).
  std::vector<int> v;
  std::vector<Point> points;
  std::string text;
  Pen pen;
  Brush brush;
  Font font;
  std::shared_ptr<const Bitmap> bitmap;
};

class Metafile {
 public:
  Metafile() = default;
  // A picture drawn in a width x height pixel space whose physical size is
  // frame (0.01 mm units); a zero frame is computed from the screen.
  Metafile(Size pixels, Size frame = {});

  Size Pixels() const { return pixels_; }
  Size Frame() const { return frame_; }
  const std::vector<MetaRecord>& Records() const { return records_; }
  bool IsEmpty() const { return records_.empty(); }
  std::string description;  // what the picture shows

  void Add(MetaRecord record) { records_.push_back(std::move(record)); }

  // Draws the picture into dest of dc, scaled from its pixel space; the
  // state of dc is the same afterwards.
  void Play(DC& dc, const Rect& dest) const;
  void Play(DC& dc) const { Play(dc, {0, 0, pixels_.cx, pixels_.cy}); }

  // One line per record ("LineTo 10 20", "SelectPen ff0000 1 0"), for tests
  // and diagnostics.
  std::vector<std::string> Describe() const;

  // The picture as an SVG document (UTF-8) of its physical size.
  std::string ToSvg() const;

  // Storage: Serialize writes a self-contained byte form; Deserialize
  // refuses damaged or foreign bytes with nullopt.
  std::vector<unsigned char> Serialize() const;
  static std::optional<Metafile> Deserialize(const unsigned char* data, std::size_t size);

  // A picture holding one bitmap (a pasted image) of its pixel size.
  static Metafile FromBitmap(const Bitmap& bitmap);

 private:
  Size pixels_;
  Size frame_;
  std::vector<MetaRecord> records_;
};

// Records every call; capabilities are those of the reference device (the
// screen unless given), marked as a metafile.
class MetafileDC : public DC {
 public:
  explicit MetafileDC(Size pixels, Size frame = {});
  MetafileDC(Size pixels, Size frame, const DeviceCaps& reference);

  // The picture recorded so far; Close hands it over and starts a new one.
  const Metafile& Picture() const { return picture_; }
  Metafile Close();

  DeviceCaps GetDeviceCaps() const override { return caps_; }
  Pen SelectPen(const Pen& pen) override;
  Brush SelectBrush(const Brush& brush) override;
  Font SelectFont(const Font& font) override;
  Color SetTextColor(Color c) override;
  Color SetBkColor(Color c) override;
  BkMode SetBkMode(BkMode mode) override;
  void SetTextAlign(HAlign h, VAlign v) override;
  Rop2 SetROP2(Rop2 rop) override;
  void SetClipRect(const Rect& r) override;
  void ClearClip() override;
  int SaveDC() override;
  bool RestoreDC(int level = -1) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Polyline(std::span<const Point> points) override;
  void Polygon(std::span<const Point> points) override;
  using DC::Rectangle;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd) override;
  void Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd) override;
  void Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
             int yEnd) override;
  void FillRect(const Rect& r, const Brush& brush) override;
  void SetPixel(int x, int y, Color c) override;
  Color GetPixel(int x, int y) const override;
  void TextOut(int x, int y, std::string_view text) override;
  void BitBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy,
              Rop rop = Rop::SrcCopy) override;
  void StretchBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, int sw, int sh,
                  Rop rop = Rop::SrcCopy) override;

 private:
  void Record(MetaOp op, std::vector<int> v);
  Metafile picture_;
  DeviceCaps caps_;
};

// The drawing context that window tests draw into: the calls it received,
// one line each, in the words of Metafile::Describe.
class RecordingDC : public MetafileDC {
 public:
  explicit RecordingDC(Size pixels = {640, 480}) : MetafileDC(pixels) {}
  std::vector<std::string> Calls() const { return Picture().Describe(); }
  void ClearCalls() { Close(); }
};

}  // namespace ui
