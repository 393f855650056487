#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The command line as the program hands it on: to a running instance, or to
// the frame's first paint. It is never cut: a file name longer than a path
// may be (core/pathtext.h) reaches the frame whole and is refused there.

// The arguments after the program name joined by single blanks; empty when
// argc < 2. Quotes and blanks inside arguments are kept as they are, so an
// unquoted path with blanks arrives whole.
std::string JoinArgs(int argc, const char* const* argv);

// The command line kept from start-up until the frame's first paint.
void SetPendingCommandLine(std::string_view text);
const std::string& PendingCommandLine();
// Returns the pending command line and empties it.
std::string TakePendingCommandLine();

// The most bytes of text a hand-over carries: more than the longest path
// the program holds can take (255 characters of at most 5 bytes each), so a
// text it does not carry whole names no file the program would open.
inline constexpr std::size_t kHandOverMaxTextBytes = 2048;

// The message a second start sends the running instance: the text's length
// as 4 bytes, little-endian, then the text (its first kHandOverMaxTextBytes
// bytes when longer).
std::string EncodeHandOver(std::string_view text);
// The longest message a receiver ever needs to read.
inline constexpr std::size_t kHandOverMaxBytes = 4 + kHandOverMaxTextBytes;
// Reads a message from the bytes received so far: false while more are
// needed. A length beyond kHandOverMaxTextBytes announces a text too long
// for any path: its first kHandOverMaxTextBytes bytes are the text, which
// the frame refuses as too long, and anything after them is never read.
bool DecodeHandOver(std::string_view bytes, std::string* text);
