// The 3-D plot's surface: the chosen terms fitted to the active triple,
// its value, its grid, its regression text and its residual column.
#include <algorithm>
#include <bit>
#include <cmath>

#include "core/strings.h"
#include "fitting/surface.h"
#include "multivar/tscat3win.h"
#include "platform/resources.h"
#include "view3d/interpolate.h"

namespace {

constexpr int kStrResponse = 838;
constexpr int kStrCoefficients = 839;
constexpr int kStrExplanatory = 840;
constexpr int kStrObservations = 854;

// The report names of the terms, in mask-bit order.
constexpr const char* kTermNames[kSurfaceTermCount] = {"1",   "x",    "y",      "x^2",  "xy",
                                                       "y^2", "x^3",  "x^2y",   "xy^2", "y^3",
                                                       "x^4", "x^3y", "x^2y^2", "xy^3", "y^4"};

bool FinitePoint(const Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

// ------------------------------------------------------------ the surface

void TScat3Win::SetTermMask(unsigned mask) {
  TermMask = (mask & ((1u << kSurfaceTermCount) - 1)) | 1u;
  TermCount = std::popcount(TermMask);
}

MsgCode TScat3Win::FitSurface() {
  std::vector<Real> x, y, z;
  for (std::size_t r = 0; r < points.RowPoint.size(); ++r) {
    const int k = points.RowPoint[r];
    if (k < 0 || static_cast<std::size_t>(k) >= points.Points.size()) continue;
    const Point3& p = points.Points[static_cast<std::size_t>(k)];
    if (!FinitePoint(p)) continue;
    x.push_back(p.x);
    y.push_back(p.y);
    z.push_back(p.z);
  }
  FitCount = static_cast<std::int32_t>(x.size());
  std::array<Real, 17> c{};
  const MsgCode code = fit::FitSurface(x.data(), y.data(), z.data(), FitCount, TermMask, c);
  // A fit that fails leaves no surface: the last one belonged to other data
  // or other terms and would be drawn as if it fitted these.
  FitValid = code == msg::Ok;
  if (!FitValid) return code == msg::LowMemory ? code : msg::NotEnoughVariation;
  Coefficients = c;
  for (int i = 0; i < 17; ++i) lang.Values[1 + i] = Coefficients[static_cast<std::size_t>(i)];
  return msg::Ok;
}

bool TScat3Win::SurfaceAt(Real x, Real y, Real& z) const {
  if (!FitValid) return false;
  // The terms not chosen have the coefficient 0: the whole quartic by
  // powers of y, each a polynomial in x (Horner), is the sum of the chosen
  // terms, in a fraction of the work of forming all fifteen.
  z = SurfacePolynomial(Coefficients.data(), x, y);
  return std::isfinite(z);
}

void TScat3Win::BuildGrid() {
  const SurfaceFn f = [this](Real x, Real y, Real& z) { return SurfaceAt(x, y, z); };
  grid = BuildSurfaceGrid(view, f, DivisionsX, DivisionsY);
}

MsgCode TScat3Win::RegressionText(std::string& out) {
  if (const MsgCode code = FitSurface()) return code;
  BuildGrid();
  const int a = Inventory ? Inventory->activePlot : 0;
  const std::string crlf = "\r\n";
  out = ui::LoadString(kStrResponse) + ":" + crlf;
  out += " z = " + Heading(Inventory ? Inventory->zColumns[a] : -1) + crlf;
  out += ui::LoadString(kStrExplanatory) + ":" + crlf;
  out += " x = " + Heading(Inventory ? Inventory->xColumns[a] : -1) + crlf;
  out += " y = " + Heading(Inventory ? Inventory->yColumns[a] : -1) + crlf;
  out += ui::LoadString(kStrCoefficients) + crlf;
  for (int i = 0; i < kSurfaceTermCount; ++i) {
    if (!((TermMask >> i) & 1u)) continue;
    const Real c = Coefficients[static_cast<std::size_t>(i)];
    std::string line = std::string(kTermNames[i]) + ":";
    PadRight(8, line, ' ');
    if (c > 0) line += " ";
    // In the window's field width, so the coefficients line up.
    out += line + FormatWinNumber(c, false) + crlf;
  }
  out += crlf + ui::LoadString(kStrObservations) + ": " + std::to_string(FitCount) + crlf;
  return msg::Ok;
}

MsgCode TScat3Win::AppendResidualColumn(const std::string& heading) {
  if (!Owner) return msg::NothingToDo;
  if (const MsgCode code = FitSurface()) return code;
  const SurfaceFn f = [this](Real x, Real y, Real& z) { return SurfaceAt(x, y, z); };
  std::vector<Real> residuals;
  if (const MsgCode code = ResidualColumn(f, rowTriples, residuals)) return code;
  int column = -1;
  if (const MsgCode code = Owner->AppendPlotColumn(residuals, heading, &column)) return code;
  ResidualColumnIndex = column;
  return msg::Ok;
}
