#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "export/emf.h"
#include "platform/dc.h"
#include "platform/metafile.h"

// Enhanced metafiles on the drawing contexts: EmfDC writes one from drawing
// calls, PlayEmf draws one into any drawing context. The bytes are the
// export layer's (export/emf.h); these only hand the calls over.
namespace emf {

// Plays the picture into dest of dc, its frame filling dest; the state of dc
// is the same afterwards. False (nothing drawn) for a damaged file.
bool PlayEmf(ui::DC& dc, const std::uint8_t* data, std::size_t size, const ui::Rect& dest);

// The picture as a recorded drawing of its native size (capped to the
// screen's extent when that is huge); nullopt for a damaged file.
std::optional<ui::Metafile> ToMetafile(const std::uint8_t* data, std::size_t size);

// A drawing context that writes an enhanced metafile (see Writer for the
// sizes and the description).
class EmfDC : public ui::DC {
 public:
  EmfDC(ui::Size pixels, ui::Size frame, std::string_view description,
        const ui::DeviceCaps& reference);

  // The finished file: header, records and end-of-file record. The context
  // takes no further drawing afterwards.
  std::vector<std::uint8_t> Finish() { return writer_.Finish(); }

  ui::DeviceCaps GetDeviceCaps() const override { return writer_.Caps(); }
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
  Writer writer_;
};

// A recorded drawing as an enhanced metafile of the same size.
std::vector<std::uint8_t> FromMetafile(const ui::Metafile& picture, std::string_view description,
                                       const ui::DeviceCaps& reference);

}  // namespace emf
