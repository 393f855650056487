// The companion windows of a graph or data window: help text, data text,
// notebook, colour palette and seed dialog.
#include <string>

#include "settings/lpstring.h"
#include "framework/optiondlgs.h"
#include "framework/string_ids.h"
#include "framework/textwin.h"
#include "framework/tzelwin.h"
#include "platform/resources.h"

namespace {

constexpr std::size_t kTextNameChars = 255;
constexpr int kStrHelpTxt = 25;   // "help.txt"
constexpr int kStrNotebook = 93;  // "notebook"

// Makes the window at once but keeps it out of sight, so that later code can fill it before the
// user asks for it.
template <class W>
void HideNew(W* w) {
  w->Create();
  // The qualified call runs the base class's Hide and passes by any override in W, so the hidden
  // flag has to be set by hand on the next line.
  w->ui::Window::Hide();
  w->hidden = true;
}

// Takes the pointer by reference and sets it to null, so a second call does nothing and the null
// tests in the methods below hold after the windows are gone.
template <class W>
void DestroyOwned(W*& w) {
  if (!w) return;
  w->Destroy();
  delete w;
  w = nullptr;
}

template <class W>
void HideIfVisible(W* w) {
  if (w && w->IsVisible()) w->Hide();
}

}  // namespace

void TZELWin::CreateCompanions() {
  const std::string helpName = ui::LoadString(kStrHelpTxt, kTextNameChars);
  helpWin = new TPreTextWin(this, helpName, helpName, "", textFontSlot);
  HideNew(helpWin);
  const std::string dataName = ui::LoadString(kStrNoname) + ".txt";
  dataWin = new TPreTextWin(this, dataName, dataName, "", textFontSlot);
  HideNew(dataWin);
  // Without notebookEnabled noteWin stays null. Code that uses it must test for that, as the
  // methods below do.
  if (notebookEnabled) {
    const std::string noteName = ui::LoadString(kStrNotebook) + ".txt";
    noteWin = new TNoteWin(this, noteName, noteName, "", textFontSlot);
    HideNew(noteWin);
    noteWin->Clear();
  }
  colWin = new TColWin(this, ui::LoadString(kStrColors, kColorCaptionChars));
  HideNew(colWin);
}

void TZELWin::DestroyCompanions() {
  DestroyOwned(helpWin);
  DestroyOwned(dataWin);
  DestroyOwned(colWin);
  DestroyOwned(noteWin);
}

void TZELWin::HideCompanions() {
  HideIfVisible(noteWin);
  HideIfVisible(helpWin);
  HideIfVisible(dataWin);
  HideIfVisible(colWin);
}

bool TZELWin::NotebookModified() const {
  return noteWin && noteWin->TextModified();
}

void TZELWin::RefreshNotebookCaption() {
  if (noteWin) noteWin->RefreshCaption();
}

void TZELWin::CmNotebook() {
  if (!noteWin) return;
  noteWin->Show();
  noteWin->hidden = false;
  modified = true;
}

bool TZELWin::WriteNotebook() {
  // A window without a notebook still writes an empty string, so the field is in the file in
  // either case and ReadNotebook finds it.
  std::string text = noteWin ? noteWin->ReadControlText() : std::string();
  // The notebook takes no more than the length field carries; a text that
  // came from elsewhere is cut rather than left out of the file.
  if (text.size() > kMaxLpStringChars) text.resize(kMaxLpStringChars);
  if (noteWin) noteWin->ClearModified();
  return WriteString(text);
}

bool TZELWin::ReadNotebook() {
  std::string text;
  // The string is read before noteWin is tested, so openFile moves past the field even when there
  // is no notebook to take the text.
  if (!ReadString(text, kMaxLpStringChars)) return false;
  if (noteWin) {
    noteWin->SetText(text);
    noteWin->RefreshCaption();
  }
  return true;
}

void TZELWin::ShowHelp(const char* topic, const char* findText) {
  if (!helpWin) return;
  std::string text;
  const MsgCode code = LoadHelpText(topic, text, kHelpBufferChars);
  // A failed load shows its message and returns before ShowHelpText, so the help window keeps the
  // text it had.
  if (code != 0) {
    ShowMsg(code);
    return;
  }
  helpWin->ShowHelpText(text, findText);
}
