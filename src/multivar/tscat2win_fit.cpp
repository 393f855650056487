// The 2-D plot's functions: the fit commands and the refits after every
// change of the data, typed functions, deleting functions, the
// median-median points, prediction, interpolation, the residual column,
// the regression report of the active plot and the best-fit line game.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/filenames.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "datamatrix/datamatrix.h"
#include "fitting/regression.h"
#include "framework/textwin.h"
#include "interp/funclang.h"
#include "multivar/fit_dialogs.h"
#include "multivar/tbivwin.h"
#include "multivar/tscat2win.h"
#include "platform/msgbox.h"
#include "platform/resources.h"

namespace {

constexpr int kStrResid = 118;
constexpr int kStrDegree = 177;
constexpr int kStrPolynomial = 178;
constexpr int kStrPolynomialDegree = 179;
constexpr int kStrYourFunction = 180;
constexpr int kStrRegression = 181;
constexpr int kStrRegressionData = 185;
constexpr int kStrBestSummary = 194;
constexpr int kStrMedianPoints = 195;
constexpr int kStrBestNames = 191;
constexpr int kStrSum = 254;
constexpr int kFunctionTextChars = 256;
// A fitted slot stores its column pair in one number, x column plus 1024 times y column. The pair
// can be taken apart again only while the x column is below 1024.
constexpr int kColumnCodeBase = 1024;
// Places of M and B in the language's letter arrays, counted with A as 1. The line game reads and
// writes its slope and intercept there.
constexpr int kLetterM = 13;
constexpr int kLetterB = 2;
// LaGrange reaches degree 16: at most 17 rows.
constexpr int kLaGrangeRows = fit::kMaxDegree + 1;

// One undefined cell drops the whole row, so the x and y lists stay paired.
bool Usable(Real x, Real y) {
  return std::isfinite(x) && std::isfinite(y);
}

// Whether the coefficients of x^k of a polynomial through every row (the
// LaGrange polynomial), which its equation and the letters A..Q show, give
// its value at every row within the digits the window shows. Far from the
// origin they grow huge and of both signs, and their sum is then noise.
bool InterpolationHolds(const fit::FittedFunction& f, const std::vector<Real>& x,
                        const std::vector<Real>& y, int decimals) {
  // Only a centred fit with one coefficient per row is tested, such as degree 4 through 5 rows.
  // Everything else passes untested.
  if (!f.centred || static_cast<std::size_t>(f.degree) + 1 != x.size()) return true;
  Real scale = 1;
  for (Real v : y) scale = std::max(scale, std::fabs(v));
  // Half a unit of the last shown decimal, scaled by the largest |y| but by no less than 1. With 3
  // decimals and a largest y of 200 the tolerance is 0.0005 * 200 = 0.1.
  const Real tolerance = Real(0.5) * std::pow(Real(10), -decimals) * scale;
  for (std::size_t i = 0; i < x.size(); ++i) {
    Real expanded = 0;
    // Written as a negated <= so that a sum that came out as NaN is refused too; a plain > would
    // let it pass.
    if (!fit::EvaluateCurve(f.type, f.degree, f.coefficients, x[i], &expanded) ||
        !(std::fabs(expanded - y[i]) <= tolerance))
      return false;
  }
  return true;
}

}  // namespace

// ------------------------------------------------------------ rows

void TScat2Win::ActiveXY(std::vector<Real>& x, std::vector<Real>& y) const {
  // Emptied before the checks below, so an early return hands the fits zero rows and not the rows
  // of an earlier call.
  x.clear();
  y.clear();
  if (!Inventory || Inventory->plotCount <= 0) return;
  const ScatterCells d = Data();
  const int a = Inventory->activePlot;
  if (!PlotColumnsValid(d, *Inventory, a)) return;
  const int xc = Inventory->xColumns[a], yc = Inventory->yColumns[a];
  // The row list is kept apart from the cells, so its row numbers are checked against the present
  // data before they are used.
  for (int r : ActiveRowList) {
    if (r < 0 || r >= d.rows) continue;
    const Real u = d.At(r, xc), v = d.At(r, yc);
    // An undefined cell is no point of the plot.
    if (!Usable(u, v)) continue;
    x.push_back(u);
    y.push_back(v);
  }
}

