// The t tests and intervals of the Student t window as a student uses them:
// typed into their dialogs and taken from sample-data windows holding the
// same data, every result against R's t.test
// (tests/fixtures/probability/make_ttest_window_ref.R); then the refusals,
// the sample boxes and how the dialogs open and close one another.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/message_log.h"
#include "cont_fixture.h"
#include "core/numbers.h"
#include "framework/dialogs.h"
#include "core/window_slots.h"
#include "platform/app.h"
#include "platform/msgbox.h"
#include "platform/testing.h"
#include "probability/normwin.h"
#include "probability/twin.h"

namespace {

using Stud = Open<TStudWin>;

// One line of the fixture table. The kind picks the dialog and the mode picks the tail button;
// params holds the typed settings, x and y the raw data, and out the expected figures in the order
// RunRow compares them. The unparsed line is kept to name the row in a failure trace.
struct RefRow {
  std::string kind;
  int mode = 0;
  std::vector<Real> params, x, y, out;
  std::string line;
};

// Splits on commas, so "1,2.5" gives {1, 2.5}. Empty text gives an empty vector, because the first
// getline already fails; a cell that is no number reads as 0.
std::vector<Real> Numbers(const std::string& text) {
  std::vector<Real> v;
  std::stringstream ss(text);
  std::string cell;
  while (std::getline(ss, cell, ',')) v.push_back(std::strtold(cell.c_str(), nullptr));
  return v;
}

// Each line must hold six tab-separated fields, with no heading line. Fields missing at the end
// stay empty strings and become empty vectors. A file that does not open gives no rows, which the
// row count in the test then reports.
std::vector<RefRow> LoadTable() {
  std::ifstream in(std::string(MORVANTA_FIXTURES) + "/probability/ttest_window_ref.tsv");
  std::vector<RefRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string f[6];
    for (std::string& s : f) std::getline(ss, s, '\t');
    rows.push_back({f[0], std::atoi(f[1].c_str()), Numbers(f[2]), Numbers(f[3]), Numbers(f[4]),
                    Numbers(f[5]), line});
  }
  return rows;
}

// 21 significant digits are enough for an 80-bit long double to be read back as the same value, so
// typing a mean or a deviation into a field adds no rounding of its own.
std::string Text(Real v) {
  std::ostringstream s;
  s.precision(21);
  s << v;
  return s.str();
}

std::string CountText(std::size_t n) {
  return std::to_string(n);
}

// Needs at least one value, since the sum is divided by the size.
Real Mean(const std::vector<Real>& v) {
  Real s = 0;
  for (Real x : v) s += x;
  return s / static_cast<Real>(v.size());
}

// Sample standard deviation with divisor n - 1, so it needs two values or more. For {1, 2, 3} the
// mean is 2, the squares add up to 2, and the result is sqrt(2 / 2) = 1.
Real Sd(const std::vector<Real>& v) {
  const Real m = Mean(v);
  Real s = 0;
  for (Real x : v) s += (x - m) * (x - m);
  return std::sqrt(s / static_cast<Real>(v.size() - 1));
}

// Takes x minus y pair by pair, which fixes the sign of the paired results. y must be at least as
// long as x, as only the length of x bounds the loop.
std::vector<Real> Differences(const std::vector<Real>& x, const std::vector<Real>& y) {
  std::vector<Real> d;
  for (std::size_t i = 0; i < x.size(); ++i) d.push_back(x[i] - y[i]);
  return d;
}

// EXPECT and not ASSERT, because a fatal assertion cannot return from a function that gives a
// value. A "?" is therefore reported and then read as 0.
Real Shown(const ui::Dialog& d, int id) {
  const std::string s = d.GetItemText(id);
  EXPECT_NE(s, "?") << "static " << id;
  return std::strtold(s.c_str(), nullptr);
}

