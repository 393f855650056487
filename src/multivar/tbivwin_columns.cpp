// The data window's reports over several columns (regression, residual
// column, correlations) and its derived columns (formula and running sum).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/filenames.h"
#include "fitting/regression.h"
#include "framework/optiondlgs.h"
#include "framework/string_ids.h"
#include "framework/textwin.h"
#include "multivar/column_dialogs.h"
#include "multivar/tbivwin.h"
#include "platform/msgbox.h"
#include "platform/resources.h"

namespace {

constexpr int kStrResid = 118;
constexpr int kStrRegression = 181;
constexpr int kStrRegressionData = 185;
constexpr int kStrSum = 254;
constexpr int kStrSumWhichColumn = 340;
constexpr int kStrCoefficients = 839;
constexpr int kStrObservations = 854;
constexpr int kStrCorrelationCoefficients = 859;
constexpr int kMaxCorrelationColumns = 25;
constexpr int kSumChars = 10;

}  // namespace

fit::RegressionWords LoadRegressionWords() {
  const auto s = [](int id) { return ui::LoadString(id); };
  fit::RegressionWords w;
  w.responseVariable = s(838);
  w.explanatoryVariables = s(840);
  w.observations = s(854);
  w.coefficients = s(kStrCoefficients);
  w.standardError = s(856);
  w.determination = s(184);
  w.adjusted = s(855);
  w.confidenceIntervals = s(386);
  w.stdDev = s(347);
  w.coefficientTests = s(857);
  w.prob = s(778);
  w.degreesOfFreedom = s(190);
  w.totalSumSquares = s(858);
  w.squaredResiduals = s(193);
  w.standardDeviation = s(143);
  return w;
}

// ------------------------------------------------------------ regression

MsgCode TBivWin::RegressionReport(int response, const int* explanatory, int count,
                                  std::string& text) {
  text.clear();
  const DataMatrix& t = Table();
  const std::vector<int> columns(explanatory, explanatory + std::max(count, 0));
  fit::Regression r;
  const MsgCode code = fit::RunRegression(t.Cells().data(), t.Rows(), t.Cols(), response, columns,
                                          ConfidenceLevel, r);
  if (code != msg::Ok && code != msg::Inconsistent && code != msg::NotEnoughVariation) return code;
  std::vector<std::string> headings;
  for (int c : columns) headings.push_back(t.Record(c).heading);
  text = fit::RegressionReport(r, t.Record(response).heading, headings, LoadRegressionWords(),
                               {numberFormat.decimals, numberFormat.width});
  return code;
}

void TBivWin::CmRegressionData() {
  std::vector<std::string> headings;
  for (int c = 0; c < Table().Cols(); ++c) headings.push_back(Table().Record(c).heading);
  int response = -1;
  std::vector<int> explanatory;
  TRegressDlg dlg(this, headings, &response, &explanatory, nullptr);
  if (dlg.Execute() != ui::kIdOk) return;
  std::string text;
  const MsgCode code =
      RegressionReport(response, explanatory.data(), static_cast<int>(explanatory.size()), text);
  // Any code, a perfect fit's too, is the message alone: the data window
  // keeps what it showed.
  if (code != msg::Ok) {
    ShowMsg(code);
    return;
  }
  TPreTextWin* out = DataWindow();
  if (!out) return;
  // The report's columns are padded with spaces: they line up only in a
  // fixed-pitch face.
  out->SetFontSlot(kPaddedReportSlot);
  out->SetCaption(ui::LoadString(kStrRegressionData) + " [" +
                  FileNamePart(FileName(), captionNoExtension) + "]");
  out->SetFileName(ui::LoadString(kStrRegression));
  out->SetText(text);
  out->Show();
  out->hidden = false;
  out->ClearModified();
}

void TBivWin::CeResiduals(ui::CommandEnabler& ce) {
  ce.Enable((std::int64_t{Table().Cols()} + 1) * Table().Rows() < MaxCells());
}

