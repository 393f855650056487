/*
 * Answers the picture writers' questions about a graph window by forwarding each one to the
 * window's own fields and methods at the moment of the call. The view keeps only a reference, so
 * the window must outlive it, and a change of mapping, fonts or arrow settings shows in the next
 * answer. Text widths and family names come from the platform layer instead, worked out from the
 * font passed in.
 */
#include "graphics/window_export_view.h"

#include "settings/settingsfile.h"
#include "graphics/tzelwing.h"
#include "platform/font.h"

ui::Size WindowExportView::DrawSize() const {
  return {w_.drawWidth, w_.drawHeight};
}
WorldRect WindowExportView::WorldWindow() const {
  return w_.worldWindow;
}
Point2 WindowExportView::UnitsPerPixel() const {
  return w_.unitsPerPixel;
}
Point2 WindowExportView::PixelsPerUnit() const {
  return w_.pixelsPerUnit;
}
Real WindowExportView::WorldToPixelXReal(Real x) const {
  return w_.WorldToPixelXReal(x);
}
Real WindowExportView::WorldToPixelYReal(Real y) const {
  return w_.WorldToPixelYReal(y);
}
Real WindowExportView::PixelToWorldX(int px) const {
  return w_.PixelToWorldX(px);
}
Real WindowExportView::PixelToWorldY(int py) const {
  return w_.PixelToWorldY(py);
}
ColorRef WindowExportView::PaletteColor(int index) const {
  return w_.PaletteColor(index);
}
ExportView::SlotText WindowExportView::SlotFont(int slot) const {
  // A slot outside 0 .. kFontSlotCount - 1 becomes slot 0 before the arrays are indexed, so font,
  // point size and escapement all come from the same slot.
  if (slot < 0 || slot >= kFontSlotCount) slot = 0;
  const auto i = static_cast<std::size_t>(slot);
  return {w_.SlotFont(slot), w_.fontSlots.pointSize[i], w_.fontSlots.logFont[i].escapement};
}
ui::Size WindowExportView::TextExtent(const ui::Font& font, std::string_view text) const {
  return ui::GetTextExtent(font, text);
}
std::string WindowExportView::MappedFamily(const ui::Font& font) const {
  return ui::MappedFamily(font.face, font.pitchAndFamily);
}
Point2 WindowExportView::EpsScale() const {
  return {w_.epsScaleX, w_.epsScaleY};
}
const std::array<std::string, 5>& WindowExportView::EpsDash() const {
  return w_.epsDash;
}
// Handed out by reference: a writer that changes the count changes the window's own, which the
// next view of that window then continues from.
std::uint16_t& WindowExportView::SvgPatternCount() {
  return w_.svgPatternCount;
}
TeXCoords WindowExportView::TeXCoordinates() const {
  return w_.texCoords;
}
bool WindowExportView::ArrowBarbs(Point2 d, Real length, Point2& barb1, Point2& barb2) const {
  return w_.ArrowBarbs(d, length, barb1, barb2);
}
Real WindowExportView::ArrowLengthWorld() const {
  return w_.arrowLengthWorld;
}
int WindowExportView::ArrowLengthPixels() const {
  return w_.arrowLength;
}
Real WindowExportView::ArrowSpread() const {
  return w_.arrowSpread;
}
Real WindowExportView::TeXWidthCm() const {
  return w_.texWidthCm;
}
