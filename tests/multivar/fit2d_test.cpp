// The functions of the 2-D plot driven through its commands and dialogs:
// fits against R (tests/fixtures/fitting/make_fitting_ref.R), median-median
// by its definition, refits on each plot's own rows and after a file is
// read, typed functions and deletion, prediction, interpolation, the
// residual column, the regression report and the best-fit line game.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/message_log.h"
#include "core/numbers.h"
#include "fitting/regression.h"
#include "framework/textwin.h"
#include "multivar/fit_dialogs.h"
#include "multivar/tbivwin.h"
#include "multivar/tscat2win.h"
#include "multivar_fixture.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/dc.h"
#include "platform/dialog.h"
#include "platform/resources.h"
#include "platform/testing.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace fit2d_test {

namespace {

using Values = std::vector<Real>;

using multivar_fixture::Message;

const Values& Ref(const std::string& key) {
  return multivar_fixture::ReferenceRow("fitting/fitting_ref.tsv", key);
}

// Answers each modal dialog in turn: controls set by id (combos and lists
// by index), then a button; what stays open is cancelled. Message boxes
// are a MessageLog's.
struct Dialogs {
  struct Answer {
    std::vector<std::pair<int, std::string>> set;
    int button = 1;
    std::function<void(ui::Dialog&)> also = nullptr;
  };
  explicit Dialogs(std::vector<Answer> answers) : answers_(std::move(answers)) {
    ui::Dialog::SetModalHook([this](ui::Dialog& d) {
      templates.push_back(d.Template().name);
      if (next_ >= answers_.size()) return d.ClickButton(2);
      const Answer& a = answers_[next_++];
      for (const auto& [id, text] : a.set) {
        ui::Control* c = d.GetItem(id);
        if (!c) continue;
        if (c->Kind() == ui::ControlKind::kListBox || c->Kind() == ui::ControlKind::kComboBox)
          c->SetSelIndex(std::stoi(text));
        else
          d.SetItemText(id, text);
      }
      if (a.also) a.also(d);
      d.ClickButton(a.button);
      if (!d.HasEnded()) d.ClickButton(2);
    });
  }
  ~Dialogs() { ui::Dialog::SetModalHook({}); }
  std::vector<std::string> templates;

 private:
  std::vector<Answer> answers_;
  std::size_t next_ = 0;
};

using multivar_fixture::Settle;

// A data window with the given columns and plot A of column 0 against the
// others.
struct Plot {
  explicit Plot(const std::vector<Values>& columns, const std::string& name = "fit.fma")
      : w(new TBivWin(nullptr, name)) {
    w->readFlag = false;
    w->writeFlag = false;
    w->Create();
    w->Show();
    w->MoveWindow(0, 0, 640, 420);
    Load(columns);
    Dialogs::Answer a{{{295, "0"}}};
    for (std::size_t c = 1; c < columns.size(); ++c) a.set.push_back({296, std::to_string(c)});
    Dialogs d({a});
    w->DispatchCommand(kCmScatter2First);
    Settle();
    p = w->PlotWindows[0];
  }
  void Load(const std::vector<Values>& columns) {
    const int rows = static_cast<int>(columns[0].size());
    const int cols = static_cast<int>(columns.size());
    Values cells;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) cells.push_back(columns[c][r]);
    w->Table().Assign(rows, cols, cells, {});
    w->Table().SetDefaultHeadings();
    w->DataChanged(true, true);
    w->modified = false;
  }
  ~Plot() {
    w->Destroy();
    delete w;
  }
  const EvalContext& Slot(int k) const { return p->Inventory->functions[k]; }
  int Count() const { return p->Inventory->functionCount; }
  TBivWin* w;
  TScat2Win* p = nullptr;
};

void ExpectClose(Real got, Real want, double rel, const std::string& what) {
  EXPECT_NEAR(static_cast<double>(got), static_cast<double>(want),
              rel * std::max(1.0, std::fabs(static_cast<double>(want))))
      << what;
}

Values Seq(int from, int to) {
  Values v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

}  // namespace

