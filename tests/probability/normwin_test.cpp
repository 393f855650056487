// The normal window as a student uses it: its table, range, summary, the
// calculator, the Z tests and intervals with their sample-data windows,
// the grid dialog with the Greek scale, quantiles and the demonstration.
// Numbers are checked against closed forms (erfc), not against the window.
#include "probability/normwin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/message_log.h"
#include "cont_fixture.h"
#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/window_slots.h"
#include "framework/textwin.h"
#include "platform/app.h"
#include "platform/font.h"
#include "platform/metafile.h"
#include "platform/resources.h"

namespace {

using Norm = Open<TNormWin>;

void Answer(std::vector<std::pair<int, std::string>> edits, int button = 1) {
  ui::Dialog::SetModalHook([edits, button](ui::Dialog& d) {
    for (const auto& [id, text] : edits) d.SetItemText(id, text);
    d.ClickButton(button);
  });
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

Real Pnorm(Real z) {
  return std::erfc(-z / std::sqrt(Real(2))) / 2;
}

std::string F5(Real x) {
  std::string s = FormatFixed(x, 7, 5);
  return s.substr(s.find_first_not_of(' '));
}

}  // namespace

TEST(NormWin, DefaultWindowCaptionRangeAndTable) {
  Norm w;
  EXPECT_EQ(w->CaptionText, "Gauss [0.00000,1.00000,x]");
  // The title is the whole caption: its decimals are not cut as a file
  // name's extension would be.
  EXPECT_EQ(w->GetCaption(), w->CaptionText);
  // The density falls to 1e-6 at sqrt(2 ln(1e6 / sqrt(2 pi))).
  const Real edge = std::sqrt(2 * std::log(1e6L / std::sqrt(2 * Pi)));
  EXPECT_NEAR(w->XRangeHigh, edge, 1e-9);
  EXPECT_NEAR(w->XRangeLow, -edge, 1e-9);
  w->DispatchCommand(kCmContTable);
  ASSERT_NE(w->TableWindow, nullptr);
  const std::vector<std::string> lines = Lines(w->TableWindow->Text());
  ASSERT_EQ(lines.size(), 2u + 101u);  // heading, blank line, 101 rows
  EXPECT_NE(lines[0].find("cum. prob(x)"), std::string::npos);
  EXPECT_NE(lines.back().find("1.00000"), std::string::npos);
  EXPECT_NE(lines.back().find(F5(Pnorm(1))), std::string::npos);
}

TEST(NormWin, RangeOutsideItsBoundsChangesNothing) {
  MessageLog log;
  Norm w;
  struct Case {
    const char *lo, *hi, *steps;
  };
  for (const Case& c : {Case{"0", "0", "10"}, Case{"0", "1", "1001"}, Case{"-6", "1", "10"},
                        Case{"0", "9", "10"}}) {
    Answer({{211, c.lo}, {212, c.hi}, {213, c.steps}});
    w->DispatchCommand(kCmContRange);
    EXPECT_EQ(w->TableMin, 0) << c.lo;
    EXPECT_EQ(w->TableMax, 1) << c.hi;
    EXPECT_EQ(w->TableSteps, 100) << c.steps;
  }
  EXPECT_EQ(log.messages, std::vector<std::string>(4, Msg(17)));
  Answer({{211, "-1"}, {212, "SQRT(4)"}, {213, "4"}});
  w->DispatchCommand(kCmContRange);
  EXPECT_EQ(w->TableMax, 2);
  EXPECT_EQ(w->TableSteps, 4);
  ui::Dialog::SetModalHook({});
}

TEST(NormWin, ZTestOpensUnloggedThenLogsEachRunWithItsTail) {
  MessageLog log;
  Norm w;
  w->DispatchCommand(kCmContCalcFirst);  // Significance tests > Mean
  TZTestDlg* d = w->ZTestDlg.get();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetItemText(231), "0.00000");
  EXPECT_EQ(d->GetItemText(232), "0.50000");
  EXPECT_EQ(w->StdDev, 1);  // sigma / sqrt(n) = 10 / 10
  EXPECT_EQ(w->SummaryText(), "");
  d->ClickButton(kIdTestTwo);
  d->ClickButton(kIdTestLeft);
  const std::vector<std::string> lines = Lines(w->SummaryText());
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[0], "Z-test for one mean [two-tail]");
  EXPECT_EQ(w->Tails, 1);
  const std::string second = "Z-test for one mean [left-tail]";
  const auto at = std::find(lines.begin(), lines.end(), second);
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at - 1), std::string(second.size() + 5 + 7, '-'));
  // A level of 0 is refused and shows "?"; 1e-13 is taken.
  d->SetItemText(215, "0");
  d->ClickButton(kIdTestLeft);
  EXPECT_EQ(d->GetItemText(231), "?");
  EXPECT_EQ(log.messages, std::vector<std::string>{Msg(14)});
  d->SetItemText(215, "10^(-13)");
  d->ClickButton(kIdTestLeft);
  EXPECT_EQ(d->GetItemText(231), "0.00000");
  EXPECT_EQ(Count(w->SummaryText(), "Z-test for one mean"), 3);
}

