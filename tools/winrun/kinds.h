#pragma once
#include <span>
#include <string>
#include <vector>

#include "core/real.h"

namespace ui {
class Window;
}

// The window kinds winrun can open. Each kind makes its window unshown and
// uncreated, with no parent; winrun creates, sizes and drives it.
struct WinrunKind {
  const char* name;
  const char* description;
  // The maker, or null for a window of the main menu: that one is made by
  // the factory of the main menu's row for menuCommand (or, for the data
  // windows and the integer lists, by the frame's special makers).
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
  int menuCommand = 0;
  // Kinds drawn from columns of numbers alone: the same from the columns,
  // so that winrun reads --data as it comes (univariate/plotinputs.h)
  // rather than whole. load then reads a text into columns and calls it.
  bool (*loadColumns)(ui::Window* w, std::vector<std::vector<Real>>& columns,
                      std::string& error) = nullptr;
};

// The kinds of the table, then one "menuN" kind for each row of the main
// menu with a factory that the table does not name.
std::span<const WinrunKind> WinrunKinds();
// A new window of the kind, reading and writing no settings file; null
// when its maker gives none.
ui::Window* MakeKindWindow(const WinrunKind& kind);
// The result tables a simulation or card game shows in windows of their
// own, by the names --texts gives their texts: "statistics", "runs",
// "intervals", "sizes".
bool IsResultName(const std::string& name);
// The window's result table of that name while it shows, else null.
ui::Window* ShownResultWindow(ui::Window* w, const std::string& name);
