#pragma once
// Makes a data table for the main frame without bringing the window layers'
// headers into the frame's files.
#include <string>

namespace ui {
class Window;
}
class TFileMsgWin;

struct DataTableStart {
  bool multiVariable = false;
  int slot = -1;
  bool readSettings = true;
  bool useDefaults = true;
  int version = 11;
  bool reopenOption = false;
  std::string startupFile;  // opened in its set-up
};

// The window object only: the caller creates and shows it.
TFileMsgWin* MakeDataTable(ui::Window* parent, const std::string& title,
                           const DataTableStart& start);
