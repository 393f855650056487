#include "datamatrix/matrixtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/numbers.h"
#include "core/strings.h"
#include "datamatrix/datamatrix.h"
#include "datamatrix/matrix_records.h"
#include "export/pictex.h"
#include "interp/funclang.h"

namespace {

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Digits with at most one point and at most 19 significant digits and 27
// after the point: the digits as a whole number and the power of ten are
// both exact in the extended format, so their quotient, rounded once, is
// the correctly rounded value that from_chars gives, at a fraction of its
// cost. false (v untouched) for longer numbers.
bool ReadShortNumber(std::string_view digits, Real& v) {
  static constexpr Real kPowers[28] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                       1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                       1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L,
                                       1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
  std::uint64_t whole = 0;
  int significant = 0, after = 0;
  bool point = false;
  for (const char c : digits) {
    if (c == '.') {
      point = true;
      continue;
    }
    after += point;
    if (whole == 0 && c == '0') continue;  // a leading zero adds no digit
    if (++significant > 19) return false;
    whole = whole * 10 + static_cast<unsigned>(c - '0');
  }
  if (after > 27) return false;
  v = static_cast<Real>(whole) / kPowers[after];
  return true;
}

// A number with an exponent, as the scanner takes it ("-2.5E+3"): read
// here, since the function language has an E of its own. One too small
// for the format is 0; one too large is no number.
bool ReadExponentNumber(std::string_view token, Real& value) {
  const bool negative = !token.empty() && token.front() == '-';
  const std::string_view digits = negative ? token.substr(1) : token;
  Real v = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::general);
  if (end != digits.data() + digits.size()) return false;
  if (error == std::errc::result_out_of_range) {
    const std::size_t mark = digits.find_first_of("eE");
    if (mark + 1 >= digits.size() || digits[mark + 1] != '-') return false;
    v = 0;
  } else if (error != std::errc() || !std::isfinite(v)) {
    return false;
  }
  value = negative ? -v : v;
  return true;
}

// A token that is one plain number (an optional leading minus, digits
// and at most one point) read as the function language reads its
// numbers, negation after rounding; false for anything else, which goes
// to the language. Most tokens of a data text are such numbers, and
// compiling each as a formula costs many times its reading.
bool ReadPlainNumber(std::string_view token, const FuncLang& lang, Real& value) {
  if (lang.DecimalSeparator != '.') return false;
  const bool negative = !token.empty() && token.front() == '-';
  const std::string_view digits = negative ? token.substr(1) : token;
  if (digits.empty() || digits.size() > static_cast<std::size_t>(FuncLang::kMaxNumberLength))
    return false;
  bool point = false, digit = false;
  for (const char c : digits) {
    if (c == '.') {
      if (point) return false;
      point = true;
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else {
      return false;
    }
  }
  if (!digit) return false;
  Real v = 0;
  if (ReadShortNumber(digits, v)) {
    value = negative ? -v : v;
    return true;
  }
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::fixed);
  if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(v))
    return false;
  value = negative ? -v : v;
  return true;
}

// A token's value; false when it does not evaluate. Two decimal points
// make no number here, whatever an expression would make of them.
bool EvaluateToken(std::string_view token, FuncLang& lang, Real& value) {
  if (token.find_first_of("eE") != std::string_view::npos) return ReadExponentNumber(token, value);
  if (ReadPlainNumber(token, lang, value)) return true;
  if (std::count(token.begin(), token.end(), '.') > 1) return false;
  if (token.size() >= static_cast<std::size_t>(FuncLang::kTextBuffer)) return false;
  const std::string text(token);
  ExprNode* held = lang.Tree;
  bool seen = false;
  const bool ok = lang.EvaluateCell(text.c_str(), &value, &seen);
  lang.Tree = held;
  return ok && std::isfinite(value);
}

}  // namespace

static_assert(MatrixTextScanner::kMaxToken == FuncLang::kTextBuffer);

bool MatrixTextScanner::Feed(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && !ended_ && !stopped_) {
    if (state_ != State::kBetween) {
      Step(*p++);
      continue;
    }
    // Between tokens most of a text is read here: separators skipped, and a
    // token that ends within the piece, with no exponent after it, read in
    // place. Any other goes through Step a character at a time.
    const char c = *p;
    if (c == '\n') {
      firstInRow_ = true;  // a line without a number makes no row
      ++p;
      continue;
    }
    if (c == '\0') {
      ended_ = true;
      break;
    }
    if (!(c == '-' || c == '.' || (c >= '0' && c <= '9'))) {
      ++p;
      continue;
    }
    bool digit = false, plain = true, point = false;
    const char* q = p;
    for (; q < end; ++q) {
      const char d = *q;
      if (d >= '0' && d <= '9') {
        digit = true;
      } else if (d == '.') {
        plain = plain && !point;
        point = true;
      } else if (d == '-') {
        plain = plain && q == p;
      } else {
        break;
      }
    }
    if (q == end || ((*q == 'e' || *q == 'E') && digit && plain)) {
      Step(*p++);
      continue;
    }
    if (digit) Take(std::string_view(p, static_cast<std::size_t>(q - p)));
    p = q;
  }
  return !stopped_;
}

