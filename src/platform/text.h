#pragma once
#include <string>
#include <string_view>

#include "core/codepage.h"

class QString;

// Every text inside the system is single-byte Windows-1252; Unicode exists
// only at the Qt boundary and in the UTF-8 resource files.
namespace ui {

using ::Cp1252ToUnicode;
using ::Cp1252ToUtf8;
using ::UnicodeToCp1252;
using ::Utf8ToCp1252;

QString ToQString(std::string_view cp1252);
std::string FromQString(const QString& text);

}  // namespace ui
