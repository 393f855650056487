#pragma once

// Whether main started a private X server for this test program.
bool XDisplayReady();
// Whether a window manager runs on it (minimised states need one).
bool XWindowManagerRunning();

#define REQUIRE_X_DISPLAY() \
  if (!XDisplayReady()) GTEST_SKIP() << "Xvfb is not installed: no X display for this test"