TEST(Fit2d, FitsThroughTheMenuAgreeWithR) {
  Plot t({Ref("trees.x"), Ref("trees.y")});
  ASSERT_NE(t.p, nullptr);
  MessageLog log;
  Real letters[18];
  std::copy(t.p->lang.Values, t.p->lang.Values + 18, letters);
  t.p->ExecuteMenuCommand(kCmLeastSquares);
  {
    Dialogs d({{{{211, "2"}}}});
    t.p->ExecuteMenuCommand(kCmTypePolynomial);
    EXPECT_EQ(d.templates.size(), 1u);
  }
  EXPECT_EQ(t.p->PolynomialDegree, 2);
  t.p->ExecuteMenuCommand(kCmLeastSquares);
  for (int cmd : {kCmTypePower, kCmTypeExponential, kCmTypeLogarithmic}) {
    t.p->ExecuteMenuCommand(cmd);
    t.p->ExecuteMenuCommand(kCmLeastSquares);
  }
  EXPECT_TRUE(log.messages.empty());
  ASSERT_EQ(t.Count(), 5);
  // Polynomials: coefficients of x^k, then R².
  for (int k = 1; k <= 2; ++k) {
    const Values& r = Ref("trees.poly" + std::to_string(k));
    for (int i = 0; i <= k; ++i) ExpectClose(t.Slot(k).coefficients[i], r[i], 1e-12, "poly");
    ExpectClose(t.Slot(k).rSquared, r[k + 1], 1e-12, "poly R2");
  }
  // The log fits store A = e^c0 (and B = e^c1 for the exponential); R²
  // in the data's own units.
  const Values& pw = Ref("trees.power");
  ExpectClose(t.Slot(3).coefficients[0], std::exp(pw[0]), 1e-12, "power A");
  ExpectClose(t.Slot(3).coefficients[1], pw[1], 1e-12, "power B");
  ExpectClose(t.Slot(3).rSquared, pw[2], 1e-12, "power R2");
  EXPECT_EQ(t.Slot(3).text.find("x^"), 7u) << t.Slot(3).text;
  const Values& ex = Ref("trees.exponential");
  ExpectClose(t.Slot(4).coefficients[0], std::exp(ex[0]), 1e-12, "exp A");
  ExpectClose(t.Slot(4).coefficients[1], std::exp(ex[1]), 1e-12, "exp B");
  ExpectClose(t.Slot(4).rSquared, ex[2], 1e-12, "exp R2");
  const Values& lg = Ref("trees.logarithmic");
  ExpectClose(t.Slot(5).coefficients[0], lg[0], 1e-12, "log A");
  ExpectClose(t.Slot(5).coefficients[1], lg[1], 1e-12, "log B");
  EXPECT_EQ(t.Slot(5).columnCode, 0 + 1024 * 1);
  // The fits leave the user's letters alone.
  for (int i = 1; i <= 17; ++i) EXPECT_EQ(t.p->lang.Values[i], letters[i]) << i;
  // The menu shows the chosen type and the polynomial's degree.
  EXPECT_EQ(t.p->FitType, fit::kLogarithmic);
}

TEST(Fit2d, CubicFarFromTheOriginKeepsItsDigits) {
  Plot t({Ref("offset.x"), Ref("offset.y")});
  Dialogs d({{{{211, "3"}}}});
  t.p->ExecuteMenuCommand(kCmTypePolynomial);
  t.p->ExecuteMenuCommand(kCmLeastSquares);
  ASSERT_EQ(t.Count(), 1);
  const Values& x = Ref("offset.x");
  const Values& want = Ref("offset.fitted3");
  for (std::size_t i = 0; i < x.size(); ++i) {
    Real y = 0;
    ASSERT_TRUE(t.p->EvaluateSlot(1, x[i], &y));
    ExpectClose(y, want[i], 1e-9, "fitted " + std::to_string(i));
  }
}

