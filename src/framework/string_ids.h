#pragma once
// String-table ids that windows of every folder load: one home each.

inline constexpr int kStrInput = 5;    // "input", the caption of the input dialogs
inline constexpr int kStrNoname = 29;  // "noname", the title of a window without a file