// The fields show 12 decimals.
void ExpectShown(const ui::Dialog& d, std::initializer_list<int> ids, const std::vector<Real>& want,
                 const std::string& what) {
  // The ids are matched with the leading values of want. Values left over are not looked at here;
  // callers compare those with members of the dialog or the window.
  std::size_t i = 0;
  for (int id : ids) {
    ASSERT_LT(i, want.size());
    // The absolute part covers the rounding to 12 decimals, at most 5e-13, and the relative part
    // takes over for large values: for 25 the tolerance is 2e-12 + 2.5e-10.
    EXPECT_NEAR(Shown(d, id), want[i], 2e-12L + 1e-11L * std::fabs(want[i]))
        << what << " static " << id;
    ++i;
  }
}

// The values into sample window k as a student types them, cell by cell
// in reading order, the window then telling its owner once.
void FillSample(Stud& w, int k, const std::vector<Real>& values) {
  TSampWin* s = w->SampleWindows[static_cast<std::size_t>(k)];
  ASSERT_NE(s, nullptr);
  DataMatrix& t = s->Table();
  // The table must already have exactly one cell per value, so callers type the size before they
  // check the sample box. A failed assertion leaves only this helper; RunRow goes on after it.
  ASSERT_EQ(static_cast<std::size_t>(t.Rows()) * t.Cols(), values.size());
  std::size_t i = 0;
  for (int r = 0; r < t.Rows(); ++r)
    for (int c = 0; c < t.Cols(); ++c) t.At(r, c) = values[i++];
  // Writing through At tells nobody, so without this call the owner would not learn of the new
  // values.
  s->DataChanged(false, false);
}

// Mode 1 is the left tail and 2 the right; any other value gives the two-tailed test.
int TailButton(int mode) {
  return mode == 1 ? kIdTestLeft : mode == 2 ? kIdTestRight : kIdTestTwo;
}

