#pragma once
#include <string_view>

// A plain log of what the start-up and the main frame do with requests from
// outside (hand-overs, files to open) and of the frame's first paint (which
// the start-up benchmark waits for), one line each on standard output,
// written only when the environment variable MORVANTA_TRACE is set. It lets
// a script or a test follow two running instances without a screen.
void ShellTrace(std::string_view what, std::string_view detail = {});
