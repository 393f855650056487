// The analyses of the one-variable data window: the chi-square tests and
// the one-way analysis of variance, each writing its report into its own
// text window.
#include <algorithm>

#include "core/filenames.h"
#include "core/pathtext.h"
#include "framework/string_ids.h"
#include "inference/chisquare.h"
#include "onevar/tuniwin.h"
#include "platform/resources.h"
#include "univariate/onevar_strings.h"

namespace {

constexpr int kStrChiSquare = 384;

std::string Load(int id) {
  return ui::LoadString(id);
}

}  // namespace

void TUniWin::CmNormalityTest() {
  ChiSquareResult result;
  // The test computes the statistics and the classes afresh; a failed step
  // stops it with its message, so no report rests on stale numbers.
  const MsgCode code =
      PearsonNormalityTest(TableCells(), Choice(), methods, grouping, Load, result);
  GroupCount = grouping.GroupCount;
  if (code > 0) {
    ShowMsg(code);
    return;
  }
  ShowReport(TestTextWin, Load(kStrNoname) + ".txt", MakeTitle(kStrChiSquare), result.Report);
}

void TUniWin::CmOneWayTable() {
  ChiSquareResult result;
  const MsgCode code = ChiSquareOneWay(TableCells(), Load, result);
  if (code > 0) {
    ShowMsg(code);
    return;
  }
  ShowReport(TestTextWin, Load(kStrNoname) + ".txt", MakeTitle(kStrChiSquare), result.Report);
}

void TUniWin::CmTwoWayTable() {
  ChiSquareResult result;
  const MsgCode code = ChiSquareTwoWay(TableCells(), Load, result);
  if (code > 0) {
    ShowMsg(code);
    return;
  }
  ShowReport(TestTextWin, Load(kStrNoname) + ".txt", MakeTitle(kStrChiSquare), result.Report);
}

void TUniWin::CeAnovaBalanced(ui::CommandEnabler& ce) {
  ce.Enable(Table().Rows() >= 2 && Table().Cols() >= 2 && Table().Cols() <= kMaxAnovaGroups);
}

void TUniWin::CeAnovaUnbalanced(ui::CommandEnabler& ce) {
  ce.Enable(Table().Cols() >= 2);
}

namespace {

// The analysis's report, boxes and intervals, then its warning.
void ShowAnova(TUniWin& w, std::vector<std::string> labels) {
  w.AnovaLabels = std::move(labels);
  const std::string text =
      AnovaReportText(w.Anova, w.AnovaLabels, PathAsText(FileNamePart(w.FileName(), true)), Load);
  w.ShowAnovaReport(text);
  if (w.SeeBoxplots) w.ShowAnovaBoxplots();
  if (w.SeeIntervals) w.ShowAnovaIntervals();
  if (w.Anova.Warning > 0) w.ShowMsg(w.Anova.Warning);
}

}  // namespace

void TUniWin::ShowAnovaReport(const std::string& text) {
  ShowReport(AnovaTextWin, Load(kStrNoname) + ".txt", MakeTitle(kStrAnova), text);
}

void TUniWin::CmAnovaBalanced() {
  // Every row of every column is a value of its group: the row restriction
  // and the grouped mode apply to neither the sums nor the boxes.
  if (Table().Cols() == 2) ShowMsg(msg::OnlyTwoGroups);
  AnovaRecord record;
  const MsgCode code = ComputeAnovaBalanced(TableCells(), methods, record);
  if (code > 0) {
    ShowMsg(code);
    return;
  }
  Anova = std::move(record);
  std::vector<std::string> labels;
  for (int c = 0; c < Anova.K; ++c) labels.push_back(Table().Record(c).heading);
  ShowAnova(*this, std::move(labels));
}

void TUniWin::CmAnovaUnbalanced() {
  AnovaRecord record;
  const MsgCode code = ComputeAnovaUnbalanced(TableCells(), methods, record);
  if (code > 0) {
    ShowMsg(code);
    return;
  }
  Anova = std::move(record);
  std::vector<std::string> labels;
  for (int g = 1; g <= Anova.K; ++g) labels.push_back(Load(kStrGroup) + " " + std::to_string(g));
  ShowAnova(*this, std::move(labels));
}
