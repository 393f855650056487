// The chi-square window as a student uses it: its degrees of freedom, x
// range, table and calculator, the test of a variance and the interval for
// a variance with their sample windows, and the example table. Numbers are
// checked against R's pchisq and qchisq by the formulas
// (tests/fixtures/probability/make_chisq_f_ref.R).
#include "probability/chiwin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/message_log.h"
#include "cont_fixture.h"
#include "core/window_slots.h"
#include "framework/textwin.h"
#include "graphics/recording_dc.h"
#include "onevar/tuniwin.h"
#include "platform/app.h"
#include "platform/resources.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace chiwin_test {

namespace {

using Chi = Open<TChiSWin>;

void SetDegrees(Chi& w, const std::string& k) {
  ui::Dialog::SetModalHook([k](ui::Dialog& d) {
    d.SetItemText(211, k);
    d.ClickButton(1);
  });
  w->DispatchCommand(kCmEditParameters);
  ui::Dialog::SetModalHook({});
}

void SetDecimals(Chi& w, int d) {
  w->numberFormat.decimals = d;
  w->FormatChanged();
}

Real Num(const std::string& s) {
  return std::stold(s);
}

// R's numbers are doubles; the window shows 12 decimals.
void ExpectShows(const std::string& text, Real want, const std::string& what) {
  EXPECT_NEAR(Num(text), want, 2e-12L * std::max<Real>(1, std::fabs(want))) << what;
}

const std::vector<Real> kSample = {0.3, -1.2, 0.8, 2.1, -0.4, 0.9, -0.7, 1.5, 0.2, -1.9, 0.6, 1.1};

// The data of a sample window replaced as a user's paste would.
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

TEST(ChiSWin, DegreesCaptionRangeAndTicks) {
  MessageLog log;
  Chi w;
  EXPECT_GE(w->Degrees1, 2);
  EXPECT_LE(w->Degrees1, 6);
  EXPECT_EQ(w->Tails, 2);
  SetDegrees(w, "1");
  EXPECT_EQ(w->CaptionText, "chi-square [1 , x]");
  EXPECT_EQ(w->GetCaption(), "chi-square [1 , x]");
  EXPECT_NEAR(w->XRangeLow, 1e-5L, 1e-18L);
  EXPECT_EQ(w->XRangeHigh, 23.5L);
  EXPECT_EQ(w->PeakHeight, 0.5L);
  EXPECT_EQ(w->tickInterval.x, 10);
  EXPECT_EQ(w->labelFrequency[0], 1);
  SetDegrees(w, "2");
  EXPECT_EQ(w->XRangeLow, 0);
  EXPECT_EQ(w->XRangeHigh, 23.5L);
  // k = 5: from the mode 3 outward by 1.2 until the density is 1e-7.
  SetDegrees(w, "5");
  EXPECT_LE(w->Density(w->XRangeHigh), 1e-7L);
  EXPECT_GT(w->Density(w->XRangeHigh / 1.2L), 1e-7L);
  EXPECT_NEAR(w->Mean, 5, 0);
  EXPECT_NEAR(w->StdDev, std::sqrt(10.0L), 1e-18L);
  // The peak is the density at the mode k - 2: x e^(-x/2) / (2^(5/2) Γ(5/2)).
  EXPECT_NEAR(w->PeakHeight,
              3 * std::sqrt(3.0L) * std::exp(-1.5L) / (3 * std::sqrt(2 * 3.14159265358979323846L)),
              1e-15L);
  // A new k shades from the mean + sd/2 to the mean + sd.
  EXPECT_NEAR(w->ShadeLow, 5 + std::sqrt(10.0L) / 2, 1e-15L);
  EXPECT_NEAR(w->ShadeHigh, 5 + std::sqrt(10.0L), 1e-15L);
  EXPECT_TRUE(log.messages.empty());
}

// At 1000 degrees of freedom the y labels ("0.0088") are wider than the
// places alone suggest: the axis stands far enough in that each label's box
// keeps two pixels to spare at the window's left edge (a glyph's rounded
// side reaches a pixel beyond its box), small window or large.
TEST(ChiSWin, YLabelsKeepClearOfTheLeftEdge) {
  Chi w;
  for (const char* k : {"1000", "5"}) {
    SetDegrees(w, k);
    for (const auto& [width, height] : {std::pair{360, 270}, {700, 500}}) {
      w->MoveWindow(0, 0, width, height);
      ui::ProcessPendingEvents();
      RecordingDC dc;
      dc.realFonts = true;
      w->DrawPicture(dc);
      int labels = 0;
      for (const auto& t : dc.texts) {
        labels += t.text.find('.') != std::string::npos;
        EXPECT_GE(RecordingDC::Box(t).left, 2) << k << " " << width << ": " << t.text;
      }
      EXPECT_GE(labels, 2) << k << " " << width;
    }
  }
}

TEST(ChiSWin, ParameterEntryRefusalsAndRepeats) {
  MessageLog log;
  Chi w;
  SetDegrees(w, "4");
  w->ShadeLow = 7;
  // 0.4 rounds to 0 degrees: refused like any k below 1.
  for (const char* bad : {"0.4", "-3", "3000000000", "(("}) SetDegrees(w, bad);
  EXPECT_EQ(w->Degrees1, 4);
  ASSERT_EQ(log.messages.size(), 4u);
  EXPECT_EQ(log.messages[0], Msg(14));
  EXPECT_EQ(log.messages[1], Msg(14));
  EXPECT_EQ(log.messages[2], Msg(20));
  // The same k again changes nothing and says nothing.
  SetDegrees(w, "4.2");
  EXPECT_EQ(w->ShadeLow, 7);
  EXPECT_EQ(log.messages.size(), 4u);
}

TEST(ChiSWin, TableIsTheUpperTail) {
  Chi w;
  SetDegrees(w, "2");
  SetDecimals(w, 12);
  w->TableMin = 0;
  w->TableMax = 10;
  w->TableSteps = 5;
  w->DispatchCommand(kCmContTable);
  ASSERT_NE(w->TableWindow, nullptr);
  const std::vector<std::string> lines = Lines(w->TableWindow->Text());
  ASSERT_EQ(lines.size(), 2u + 6u);
  for (int i = 0; i <= 5; ++i) {
    const std::string& row = lines[2 + i];
    // k = 2: P(X > x) = exp(-x/2), 1 at 0.
    EXPECT_NEAR(Num(row.substr(row.find_last_of(' ') + 1)), std::exp(-i), 1e-11) << row;
  }
}

// A few degrees of freedom start the table below 0, where no chi-square
// value lies: density 0 (R's dchisq) and tail 1 on each such row.
TEST(ChiSWin, TableRowsBelowZeroHaveNoDensity) {
  for (const char* k : {"1", "2", "3"}) {
    Chi w;
    // From other degrees: the same k again would change nothing.
    SetDegrees(w, "9");
    SetDegrees(w, k);
    ASSERT_LT(w->TableMin, 0) << k;
    w->DispatchCommand(kCmContTable);
    ASSERT_NE(w->TableWindow, nullptr);
    const std::vector<std::string> lines = Lines(w->TableWindow->Text());
    int below = 0;
    for (std::size_t i = 2; i < lines.size(); ++i) {
      std::istringstream row(lines[i]);
      Real x, density, tail;
      ASSERT_TRUE(row >> x >> density >> tail) << lines[i];
      if (x >= 0) continue;
      ++below;
      EXPECT_EQ(density, 0) << "k = " << k << ": " << lines[i];
      EXPECT_EQ(tail, 1) << "k = " << k << ": " << lines[i];
    }
    EXPECT_GT(below, 10) << k;
  }
}

TEST(ChiSWin, CalculatorMatchesR) {
  MessageLog log;
  Chi w;
  SetDecimals(w, 12);
  w->DispatchCommand(kCmChiProbabilities);
  TChiSDlg* c = w->CalcDlg.get();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetCaption(), "chi-square calculations");
  struct Case {
    const char *k, *x, *alpha;
    Real tail, critical;
  };
  for (const Case& t : {Case{"4", "3", "0.05", 0.55782540037107464L, 9.48772903678115398L},
                        Case{"12", "10.5", "0.01", 0.57218282122609065L, 26.21696730553585653L},
                        Case{"1", "0.7", "0.5", 0.40278369424647581L, 0.45493642311957283L}}) {
    SetDegrees(w, t.k);
    c->SetItemText(211, t.x);
    c->ClickButton(kIdCalcProbability);
    ExpectShows(c->GetItemText(233), t.tail, std::string("tail ") + t.k);
    EXPECT_EQ(w->Tails, 2);
    EXPECT_EQ(w->ShadeLow, Num(t.x));
    EXPECT_EQ(w->ShadeHigh, w->XRangeHigh);
    c->SetItemText(212, t.alpha);
    c->ClickButton(kIdCalcCritical);
    ExpectShows(c->GetItemText(234), t.critical, std::string("critical ") + t.k);
  }
  // x = 0: probability 1, shaded from 0 to the right end.
  c->SetItemText(211, "0");
  c->ClickButton(kIdCalcProbability);
  EXPECT_EQ(Num(c->GetItemText(233)), 1);
  EXPECT_EQ(w->ShadeLow, w->XRangeLow);
  EXPECT_TRUE(log.messages.empty());
  // Refusals: a negative x, a level of 0, and of 1 or more (no x has an
  // upper tail of 1).
  c->SetItemText(211, "-1");
  c->ClickButton(kIdCalcProbability);
  EXPECT_EQ(c->GetItemText(233), "?");
  for (const char* alpha : {"0", "1", "1.5"}) {
    c->SetItemText(212, alpha);
    c->ClickButton(kIdCalcCritical);
    EXPECT_EQ(c->GetItemText(234), "?") << alpha;
  }
  ASSERT_EQ(log.messages.size(), 4u);
  EXPECT_EQ(log.messages[0], Msg(17));
  EXPECT_EQ(log.messages[1], Msg(14));
  EXPECT_EQ(log.messages[2], Msg(17));
  const std::string summary = w->SummaryText();
  EXPECT_NE(summary.find("chi-square calculations"), std::string::npos);
}

