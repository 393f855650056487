#pragma once
#include <cstdint>
#include <string>

#include "core/real.h"
#include "framework/dialogs.h"

// The parameter slider: a letter A..W, its value as an expression, and a
// scroll bar that sweeps the value between the letter's lower and upper end.

class TFuncWin;
class TSlideDlg;

// Controls of PARAMS.
inline constexpr int kIdSlideValue = 211;
inline constexpr int kIdSlideBar = 295;
inline constexpr int kIdSlideLetter = 296;
inline constexpr int kIdSetLower = 900;
inline constexpr int kIdSetUpper = 901;
inline constexpr int kIdAutoReverse = 902;
inline constexpr int kIdAutoCycle = 903;

// The letters the slider offers: A..W.
inline constexpr int kSliderLetters = 23;

// The value bar position p stands for on lower..upper with `steps` steps.
Real SliderValue(Real lower, Real upper, int position, int steps);
// The position nearest to value; an empty range counts as width 1.
int SliderPosition(Real lower, Real upper, Real value, int steps);
// String 86 with the letter in place of its x ("current value of C").
std::string VariablePrompt(char letter);

// The scroll bar of the slider. Moving it stores the value it stands for
// and tells the window, unless the dialog itself is placing it.
class TParamBar {
 public:
  TParamBar(TFuncWin* owner, TSlideDlg* dialog) : owner_(owner), dialog_(dialog) {}
  void SetPosition(int p, bool redraw = true);
  int GetPosition() const;

  int index = 1;  // 1..23 for A..W
  bool initialising = true;
  bool updating = false;

 private:
  TFuncWin* owner_;
  TSlideDlg* dialog_;
};

class TSlideDlg : public TDlg {
 public:
  TSlideDlg(TFuncWin* owner, std::string_view templateName = "PARAMS");
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;
  // Enter in the value field: the typed expression becomes the value,
  // widening the range when it lies outside.
  void CmOk() override;
  void CmCancel() override { Hide(); }
  void EvControlNotify(int id, int code) override;
  void EvScroll(int id, int code, int pos) override;

  // Puts the bar where the current parameter's value lies.
  void ShowParameter();
  // The letter shown: 1..23.
  int Index() const { return bar.index; }

  TParamBar bar;

 private:
  void CmSetLower();
  void CmSetUpper();
  void CmAutoReverse() { Animate(true); }
  void CmAutoCycle() { Animate(false); }
  void Animate(bool reverse);
  // The typed value for set L / set R; shows the message of a failure.
  bool ReadEnd(Real& value);
  void PlaceBar(int position);

  TFuncWin* owner_;
};