void TBivWin::CmResiduals() {
  std::vector<std::string> headings;
  for (int c = 0; c < Table().Cols(); ++c) headings.push_back(Table().Record(c).heading);
  int response = -1;
  std::vector<int> explanatory;
  std::string heading = ui::LoadString(kStrResid);
  TRegressDlg dlg(this, headings, &response, &explanatory, &heading);
  if (dlg.Execute() != ui::kIdOk) return;
  DataMatrix& t = Table();
  const int cols = t.Cols();
  // The command's enabler is not asked by a shortcut or a script.
  if (const MsgCode code = t.CheckShape(t.Rows(), std::int64_t{cols} + 1)) {
    ShowMsg(code);
    return;
  }
  std::vector<Real> residuals;
  const MsgCode code = fit::RegressionResiduals(t.Cells().data(), t.Rows(), cols, response,
                                                explanatory, residuals, nullptr);
  if (code != msg::Ok) {
    ShowMsg(code);
    return;
  }
  PushUndo(undo::InsertColumns, cols, cols);
  t.InsertColumns(cols, cols, residuals.data());
  t.Record(cols).heading = heading;
  DataChanged(true, true);
}

void TBivWin::CmCorrelations() {
  const DataMatrix& t = Table();
  if (t.Cols() > kMaxCorrelationColumns) return;
  std::vector<std::string> headings;
  for (int c = 0; c < t.Cols(); ++c) headings.push_back(t.Record(c).heading);
  std::vector<int> counts;
  const std::vector<Real> matrix =
      fit::CorrelationMatrix(t.Cells().data(), t.Rows(), t.Cols(), &counts);
  // Rows with an undefined cell are left out pair by pair: the report
  // then says how many rows each pair used.
  const std::string text =
      fit::CorrelationText(matrix, headings, numberFormat.decimals) +
      fit::CorrelationCountsText(counts, t.Rows(), headings, ui::LoadString(kStrObservations));
  const std::string caption = ui::LoadString(kStrCorrelationCoefficients) + " [" +
                              FileNamePart(FileName(), captionNoExtension) + "]";
  if (!CorrelationText) {
    CorrelationText = new TTextWin(this, caption, ui::LoadString(kStrCoefficients) + ".txt", "", 0);
    CorrelationText->SetAutoDelete(false);
    CorrelationText->Create();
  }
  CorrelationText->SetCaption(caption);
  CorrelationText->SetText(text);
  CorrelationText->Show();
  CorrelationText->hidden = false;
}

// ------------------------------------------------------------ derived columns

void TBivWin::EditColumnFormula(int column) {
  DataMatrix& t = Table();
  const int cols = t.Cols();
  if (column >= cols) return;
  // A running sum has no formula to edit.
  if (column >= 0 && !t.Record(column).formulaTree) return;
  if (column < 0) {
    if (const MsgCode code = t.CheckShape(t.Rows(), std::int64_t{cols} + 1)) {
      ShowMsg(code);
      return;
    }
  }
  ColumnRecord record = column < 0 ? TransformTemplate : t.Record(column);
  TTransDlg dlg(this, &record, cols, numberFormat.decimals, t.Lang());
  if (dlg.Execute() != ui::kIdOk) return;
  // The next Transform starts from what the user typed, kept or not.
  TransformTemplate = record;
  const int target = column < 0 ? cols : column;
  if (column < 0) {
    PushUndo(undo::AppendColumn2, cols, cols);
    t.InsertColumns(cols, cols, nullptr);
  } else {
    PushUndo(undo::Formula, column, column);
  }
  t.Record(target) = record;
  // Rows where the formula fails keep undefined cells; the column stays
  // (Undo takes it back) and the failure is said once the data have changed.
  const bool failed = RecalcColumn(target);
  // Columns computed from this one follow it.
  RecalcAll();
  DataChanged(true, column < 0);
  if (failed) ShowMsg(msg::CannotUnderstand);
}

void TBivWin::CmSumColumn() {
  std::string text = "1";
  if (InputOne(kStrInput, kStrSumWhichColumn, text, kSumChars) != ui::kIdOk) return;
  DataMatrix& t = Table();
  const int cols = t.Cols();
  const int b = ParseDecimalInt(text);
  if (b < 1 || b > cols) {
    ShowMsg(msg::OutOfBounds);
    return;
  }
  if (const MsgCode code = t.CheckShape(t.Rows(), std::int64_t{cols} + 1)) {
    ShowMsg(code);
    return;
  }
  PushUndo(undo::AppendColumn, cols, cols);
  t.InsertColumns(cols, cols, nullptr);
  ColumnRecord& rec = t.Record(cols);
  rec.heading = ui::LoadString(kStrSum) + " " + std::to_string(b);
  rec.sumSource = b - 1;
  RecalcColumn(cols);
  DataChanged(true, true);
}