TEST(ChiSWin, TestOfAVarianceMatchesR) {
  MessageLog log;
  Chi w;
  SetDecimals(w, 12);
  w->DispatchCommand(kCmChiTest);
  TChiTestDlg* d = w->TestDlg.get();
  ASSERT_NE(d, nullptr);
  // Opened with the right-tailed test of the defaults, logged nowhere; the
  // curve follows the test's 29 degrees of freedom.
  ExpectShows(d->GetItemText(231), 29 * 6.7L / 4.55L, "chi");
  ExpectShows(d->GetItemText(232), 0.048482609493958634L, "right");
  EXPECT_EQ(w->SummaryText(), "");
  EXPECT_EQ(w->Degrees1, 29);
  EXPECT_EQ(w->CaptionText, "chi-square [29 , x]");
  EXPECT_NEAR(w->CriticalHigh, 42.556967804292682445L, 1e-11L);
  d->ClickButton(kIdTestLeft);
  ExpectShows(d->GetItemText(232), 0.951517390506041338L, "left");
  EXPECT_NEAR(w->CriticalLow, 17.708366182824580193L, 1e-11L);
  EXPECT_EQ(w->ShadeLow, 0);
  d->CheckDlgButton(kIdSeeCritical, 1);
  d->ClickButton(kIdTestTwo);
  ExpectShows(d->GetItemText(232), 0.096965218987917268L, "two");
  EXPECT_NEAR(w->CriticalLow, 16.047071695364888200L, 1e-11L);
  EXPECT_NEAR(w->CriticalHigh, 45.722285804174532586L, 1e-11L);
  EXPECT_TRUE(w->ShowCritical);
  // Two tails shade beyond the observed value and the point with the same
  // upper tail on the other side.
  EXPECT_NEAR(w->ShadeHigh, 29 * 6.7L / 4.55L, 1e-15L);
  // Another case: σ² 2, s² 1.1, 7 degrees at 0.1.
  d->SetItemText(211, "2");
  d->SetItemText(212, "1.1");
  d->SetItemText(213, "7");
  d->SetItemText(214, "0.1");
  d->ClickButton(kIdTestRight);
  ExpectShows(d->GetItemText(231), 3.85L, "chi 2");
  ExpectShows(d->GetItemText(232), 0.79688338463474495L, "right 2");
  EXPECT_NEAR(w->CriticalHigh, 12.01703662378052861L, 1e-11L);
  EXPECT_EQ(w->Degrees1, 7);
  EXPECT_TRUE(log.messages.empty());
  const std::string summary = w->SummaryText();
  EXPECT_NE(summary.find("chi-squared test for variance"), std::string::npos);
}

