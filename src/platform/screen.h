#pragma once
#include "platform/dc.h"

// Screen size and resolution. Under the offscreen platform (tests) the
// values are fixed, so every machine sees the same; tests may also set them.
namespace ui {

struct ScreenMetrics {
  int width = 1280;  // pixels
  int height = 1024;
  int dpiX = 96;  // pixels per inch
  int dpiY = 96;
  int widthMm = 339;
  int heightMm = 271;
  friend bool operator==(const ScreenMetrics&, const ScreenMetrics&) = default;
};

ScreenMetrics GetScreenMetrics();

// The screen as a device: what a memory context compatible with the screen,
// and a metafile made on the screen, report.
DeviceCaps ScreenDeviceCaps();

// Fixes the metrics until cleared with nullptr.
void OverrideScreenMetrics(const ScreenMetrics* metrics);

// What the window system's frame adds around a window's own area (borders
// and title bar), in pixels, as the frames of the windows on the screen
// show it: nothing before a frame is shown, and nothing offscreen.
struct FrameExtents {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

FrameExtents GetFrameExtents();

// Fixes the extents until cleared with nullptr.
void OverrideFrameExtents(const FrameExtents* extents);

}  // namespace ui
