/*
 * Turns scroll bar positions into parameter values and back, and runs the dialog around that bar.
 * The owner window's lang holds the ends and values, indexed by bar.index, and both classes read
 * and write it there. A scroll by the user goes through EvScroll to TParamBar::SetPosition, which
 * stores the value and tells the owner. When the dialog moves the bar to match a stored value it
 * goes through PlaceBar, whose updating flag stops that store.
 */
#include "data/slider.h"

#include <algorithm>
#include <cmath>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "data/tfuncwin.h"
#include "platform/resources.h"

namespace {
constexpr int kStrVariablePrompt = 86;
constexpr int kValueChars = 255;
constexpr int kEndChars = 30;
}  // namespace

// On 0..10 with 100 steps, position 25 gives 0 + 25 * 10 / 100 = 2.5. Fewer than one step counts
// as one, which avoids a division by zero.
Real SliderValue(Real lower, Real upper, int position, int steps) {
  return lower + position * (upper - lower) / std::max(steps, 1);
}

int SliderPosition(Real lower, Real upper, Real value, int steps) {
  Real r = upper - lower;
  if (std::fabs(r) < TinyTolerance) r = 1;
  // The inverse of SliderValue: 2.5 on 0..10 with 100 steps gives 25. The result is not clamped to
  // 0..steps, so 12 on the same range gives 120.
  const Real p = steps * (value - lower) / r;
  // Far outside the range (or undefined), the bar rests at its nearer end.
  if (!(p > -1e9L)) return 0;
  if (!(p < 1e9L)) return steps;
  return RoundToInt(p);
}

std::string VariablePrompt(char letter) {
  std::string s = ui::LoadString(kStrVariablePrompt);
  // The last x is replaced, so an x earlier in the string is kept.
  const auto x = s.rfind('x');
  if (x == std::string::npos) return s + " " + letter;
  s[x] = letter;
  return s;
}

// --- TParamBar ---

void TParamBar::SetPosition(int p, bool redraw) {
  (void)redraw;
  ui::Control* c = dialog_->GetItem(kIdSlideBar);
  if (c) c->SetPosition(p);
  FuncLang& lang = owner_->lang;
  // Only a move by the user may store a value. Placing the bar for 3.14159 on 0..10 with 100 steps
  // puts it at 31, and storing from there would cut the value to 3.1.
  if (!updating && !initialising) {
    const int read = c ? c->GetPosition() : p;
    lang.Values[index] =
        SliderValue(lang.LowerEnds[index], lang.UpperEnds[index], read, lang.SliderSteps);
    owner_->ParameterChanged();
  }
  const int d = owner_->numberFormat.decimals;
  dialog_->SetItemText(kIdSlideValue, FormatFixed(lang.Values[index], d + 2, d));
  dialog_->SetActive();
  owner_->modified = true;
}

int TParamBar::GetPosition() const {
  ui::Control* c = dialog_->GetItem(kIdSlideBar);
  return c ? c->GetPosition() : 0;
}

// --- TSlideDlg ---

TSlideDlg::TSlideDlg(TFuncWin* owner, std::string_view templateName)
    : TDlg(owner, templateName), bar(owner, this), owner_(owner) {}

const ui::MessageMapBase& TSlideDlg::Map() {
  static const ui::MessageMap<TSlideDlg> map(&TDlg::Map(),
                                             {
                                                 {kIdSetLower, &TSlideDlg::CmSetLower},
                                                 {kIdSetUpper, &TSlideDlg::CmSetUpper},
                                                 {kIdAutoReverse, &TSlideDlg::CmAutoReverse},
                                                 {kIdAutoCycle, &TSlideDlg::CmAutoCycle},
                                             });
  return map;
}

// Moves the bar and refreshes the value field without changing the stored value or calling
// ParameterChanged.
void TSlideDlg::PlaceBar(int position) {
  bar.updating = true;
  bar.SetPosition(position);
  bar.updating = false;
}

