#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The command line as the program hands it on: to a running instance, or to
// the frame's first paint. It is held in 256-character buffers (255 and the
// NUL), so longer command lines are cut at 255 characters.
inline constexpr std::size_t kCommandLineSize = 256;
inline constexpr std::size_t kCommandLineMaxChars = kCommandLineSize - 1;

// The arguments after the program name joined by single blanks, cut at 255
// characters; empty when argc < 2. Quotes and blanks inside arguments are
// kept as they are, so an unquoted path with blanks arrives whole.
std::string JoinArgs(int argc, const char* const* argv);

// The command line kept from start-up until the frame's first paint.
void SetPendingCommandLine(std::string_view text);  // cut at 255 characters
const std::string& PendingCommandLine();
// Returns the pending command line and empties it.
std::string TakePendingCommandLine();

// The message a second start sends the running instance: the text's length
// as 4 bytes, little-endian, then the text, cut at 255 characters.
std::string EncodeHandOver(std::string_view text);
// The longest message a receiver ever needs to read.
inline constexpr std::size_t kHandOverMaxBytes = 4 + kCommandLineMaxChars;
// Reads a message from the bytes received so far: false while more are
// needed. A longer length than 255 announces a text that was cut: the first
// 255 bytes are the text and anything after them is never read.
bool DecodeHandOver(std::string_view bytes, std::string* text);