// One fixture row through its dialog, typed (fromSample false) or from
// sample windows holding the data; the paired dialogs' samples as two
// columns, or as one column of the differences (oneColumn).
void RunRow(const RefRow& row, bool fromSample, bool oneColumn = false) {
  SCOPED_TRACE(row.line.substr(0, 60) +
               (fromSample ? oneColumn ? " (one column)" : " (sample windows)" : " (typed)"));
  MessageLog log;
  Stud w;
  // Set before any result is read: a value rounded to 5 decimals can be off by 5e-6, far outside
  // the tolerance of ExpectShown.
  w->numberFormat.decimals = 12;
  w->FormatChanged();
  const std::vector<Real>& x = row.x;
  const std::vector<Real>& y = row.y;
  const std::string n1 = CountText(x.size()), n2 = CountText(y.size());
  // df2 means something only where y holds values. On an empty y the unsigned size wraps round to
  // a huge number, but only the two-sample branches type it.
  const std::string df1 = CountText(x.size() - 1), df2 = CountText(y.size() - 1);
  if (row.kind == "ttest1") {
    w->DispatchCommand(kCmContCalcFirst);
    TTTestDlg* d = w->TestDlg.get();
    ASSERT_NE(d, nullptr);
    // params holds the hypothesised mean and then the significance level. In out the two shown
    // figures come first and the critical value third.
    d->SetItemText(211, Text(row.params[0]));
    d->SetItemText(215, Text(row.params[1]));
    d->SetItemText(214, n1);
    d->SetItemText(216, df1);  // typed, not derived from the size
    // With a sample, the mean and deviation fields are left as they opened, so a matching result
    // can only have come from the cells.
    if (fromSample) {
      d->ClickButton(kIdSampleBox);
      FillSample(w, kSampleTTest, x);
    } else {
      d->SetItemText(212, Text(Mean(x)));
      d->SetItemText(213, Text(Sd(x)));
    }
    d->ClickButton(TailButton(row.mode));
    ExpectShown(*d, {231, 232}, row.out, row.kind);
    // Read from the member, which is free of the rounding of the shown text. The tolerance is a
    // fraction of the expected value, so the fixture must give the critical value as positive for
    // left-tailed rows too; a negative tolerance would fail every comparison.
    EXPECT_NEAR(d->CriticalValue, row.out[2], 1e-12L * row.out[2]);
    EXPECT_EQ(d->GetItemText(216), df1);
  } else if (row.kind == "ttest2p" || row.kind == "ttest2w") {
    w->DispatchCommand(kCmContCalcFirst + 1);
    TT2TestDlg* d = w->Test2Dlg.get();
    ASSERT_NE(d, nullptr);
    d->SetItemText(217, Text(row.params[0]));
    d->SetItemText(220, Text(row.params[1]));
    d->SetItemText(215, n1);
    d->SetItemText(216, n2);
    d->SetItemText(218, df1);
    d->SetItemText(219, df2);
    // Sets the wanted state whatever it was before. A click would depend on the current state and
    // would also rerun the test.
    d->CheckDlgButton(kIdPooled, row.kind == "ttest2p");
    if (fromSample) {
      d->ClickButton(kIdSampleBox);
      d->ClickButton(kIdSampleBox2);
      FillSample(w, kSampleT2Test1, x);
      // The second sample's slot follows the first one's directly.
      FillSample(w, kSampleT2Test1 + 1, y);
    } else {
      d->SetItemText(211, Text(Mean(x)));
      d->SetItemText(212, Text(Mean(y)));
      d->SetItemText(213, Text(Sd(x)));
      d->SetItemText(214, Text(Sd(y)));
    }
    d->ClickButton(TailButton(row.mode));
    ExpectShown(*d, {231, 232}, row.out, row.kind);
    // The window shows the t distribution of the test's degrees of
    // freedom: the integer part of Welch's ν.
    EXPECT_NEAR(w->TDegrees, row.out[2], 1e-11L * row.out[2]);
    EXPECT_NEAR(d->CriticalValue, row.out[3], 1e-11L * row.out[3]);
  } else if (row.kind == "paired") {
    w->DispatchCommand(kCmContCalcFirst + 2);
    TTPairsDlg* d = w->PairsDlg.get();
    ASSERT_NE(d, nullptr);
    // The field numbers differ from dialog to dialog: here 215 is the significance, 214 the number
    // of pairs and 211 the degrees of freedom, which in the one-mean test is the mean.
    d->SetItemText(215, Text(row.params[0]));
    d->SetItemText(214, n1);
    if (fromSample && oneColumn) {
      // The form has to be chosen before the sample box is checked, since it cannot be changed
      // while samples are shown. The column of differences has its own slot, two after the first
      // column of the pair.
      d->ClickButton(kIdOneColumn);
      d->ClickButton(kIdSampleBox);
      FillSample(w, kSamplePairTest + 2, Differences(x, y));
    } else if (fromSample) {
      d->ClickButton(kIdTwoColumns);
      d->ClickButton(kIdSampleBox);
      FillSample(w, kSamplePairTest, x);
      FillSample(w, kSamplePairTest + 1, y);
    } else {
      const std::vector<Real> diff = Differences(x, y);
      d->SetItemText(212, Text(Mean(diff)));
      d->SetItemText(213, Text(Sd(diff)));
      d->SetItemText(211, df1);
    }
    d->ClickButton(TailButton(row.mode));
    ExpectShown(*d, {231, 232}, row.out, row.kind);
    EXPECT_NEAR(d->CriticalValue, row.out[2], 1e-12L * row.out[2]);
  } else if (row.kind == "tint1") {
    w->DispatchCommand(kCmContCalcFirst + 6);
    TConfDlg* d = w->MeanIntervalDlg.get();
    ASSERT_NE(d, nullptr);
    // Here 214 takes the level, 213 the size and 215 the degrees of freedom, so the lines of the
    // one-mean test cannot be copied over.
    d->SetItemText(214, Text(row.params[0]));
    d->SetItemText(213, n1);
    if (fromSample) {
      d->ClickButton(kIdSampleBox);
      FillSample(w, kSampleTInt, x);
    } else {
      d->SetItemText(211, Text(Mean(x)));
      d->SetItemText(212, Text(Sd(x)));
      d->SetItemText(215, df1);
    }
    d->ClickButton(kIdInterval);
    ExpectShown(*d, {231, 232}, row.out, row.kind);
  } else if (row.kind == "tint2p" || row.kind == "tint2w") {
    w->DispatchCommand(kCmContCalcFirst + 4);
    TSCon2Dlg* d = w->Interval2Dlg.get();
    ASSERT_NE(d, nullptr);
    d->SetItemText(217, Text(row.params[0]));
    d->SetItemText(215, n1);
    d->SetItemText(216, n2);
    d->SetItemText(218, df1);
    d->SetItemText(219, df2);
    d->CheckDlgButton(kIdPooledInterval, row.kind == "tint2p");
    if (fromSample) {
      d->ClickButton(kIdSampleBox);
      d->ClickButton(kIdSampleBox2);
      FillSample(w, kSampleT2Int1, x);
      FillSample(w, kSampleT2Int1 + 1, y);
    } else {
      d->SetItemText(211, Text(Mean(x)));
      d->SetItemText(212, Text(Mean(y)));
      d->SetItemText(213, Text(Sd(x)));
      d->SetItemText(214, Text(Sd(y)));
    }
    d->ClickButton(kIdInterval);
    // This dialog shows its results in 231, 233 and 234, the last being the degrees of freedom, so
    // the out column must list them in that order.
    ExpectShown(*d, {231, 233, 234}, row.out, row.kind);
  } else if (row.kind == "pint") {
    w->DispatchCommand(kCmContCalcFirst + 5);
    TPairIntDlg* d = w->PairIntervalDlg.get();
    ASSERT_NE(d, nullptr);
    d->SetItemText(214, Text(row.params[0]));
    d->SetItemText(213, n1);
    if (fromSample && oneColumn) {
      d->ClickButton(kIdOneColumn);
      d->ClickButton(kIdSampleBox);
      FillSample(w, kSamplePairInt + 2, Differences(x, y));
    } else if (fromSample) {
      d->ClickButton(kIdTwoColumns);
      d->ClickButton(kIdSampleBox);
      // Both columns must be filled with equally many values, as row i of one is paired with row i
      // of the other.
      FillSample(w, kSamplePairInt, x);
      FillSample(w, kSamplePairInt + 1, y);
    } else {
      const std::vector<Real> diff = Differences(x, y);
      d->SetItemText(211, Text(Mean(diff)));
      d->SetItemText(212, Text(Sd(diff)));
      d->SetItemText(215, df1);
    }
    d->ClickButton(kIdInterval);
    ExpectShown(*d, {231, 232}, row.out, row.kind);
  } else {
    // A misspelt kind in the table has to fail; otherwise its row would pass without having tested
    // anything.
    ADD_FAILURE() << "unknown kind " << row.kind;
  }
  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

}  // namespace