void TSlideDlg::SetupWindow() {
  TDlg::SetupWindow();
  const FuncLang& lang = owner_->lang;
  if (ui::Control* c = GetItem(kIdSlideBar)) {
    // The range has to be set before PlaceBar, whose position counts in these steps.
    c->SetRange(0, lang.SliderSteps);
    c->SetPageSize(lang.SliderPage);
  }
  const int i = bar.index;
  PlaceBar(SliderPosition(lang.LowerEnds[i], lang.UpperEnds[i], lang.Values[i], lang.SliderSteps));
  SetCaption(VariablePrompt(static_cast<char>('A' + i - 1)));
  if (ui::Control* combo = GetItem(kIdSlideLetter)) {
    combo->ClearList();
    for (int k = 0; k < kSliderLetters; ++k) combo->AddString(std::string(1, char('A' + k)));
    combo->SetSelIndex(i - 1);
  }
  // Until here SetPosition stores nothing, so building the dialog leaves the parameter as it was.
  bar.initialising = false;
}

void TSlideDlg::ShowParameter() {
  const FuncLang& lang = owner_->lang;
  const int i = bar.index;
  PlaceBar(SliderPosition(lang.LowerEnds[i], lang.UpperEnds[i], lang.Values[i], lang.SliderSteps));
}

void TSlideDlg::EvControlNotify(int id, int code) {
  if (id != kIdSlideLetter || code != ui::kNotifySelChange) return;
  ui::Control* combo = GetItem(kIdSlideLetter);
  if (!combo) return;
  // List entries count from 0 and parameters from 1. An index below 1 or above 23 is dropped
  // before it can reach the arrays in lang.
  const int index = combo->GetSelIndex() + 1;
  if (index < 1 || index > kSliderLetters || index == bar.index) return;
  // The index changes first, because ShowParameter reads the new letter's ends and value through
  // it.
  bar.index = index;
  ShowParameter();
  SetCaption(VariablePrompt(static_cast<char>('A' + index - 1)));
}

void TSlideDlg::EvScroll(int id, int code, int pos) {
  if (id != kIdSlideBar || code == ui::kSbEndScroll) return;
  bar.SetPosition(pos);
}

void TSlideDlg::CmOk() {
  const std::string text = CutToLimit(GetItemText(kIdSlideValue), kValueChars);
  Real value = 0;
  const MsgCode code = owner_->EvalText(text, value);
  if (code != 0) {
    owner_->ShowMsg(msg::CannotUnderstand);
    return;
  }
  FuncLang& lang = owner_->lang;
  const int i = bar.index;
  // The range widens before the position is worked out: 15 typed on 0..10 makes the upper end 15
  // and puts the bar at its last step.
  if (value < lang.LowerEnds[i]) lang.LowerEnds[i] = value;
  if (value > lang.UpperEnds[i]) lang.UpperEnds[i] = value;
  lang.Values[i] = value;
  PlaceBar(SliderPosition(lang.LowerEnds[i], lang.UpperEnds[i], value, lang.SliderSteps));
  // PlaceBar suppresses this call, so it is made here.
  owner_->ParameterChanged();
  // PlaceBar wrote the formatted number into the field; this puts the typed expression back.
  SetItemText(kIdSlideValue, text);
  SetActive();
}

bool TSlideDlg::ReadEnd(Real& value) {
  const std::string text = CutToLimit(GetItemText(kIdSlideValue), kEndChars);
  const MsgCode code = owner_->EvalText(text, value);
  if (code != 0) {
    owner_->ShowMsg(LangDisplayCode(code));
    return false;
  }
  return true;
}

void TSlideDlg::CmSetLower() {
  Real value = 0;
  if (!ReadEnd(value)) return;
  FuncLang& lang = owner_->lang;
  // An end that would leave the range empty or reversed is dropped without a message.
  if (value + TinyTolerance > lang.UpperEnds[bar.index]) return;
  lang.LowerEnds[bar.index] = value;
  // The updating flag is off, so this also makes the new lower end the current value and informs
  // the owner.
  bar.SetPosition(0);
}

void TSlideDlg::CmSetUpper() {
  Real value = 0;
  if (!ReadEnd(value)) return;
  FuncLang& lang = owner_->lang;
  if (value < lang.LowerEnds[bar.index] + TinyTolerance) return;
  lang.UpperEnds[bar.index] = value;
  bar.SetPosition(lang.SliderSteps);
}

void TSlideDlg::Animate(bool reverse) {
  Hide();
  owner_->AnimateParameter(bar.index, reverse);
  Show();
  // Takes the bar and the field from the value stored once the animation has returned.
  ShowParameter();
}
