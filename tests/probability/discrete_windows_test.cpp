// The discrete distribution windows as a student uses them: the Parameters
// dialogs, the Table with its tails, the Range and Interval dialogs, the
// cumulative view, the repetition calculator, the stop key of the exact
// count and the shared settings file. Probabilities are checked against R
// (tests/fixtures/probability/make_discrete_window_ref.R) and closed forms.
#include "probability/discrete_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/companion_fonts.h"
#include "common/typing_hooks.h"
#include "core/numbers.h"
#include "graphics/recording_dc.h"
#include "platform/app.h"
#include "platform/font.h"
#include "platform/keys.h"
#include "platform/metafile.h"
#include "platform/testing.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace discrete_windows_test {

namespace {

// A window of the family, created and shown at a usual size.
template <class W>
struct Shown {
  template <class... A>
  explicit Shown(A... args) : w(new W(nullptr, "t", args...)) {
    w->SetAutoDelete(false);
    w->readFlag = false;
    w->writeFlag = false;
    w->Create();
    w->MoveWindow(20, 20, 520, 420);
    w->Show();
    ui::ProcessPendingEvents();
  }
  ~Shown() {
    w->Destroy();
    delete w;
  }
  W* operator->() { return w; }
  W* w;
};

// Answers the next modal dialog with texts in edits 211, 212, ... and OK.
void Answer(std::vector<std::string> texts) {
  ui::Dialog::SetModalHook([texts](ui::Dialog& d) {
    for (std::size_t i = 0; i < texts.size(); ++i)
      d.SetItemText(211 + static_cast<int>(i), texts[i]);
    d.ClickButton(1);
  });
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The numbers of the Table row for k: x, then the five (or three) columns.
std::vector<Real> Row(const std::string& table, int k) {
  for (const std::string& line : Lines(table)) {
    std::istringstream in(line);
    std::string first;
    if (!(in >> first) || first != std::to_string(k)) continue;
    std::vector<Real> values;
    for (std::string w; in >> w;) {
      Real v = 0;
      ParseReal(v, w);
      values.push_back(v);
    }
    return values;
  }
  return {};
}

std::string TableOf(TPreProbWin* w) {
  w->DispatchCommand(kCmTable);
  return w->TableWindow()->ReadControlText();
}

struct RefRow {
  std::string window, params;
  int k;
  Real p;
};

std::vector<RefRow> RReference() {
  std::ifstream in(std::string(MORVANTA_FIXTURES) + "/probability/discrete_window_ref.tsv");
  std::vector<RefRow> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    RefRow r;
    std::string k, p;
    std::getline(f, r.window, '\t');
    std::getline(f, r.params, '\t');
    std::getline(f, k, '\t');
    std::getline(f, p, '\t');
    r.k = std::stoi(k);
    ParseReal(r.p, p);
    rows.push_back(r);
  }
  return rows;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

}  // namespace

// The Parameters dialog of each window takes expressions, and the Table it
// then writes (16 decimals) holds R's probabilities.
TEST(DiscreteWindows, TablesAfterTheParametersDialogAgreeWithR) {
  TypingHooks hooks;
  for (const RefRow& r : RReference()) {
    SCOPED_TRACE(r.window + " " + r.params);
    std::unique_ptr<Shown<TBinWin>> bin;
    std::unique_ptr<Shown<TBinRSWin>> rs;
    std::unique_ptr<Shown<TPoisWin>> pois;
    std::unique_ptr<Shown<THyperWin>> hyp;
    TPreProbWin* w = nullptr;
    if (r.window == "binomial") w = (bin = std::make_unique<Shown<TBinWin>>())->w;
    if (r.window == "success") w = (rs = std::make_unique<Shown<TBinRSWin>>(8))->w;
    if (r.window == "poisson") w = (pois = std::make_unique<Shown<TPoisWin>>())->w;
    if (r.window == "hypergeometric") w = (hyp = std::make_unique<Shown<THyperWin>>())->w;
    ASSERT_NE(w, nullptr);
    Answer(Words(r.params));
    w->DispatchCommand(kCmEditParameters);
    EXPECT_TRUE(hooks.messages.empty());
    w->numberFormat.decimals = 16;
    // The row alone: a whole table at 16 decimals may pass the text limit.
    Answer({std::to_string(r.k), std::to_string(r.k)});
    w->DispatchCommand(kCmRange);
    const std::vector<Real> row = Row(TableOf(w), r.k);
    ASSERT_GE(row.size(), 3U);
    EXPECT_NEAR(row[0], r.p, 2e-15L + 1e-12L * r.p);
  }
}

// Every window's first table and its title, with a probability known in
// closed form or as an exact fraction.
TEST(DiscreteWindows, DefaultsTitlesAndClosedForms) {
  struct Case {
    std::function<std::unique_ptr<TPreProbWin>()> make;
    const char* title;
    int k;
    Real p;
  };
  const auto make = [](auto* w) { return std::unique_ptr<TPreProbWin>(w); };
  const Case cases[] = {
      {[&] { return make(new TBinWin(nullptr, "t")); },
       "X = binomial success [24 trials, 0.75000 prob]", 24, std::pow(0.75L, 24)},
      {[&] { return make(new TBinRSWin(nullptr, "t", 12)); },
       "X = wait [length of run = 3, prob 0.40000]", 3, 0.064L},
      {[&] { return make(new TBinDWin(nullptr, "t")); },
       "X = binomial decay [48 atoms, 0.83333 survival prob]", 1, std::pow(1.0L / 6, 48)},
      {[&] { return make(new TPoisWin(nullptr, "t")); }, "X = events [2.50000 expected]", 1,
       2.5L * std::exp(-2.5L)},
      {[&] { return make(new TDSumWin(nullptr, "t", 1)); }, "X = sum [6 faces, 2 dice]", 7,
       6.0L / 36},
      {[&] { return make(new TDSumWin(nullptr, "t", 2)); }, "X = average [6 faces, 2 dice]", 12,
       1.0L / 36},
      {[&] { return make(new TDuplWin(nullptr, "t")); }, "X = time [first repeat] [365 faces]", 2,
       1.0L / 365},
      {[&] { return make(new TDifValWin(nullptr, "t")); }, "X = num values [20 dice, 12 faces]", 1,
       12 * std::pow(1.0L / 12, 20)},
      {[&] { return make(new THyperWin(nullptr, "t")); }, "X = reds [20 reds, 10 blues, 9 draw]", 9,
       167960.0L / 14307150},
      {[&] { return make(new TCMatchWin(nullptr, "t")); }, "X = matches [52 cards]", 51, 0},
      {[&] { return make(new TCSetWin(nullptr, "t")); }, "X = wait for all [4 prizes]", 4,
       24.0L / 256},
      {[&] { return make(new TFAceWin(nullptr, "t")); },
       "X = position [first ace] [4 aces, 52 cards]", 1, 4.0L / 52},
  };
  for (const Case& c : cases) {
    const auto w = c.make();
    SCOPED_TRACE(c.title);
    EXPECT_EQ(w->Title, c.title);
    EXPECT_EQ(w->FileName(), c.title);  // the caption
    EXPECT_NEAR(w->Table().At(c.k), c.p, 1e-17L + 1e-15L * c.p);
  }
}

// A refused parameter changes nothing and says why; the first failing test
// decides the message.
TEST(DiscreteWindows, RefusedParametersKeepTheWindowAsItWas) {
  struct Case {
    std::function<std::unique_ptr<TPreProbWin>()> make;
    std::vector<std::string> fields;
    const char* message;
  };
  const auto make = [](auto* w) { return std::unique_ptr<TPreProbWin>(w); };
  const auto bin = [&] { return make(new TBinWin(nullptr, "t")); };
  const auto hyper = [&] { return make(new THyperWin(nullptr, "t")); };
  const auto dice = [&] { return make(new TDSumWin(nullptr, "t", 1)); };
  const auto values = [&] { return make(new TDifValWin(nullptr, "t")); };
  const Case cases[] = {
      {bin, {"1-10^-14", "10"}, "out of bounds"},  // by the rule p + 1e-13 > 1
      {bin, {"0.5", "0"}, "positive value?"},
      {bin, {"0.5", "3*10^9"}, "too large"},
      {bin, {"0.5", "1/0"}, "cannot understand"},
      {hyper, {"20", "10", "30"}, "nothing to do"},
      {hyper, {"20", "10", "31"}, "inconsistent data"},
      {hyper, {"3001", "10", "5"}, "out of bounds"},
      {dice, {"6", "600"}, "out of bounds"},
      {dice, {"1", "2"}, "inconsistent data"},
      {values, {"402", "20"}, "out of bounds"},
      {values, {"0", "20"}, "inconsistent data"},
      {values, {"1", "20"}, "nothing to do"},
      {[&] { return make(new TCSetWin(nullptr, "t")); }, {"85"}, "too large"},
      {[&] { return make(new TFAceWin(nullptr, "t")); }, {"5", "4"}, "inconsistent data"},
      {[&] { return make(new TPoisWin(nullptr, "t")); }, {"140626"}, "out of bounds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields[0] + " " + c.message);
    TypingHooks hooks;
    const auto w = c.make();
    w->Create();
    const std::string title = w->Title;
    const std::vector<Real> before = w->Table().p;
    Answer(c.fields);
    w->DispatchCommand(kCmEditParameters);
    ASSERT_EQ(hooks.messages.size(), 1U);
    EXPECT_EQ(hooks.messages[0], c.message);
    EXPECT_EQ(w->Title, title);
    EXPECT_EQ(w->Table().p, before);
    w->Destroy();
  }
}

// The accepted edges: p = 1e-13 and p just inside p + 1e-13 <= 1, 401 faces and throws (the label
// says
// "< 402"), 84 prizes.
TEST(DiscreteWindows, AcceptedEdgesAndTheLabelsThatNameThem) {
  TypingHooks hooks;
  Shown<TBinWin> bin;
  Answer({"10^-13", "10"});
  bin->DispatchCommand(kCmEditParameters);
  EXPECT_TRUE(hooks.messages.empty());
  EXPECT_NEAR(bin->Params.real, 1e-13L, 1e-25L);
  Answer({"1-2*10^-13", "10"});
  bin->DispatchCommand(kCmEditParameters);
  EXPECT_TRUE(hooks.messages.empty());
  EXPECT_NEAR(bin->Table().At(10), 1, 1e-11L);

  Shown<TDifValWin> values;
  std::string label;
  ui::Dialog::SetModalHook([&](ui::Dialog& d) {
    label = d.GetItemText(231);
    d.SetItemText(211, "401");
    d.SetItemText(212, "2");
    d.ClickButton(1);
  });
  values->DispatchCommand(kCmEditParameters);
  EXPECT_EQ(label, "faces [ < 402 ]");
  EXPECT_TRUE(hooks.messages.empty());
  // Two throws: one value with probability 1/f, two with 1 - 1/f.
  EXPECT_NEAR(values->Table().At(1), 1.0L / 401, 1e-18L);
  EXPECT_NEAR(values->Table().At(2), 400.0L / 401, 1e-18L);

  Shown<TCSetWin> set;
  Answer({"84"});
  set->DispatchCommand(kCmEditParameters);
  EXPECT_TRUE(hooks.messages.empty());
  EXPECT_EQ(set->Params.ints[0].value, 84);
}

// Table: the five columns, tails that add up, three columns for a long
// range, and a table cut at 64000 characters says so.
TEST(DiscreteWindows, TableColumnsAndTheCharacterLimit) {
  TypingHooks hooks;
  Shown<TDSumWin> dice(1);
  const std::string table = TableOf(dice.w);
  const std::vector<std::string> lines = Lines(table);
  EXPECT_EQ(Words(lines[0]), (std::vector<std::string>{"x", "prob[X=x]", "prob[X<x]", "prob[X>=x]",
                                                       "prob[X<=x]", "prob[X>x]"}));
  const std::vector<Real> seven = Row(table, 7);
  ASSERT_EQ(seven.size(), 5U);
  EXPECT_NEAR(seven[0], 6.0L / 36, 1e-5L);
  EXPECT_NEAR(seven[1], 15.0L / 36, 1e-5L);
  EXPECT_NEAR(seven[2], 21.0L / 36, 1e-5L);
  EXPECT_NEAR(seven[3], 21.0L / 36, 1e-5L);
  EXPECT_NEAR(seven[4], 15.0L / 36, 1e-5L);
  EXPECT_EQ(dice->TableWindow()->GetCaption(), "X = sum [6 faces, 2 dice]");
  EXPECT_EQ(table.find("cut"), std::string::npos);

  // 1198 dice sums: three columns, and at 16 decimals the limit.
  Answer({"400", "3"});
  dice->DispatchCommand(kCmEditParameters);
  ASSERT_TRUE(hooks.messages.empty());
  dice->RangeLow = dice->TableLow;
  dice->RangeHigh = dice->TableHigh;
  const std::string three = TableOf(dice.w);
  EXPECT_EQ(Words(Lines(three)[0]).size(), 4U);
  EXPECT_EQ(three.find("cut"), std::string::npos);
  dice->numberFormat.decimals = 16;
  const std::string cut = TableOf(dice.w);
  EXPECT_LE(cut.size(), kReportLimit);
  EXPECT_NE(cut.find("table cut at 64000 characters"), std::string::npos);
  EXPECT_TRUE(Row(cut, dice->TableHigh).empty());
}

// Range takes values inside the table only; the hypergeometric window
// narrows it to the support; the average window reads averages.
TEST(DiscreteWindows, RangeDialog) {
  TypingHooks hooks;
  Shown<TDSumWin> avg(2);
  std::vector<std::string> shown;
  ui::Dialog::SetModalHook([&](ui::Dialog& d) {
    shown = {d.GetItemText(211), d.GetItemText(212)};
    d.SetItemText(211, "2.5");
    d.SetItemText(212, "3");
    d.ClickButton(1);
  });
  avg->DispatchCommand(kCmRange);
  EXPECT_EQ(shown, (std::vector<std::string>{"1.000", "6.000"}));
  EXPECT_EQ(avg->RangeLow, 5);
  EXPECT_EQ(avg->RangeHigh, 6);
  const std::vector<std::string> lines = Lines(TableOf(avg.w));
  EXPECT_EQ(Words(lines[2])[0], "2.500");
  EXPECT_EQ(Words(lines[3])[0], "3.000");
  EXPECT_EQ(lines.size(), 4U);

  for (const auto& fields :
       std::vector<std::vector<std::string>>{{"4", "3"}, {"0", "3"}, {"1", "7"}}) {
    hooks.messages.clear();
    Answer(fields);
    avg->DispatchCommand(kCmRange);
    ASSERT_EQ(hooks.messages.size(), 1U);
    EXPECT_EQ(hooks.messages[0], "out of bounds");
    EXPECT_EQ(avg->RangeLow, 5);
  }

  Shown<THyperWin> hyper;
  Answer({"5", "3", "6"});  // 5 reds, 3 blues, draw 6: reds 3..5
  hyper->DispatchCommand(kCmEditParameters);
  Answer({std::to_string(hyper->TableLow), std::to_string(hyper->TableHigh)});
  hyper->DispatchCommand(kCmRange);
  EXPECT_GE(hyper->RangeLow, 3);
  EXPECT_LE(hyper->RangeHigh, 5);
}

// Interval: sums of P(X = k) over the clamped interval; low > high is
// inconsistent.
TEST(DiscreteWindows, IntervalDialog) {
  TypingHooks hooks;
  Shown<TDSumWin> dice(1);
  dice->DispatchCommand(kCmInterval);
  TProbDlg* dlg = dice->IntervalDialog();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->GetItemText(kIdIntervalLow), "2");
  EXPECT_EQ(dlg->GetItemText(kIdIntervalHigh), "12");
  // The whole table's probability as the dialog opens; each answer then
  // in the window's decimals.
  EXPECT_EQ(dlg->GetItemText(kIdIntervalResult), "1.000");
  dlg->SetItemText(kIdIntervalLow, "-100");
  dlg->SetItemText(kIdIntervalHigh, "2+2");
  dlg->ClickButton(kCmIntervalProbability);
  EXPECT_EQ(dlg->GetItemText(kIdIntervalResult), "0.16667");  // 6/36
  dlg->SetItemText(kIdIntervalLow, "5");
  dlg->ClickButton(kCmIntervalProbability);
  ASSERT_EQ(hooks.messages.size(), 1U);
  EXPECT_EQ(hooks.messages[0], "inconsistent data");
  EXPECT_EQ(dlg->GetItemText(kIdIntervalResult), "0.16667");
  dlg->ClickButton(2);  // close only hides it
  EXPECT_FALSE(dlg->IsVisible());
  dice->DispatchCommand(kCmInterval);
  EXPECT_EQ(dice->IntervalDialog(), dlg);
  EXPECT_TRUE(dlg->IsVisible());
}

// Cumulative: running sums in the bars, P(X = k) in the Table, no overlay;
// the view survives a parameter change. Equal largest entries: the smaller
// k is the mode.
TEST(DiscreteWindows, CumulativeViewAndTheMode) {
  TypingHooks hooks;
  Shown<TBinWin> bin;
  Answer({"0.5", "3"});
  bin->DispatchCommand(kCmEditParameters);
  EXPECT_EQ(bin->ModeValue, 1);  // P(1) = P(2) = 3/8
  bin->DispatchCommand(kCmNormalOverlay);
  EXPECT_TRUE(bin->NormalOverlay);
  bin->DispatchCommand(kCmCumulative);
  EXPECT_TRUE(bin->CumulativeOn());
  EXPECT_FALSE(bin->NormalOverlay);
  EXPECT_FALSE(bin->IsMenuItemEnabled(kCmNormalOverlay));
  EXPECT_NEAR(bin->Probabilities[3], 1, 1e-18L);
  EXPECT_EQ(bin->ModeValue, 3);
  Answer({"0.5", "4"});
  bin->DispatchCommand(kCmEditParameters);
  EXPECT_NEAR(bin->Probabilities[1], 5.0L / 16, 1e-18L);
  const std::vector<Real> row = Row(TableOf(bin.w), 1);
  EXPECT_NEAR(row[0], 0.25L, 1e-5L);
  bin->DispatchCommand(kCmCumulative);
  EXPECT_NEAR(bin->Probabilities[1], 0.25L, 1e-18L);
  EXPECT_TRUE(bin->IsMenuItemEnabled(kCmNormalOverlay));
}

// The picture: a one-entry table is one bar; the bars and the overlay
// follow the table; a window too small to draw in keeps its parameters.
TEST(DiscreteWindows, BarsOfTheLayout) {
  TypingHooks hooks;
  Shown<TFAceWin> ace;
  Answer({"7", "7"});
  ace->DispatchCommand(kCmEditParameters);
  ace->RepaintPicture();
  ui::ProcessPendingEvents();
  ace->RestoreLayout();
  EXPECT_EQ(ace->BarCount, 1);
  EXPECT_EQ(ace->Counts()[0], kBarScale);

  Shown<TBinWin> bin;
  EXPECT_EQ(bin->GetCaption(), "X = binomial success [24 trials, 0.75000 prob]");
  bin->RestoreLayout();
  EXPECT_EQ(bin->ShownLow + bin->BarCount - 1, bin->ShownHigh);
  EXPECT_EQ(bin->ShownHigh, 24);
  EXPECT_EQ(bin->Counts().back(), RoundToInt(kBarScale * std::pow(0.75L, 24)));
  // The overlay's M puts the curve's peak on the mean's bar centre.
  EXPECT_NEAR(bin->lang.Values['M' - 64], 18 + 0.5L - bin->ShownLow, 1e-15L);

  // Cumulative bars of a table whose running sum never comes within half
  // a pixel of 1 end at the table's last entry, not one past it.
  {
    const exact::DiscreteTable whole = bin->Table();
    exact::DiscreteTable half = whole;
    for (auto& p : half.p) p /= 2;
    bin->DispatchCommand(kCmCumulative);
    bin->FinishTable(half, bin->Title);
    bin->RestoreLayout();
    EXPECT_EQ(bin->ShownHigh, bin->TableHigh);
    EXPECT_EQ(bin->ShownLow + bin->BarCount - 1, bin->ShownHigh);
    ASSERT_FALSE(bin->Counts().empty());
    EXPECT_NEAR(bin->Counts().back(), kBarScale / 2, 1);
    bin->DispatchCommand(kCmCumulative);
    bin->FinishTable(whole, bin->Title);
  }

  // A table with nothing to draw keeps the parameters and says so once,
  // not at every repaint.
  exact::DiscreteTable empty = bin->Table();
  std::fill(empty.p.begin(), empty.p.end(), 0);
  bin->FinishTable(empty, bin->Title);
  bin->RestoreLayout();
  bin->RestoreLayout();
  EXPECT_EQ(bin->BarCount, 0);
  EXPECT_EQ(hooks.messages, std::vector<std::string>{"nothing to show"});
  EXPECT_EQ(bin->Params.ints[0].value, 24);
  hooks.messages.clear();

  bin->MoveWindow(20, 20, 60, 40);
  ui::ProcessPendingEvents();
  bin->RestoreLayout();
  EXPECT_EQ(bin->Params.ints[0].value, 24);
  EXPECT_TRUE(hooks.messages.empty());
}

// The centre labels under the bars name the value of the bar each stands
// under, read from its centre pixel, at every width: whole values, and the
// halves of the average of two dice at two decimals. On bars narrower than
// their labels (the binomial of 400 trials with p = 1/3 at 800 pixels) a
// label is drawn only a gap clear of the last one drawn, so none covers
// another and none is left out where it had room; with room every bar has
// its label.
TEST(DiscreteWindows, BarLabelsNameTheirBarsAndNeverCoverEachOther) {
  TypingHooks hooks;
  Shown<TBinWin> bin;
  Shown<TBinWin> crowded;
  Answer({"1/3", "400"});
  crowded->DispatchCommand(kCmEditParameters);
  ASSERT_TRUE(hooks.messages.empty());
  Shown<TDSumWin> average(2);
  for (TPreProbWin* w : std::initializer_list<TPreProbWin*>{bin.w, crowded.w, average.w}) {
    EXPECT_TRUE(w->CentreByPixel);
    if (w->BottomLabels != 1) w->DispatchCommand(kCmBottomCentre);
    ASSERT_EQ(w->BottomLabels, 1);
    const int d = w == average.w ? 2 : 1;
    const ui::Font font = w->SlotFont(kBarLabelFontSlot);
    const int gap = std::max(2, ui::GetTextExtent(font, "0").cx / 2);
    for (int width : {260, 413, 520, 800, 997, 1580}) {
      SCOPED_TRACE(std::to_string(w->BarCount) + " bars, width " + std::to_string(width));
      w->MoveWindow(20, 20, width, 420);
      ui::ProcessPendingEvents();
      w->RestoreLayout();
      RecordingDC dc;
      dc.realFonts = true;
      w->DrawPicture(dc);
      const int under = w->WorldToPixelY(0) + 4;
      std::vector<ui::Rect> row;
      std::vector<std::string> texts;
      for (const RecordingDC::Text& t : dc.texts) {
        if (t.at.y != under) continue;
        row.push_back(RecordingDC::Box(t));
        texts.push_back(t.text);
      }
      ASSERT_GT(row.size(), 3u);
      std::size_t next = 0;  // the next drawn label, left to right
      int labelled = 0, bars = 0;
      for (int i = 0; i < w->BarCount; ++i) {
        if (w->Counts()[static_cast<std::size_t>(i)] <= 0) continue;
        ++bars;
        const int mid = (w->WorldToPixelX(i) + w->WorldToPixelX(i + 1)) / 2;
        const std::string label =
            BottomValueLabel(static_cast<Real>(w->ShownLow + i) / d, w->BottomDecimals);
        const int left = mid - ui::GetTextExtent(font, label).cx / 2;
        if (next < row.size() && row[next].left == left) {
          EXPECT_EQ(texts[next], label) << "bar " << i;
          // Clear of the label before it by the gap.
          if (next > 0) {
            EXPECT_GE(row[next].left, row[next - 1].right + gap) << label;
          }
          ++next;
          ++labelled;
        } else {
          // Left out only where it would come within the gap of the last
          // label drawn.
          ASSERT_GT(next, 0u) << "bar " << i << " " << label;
          EXPECT_LT(left, row[next - 1].right + gap) << "bar " << i << " " << label;
        }
      }
      EXPECT_EQ(next, row.size()) << "a label under no bar's centre";
      if (w == crowded.w) {
        EXPECT_LT(labelled, bars);
      } else if (width >= 997) {
        EXPECT_EQ(labelled, bars);
      }
    }
  }
}

// The repetition calculator answers the birthday question; with more
// throws than sides a repetition is certain.
TEST(DiscreteWindows, RepetitionCalculator) {
  TypingHooks hooks;
  Shown<TDuplWin> dupl;
  EXPECT_TRUE(dupl->HasMenuItem(kCmRepetition));
  dupl->DispatchCommand(kCmRepetition);
  TEvalDlg* dlg = dupl->RepetitionDialog();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->GetItemText(kIdRepetitionResult), "0.507297234324");
  dlg->SetItemText(kIdSides, "365");
  dlg->SetItemText(kIdThrows, "23");
  dlg->ClickButton(kCmIntervalProbability);
  EXPECT_EQ(dlg->GetItemText(kIdRepetitionResult), "0.507297234324");
  dlg->SetItemText(kIdThrows, "366");
  dlg->ClickButton(kCmIntervalProbability);
  EXPECT_EQ(dlg->GetItemText(kIdRepetitionResult), "1.000000000000");
  dlg->SetItemText(kIdSides, "1");
  dlg->ClickButton(kCmIntervalProbability);
  ASSERT_EQ(hooks.messages.size(), 1U);
  EXPECT_EQ(hooks.messages[0], "inconsistent data");
  // The other windows have no calculator item.
  Shown<TBinWin> bin;
  EXPECT_FALSE(bin->HasMenuItem(kCmRepetition));
}