TEST(TWinDialogs, EveryTestAndIntervalMatchesRTypedAndFromSamples) {
  const std::vector<RefRow> rows = LoadTable();
  // Guards against a missing or shortened table, with which the loop would pass after checking few
  // rows or none.
  ASSERT_EQ(rows.size(), 42u);
  for (const RefRow& row : rows) {
    RunRow(row, false);
    RunRow(row, true);
    if (row.kind == "paired" || row.kind == "pint") RunRow(row, true, true);
  }
}

TEST(TWinDialogs, RefusalsShowQuestionMarksAndChangeNothing) {
  MessageLog log;
  Stud w;
  w->DispatchCommand(kCmContCalcFirst);
  TTTestDlg* d = w->TestDlg.get();
  ASSERT_NE(d, nullptr);
  // Opened with a left-tailed run that logs nothing; df is typed, not
  // derived from n.
  EXPECT_EQ(w->SummaryText(), "");
  // Tails names the kind of test and is no count: 1 after a left-tailed run, 2 after a
  // right-tailed one, in line with the modes of TailButton.
  EXPECT_EQ(w->Tails, 1);
  EXPECT_EQ(d->GetItemText(216), "9");
  EXPECT_EQ(w->TDegrees, 9);
  // This accepted run sets the state the refusals are compared with: 24 degrees, the right tail
  // and one entry in the summary. A refused left-tailed click that got through would show as Tails
  // 1.
  d->SetItemText(214, "25");
  d->SetItemText(216, "24");
  d->ClickButton(kIdTestRight);
  EXPECT_EQ(w->TDegrees, 24);
  const std::string logged = w->SummaryText();
  EXPECT_NE(logged.find("t-test for one mean [right-tail]"), std::string::npos);
  // A significance of 1 or more has no critical value; two tails of 1.2
  // would be 0.6 each. Neither changes the window.
  struct Bad {
    const char* field;
    const char* text;
    int button;
    int message;
  };
  // Each entry spoils one field. A size of 23 is wrong only beside the 24 degrees of freedom. The
  // -1 means that some message must appear, whichever it is.
  const Bad bad[] = {{"215", "1", kIdTestRight, 17},  {"215", "1.2", kIdTestTwo, 17},
                     {"215", "0", kIdTestLeft, 14},   {"213", "0", kIdTestLeft, 112},
                     {"213", "-1", kIdTestLeft, 14},  {"214", "0", kIdTestLeft, 14},
                     {"214", "23", kIdTestLeft, 6},   {"216", "0", kIdTestLeft, 14},
                     {"214", "3e9", kIdTestLeft, 20}, {"211", "((", kIdTestLeft, -1}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(std::string(b.field) + "=" + b.text);
    // All fields are restored first, so that a bad text from the round before cannot cause this
    // round's refusal.
    d->SetItemText(211, "0");
    d->SetItemText(213, "1");
    d->SetItemText(214, "25");
    d->SetItemText(216, "24");
    d->SetItemText(215, "0.05");
    d->SetItemText(std::atoi(b.field), b.text);
    log.messages.clear();
    d->ClickButton(b.button);
    EXPECT_EQ(d->GetItemText(231), "?");
    EXPECT_EQ(d->GetItemText(232), "?");
    ASSERT_EQ(log.messages.size(), 1u);
    if (b.message > 0) {
      EXPECT_EQ(log.messages[0], Msg(b.message));
    }
    EXPECT_EQ(w->TDegrees, 24);
    EXPECT_EQ(w->Tails, 2);
  }
  EXPECT_EQ(w->SummaryText(), logged);
}