// Gathers the rows for a refit by column pair and not by the active plot, because a slot goes on
// following the columns it was fitted to after another plot becomes active.
void TScat2Win::SlotXY(int xColumn, int yColumn, std::vector<Real>& x, std::vector<Real>& y) const {
  x.clear();
  y.clear();
  if (!Inventory) return;
  const ScatterCells d = Data();
  if (xColumn < 0 || xColumn >= d.cols || yColumn < 0 || yColumn >= d.cols) return;
  // Stays -1 when no plot shows this column pair; then no restriction applies and every row with
  // two finite cells is taken. If several plots share the pair, the first one's restriction
  // counts.
  int plot = -1;
  for (int p = 0; p < Inventory->plotCount && p < kMaxPlots && plot < 0; ++p)
    if (Inventory->xColumns[p] == xColumn && Inventory->yColumns[p] == yColumn) plot = p;
  for (int r = 0; r < d.rows; ++r) {
    // Each fit keeps the rows of its own plot's restriction.
    if (plot >= 0 && !RowIncluded(d, *Inventory, plot, r)) continue;
    const Real u = d.At(r, xColumn), v = d.At(r, yColumn);
    if (!Usable(u, v)) continue;
    x.push_back(u);
    y.push_back(v);
  }
}

// ------------------------------------------------------------ slots

std::string TScat2Win::FunctionLine(int k) const {
  // Functions are numbered from 1 here; a number outside the list gives an empty line.
  if (!Inventory || k < 1 || k >= static_cast<int>(Inventory->functions.size())) return {};
  return "y = " + Inventory->functions[static_cast<std::size_t>(k)].text;
}

// Fits the active plot's rows and stores the curve in a new slot. The inventory and Fits are
// touched only after the fit and its check have passed, so a refusal leaves the functions as they
// were.
MsgCode TScat2Win::AddFitted(int type, int degree, bool median) {
  if (!Inventory || Inventory->plotCount <= 0) return msg::NothingToShow;
  if (!Inventory->CanAddFunction()) return msg::DeleteEquations;
  std::vector<Real> x, y;
  ActiveXY(x, y);
  fit::FittedFunction f;
  const MsgCode code = fit::FitFunction(type, degree, median, x.data(), y.data(),
                                        static_cast<int>(x.size()), numberFormat.decimals, f);
  if (code != msg::Ok) return code;
  // Coefficients that cannot stand for the curve are refused as the
  // singular system they numerically are.
  if (!InterpolationHolds(f, x, y, numberFormat.decimals)) return msg::PositiveValue;
  // The two kinds are recorded differently because RefitAllFunctions must later repeat the same
  // method; it reads a negative columnCode as a median fit.
  if (median)
    Inventory->AddMedianFit(f.type, f.degree);
  else
    Inventory->AddFit(f.type, f.degree);
  // Read after the slot was added: slots count from 1, so the new count is also the index of the
  // new slot, and the same index is used for Fits.
  const int k = Inventory->functionCount;
  EvalContext& slot = Inventory->functions[static_cast<std::size_t>(k)];
  slot.coefficients = f.coefficients;
  slot.text = f.text;
  slot.rSquared = f.rSquared;
  // A fitted slot needs no expression tree, since EvaluateSlot takes the curve from Fits.
  slot.tree.reset();
  Fits[static_cast<std::size_t>(k)] = std::move(f);
  MarkOwnerModified();
  UpdateMenuChecks(false);
  RepaintPicture();
  return msg::Ok;
}

// Compiles before adding, so a text with an error changes nothing in the inventory. Codes above 0
// are errors; otherwise the new slot takes over the compiled tree.
MsgCode TScat2Win::AddTyped(const std::string& text) {
  if (!Inventory) return msg::NothingToShow;
  if (!Inventory->CanAddFunction()) return msg::DeleteEquations;
  const int code = lang.Compile(text);
  if (code > 0) return LangDisplayCode(code);
  Inventory->AddFunction(text, ExprTreePtr(lang.TakeTree()));
  // EvaluateSlot prefers a stored fit to a tree, so a fit left at this index would hide the typed
  // function.
  Fits[static_cast<std::size_t>(Inventory->functionCount)].reset();
  MarkOwnerModified();
  UpdateMenuChecks(false);
  RepaintPicture();
  return msg::Ok;
}

