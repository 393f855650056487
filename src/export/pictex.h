#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/real.h"
#include "geometry/point2.h"

// PiCTeX text as bytes: the header and footer of the four output kinds,
// escaped texts, numbers, plotted curves and shaded regions. Every line ends
// with CR LF. The PiCTeX sink of the graph windows (export/texsink.h)
// builds its commands from these.

inline constexpr const char* kTeXLineEnd = "\r\n";

// Output kinds of the PICTEX dialog.
enum TeXKind : int {
  kTeXStandalone = 0,    // a box register holding the picture
  kLaTeXStandalone = 1,  // reads pictex through LaTeX's wrappers, a box as kind 0
  kTeXCompilable = 2,    // reads pictex itself
  kTeXInsertable = 3,    // the picture alone
};

// Box registers a TeX box command takes.
inline constexpr int kTeXBoxMax = 255;

// A number with d decimals in a field of d + 2.
std::string TeXNumber(Real x, int decimals);

// Text for TeX's text mode: # $ % & get a backslash; \ { } ^ _ ~, which
// would start a command, a group or a script, and < > |, which the text
// fonts print as other letters, are written as the signs they are; bytes
// above 127 (Windows-1252) as TeX's accents and signs where
// one fits, else "?" (LaTeX reads its files as UTF-8 and stops on a lone
// byte).
std::string TeXEscape(std::string_view text);

// The text with every blank kept ("\\ "), escaped as TeXEscape escapes it:
// the screen's columns of blanks stay columns in a fixed-pitch face.
std::string TeXSpacedText(std::string_view text);

// The Computer Modern face that stands in for a family the screen draws
// with (a name holding "Mono" is fixed-pitch, "Serif" or "Roman" serif,
// any other sans serif), in its bold and italic forms where it has them.
// Fixed-pitch faces are 0.525 of their size wide a character.
std::string TeXFontFor(std::string_view family, bool bold, bool italic);
inline constexpr Real kTeXFixedPitchWidth = 0.525L;

// How world points become PiCTeX numbers. TeX's dimensions end near
// 16384 pt and its factors before 16384, so world coordinates cannot be
// written as they are (a time plot of values near 1e9, a window a millionth
// wide): each axis is taken relative to the window's lower-left corner and
// scaled by a power of ten that brings the window's span into [1, 1000].
// The units of the coordinate system take the scale back out, so the
// picture is unchanged; a window of ordinary size keeps scale 1.
struct TeXCoords {
  Real x0 = 0, y0 = 0;            // the corner
  Real xScale = 1, yScale = 1;    // powers of ten
  Real xUnitCm = 1, yUnitCm = 1;  // centimetres per written unit
  int decimals = 5;
  // The transform of the world window; decimals are the window's, at least
  // four so that a window of span 1 keeps its detail.
  static TeXCoords ForWindow(Real xmin, Real xmax, Real ymin, Real ymax, Real xUnitCm, Real yUnitCm,
                             int decimals);
  // A point as written, kept inside what TeX can hold (a point far off the
  // picture is pulled in towards it).
  Point2 Map(Point2 p) const;
  // "x y" of a world point.
  std::string Pair(Point2 p) const;
  std::string Number(Real written) const;
};

// A unit length in centimetres with enough digits for TeX's precision.
std::string TeXUnit(Real cm);

struct TeXHeaderSpec {
  int kind = kTeXStandalone;
  int box = 1;
  Real xUnitCm = 1;  // centimetres per world unit
  Real yUnitCm = 1;
  Real xmin = -5, xmax = 5, ymin = -5, ymax = 5;  // the world window
  int decimals = 5;
};
// The transform the header's coordinate system sets.
TeXCoords TeXCoordsOf(const TeXHeaderSpec& spec);
std::string TeXHeader(const TeXHeaderSpec& spec);
// \endpicture, and the brace that closes the box of kinds 0 and 1.
std::string TeXFooter(int kind);

// The setshadegrid line of a shade code; empty for code 1 (no shading).
std::string TeXShadeGrid(int code);
// A shaded polygon of world points: the shade grid, then \vshade with the
// region's lower and upper boundary at each breakpoint in increasing x, or,
// when side is false, \hshade with its left and right boundary at each
// breakpoint in increasing y. Empty for fewer than three points, code 1, or
// a region narrower than 1e-13 (or not finite).
std::string TeXShadePolygon(std::span<const Point2> points, bool side, int code,
                            const TeXCoords& coords);

// The \plot command of a curve, kept in a buffer of at most 64000
// characters: a long curve goes to out in pieces as the buffer fills, a
// curve of one point writes nothing.
class TeXPlot {
 public:
  static constexpr std::size_t kBufferChars = 64000;
  TeXPlot(std::string& out, const TeXCoords& coords) : out_(out), coords_(coords) {}
  void Begin();
  void Point(Point2 p);
  void End();
  int Count() const { return count_; }

 private:
  std::string& out_;
  TeXCoords coords_;
  std::string buffer_;
  int count_ = 0;
  bool flushed_ = false;
};
