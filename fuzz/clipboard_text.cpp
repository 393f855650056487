// Text another program left on the clipboard, pasted into the program: any
// UTF-8 arrives as Windows-1252 text with CR LF line ends, and copying that
// text and pasting it again gives it back unless it holds a lone CR.
#include <QClipboard>
#include <QGuiApplication>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/textwin.h"
#include "platform/app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ui::ProcessPendingEvents();  // makes the application on the first input
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  std::string pasted;
  if (PasteTextFromClipboard(nullptr, pasted) != 0) return 0;
  if (pasted.find('\0') != std::string::npos) std::abort();  // refused, never cut short
  for (std::size_t i = 0; i < pasted.size(); ++i)
    if (pasted[i] == '\n' && (i == 0 || pasted[i - 1] != '\r')) std::abort();
  auto copyAndPaste = [](const std::string& text) {
    CopyTextToClipboard(nullptr, text);
    std::string out;
    if (PasteTextFromClipboard(nullptr, out) != 0) std::abort();
    return out;
  };
  const std::string again = copyAndPaste(pasted);
  // A CR just before a line end cannot be told apart from the line end on
  // a clipboard of LF lines (each trip takes one such CR away); every text
  // without a lone CR comes back unchanged.
  bool loneCr = false;
  for (std::size_t i = 0; i < pasted.size(); ++i)
    if (pasted[i] == '\r' && (i + 1 == pasted.size() || pasted[i + 1] != '\n')) loneCr = true;
  if (!loneCr && again != pasted) std::abort();
  return 0;
}