// Gives the value of function k at x, from its fit if there is one and otherwise from its tree.
// False means no usable value: a bad index, no tree, or an evaluation that failed or was stopped.
bool TScat2Win::EvaluateSlot(int k, Real x, Real* y) {
  if (!Inventory || k < 0 || k > Inventory->functionCount ||
      k >= static_cast<int>(Inventory->functions.size()))
    return false;
  if (const auto& f = Fits[static_cast<std::size_t>(k)]) return f->Evaluate(x, y);
  const EvalContext& slot = Inventory->functions[static_cast<std::size_t>(k)];
  if (!slot.tree) return false;
  const int xSlot = LangVariableSlot('X');
  // Evaluation goes through the letter X, which the user may have set; its value is put back below
  // whether or not the evaluation succeeds.
  const Real keep = lang.Values[xSlot];
  LangProgram program = MakeProgram(slot.tree.get());
  // An infinite or NaN result counts as undefined. The value is looked at only when the evaluation
  // itself succeeded.
  const bool ok = EvalAt(program, 'X', x, y) && std::isfinite(*y);
  lang.Values[xSlot] = keep;
  return ok;
}

// Rebuilds the curves from the slots' texts. Fitted slots are compiled as well, so one whose refit
// fails can still be evaluated from its equation. The refit runs last and need not compile the
// typed functions again.
void TScat2Win::RecompileFunctions() {
  if (!Inventory) return;
  Fits.fill(std::nullopt);
  for (int k = 1;
       k <= Inventory->functionCount && k < static_cast<int>(Inventory->functions.size()); ++k) {
    EvalContext& slot = Inventory->functions[static_cast<std::size_t>(k)];
    slot.tree.reset();
    if (slot.text.empty()) continue;
    // The old tree is already gone, so a text that no longer compiles leaves a slot without a
    // tree, and EvaluateSlot reports it as undefined.
    if (lang.Compile(slot.text) <= 0) slot.tree.reset(lang.TakeTree());
  }
  RefitAllFunctions(false);
}

// Repeats each fit on the present rows of its own columns, and on request compiles the typed
// functions again. Nothing is repainted here; that is left to the caller.
void TScat2Win::RefitAllFunctions(bool recompile) {
  if (!Inventory) return;
  std::vector<Real> x, y;
  for (int k = 1;
       k <= Inventory->functionCount && k < static_cast<int>(Inventory->functions.size()); ++k) {
    EvalContext& slot = Inventory->functions[static_cast<std::size_t>(k)];
    // A typed function does not depend on the data, so no fit belongs to its slot. If its text
    // fails to compile, the tree it has is kept.
    if (slot.type == fit::kTyped) {
      Fits[static_cast<std::size_t>(k)].reset();
      if (recompile && !slot.text.empty() && lang.Compile(slot.text) <= 0)
        slot.tree.reset(lang.TakeTree());
      continue;
    }
    // A slot a file gave a kind of fit this window does not make keeps
    // the curve of its equation.
    const bool median = slot.columnCode < 0;
    // Polynomials are accepted from degree 1, up to 2 for a median fit and up to kMaxDegree for
    // least squares. The other three kinds are accepted whatever degree the slot holds.
    const bool known = slot.type == fit::kPolynomial
                           ? slot.degree >= 1 && slot.degree <= (median ? 2 : fit::kMaxDegree)
                           : slot.type == fit::kPower || slot.type == fit::kExponential ||
                                 slot.type == fit::kLogarithmic;
    if (!known) continue;
    // The sign only marks a median fit and must go before the split. For -5122 the absolute value
    // 5122 gives x column 5122 % 1024 = 2 and y column 5122 / 1024 = 5; with the sign left on, the
    // remainder would be -2, which SlotXY rejects.
    const std::int64_t code = std::llabs(slot.columnCode);
    SlotXY(static_cast<int>(code % kColumnCodeBase), static_cast<int>(code / kColumnCodeBase), x,
           y);
    fit::FittedFunction f;
    // A fit that fails now (too few rows left, say) keeps its last curve.
    if (fit::FitFunction(slot.type, slot.degree, median, x.data(), y.data(),
                         static_cast<int>(x.size()), numberFormat.decimals, f) != msg::Ok ||
        !InterpolationHolds(f, x, y, numberFormat.decimals))
      continue;
    // A tree compiled from the former equation may stay in the slot, but EvaluateSlot looks at
    // Fits first and so uses the new curve.
    slot.coefficients = f.coefficients;
    slot.text = f.text;
    slot.rSquared = f.rSquared;
    Fits[static_cast<std::size_t>(k)] = std::move(f);
  }
}

