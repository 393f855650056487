#pragma once
// winrun's command line: the options and the steps they ask for, read
// without running anything (see tools/README.md).
#include <string>
#include <utility>
#include <vector>

#include "kinds.h"

// What a step does: a menu command, a right click, a drag with the left
// button, or the left button pressed and held (through the outputs), each
// followed by the answers to the dialog it opens.
enum class StepKind { kCommand, kRightClick, kDrag, kPress };

// One answer: a control set to a value, or a button pressed (isClick).
struct Action {
  bool isClick = false;
  int id = 0;
  std::string value;
};

struct Step {
  StepKind kind = StepKind::kCommand;
  int command = 0;
  int points[4] = {0, 0, 0, 0};
  std::vector<Action> actions;  // in the order given
};

// The paths are system paths (core/pathtext.h), as the file dialog gives.
struct Options {
  const WinrunKind* kind = nullptr;
  int width = 400;
  int height = 300;
  std::string out;
  std::string data;  // the --data file
  std::string open;
  std::string save;
  std::string texts;
  std::string fileAnswer;
  std::string clipboard;  // the --clipboard file
  double stopAfter = -1;  // seconds into each step; negative: never
  bool show = false;
  // The result table whose picture --out and the exports write, in place
  // of the window's own; empty for the window itself.
  std::string result;
  std::vector<Step> steps;
  // Exports written once the commands have run: format and file.
  std::vector<std::pair<std::string, std::string>> exports;
};

// The export command of each format's option.
struct ExportOption {
  const char* option;
  int command;
};
// The metafile export of the pasted-pictures layer.
inline constexpr int kCmExportMetafile = 370;

// The export option named a, or null.
const ExportOption* FindExportOption(const std::string& a);
// A whole decimal number in -10^6..10^6.
bool ParseInt(const std::string& s, int& out);
// A finite decimal number ("2.5", "-1e3", "+4"), the whole text, read with
// a point whatever the locale (the toolkit takes the locale from the
// environment, and a comma-decimal one would stop strtod at the point).
bool ParseDecimal(const std::string& s, double& out);
// The arguments after the program's name; false when they cannot be read
// (an unknown kind or option, a missing or unreadable value).
bool ParseArgs(int argc, char** argv, Options& o);