TEST(ChiSWin, TestRefusalsLeaveTheWindowAlone) {
  MessageLog log;
  Chi w;
  w->DispatchCommand(kCmChiTest);
  TChiTestDlg* d = w->TestDlg.get();
  struct Case {
    int field;
    const char* text;
    int button;
    int code;
  };
  // A significance of 1 or more, or α/2 of 1 or more for two tails, has no
  // critical value; a variance of 0 does not vary; df below 1.
  for (const Case& c : {Case{214, "1", kIdTestRight, 17}, Case{214, "2.5", kIdTestTwo, 17},
                        Case{214, "0", kIdTestLeft, 14}, Case{212, "0", kIdTestRight, 112},
                        Case{211, "-1", kIdTestRight, 14}, Case{213, "0.4", kIdTestRight, 14}}) {
    for (const auto& [id, text] :
         {std::pair<int, const char*>{211, "4.55"}, {212, "6.7"}, {213, "29"}, {214, "0.05"}})
      d->SetItemText(id, text);
    log.messages.clear();
    const std::string before = w->SummaryText();
    d->SetItemText(c.field, c.text);
    d->ClickButton(c.button);
    EXPECT_EQ(d->GetItemText(231), "?") << c.text;
    EXPECT_EQ(d->GetItemText(232), "?") << c.text;
    ASSERT_EQ(log.messages.size(), 1u) << c.text;
    EXPECT_EQ(log.messages[0], Msg(c.code)) << c.text;
    EXPECT_EQ(w->Degrees1, 29) << c.text;
    EXPECT_EQ(w->SummaryText(), before) << c.text;
  }
}

