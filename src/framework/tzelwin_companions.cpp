// The companion windows of a graph or data window: help text, data text,
// notebook, colour palette and seed dialog.
#include <string>

#include "framework/lpstring.h"
#include "framework/optiondlgs.h"
#include "framework/tzelwin.h"
#include "platform/resources.h"

namespace {
constexpr MsgCode kMsgLowMemory = 3;
}  // namespace

void TZELWin::CreateCompanions() {
  colWin = new TColWin(this, ui::LoadString(kStrColors, kColorCaptionChars));
  colWin->Create();
  colWin->ui::Window::Hide();
  colWin->hidden = true;
}

void TZELWin::DestroyCompanions() {
  if (colWin) {
    colWin->Destroy();
    delete colWin;
    colWin = nullptr;
  }
}

void TZELWin::HideCompanions() {
  if (colWin && colWin->IsVisible()) colWin->Hide();
}

bool TZELWin::NotebookModified() const {
  return false;
}

void TZELWin::RefreshNotebookCaption() {}

void TZELWin::CmNotebook() {}

bool TZELWin::WriteNotebook() {
  return WriteString("");
}

bool TZELWin::ReadNotebook() {
  std::string text;
  return ReadString(text, kMaxLpStringChars);
}

void TZELWin::ShowHelp(const char* topic, const char* findText) {
  (void)findText;
  std::string text;
  const MsgCode code = LoadHelpText(topic, text, kHelpBufferChars);
  if (code != 0) {
    ShowMsg(code == kMsgLowMemory ? kMsgLowMemory : code);
    return;
  }
}