TEST(TWinDialogs, TwoMeansPoolingRerunsUnloggedAndNamesItInTheNextEntry) {
  MessageLog log;
  Stud w;
  w->DispatchCommand(kCmContCalcFirst + 1);
  TT2TestDlg* d = w->Test2Dlg.get();
  ASSERT_NE(d, nullptr);
  // Separate variances, s 1 and 1, n 4 and 4, df 1 and 1: Welch's ν is
  // 0.5² / (0.0625 + 0.0625) = 2.
  for (auto [id, text] : std::vector<std::pair<int, const char*>>{
           {211, "1"}, {212, "0"}, {215, "4"}, {216, "4"}, {218, "1"}, {219, "1"}})
    d->SetItemText(id, text);
  d->ClickButton(kIdTestTwo);
  EXPECT_NEAR(w->TDegrees, 2, 1e-15);
  // Clicking the box reruns the test at once. The degrees are 2 with and without pooling for these
  // inputs, so the summary text is what tells the two apart.
  d->ClickButton(kIdPooled);
  EXPECT_TRUE(d->IsDlgButtonChecked(kIdPooled));
  EXPECT_EQ(w->TDegrees, 2);  // 1 + 1 pooled
  // Taken after the pooled rerun: that "pooled" is absent from it shows that the rerun was not
  // logged, while the next button press is.
  const std::string before = w->SummaryText();
  d->ClickButton(kIdTestRight);
  EXPECT_NE(w->SummaryText().find("pooled"), std::string::npos);
  EXPECT_EQ(before.find("pooled"), std::string::npos);
  // Size 1, and df above the size.
  d->SetItemText(215, "1");
  d->ClickButton(kIdTestRight);
  d->SetItemText(215, "9");
  d->SetItemText(218, "10");
  d->ClickButton(kIdTestRight);
  // The first refusal is for a size of 1, the second for 10 degrees of freedom with a size of 9.
  EXPECT_EQ(log.messages, (std::vector<std::string>{Msg(14), Msg(6)}));
}