TEST(NormWin, ProportionTestsMatchTheFormulaAndTakeAllSuccesses) {
  MessageLog log;
  Norm w;
  w->DispatchCommand(kCmContCalcFirst + 1);  // Proportion
  TPropDlg* d = w->PropDlg.get();
  ASSERT_NE(d, nullptr);
  const Real z = (231.0L / 495 - 0.5L) / std::sqrt(0.25L / 495);
  EXPECT_EQ(d->GetItemText(232), F5(z));
  d->ClickButton(kIdTestRight);
  EXPECT_EQ(d->GetItemText(233), F5(1 - Pnorm(z)));
  d->SetItemText(212, "495");
  d->ClickButton(kIdTestLeft);
  EXPECT_EQ(d->GetItemText(231), "1.00000");
  EXPECT_TRUE(log.messages.empty());
  // Opening the two-proportion test closes this one.
  w->DispatchCommand(kCmContCalcFirst + 3);
  EXPECT_FALSE(d->IsVisible());
  // With two samples a size must exceed its successes: one short of all
  // successes is a sample (with the rule-of-5 warning), all successes not.
  TProp2Dlg* d2 = w->Prop2Dlg.get();
  d2->SetItemText(212, "377");
  d2->ClickButton(kIdTestLeft);
  EXPECT_NE(d2->GetItemText(234), "?");
  d2->SetItemText(212, "378");
  d2->ClickButton(kIdTestLeft);
  EXPECT_EQ(d2->GetItemText(234), "?");
  EXPECT_EQ(log.messages, (std::vector<std::string>{Msg(113), Msg(6)}));
}

TEST(NormWin, IntervalListHoldsTenAndClearEmptiesIt) {
  MessageLog log;
  Norm w;
  w->DispatchCommand(kCmContCalcFirst + 5);  // Confidence intervals > Proportion
  TSuccDlg* d = w->Succ1Dlg.get();
  ASSERT_NE(d, nullptr);
  for (int i = 0; i < 10; ++i) d->ClickButton(kIdInterval);
  ASSERT_NE(d->ConfWin, nullptr);
  EXPECT_EQ(d->ConfWin->BoxCount, 10);
  EXPECT_TRUE(log.messages.empty());
  d->ClickButton(kIdInterval);
  EXPECT_EQ(d->GetItemText(231), "?");
  EXPECT_EQ(log.messages, std::vector<std::string>{Msg(4)});
  EXPECT_EQ(d->ConfWin->BoxCount, 10);
  EXPECT_EQ(Count(w->SummaryText(), "Z-interval for one proportion"), 10);
  d->ClickButton(kIdClear);
  EXPECT_FALSE(d->ConfWin->IsVisible());
  // All successes are refused; none give the zero-width interval with the
  // rule-of-5 warning.
  d->SetItemText(211, "495");
  d->ClickButton(kIdInterval);
  EXPECT_EQ(log.messages.back(), Msg(6));
  EXPECT_FALSE(d->ConfWin->IsVisible());
  d->SetItemText(211, "0");
  d->ClickButton(kIdInterval);
  EXPECT_EQ(d->ConfWin->BoxCount, 1);
  EXPECT_EQ(d->GetItemText(232), "0.00000");
  EXPECT_EQ(log.messages.back(), Msg(113));
}

