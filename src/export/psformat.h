#pragma once
#include <string>
#include <string_view>

#include "core/colorref.h"
#include "core/real.h"
#include "core/ui_pen.h"

// Numbers, names and strings of the Encapsulated PostScript writer. Every
// line a writer builds from these is plain 7-bit ASCII.

// Coordinates beyond this many points are pulled back to it: far outside
// any page, yet short enough to print ("-1000000.000").
inline constexpr Real kPsCoordLimit = 1e6L;

// A coordinate or radius in points, "%5.3f"; clamped to the limit, NaN as 0.
std::string PsCoord(Real v);
// The same appended to out, for writers that build long pages.
void AppendPsCoord(std::string& out, Real v);
// The line width of a pen of penWidth pixels on a page of pointsPerPixel,
// "%4.2f": a line as wide as the screen drew it, so a reader at the screen's
// resolution inks its whole pixel rather than a grey sliver.
std::string PsLineWidth(int penWidth, Real pointsPerPixel);
// "r g b setrgbcolor", each component "%5.3f" of its byte / 255.
std::string PsColorLine(ColorRef c);
void AppendPsColorLine(std::string& out, ColorRef c);
// A PostScript string literal with its parentheses: backslash and both
// parentheses escaped, bytes outside printable ASCII as three-digit octal
// escapes, so any Windows-1252 text reaches the font's encoding unchanged.
std::string PsString(std::string_view text);
// A font name for "/name": blanks become dashes; characters that would end
// a PostScript name (delimiters, controls, bytes above 126) become dashes.
std::string PsFontName(std::string_view face);
// The PostScript name of an installed family's face ("Liberation Mono" bold:
// "LiberationMono-Bold"; "Nimbus Roman": "NimbusRoman-Regular"), as the
// interpreter finds it among the installed fonts.
std::string PsFamilyFontName(std::string_view family, bool bold, bool italic);
// Text for a comment line in parentheses (%%Title, %%Creator): printable
// ASCII only, other bytes as '?', parentheses and backslash escaped.
std::string PsCommentText(std::string_view text);
// The dash text of a line-style code 0..4 at p points per pixel: the
// screen's one-pixel pattern with square ends ("[12.750 5.250] 0 setdash
// 2 setlinecap"), or "[] 0 setdash" for a solid line.
std::string PsDashText(int style, Real pointsPerPixel);
// The same for a pen style of the screen's.
std::string PsPenDashText(ui::PenStyle style, Real pointsPerPixel);
// Definitions the page body relies on, as CR LF lines: the Windows-1252
// encoding and MvFindFont (name fallback -- font), which takes the first of
// the two fonts that the interpreter has and gives it that encoding (a
// symbol font keeps its own), and MvFitShow (width string --), which shows
// the string pressed or stretched to that width in points (nothing when
// either width is 0: the screen showed nothing).
std::string_view PsProlog();

// Appends bytes as ASCIIHex data: CR LF lines of at most 64 hex digits,
// then the end mark ">" on a line of its own.
void AppendPsHexData(std::string& out, std::string_view bytes);
