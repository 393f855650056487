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
#include "platform/dc.h"
#include "platform/metafile.h"

// Enhanced metafiles: the picture format of the clipboard and of ".emf"
// files. EmfDC writes one from drawing calls; PlayEmf reads one into any
// drawing context. All numbers are little-endian; records are laid out field
// by field.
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
// end-of-file record last. PlayEmf draws nothing from a file that fails.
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

// Plays the picture into dest of dc, its frame filling dest; the state of dc
// is the same afterwards. False (nothing drawn) for a damaged file.
bool PlayEmf(ui::DC& dc, const std::uint8_t* data, std::size_t size, const ui::Rect& dest);

// The picture as a recorded drawing of its native size (capped to the
// screen's extent when that is huge); nullopt for a damaged file.
std::optional<ui::Metafile> ToMetafile(const std::uint8_t* data, std::size_t size);

// Writes an enhanced metafile from drawing calls. pixels is the size of the
// picture in device units, frame its size in 0.01 mm; the reference device
// gives the pixel-to-millimetre ratio in the header. description holds
// texts separated by NULs (Windows-1252); the final NULs are added.
class EmfDC : public ui::DC {
 public:
  EmfDC(ui::Size pixels, ui::Size frame, std::string_view description,
        const ui::DeviceCaps& reference);
  ~EmfDC() override;

  // The finished file: header, records and end-of-file record. The context
  // takes no further drawing afterwards.
  std::vector<std::uint8_t> Finish();

  ui::DeviceCaps GetDeviceCaps() const override { return caps_; }
  ui::Pen SelectPen(const ui::Pen& pen) override;
  ui::Brush SelectBrush(const ui::Brush& brush) override;
  ui::Font SelectFont(const ui::Font& font) override;
  ui::Color SetTextColor(ui::Color c) override;
  ui::Color SetBkColor(ui::Color c) override;
  ui::BkMode SetBkMode(ui::BkMode mode) override;
  void SetTextAlign(ui::HAlign h, ui::VAlign v) override;
  ui::Rop2 SetROP2(ui::Rop2 rop) override;
  void SetClipRect(const ui::Rect& r) override;
  void ClearClip() override;
  int SaveDC() override;
  bool RestoreDC(int level = -1) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Polyline(std::span<const ui::Point> points) override;
  void Polygon(std::span<const ui::Point> points) override;
  using DC::Rectangle;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd) override;
  void Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd) override;
  void Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
             int yEnd) override;
  void FillRect(const ui::Rect& r, const ui::Brush& brush) override;
  void SetPixel(int x, int y, ui::Color c) override;
  ui::Color GetPixel(int x, int y) const override;
  void TextOut(int x, int y, std::string_view text) override;
  void BitBlt(int x, int y, int w, int h, const ui::Bitmap& src, int sx, int sy,
              ui::Rop rop = ui::Rop::SrcCopy) override;
  void StretchBlt(int x, int y, int w, int h, const ui::Bitmap& src, int sx, int sy, int sw, int sh,
                  ui::Rop rop = ui::Rop::SrcCopy) override;

 private:
  enum Kind { kPenKind, kBrushKind, kFontKind };
  struct Slot {
    int refs = 0;  // selected now or in a saved level
    bool alive = false;
  };
  void Begin(std::uint32_t type, std::uint32_t size);
  void Points(std::uint32_t type16, std::uint32_t type32, std::span<const ui::Point> pts);
  void BoxRecord(std::uint32_t type, int l, int t, int r, int b);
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
  std::vector<Slot> slots_{1};  // index 0 is reserved
  std::uint32_t current_[3] = {kStockBlackPen, kStockWhiteBrush, kStockSystemFont};
  bool dirty_[3] = {true, true, true};
  std::vector<std::array<std::uint32_t, 3>> saved_;
  bool finished_ = false;
};

// A recorded drawing as an enhanced metafile of the same size.
std::vector<std::uint8_t> FromMetafile(const ui::Metafile& picture, std::string_view description,
                                       const ui::DeviceCaps& reference);

// Windows-1252 to UTF-16 and back (characters without a byte give '?').
std::u16string Utf16FromCp1252(std::string_view text);
std::string Cp1252FromUtf16(std::u16string_view text);

}  // namespace emf