TEST(Fit2d, MedianMedianFollowsItsDefinition) {
  // x 1, 1, 2, 3, 3, 4: four runs, groups of 1, 2, 1 runs.
  Plot t({{1, 1, 2, 3, 3, 4}, {1, 3, 2, 7, 5, 9}});
  t.p->ExecuteMenuCommand(kCmMedianMedian);
  ASSERT_EQ(t.Count(), 1);
  // Summary points (1, 2), (x of the middle of 2, 3, 3 = 3, median of 2, 7,
  // 5 = 5), (4, 9): B = (9 - 2)/3, A = (2 + 5 + 9)/3 - B (1 + 3 + 4)/3.
  const Real b = Real(7) / 3, a = Real(16) / 3 - b * 8 / 3;
  ExpectClose(t.Slot(1).coefficients[1], b, 1e-15, "B");
  ExpectClose(t.Slot(1).coefficients[0], a, 1e-15, "A");
  EXPECT_LT(t.Slot(1).columnCode, 0);
  t.p->ExecuteMenuCommand(kCmMedianCoords);
  ASSERT_NE(t.p->MedianWindow, nullptr);
  EXPECT_EQ(t.p->MedianWindow->ReadControlText(),
            "x = 1.00000\r\ny = 2.00000\r\n\r\nx = 3.00000\r\ny = 5.00000\r\n\r\n"
            "x = 4.00000\r\ny = 9.00000\r\n\r\n");
  // Two distinct x: could not find.
  MessageLog log;
  t.Load({{1, 1, 2, 2}, {1, 2, 3, 4}});
  t.p = t.w->PlotWindows[0];
  t.p->ExecuteMenuCommand(kCmMedianMedian);
  EXPECT_EQ(log.messages, std::vector<std::string>{Message(msg::CouldNotFind)});
}

TEST(Fit2d, RefitsUseEachPlotsOwnRowsAndFollowEdits) {
  // Plot 1 (y = 2x) restricted to x < 4 after its fit; plot 2 (y = x²).
  Plot t({Seq(1, 6), {2, 4, 6, 8, 10, 13}, {1, 4, 9, 16, 25, 36}});
  ScatterInventory* inv = t.p->Inventory;
  inv->restrictionColumns[0] = 0;
  inv->lowerBounds[0] = 0;
  inv->upperBounds[0] = 4;
  t.p->SelectPlot(0, true);
  EXPECT_EQ(t.p->ActiveRows().size(), 3u);
  t.p->ExecuteMenuCommand(kCmLeastSquares);
  ASSERT_EQ(t.Count(), 1);
  ExpectClose(t.Slot(1).coefficients[1], 2, 1e-15, "slope on rows 1..3");
  // Plot 2 active: a refit of slot 1 still uses plot 1's own rows.
  t.p->SelectPlot(1, true);
  t.p->RefitAllFunctions(false);
  ExpectClose(t.Slot(1).coefficients[1], 2, 1e-15, "slope after refit");
  // An edit inside the restricted rows moves the line.
  t.w->Table().At(2, 1) = 8;  // (3, 8)
  t.w->CellChanged(2, 1);
  ExpectClose(t.Slot(1).coefficients[1], 3, 1e-14, "slope after the edit");
  // LaGrange counts the active rows: 6 rows of plot 2 give degree 5.
  t.p->SelectPlot(1, true);
  t.p->ExecuteMenuCommand(kCmLaGrange);
  ASSERT_EQ(t.Count(), 2);
  EXPECT_EQ(t.Slot(2).degree, 5);
  ExpectClose(t.Slot(2).rSquared, 1, 1e-12, "through every row");
}

TEST(Fit2d, LaGrangeTakesSeventeenActiveRowsNotEighteen) {
  Values x = Seq(1, 18), y;
  for (Real v : x) y.push_back(std::sin(v));
  Plot t({x, y});
  t.p->ExecuteMenuCommand(kCmLaGrange);
  EXPECT_EQ(t.Count(), 0);
  ScatterInventory* inv = t.p->Inventory;
  inv->restrictionColumns[0] = 0;
  inv->lowerBounds[0] = 0;
  inv->upperBounds[0] = 18;
  t.p->SelectPlot(0, true);
  t.p->ExecuteMenuCommand(kCmLaGrange);
  ASSERT_EQ(t.Count(), 1);
  EXPECT_EQ(t.Slot(1).degree, 16);
}