TEST(TWinDialogs, TSamplesHaveTheTypedSpread) {
  MessageLog log;
  Stud w;
  w->DispatchCommand(kCmContCalcFirst);
  TTTestDlg* d = w->TestDlg.get();
  d->SetItemText(211, "5");
  d->SetItemText(213, "3.46");
  d->SetItemText(214, "10000");
  d->ClickButton(kIdSampleBox);
  TSampWin* s = w->SampleWindows[kSampleTTest];
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetCaption(), "data1 [1-mean]");
  ASSERT_EQ(s->ComputeSummaryStats(), msg::Ok);
  // The standard error of the standard deviation is about 0.025 here.
  EXPECT_NEAR(s->Stats().SdN1, 3.46, 0.2);
  // With this spread the standard error of the mean is 3.46 / sqrt(10000) = 0.0346, so a random
  // draw stays within 0.2 by a margin of nearly six standard errors.
  EXPECT_NEAR(s->Stats().Mean, 5, 0.2);
  // The paired test in two columns: the differences have the typed spread.
  w->DispatchCommand(kCmContCalcFirst + 2);
  // Opening another test puts the previous one away together with its sample window.
  EXPECT_FALSE(d->IsVisible());
  EXPECT_FALSE(s->IsVisible());
  TTPairsDlg* p = w->PairsDlg.get();
  p->ClickButton(kIdTwoColumns);
  p->SetItemText(213, "2");
  p->SetItemText(214, "10000");
  // In this dialog 211 is the degrees of freedom, one less than the 10000 pairs.
  p->SetItemText(211, "9999");
  p->ClickButton(kIdSampleBox);
  ASSERT_NE(w->SampleWindows[kSamplePairTest + 1], nullptr);
  EXPECT_EQ(w->SampleWindows[kSamplePairTest]->GetCaption(), "data1 [paired #1]");
  EXPECT_EQ(w->SampleWindows[kSamplePairTest + 1]->GetCaption(), "data1 [paired #2]");
  // The standard error is about 2 / sqrt(20000) = 0.014 for the deviation and 2 / 100 = 0.02 for
  // the mean difference, so 0.12 leaves room for chance in both.
  EXPECT_NEAR(p->Data.SampleSd, 2, 0.12);
  EXPECT_NEAR(p->Data.MeanDifference, 0, 0.12);
  EXPECT_EQ(p->Data.SampleSize, 10000);
  EXPECT_EQ(p->GetItemText(211), "9999");
  // While the samples are shown the form cannot change.
  p->ClickButton(kIdOneColumn);
  // The click is undone without a message: the radio button goes back to two columns and the log
  // stays empty.
  EXPECT_FALSE(p->Data.OneColumn);
  EXPECT_TRUE(p->IsDlgButtonChecked(kIdTwoColumns));
  EXPECT_TRUE(log.messages.empty());
}

TEST(TWinDialogs, PairedSampleBoxRefusalsAndUnmatchedColumns) {
  MessageLog log;
  Stud w;
  w->DispatchCommand(kCmContCalcFirst + 5);
  TPairIntDlg* d = w->PairIntervalDlg.get();
  ASSERT_NE(d, nullptr);
  d->ClickButton(kIdTwoColumns);
  // A single pair has no degree of freedom: refused, no window made.
  d->SetItemText(213, "1");
  d->SetItemText(215, "1");
  d->ClickButton(kIdSampleBox);
  EXPECT_FALSE(d->IsDlgButtonChecked(kIdSampleBox));
  EXPECT_EQ(w->SampleWindows[kSamplePairInt], nullptr);
  d->SetItemText(213, "12");
  d->SetItemText(215, "11");
  d->ClickButton(kIdSampleBox);
  TSampWin* first = w->SampleWindows[kSamplePairInt];
  ASSERT_NE(first, nullptr);
  // The interval's samples centre on the typed mean difference.
  EXPECT_EQ(first->fill.mean, 2.718L);
  // Windows of different shapes do not pair; one column of the same data does.
  first->Table().RemoveRows(0, 0);
  // Removing a row leaves this column shorter than its partner; the owner has to be told before
  // the interval is asked for.
  first->DataChanged(false, false);
  // Not asked whether to save the edited sample on cancel.
  first->ClearModified();
  d->ClickButton(kIdInterval);
  EXPECT_EQ(d->GetItemText(231), "?");
  // One message comes from the single pair refused above, the other from the columns that no
  // longer match.
  EXPECT_EQ(log.messages, (std::vector<std::string>{Msg(114), Msg(6)}));
  // Cancel hides the samples; checking again with the same fields shows
  // them again.
  d->CmCancel();
  EXPECT_FALSE(first->IsVisible());
  EXPECT_FALSE(d->IsVisible());
}

