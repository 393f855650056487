#pragma once
#include <span>
#include <string>

class TFileMsgWin;

#include "framework/command_ids.h"
#include "shell/new_window_settings.h"

// Constructs the window object only (the frame marks its slot, creates and
// shows it), or yields null when it cannot.
using MenuWindowFactory = TFileMsgWin* (*)(const std::string& title, int argument,
                                           const NewWindowSettings& settings);

// One command of the main menu that opens a window: the extra free slots
// the window demands for the windows it opens later, the argument its
// constructor takes, and the maker (null while that window kind is not
// part of the program: its command stays in the menu, greyed).
struct MainMenuRow {
  int command;
  int reserve;
  int argument;
  MenuWindowFactory factory;
};

// Every window-opening command of the main menu except the data windows
// (402, 403) and the integer lists (447), in menu order.
std::span<const MainMenuRow> MainMenuRows();
const MainMenuRow* FindMainMenuRow(int command);

// Makers of the windows with handlers of their own: the one- and
// multi-variable data windows and the integer lists (null while not part of
// the program: their commands stay greyed and files named from outside are
// checked but not opened).
struct FrameWindowMakers {
  MenuWindowFactory oneVariable;
  MenuWindowFactory multiVariable;
  MenuWindowFactory integerLists;
};
const FrameWindowMakers& SpecialWindowMakers();

// Commands of the main menu with handlers of their own.
inline constexpr int kCmOneVarData = 402;
inline constexpr int kCmMultiVarData = 403;
inline constexpr int kCmIntegerLists = 447;
inline constexpr int kCmQuantileQuantile = 448;
inline constexpr int kCmProbabilityPlot = 449;
inline constexpr int kCmReopenOption = 48;
inline constexpr int kCmTips = 80;
inline constexpr int kCmAbout = 355;