TEST(Fit2d, LaGrangeFarFromTheOriginIsRefusedWhenItsCoefficientsCannotHoldIt) {
  // The same six points at x = 0..5 and at x = 1e8 + 0..5: near the origin
  // the coefficients of x^k give the curve; far from it they are near 1e40
  // of both signs and their sum is noise.
  const Values y = {1000, 1003, 998, 1010, 1001, 995};
  for (Real offset : {Real(0), Real(1e8)}) {
    SCOPED_TRACE(static_cast<double>(offset));
    Values x;
    for (int k = 0; k < 6; ++k) x.push_back(offset + k);
    Plot t({x, y});
    MessageLog log;
    t.p->ExecuteMenuCommand(kCmLaGrange);
    if (offset == 0) {
      ASSERT_EQ(t.Count(), 1);
      EXPECT_TRUE(log.messages.empty());
      for (int k = 0; k < 6; ++k) {
        Real v = 0;
        ASSERT_TRUE(fit::EvaluateCurve(fit::kPolynomial, 5, t.Slot(1).coefficients, x[k], &v));
        ExpectClose(v, y[k], 1e-15, "expanded at row " + std::to_string(k));
      }
    } else {
      EXPECT_EQ(t.Count(), 0);
      EXPECT_EQ(log.messages, std::vector<std::string>{Message(msg::PositiveValue)});
    }
  }
}

TEST(Fit2d, ReadingAFileRefitsInFullPrecision) {
  const std::string path = Home() + "fits.fma";
  Values coefficients;
  {
    Plot t({Ref("trees.x"), Ref("trees.y")}, "fits.fma");
    t.p->numberFormat.decimals = 2;
    t.p->ExecuteMenuCommand(kCmLeastSquares);
    coefficients.assign(t.Slot(1).coefficients.begin(), t.Slot(1).coefficients.end());
    EXPECT_EQ(t.Slot(1).text, "5.07x - 36.94");
    t.w->SetFileName(path);
    ASSERT_TRUE(t.w->WriteFile());
  }
  Plot c({{1, 2}, {1, 2}}, "other.fma");
  c.w->SetFileName(path);
  ASSERT_LE(c.w->LoadFile(), 0);
  TScat2Win* p = c.w->PlotWindows[0];
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->Inventory->functionCount, 1);
  const EvalContext& slot = p->Inventory->functions[1];
  EXPECT_EQ(slot.text, "5.07x - 36.94");
  EXPECT_EQ(slot.coefficients[0], coefficients[0]);
  EXPECT_EQ(slot.coefficients[1], coefficients[1]);
  Real y = 0;
  ASSERT_TRUE(p->EvaluateSlot(1, 10, &y));
  ExpectClose(y, coefficients[0] + 10 * coefficients[1], 1e-15, "value at 10");
  std::filesystem::remove(path);
}

TEST(Fit2d, SlotsOfADamagedFileAreKeptAsTheirEquations) {
  Plot t({Seq(1, 6), {2, 4, 6, 8, 10, 12}});
  ScatterInventory* inv = t.p->Inventory;
  struct Bad {
    std::int32_t type, degree, code;
  };
  const Bad bad[] = {
      {5, 1, 1024}, {1, 1000, 1024}, {1, 3, -1024}, {2, 1, INT32_MIN}, {1, 1, 1023 + 1024 * 999}};
  for (const Bad& b : bad) {
    inv->AddFunction("2*x", nullptr);
    EvalContext& slot = inv->functions[inv->functionCount];
    slot.type = b.type;
    slot.degree = b.degree;
    slot.columnCode = b.code;
  }
  t.p->RecompileFunctions();
  t.p->RefitAllFunctions(true);
  for (int k = 1; k <= t.Count(); ++k) {
    Real y = 0;
    ASSERT_TRUE(t.p->EvaluateSlot(k, 3, &y)) << k;
    EXPECT_EQ(y, 6) << k;
  }
  ui::Bitmap bitmap(200, 150);
  ui::BitmapDC dc(bitmap);
  t.p->DrawPicture(dc);
}