TEST(ChiSWin, SampleWindowFeedsTheTest) {
  MessageLog log;
  AnswerNo no;
  Chi w;
  SetDecimals(w, 12);
  w->DispatchCommand(kCmChiTest);
  TChiTestDlg* d = w->TestDlg.get();
  d->SetItemText(211, "1");
  d->SetItemText(213, "11");
  d->ClickButton(kIdSampleBox);
  EXPECT_TRUE(d->IsDlgButtonChecked(kIdSampleBox));
  TSampWin* s = w->SampleWindows[kSampleChiTest];
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsVisible());
  // 12 values, the df field shows the sample size.
  EXPECT_EQ(s->Table().Rows() * s->Table().Cols(), 12);
  EXPECT_EQ(d->GetItemText(213), "12");
  EXPECT_EQ(d->GetItemText(241), "sample size");
  // The user's data: the test follows at once (unlogged).
  FillSample(s, kSample);
  ExpectShows(d->GetItemText(231), 14.60249999999999915L, "chi");
  ExpectShows(d->GetItemText(232), 0.20142727820763895L, "right");
  EXPECT_EQ(w->SummaryText(), "");
  d->ClickButton(kIdTestTwo);
  ExpectShows(d->GetItemText(232), 0.40285455641527790L, "two");
  EXPECT_NE(w->SummaryText(), "");
  // Off: the fields are the user's again with the degrees of freedom.
  d->ClickButton(kIdSampleBox);
  EXPECT_FALSE(d->IsDlgButtonChecked(kIdSampleBox));
  EXPECT_FALSE(s->IsVisible());
  EXPECT_EQ(d->GetItemText(213), "11");
  EXPECT_EQ(d->GetItemText(241), "degrees of freedom");
  // On again with the same inputs: the same data comes back.
  d->ClickButton(kIdSampleBox);
  EXPECT_TRUE(s->IsVisible());
  EXPECT_EQ(s->Table().At(3, 0), kSample[3]);
  // A sample whose statistics cannot be formed (no defined value) gives
  // its message and "?", never the last sample's result.
  const std::string before = w->SummaryText();
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  FillSample(s, {nan, nan, nan});
  EXPECT_EQ(d->GetItemText(231), "?");
  EXPECT_EQ(d->GetItemText(232), "?");
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(w->SummaryText(), before);
  log.messages.clear();
  FillSample(s, kSample);
  ExpectShows(d->GetItemText(231), 14.60249999999999915L, "chi again");
  // Closing the dialog hides the sample.
  d->CmCancel();
  EXPECT_FALSE(s->IsVisible());
  EXPECT_FALSE(d->IsVisible());
  EXPECT_TRUE(log.messages.empty());
}