TEST(TWinDialogs, IntervalListHoldsTenAndGroupsCancelEachOther) {
  MessageLog log;
  Stud w;
  w->DispatchCommand(kCmContCalcFirst + 4);  // Two means
  TSCon2Dlg* d = w->Interval2Dlg.get();
  ASSERT_NE(d, nullptr);
  d->ClickButton(kIdInterval);
  // The defaults, separate variances: a real ν with the window's decimals.
  EXPECT_NE(d->GetItemText(234).find('.'), std::string::npos);
  EXPECT_NE(d->GetItemText(234), "?");
  d->ClickButton(kIdPooledInterval);
  d->ClickButton(kIdInterval);
  // Pooled degrees are the sum of the two typed ones and so a whole number, unlike the value shown
  // before.
  EXPECT_EQ(std::strtold(d->GetItemText(234).c_str(), nullptr), 21);
  // Starts at 2 because two intervals are already in the list; eight more fill it to ten without a
  // message.
  for (int i = 2; i < 10; ++i) d->ClickButton(kIdInterval);
  ASSERT_NE(d->ConfWin, nullptr);
  EXPECT_EQ(d->ConfWin->BoxCount, 10);
  EXPECT_TRUE(log.messages.empty());
  d->ClickButton(kIdInterval);
  EXPECT_EQ(d->GetItemText(231), "?");
  EXPECT_EQ(log.messages, std::vector<std::string>{Msg(4)});
  EXPECT_EQ(d->ConfWin->BoxCount, 10);
  // Opening another interval cancels this one; tests are another group.
  w->DispatchCommand(kCmContCalcFirst);
  EXPECT_TRUE(d->IsVisible());
  w->DispatchCommand(kCmContCalcFirst + 6);
  EXPECT_FALSE(d->IsVisible());
  EXPECT_FALSE(d->ConfWin->IsVisible());
  ASSERT_NE(w->MeanIntervalDlg, nullptr);
  EXPECT_FALSE(w->MeanIntervalDlg->GetItem(233)->IsVisible());
  EXPECT_TRUE(w->TestDlg->IsVisible());
  w->DispatchCommand(kCmContCalcFirst + 1);
  EXPECT_FALSE(w->TestDlg->IsVisible());
}

TEST(TWinDialogs, PairedFormsAreRememberedInTheSettings) {
  Stud w;
  // Set before either dialog opens, so that the forms seen below come from it: 3 opens both in one
  // column, while the 1 used further down opens the test in two.
  w->PairForms = 3;
  w->DispatchCommand(kCmContCalcFirst + 2);
  w->DispatchCommand(kCmContCalcFirst + 5);
  ASSERT_NE(w->PairsDlg, nullptr);
  ASSERT_NE(w->PairIntervalDlg, nullptr);
  EXPECT_TRUE(w->PairsDlg->Data.OneColumn);
  EXPECT_TRUE(w->PairsDlg->IsDlgButtonChecked(kIdOneColumn));
  EXPECT_TRUE(w->PairIntervalDlg->Data.OneColumn);
  w->PairIntervalDlg->ClickButton(kIdTwoColumns);
  EXPECT_FALSE(w->PairIntervalDlg->Data.OneColumn);
  w.Close();
  // 2: the test in one column, the interval in two.
  Stud again;
  again->PairForms = 1;
  again->DispatchCommand(kCmContCalcFirst + 2);
  EXPECT_FALSE(again->PairsDlg->Data.OneColumn);
  again->PairsDlg->ClickButton(kIdOneColumn);
  // Destroyed by hand, as the stored settings are read from the window object afterwards. The
  // object is then deleted and the fixture's pointer cleared so that it does not dangle.
  again->Destroy();
  EXPECT_EQ(again->blocks.standard.ints[1][12], 2);
  delete again.w;
  again.w = nullptr;
}

