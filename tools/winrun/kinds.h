#pragma once
#include <span>
#include <string>

namespace ui {
class Window;
}

// The window kinds winrun can open. Each kind makes its window unshown and
// uncreated, with no parent; winrun creates, sizes and drives it.
struct WinrunKind {
  const char* name;
  const char* description;
  ui::Window* (*make)();
  // Kinds that hold data: read a file into the window (--open), write the
  // window's data file (--save), and write the texts of its text windows
  // into a folder (--texts). Null where a kind has none; each returns false
  // with the reason on stderr.
  bool (*open)(ui::Window* w, const std::string& path) = nullptr;
  bool (*save)(ui::Window* w, const std::string& path) = nullptr;
  bool (*writeTexts)(ui::Window* w, const std::string& folder) = nullptr;
  // Kinds drawn from data: hands the text of --data to the window made by
  // make (after it was created); false with the reason when the text does
  // not give what the window draws. Null for kinds without data.
  bool (*load)(ui::Window* w, const std::string& text, std::string& error) = nullptr;
};

std::span<const WinrunKind> WinrunKinds();
