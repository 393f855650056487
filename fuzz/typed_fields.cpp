// Feeds typed text to the small parsers of the dialog fields and of the
// simulation and card prompts; the first byte chooses the parser, the rest
// is what the user typed (and, for some, a few bytes of its settings). Each
// accepted text must mean exactly what it says: nothing of it left unread,
// a value inside the field's range, and the value typed again as the
// program shows it reads back the same. A refused text changes nothing.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cards/baccarat.h"
#include "cards/blackjack_report.h"
#include "framework/optiondlgs.h"
#include "framework/textwin.h"
#include "framework/tzelwin.h"
#include "fuzz_bytes.h"
#include "settings/colorgrid.h"
#include "simcore/coins.h"
#include "simcore/engine.h"
#include "univariate/sortwin_core.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The text without blanks (space and tab), upper-cased.
std::string Squeezed(std::string_view text, bool commasToo = false) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t' && !(commasToo && c == ',')) out += c;
  return out;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A value typed back as the field shows it: the decimal digits.
void TypedBound(const std::string& text, FuzzBytes& in) {
  const int lo = static_cast<int>(static_cast<std::int8_t>(in.Byte())) * 1000;
  const int hi = lo + in.Byte() * 100000;
  const int forms = in.Byte() & 3;
  int value = 12345, sign = 7;
  const int code = simcore::ParseBound(text, value, sign, lo, hi, forms);
  if (code != 0) {
    Check(value == 12345 && sign == 7);
    return;
  }
  Check(value >= lo && value <= hi);
  Check(sign == 0 || (sign > 0 && (forms & 2)) || (sign < 0 && (forms & 1)));
  // Exactly an optional operator, then the number, blanks aside.
  const std::string t = Squeezed(text);
  const std::string op = sign > 0 ? ">=" : sign < 0 ? "<=" : "";
  Check(t.compare(0, op.size(), op) == 0);
  const std::string number = t.substr(op.size());
  Check(std::strtol(number.c_str(), nullptr, 10) == value);
  Check(AllDigits(number[0] == '-' ? number.substr(1) : number));
}

void TypedSequence(const std::string& text, FuzzBytes& in) {
  static const char* const kAllowed[] = {"HT", "PBT", "WLT", "0123456789"};
  const std::string allowed = kAllowed[in.Byte() % 4];
  const std::size_t maxLetters = in.Byte() % 40;
  std::string out = "unchanged";
  if (!simcore::ParseSequence(text, allowed, maxLetters, out)) {
    Check(out == "unchanged");
    return;
  }
  Check(!out.empty() && out.size() <= maxLetters);
  Check(out == Upper(Squeezed(text)));
  for (char c : out) Check(allowed.find(c) != std::string::npos);
}

void TypedWords(const std::string& text) {
  simcore::PenneyGame game;
  game.words = {"HTH", "THT"};
  game.selectedPlayer = 1;
  const int code = game.ParseWords(text);
  if (code != 0) {
    Check(code == 6 || code == 17 || code == 26);
    Check((game.words == std::vector<std::string>{"HTH", "THT"}) && game.selectedPlayer == 1);
    return;
  }
  const auto& words = game.words;
  Check(!words.empty() && words.size() <= static_cast<std::size_t>(simcore::kMaxPlayers));
  Check(game.selectedPlayer == 0);
  std::string joined;
  for (const std::string& w : words) {
    Check(!w.empty() && w.size() == words.front().size() && w.size() <= simcore::kMaxWordLetters);
    Check(w.find_first_not_of("HT") == std::string::npos);
    Check(std::count(words.begin(), words.end(), w) == 1);
    joined += (joined.empty() ? "" : ";") + w;
  }
  // The list as the dialog shows it reads back to itself.
  simcore::PenneyGame again;
  Check(again.ParseWords(joined) == 0 && again.words == words);
}

void TypedCardPrompts(const std::string& text) {
  const int run = cards::ParseRunType(text);
  Check(run >= -1 && run < cards::kRunTypes);
  if (run >= 0) {
    Check(cards::ParseRunType(cards::RunTypeText(run)) == run);
    const std::string t = Upper(Squeezed(text, true));
    Check(t.size() <= 3 && t.find_first_not_of("PBT") == std::string::npos);
  }
  const int result = cards::ParseResultLetter(text);
  Check(result >= -1 && result <= 2);
  if (result >= 0) Check(Upper(Squeezed(text, true)) == std::string(1, "WLT"[result]));
  const char event = cards::ParseIntervalEvent(text);
  if (event != 0) {
    Check(std::string_view("BNUWLT01789").find(event) != std::string_view::npos);
    Check(Upper(Squeezed(text, true)) == std::string(1, event));
  }
}

