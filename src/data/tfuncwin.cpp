#include "data/tfuncwin.h"

#include "data/slider.h"
#include "framework/tfilemsgwin.h"

// The language's long loops stop on the window's stop key. The stop holds
// until the next text is compiled: the compiler's trial evaluation may take
// the key press, and the evaluation that follows must stop as well.
bool TFuncWin::StopOnQuit(void* context) {
  auto* w = static_cast<TFuncWin*>(context);
  if (!w->stopRequested_ && w->PollKey() == kKeyQuit) w->stopRequested_ = true;
  return w->stopRequested_;
}

TFuncWin::TFuncWin(ui::Window* parent, std::string_view title) : TZELWinm(parent, title) {
  lang.SetStopPoll(&StopOnQuit, this);
}

TFuncWin::~TFuncWin() = default;

const ui::MessageMapBase& TFuncWin::Map() {
  static const ui::MessageMap<TFuncWin> map(&TZELWinm::Map(), {});
  return map;
}

MsgCode TFuncWin::EvalText(std::string_view text, Real& out) {
  stopRequested_ = false;
  return lang.EvalText(text, &out);
}

int TFuncWin::Compile(const char* text) {
  stopRequested_ = false;
  return lang.Compile(text ? text : "");
}

int TFuncWin::EvaluateInt(const char* text, int lo, int hi, int* out) {
  stopRequested_ = false;
  return lang.EvaluateInt(text ? text : "", lo, hi, out);
}

int TFuncWin::EvaluateShort(const char* text, int lo, int hi, std::int16_t* out) {
  stopRequested_ = false;
  return lang.EvaluateShort(text ? text : "", lo, hi, out);
}

bool TFuncWin::EvaluateCell(const char* text, Real* out, bool* sawSeparator) {
  stopRequested_ = false;
  return lang.EvaluateCell(text ? text : "", out, sawSeparator);
}

void TFuncWin::ShowSlider() {
  if (!slider) {
    slider = std::make_unique<TSlideDlg>(this);
    if (!slider->Create()) {
      slider.reset();
      return;
    }
  }
  slider->Show();
  slider->ShowParameter();
  slider->SetActive();
}

void TFuncWin::Destroy() {
  if (slider) {
    if (slider->IsCreated()) slider->Destroy();
    slider.reset();
  }
  TZELWinm::Destroy();
}