TEST(TWinDialogs, NewDegreesCancelTheTestsAndTheSameOnesDoNot) {
  Stud w;
  w->DispatchCommand(kCmContCalcFirst);
  w->DispatchCommand(kCmContCalcFirst + 6);
  // The pointer stays good after a cancel, which hides the dialog: the same object is used again
  // once the test is reopened.
  TTTestDlg* test = w->TestDlg.get();
  const auto degrees = [&](const char* nu) {
    // The Parameters dialog is modal, so its answer has to be in place before the command is sent.
    // The hook is removed afterwards so that it answers no later dialog.
    ui::Dialog::SetModalHook([nu](ui::Dialog& d) {
      d.SetItemText(211, nu);
      d.ClickButton(1);
    });
    w->DispatchCommand(kCmEditParameters);
    ui::Dialog::SetModalHook({});
  };
  degrees("9");  // the test's own degrees: nothing changes
  EXPECT_TRUE(test->IsVisible());
  degrees("4.5");
  EXPECT_FALSE(test->IsVisible());
  EXPECT_EQ(w->TDegrees, 4.5L);
  // The curve shows the test's degrees again when it runs.
  w->DispatchCommand(kCmContCalcFirst);
  test->ClickButton(kIdTestLeft);
  // The reopened dialog still has 9 in its own field, and running it replaces the 4.5 typed for
  // the window. The interval dialog stays open throughout.
  EXPECT_EQ(w->TDegrees, 9);
  EXPECT_TRUE(w->MeanIntervalDlg->IsVisible());
}

namespace {

// Closing a distribution window whose sample holds an edit asks first:
// Cancel keeps the window, its sample and the edit; No lets it close.
template <class W>
void CloseAsksForTheEditedSample(TSampWin* (*draw)(W*)) {
  MessageLog log;
  std::vector<std::string> asked;
  // The hook captures this by reference, so changing the variable further down changes the reply
  // without setting a new hook.
  int answer = 2;  // Cancel
  ui::Dialog::SetModalHook([&](ui::Dialog& d) {
    asked.push_back(d.GetItemText(kIdFirstLabel));
    d.ClickButton(answer);
  });
  auto* w = new W(nullptr, "t");
  w->readFlag = w->writeFlag = false;
  w->Create();
  w->Show();
  TSampWin* s = draw(w);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->IsVisible());
  // The edit is made directly in the table, without the cell editor, so the window has to be
  // notified and marked as modified by hand; 4242 is the value looked for after Cancel.
  s->Table().EditCell(0, 0, 4242, 0);
  s->CellChanged(0, 0);
  s->modified = true;  // as the cell editor leaves it
  ui::SimulateCloseBox(w);
  // Pending events are run before anything is checked, so that work queued by the close box has
  // been done.
  ui::ProcessPendingEvents();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("data1"), std::string::npos) << asked[0];
  EXPECT_TRUE(w->IsVisible());
  EXPECT_TRUE(s->IsVisible());
  EXPECT_EQ(s->Table().At(0, 0), 4242);
  // From here on neither the window nor its sample is read, since both may be gone once the close
  // goes ahead. Only the number of questions and the log are checked.
  answer = kIdNoButton;
  ui::SimulateCloseBox(w);
  ui::ProcessPendingEvents();
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_TRUE(log.messages.empty());
  // The hook refers to local variables of this function and must not outlive them.
  ui::Dialog::SetModalHook({});
}

}  // namespace

TEST(TWinDialogs, ClosingTheWindowAsksForAnEditedSample) {
  // The unary plus turns the lambda, which captures nothing, into the plain function pointer the
  // helper takes. The size of 12 is typed before the box is checked, as the sample is drawn from
  // the fields.
  CloseAsksForTheEditedSample<TStudWin>(+[](TStudWin* w) {
    w->DispatchCommand(kCmContCalcFirst);
    w->TestDlg->SetItemText(214, "12");
    w->TestDlg->ClickButton(kIdSampleBox);
    return w->SampleWindows[kSampleTTest];
  });
  CloseAsksForTheEditedSample<TNormWin>(+[](TNormWin* w) {
    w->DispatchCommand(kCmContCalcFirst);
    w->ZTestDlg->SetItemText(214, "12");
    w->ZTestDlg->ClickButton(kIdSampleBox);
    return w->SampleWindows[kSampleZTest];
  });
}
