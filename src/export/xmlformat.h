#pragma once
#include <string>
#include <string_view>

// Text of the SVG writer: Windows-1252 bytes as Unicode characters in
// well-formed XML.

// The Unicode character of a Windows-1252 byte (the five unassigned bytes
// give their C1 control of the same value).
char32_t Cp1252CodePoint(unsigned char c);
// UTF-8 of a Windows-1252 text.
std::string Utf8FromCp1252(std::string_view text);
// Appends one character as XML character data or attribute text: the five
// markup characters as entities, other ASCII as it is, everything else as a
// decimal character reference. Characters XML 1.0 cannot hold (controls
// other than tab, line feed and carriage return, surrogates, beyond
// U+10FFFF) are left out.
void AppendXmlChar(std::string& out, char32_t c);
// A whole Windows-1252 text escaped by AppendXmlChar.
std::string XmlEscape(std::string_view cp1252);

// Bytes as base64 (RFC 4648, with padding, no line breaks), for data URIs.
std::string Base64(std::string_view bytes);
