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
