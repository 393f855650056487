/*
 * Splits lines of the resource format into tokens and, on top of that, reads a string table into a
 * map from id to text. ParseStringTable hands ForEachLine a callback, which gets the tokens of
 * each line that is neither blank nor a comment and accepts the entry or names the fault. The
 * first fault ends the walk, and ForEachLine puts the line number in front of its message.
 */
#include "core/resource_text.h"

#include <charconv>

#include "core/codepage.h"

namespace restext {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
  out.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    Token t;
    // A bare word also ends at a quote, so ab"cd" gives two tokens, ab and cd.
    if (c != '"') {
      const std::size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
             line[i] != '"')
        ++i;
      t.text = std::string(line.substr(start, i - start));
      out.push_back(std::move(t));
      continue;
    }
    t.quoted = true;
    ++i;
    // An escape converts and flushes this run before adding its own byte, which keeps the order
    // and keeps that byte out of the conversion.
    std::string run;  // literal UTF-8 not yet converted
    bool closed = false;
    while (i < line.size()) {
      const char d = line[i];
      if (d == '"') {
        closed = true;
        ++i;
        break;
      }
      if (d != '\\') {
        run += d;
        ++i;
        continue;
      }
      // A lone backslash at the end leaves closed false, so the line is reported as unterminated.
      if (i + 1 >= line.size()) break;
      const char e = line[i + 1];
      i += 2;
      char byte = 0;
      switch (e) {
        case '"':
          byte = '"';
          break;
        case '\\':
          byte = '\\';
          break;
        case 't':
          byte = '\t';
          break;
        case 'n':
          byte = '\n';
          break;
        case 'r':
          byte = '\r';
          break;
        case 'x': {
          // Both digits are required: \x41 gives 4 * 16 + 1 = 65, while \x4 before the closing
          // quote fails with h2 = -1.
          const int h1 = i < line.size() ? HexValue(line[i]) : -1;
          const int h2 = i + 1 < line.size() ? HexValue(line[i + 1]) : -1;
          if (h1 < 0 || h2 < 0) {
            error = "bad \\x escape";
            return false;
          }
          byte = static_cast<char>(h1 * 16 + h2);
          i += 2;
          break;
        }
        default:
          error = std::string("unknown escape \\") + e;
          return false;
      }
      t.text += Utf8ToCp1252(run);
      run.clear();
      t.text += byte;
    }
    if (!closed) {
      error = "unterminated text";
      return false;
    }
    t.text += Utf8ToCp1252(run);
    out.push_back(std::move(t));
  }
  return true;
}

bool ParseInt(const Token& t, int& value) {
  if (t.quoted || t.text.empty()) return false;
  const char* b = t.text.data();
  const char* e = b + t.text.size();
  auto [p, ec] = std::from_chars(b, e, value);
  // The test p == e refuses trailing characters, as in 12a; a number too large for int fails
  // through ec.
  return ec == std::errc() && p == e;
}

bool ParseStringTable(std::string_view text, std::map<int, std::string>& out, std::string& error) {
  return ForEachLine(text, error, [&](const std::vector<Token>& t, std::string& why) {
    int id = 0;
    if (t.size() != 2 || !ParseInt(t[0], id) || !t[1].quoted) {
      why = "expected: <id> \"<text>\"";
      return false;
    }
    // The map is not cleared first, so an id already in it on entry also counts as defined twice.
    if (!out.emplace(id, t[1].text).second) {
      why = "string " + std::to_string(id) + " defined twice";
      return false;
    }
    return true;
  });
}

}  // namespace restext