bool MatrixTextScanner::Finish() {
  if (!ended_ && !stopped_) {
    if (state_ == State::kExpMark || state_ == State::kExpSign)
      DropExponent('\0');
    else if (state_ != State::kBetween)
      EndToken();
  }
  ended_ = true;
  return !stopped_;
}

void MatrixTextScanner::Start(char c) {
  held_.clear();
  length_ = 0;
  digit_ = false;
  plain_ = true;
  point_ = false;
  state_ = State::kToken;
  Hold(c);
}

void MatrixTextScanner::Hold(char c) {
  // A token past the limit is skipped, so only its length counts; one
  // character more is held, as a dropped exponent mark may bring the
  // length back under it.
  if (held_.size() <= kMaxToken) held_ += c;
  ++length_;
  if (state_ != State::kToken) return;
  if (c >= '0' && c <= '9') {
    digit_ = true;
  } else if (c == '.') {
    plain_ = plain_ && !point_;
    point_ = true;
  } else if (length_ > 1) {  // a minus after the first character
    plain_ = false;
  }
}

void MatrixTextScanner::Step(char c) {
  const bool digit = c >= '0' && c <= '9';
  switch (state_) {
    case State::kBetween:
      if (digit || c == '-' || c == '.')
        Start(c);
      else if (c == '\n')
        firstInRow_ = true;  // a line without a number makes no row
      else if (c == '\0')
        ended_ = true;
      return;
    case State::kToken:
      if (digit || c == '-' || c == '.') {
        Hold(c);
      } else if ((c == 'e' || c == 'E') && digit_ && plain_) {
        // A plain number followed at once by an exponent is one number, as
        // other programs write them; the mark waits for a digit.
        mark_ = c;
        sign_ = 0;
        state_ = State::kExpMark;
        Hold(c);
      } else {
        EndToken();
        Step(c);
      }
      return;
    case State::kExpMark:
      if (c == '+' || c == '-') {
        sign_ = c;
        state_ = State::kExpSign;
        Hold(c);
      } else if (digit) {
        state_ = State::kExpDigits;
        Hold(c);
      } else {
        DropExponent(c);
      }
      return;
    case State::kExpSign:
      if (digit) {
        state_ = State::kExpDigits;
        Hold(c);
      } else {
        DropExponent(c);
      }
      return;
    case State::kExpDigits:
      if (digit) {
        Hold(c);
      } else {
        EndToken();
        Step(c);
      }
      return;
  }
}

void MatrixTextScanner::DropExponent(char c) {
  // No digit followed: the number ends before its mark, which is a letter
  // between tokens, and its sign is read again (a minus may start one).
  const std::size_t drop = sign_ ? 2 : 1;
  length_ -= drop;
  if (held_.size() > length_) held_.resize(length_);
  EndToken();
  if (sign_) Step(sign_);
  if (c != '\0') Step(c);
}

void MatrixTextScanner::EndToken() {
  state_ = State::kBetween;
  if (digit_) Take(std::string_view(held_).substr(0, length_));
}

void MatrixTextScanner::Take(std::string_view token) {
  Real value = 0;
  if (token.size() >= kMaxToken || !EvaluateToken(token, lang_, value)) return;
  const bool first = firstInRow_;
  firstInRow_ = false;
  if (!sink_.Number(value, first)) stopped_ = true;
}

