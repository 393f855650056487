// The 3-D plot's dialogs: the surface's terms (TERMS) and the
// interpolation of the surface (INTERP3).
#include <bit>
#include <optional>

#include "core/numbers.h"
#include "core/strings.h"
#include "multivar/tscat3win.h"
#include "platform/controls.h"
#include "view3d/interpolate.h"

namespace {

// Box 270 + i stands for bit i of the term mask, so the fifteen ids must stay consecutive: box 273
// is bit 3, the x^2 term.
constexpr int kIdFirstTerm = 270;
constexpr int kIdX = 211, kIdY = 212, kIdEvaluate = 91, kIdResult = 233;

}  // namespace

// ------------------------------------------------------------ TERMS

TTermDlg::TTermDlg(TScat3Win* plot, unsigned* mask)
    : TDlg(plot, "TERMS"), plot_(plot), mask_(mask) {}

void TTermDlg::SetupWindow() {
  TDlg::SetupWindow();
  for (int i = 0; i < kSurfaceTermCount; ++i)
    CheckDlgButton(kIdFirstTerm + i,
                   i == 0 || ((*mask_ >> i) & 1u) ? ui::kChecked : ui::kUnchecked);
}

// Rebuilds the mask from the boxes and stores it only on acceptance. Boxes 271 and 273 checked
// give 1 | 2 | 8 = 11; none checked leaves 1, a single bit, which is refused.
bool TTermDlg::CanClose() {
  unsigned mask = 1;  // the constant is always in
  for (int i = 1; i < kSurfaceTermCount; ++i)
    if (IsDlgButtonChecked(kIdFirstTerm + i) == ui::kChecked) mask |= 1u << i;
  // A refused choice leaves the window's terms alone: Cancel after it keeps
  // the surface as it was.
  if (std::popcount(mask) <= 1) {
    plot_->ShowMsg(msg::MakeSelection);
    return false;
  }
  *mask_ = mask;
  return true;
}

// ------------------------------------------------------------ INTERP3

TFit3Dlg::TFit3Dlg(TScat3Win* plot, Real x0, Real y0)
    : TDlg(plot, "INTERP3"), plot_(plot), x0_(x0), y0_(y0) {}

const ui::MessageMapBase& TFit3Dlg::Map() {
  static const ui::MessageMap<TFit3Dlg> map(&TDlg::Map(), {{kIdEvaluate, &TFit3Dlg::Evaluate}});
  return map;
}

void TFit3Dlg::SetupWindow() {
  TDlg::SetupWindow();
  const int d = plot_->numberFormat.decimals;
  SetItemText(kIdX, FormatFixed(x0_, d + 2, d));
  SetItemText(kIdY, FormatFixed(y0_, d + 2, d));
  // Must come after both fields are filled, since it reads x and y back from them; it also logs
  // the starting point.
  Evaluate();
}

// A field that fails to evaluate becomes an empty optional, not zero, so the formatter can tell it
// from a real 0.
void TFit3Dlg::Evaluate() {
  const auto read = [this](int id) -> std::optional<Real> {
    std::string text = GetItemText(id);
    if (text.size() > 29) text.resize(29);
    Real v = 0;
    if (plot_->EvalText(text, v) != 0) return std::nullopt;
    return v;
  };
  const std::optional<Real> x = read(kIdX), y = read(kIdY);
  const SurfaceFn f = [this](Real a, Real b, Real& z) { return plot_->SurfaceAt(a, b, z); };
  // The unqualified name is the free function from view3d; the plot's string member of the same
  // name is reached through plot_ below.
  std::string text = InterpolationText(f, x, y, plot_->numberFormat.decimals);
  TrimLeadingBlanks(text);
  SetItemText(kIdResult, text);
  // Logs the fields as typed, not the evaluated numbers, and adds a line at every evaluation,
  // repeats included.
  plot_->InterpolationText +=
      "x = " + GetItemText(kIdX) + ", y = " + GetItemText(kIdY) + ", z = " + text + "\r\n";
}