TEST(NormWin, MeanIntervalsMatchTheFormulaAndTwoMeansKeepZeroInView) {
  Norm w;
  w->DispatchCommand(kCmContCalcFirst + 6);  // Mean
  TConfDlg* d = w->ZIntDlg.get();
  d->ClickButton(kIdInterval);
  const Real half = 1.959963984540054L * 3.46L / 9;
  EXPECT_EQ(d->GetItemText(231), F5(12.34L - half));
  EXPECT_EQ(d->GetItemText(232), F5(12.34L + half));
  d->SetItemText(212, "0");
  MessageLog log;
  d->ClickButton(kIdInterval);
  EXPECT_EQ(log.messages, std::vector<std::string>{Msg(112)});
  w->DispatchCommand(kCmContCalcFirst + 7);  // Two means
  EXPECT_FALSE(d->IsVisible());
  TConf2Dlg* d2 = w->Z2IntDlg.get();
  d2->ClickButton(kIdInterval);
  ASSERT_NE(d2->ConfWin, nullptr);
  EXPECT_GT(d2->Low, 0);
  EXPECT_LE(d2->ConfWin->DataRect[0].x, 0);
}

TEST(NormWin, SampleWindowFeedsTheTestAndRerunsItUnlogged) {
  MessageLog log;
  Norm w;
  w->DispatchCommand(kCmContCalcFirst);
  TZTestDlg* d = w->ZTestDlg.get();
  d->SetItemText(214, "12");
  d->ClickButton(kIdSampleBox);
  TSampWin* s = w->SampleWindows[kSampleZTest];
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsVisible());
  EXPECT_EQ(s->Table().Rows(), 4);
  EXPECT_EQ(s->Table().Cols(), 3);
  EXPECT_EQ(s->GetCaption(), "data1 [1-mean]");
  EXPECT_EQ(w->SummaryText(), "");
  // A typed cell reruns the test with the sample's mean at full precision.
  s->Table().EditCell(0, 0, 1000, 0);
  s->CellChanged(0, 0);
  ASSERT_EQ(s->ComputeSummaryStats(), 0);
  const Real z = s->Stats().Mean / (10 / std::sqrt(Real(12)));
  EXPECT_EQ(d->GetItemText(231), F5(z));
  EXPECT_EQ(w->SummaryText(), "");
  // Put away and checked again with the same values: the same data.
  d->ClickButton(kIdSampleBox);
  EXPECT_FALSE(s->IsVisible());
  d->ClickButton(kIdSampleBox);
  EXPECT_TRUE(s->IsVisible());
  EXPECT_EQ(s->Table().Rows(), 4);
  EXPECT_EQ(s->GetCaption(), "data1 [1-mean]");
  // A new size: a new sample, 13 x 1.
  d->ClickButton(kIdSampleBox);
  d->SetItemText(214, "13");
  d->ClickButton(kIdSampleBox);
  EXPECT_EQ(s->Table().Rows(), 13);
  EXPECT_EQ(s->GetCaption(), "data2 [1-mean]");
  EXPECT_TRUE(log.messages.empty());
}

TEST(NormWin, SampleBoxRefusals) {
  MessageLog log;
  Norm w;
  w->DispatchCommand(kCmContCalcFirst);
  TZTestDlg* d = w->ZTestDlg.get();
  for (const char* n : {"10001", "0"}) {
    d->SetItemText(214, n);
    d->ClickButton(kIdSampleBox);
    EXPECT_FALSE(d->IsDlgButtonChecked(kIdSampleBox)) << n;
  }
  // Four free slots are not enough for a new sample window.
  const WindowSlotTable saved = WindowSlots;
  int free = CountFreeSlots();
  for (auto& s : WindowSlots)
    if (s < 1 && free > 4) s = kSlotWindow, --free;
  d->SetItemText(214, "100");
  d->ClickButton(kIdSampleBox);
  EXPECT_FALSE(d->IsDlgButtonChecked(kIdSampleBox));
  EXPECT_EQ(w->SampleWindows[kSampleZTest], nullptr);
  WindowSlots = saved;
  EXPECT_EQ(log.messages, (std::vector<std::string>{Msg(20), Msg(114), Msg(27)}));
}

