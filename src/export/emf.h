#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.h"
#include "core/ui_color.h"
#include "core/ui_device.h"
#include "core/ui_font.h"
#include "core/ui_pen.h"
#include "core/ui_types.h"
#include "export/sink.h"

// Enhanced metafiles: the picture format of the clipboard and of ".emf"
// files, as bytes. Writer makes one from drawing calls; Play reads one into
// any drawing target. All numbers are little-endian; records are laid out
// field by field. The drawing contexts over these are the graphics layer's
// (graphics/emf_dc.h).
namespace emf {

// Record types.
enum RecordType : std::uint32_t {
  kHeader = 1,
  kPolyBezier = 2,
  kPolygon = 3,
  kPolyline = 4,
  kPolyBezierTo = 5,
  kPolylineTo = 6,
  kPolyPolyline = 7,
  kPolyPolygon = 8,
  kSetWindowExtEx = 9,
  kSetWindowOrgEx = 10,
  kSetViewportExtEx = 11,
  kSetViewportOrgEx = 12,
  kEof = 14,
  kSetPixelV = 15,
  kSetMapMode = 17,
  kSetBkMode = 18,
  kSetPolyFillMode = 19,
  kSetRop2 = 20,
  kSetTextAlign = 22,
  kSetTextColor = 24,
  kSetBkColor = 25,
  kMoveToEx = 27,
  kIntersectClipRect = 30,
  kSaveDC = 33,
  kRestoreDC = 34,
  kSetWorldTransform = 35,
  kModifyWorldTransform = 36,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrushIndirect = 39,
  kDeleteObject = 40,
  kEllipse = 42,
  kRectangle = 43,
  kArc = 45,
  kChord = 46,
  kPie = 47,
  kLineTo = 54,
  kExtSelectClipRgn = 75,
  kBitBlt = 76,
  kStretchBlt = 77,
  kStretchDIBits = 81,
  kExtCreateFontIndirectW = 82,
  kExtTextOutA = 83,
  kExtTextOutW = 84,
  kPolyBezier16 = 85,
  kPolygon16 = 86,
  kPolyline16 = 87,
  kPolyBezierTo16 = 88,
  kPolylineTo16 = 89,
  kPolyPolyline16 = 90,
  kPolyPolygon16 = 91,
  kExtCreatePen = 95,
};

inline constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
inline constexpr std::uint32_t kVersion = 0x00010000;
inline constexpr std::uint32_t kHeaderSize = 108;  // with both header extensions
inline constexpr std::uint32_t kStockObject = 0x80000000u;
inline constexpr std::uint32_t kStockNullBrush = kStockObject | 5;
inline constexpr std::uint32_t kStockBlackPen = kStockObject | 7;
inline constexpr std::uint32_t kStockNullPen = kStockObject | 8;
inline constexpr std::uint32_t kStockWhiteBrush = kStockObject | 0;
inline constexpr std::uint32_t kStockSystemFont = kStockObject | 13;

// The largest file the player takes, and the largest bitmap inside one.
inline constexpr std::size_t kMaxFileBytes = std::size_t{1} << 28;
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 24;

struct Header {
  ui::Rect bounds;  // device pixels, inclusive
  ui::Rect frame;   // 0.01 mm, inclusive
  std::uint32_t headerSize = 0;
  std::uint32_t bytes = 0;
  std::uint32_t records = 0;
  std::uint16_t handles = 0;
  ui::Size device;       // reference device in pixels
  ui::Size millimeters;  // and in millimetres
  ui::Size micrometers;  // 0 when the header has no such extension
  std::u16string description;
};

// The header of bytes, checked: type, signature, its size and the
// description inside the file, the file's own size not beyond the bytes.
std::optional<Header> ReadHeader(const std::uint8_t* data, std::size_t size);
// The whole file checked: the header, every record's size inside the file
// and large enough for its fields, counts and offsets inside the record, an
// end-of-file record last. Play draws nothing from a file that fails.
bool CheckEmf(const std::uint8_t* data, std::size_t size);
inline bool CheckEmf(const std::vector<std::uint8_t>& bytes) {
  return CheckEmf(bytes.data(), bytes.size());
}

// The frame of the picture in pixels of a device with these capabilities
// (frame size in 0.01 mm times pixels per 0.01 mm).
ui::Size FramePixels(const Header& header, const ui::DeviceCaps& caps);
// The frame in the picture's own device pixels (the resolution it was drawn
// at), at least 1 x 1.
ui::Size NativePixels(const Header& header);

// What a picture is played into: the drawing calls of the system in device
// pixels, with its semantics (see the drawing context).
class Target {
 public:
  virtual ~Target() = default;
  // The selections give the previous value.
  virtual ui::Pen SelectPen(const ui::Pen& pen) = 0;
  virtual ui::Brush SelectBrush(const ui::Brush& brush) = 0;
  virtual void SelectFont(const ui::Font& font) = 0;
  virtual void SetTextColor(ui::Color c) = 0;
  virtual void SetBkColor(ui::Color c) = 0;
  virtual ui::Color BkColor() const = 0;
  virtual void SetBkMode(ui::BkMode mode) = 0;
  virtual void SetTextAlign(ui::HAlign h, ui::VAlign v) = 0;
  virtual void SetROP2(ui::Rop2 rop) = 0;
  virtual void SetClipRect(const ui::Rect& r) = 0;
  virtual void ClearClip() = 0;
  virtual int SaveDC() = 0;
  virtual bool RestoreDC(int level) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  virtual void Polyline(std::span<const ui::Point> points) = 0;
  virtual void Polygon(std::span<const ui::Point> points) = 0;
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  virtual void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                   int yEnd) = 0;
  virtual void Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                   int yEnd) = 0;
  virtual void Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                     int yEnd) = 0;
  virtual void FillRect(const ui::Rect& r, const ui::Brush& brush) = 0;
  virtual void SetPixel(int x, int y, ui::Color c) = 0;
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // The sw x sh block at (sx, sy) of src stretched to w x h at (x, y); src
  // is empty for the operations that take no source.
  virtual void StretchBlt(int x, int y, int w, int h, const ExportImage& src, int sx, int sy,
                          int sw, int sh, ui::Rop rop) = 0;
  // The pixels of PNG bytes inside a file; empty when they do not decode.
  virtual ExportImage DecodePng(const std::uint8_t* data, std::size_t size) = 0;
};

