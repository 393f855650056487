// The function-language window layer and the parameter slider: typed
// numbers are expressions, Q stops a long evaluation, and the slider maps
// bar positions to values and back.
#include <gtest/gtest.h>

#include <string>

#include "common/message_log.h"
#include "data/slider.h"
#include "data/tfuncwin.h"
#include "platform/keys.h"
#include "platform/testing.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace funcwin_test {

namespace {

class FuncWin : public TFuncWin {
 public:
  FuncWin() : TFuncWin(nullptr, "functions") {
    readFlag = false;
    writeFlag = false;
  }
  void ParameterChanged() override { ++changes; }
  void AnimateParameter(int index, bool reverse) override {
    animated = index;
    animatedReverse = reverse;
    sliderHiddenMeanwhile = !Slider()->IsVisible();
  }
  int changes = 0;
  int animated = 0;
  bool animatedReverse = false;
  bool sliderHiddenMeanwhile = false;
};

struct Win {
  Win() : w(new FuncWin) {
    w->Create();
    w->Show();
  }
  ~Win() {
    w->Destroy();
    delete w;
  }
  FuncWin* operator->() const { return w; }
  FuncWin* w;
};

}  // namespace

TEST(FuncWin, EveryTypedNumberIsAnExpression) {
  struct Case {
    const char* text;
    int code;
    long double value;
  } cases[] = {
      {"1-0.05", 0, 0.95L}, {"SQRT(4)+E-E", 0, 2}, {"2^10", 0, 1024},
      {"1/0", 1, 0},        {"LN(0)", 1, 0},       {"", 9, 0},
      {"(1", 108, 0},       {"SUM(3,N)", 0, 6},    {"PI/4*4", 0, 3.14159265358979323846L},
  };
  Win w;
  for (const Case& c : cases) {
    Real out = 99;
    EXPECT_EQ(w->EvalText(c.text, out), c.code) << c.text;
    EXPECT_NEAR(double(out), double(c.value), 1e-15) << c.text;
  }
  int n = 0;
  EXPECT_EQ(w->EvaluateInt("2.6", 1, 10, &n), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(w->EvaluateInt("11", 1, 10, &n), 17);
}

TEST(FuncWin, QStopsALongEvaluation) {
  Win w;
  ui::SimulateKeyPress(w.w, 'Q');
  Real out = 0;
  // Far too long to finish: only the key poll ends it.
  EXPECT_EQ(w->EvalText("SUM(2000000000,SUM(2000000000,N))", out), 1);
  EXPECT_TRUE(w->lang.Stopped());
}

TEST(Slider, PositionsAndValues) {
  struct Case {
    Real lower, upper;
    int position;
    Real value;
  } cases[] = {{-10, 10, 50, 0}, {-10, 10, 100, 10}, {-10, 10, 37, -2.6L}, {0, 1, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(double(SliderValue(c.lower, c.upper, c.position, 100)), double(c.value), 1e-15);
    EXPECT_EQ(SliderPosition(c.lower, c.upper, c.value, 100), c.position);
  }
  EXPECT_EQ(SliderPosition(3, 3, 3, 100), 0) << "an empty range counts as width 1";
  EXPECT_EQ(SliderPosition(0, 1, 1e300L, 100), 100) << "far outside rests at the end";
  EXPECT_EQ(VariablePrompt('C'), "current value of C");
}

TEST(Slider, MovingTheBarSetsTheParameter) {
  Win w;
  w->ShowSlider();
  TSlideDlg& s = *w->Slider();
  EXPECT_EQ(s.GetCaption(), "current value of A");
  EXPECT_EQ(s.bar.GetPosition(), 50) << "A = 0 on -10..10";
  EXPECT_EQ(w->changes, 0) << "showing the slider changes nothing";

  s.EvScroll(kIdSlideBar, ui::kSbThumbPosition, 37);
  EXPECT_NEAR(double(w->lang.Values['A' - 64]), -2.6, 1e-15);
  EXPECT_EQ(s.GetItemText(kIdSlideValue), "-2.60000");
  EXPECT_EQ(w->changes, 1);
  EXPECT_TRUE(w->modified);

  // Another letter: C, with its own value.
  w->lang.Values['C' - 64] = 5;
  s.GetItem(kIdSlideLetter)->SetSelIndex(2);
  s.EvControlNotify(kIdSlideLetter, ui::kNotifySelChange);
  EXPECT_EQ(s.GetCaption(), "current value of C");
  EXPECT_EQ(s.bar.GetPosition(), 75);
  EXPECT_EQ(w->changes, 1) << "choosing a letter moves nothing";
}

TEST(Slider, TypedValuesAndEnds) {
  MessageLog log;
  Win w;
  w->ShowSlider();
  TSlideDlg& s = *w->Slider();
  FuncLang& lang = w->lang;
  const int a = 'A' - 64;

  s.SetItemText(kIdSlideValue, "15");
  s.CmOk();
  EXPECT_EQ(lang.UpperEnds[a], 15.0L) << "the range widens to the typed value";
  EXPECT_EQ(lang.Values[a], 15.0L);
  EXPECT_EQ(s.bar.GetPosition(), 100);
  EXPECT_EQ(w->changes, 1);

  s.SetItemText(kIdSlideValue, "SQRT(-1)");
  s.CmOk();
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0], "cannot understand");
  EXPECT_EQ(lang.Values[a], 15.0L);

  // set L at or above the upper end, set R at or below the lower end: nothing.
  s.SetItemText(kIdSlideValue, "15");
  s.ClickButton(kIdSetLower);
  s.SetItemText(kIdSlideValue, "-10");
  s.ClickButton(kIdSetUpper);
  EXPECT_EQ(lang.LowerEnds[a], -10.0L);
  EXPECT_EQ(lang.UpperEnds[a], 15.0L);

  // set L moves the bar to 0, which stores the new lower end as the value.
  s.SetItemText(kIdSlideValue, "2");
  s.ClickButton(kIdSetLower);
  EXPECT_EQ(lang.LowerEnds[a], 2.0L);
  EXPECT_EQ(lang.Values[a], 2.0L);
  EXPECT_EQ(s.bar.GetPosition(), 0);

  // An unreadable end says so and changes nothing.
  s.SetItemText(kIdSlideValue, "LN(0)");
  s.ClickButton(kIdSetUpper);
  ASSERT_EQ(log.messages.size(), 2u);
  EXPECT_EQ(log.messages[1], "cannot understand");
  EXPECT_EQ(lang.UpperEnds[a], 15.0L);
}

TEST(Slider, AnimationHidesTheSliderAndCloseKeepsIt) {
  Win w;
  w->ShowSlider();
  TSlideDlg* s = w->Slider();
  s->ClickButton(kIdAutoReverse);
  EXPECT_EQ(w->animated, 1);
  EXPECT_TRUE(w->animatedReverse);
  EXPECT_TRUE(w->sliderHiddenMeanwhile);
  EXPECT_TRUE(s->IsVisible());
  s->ClickButton(kIdAutoCycle);
  EXPECT_FALSE(w->animatedReverse);

  s->DispatchCommand(2);  // the close box
  EXPECT_FALSE(s->IsVisible());
  w->ShowSlider();
  EXPECT_EQ(w->Slider(), s) << "made once and kept";
  EXPECT_TRUE(s->IsVisible());
}

}  // namespace funcwin_test
