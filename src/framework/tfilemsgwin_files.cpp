// The start-up file of a data window and the length-prefixed strings of the
// files a window writes through openFile.
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/msgcodes.h"
#include "settings/lpstring.h"
#include "framework/tfilemsgwin.h"

namespace {}  // namespace

MsgCode TFileMsgWin::LoadStartupFile() {
  const std::string remembered = FileName();
  loadKept = false;
  if (!startupFile.empty()) {
    SetFileName(startupFile);
    if (const MsgCode c = LoadFile(); c == 0 || loadKept) return c;
  }
  if (reopenOption && !names[0].empty()) {
    SetFileName(names[0]);
    if (const MsgCode c = LoadFile(); c == 0 || loadKept) return c;
  }
  SetFileName(remembered);
  return msg::CannotOpen;
}

bool TFileMsgWin::WriteString(std::string_view text) {
  ByteWriter w;
  if (!WriteLpString(w, text)) return false;
  openFile.write(reinterpret_cast<const char*>(w.Data().data()),
                 static_cast<std::streamsize>(w.Size()));
  return static_cast<bool>(openFile);
}

bool TFileMsgWin::ReadString(std::string& out, std::size_t maxChars) {
  out.clear();
  char lengthBytes[2];
  if (!openFile.read(lengthBytes, 2)) return false;
  const auto length = static_cast<std::int16_t>(static_cast<unsigned char>(lengthBytes[0]) |
                                                (static_cast<unsigned char>(lengthBytes[1]) << 8));
  if (length < 1) return false;
  // The whole stored text is read, so the next field starts where it should.
  std::vector<char> bytes(static_cast<std::size_t>(length));
  if (!openFile.read(bytes.data(), length)) return false;
  std::string text(bytes.data(), bytes.size() - 1);
  if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  if (text.size() > maxChars) text.resize(maxChars);
  out = std::move(text);
  return true;
}