TEST(Fit2d, TypedFunctionsAndDeletionKeepTheirColours) {
  Plot t({Seq(1, 6), {2, 4, 6, 8, 10, 12}});
  for (const char* f : {"1", "2", "3", "4", "5"}) {
    Dialogs d({{{{211, f}}}});
    t.p->ExecuteMenuCommand(kCmOtherFunction);
  }
  {
    MessageLog log;
    Dialogs d({{{{211, "2*("}}}});
    t.p->ExecuteMenuCommand(kCmOtherFunction);
    EXPECT_EQ(log.messages.size(), 1u);
  }
  ASSERT_EQ(t.Count(), 5);
  EXPECT_EQ(t.p->OtherText, "5");
  const std::int16_t c1 = t.Slot(1).colour, c4 = t.Slot(4).colour, c5 = t.Slot(5).colour;
  // Functions 2 and 3 go; 1, 4, 5 stay as 1, 2, 3 with their colours.
  {
    Dialogs d({{{{kIdFunctionList, "1"}, {kIdFunctionList, "2"}}}});
    t.p->ExecuteMenuCommand(kCmDeleteFunction);
    EXPECT_EQ(d.templates, std::vector<std::string>{"EQNDEL"});
  }
  ASSERT_EQ(t.Count(), 3);
  EXPECT_EQ(t.Slot(2).text, "4");
  EXPECT_EQ(t.Slot(1).colour, c1);
  EXPECT_EQ(t.Slot(2).colour, c4);
  EXPECT_EQ(t.Slot(3).colour, c5);
  // Ten functions: the eleventh is refused.
  MessageLog full;
  for (int i = 0; i < 7; ++i) t.p->ExecuteMenuCommand(kCmLeastSquares);
  ASSERT_EQ(t.Count(), 10);
  t.p->ExecuteMenuCommand(kCmLeastSquares);
  EXPECT_EQ(full.messages, std::vector<std::string>{Message(msg::DeleteEquations)});
}

TEST(Fit2d, PredictionDialogAgreesWithR) {
  Plot t({Ref("cars.data.speed"), Ref("cars.data.dist")});
  t.p->numberFormat.decimals = 10;
  t.p->ExecuteMenuCommand(kCmPrediction);
  TPredDlg* d = t.p->PredictionDialog.get();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->IsVisible());
  const Values& x0 = Ref("cars.x0");
  const Values& conf = Ref("cars.conf95");
  const Values& pred = Ref("cars.pred95");
  const auto read = [d](int id) { return std::stold(d->GetItemText(id)); };
  for (std::size_t i = 0; i < x0.size(); ++i) {
    d->SetItemText(211, FormatFixed(x0[i], 20, 15));
    d->ClickButton(kIdFind);
    ExpectClose(read(236), conf[3 * i], 1e-9, "estimate");
    ExpectClose(read(234), conf[3 * i + 1], 1e-9, "mean low");
    ExpectClose(read(235), conf[3 * i + 2], 1e-9, "mean high");
    ExpectClose(read(232), pred[3 * i + 1], 1e-9, "pred low");
    ExpectClose(read(233), pred[3 * i + 2], 1e-9, "pred high");
  }
  EXPECT_EQ(d->GetItemText(231), "0.95");
  // A typed x that does not evaluate says so and changes nothing.
  MessageLog log;
  d->SetItemText(211, "2*(");
  d->ClickButton(kIdFind);
  EXPECT_EQ(log.messages.size(), 1u);
  d->ClickButton(kIdHide);
  EXPECT_FALSE(d->IsVisible());
}