TEST(ChiSWin, CloseWhileTheSampleIsEditedIsRefused) {
  MessageLog log;
  Chi w;
  w->DispatchCommand(kCmChiTest);
  TChiTestDlg* d = w->TestDlg.get();
  d->ClickButton(kIdSampleBox);
  TSampWin* s = w->SampleWindows[kSampleChiTest];
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetCaption(), "data1 [chi-square]");
  ui::ProcessPendingEvents();
  // While the cell editor is open the dialog stays, with its sample.
  bool editing = false;
  ui::Dialog::SetModalHook([&](ui::Dialog& editor) {
    editing = s->CellEditorOpen();
    d->CmCancel();
    editor.ClickButton(2);
  });
  s->EditCell(0, 0);
  ui::Dialog::SetModalHook({});
  EXPECT_TRUE(editing);
  EXPECT_TRUE(d->IsVisible());
  EXPECT_TRUE(s->IsVisible());
  EXPECT_TRUE(d->IsDlgButtonChecked(kIdSampleBox));
  EXPECT_EQ(log.messages, std::vector<std::string>{Msg(1)});
  // The owner closes with its sample on the screen.
  w.Close();
}

TEST(ChiSWin, SampleSizeIsBoundedAsInEverySampleWindow) {
  MessageLog log;
  Chi w;
  w->DispatchCommand(kCmChiTest);
  TChiTestDlg* d = w->TestDlg.get();
  // 10000 values fit a sample window, 10001 do not.
  d->SetItemText(213, "10000");
  d->ClickButton(kIdSampleBox);
  EXPECT_FALSE(d->IsDlgButtonChecked(kIdSampleBox));
  EXPECT_EQ(w->SampleWindows[kSampleChiTest], nullptr);
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0], Msg(20));
  d->SetItemText(213, "9999");
  d->ClickButton(kIdSampleBox);
  ASSERT_NE(w->SampleWindows[kSampleChiTest], nullptr);
  const DataMatrix& t = w->SampleWindows[kSampleChiTest]->Table();
  EXPECT_EQ(t.Rows() * t.Cols(), 10000);
  EXPECT_EQ(log.messages.size(), 1u);
}

