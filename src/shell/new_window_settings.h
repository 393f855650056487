#pragma once
#include <string>

namespace ui {
class Window;
}

// What a window the main frame opens is told besides its title: its slot,
// whether to read its settings file, the "Use defaults" state it passes on
// to the windows it opens, and its version; a data window also its re-open
// option and the file it starts with, a probability plot its number, the
// integer lists their parent (the frame).
struct NewWindowSettings {
  int slot = -1;
  bool readSettings = true;
  bool useDefaults = true;
  int version = 11;
  bool reopenOption = false;
  std::string startupFile;
  int plotNumber = 0;
  ui::Window* parent = nullptr;
};