// Positions count from 0 as in a list, while slots count from 1. Fits and the inventory's slots
// must be closed up in the same way, or a curve would end up under another function's equation.
void TScat2Win::DeleteFunctions(const std::vector<int>& positions) {
  if (!Inventory || positions.empty()) return;
  const int count = Inventory->functionCount;
  // The fits move up with their slots.
  std::array<std::optional<fit::FittedFunction>, kFunctionSlots> kept;
  // Moves on only for a kept function. Deleting position 1 of three drops slot 2: slot 1 stays,
  // and slot 3 moves to 2.
  int next = 1;
  for (int k = 1; k <= count && k < kFunctionSlots; ++k)
    if (std::find(positions.begin(), positions.end(), k - 1) == positions.end())
      kept[static_cast<std::size_t>(next++)] = std::move(Fits[static_cast<std::size_t>(k)]);
  Inventory->DeleteFunctions(positions.data(), static_cast<int>(positions.size()));
  // Places behind the last kept fit are empty in the new array, so no fit remains beyond the
  // shortened list.
  Fits = std::move(kept);
  MarkOwnerModified();
  UpdateMenuChecks(false);
  RepaintPicture();
}

// ------------------------------------------------------------ fit commands

void TScat2Win::SetFitType(int type) {
  FitType = type;
  UpdateFitMenu();
}

// A line has no type of its own: it is the polynomial of degree 1, which is why the menu marks
// depend on the type and the degree together.
void TScat2Win::CmTypeLinear() {
  FitType = fit::kPolynomial;
  PolynomialDegree = 1;
  UpdateFitMenu();
}

void TScat2Win::CmTypePolynomial() {
  // The box proposes 2 when the degree is 1 and 1 when it is 2; a higher degree is proposed
  // unchanged.
  int degree = PolynomialDegree == 1 ? 2 : PolynomialDegree == 2 ? 1 : PolynomialDegree;
  const MsgCode code = InputInt(kStrInput, kStrDegree, 1, fit::kMaxDegree, &degree, true);
  if (code == msg::Cancelled) return;
  if (code != msg::Ok) {
    ShowMsg(code);
    return;
  }
  // A polynomial of degree n has n + 1 coefficients and needs as many rows: degree 3 asks for 4.
  // With fewer the former choice stays.
  if (ActiveRowCount < degree + 1) {
    ShowMsg(msg::OutOfBounds);
    return;
  }
  if (degree == PolynomialDegree && FitType == fit::kPolynomial) return;
  PolynomialDegree = degree;
  FitType = fit::kPolynomial;
  UpdateFitMenu();
}

void TScat2Win::UpdateFitMenu() {
  // Without a created window there is no menu to mark; FitType and PolynomialDegree already hold
  // the choice.
  if (!IsCreated()) return;
  const bool poly = FitType == fit::kPolynomial;
  CheckMenuCmd(kCmTypeLinear, poly && PolynomialDegree == 1);
  CheckMenuCmd(kCmTypePolynomial, poly && PolynomialDegree > 1);
  CheckMenuCmd(kCmTypePower, FitType == fit::kPower);
  CheckMenuCmd(kCmTypeExponential, FitType == fit::kExponential);
  CheckMenuCmd(kCmTypeLogarithmic, FitType == fit::kLogarithmic);
  SetMenuItemText(kCmTypePolynomial, PolynomialDegree == 1
                                         ? ui::LoadString(kStrPolynomial)
                                         : ui::LoadString(kStrPolynomialDegree) + " " +
                                               std::to_string(PolynomialDegree) + " ...");
}

void TScat2Win::CmLeastSquares() {
  // PolynomialDegree belongs to polynomials alone. The other kinds pass 1, so a degree chosen
  // earlier does not reach them.
  const int degree = FitType == fit::kPolynomial ? PolynomialDegree : 1;
  if (const MsgCode code = AddFitted(FitType, degree, false)) ShowMsg(code);
}

