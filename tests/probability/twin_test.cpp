// The Student t window as a student uses it: its caption, x range, table,
// the degrees of freedom and the calculator. Numbers are checked against
// R's pt and qt (tests/fixtures/probability/make_tdist_ref.R).
#include "probability/twin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/message_log.h"
#include "cont_fixture.h"
#include "framework/textwin.h"
#include "platform/app.h"
#include "platform/resources.h"

namespace {

using Stud = Open<TStudWin>;

// Through Edit > Parameter, as typed.
void SetDegrees(Stud& w, const std::string& nu) {
  ui::Dialog::SetModalHook([nu](ui::Dialog& d) {
    d.SetItemText(211, nu);
    d.ClickButton(1);
  });
  w->DispatchCommand(kCmEditParameters);
  ui::Dialog::SetModalHook({});
}

void SetDecimals(Stud& w, int d) {
  w->numberFormat.decimals = d;
  w->FormatChanged();
}

Real Num(const std::string& s) {
  return std::stold(s);
}

// Where the density C (1 + x²/ν)^(-(ν+1)/2) falls to 10^-(decimals+1).
Real Edge(Real nu, Real C, int decimals) {
  return std::sqrt(nu * (std::pow(C * std::pow(10.0L, decimals + 1), 2 / (nu + 1)) - 1));
}

TEST(StudWin, CaptionShowsWholeDegreesAsAnInteger) {
  Stud w;
  SetDegrees(w, "1");
  EXPECT_EQ(w->CaptionText, "Student [1,x]");
  SetDegrees(w, "2.5");
  EXPECT_EQ(w->CaptionText, "Student [2.50000,x]");
  EXPECT_EQ(w->GetCaption(), "Student [2.50000,x]");
  SetDegrees(w, "30.00001");
  EXPECT_EQ(w->CaptionText, "Student [30,x]");
}

TEST(StudWin, XRangeKeepsTheLastSpreadWhereTheDegreesHaveNone) {
  Stud w;
  const Real c1 = 1 / 3.14159265358979323846L;  // the Cauchy density at 0
  // ν = 1 after ν = 5: ν <= 2 has no standard deviation, so the window keeps
  // the one it had, √(5/3), and measures the range in it.
  SetDegrees(w, "5");
  SetDegrees(w, "1");
  EXPECT_NEAR(w->StdDev, std::sqrt(5.0L / 3), 1e-15);
  EXPECT_NEAR(w->XRangeHigh, Edge(1, c1, 5) * std::sqrt(5.0L / 3), 1e-6);
  EXPECT_NEAR(w->XRangeLow, -Edge(1, c1, 5) * std::sqrt(5.0L / 3), 1e-6);
  // ν = 3, then 1: x = 10^9 is clamped to the range's end, 564.18870 × √3
  // (mpmath: tests/fixtures/probability/student_range_ref.py).
  SetDegrees(w, "3");
  SetDegrees(w, "1");
  w->DispatchCommand(kCmStudProbabilities);
  ASSERT_NE(w->CalcDlg, nullptr);
  w->CalcDlg->SetItemText(211, "10^9");
  w->CalcDlg->ClickButton(kIdCalcProbability);
  EXPECT_NEAR(w->ShadeLow, 977.20348881457234L, 1e-9);
  EXPECT_EQ(w->ShadeLow, w->XRangeHigh);
  EXPECT_EQ(TStudWin::ViewHalfWidth(1), 10);
  // ν = 2.5: the range is scaled by the standard deviation √5.
  SetDegrees(w, "2.5");
  EXPECT_NEAR(w->StdDev, std::sqrt(5.0L), 1e-15);
  EXPECT_NEAR(w->DensityConstant, 0.36180872402956515L, 1e-15);
  EXPECT_NEAR(w->XRangeHigh, Edge(2.5L, 0.36180872402956515L, 5) * std::sqrt(5.0L), 1e-6);
}

TEST(StudWin, ParameterEntryRefusalsAndRepeats) {
  MessageLog log;
  Stud w;
  SetDegrees(w, "4");
  w->ShadeLow = 7;
  for (const char* bad : {"0.5", "-3", "1/0", "(("}) SetDegrees(w, bad);
  EXPECT_EQ(w->TDegrees, 4);
  ASSERT_EQ(log.messages.size(), 4u);
  EXPECT_EQ(log.messages[0], Msg(14));
  EXPECT_EQ(log.messages[1], Msg(14));
  // The same ν again changes nothing, not even the shading.
  SetDegrees(w, "4");
  EXPECT_EQ(w->ShadeLow, 7);
  // A new ν shades from half the old spread (√2 at ν = 4) to the spread.
  SetDegrees(w, "9");
  EXPECT_NEAR(w->ShadeLow, std::sqrt(2.0L) / 2, 1e-15);
  EXPECT_NEAR(w->ShadeHigh, std::sqrt(2.0L), 1e-15);
}

TEST(StudWin, TableIsTheDistributionFunction) {
  Stud w;
  SetDegrees(w, "2.5");
  SetDecimals(w, 12);
  ui::Dialog::SetModalHook([](ui::Dialog& d) {
    d.SetItemText(211, "-1");
    d.SetItemText(212, "1");
    d.SetItemText(213, "4");
    d.ClickButton(1);
  });
  w->DispatchCommand(kCmContRange);
  ui::Dialog::SetModalHook({});
  w->DispatchCommand(kCmContTable);
  ASSERT_NE(w->TableWindow, nullptr);
  const std::vector<std::string> lines = Lines(w->TableWindow->Text());
  ASSERT_EQ(lines.size(), 2u + 5u);
  EXPECT_NE(lines[0].find("cum. prob(x)"), std::string::npos);
  const Real ref[] = {0.20203051363913677L, 0.32884895993485741L, 0.5L, 0.67115104006514259L,
                      0.79796948636086329L};
  for (int i = 0; i < 5; ++i) {
    const std::string& row = lines[2 + i];
    EXPECT_NEAR(Num(row.substr(row.find_last_of(' ') + 1)), ref[i], 1e-9) << row;
  }
  // Over the whole range: the true distribution function, tiny at the
  // left end, never above 1.
  w->TableMin = w->XRangeLow;
  w->TableMax = w->XRangeHigh;
  w->DispatchCommand(kCmContTable);
  const std::vector<std::string> all = Lines(w->TableWindow->Text());
  EXPECT_LT(Num(all[2].substr(all[2].find_last_of(' ') + 1)), 1e-9);
  for (std::size_t i = 2; i < all.size(); ++i)
    EXPECT_LE(Num(all[i].substr(all[i].find_last_of(' ') + 1)), 1);
}

TEST(StudWin, CalculatorTailsAndCriticalValuesMatchR) {
  MessageLog log;
  Stud w;
  SetDecimals(w, 12);
  w->DispatchCommand(kCmStudProbabilities);
  TStudDlg* c = w->CalcDlg.get();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetItemText(212), "0.05");
  EXPECT_EQ(c->GetItemText(233), "");
  struct Tail {
    const char *nu, *x;
    Real upper;
  };
  for (const Tail& t :
       {Tail{"1", "1", 0.2499999999999997780L}, Tail{"2.5", "-1", 0.7979694863608632893L},
        Tail{"4", "2.7764451051977934", 0.025L}, Tail{"30", "0.5", 0.3103615024425636637L},
        Tail{"1", "150", 0.0021220344707168076L}, Tail{"3", "0", 0.5L}}) {
    SetDegrees(w, t.nu);
    c->SetItemText(211, t.x);
    c->ClickButton(kIdCalcProbability);
    EXPECT_NEAR(Num(c->GetItemText(233)), t.upper, 1e-10) << t.nu << " " << t.x;
    EXPECT_EQ(w->Tails, 2);
    EXPECT_EQ(w->ShadeHigh, w->XRangeHigh);
  }
  EXPECT_EQ(w->ShadeLow, 0);
  // Beyond the x range x is clamped to its end: the shading and the tail
  // (the Cauchy's 1/2 - atan(x)/pi) start there.
  SetDegrees(w, "1");
  c->SetItemText(211, "4000000");
  c->ClickButton(kIdCalcProbability);
  EXPECT_EQ(w->ShadeLow, w->XRangeHigh);
  ASSERT_LT(w->XRangeHigh, 4e6L);
  const Real edge = 0.5L - std::atan(w->XRangeHigh) / 3.14159265358979323846L;
  EXPECT_NEAR(Num(c->GetItemText(233)), edge, 1e-5L * edge);
  struct Crit {
    const char *nu, *alpha;
    Real t;
  };
  for (const Crit& k :
       {Crit{"1", "0.05", 6.3137515146750438L}, Crit{"2.5", "0.025", 3.5746548420036932L},
        Crit{"4", "0.01", 3.7469473879791964L}, Crit{"30", "0.5", 0}}) {
    SetDegrees(w, k.nu);
    c->SetItemText(212, k.alpha);
    w->ShowCritical = true;
    c->ClickButton(kIdCalcCritical);
    EXPECT_NEAR(Num(c->GetItemText(234)), k.t, 1e-9) << k.nu << " " << k.alpha;
    EXPECT_FALSE(w->ShowCritical);
  }
  EXPECT_TRUE(log.messages.empty());
  const std::string summary = w->SummaryText();
  EXPECT_NE(summary.find("Student calculations"), std::string::npos);
  EXPECT_NE(summary.find("t-value:"), std::string::npos);
  EXPECT_NE(summary.find("critical value:"), std::string::npos);
}

TEST(StudWin, CalculatorRefusesBadLevelsAndLogsNothing) {
  MessageLog log;
  Stud w;
  w->DispatchCommand(kCmStudProbabilities);
  TStudDlg* c = w->CalcDlg.get();
  for (const char* alpha : {"0", "1", "1.5"}) {
    c->SetItemText(212, alpha);
    c->ClickButton(kIdCalcCritical);
    EXPECT_EQ(c->GetItemText(234), "?") << alpha;
  }
  c->SetItemText(211, "((");
  c->ClickButton(kIdCalcProbability);
  EXPECT_EQ(c->GetItemText(233), "?");
  ASSERT_EQ(log.messages.size(), 4u);
  EXPECT_EQ(log.messages[0], Msg(14));
  EXPECT_EQ(log.messages[1], Msg(17));
  EXPECT_EQ(w->SummaryText(), "");
}

}  // namespace