// Q during the exact count stops it: the window keeps the table, the
// parameters and the caption it had.
TEST(DiscreteWindows, TheStopKeyKeepsTheUsersDistribution) {
  TypingHooks hooks;
  Shown<TDifValWin> values;
  Answer({"30", "40"});
  values->DispatchCommand(kCmEditParameters);
  ASSERT_TRUE(hooks.messages.empty());
  const std::vector<Real> before = values->Table().p;
  const std::string title = values->Title;
  ui::SimulateKeyPress(values.w, 'Q');
  Answer({"401", "401"});
  values->DispatchCommand(kCmEditParameters);
  EXPECT_TRUE(hooks.messages.empty());
  EXPECT_EQ(values->Params.ints[0].value, 30);
  EXPECT_EQ(values->Params.ints[1].value, 40);
  EXPECT_EQ(values->Table().p, before);
  EXPECT_EQ(values->Title, title);
  EXPECT_EQ(values->GetCaption(), title);
}

// Every discrete window writes the one settings file; the dice-sum window
// takes its faces and dice back, and only from a dice window's file.
TEST(DiscreteWindows, SettingsFileKeepsTheDiceOnly) {
  TypingHooks hooks;
  const auto closeWith = [&](TPreProbWin* w) {
    w->writeFlag = true;
    w->Create();
    w->Destroy();
    delete w;
  };
  const auto open = [](int mode) {
    auto* w = new TDSumWin(nullptr, "t", mode);
    w->SetAutoDelete(false);
    w->readFlag = true;
    w->writeFlag = false;
    w->Create();
    return w;
  };
  auto* first = new TDSumWin(nullptr, "t", 1);
  first->SetAutoDelete(false);
  first->readFlag = false;
  ASSERT_EQ(first->Compute(10, 5), 0);
  first->CurvePenWidth = 4;
  closeWith(first);

  TDSumWin* again = open(2);
  EXPECT_EQ(again->Params.ints[0].value, 10);
  EXPECT_EQ(again->Params.ints[1].value, 5);
  EXPECT_EQ(again->Title, "X = average [10 faces, 5 dice]");
  EXPECT_EQ(again->CurvePenWidth, 4);
  again->Destroy();
  delete again;

  auto* bin = new TBinWin(nullptr, "t");
  bin->SetAutoDelete(false);
  bin->readFlag = false;
  closeWith(bin);  // writes n = 24 where the dice window keeps f
  TDSumWin* dice = open(1);
  EXPECT_EQ(dice->Params.ints[0].value, 6);
  EXPECT_EQ(dice->Params.ints[1].value, 2);
  dice->Destroy();
  delete dice;
}