void TScat2Win::CmMedianMedian() {
  const int degree = FitType == fit::kPolynomial ? PolynomialDegree : 1;
  // Median fits go no further than degree 2, the limit RefitAllFunctions uses too. CeMedianMedian
  // disables the command by the same rule.
  if (degree > 2) return;
  if (const MsgCode code = AddFitted(FitType, degree, true)) ShowMsg(code);
}

void TScat2Win::CeMedianMedian(ui::CommandEnabler& ce) {
  ce.Enable(FitType != fit::kPolynomial || PolynomialDegree < 3);
}

void TScat2Win::CmLaGrange() {
  // The polynomial through every row the plot fits: its active rows.
  const int degree = fit::LaGrangeDegree(ActiveRowCount);
  // Matches CeLaGrange, which enables the command for 2 to 17 active rows. AddFitted then has
  // InterpolationHolds test the result, as this is the fit with one coefficient per row.
  if (ActiveRowCount > kLaGrangeRows || degree < 1) return;
  if (const MsgCode code = AddFitted(fit::kPolynomial, degree, false)) ShowMsg(code);
}

void TScat2Win::CeLaGrange(ui::CommandEnabler& ce) {
  ce.Enable(ActiveRowCount >= 2 && ActiveRowCount <= kLaGrangeRows);
}

void TScat2Win::CmOtherFunction() {
  // Asked before the input box opens, so that nobody types a function for which there is no slot.
  if (Inventory && !Inventory->CanAddFunction()) {
    ShowMsg(msg::DeleteEquations);
    return;
  }
  std::string text = OtherText;
  if (InputOne(kStrInput, kStrYourFunction, text, kFunctionTextChars) != 1) return;
  if (const MsgCode code = AddTyped(text)) {
    ShowMsg(code);
    return;
  }
  // Kept only after the function was added, so the box next offers the last text that was
  // accepted.
  OtherText = text;
}

void TScat2Win::CmDeleteFunction() {
  if (!Inventory || Inventory->functionCount == 0) return;
  std::vector<int> chosen;
  TEqnDlg dlg(this, &chosen);
  if (dlg.Execute() != ui::kIdOk || chosen.empty()) return;
  DeleteFunctions(chosen);
}

// ------------------------------------------------------------ median-median points

MsgCode TScat2Win::ComputeMedianPoints() {
  // Withdrawn first, so that a failure below cannot leave the points of earlier data marked as
  // valid.
  MedianPointsValid = false;
  std::vector<Real> x, y;
  ActiveXY(x, y);
  fit::CurveFit f;
  // A median line is fitted only for the three summary points it yields; its slope and intercept
  // are not used.
  const MsgCode code =
      fit::FitMedianMedian(fit::kPolynomial, 1, x.data(), y.data(), static_cast<int>(x.size()), f);
  // Coinciding outer summary points still give the three points.
  if (code != msg::Ok && code != msg::NoMoreRoom && code != msg::NeedMoreX) return code;
  for (int i = 0; i < 3; ++i)
    MedianPoints[static_cast<std::size_t>(i)] = {f.medianX[i], f.medianY[i]};
  // The accepted error codes do not prove that the points were formed, so at least 3 rows and a
  // finite first point are required as well.
  MedianPointsValid = std::isfinite(f.medianX[0]) && x.size() >= 3;
  return MedianPointsValid ? msg::Ok : msg::CouldNotFind;
}

MsgCode TScat2Win::MedianText(std::string& out) {
  if (const MsgCode code = ComputeMedianPoints()) return code;
  out.clear();
  for (const Point2& p : MedianPoints)
    out += "x = " + Number(p.x) + "\r\ny = " + Number(p.y) + "\r\n\r\n";
  return msg::Ok;
}

void TScat2Win::CmShowMedianPoints() {
  if (!Inventory) return;
  // Computed before the flag is switched, so the picture finds points of the present rows. No
  // message is shown on failure; MedianPointsValid is then false.
  ComputeMedianPoints();
  ToggleByte(Inventory->showMedianPoints);
}

void TScat2Win::CmMedianCoords() {
  std::string text;
  if (const MsgCode code = MedianText(text)) {
    ShowMsg(code);
    return;
  }
  const std::string caption = ui::LoadString(kStrMedianPoints);
  ShowText(MedianWindow, caption, caption + ".txt", text);
}