TEST(Fit2d, RegressionReportOfThePlotIsTheDataWindowsOnItsRows) {
  Plot t({Ref("cars.data.speed"), Ref("cars.data.dist")});
  t.p->ExecuteMenuCommand(kCmPlotRegression);
  ASSERT_NE(t.p->RegressionWindow, nullptr);
  t.w->numberFormat = t.p->numberFormat;
  std::string whole;
  const int x = 0;
  ASSERT_EQ(t.w->RegressionReport(1, &x, 1, whole), msg::Ok);
  EXPECT_EQ(t.p->RegressionWindow->ReadControlText(), whole);
  EXPECT_NE(whole.find("observations"), std::string::npos);
  // Two active rows: need more x-values.
  MessageLog log;
  ScatterInventory* inv = t.p->Inventory;
  inv->restrictionColumns[0] = 0;
  inv->lowerBounds[0] = 3;
  inv->upperBounds[0] = 5;
  t.p->SelectPlot(0, true);
  ASSERT_EQ(t.p->ActiveRows().size(), 2u);
  t.p->ExecuteMenuCommand(kCmPlotRegression);
  EXPECT_EQ(log.messages, std::vector<std::string>{Message(msg::NeedMoreX)});
}

TEST(Fit2d, APerfectLineShowsItsReportThenTheMessageAndEndsThePrediction) {
  // y = 1 + 2x at x = 1..6: s = 0, R^2 = 1, df 4, S_yy = 70; no interval
  // and no test can be had.
  Plot t({Seq(1, 6), {3, 5, 7, 9, 11, 13}});
  std::vector<std::string> messages;
  bool reportFirst = false;
  ui::SetMessageBoxHook([&](const std::string& text, const std::string&, unsigned) {
    if (messages.empty()) reportFirst = t.p->RegressionWindow && t.p->RegressionWindow->IsVisible();
    messages.push_back(text);
    // As the box does on a desktop: when it goes, the keyboard goes back to
    // the window that had it when it came, the plot (the report, shown just
    // before, had not got it yet).
    t.p->SetActive();
    ui::ProcessPendingEvents();
    return static_cast<int>(ui::kIdOk);
  });
  t.p->ExecuteMenuCommand(kCmPlotRegression);
  ASSERT_NE(t.p->RegressionWindow, nullptr);
  EXPECT_TRUE(reportFirst);
  // The report the user asked for is in front once the message is answered.
  ui::ProcessPendingEvents();
  EXPECT_TRUE(t.p->RegressionWindow->IsActive());
  EXPECT_FALSE(t.p->IsActive());
  const std::string text = t.p->RegressionWindow->ReadControlText();
  // The number after a label (from a position on).
  const auto value = [&](const std::string& label, std::size_t from = 0) {
    const std::size_t at = text.find(label, from);
    return at == std::string::npos ? -999.0 : std::stod(text.substr(at + label.size()));
  };
  const std::size_t coefficients = text.find("\ncoefficients\r\n");
  ASSERT_NE(coefficients, std::string::npos) << text;
  EXPECT_EQ(value("\n1:", coefficients), 1) << text;
  EXPECT_EQ(value(":", text.find("\n", text.find("\n1:", coefficients) + 1)), 2);
  EXPECT_EQ(value("standard error:"), 0);
  EXPECT_EQ(value("coeff of determination:"), 1);
  EXPECT_EQ(value("degrees of freedom:"), 4);
  EXPECT_EQ(value("total sum of squares:"), 70);
  EXPECT_EQ(value("sum of squared residuals:"), 0);
  EXPECT_EQ(text.find("prob("), std::string::npos) << text;
  t.p->ExecuteMenuCommand(kCmPrediction);
  EXPECT_EQ(t.p->PredictionDialog, nullptr);
  ui::SetMessageBoxHook({});
  EXPECT_EQ(messages, std::vector<std::string>(2, Message(msg::NotEnoughVariation)));
}

