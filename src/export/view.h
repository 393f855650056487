#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/colorref.h"
#include "core/real.h"
#include "core/ui_font.h"
#include "core/ui_types.h"
#include "export/pictex.h"
#include "geometry/point2.h"

// What the EPS, SVG and PiCTeX writers ask of the drawing they write: its
// mapping between world units and pixels, its scales and settings, its
// colours and fonts, and how wide a text is drawn. The window side
// implements it; the writers themselves know no window and no toolkit.
class ExportView {
 public:
  virtual ~ExportView() = default;

  // The drawing rectangle in pixels.
  virtual ui::Size DrawSize() const = 0;
  // The world window shown in the drawing rectangle.
  virtual WorldRect WorldWindow() const = 0;
  virtual Point2 UnitsPerPixel() const = 0;
  virtual Point2 PixelsPerUnit() const = 0;
  // Unrounded and unclamped.
  virtual Real WorldToPixelXReal(Real x) const = 0;
  virtual Real WorldToPixelYReal(Real y) const = 0;
  virtual Real PixelToWorldX(int px) const = 0;
  virtual Real PixelToWorldY(int py) const = 0;

  // The colour of a palette entry.
  virtual ColorRef PaletteColor(int index) const = 0;
  // A font slot of the drawing: the font, its size in points and the angle
  // its texts are turned by (tenths of a degree).
  struct SlotText {
    ui::Font font;
    int pointSize = 9;
    int escapement = 0;
  };
  virtual SlotText SlotFont(int slot) const = 0;
  // Width and height in pixels of a one-line text as the screen draws it.
  virtual ui::Size TextExtent(const ui::Font& font, std::string_view text) const = 0;
  // The installed family that the screen draws a face with.
  virtual std::string MappedFamily(const ui::Font& font) const = 0;

  // EPS: points per world unit in x and y, and the dash settings of line
  // styles 0..4 ("[...] 0 setdash"; empty for solid).
  virtual Point2 EpsScale() const = 0;
  virtual const std::array<std::string, 5>& EpsDash() const = 0;
  // SVG: the number of fill patterns written so far in this file.
  virtual std::uint16_t& SvgPatternCount() = 0;

  // PiCTeX: how points are written, and the arrowheads.
  virtual TeXCoords TeXCoordinates() const = 0;
  // The two barbs of a head on direction d of the given world length;
  // false when d has no direction.
  virtual bool ArrowBarbs(Point2 d, Real length, Point2& barb1, Point2& barb2) const = 0;
  virtual Real ArrowLengthWorld() const = 0;
  virtual int ArrowLengthPixels() const = 0;
  virtual Real ArrowSpread() const = 0;
  virtual Real TeXWidthCm() const = 0;
};
