#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/metafile.h"

// The clipboard: texts (Windows-1252 inside; line ends CR LF inside and the
// platform's own outside), bitmaps, and pictures (metafiles), which other
// programs receive as SVG and as an image.
namespace ui {

bool SetClipboardText(std::string_view text);
// The clipboard's text, without a byte-order mark in front; nullopt when
// it holds none.
std::optional<std::string> GetClipboardText();
// Puts Unicode text (UTF-8) on the clipboard as another program would.
bool SetClipboardUtf8Text(std::string_view utf8);

bool SetClipboardBitmap(const Bitmap& bitmap);
std::optional<Bitmap> GetClipboardBitmap();

bool SetClipboardMetafile(const Metafile& picture);
// A picture this program copied, else any image on the clipboard as a
// picture of that image; nullopt when there is neither.
std::optional<Metafile> GetClipboardMetafile();

// Enhanced-metafile bytes (MIME type image/emf), with the picture as an
// image for programs that take no metafile; the clipboard's metafile bytes
// (image/emf or image/x-emf), unchecked, or nullopt.
bool SetClipboardEmf(std::string_view emf, const Bitmap& image);
std::optional<std::string> GetClipboardEmf();

bool ClipboardHasText();
bool ClipboardHasBitmap();
bool ClipboardHasMetafile();

}  // namespace ui