TEST(NormWin, IntervalSampleCancelHidesItAndFreesItsFields) {
  MessageLog log;
  Norm w;
  w->DispatchCommand(kCmContCalcFirst + 7);  // Two means
  TConf2Dlg* d = w->Z2IntDlg.get();
  d->ClickButton(kIdSampleBox);
  TSampWin* s = w->SampleWindows[kSampleZ2Int1];
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Table().Rows() * s->Table().Cols(), 10);
  EXPECT_EQ(s->GetCaption(), "data1 [2-mean(1)]");
  EXPECT_EQ(w->SampleWindows[kSampleZ2Int2], nullptr);
  // Cancel puts the sample away and frees its fields.
  d->CmCancel();
  EXPECT_FALSE(s->IsVisible());
  EXPECT_FALSE(d->IsDlgButtonChecked(kIdSampleBox));
  EXPECT_FALSE(d->Samples.On(0));
  // Checked again with the fields as they show: the same sample is back
  // (not a new draw) and feeds the interval.
  d->ClickButton(kIdSampleBox);
  EXPECT_TRUE(s->IsVisible());
  EXPECT_EQ(s->GetCaption(), "data1 [2-mean(1)]");
  EXPECT_TRUE(d->Samples.On(0));
  EXPECT_TRUE(log.messages.empty());
}

TEST(NormWin, OwnerClosesWhileItsSampleIsEdited) {
  MessageLog log;
  Norm w;
  w->DispatchCommand(kCmContCalcFirst + 2);  // Two means
  TZ2TestDlg* d = w->Z2TestDlg.get();
  d->ClickButton(kIdSampleBox2);
  TSampWin* s = w->SampleWindows[kSampleZ2Test2];
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetCaption(), "data1 [2-mean (2)]");
  ui::ProcessPendingEvents();
  // While the cell editor is open, unchecking is refused.
  bool editing = false;
  ui::Dialog::SetModalHook([&](ui::Dialog& editor) {
    editing = s->CellEditorOpen();
    d->ClickButton(kIdSampleBox2);
    editor.ClickButton(2);
  });
  s->EditCell(0, 0);
  ui::Dialog::SetModalHook({});
  EXPECT_TRUE(editing);
  EXPECT_TRUE(d->IsDlgButtonChecked(kIdSampleBox2));
  EXPECT_EQ(log.messages, std::vector<std::string>{Msg(1)});
  // The owner closes with its sample on the screen.
  w.Close();
}

TEST(NormWin, GridDialogPassesOverOutOfRangeValuesAndAlignsTheGreekScale) {
  MessageLog log;
  Norm w;
  Answer({{211, "3"}, {212, "2"}});
  w->DispatchCommand(kCmEditParameters);
  ui::Dialog::SetModalHook({});
  w->DispatchCommand(320);
  TContGridDlg* g = w->GridDlg.get();
  ASSERT_NE(g, nullptr);
  // A value outside its range is passed over without a message; the valid
  // field beside it (places 3, then 4, 3, ...) still applies.
  const auto length = w->tickLength;
  const auto interval = w->tickInterval;
  const auto frequency = w->labelFrequency;
  const int yPlaces = w->labelPlaces[1];
  struct Bad {
    int id;
    const char* text;
  };
  int places = 3;
  for (const Bad& b : {Bad{211, "0.2"}, Bad{211, "98"}, Bad{212, "0"}, Bad{215, "-1"},
                       Bad{214, "0"}, Bad{217, "99"}, Bad{214, "2.5"}, Bad{216, "10"}}) {
    g->Fill();
    g->SetItemText(b.id, b.text);
    g->SetItemText(213, std::to_string(places));
    g->ClickButton(kIdApply);
    EXPECT_EQ(w->labelPlaces[0], places) << b.id << " " << b.text;
    places = 7 - places;  // 3, 4, 3, ...
  }
  EXPECT_EQ(w->tickLength, length);
  EXPECT_EQ(w->tickInterval.x, interval.x);
  EXPECT_EQ(w->tickInterval.y, interval.y);
  EXPECT_EQ(w->labelFrequency, frequency);
  EXPECT_EQ(w->labelPlaces[1], yPlaces);
  EXPECT_EQ(g->GetItemText(216), std::to_string(yPlaces)) << "ShowPlaces shows what it kept";
  EXPECT_TRUE(log.messages.empty()) << log.messages[0];
  // A text that is no number is said and changes nothing.
  g->SetItemText(212, "((");
  g->SetItemText(213, "1");
  g->ClickButton(kIdApply);
  EXPECT_EQ(w->labelPlaces[0], 7 - places);
  EXPECT_EQ(log.messages.size(), 1u);
  g->Fill();
  g->SetItemText(211, "1");
  g->CheckDlgButton(277, 1);
  g->ClickButton(kIdApply);
  EXPECT_TRUE(w->GreekScale);
  EXPECT_EQ(w->tickInterval.x, 2);
  EXPECT_EQ(w->tickOrigin.x, 3);
  EXPECT_EQ(w->GreekLabel(3 - 4), std::string("m-2s"));
  EXPECT_EQ(w->GreekLabel(5), std::string("m+s"));
}