// Plays the picture into dest of target, its frame filling dest; the state
// of the target is the same afterwards. False (nothing drawn) for a damaged
// file.
bool Play(Target& target, const std::uint8_t* data, std::size_t size, const ui::Rect& dest);

// How the writer measures a text in the font it draws with: its width in
// pixels and the font's cell height.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual int Width(const ui::Font& font, std::string_view text) const = 0;
  virtual int Height(const ui::Font& font) const = 0;
  // From the top of the text's box to its baseline.
  virtual int Ascent(const ui::Font& font) const { return Height(font) * 4 / 5; }
  // The installed family the text is drawn with.
  virtual std::string Family(const ui::Font& font) const { return font.face; }
};

// Writes an enhanced metafile from drawing calls. pixels is the size of the
// picture in device units, frame its size in 0.01 mm; the reference device
// gives the pixel-to-millimetre ratio in the header. description holds
// texts separated by NULs (Windows-1252); the final NULs are added. Pens,
// brushes and fonts become objects only when a drawing needs them.
class Writer {
 public:
  Writer(ui::Size pixels, ui::Size frame, std::string_view description,
         const ui::DeviceCaps& reference);

  // The finished file: header, records and end-of-file record. The writer
  // takes no further drawing afterwards.
  std::vector<std::uint8_t> Finish();