TEST(ChiSWin, IntervalForAVarianceMatchesR) {
  MessageLog log;
  AnswerNo no;
  Chi w;
  SetDecimals(w, 12);
  w->DispatchCommand(kCmChiInterval);
  TChiIntDlg* d = w->IntervalDlg.get();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetItemText(212), "29");
  EXPECT_FALSE(d->GetItem(213)->IsVisible());
  d->ClickButton(kIdInterval);
  ExpectShows(d->GetItemText(231), 2.8859012116133682L, "low");
  ExpectShows(d->GetItemText(232), 8.2226840201700497L, "high");
  ASSERT_EQ(d->Intervals.size(), 1u);
  EXPECT_NEAR(d->Intervals[0].Median, 4.6565997047254495L, 1e-11L);
  ASSERT_NE(d->ConfWin, nullptr);
  EXPECT_TRUE(d->ConfWin->IsVisible());
  d->SetItemText(211, "0.8");
  d->SetItemText(212, "3");
  d->SetItemText(214, "0.9");
  d->ClickButton(kIdInterval);
  ExpectShows(d->GetItemText(231), 0.30711242025477592L, "low 2");
  ExpectShows(d->GetItemText(232), 6.82115991820684187L, "high 2");
  // From a sample: its variance and n - 1.
  d->ClickButton(kIdSampleBox);
  TSampWin* s = w->SampleWindows[kSampleChiInterval];
  ASSERT_NE(s, nullptr);
  FillSample(s, kSample);
  EXPECT_EQ(d->GetItemText(212), "12");
  d->SetItemText(214, "0.95");
  d->ClickButton(kIdInterval);
  ExpectShows(d->GetItemText(231), 0.66617094816326627L, "sample low");
  ExpectShows(d->GetItemText(232), 3.82690341047595695L, "sample high");
  EXPECT_TRUE(log.messages.empty());
  // A level of 1, the eleventh interval; Clear empties the list.
  d->SetItemText(214, "1");
  d->ClickButton(kIdInterval);
  EXPECT_EQ(d->GetItemText(231), "?");
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0], Msg(6));
  d->SetItemText(214, "0.9");
  for (int i = 3; i < 10; ++i) d->ClickButton(kIdInterval);
  EXPECT_EQ(d->Intervals.size(), 10u);
  d->ClickButton(kIdInterval);
  EXPECT_EQ(d->Intervals.size(), 10u);
  ASSERT_EQ(log.messages.size(), 2u);
  EXPECT_EQ(log.messages[1], Msg(4));
  d->ClickButton(kIdClear);
  EXPECT_TRUE(d->Intervals.empty());
  const std::string summary = w->SummaryText();
  EXPECT_NE(summary.find("chi-squared interval for variance"), std::string::npos);
  d->CmCancel();
  EXPECT_FALSE(s->IsVisible());
}

TEST(ChiSWin, AnalysisFillsOneDataWindowWithAnExampleTable) {
  Chi w;
  ASSERT_EQ(w->ShowAnalysis(false), 0);
  TUniWinX* a = w->AnalysisWindow;
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->IsVisible());
  EXPECT_EQ(a->Table().Rows(), 6);
  EXPECT_EQ(a->Table().Cols(), 2);
  EXPECT_EQ(a->Table().At(5, 1), 44);
  EXPECT_FALSE(a->modified);
  // Refilled in the same window with table B.
  ASSERT_EQ(w->ShowAnalysis(true), 0);
  EXPECT_EQ(w->AnalysisWindow, a);
  EXPECT_EQ(a->Table().Rows(), 3);
  EXPECT_EQ(a->Table().Cols(), 4);
  EXPECT_EQ(a->Table().At(2, 3), 20);
  // Its close box hides it; the next Analysis shows it again.
  a->EvClose();
  EXPECT_FALSE(a->IsVisible());
  w->DispatchCommand(kCmChiAnalysis);
  EXPECT_TRUE(a->IsVisible());
}

TEST(ChiSWin, EveryHelpItemHasItsText) {
  Chi w;
  // File, Edit, Calc and Btns > Help.
  for (std::size_t i = 2; i <= 5; ++i)
    EXPECT_NE(ui::FindHelpText(w->helpNames[i]), nullptr) << w->helpNames[i];
}

}  // namespace

}  // namespace chiwin_test