TEST(NormWin, ExtremeSpreadsDrawAndGreekCodesAreChecked) {
  MessageLog log;
  Norm w;
  for (const char* sd : {"3*10^11", "10^(-12)"}) {
    Answer({{211, "0"}, {212, sd}});
    w->DispatchCommand(kCmEditParameters);
    w->RepaintPicture();
    w->UpdateWindow();
    EXPECT_GT(w->tickInterval.y, 0) << sd;
  }
  Answer({{211, "0"}, {212, "115"}});
  w->DispatchCommand(kCmNormGreekCodes);
  Answer({{211, "109"}, {212, "256"}});
  w->DispatchCommand(kCmNormGreekCodes);
  ui::Dialog::SetModalHook({});
  EXPECT_EQ(log.messages, (std::vector<std::string>{Msg(6), Msg(20)}));
  EXPECT_EQ(w->distCharCodes[0], 109);
}

TEST(NormWin, QuantilesAndCalculator) {
  MessageLog log;
  Norm w;
  Answer({{211, "2"}});
  w->DispatchCommand(kCmNormQuantiles);
  std::vector<std::string> lines = Lines(w->TableWindow->Text());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "  1       0.00000");
  Answer({{211, "301"}});
  w->DispatchCommand(kCmNormQuantiles);
  ui::Dialog::SetModalHook({});
  EXPECT_EQ(log.messages, std::vector<std::string>{Msg(17)});
  w->DispatchCommand(kCmNormProbabilities);
  TNormDlg* c = w->NormDlg.get();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetItemText(212), "0.05");
  c->SetItemText(211, "-9");
  c->SetItemText(213, "1");
  c->ClickButton(kIdCalcProbability);
  EXPECT_EQ(c->GetItemText(233), F5(Pnorm(1) - Pnorm(-9)));
  EXPECT_EQ(w->ShadeLow, w->XRangeLow);  // shaded from the range's end
  EXPECT_NE(w->SummaryText().find("low value:           -9.00000"), std::string::npos);
  c->ClickButton(kIdCalcCritical);
  EXPECT_EQ(c->GetItemText(234), "1.64485");
}

TEST(NormWin, FullSummaryKeepsItsTextAndSaysSo) {
  MessageLog log;
  Norm w;
  const std::string full(63990, 'x');
  w->DataWindow()->SetText(full);
  w->DispatchCommand(kCmContCalcFirst + 1);
  w->PropDlg->ClickButton(kIdTestLeft);
  w->PropDlg->ClickButton(kIdTestLeft);
  EXPECT_EQ(w->SummaryText(), full);
  EXPECT_EQ(log.messages, std::vector<std::string>{Msg(4)});
}

// What a picture of the window shows: its texts with their boxes, and the
// points of its curves (the polylines in the curve colours).
struct Picture {
  struct Label {
    std::string text;
    ui::Rect box;
  };
  std::vector<Label> labels;
  std::vector<ui::Point> curve;
};

Picture Draw(TNormWin& w) {
  ui::RecordingDC dc({w.drawWidth, w.drawHeight});
  w.DrawPicture(dc);
  Picture p;
  ui::Font font;
  ui::Color pen{};
  for (const ui::MetaRecord& r : dc.Picture().Records()) {
    if (r.op == ui::MetaOp::SelectFont) font = r.font;
    if (r.op == ui::MetaOp::SelectPen) pen = r.pen.color;
    if (r.op == ui::MetaOp::TextOut) {
      const ui::Size e = ui::GetTextExtent(font, r.text);
      p.labels.push_back({r.text, {r.v[0], r.v[1], r.v[0] + e.cx, r.v[1] + e.cy}});
    }
    if (r.op == ui::MetaOp::Polyline &&
        (pen == w.RoleColor(kRoleCurve) || pen == w.RoleColor(kRoleMeanCurve)))
      p.curve.insert(p.curve.end(), r.points.begin(), r.points.end());
  }
  return p;
}