// Shows a text in a window that is used again. The pointer is passed by reference, so the first
// call stores the new window in the caller's member and later calls refill it.
void TScat2Win::ShowText(TTextWin*& window, const std::string& caption, const std::string& fileName,
                         const std::string& text) {
  if (!window) {
    window = new TTextWin(this, caption, fileName, "", 0);
    window->Create();
  }
  window->SetCaption(caption);
  window->SetFileName(fileName);
  window->SetText(text);
  window->Show();
  window->hidden = false;
}

// ------------------------------------------------------------ prediction

MsgCode TScat2Win::PrepareLine(fit::LinePrediction& out) {
  std::vector<Real> x, y;
  ActiveXY(x, y);
  return fit::PrepareLinePrediction(x.data(), y.data(), static_cast<int>(x.size()), ConfidenceLevel,
                                    out);
}

void TScat2Win::CmPrediction() {
  fit::LinePrediction line;
  // The line comes before the dialog: without one only the message appears, and a dialog already
  // open keeps the line it has.
  if (const MsgCode code = PrepareLine(line)) {
    ShowMsg(code);
    return;
  }
  if (!PredictionDialog) {
    PredictionDialog = std::make_unique<TPredDlg>(this);
    if (!PredictionDialog->Create()) {
      PredictionDialog.reset();
      return;
    }
  }
  // The dialog is kept between calls, so it must be given the line of the present rows each time.
  PredictionDialog->SetLine(line);
  PredictionDialog->Show();
  PredictionDialog->SetActive();
}

// ------------------------------------------------------------ interpolation, residuals

void TScat2Win::CmInterpolate() {
  if (!Inventory || Inventory->functionCount == 0) return;
  // Held so that the window gets its caption back when the dialog has closed, whatever was written
  // there meanwhile.
  const std::string caption = GetCaption();
  TFitDlg dlg(this);
  dlg.Execute();
  ui::Window::SetCaption(caption);
}

// Proposes the first fitted function, least squares or median, on the active plot's columns;
// failing that the last function, and 0 when there are none.
int TScat2Win::DefaultResidualSlot() const {
  if (!Inventory || Inventory->functionCount == 0) return 0;
  const int a = Inventory->activePlot;
  const std::int64_t code =
      Inventory->xColumns[a] + std::int64_t{kColumnCodeBase} * Inventory->yColumns[a];
  // The last slot need not be tested, since it is the answer anyway when no earlier one matches.
  for (int k = 1; k < Inventory->functionCount; ++k)
    if (Inventory->functions[static_cast<std::size_t>(k)].type != fit::kTyped &&
        std::llabs(Inventory->functions[static_cast<std::size_t>(k)].columnCode) == code)
      return k;
  return Inventory->functionCount;
}

MsgCode TScat2Win::AppendResiduals(int k, const std::string& heading) {
  if (!Owner || !Inventory || k < 1 || k > Inventory->functionCount) return msg::NothingToDo;
  const ScatterCells d = Data();
  const int a = Inventory->activePlot;
  if (!PlotColumnsValid(d, *Inventory, a)) return msg::CheckPlotVariables;
  const DataMatrix& t = Owner->PlotTable();
  // Residuals are computed from this window's cells but stored in the owner's table, so both must
  // have the same shape for the rows to correspond.
  if (t.Rows() != d.rows || t.Cols() != d.cols) return msg::Inconsistent;
  if (const MsgCode code = t.CheckShape(t.Rows(), std::int64_t{t.Cols()} + 1)) return code;
  // Every row of the data, restrictions ignored; a row where the function
  // is undefined gets the undefined cell.
  std::vector<Real> x(static_cast<std::size_t>(d.rows)), y(x.size()), residuals;
  for (int r = 0; r < d.rows; ++r) {
    x[static_cast<std::size_t>(r)] = d.At(r, Inventory->xColumns[a]);
    y[static_cast<std::size_t>(r)] = d.At(r, Inventory->yColumns[a]);
  }
  // Clears a stop left from an earlier evaluation, which would otherwise end this one.
  ClearStop();
  bool stopped = false;
  fit::FunctionResiduals(
      [this, k, &stopped](Real u, Real* v) {
        const bool ok = EvaluateSlot(k, u, v);
        // A failed evaluation may be just an undefined value. Only one that failed because the
        // language was stopped sets the flag, and it then stays set for the remaining rows.
        stopped = stopped || (!ok && lang.Stopped());
        return ok;
      },
      x.data(), y.data(), d.rows, residuals);
  // Stopped with Q: no column of partly undefined residuals.
  if (stopped) return msg::Stopped;
  // The new column must not reframe this plot.
  cornersLocked = true;
  int column = -1;
  const MsgCode code = Owner->AppendPlotColumn(residuals, heading, &column);
  cornersLocked = false;
  return code;
}

