// The F window as a student uses it: its degrees of freedom, x range,
// calculator, the F test for two variances with its sample windows, and
// the one-way ANOVA example. Numbers are checked against R's pf, qf,
// var.test and anova(lm()) (tests/fixtures/probability/make_chisq_f_ref.R).
#include "probability/fwin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/message_log.h"
#include "cont_fixture.h"
#include "onevar/tuniwin.h"
#include "platform/app.h"
#include "platform/resources.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace fwin_test {

namespace {

using FWin = Open<TFDisWin>;

void SetDegrees(FWin& w, const std::string& m, const std::string& n) {
  ui::Dialog::SetModalHook([m, n](ui::Dialog& d) {
    d.SetItemText(211, m);
    d.SetItemText(212, n);
    d.ClickButton(1);
  });
  w->DispatchCommand(kCmEditParameters);
  ui::Dialog::SetModalHook({});
}

void SetDecimals(FWin& w, int d) {
  w->numberFormat.decimals = d;
  w->FormatChanged();
}

Real Num(const std::string& s) {
  return std::stold(s);
}

void ExpectShows(const std::string& text, Real want, const std::string& what) {
  EXPECT_NEAR(Num(text), want, 2e-12L * std::max<Real>(1, std::fabs(want))) << what;
}

// The question a sample window with the user's data asks before it is
// put away, answered "no" (nothing to save).
struct AnswerNo {
  AnswerNo() {
    ui::Dialog::SetModalHook([](ui::Dialog& d) { d.ClickButton(89); });
  }
  ~AnswerNo() { ui::Dialog::SetModalHook({}); }
};

void FillSample(TSampWin* s, const std::vector<Real>& values) {
  s->Table().Assign(static_cast<int>(values.size()), 1, values, {});
  s->Table().SetDefaultHeadings();
  s->DataChanged(true, true);
}

TEST(FDisWin, DegreesCaptionPeakAndRange) {
  MessageLog log;
  FWin w;
  EXPECT_GE(w->Degrees1, 3);
  EXPECT_LE(w->Degrees1, 12);
  EXPECT_GE(w->Degrees2, 3);
  EXPECT_LE(w->Degrees2, 12);
  SetDegrees(w, "1", "7");
  EXPECT_EQ(w->CaptionText, "F [1,7,x]");
  EXPECT_EQ(w->GetCaption(), "F [1,7,x]");
  EXPECT_EQ(w->PeakHeight, 1);
  // m = 2: the density at 0 is exp(K - ((2 + n)/2) ln n), which is 1.
  SetDegrees(w, "2", "9");
  EXPECT_NEAR(w->PeakHeight, std::exp(w->DensityConstant - 5.5L * std::log(9.0L)), 1e-15L);
  EXPECT_NEAR(w->PeakHeight, 1, 1e-15L);
  // The x range ends where the density falls below 10^-(decimals + 1).
  SetDegrees(w, "5", "10");
  EXPECT_EQ(w->XRangeLow, 0);
  EXPECT_LT(w->Density(w->XRangeHigh), 1e-6L);
  EXPECT_GE(w->Density(w->XRangeHigh / 1.25L), 1e-6L);
  const Real mu = 10.0L / 8, e = std::sqrt(2 * 13.0L / (6 * 5));
  EXPECT_NEAR(w->TableMin, 0, 0);
  EXPECT_NEAR(w->TableMax, mu + 3 * mu * e, 1e-15L);
  // n = 4 keeps the table's range.
  w->TableMin = 0.25L;
  SetDegrees(w, "5", "4");
  EXPECT_EQ(w->TableMin, 0.25L);
  EXPECT_EQ(w->ShadeLow, 1);
  EXPECT_EQ(w->ShadeHigh, 1.2L);
  EXPECT_TRUE(log.messages.empty());
}

TEST(FDisWin, ParameterEntryRefusalsKeepTheDegrees) {
  MessageLog log;
  FWin w;
  SetDegrees(w, "4", "6");
  struct Case {
    const char *m, *n;
    int code;
  };
  // Below 1 once rounded (0.3, and 0.5, which rounds to 0) is "positive
  // value?", which wins over "too large".
  for (const Case& c : {Case{"0.3", "5", 14}, Case{"4", "0.5", 14}, Case{"3000000000", "5", 20},
                        Case{"3000000000", "0.3", 14}, Case{"x", "5", -1}}) {
    log.messages.clear();
    SetDegrees(w, c.m, c.n);
    EXPECT_EQ(w->Degrees1, 4) << c.m;
    EXPECT_EQ(w->Degrees2, 6) << c.m;
    ASSERT_EQ(log.messages.size(), 1u) << c.m;
    if (c.code > 0) {
      EXPECT_EQ(log.messages[0], Msg(c.code)) << c.m;
    }
  }
  // Huge degrees are taken as typed (never replaced by others) and drawn.
  log.messages.clear();
  SetDegrees(w, "2000000000", "2000000000");
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(w->Degrees1, 2000000000);
  EXPECT_EQ(w->Degrees2, 2000000000);
  EXPECT_EQ(w->CaptionText, "F [2000000000,2000000000,x]");
  EXPECT_GT(w->XRangeHigh, 1);
  EXPECT_TRUE(std::isfinite(w->PeakHeight));
  w->RepaintPicture();
  ui::ProcessPendingEvents();
}

TEST(FDisWin, CalculatorMatchesR) {
  MessageLog log;
  FWin w;
  SetDecimals(w, 12);
  w->DispatchCommand(kCmFProbabilities);
  TFCalcDlg* c = w->CalcDlg.get();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetCaption(), "F calculations");
  struct Case {
    const char *m, *n, *x, *alpha;
    Real tail, critical;
  };
  for (const Case& t :
       {Case{"3", "7", "2", "0.05", 0.20269364248665084L, 4.3468313999078196L},
        Case{"1", "1", "0.5", "0.1", 0.60817344796939288L, 39.8634581890613973L},
        Case{"10", "4", "3.3", "0.01", 0.13057082268197523L, 14.5459008033233772L}}) {
    SetDegrees(w, t.m, t.n);
    c->SetItemText(211, t.x);
    c->ClickButton(kIdCalcProbability);
    ExpectShows(c->GetItemText(233), t.tail, std::string("tail ") + t.m);
    EXPECT_EQ(w->ShadeHigh, w->XRangeHigh);
    c->SetItemText(212, t.alpha);
    c->ClickButton(kIdCalcCritical);
    ExpectShows(c->GetItemText(234), t.critical, std::string("critical ") + t.m);
  }
  EXPECT_TRUE(log.messages.empty());
  EXPECT_NE(w->SummaryText().find("F calculations"), std::string::npos);
}