// Every label inside the picture and off the curves; the y labels named
// are among them.
void ExpectLabelsClear(TNormWin& w, std::vector<std::string> yLabels) {
  const Picture p = Draw(w);
  ASSERT_FALSE(p.curve.empty());
  for (const std::string& y : yLabels)
    EXPECT_TRUE(std::any_of(p.labels.begin(), p.labels.end(), [&](const Picture::Label& l) {
      return l.text == y;
    })) << y;
  for (const Picture::Label& l : p.labels) {
    EXPECT_GE(l.box.left, 0) << l.text;
    EXPECT_LE(l.box.right, w.drawWidth) << l.text;
    for (const ui::Point& c : p.curve)
      EXPECT_FALSE(c.x >= l.box.left && c.x < l.box.right && c.y >= l.box.top && c.y < l.box.bottom)
          << l.text << " at " << c.x << "," << c.y;
  }
}

// A left-tailed Z test of mean 100, sd 10 at 100, which re-centres the
// curve at 100.
static void ZTestAt100(Norm& w) {
  w->DispatchCommand(kCmContCalcFirst);
  w->ZTestDlg->SetItemText(211, "100");
  w->ZTestDlg->SetItemText(212, "10");
  w->ZTestDlg->SetItemText(213, "100");
  w->ZTestDlg->ClickButton(kIdTestLeft);
}

// After a Z test at 100 the x labels ("99.0", "100.0", ...) stand one
// standard deviation apart; in a narrow window every other one is left out
// (the mean's kept) rather than run into its neighbours.
TEST(NormWin, XLabelsAfterAZTestNeverRunTogether) {
  MessageLog log;
  Norm w;
  ZTestAt100(w);
  ASSERT_EQ(w->Mean, 100);
  for (const int width : {220, 480}) {
    w->MoveWindow(0, 0, width, 300);
    ui::ProcessPendingEvents();
    const Picture p = Draw(*w.w);
    std::vector<Picture::Label> x;
    for (const Picture::Label& l : p.labels)
      if (l.text.find(".0") != std::string::npos) x.push_back(l);
    ASSERT_GE(x.size(), 3u) << width;
    EXPECT_TRUE(std::any_of(x.begin(), x.end(), [](const auto& l) { return l.text == "100.0"; }));
    for (std::size_t i = 1; i < x.size(); ++i)
      EXPECT_GT(x[i].box.left, x[i - 1].box.right) << x[i - 1].text << x[i].text << " " << width;
  }
}

TEST(NormWin, YScaleStaysInTheViewAndOffTheCurves) {
  MessageLog log;
  {
    Norm w;
    ExpectLabelsClear(*w.w, {"0.2", "0.4"});
    // A test far from 0 re-centres the curve at 100: the y scale stays.
    ZTestAt100(w);
    ASSERT_EQ(w->Mean, 100);
    ExpectLabelsClear(*w.w, {"0.2", "0.4"});
  }
  // The demonstration's sample curve peaks at the top label's height.
  Open<TNormDemoWin> demo;
  ExpectLabelsClear(*demo.w, {"0.8", "1.6"});
  EXPECT_TRUE(log.messages.empty());
}

TEST(NormDemoWin, SampleCurveAndParameters) {
  MessageLog log;
  Open<TNormDemoWin> w;
  EXPECT_EQ(w->CaptionText, "Gauss [0.00000,1.00000,x] ; Gauss [0.00000 , 0.25000 , x ]");
  EXPECT_NEAR(w->PeakHeight, 4 * w->DensityConstant, 1e-15);
  EXPECT_FALSE(w->HasMenuItem(kCmContShade));
  w->DispatchCommand(kCmEditParameters);
  TNormParamDlg* p = w->ParamDlg.get();
  ASSERT_NE(p, nullptr);
  for (const char* n : {"1", "101"}) {
    p->SetItemText(213, n);
    p->ClickButton(kIdApply);
  }
  p->SetItemText(213, "4");
  p->SetItemText(212, "0");
  p->ClickButton(kIdApply);
  EXPECT_EQ(log.messages, (std::vector<std::string>{Msg(17), Msg(17), Msg(14)}));
  EXPECT_EQ(w->MeanCurveSize, 16);
  p->SetItemText(212, "2");
  p->ClickButton(kIdApply);
  EXPECT_EQ(w->MeanCurveSize, 4);
  EXPECT_NEAR(w->PeakHeight, 2 / (std::sqrt(2 * Pi) * 2), 1e-15);
}
