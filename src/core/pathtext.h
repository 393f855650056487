#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Paths inside the system are single-byte Windows-1252 texts, yet a file's
// name may hold any character, and on this system any bytes. A character
// the code page lacks is carried in a path as the byte 0x81 (which the code
// page leaves unassigned) followed by the character's UTF-8 bytes; a byte of
// the name that is no part of well-formed UTF-8 (always 0x80 or above) as
// 0x81, 0xFF and the byte itself. None of those bytes is ASCII, so splitting
// at '/', '\\', ':' and '.' and taking a name's extension stay right, and
// the file system's name comes back exactly.

inline constexpr unsigned char kPathMarker = 0x81;

// The longest path (in characters, as the user sees them) the program
// holds; a longer one is refused, never cut.
inline constexpr std::size_t kMaxPathChars = 255;

// The marker's second byte when it carries a raw byte of the name: 0xFF is
// no UTF-8 byte at all, so it never starts a carried character.
inline constexpr unsigned char kRawByteMark = 0xFF;

// A file system's name (its bytes, UTF-8 where they are) as a system path.
std::string PathFromUtf8(std::string_view utf8);

// The file system's name of a system path: false for a damaged marker
// (neither a character the code page lacks nor a raw byte after it, or raw
// bytes that would join into a character and so name another file) and for
// a path longer than kMaxPathChars characters, a raw byte counting as one.
bool PathToUtf8(std::string_view path, std::string& utf8);

// PathToUtf8 takes it: no longer than kMaxPathChars, no damaged marker.
bool IsHeldPath(std::string_view path);

// The path carries a character the code page lacks or a raw byte (or is
// damaged).
bool HoldsForeignChars(std::string_view path);

// The path carries a raw byte of a name (one that is no UTF-8).
bool HoldsRawBytes(std::string_view path);

// The path as a single-byte text for a report or a picture's comment: each
// carried character or raw byte becomes '?'.
std::string PathAsText(std::string_view path);

// The path for a stored field of capacity bytes (the NUL included): the
// path itself, or empty when it carries a foreign character or does not
// fit, as a cut or mangled name would name another file.
std::string PathForField(std::string_view path, std::size_t capacity);

// The character a marker at path[i] carries, with its byte count (marker
// included) in length; 0 when the marker carries a raw byte or is damaged.
char32_t CarriedChar(std::string_view path, std::size_t i, std::size_t& length);

// Whether the marker at path[i] carries a raw byte of the name (three bytes,
// marker included), and which.
bool CarriedRawByte(std::string_view path, std::size_t i, unsigned char& byte);
