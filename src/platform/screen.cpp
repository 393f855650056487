/*
 * Reports the screen's size and resolution and the window frame's thickness, either from Qt or
 * from values set by an override. An override is tested first in both getters, before a GUI
 * application is needed. ScreenDeviceCaps builds on GetScreenMetrics, so it follows the same
 * override.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/draw_qt.h"

namespace ui {

namespace {
// Shared by the getter and the setter; empty means that Qt is asked.
std::optional<ScreenMetrics>& Override() {
  static std::optional<ScreenMetrics> metrics;
  return metrics;
}
std::optional<FrameExtents>& FrameOverride() {
  static std::optional<FrameExtents> extents;
  return extents;
}
}  // namespace

ScreenMetrics GetScreenMetrics() {
  if (Override()) return *Override();
  detail::EnsureGuiApp();
  ScreenMetrics m;  // the fixed values of the offscreen platform
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return m;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return m;
  const QRect geometry = screen->geometry();
  m.width = geometry.width();
  m.height = geometry.height();
  // At least 1, as the millimetre sizes below divide by it.
  m.dpiX = std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchX())));
  m.dpiY = std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchY())));
  // The size follows from the logical resolution, not the panel's real size: 1920 pixels at 96 per
  // inch give 508 mm.
  m.widthMm = static_cast<int>(std::lround(m.width * 25.4 / m.dpiX));
  m.heightMm = static_cast<int>(std::lround(m.height * 25.4 / m.dpiY));
  return m;
}

DeviceCaps ScreenDeviceCaps() {
  const ScreenMetrics m = GetScreenMetrics();
  DeviceCaps caps;
  caps.logPixelsX = m.dpiX;
  caps.logPixelsY = m.dpiY;
  caps.horzRes = m.width;
  caps.vertRes = m.height;
  caps.horzSizeMm = m.widthMm;
  caps.vertSizeMm = m.heightMm;
  return caps;
}

void OverrideScreenMetrics(const ScreenMetrics* metrics) {
  if (metrics)
    Override() = *metrics;
  else
    Override().reset();
}

FrameExtents GetFrameExtents() {
  if (FrameOverride()) return *FrameOverride();
  detail::EnsureGuiApp();
  FrameExtents e;
  for (const QWindow* w : QGuiApplication::topLevelWindows()) {
    if (!w->isVisible()) continue;
    const QMargins m = w->frameMargins();
    // Each side takes its largest margin over the visible windows, so the four values may come
    // from different windows.
    e.left = std::max(e.left, m.left());
    e.top = std::max(e.top, m.top());
    e.right = std::max(e.right, m.right());
    e.bottom = std::max(e.bottom, m.bottom());
  }
  return e;
}

void OverrideFrameExtents(const FrameExtents* extents) {
  if (extents)
    FrameOverride() = *extents;
  else
    FrameOverride().reset();
}

}  // namespace ui
