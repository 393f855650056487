#pragma once
#include "export/view.h"

class TZELWing;

// A graph window as the picture writers see it: its current mapping,
// scales, colours and fonts, read live while a page is written, and the
// screen's text widths.
class WindowExportView final : public ExportView {
 public:
  explicit WindowExportView(TZELWing& w) : w_(w) {}
  WindowExportView(const WindowExportView&) = delete;
  WindowExportView& operator=(const WindowExportView&) = delete;

  ui::Size DrawSize() const override;
  WorldRect WorldWindow() const override;
  Point2 UnitsPerPixel() const override;
  Point2 PixelsPerUnit() const override;
  Real WorldToPixelXReal(Real x) const override;
  Real WorldToPixelYReal(Real y) const override;
  Real PixelToWorldX(int px) const override;
  Real PixelToWorldY(int py) const override;
  ColorRef PaletteColor(int index) const override;
  SlotText SlotFont(int slot) const override;
  ui::Size TextExtent(const ui::Font& font, std::string_view text) const override;
  std::string MappedFamily(const ui::Font& font) const override;
  Point2 EpsScale() const override;
  const std::array<std::string, 5>& EpsDash() const override;
  std::uint16_t& SvgPatternCount() override;
  TeXCoords TeXCoordinates() const override;
  bool ArrowBarbs(Point2 d, Real length, Point2& barb1, Point2& barb2) const override;
  Real ArrowLengthWorld() const override;
  int ArrowLengthPixels() const override;
  Real ArrowSpread() const override;
  Real TeXWidthCm() const override;

 private:
  TZELWing& w_;
};