void TypedNumbers(const std::string& text, FuzzBytes& in) {
  // A count: every accepted text is a sign and digits, its value clamped.
  const int count = ParseDecimalInt(text);
  if (count != INT_MIN) {
    std::string t = text;
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
    t.erase(0, t.find_first_not_of(" \t\n\v\f\r"));
    const std::string digits = t.substr(t[0] == '+' || t[0] == '-' ? 1 : 0);
    Check(AllDigits(digits));
    if (digits.size() <= 9) Check(std::strtol(t.c_str(), nullptr, 10) == count);
    Check(ParseDecimalInt(std::to_string(count)) == count);
  }
  const int minus = ParseMinusCode(text);
  Check(minus == -1 || (minus >= 2 && minus <= 255));
  if (minus != -1) Check(ParseMinusCode(std::to_string(minus)) == minus);
  const int color = ParseColorField(text);
  Check(color >= -1000009 && color <= 1000009);
  if (IsColorValue(color) && color > 0) Check(ParseColorField(std::to_string(color)) == color);

  const int items = in.Byte() * 1000 + in.Byte();
  const int item = ParseItemNumber(text, items);
  Check(item == -1 || (item >= 1 && item <= items));
  if (item != -1) Check(ParseItemNumber(std::to_string(item), items) == item);

  const int kind = in.Byte() % 4;
  std::int64_t s = 11;
  std::uint64_t u = 22;
  const int code = ParseSearchValue(kind, text, s, u);
  if (code != 0) {
    Check(s == 11 && u == 22);
    return;
  }
  const bool isSigned = kind == kIntSigned32 || kind == kIntSigned64;
  const bool wide = kind == kIntSigned64 || kind == kIntUnsigned64;
  if (isSigned) {
    Check(u == 0 && (wide || (s >= INT32_MIN && s <= INT32_MAX)));
  } else {
    Check(s == 0 && (wide || u <= UINT32_MAX));
  }
  std::int64_t s2 = 0;
  std::uint64_t u2 = 0;
  Check(ParseSearchValue(kind, isSigned ? std::to_string(s) : std::to_string(u), s2, u2) == 0);
  Check(s2 == s && u2 == u);
}

void TypedImageSize(const std::string& text, FuzzBytes& in) {
  ImageSizeLimits limits;
  limits.dpiX = 48 + in.Byte() * 10;
  limits.dpiY = 48 + in.Byte() * 10;
  limits.extraWidth = in.Byte();
  limits.extraHeight = in.Byte();
  limits.screenWidth = 1 + in.Byte() * 40;
  limits.screenHeight = 1 + in.Byte() * 40;
  // The two fields are split at the first newline.
  const std::size_t cut = text.find('\n');
  const std::string width = text.substr(0, cut);
  const std::string height = cut == std::string::npos ? std::string() : text.substr(cut + 1);
  int w = -7, h = -7;
  const int code = ParseImageSize(width, height, limits, w, h);
  if (code != 0) {
    Check(w == -7 && h == -7);
    return;
  }
  Check(w >= 1 && h >= 1);
  const bool pixels =
      (width.size() > 1 && width.back() == '@') || (height.size() > 1 && height.back() == '@');
  if (pixels)
    Check(static_cast<long long>(w) + limits.extraWidth <= limits.screenWidth &&
          static_cast<long long>(h) + limits.extraHeight <= limits.screenHeight);
  else
    Check(w <= limits.dpiX * 11 + 1 && h <= limits.dpiY * 11 + 1);  // at most 27 cm
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  FuzzBytes in{data, 8};
  const std::uint8_t which = in.Byte();
  // The typed text is what follows the selector and its settings bytes.
  const std::string text(reinterpret_cast<const char*>(data) + 8, size - 8);
  if (text.size() > 4096) return 0;
  switch (which % 6) {
    case 0:
      TypedBound(text, in);
      break;
    case 1:
      TypedSequence(text, in);
      break;
    case 2:
      TypedWords(text);
      break;
    case 3:
      TypedCardPrompts(text);
      break;
    case 4:
      TypedNumbers(text, in);
      break;
    default:
      TypedImageSize(text, in);
      break;
  }
  return 0;
}
