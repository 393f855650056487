#pragma once
// The line format of the resource text files (string table, menus, dialog
// templates): bare words and quoted texts with C escapes, '#' comments.
// Pure text work, so the cores that read the embedded string table share it
// with the platform.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace restext {

struct Token {
  bool quoted = false;
  std::string text;  // quoted texts are Windows-1252 already
};

// Splits one line into bare words and quoted texts (C escapes). UTF-8 runs
// are converted to Windows-1252; \xHH gives that byte as it stands.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& error);
// A bare word that is a whole decimal int.
bool ParseInt(const Token& t, int& value);

// Walks the lines of a resource file, skipping comments and blank lines.
template <class F>
bool ForEachLine(std::string_view text, std::string& error, F&& f) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int number = 0;
  std::vector<Token> tokens;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++number;
    std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#') continue;
    std::string why;
    if (!Tokenize(line, tokens, why) || !f(tokens, why)) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
  }
  return true;
}

// A string table: lines <id> "<text>"; an id defined twice is an error.
bool ParseStringTable(std::string_view text, std::map<int, std::string>& out, std::string& error);

}  // namespace restext