MsgCode ParseMatrixText(std::string_view text, FuncLang& lang, bool multiVariable,
                        ParsedMatrix& out) {
  // The scanners walk a NUL-terminated text; an embedded NUL ends it.
  const std::string buffer(text.substr(0, text.find('\0')));
  // The numbers in reading order and how many each row holds: rows are
  // the lines with a number.
  std::vector<Real> values;
  std::vector<int> perRow;
  {
    // Room for every token at once, so the list never moves as it grows,
    // when the shape the tokens give is within the cost limit. Tokens that
    // do not evaluate make the true shape smaller; one beyond the limit is
    // refused as it is read.
    std::size_t tokens = 0;
    std::int64_t rowsSeen = 0, widest = 0;
    int countLines = 1, countInLine = 0;
    for (const char* q = buffer.c_str(); (q = FindNextNumber(q, countLines, countInLine));) {
      bool digit = false;
      q = SkipNumber(q, digit);
      if (!digit) continue;
      ++tokens;
      if (countInLine++ == 0) ++rowsSeen;
      widest = std::max<std::int64_t>(widest, countInLine);
    }
    if (TableCost(rowsSeen, widest) <= kTableCostLimit) values.reserve(tokens);
  }
  // The numbers as every reader of data texts takes them.
  struct Table final : MatrixTextScanner::Sink {
    std::vector<Real>& values;
    std::vector<int>& perRow;
    int cols = 0;
    bool tooLarge = false;
    Table(std::vector<Real>& v, std::vector<int>& p) : values(v), perRow(p) {}
    bool Number(Real value, bool firstInRow) override {
      if (firstInRow) perRow.push_back(0);
      cols = std::max(cols, perRow.back() + 1);
      // Rows and columns only grow: a table that costs more than the limit
      // is refused as soon as it does, before the list grows without bound
      // (one line of millions of numbers is that many columns).
      if (TableCost(static_cast<std::int64_t>(perRow.size()), cols) > kTableCostLimit) {
        tooLarge = true;
        return false;
      }
      ++perRow.back();
      values.push_back(value);
      return true;
    }
  } table(values, perRow);
  MatrixTextScanner scanner(lang, table);
  scanner.Feed(buffer);
  scanner.Finish();
  if (table.tooLarge) return msg::TooLarge;
  const int cols = table.cols;
  const int rows = static_cast<int>(perRow.size());
  if (rows <= 0 || cols <= 0 || values.empty()) return msg::Inconsistent;
  const std::int64_t cells = std::int64_t{rows} * cols;
  if (DataMatrix::CheckCost(rows, cols) != msg::Ok) return msg::TooLarge;

  ParsedMatrix parsed;
  parsed.rows = rows;
  parsed.cols = cols;
  if (values.size() == static_cast<std::size_t>(cells)) {
    parsed.cells = std::move(values);  // every row full: the numbers are the table
  } else {
    parsed.cells.assign(static_cast<std::size_t>(cells), 0);
    const Real* from = values.data();
    Real* to = parsed.cells.data();
    for (const int n : perRow) {
      std::copy(from, from + n, to);
      from += n;
      to += cols;
    }
    values = std::vector<Real>();  // given back before the records are made
  }
  parsed.records.resize(static_cast<std::size_t>(cols));
  std::vector<std::string> headings;
  parsed.headingsFound = ParseHeadings(buffer, cols, headings);
  for (int c = 0; c < cols; ++c) {
    std::string heading;
    if (parsed.headingsFound)
      heading = headings[static_cast<std::size_t>(c)];
    else
      heading = multiVariable ? "vbl " + std::to_string(c + 1) : "data";
    InitColumnRecord(parsed.records[static_cast<std::size_t>(c)], heading);
  }
  out = std::move(parsed);
  return msg::Ok;
}