TEST(FDisWin, FTestOfTheDefaultsMatchesR) {
  MessageLog log;
  FWin w;
  SetDecimals(w, 12);
  w->DispatchCommand(kCmFTest);
  TFTestDlg* d = w->TestDlg.get();
  ASSERT_NE(d, nullptr);
  // Opened with the right-tailed test, unlogged; the curve takes (37, 29).
  ExpectShows(d->GetItemText(231), 3.65L / 1.88L, "F");
  ExpectShows(d->GetItemText(232), 0.03418167199640762L, "right");
  EXPECT_EQ(w->SummaryText(), "");
  EXPECT_EQ(w->CaptionText, "F [37,29,x]");
  EXPECT_NEAR(w->CriticalHigh, 1.81764397086217699L, 1e-11L);
  d->ClickButton(kIdTestLeft);
  ExpectShows(d->GetItemText(232), 0.96581832800359235L, "left");
  EXPECT_NEAR(w->CriticalLow, 0.56352459459630977L, 1e-11L);
  d->ClickButton(kIdTestTwo);
  ExpectShows(d->GetItemText(232), 0.06836334399281524L, "two");
  EXPECT_NEAR(w->CriticalLow, 0.50418486960184006L, 1e-11L);
  EXPECT_NEAR(w->CriticalHigh, 2.04362635912863944L, 1e-11L);
  EXPECT_NE(w->SummaryText().find("F-test for the equality of variances"), std::string::npos);
  EXPECT_TRUE(log.messages.empty());
  // Refusals: α' above 0.5 on two tails (1.2) and on one (0.6), a
  // variance of 0; the window keeps its degrees.
  d->SetItemText(215, "1.2");
  d->ClickButton(kIdTestTwo);
  d->SetItemText(215, "0.6");
  d->ClickButton(kIdTestRight);
  d->SetItemText(215, "0.05");
  d->SetItemText(212, "0");
  d->ClickButton(kIdTestRight);
  EXPECT_EQ(d->GetItemText(231), "?");
  ASSERT_EQ(log.messages.size(), 3u);
  EXPECT_EQ(log.messages[0], Msg(6));
  EXPECT_EQ(log.messages[1], Msg(6));
  EXPECT_EQ(log.messages[2], Msg(112));
  EXPECT_EQ(w->Degrees1, 37);
}

