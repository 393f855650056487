#pragma once

// Commands that more than one layer answers, named once: the frame, the
// windows and the dialogs send the same ids from their menus and buttons.
inline constexpr int kCmUseDefaults = 49;  // Options > Use defaults
inline constexpr int kCmHelpMain = 354;    // Help > Contents
inline constexpr int kCmClose = 357;       // File > Close, and the "&close" of modeless dialogs