bool ParseHeadings(std::string_view text, int cols, std::vector<std::string>& headings) {
  const std::size_t feed = text.find('\n');
  if (feed == std::string_view::npos) return false;
  const std::string_view line = text.substr(0, feed);
  // The next letter from i that is not an exponent's 'e' ("1e-05" is a
  // number, not a heading). The scanner stops at the line feed at the latest.
  auto nextLetter = [&](std::size_t i) {
    while (i < line.size() && !IsLetter(line[i])) {
      const char c = line[i];
      if (c == '-' || c == '.' || (c >= '0' && c <= '9')) {
        bool digit = false;
        i = static_cast<std::size_t>(SkipNumber(line.data() + i, digit) - line.data());
      } else {
        ++i;
      }
    }
    return i;
  };
  if (nextLetter(0) >= line.size()) return false;
  headings.assign(static_cast<std::size_t>(std::max(cols, 0)), std::string());
  std::size_t i = 0;
  for (int c = 0; c < cols; ++c) {
    i = nextLetter(i);
    if (i >= line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    headings[static_cast<std::size_t>(c)] =
        std::string(line.substr(start, std::min<std::size_t>(i - start, kHeadingSize - 1)));
  }
  return true;
}

namespace {

// A value with d decimal places; whole numbers beyond the int range keep
// their digits. Undefined values are empty.
std::string FormatCell(Real v, int d) {
  if (std::isnan(v)) return std::string();
  if (d > 0) return FormatFixed(v, d + 2, d);
  if (std::fabs(v) > std::numeric_limits<std::int32_t>::max()) return FormatFixed(v, 0, 0);
  return std::to_string(RoundToInt(v));
}

}  // namespace

std::string MatrixTextReport(const DataMatrix& table, int fieldWidth, int windowDecimals,
                             MsgCode& code) {
  const std::int64_t lineLength = std::int64_t{table.Cols()} * (fieldWidth + 2) + 2;
  if (lineLength * (std::int64_t{table.Rows()} + 1) > static_cast<std::int64_t>(kTextReportLimit)) {
    code = msg::NoMoreRoom;
    return std::string();
  }
  code = msg::Ok;
  std::string out;
  for (int c = 0; c < table.Cols(); ++c) {
    std::string h = table.Record(c).heading;
    PadLeft(fieldWidth, h, ' ');
    out += h + "  ";
  }
  out += "\r\n";
  for (int r = 0; r < table.Rows(); ++r) {
    for (int c = 0; c < table.Cols(); ++c) {
      int d = ColumnDecimals(table.Record(c));
      if (d < 0) d = windowDecimals;
      // A number wider than the field keeps all its digits: cut, it would
      // read as another number.
      std::string field = FormatCell(table.At(r, c), d);
      if (static_cast<int>(field.size()) < fieldWidth) PadLeft(fieldWidth, field, ' ');
      out += field + "  ";
    }
    out += "\r\n";
  }
  if (out.size() > kTextReportLimit) {
    code = msg::NoMoreRoom;
    return std::string();
  }
  return out;
}

std::string MatrixTeX(const DataMatrix& table, const TeXOptions& o) {
  static const char* const kOpen[4] = {"", "\\left(", "\\left[", "\\left\\vert"};
  static const char* const kClose[4] = {"", "\\right)", "\\right]", "\\right\\vert"};
  static const char kLetters[3] = {'l', 'c', 'r'};
  const int delimiter = o.delimiter >= 0 && o.delimiter <= 3 ? o.delimiter : 0;
  const int align = o.alignment >= 0 && o.alignment <= 2 ? o.alignment : 0;
  const std::string crlf = "\r\n";
  const auto number = [&](int r, int c) {
    const Real v = table.At(r, c);
    return std::isnan(v) ? std::string() : FormatFixed(v, o.fieldWidth, o.decimals);
  };
  std::string out;
  switch (o.mode) {
    case TeXMode::TeXMatrix:
      out += std::string(kOpen[delimiter]) + "\\matrix{" + crlf;
      for (int r = 0; r < table.Rows(); ++r) {
        for (int c = 0; c < table.Cols(); ++c) {
          if (c > 0) out += "&";
          const std::string x = number(r, c);
          out += align == 0 ? x + "\\hfill" : align == 1 ? x : "\\hfill " + x;
        }
        out += "\\cr" + crlf;
      }
      out += std::string("}") + kClose[delimiter] + crlf;
      break;
    case TeXMode::TeXTable: {
      const Real indent = std::clamp<Real>(std::isnan(o.indent) ? 0 : o.indent, 0, 10);
      out +=
          "\\settabs\\+" +
          std::string(
              static_cast<std::size_t>(std::max(0, RoundToInt((o.fieldWidth + 2) * indent))), '8') +
          "&";
      for (int c = 0; c < table.Cols(); ++c)
        out += std::string(static_cast<std::size_t>(std::max(0, o.fieldWidth + 2)), '8') + "&";
      out += "\\cr" + crlf;
      const auto entry = [align](const std::string& t) {
        return align == 0   ? t + "\\hfill&"
               : align == 1 ? "\\hfill " + t + "\\hfill&"
                            : "\\hfill " + t + "&";
      };
      out += "\\+&";
      for (int c = 0; c < table.Cols(); ++c) out += entry(TeXEscape(table.Record(c).heading));
      out += "\\cr" + crlf;
      for (int r = 0; r < table.Rows(); ++r) {
        out += "\\+&";
        for (int c = 0; c < table.Cols(); ++c) out += entry(number(r, c));
        out += "\\cr" + crlf;
      }
      break;
    }
    case TeXMode::LaTeXMatrix:
    case TeXMode::LaTeXTable: {
      const bool matrix = o.mode == TeXMode::LaTeXMatrix;
      const std::string letters(static_cast<std::size_t>(table.Cols()), kLetters[align]);
      out += "\\[" + crlf;
      out += matrix ? std::string(kOpen[delimiter]) + "\\begin{array}{"
                    : std::string("\\begin{tabular}{");
      out += letters + "}" + crlf;
      for (int r = 0; r < table.Rows(); ++r) {
        for (int c = 0; c < table.Cols(); ++c) {
          if (c > 0) out += " & ";
          out += number(r, c);
        }
        out += " \\\\" + crlf;
      }
      out +=
          matrix ? std::string("\\end{array} ") + kClose[delimiter] : std::string("\\end{tabular}");
      out += crlf + "\\]" + crlf;
      break;
    }
  }
  return out;
}
