// The program's texts are Windows-1252 and the world's are UTF-8 or Qt's
// UTF-16: every byte string must survive the trip out and back, and any
// UTF-8 (valid or not) must come in as a text that then round-trips itself.
// A file's bytes read in chunks (the first byte chooses their size) give
// what the whole file gives: no NUL, no more bytes than came in.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/textinput.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (ui::Utf8ToCp1252(ui::Cp1252ToUtf8(bytes)) != bytes) std::abort();
  if (ui::FromQString(ui::ToQString(bytes)) != bytes) std::abort();
  const std::string in = ui::Utf8ToCp1252(bytes);
  if (in.size() > size) std::abort();
  if (ui::Utf8ToCp1252(ui::Cp1252ToUtf8(in)) != in) std::abort();
  if (ui::FromQString(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(size))).size() > size)
    std::abort();

  std::string whole(bytes);
  const bool ok = DecodeInputText(whole);
  if (ok && (whole.size() > size || whole.find('\0') != std::string::npos)) std::abort();
  const std::size_t chunk = size > 0 ? 1 + data[0] % 16 : 1;
  InputTextDecoder decoder;
  std::string pieces;
  bool fed = true;
  for (std::size_t at = 0; at < size; at += chunk)
    fed = decoder.Feed(bytes.substr(at, chunk), pieces);
  fed = decoder.Finish(pieces) && fed;
  if (fed != ok || (ok && pieces != whole)) std::abort();
  return 0;
}
