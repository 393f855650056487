/*
 * Turns bytes that arrive in chunks into Windows-1252 or UTF-8 text and detects NULs with text
 * behind them. Feed gathers the first bytes until they settle the form, then passes the rest to
 * FeedBytes, FeedUtf16 or FeedUtf8; the last two hand each finished character to Append and each
 * malformed one to Broken. What a chunk end splits waits in the fields for the next Feed, so
 * Finish has to follow the last chunk. DecodeInputText does this for a whole text with a mark, and
 * otherwise only checks for NULs.
 */
#include "core/textinput.h"

#include <algorithm>

#include "core/codepage.h"

void InputTextDecoder::Append(char32_t u, std::string& out) {
  if (u == 0) {
    // AfterNuls clears only the flag, so the count of an earlier run is reset here.
    if (!nulsHeld_) heldNuls_ = 0;
    nulsHeld_ = true;
    ++heldNuls_;
    return;
  }
  AfterNuls(out);
  if (output_ == Output::kUtf8)
    AppendUtf8(out, u);
  else
    out += static_cast<char>(UnicodeToCp1252(u));
}

void InputTextDecoder::AfterNuls(std::string& out) {
  if (!nulsHeld_) return;
  // Text after a NUL: refused. One NUL stands for the run in the output.
  nul_ = true;
  nulsHeld_ = false;
  out += '\0';
}

void InputTextDecoder::Broken(std::string& out) {
  AfterNuls(out);
  out += output_ == Output::kUtf8 ? "\xEF\xBF\xBD" : "?";
}

void InputTextDecoder::FeedBytes(std::string_view bytes, std::string& out) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    // The run may have begun in an earlier chunk: it is counted on, and reaches the output only
    // when another byte follows.
    if (nulsHeld_) {
      const std::size_t from = at;
      at = bytes.find_first_not_of('\0', at);
      if (at == std::string_view::npos) {  // still only NULs
        heldNuls_ += bytes.size() - from;
        return;
      }
      heldNuls_ += at - from;
      AfterNuls(out);
    }
    const std::size_t nul = bytes.find('\0', at);
    if (nul == std::string_view::npos) {
      out.append(bytes.substr(at));
      return;
    }
    out.append(bytes.substr(at, nul - at));
    nulsHeld_ = true;
    // With no other byte left the search gives npos, which min turns into the chunk's end. For a,
    // NUL, NUL, b: nul = 1, at = 3 and heldNuls_ = 2.
    at = std::min(bytes.find_first_not_of('\0', nul), bytes.size());
    heldNuls_ = at - nul;
  }
}

void InputTextDecoder::FeedUtf16(std::string_view bytes, std::string& out) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    unsigned first = 0, second = 0;
    // The byte kept from the last chunk is the first half of this unit, so just one new byte is
    // taken and the later pairs stay aligned.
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
        // Each half carries ten bits: D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600, all in
        // hex.
        Append(0x10000 + ((char32_t{high} - 0xD800) << 10) + (unit - 0xDC00), out);
        continue;
      }
      Broken(out);  // a high half without its low half
    }
    // The unit that followed an unpaired high half comes here too and is judged afresh, as it may
    // be a high half itself.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      high_ = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      Broken(out);  // a low half alone
    } else {
      Append(unit, out);
    }
  }
}

void InputTextDecoder::FeedUtf8(std::string_view bytes, std::string& out) {
  for (const char c : bytes) {
    const unsigned b = static_cast<unsigned char>(c);
    if (more_ > 0) {
      if ((b & 0xC0) == 0x80) {
        // E0 80 AF ends with code_ = 2F hex, below the 800 hex that three bytes must reach, and so
        // counts as broken.
        code_ = (code_ << 6) | (b & 0x3F);
        if (--more_ == 0) {
          // Overlong forms and surrogate halves are no characters.
          if (code_ < least_ || (code_ >= 0xD800 && code_ <= 0xDFFF) || code_ > 0x10FFFF)
            Broken(out);
          else
            Append(code_, out);
        }
        continue;
      }
      more_ = 0;
      Broken(out);  // a sequence cut short; this byte starts afresh
    }
    if (b < 0x80) {
      Append(b, out);
    } else if (b >= 0xC2 && b <= 0xDF) {
      code_ = b & 0x1F, more_ = 1, least_ = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      code_ = b & 0x0F, more_ = 2, least_ = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      code_ = b & 0x07, more_ = 3, least_ = 0x10000;
    } else {
      // Takes stray continuation bytes, C0 and C1, which could only start overlong forms, and F5
      // to FF, which would lie beyond U+10FFFF.
      Broken(out);
    }
  }
}

bool InputTextDecoder::Feed(std::string_view bytes, std::string& out) {
  static constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  while (form_ == Form::kUnknown && !bytes.empty()) {
    // The first bytes tell the form, however the chunks split them: two for
    // a UTF-16 mark, three for the UTF-8 one.
    start_ += bytes.front();
    bytes.remove_prefix(1);
    if (start_ == kUtf8Mark) {
      form_ = Form::kUtf8;
    } else if (start_.size() == 2 && (start_ == "\xFF\xFE" || start_ == "\xFE\xFF")) {
      form_ = start_ == "\xFF\xFE" ? Form::kLittle : Form::kBig;
    } else if (start_.size() >= 2 && !kUtf8Mark.starts_with(start_)) {
      form_ = Form::kBytes;
      // These bytes proved to be text, so they go out ahead of the rest of the chunk.
      FeedBytes(start_, out);
    }
    if (form_ != Form::kUnknown) start_.clear();
  }
  if (form_ == Form::kBytes)
    FeedBytes(bytes, out);
  else if (form_ == Form::kUtf8)
    FeedUtf8(bytes, out);
  else if (form_ != Form::kUnknown)
    FeedUtf16(bytes, out);
  return !nul_;
}

bool InputTextDecoder::Finish(std::string& out) {
  if (form_ == Form::kUnknown) {
    form_ = Form::kBytes;  // a text shorter than any mark
    FeedBytes(start_, out);
    start_.clear();
  }
  // This has to come before the held NULs are dropped: an incomplete character after them is text,
  // so Broken goes through AfterNuls and the text is refused.
  if (oddByte_ >= 0 || high_ != 0 || more_ > 0) Broken(out);
  oddByte_ = -1;
  high_ = 0;
  more_ = 0;
  nulsHeld_ = false;  // NULs that end the text are no part of it
  return !nul_;
}

bool DecodeInputText(std::string& text, TextOrigin origin) {
  if (origin == TextOrigin::kClipboard || text.size() < 2 ||
      !(text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF") ||
        text.starts_with("\xEF\xBB\xBF"))) {
    const std::size_t nul = text.find('\0');
    if (nul == std::string::npos) return true;
    // A refused text is left unchanged here; otherwise it is cut at its first NUL.
    if (text.find_first_not_of('\0', nul) != std::string::npos) return false;
    text.resize(nul);
    return true;
  }
  InputTextDecoder decoder;
  std::string out;
  out.reserve(text.size() / 2);
  const bool ok = decoder.Feed(text, out) && decoder.Finish(out);
  // The converted text replaces the input even when it is refused.
  text = std::move(out);
  return ok;
}