// The owned windows: the Table's close box only hides it, and the owner
// closes with its Table and dialogs open.
TEST(DiscreteWindows, OwnedWindowsCloseWithTheOwner) {
  TypingHooks hooks;
  auto* w = new TDuplWin(nullptr, "t");
  w->readFlag = w->writeFlag = false;
  w->Create();
  w->Show();
  w->DispatchCommand(kCmTable);
  w->DispatchCommand(kCmInterval);
  w->DispatchCommand(kCmRepetition);
  TTextWin* table = w->TableWindow();
  ui::SimulateCloseBox(table);
  ui::ProcessPendingEvents();
  EXPECT_FALSE(table->IsVisible());
  w->DispatchCommand(kCmTable);
  EXPECT_EQ(w->TableWindow(), table);
  EXPECT_TRUE(table->IsVisible());
  ui::SimulateCloseBox(w);
  ui::ProcessPendingEvents();
  EXPECT_TRUE(hooks.messages.empty());
}

// Every help item of every window finds its text: the window's, the
// distribution's (Edit > Distribution) and the menus'; the help shows it in
// the font of slot 6.
TEST(DiscreteWindows, EveryHelpItemHasItsText) {
  TypingHooks hooks;
  const std::vector<std::function<TPreProbWin*()>> makers = {
      [] { return new TBinWin(nullptr, "t"); },       [] { return new TBinRSWin(nullptr, "t", 8); },
      [] { return new TBinRSWin(nullptr, "t", 12); }, [] { return new TBinDWin(nullptr, "t"); },
      [] { return new TPoisWin(nullptr, "t"); },      [] { return new TDSumWin(nullptr, "t", 2); },
      [] { return new TDuplWin(nullptr, "t"); },      [] { return new TDifValWin(nullptr, "t"); },
      [] { return new THyperWin(nullptr, "t"); },     [] { return new TCMatchWin(nullptr, "t"); },
      [] { return new TCSetWin(nullptr, "t"); },      [] { return new TFAceWin(nullptr, "t"); }};
  for (const auto& make : makers) {
    std::unique_ptr<TPreProbWin> w(make());
    w->readFlag = w->writeFlag = false;
    w->Create();
    SCOPED_TRACE(w->Title);
    for (int command : {354, 330, 331, 332, 333, 334}) {
      ASSERT_TRUE(w->ExecuteMenuCommand(command)) << command;
      ASSERT_NE(w->HelpWindow(), nullptr);
      EXPECT_GT(w->HelpWindow()->Text().size(), 100U) << command;
    }
    // Help and notebook in the fixed-pitch Courier New 10 of slot 6.
    ExpectCompanionsUseSlot(*w, 6, w->Title);
    EXPECT_TRUE(hooks.messages.empty());
    w->Destroy();
  }
}

}  // namespace discrete_windows_test
