#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <optional>

#include "platform/draw_qt.h"

namespace ui {

namespace {
std::optional<ScreenMetrics>& Override() {
  static std::optional<ScreenMetrics> metrics;
  return metrics;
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
  m.dpiX = std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchX())));
  m.dpiY = std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchY())));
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

}  // namespace ui
