#pragma once
#include <span>

namespace ui {
class Window;
}

// The window kinds winrun can open. Each kind makes its window unshown and
// uncreated, with no parent; winrun creates, sizes and drives it.
struct WinrunKind {
  const char* name;
  const char* description;
  ui::Window* (*make)();
};

std::span<const WinrunKind> WinrunKinds();
