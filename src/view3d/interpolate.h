#pragma once
// The fitted surface used numerically: its value at a typed (x, y) for the
// interpolation dialog, and the residual column z - f(x, y) of every row.
// Both use the surface as fitted, not limited to the box.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"
#include "geometry/point3.h"
#include "view3d/surface.h"

// The dialog's result text: f(x, y) with width d + 2 and d decimals, or "?"
// when x or y did not evaluate (no value) or the surface has no value there.
std::string InterpolationText(const SurfaceFn& f, std::optional<Real> x, std::optional<Real> y,
                              int decimals);

// z - f(x, y) for every row's (x, y, z) in the active plot's columns, rows
// outside every plot included; a row with an undefined cell (NaN) gets an
// undefined residual. msg::TooLarge (and no column) when the surface or a
// residual has no finite value at a row whose cells are all defined.
MsgCode ResidualColumn(const SurfaceFn& f, std::span<const Point3> rowTriples,
                       std::vector<Real>& out);