  const ui::DeviceCaps& Caps() const { return caps_; }
  void SelectPen(const ui::Pen& pen);
  void SelectBrush(const ui::Brush& brush);
  void SelectFont(const ui::Font& font);
  void SetTextColor(ui::Color c);
  void SetBkColor(ui::Color c);
  void SetBkMode(ui::BkMode mode);
  void SetTextAlign(ui::HAlign h, ui::VAlign v);
  void SetROP2(ui::Rop2 rop);
  void SetClipRect(const ui::Rect& r);
  void ClearClip();
  void SaveDC();
  // Back to level (the drawing context's numbering); false when there is
  // no such level.
  bool RestoreDC(int level);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Polyline(std::span<const ui::Point> points);
  void Polygon(std::span<const ui::Point> points);
  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
  void Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
  void Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
  void SetPixel(int x, int y, ui::Color c);
  void TextOut(int x, int y, std::string_view text, const TextMeasure& measure);
  // An operation without source (inverting, black, white) over the box.
  void FillBlt(int x, int y, int w, int h, ui::Rop rop);
  // The whole of block stretched to w x h at (x, y).
  void StretchBlt(int x, int y, int w, int h, const ExportImage& block, ui::Rop rop);

 private:
  // The text's record at (x, y); bounds: the pixels it covers.
  void TextRecord(int x, int y, std::u16string_view chars, std::span<const std::int32_t> dx,
                  const ui::Rect& bounds);
  enum Kind { kPenKind, kBrushKind, kFontKind };
  enum class Placing { kAsDrawn, kMiddles };
  struct Slot {
    int refs = 0;  // selected now or in a saved level
    bool alive = false;
  };
  struct Saved {
    std::array<std::uint32_t, 3> handles;
    ui::Pen pen;
    ui::Brush brush;
    ui::Font font;
    std::string face;
    ui::BkMode bkMode;
    ui::Color bkColor;
    ui::HAlign hAlign;
    ui::VAlign vAlign;
    Placing placing;
  };
  // The world transform: the points as drawn, or moved to where vector
  // readers have the middles of the screen's pixels.
  void Transform(Placing placing);
  // Before a record: that transform, written when it changes.
  void Place(Placing placing);
  // Before a line: the transform for the pen's width.
  void PlaceStroke();
  void Begin(std::uint32_t type, std::uint32_t size);
  void Points(std::uint32_t type16, std::uint32_t type32, std::span<const ui::Point> pts);
  void BoxRecord(std::uint32_t type, int l, int t, int r, int b);
  // A rectangle or ellipse whose box is at most one pixel wide or high is
  // written as its outline line (true), or not at all without a pen.
  bool FlatBox(int l, int t, int r, int b);
  void ArcRecord(std::uint32_t type, const int (&v)[8]);
  // Creates and selects the pending pen, brush or font before a drawing.
  void Flush();
  void SelectHandle(Kind kind, std::uint32_t handle);
  std::uint32_t NewHandle();
  void Release(std::uint32_t handle);
  void Rect16(int l, int t, int r, int b);

  ui::Size pixels_;
  ui::Size frame_;
  std::u16string description_;
  ui::DeviceCaps caps_;
  ByteWriter body_;
  std::uint32_t records_ = 0;
  Placing placing_ = Placing::kAsDrawn;
  std::vector<Slot> slots_{1};  // index 0 is reserved
  std::uint32_t current_[3] = {kStockBlackPen, kStockWhiteBrush, kStockSystemFont};
  bool dirty_[3] = {true, true, true};
  ui::Pen pen_;
  ui::Brush brush_;
  ui::Font font_;
  // The face the font goes under in the file: its own until a text names
  // the one readers find the screen's family by.
  std::string face_ = ui::Font{}.face;
  // As the file sets them (a reader's defaults until then).
  ui::BkMode bkMode_ = ui::BkMode::Opaque;
  ui::Color bkColor_ = ui::kWhite;
  ui::HAlign hAlign_ = ui::HAlign::Left;
  ui::VAlign vAlign_ = ui::VAlign::Top;
  std::vector<Saved> saved_;
  bool finished_ = false;
};

// Windows-1252 to UTF-16 and back (characters without a byte give '?').
std::u16string Utf16FromCp1252(std::string_view text);
std::string Cp1252FromUtf16(std::u16string_view text);

}  // namespace emf