void TScat2Win::CePlotResiduals(ui::CommandEnabler& ce) {
  // The product is formed in 64 bits so that it cannot overflow an int. For 1000 rows and 10
  // columns the new column brings it to 11 * 1000 = 11000 cells.
  ce.Enable(Inventory && Inventory->functionCount > 0 && Owner &&
            (std::int64_t{ColCount} + 1) * RowCount <= Owner->PlotTable().maxCells);
}

void TScat2Win::CmPlotResiduals() {
  if (!Inventory || Inventory->functionCount == 0) return;
  const int a = Inventory->activePlot;
  // Columns count from 0 inside but from 1 in the heading, so y column 2 adds the number 3.
  std::string heading = ui::LoadString(kStrResid) + std::to_string(Inventory->yColumns[a] + 1);
  if (heading.size() > 20) heading.resize(20);
  int slot = DefaultResidualSlot();
  TResidDlg dlg(this, &slot, &heading);
  if (dlg.Execute() != ui::kIdOk) return;
  if (const MsgCode code = AppendResiduals(slot, heading)) ShowMsg(code);
}

// ------------------------------------------------------------ regression data

MsgCode TScat2Win::RegressionText(std::string& out) {
  // CmPlotRegression takes an empty text as the sign that there is no report, so this must be
  // cleared before the first return.
  out.clear();
  if (!Inventory || Inventory->plotCount <= 0) return msg::NothingToShow;
  std::vector<Real> x, y;
  ActiveXY(x, y);
  const int n = static_cast<int>(x.size());
  // A line has two coefficients, so two rows would leave nothing over to estimate the scatter; at
  // least 3 are needed.
  if (n <= 2) return msg::NeedMoreX;
  std::vector<Real> cells;
  cells.reserve(2 * x.size());
  // Stored row by row with y first. That makes column 0 the dependent variable and column 1 the
  // predictor, as the 0 and {1} in the call below say.
  for (int i = 0; i < n; ++i) cells.insert(cells.end(), {y[i], x[i]});
  fit::Regression r;
  const MsgCode code = fit::RunRegression(cells.data(), n, 2, 0, {1}, ConfidenceLevel, r);
  // These two codes still come with a report; they are returned along with it so that the caller
  // can show both.
  if (code != msg::Ok && code != msg::Inconsistent && code != msg::NotEnoughVariation) return code;
  const int a = Inventory->activePlot;
  out = fit::RegressionReport(r, Heading(Inventory->yColumns[a]), {Heading(Inventory->xColumns[a])},
                              LoadRegressionWords(), {numberFormat.decimals, numberFormat.width});
  return code;
}

void TScat2Win::CmPlotRegression() {
  std::string text;
  const MsgCode code = RegressionText(text);
  if (text.empty()) {
    ShowMsg(code);
    return;
  }
  const std::string name = Owner ? FileNamePart(Owner->PlotFileName(), captionNoExtension) : "";
  ShowText(RegressionWindow, ui::LoadString(kStrRegressionData) + " [" + name + "]",
           ui::LoadString(kStrRegression) + ".txt", text);
  if (code > 0) {
    ShowMsg(code);
    // The box gives the keyboard back to the window that had it when it
    // came, the plot: the report was shown only just before and had not got
    // it yet. It is what the user asked to see, so it comes to the front.
    if (RegressionWindow) RegressionWindow->BringToTop();
  }
}

// ------------------------------------------------------------ best-fit line game

bool TScat2Win::BestDialogOpen() const {
  // The dialog object lives on after it is hidden, so its existence alone does not mean that a
  // game is running.
  return BestDialog && BestDialog->IsCreated() && BestDialog->IsVisible();
}

