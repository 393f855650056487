#pragma once
#include <string>
#include <string_view>

#include "core/codepage.h"

class QString;

// Every text inside the system is single-byte Windows-1252; Unicode exists
// only at the Qt boundary and in the UTF-8 resource files.
namespace ui {

using ::Cp1252ToUnicode;
using ::Cp1252ToUtf8;
using ::UnicodeToCp1252;
using ::Utf8ToCp1252;

// Each byte as its character, so that FromQString gives every text back
// byte for byte (an edit's text, read back, is what was put in it).
QString ToQString(std::string_view cp1252);
// A character the code page lacks becomes '?'.
std::string FromQString(const QString& text);
// For what is only shown, never read back (captions, message boxes, the
// name a file dialog proposes): a character a path carries behind the
// path marker (core/pathtext.h) shows as itself, a raw byte of the name
// (one that was no UTF-8) or a damaged marker as U+FFFD.
QString ToQDisplay(std::string_view text);
// A path from Qt (a dialog, a dropped file) as a system path: every
// character kept, the ones the code page lacks carried behind the marker.
std::string FromQPath(const QString& path);
// A system text (a path among them) as UTF-8 for a terminal, carried
// characters shown as themselves.
std::string ToDisplayUtf8(std::string_view text);

}  // namespace ui
