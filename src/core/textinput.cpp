#include "core/textinput.h"

#include <algorithm>

#include "core/codepage.h"

void InputTextDecoder::Append(char32_t u, std::string& out) {
  if (u == 0) {
    nulsHeld_ = true;
    return;
  }
  AfterNuls(out);
  out += static_cast<char>(UnicodeToCp1252(u));
}

void InputTextDecoder::AfterNuls(std::string& out) {
  if (!nulsHeld_) return;
  // Text after a NUL: refused. One NUL stands for the run in the output.
  nul_ = true;
  nulsHeld_ = false;
  out += '\0';
}

void InputTextDecoder::FeedBytes(std::string_view bytes, std::string& out) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (nulsHeld_) {
      at = bytes.find_first_not_of('\0', at);
      if (at == std::string_view::npos) return;  // still only NULs
      AfterNuls(out);
    }
    const std::size_t nul = bytes.find('\0', at);
    if (nul == std::string_view::npos) {
      out.append(bytes.substr(at));
      return;
    }
    out.append(bytes.substr(at, nul - at));
    nulsHeld_ = true;
    at = std::min(bytes.find_first_not_of('\0', nul), bytes.size());
  }
}

void InputTextDecoder::FeedUtf16(std::string_view bytes, std::string& out) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    unsigned first = 0, second = 0;
    if (oddByte_ >= 0) {
      first = static_cast<unsigned>(oddByte_);
      second = static_cast<unsigned char>(bytes[i]);
      oddByte_ = -1;
      i += 1;
    } else if (i + 1 < bytes.size()) {
      first = static_cast<unsigned char>(bytes[i]);
      second = static_cast<unsigned char>(bytes[i + 1]);
      i += 2;
    } else {
      oddByte_ = static_cast<unsigned char>(bytes[i]);
      break;
    }
    const char16_t unit = static_cast<char16_t>(form_ == Form::kLittle ? first | (second << 8)
                                                                       : (first << 8) | second);
    if (high_ != 0) {
      const char16_t high = high_;
      high_ = 0;
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        Append(0x10000 + ((char32_t{high} - 0xD800) << 10) + (unit - 0xDC00), out);
        continue;
      }
      AfterNuls(out);
      out += '?';  // a high half without its low half
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      high_ = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      AfterNuls(out);
      out += '?';  // a low half alone
    } else {
      Append(unit, out);
    }
  }
}

bool InputTextDecoder::Feed(std::string_view bytes, std::string& out) {
  if (form_ == Form::kUnknown) {
    // The first two bytes tell the form, however the chunks split them.
    const std::size_t take = std::min(bytes.size(), 2 - start_.size());
    start_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (start_.size() < 2) return !nul_;
    form_ = start_ == "\xFF\xFE" ? Form::kLittle : start_ == "\xFE\xFF" ? Form::kBig : Form::kBytes;
    if (form_ == Form::kBytes) FeedBytes(start_, out);
    start_.clear();
  }
  if (form_ == Form::kBytes)
    FeedBytes(bytes, out);
  else
    FeedUtf16(bytes, out);
  return !nul_;
}

bool InputTextDecoder::Finish(std::string& out) {
  if (form_ == Form::kUnknown) {
    form_ = Form::kBytes;  // a text of one byte
    FeedBytes(start_, out);
    start_.clear();
  }
  if (oddByte_ >= 0 || high_ != 0) {
    AfterNuls(out);
    out += '?';
  }
  oddByte_ = -1;
  high_ = 0;
  nulsHeld_ = false;  // NULs that end the text are no part of it
  return !nul_;
}

bool DecodeInputText(std::string& text, TextOrigin origin) {
  if (origin == TextOrigin::kClipboard || text.size() < 2 ||
      !(text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))) {
    const std::size_t nul = text.find('\0');
    if (nul == std::string::npos) return true;
    if (text.find_first_not_of('\0', nul) != std::string::npos) return false;
    text.resize(nul);
    return true;
  }
  InputTextDecoder decoder;
  std::string out;
  out.reserve(text.size() / 2);
  const bool ok = decoder.Feed(text, out) && decoder.Finish(out);
  text = std::move(out);
  return ok;
}
