/*
 * Applies a zoom or shift to a plot window: checks both axes, then sets the corners, refreshes the
 * menu and repaints.
 */
#include "data/plot_zoom.h"

#include <cmath>

namespace plotdraw {

bool SetZoomedCorners(TBasWin& w, Point2 c, Real hx, Real hy) {
  // Zero, negative and NaN half sizes fail too. Around a centre of 1000 the half size must exceed
  // 1e-12.
  const auto usable = [](Real half, Real centre) {
    return std::isfinite(std::fabs(centre) + 4 * half) && half > 1e-300L &&
           half > std::fabs(centre) * 1e-15L;
  };
  if (!usable(hx, c.x) || !usable(hy, c.y)) return false;
  w.Corners = {Point2{c.x - hx, c.y - hy}, Point2{c.x + hx, c.y + hy}};
  w.userCorners = true;
  w.showExtremes = false;
  w.UpdateMenuChecks(false);
  w.RepaintPicture();
  return true;
}

}  // namespace plotdraw