TEST(Fit2d, ResidualColumnHasEveryRowAndUndoes) {
  Plot t({Seq(1, 6), {2, 4, 6, 8, 10, 13}});
  ScatterInventory* inv = t.p->Inventory;
  inv->restrictionColumns[0] = 0;
  inv->lowerBounds[0] = 0;
  inv->upperBounds[0] = 4;
  t.p->SelectPlot(0, true);
  t.p->ExecuteMenuCommand(kCmLeastSquares);  // y = 2x on rows 1..3
  {
    Dialogs d({Dialogs::Answer{}});
    t.p->ExecuteMenuCommand(kCmPlotResiduals);
    EXPECT_EQ(d.templates, std::vector<std::string>{"RESIDNEW"});
  }
  ASSERT_EQ(t.w->Table().Cols(), 3);
  EXPECT_EQ(t.w->Table().Record(2).heading, "resid2");
  const Values want = {0, 0, 0, 0, 0, 1};
  for (int r = 0; r < 6; ++r)
    EXPECT_NEAR(static_cast<double>(t.w->Table().At(r, 2)), static_cast<double>(want[r]), 1e-14);
  EXPECT_TRUE(t.w->modified);
  t.w->DispatchCommand(kCmMatUndo);
  EXPECT_EQ(t.w->Table().Cols(), 2);
  // Cancel adds nothing.
  Dialogs d({{{}, 2}});
  t.w->PlotWindows[0]->ExecuteMenuCommand(kCmPlotResiduals);
  EXPECT_EQ(t.w->Table().Cols(), 2);
}

TEST(Fit2d, InterpolationFindsYAndSolvesForX) {
  Plot t({Seq(1, 6), {1, 4, 9, 16, 25, 36}});
  {
    Dialogs d({{{{211, "x*x"}}}});
    t.p->ExecuteMenuCommand(kCmOtherFunction);
  }
  std::string y, x, none;
  Dialogs d({{{{211, "3"}}, kIdFindY, [&](ui::Dialog& g) {
                g.ClickButton(kIdFindY);
                y = g.GetItemText(212);
                g.SetItemText(212, "2");
                g.ClickButton(kIdFindX);
                x = g.GetItemText(211);
                g.SetItemText(212, "-1");
                g.ClickButton(kIdFindX);
                none = g.GetItemText(211);
              }}});
  t.p->ExecuteMenuCommand(kCmInterpolate);
  EXPECT_EQ(y, "9.00000");
  ExpectClose(std::stold(x), std::sqrt(Real(2)), 1e-13, "root");
  EXPECT_EQ(none, "?");
}

TEST(Fit2d, BestFitGameKeepsRecordsAndSummary) {
  Plot t({Seq(1, 6), {2, 4, 6, 8, 10, 12}});
  t.p->ExecuteMenuCommand(kCmBestLook);
  TBestDlg* g = t.p->BestDialog.get();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->IsVisible());
  EXPECT_TRUE(t.p->BestFitActive);
  // The first line runs through the world window's centre along its
  // diagonal: slope height / width of the world window, not of the data.
  {
    const Point2 c = t.p->centre, h = t.p->halfWidths;
    const Real m = h.y / h.x;
    EXPECT_EQ(t.p->lang.Values[13], m);
    EXPECT_EQ(t.p->lang.Values[2], c.y - m * c.x);
    EXPECT_EQ(t.p->lang.LowerEnds[13], m - 1);
  }
  // Enter with the exact line: every sum is 0.
  g->SetItemText(211, "2");
  g->SetItemText(212, "0");
  g->CmOk();
  EXPECT_EQ(t.p->Best.sums[1], 0);
  g->ClickButton(kIdBestMode);
  EXPECT_EQ(g->mode, 2);
  // A slope beyond the range widens it; the bar stands at its end.
  g->SetItemText(211, "10");
  g->CmOk();
  EXPECT_EQ(t.p->lang.UpperEnds[13], 10);
  EXPECT_EQ(g->GetItem(kIdBarM)->GetPosition(), t.p->lang.SliderSteps);
  EXPECT_GT(t.p->BestSum, 0);
  const std::string summary = t.p->BestSummaryText();
  EXPECT_EQ(summary.substr(0, summary.find("\r\n")), "m = " + FormatFixed(2, 17, 15));
  EXPECT_NE(summary.find("sum of squared residuals = ?"), std::string::npos);
  t.p->ExecuteMenuCommand(kCmBestSummary);
  ASSERT_NE(t.p->BestSummaryWindow, nullptr);
  // Close ends the game and gives the user's letters back.
  g->ClickButton(kIdHide);
  EXPECT_FALSE(t.p->BestFitActive);
  EXPECT_EQ(t.p->lang.Values[13], 0);
  EXPECT_FALSE(g->IsVisible());
  // A restricted plot cannot play.
  MessageLog log;
  t.p->Inventory->restrictionColumns[0] = 0;
  t.p->ExecuteMenuCommand(kCmBestLook);
  EXPECT_EQ(log.messages, std::vector<std::string>{Message(msg::MustPlotWholeColumn)});
}