TEST(FDisWin, FTestOfTwoSamplesMatchesVarTest) {
  MessageLog log;
  AnswerNo no;
  FWin w;
  SetDecimals(w, 12);
  w->DispatchCommand(kCmFTest);
  TFTestDlg* d = w->TestDlg.get();
  d->SetItemText(213, "11");
  d->SetItemText(214, "6");
  d->ClickButton(272);
  d->ClickButton(273);
  TSampWin* s1 = w->SampleWindows[0];
  TSampWin* s2 = w->SampleWindows[1];
  ASSERT_NE(s1, nullptr);
  ASSERT_NE(s2, nullptr);
  EXPECT_EQ(d->GetItemText(213), "12");
  EXPECT_EQ(d->GetItemText(243), "sample size");
  FillSample(s1, {0.3, -1.2, 0.8, 2.1, -0.4, 0.9, -0.7, 1.5, 0.2, -1.9, 0.6, 1.1});
  FillSample(s2, {1.4, -0.2, 0.5, 0.1, -0.6, 0.9, 0.3});
  // var.test(x, y): F 2.953125 on (11, 6).
  struct Case {
    int button;
    Real p;
  };
  for (const Case& c :
       {Case{kIdTestTwo, 0.1953774140160176L}, Case{kIdTestLeft, 0.9023112929919912L},
        Case{kIdTestRight, 0.097688707008008802L}}) {
    d->ClickButton(c.button);
    ExpectShows(d->GetItemText(231), 2.953125L, "F");
    ExpectShows(d->GetItemText(232), c.p, "p");
  }
  EXPECT_EQ(w->CaptionText, "F [11,6,x]");
  // Sample 2 off: its fields are typed again, with its degrees.
  d->ClickButton(273);
  EXPECT_FALSE(s2->IsVisible());
  EXPECT_EQ(d->GetItemText(214), "6");
  EXPECT_EQ(d->GetItemText(244), "degrees");
  EXPECT_TRUE(s1->IsVisible());
  d->CmCancel();
  EXPECT_FALSE(s1->IsVisible());
  EXPECT_FALSE(d->IsDlgButtonChecked(272));
  EXPECT_TRUE(log.messages.empty());
}

TEST(FDisWin, AnovaExampleMatchesR) {
  FWin w;
  // Form A: one group per column, headed reds, greens, blues.
  ASSERT_EQ(w->ShowAnova(false), 0);
  TUniWinX* a = w->AnovaWindow;
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Table().Rows(), 6);
  EXPECT_EQ(a->Table().Cols(), 3);
  EXPECT_EQ(a->Table().Record(0).heading, "reds");
  EXPECT_EQ(a->Table().Record(2).heading, "blues");
  a->DispatchCommand(kCmAnovaBalanced);
  // anova(lm(value ~ group)): F 9.2647058823529402, p 0.0023987773293929092.
  EXPECT_NEAR(a->Anova.F, 9.2647058823529402360L, 1e-12L);
  EXPECT_NEAR(a->Anova.P, 0.0023987773293929092L, 1e-14L);
  // Form B: value and group number, the same analysis.
  ASSERT_EQ(w->ShowAnova(true), 0);
  EXPECT_EQ(w->AnovaWindow, a);
  EXPECT_EQ(a->Table().Rows(), 18);
  EXPECT_EQ(a->Table().Cols(), 2);
  EXPECT_NE(a->Table().Record(0).heading, "reds");
  a->DispatchCommand(kCmAnovaUnbalanced);
  EXPECT_NEAR(a->Anova.F, 9.2647058823529402360L, 1e-12L);
  EXPECT_NEAR(a->Anova.P, 0.0023987773293929092L, 1e-14L);
}

TEST(FDisWin, EveryHelpItemHasItsText) {
  FWin w;
  // File, Edit, Calc and Btns > Help.
  for (std::size_t i = 2; i <= 5; ++i)
    EXPECT_NE(ui::FindHelpText(w->helpNames[i]), nullptr) << w->helpNames[i];
}

}  // namespace

}  // namespace fwin_test
