// The resource text formats: string tables, menus with accelerators and
// dialog templates must refuse any input cleanly.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::map<int, std::string> strings;
  ui::ParseStringTable(text, strings, error);
  ui::MenuResource menu;
  ui::AcceleratorTable accelerators;
  ui::ParseMenu(text, menu, accelerators, error);
  ui::DialogTemplate dialog;
  ui::ParseDialog(text, dialog, error);
  return 0;
}