void TScat2Win::CeBestClosed(ui::CommandEnabler& ce) {
  ce.Enable(Inventory && Inventory->plotCount >= 2 && !BestDialogOpen());
}

void TScat2Win::CmBestLook() {
  if (!Inventory || Inventory->plotCount <= 0) return;
  if (BestDialogOpen()) {
    BestDialog->SetActive();
    return;
  }
  const int a = Inventory->activePlot;
  // A restriction column of 0 or more means that the plot shows only part of its rows; the game is
  // refused for it.
  if (Inventory->restrictionColumns[a] >= 0) {
    ShowMsg(msg::MustPlotWholeColumn);
    return;
  }
  // The user's letters come back when the game ends, M and B included
  // (kept here: evaluating a typed value saves the language's own copy).
  BestSavedLetters.assign(std::begin(lang.Values), std::end(lang.Values));
  if (!BestDialog) {
    // The line through the centre of the world window along its diagonal.
    const Real m = halfWidths.x > 0 ? halfWidths.y / halfWidths.x : 1;
    // Chosen so that the line passes through the centre. Half widths 10 and 5 with the centre at
    // (2, 3) give m = 5 / 10 = 0.5 and b = 3 - 0.5 * 2 = 2.
    const Real b = centre.y - m * centre.x;
    lang.Values[kLetterM] = m;
    lang.LowerEnds[kLetterM] = m - 1;
    lang.UpperEnds[kLetterM] = m + 1;
    lang.Values[kLetterB] = b;
    lang.LowerEnds[kLetterB] = b - 1;
    lang.UpperEnds[kLetterB] = b + 1;
    Best.Reset();
    Best.plot = a;
    BestDialog = std::make_unique<TBestDlg>(this);
    if (!BestDialog->Create()) {
      BestDialog.reset();
      return;
    }
  } else {
    // The game goes on from its last line.
    lang.Values[kLetterM] = BestLine.x;
    lang.Values[kLetterB] = BestLine.y;
    // Best sums can be compared only within one plot's data, so another plot starts afresh while
    // the same plot keeps its records.
    if (Best.plot != a) {
      Best.Reset();
      Best.plot = a;
    }
  }
  ActiveXY(BestX, BestY);
  // Must be set, and BestX and BestY filled, before UpdateBestFit, which returns at once while no
  // game is active.
  BestFitActive = true;
  BestDialog->ShowValues();
  UpdateBestFit();
  BestDialog->Show();
  BestDialog->SetActive();
  RepaintPicture();
}

// Takes the line from the letters M and B, so it has to be called after either one or the mode
// changes. The rows are those copied when the game was opened.
void TScat2Win::UpdateBestFit() {
  if (!BestFitActive || !BestDialog) return;
  const int mode = BestDialog->mode;
  const Real m = lang.Values[kLetterM], b = lang.Values[kLetterB];
  BestSum = fit::BestFitSum(mode, BestX.data(), BestY.data(), static_cast<int>(BestX.size()), m, b);
  // Offered before the sums are shown, so the best sum displayed already takes the present line
  // into account.
  fit::OfferBestFit(Best, mode, BestSum, m, b);
  BestDialog->ShowSums(BestSum, Best.sums[mode]);
  RepaintPicture();
}

// The line is saved before the user's letters overwrite M and B, since CmBestLook resumes from it.
// The test for an active game keeps a second call from overwriting letters changed since the
// first.
void TScat2Win::EndBestFit() {
  if (!BestFitActive) return;
  BestLine = {lang.Values[kLetterM], lang.Values[kLetterB]};
  std::copy(BestSavedLetters.begin(), BestSavedLetters.end(), std::begin(lang.Values));
  BestFitActive = false;
  RepaintPicture();
}

std::string TScat2Win::BestSummaryText() const {
  // The names of the modes have consecutive string numbers, 191 to 193, in the order of the mode
  // index.
  const std::string names[fit::kBestModes] = {ui::LoadString(kStrBestNames),
                                              ui::LoadString(kStrBestNames + 1),
                                              ui::LoadString(kStrBestNames + 2)};
  return fit::BestFitSummary(Best, names);
}

void TScat2Win::CmBestSummary() {
  ShowText(BestSummaryWindow, ui::LoadString(kStrBestSummary), ui::LoadString(kStrSum) + ".txt",
           BestSummaryText());
}
