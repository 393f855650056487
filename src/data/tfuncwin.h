#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "graphics/tzelwinm.h"
#include "interp/funclang.h"

// The function-language window layer: every number typed into a dialog of
// the window is an expression of the language, evaluated with the window's
// own variables A..Z. The language itself lives in FuncLang, which knows
// nothing of windows; this layer owns one and forwards to it, and stops its
// long loops when the user presses Q.

class TSlideDlg;

class TFuncWin : public TZELWinm {
 public:
  TFuncWin(ui::Window* parent, std::string_view title);
  ~TFuncWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // Virtual operations of the layer, in slot order.
  // After the slider changed a parameter's value.
  virtual void ParameterChanged() {}
  // The slider's autorev (reverse) and autocyc buttons: parameter index
  // 1..23 for A..W. Nothing moves in the base.
  virtual void AnimateParameter(int index, bool reverse) { (void)index, (void)reverse; }

  // Every real-valued field is read here: 0 with out set, or the code of
  // the failure (1 also for an undefined value); out is 0 on failure.
  MsgCode EvalText(std::string_view text, Real& out) override;

  // The language, forwarded. A compiled tree is made into a program once
  // and the program runs at every point (walking the tree is the tests'
  // reference only).
  int Compile(const char* text);
  void Simplify(ExprNode* tree) { lang.Simplify(tree); }
  LangProgram MakeProgram(const ExprNode* tree) { return lang.MakeProgram(tree); }
  bool Run(LangProgram& program, Real* out) { return lang.Run(program, out); }
  bool EvalAt(LangProgram& program, int v, Real x, Real* out) {
    return lang.EvalAt(program, v, x, out);
  }
  std::int16_t FindRoot(LangProgram& program, int v, Real a, Real b, Real* out) {
    return lang.FindRoot(program, v, a, b, out);
  }
  int EvaluateInt(const char* text, int lo, int hi, int* out);
  int EvaluateShort(const char* text, int lo, int hi, std::int16_t* out);
  bool EvaluateCell(const char* text, Real* out, bool* sawSeparator);
  // A new computation of compiled programs (a picture, a column) starts
  // unstopped: a Q pressed for an earlier one does not stop it.
  void ClearStop() { stopRequested_ = false; }
  void SaveVars() { lang.SaveVars(); }
  void RestoreVars() { lang.RestoreVars(); }

  // The parameter slider of this window, made on first use and kept.
  void ShowSlider();
  TSlideDlg* Slider() const { return slider.get(); }

  void Destroy() override;

  FuncLang lang;
  std::unique_ptr<TSlideDlg> slider;

 private:
  static bool StopOnQuit(void* context);
  bool stopRequested_ = false;
};