TEST(Fit2d, CloseBoxesHideTheTextWindowsThenThePlot) {
  Plot t({Seq(1, 6), {2, 4, 6, 8, 10, 13}});
  t.p->ExecuteMenuCommand(kCmPlotRegression);
  t.p->ExecuteMenuCommand(kCmMedianCoords);
  t.p->ExecuteMenuCommand(kCmPrediction);
  for (TTextWin* w : {t.p->RegressionWindow, t.p->MedianWindow}) {
    ASSERT_NE(w, nullptr);
    ui::SimulateCloseBox(w);
    Settle();
    EXPECT_FALSE(w->IsVisible());
  }
  ui::SimulateCloseBox(t.p);
  Settle();
  EXPECT_FALSE(t.p->IsVisible());
  EXPECT_FALSE(t.p->PredictionDialog->IsVisible());
}

// File > Print format and Ctrl+Shift+P open the print-format dialog as in
// the other graph windows; Escape keeps the old values.
TEST(Fit2d, PrintFormatFromTheMenuAndCtrlShiftP) {
  Plot t({Seq(1, 6), {2, 4, 6, 8, 10, 13}});
  EXPECT_TRUE(t.p->HasMenuItem(kCmPrintFormat));
  {
    Dialogs d({{{{211, "12.7"}}}});
    ui::SimulateKeyPress(t.p, 'P', true, true);
    Settle();
    EXPECT_EQ(d.templates, std::vector<std::string>{"PRNSPX2"});
  }
  EXPECT_NEAR(static_cast<double>(t.p->printSpecs.width), 5.0, 1e-12);
  {
    Dialogs d({{{{211, "2.54"}}, 2}});
    EXPECT_TRUE(t.p->ExecuteMenuCommand(kCmPrintFormat));
    EXPECT_EQ(d.templates.size(), 1u);
  }
  EXPECT_NEAR(static_cast<double>(t.p->printSpecs.width), 5.0, 1e-12);
}

// A typed function far too slow to draw: Q stops its curve, the picture
// says so, the next pictures leave it out until its text changes, and its
// residual column is refused rather than added with holes.
TEST(Fit2d, QStopsASlowCurveAndTheWindowStaysUsable) {
  Plot t({Seq(1, 6), {2, 4, 6, 8, 10, 12}});
  {
    Dialogs d({{{{211, "SUM(99999999,ITER(99999999,X+1))"}}}});
    t.p->ExecuteMenuCommand(kCmOtherFunction);
  }
  ASSERT_EQ(t.Count(), 1);
  ui::Bitmap bitmap(t.p->drawWidth, t.p->drawHeight);
  ui::BitmapDC dc(bitmap);
  ui::SimulateKeyPress(t.p, 'Q');
  t.p->DrawPicture(dc);
  EXPECT_TRUE(t.p->DrawingStopped);
  // No key now: the stopped curve is not evaluated again.
  t.p->DrawPicture(dc);
  EXPECT_TRUE(t.p->DrawingStopped);
  {
    MessageLog log;
    Dialogs d({Dialogs::Answer{}});
    ui::SimulateKeyPress(t.p, 'Q');
    t.p->ExecuteMenuCommand(kCmPlotResiduals);
    EXPECT_EQ(t.w->Table().Cols(), 2);
  }
  // A new text is drawn again.
  t.p->Inventory->functions[1].text = "2*X";
  t.p->RecompileFunctions();
  t.p->DrawPicture(dc);
  EXPECT_FALSE(t.p->DrawingStopped);
}

}  // namespace fit2d_test
