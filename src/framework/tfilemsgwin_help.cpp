// Help topics, the number and print formats, and the small input dialogs of
// every window.
#include <string>

#include "core/msgcodes.h"
#include "framework/dialogs.h"
#include "framework/optiondlgs.h"
#include "framework/tfilemsgwin.h"
#include "platform/msgbox.h"
#include "platform/resources.h"

namespace {

constexpr std::size_t kHelpTextChars = 64000;
constexpr std::size_t kInputCaptionChars = 79;
constexpr std::size_t kIntCaptionChars = 49;
constexpr std::size_t kIntPromptChars = 29;
constexpr int kIntTextSize = 20;
constexpr int kHelpTopicBase = 328;  // command 330 shows topic 2

}  // namespace

// Fills text only on success; a null or unknown name gives CannotOpen. The size check uses the raw
// length before CutHelpText shortens it, so a raw text of 100 characters needs a size of at least
// 110 even if little of it is shown.
MsgCode TFileMsgWin::LoadHelpText(const char* name, std::string& text, std::size_t size) {
  const std::string* found = name ? ui::FindHelpText(name) : nullptr;
  if (!found) return msg::CannotOpen;
  if (size < found->size() + 10) return msg::TooLarge;
  text = CutHelpText(*found);
  return 0;
}

std::string CutHelpText(std::string_view raw) {
  std::string t(raw);
  // Authors end a text early with "???"; what follows is notes, not help.
  if (const auto cut = t.find("???"); cut != std::string::npos) t.resize(cut);
  // Both searches run from the front, so whichever mark comes first in the raw text ends it; the
  // length limit applies to what remains.
  if (const auto nul = t.find('\0'); nul != std::string::npos) t.resize(nul);
  if (t.size() > kHelpTextChars) t.resize(kHelpTextChars);
  return t;
}

// Computes ten to the power of minus decimals: 3 decimals give 0.001, and 0 or fewer leave 1.
void TFileMsgWin::SetZeroTolerance() {
  Real z = 1;
  for (int i = 0; i < numberFormat.decimals; ++i) z *= 0.1L;
  numberFormat.zeroTolerance = z;
}

// Folds every result other than OK into Cancel, so callers have just two cases to handle.
int TFileMsgWin::InputOne(int captionId, int promptId, std::string& text, int size,
                          const ui::Font* font) {
  TInpDlg dlg(this, ui::LoadString(captionId, kInputCaptionChars),
              ui::LoadString(promptId, kInputCaptionChars), &text, size, font);
  return dlg.Execute() == ui::kIdOk ? ui::kIdOk : ui::kIdCancel;
}

int TFileMsgWin::InputOneChk(int captionId, int checkLabelId, std::string& text, int size,
                             bool* check, const ui::Font* font) {
  TInpChkDlg dlg(this, ui::LoadString(captionId, kInputCaptionChars),
                 ui::LoadString(checkLabelId, kInputCaptionChars), &text, size, check, font);
  return dlg.Execute() == ui::kIdOk ? ui::kIdOk : ui::kIdCancel;
}

// On OK the parsed number is stored before the range test: with bounds 0 to 10, typing 12 sets the
// value to 12 and returns OutOfBounds. Callers should pass a working copy and take it over only on
// 0. Cancel leaves the value as it was.
MsgCode TFileMsgWin::InputInt(int captionId, int promptId, int lo, int hi, int* value,
                              bool showRange) {
  std::string prompt = ui::LoadString(promptId, kIntPromptChars);
  if (showRange) prompt = RangePrompt(lo, hi, prompt);
  std::string text = std::to_string(*value);
  TInpDlg dlg(this, ui::LoadString(captionId, kIntCaptionChars), prompt, &text, kIntTextSize);
  if (dlg.Execute() != ui::kIdOk) return msg::Cancelled;
  *value = ParseDecimalInt(text);
  return *value < lo || *value > hi ? msg::OutOfBounds : 0;
}

void TFileMsgWin::CmHelpMain() {
  ShowHelp(helpNames[0].c_str(), "");
}

void TFileMsgWin::CmHelpTopic(int id) {
  const int entry = id - kHelpTopicBase;
  // Entries 0 and 1 hold the main help and the settings file name, so ids 328 and 329 show
  // nothing, nor do ids past the end of helpNames.
  if (entry >= 2 && entry < static_cast<int>(helpNames.size()))
    ShowHelp(helpNames[static_cast<std::size_t>(entry)].c_str(), "");
}

void TFileMsgWin::CmDecimalPlaces() {
  TFWDlg dlg(this, FormatTemplateName(numberFormat.formatDialogFields));
  if (dlg.Execute() != ui::kIdOk) return;
  // The tolerance depends on the decimals, so it is renewed before FormatChanged runs.
  SetZeroTolerance();
  FormatChanged();
}

void TFileMsgWin::CmPrintFormat() {
  // Restoring this copy on Cancel undoes whatever the dialog had already written into printSpecs.
  const PrintSpecs kept = printSpecs;
  TPrnSpecsDlg dlg(this, "PRNSPX2", printSpecs.dialogMode);
  if (dlg.Execute() != ui::kIdOk) {
    printSpecs = kept;
    return;
  }
  if (formatMarksModified) modified = true;
}
