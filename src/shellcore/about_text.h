#pragma once
#include <functional>
#include <string>

// The About box's text and caption, built from the string table (the
// lookup gives string id's text; tests pass their own).
using StringLookup = std::function<std::string(int id)>;

// The text buffer of the About box holds 2000 characters with its NUL.
inline constexpr std::size_t kAboutTextSize = 2000;

// Platforms line, compile line, the eight maker's notice lines (blank lines
// after the third and the seventh) and the closing invitation, CR LF
// between lines.
std::string AboutText(const StringLookup& text);
// "about Morvanta [v 1.<version>]".
std::string AboutCaption(const StringLookup& text, int version);
