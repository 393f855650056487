/*
 * Gives a window its base behaviour: starting seeds and placement, numbered messages, question
 * boxes, a caption that doubles as a status line, and the flow of opening, saving and hiding. Save
 * gets a name, shows the saving caption, calls the virtual WriteFile and clears the modified mark
 * only on success. QuerySave puts the save question in front of opening and hiding. The flags
 * modified and named steer these steps, and fileData holds the name they share. ReadFile, LoadFile
 * and WriteFile do no file work at this level, so overrides must supply it.
 */
#include "framework/tfilemsgwin.h"

#include <string>

#include "core/filenames.h"
#include "core/numbers.h"
#include "framework/dialogs.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/resources.h"
#include "platform/screen.h"

namespace {

// The system's menu bar and caption heights at 96 pixels per inch.
constexpr int kMenuBarHeight = 20;
constexpr int kCaptionHeight = 23;

constexpr int kStrSaveChanges = 1;  // "save changes to ", also the saving caption
constexpr int kStrCareful = 2;      // "careful!"
constexpr int kStrOverwrite = 13;   // "overwrite existing file?"
constexpr std::size_t kSavingCaptionChars = 49;
constexpr int kStrIconName = 999;
constexpr int kStrNoPrinter = 977;  // "no printer is installed"

}  // namespace

std::string MessageText(MsgCode n) {
  return ui::LoadString(kMessageStringBase + n, kMsgTextChars - 1);
}

std::string MessageCaption(const char* caption) {
  std::string text = caption ? std::string(caption) : ui::LoadString(kStrHmm);
  if (text.size() > kMsgTextChars - 1) text.resize(kMsgTextChars - 1);
  return text;
}

std::string RunStatusText(int kind, int a, int b) {
  // Kind 12 has no string of its own and borrows that of kind 7, string 607. With a = 3 and b = 10
  // it gives that string followed by " 3/10".
  const int id = kStatusStringBase + (kind == 12 ? 7 : kind);
  std::string text = ui::LoadString(id);
  switch (kind) {
    case 6:
      text += std::to_string(a) + "; " + ui::LoadString(kStatusStringBase + 1);
      break;
    case 7:
      text += std::to_string(a) + "; " + ui::LoadString(kStatusStringBase + 8);
      break;
    case 11:
      // A negative a leaves the bare prompt, and b shows only above 1: 3 and 10 append "3/10",
      // while 3 and 1 append "3".
      if (a >= 0) {
        text += std::to_string(a);
        if (b > 1) {
          text += '/';
          text += std::to_string(b);
        }
      }
      break;
    case 12:
      text += ' ';
      text += std::to_string(a);
      text += '/';
      text += std::to_string(b);
      break;
    default:
      break;
  }
  return text;
}

const char* AskBoxTemplate(int kind) {
  switch (kind) {
    case kAskYesNo:
      return "YNMBOX";
    case kAskYesNoCancel:
      return "YNCMBOX";
    default:
      return "OKMBOX";
  }
}

int PolledKeyCode(const ui::PolledKey& key) {
  // Tested before the character, so any shortcut reads as the stop key whatever it would type.
  if (key.accelerator) return kKeyQuit;
  const int value = key.ch != 0 ? key.ch : key.vk;
  // Folds small letters to capitals, so a typed q (113) gives 81, the same as Q, and callers need
  // only one comparison.
  return value >= 97 && value <= 122 ? value - 32 : value;
}

TFileMsgWin::TFileMsgWin(ui::Window* parent, std::string_view title)
    : ui::Window(parent, title), parent(parent) {
  const ui::ScreenMetrics screen = ui::GetScreenMetrics();
  screenWidth = screen.width;
  screenHeight = screen.height;
  // Two thirds of the height serves as both width and height: a screen 1080 high gives a window of
  // 720 by 720.
  defaultSize = screenHeight * 2 / 3;
  barsHeight = kMenuBarHeight + kCaptionHeight;
  // The remainder is smaller in size than 2147483647, so each seed fits its 32-bit field.
  seeds.next = RandomInt() % 2147483647;
  seeds.typed = RandomInt() % 2147483647;
  seeds.previous = RandomInt() % 2147483647;
  // The bars add up to 43, so a non-negative draw puts y in 43..72 and x in 0..79. The y draw
  // comes first; swapping the two changes where a given sequence of draws places the window.
  const int y = barsHeight + PlacementDraw() % 30;
  const int x = PlacementDraw() % 80;
  ::SetPlacement(placement, x, y, defaultSize, defaultSize, 0);
}

TFileMsgWin::~TFileMsgWin() = default;

const ui::MessageMapBase& TFileMsgWin::Map() {
  // Built once, on first use, and chained to the map of ui::Window. An id listed twice pairs a
  // command with its enabler, and the help topics share one handler that receives the id.
  static const ui::MessageMap<TFileMsgWin> map(
      &ui::Window::Map(), {
                              {kCmOpen, &TFileMsgWin::CmOpen},
                              {kCmOpen, &TFileMsgWin::CeOpen},
                              {kCmSave, &TFileMsgWin::CmSave},
                              {kCmSave, &TFileMsgWin::CeSave},
                              {kCmSaveAs, &TFileMsgWin::CmSaveAs},
                              {kCmSaveAs, &TFileMsgWin::CeSaveAs},
                              {kCmClose, &TFileMsgWin::CmClose},
                              {kCmQueryHide, &TFileMsgWin::CmQueryHide},
                              {kCmHelpMain, &TFileMsgWin::CmHelpMain},
                              {kCmHelpFirst, kCmHelpLast, &TFileMsgWin::CmHelpTopic},
                              {kCmDecimalPlaces, &TFileMsgWin::CmDecimalPlaces},
                              {kCmPrintFormat, &TFileMsgWin::CmPrintFormat},
                          });
  return map;
}

void TFileMsgWin::SetupWindow() {
  ui::Window::SetupWindow();
  iconName = ui::LoadString(kStrIconName, kHelpNameChars - 1);
  SetIcon(iconName);
}

MsgCode TFileMsgWin::ReadFile() {
  return 0;
}

void TFileMsgWin::Destroy() {
  // The parent is activated before the base call takes this window down. A window without a parent
  // skips the step.
  if (parent) parent->SetActive();
  ui::Window::Destroy();
}

bool TFileMsgWin::WriteFile() {
  // Reporting failure makes Save show the cannot-save message and keep the window modified
  // wherever WriteFile is not overridden.
  return false;
}

bool TFileMsgWin::QuerySave() {
  if (!modified) return true;
  // Set for the whole question, including the save that a Yes leads to, and cleared before the
  // answer is returned.
  asking = true;
  const bool result = AskSaveChanges();
  asking = false;
  return result;
}

bool TFileMsgWin::AskSaveChanges() {
  const std::string text =
      ui::LoadString(kStrSaveChanges) + FileNamePart(FileName(), captionNoExtension) + "?";
  switch (AskBox(ui::LoadString(kStrCareful), text, kAskYesNoCancel)) {
    case ui::kIdYes:
      // The answer is that of the save itself: a cancelled file name or a failed write gives
      // false, so the caller does not go on and lose the changes.
      return Save();
    case ui::kIdNo:
      modified = false;
      return true;
    default:
      return false;
  }
}

bool TFileMsgWin::AskSaveName() {
  if (named) return true;
  if (!fileData) fileData = std::make_unique<ui::FileDialogData>();
  // The overwrite question comes only after a name was chosen. Unless both steps succeed, named
  // stays false and the next save asks again.
  if (ui::GetSaveFileName(this, *fileData) && ConfirmOverwrite(fileData->fileName)) named = true;
  return named;
}

bool TFileMsgWin::ConfirmOverwrite(std::string_view path) {
  // The file is looked up only when overwriting is not already allowed. Past this line No and
  // Cancel both count as a refusal.
  if (overwriteAllowed || !ui::FileExists(path)) return true;
  return AskBox(ui::LoadString(kStrCareful), ui::LoadString(kStrOverwrite), kAskYesNoCancel) ==
         ui::kIdYes;
}

bool TFileMsgWin::Save() {
  if (!AskSaveName()) return false;
  // The saving caption goes up before the delay and the write, so that it can be seen even when
  // the write itself is quick.
  SetCaption(true, nullptr);
  BusyDelay(500);
  if (!WriteFile()) {
    ShowMsg(msg::CannotSave);
    return false;
  }
  SetCaption(false, nullptr);
  named = true;
  // Runs only after a successful write, so a failed save leaves modified set and the question
  // comes up again. The call is virtual, which lets a derived window reset marks of its own.
  ClearModified();
  return true;
}

void TFileMsgWin::ClearModified() {
  modified = false;
}
bool TFileMsgWin::CanOpen() {
  return true;
}
bool TFileMsgWin::CanSave() {
  return true;
}
bool TFileMsgWin::CanSaveAs() {
  return true;
}

// Builds the text and hands it to the one-argument SetCaption of ui::Window. The suffix counts
// only when saving is false, and captionNoExtension only when captionNameOnly is set.
void TFileMsgWin::SetCaption(bool saving, const char* suffix) {
  const std::string file = FileName();
  const std::string name = captionNameOnly ? FileNamePart(file, captionNoExtension) : file;
  if (saving) {
    SetCaption(ui::LoadString(kStrSaveChanges, kSavingCaptionChars) + " " + name);
  } else {
    SetCaption(suffix ? name + suffix : name);
  }
}

void TFileMsgWin::CmOpen() {
  // The save question comes first, so unsaved changes are settled before another file is chosen.
  // Without fileData there is nothing for the dialog to work on.
  if (!QuerySave() || !fileData) return;
  // Taken before the dialog can replace the name in fileData, since a failed load has to put the
  // old one back.
  const std::string remembered = FileName();
  if (!ui::GetOpenFileName(this, *fileData)) return;
  // Cleared so that only the load below can set it, not an earlier one.
  loadKept = false;
  const MsgCode code = LoadFile();
  if (code > 0) {
    ShowMsg(code);
    // The new data are in the window although a code came back, so the new name has to stay with
    // them.
    if (loadKept) return;
    SetFileName(remembered);
    SetCaption(false, nullptr);
  }
}

MsgCode TFileMsgWin::LoadFile() {
  return 0;
}

bool TFileMsgWin::QueryHide() {
  if (!QuerySave()) return false;
  // Covers an override of QuerySave or ClearModified that agrees while modified is still set.
  modified = false;
  Hide();
  return true;
}

void TFileMsgWin::Hide() {
  ui::Window::Hide();
  hidden = true;
}

void TFileMsgWin::ShowHelp(const char* topic, const char* findText) {
  (void)topic, (void)findText;
}

void TFileMsgWin::FormatChanged() {
  // Five decimals give a width of 7, which matches the defaults of NumberFormat. Code that changes
  // decimals has to call this to keep the two in step.
  numberFormat.width = static_cast<std::int16_t>(numberFormat.decimals + 2);
}

int TFileMsgWin::ShowMsg(MsgCode n, const char* caption) {
  return ui::MessageBox(this, MessageText(n), MessageCaption(caption),
                        ui::kMbOk | ui::kMbTaskModal);
}

int TFileMsgWin::AskBox(std::string_view caption, std::string_view text, int kind) {
  TMsgDlg dlg(this, AskBoxTemplate(kind), caption, text);
  const int result = dlg.Execute();
  // A box that could not be shown answers like Escape.
  return result < 0 ? ui::kIdCancel : result;
}

void TFileMsgWin::SelectPrinter(ui::Printer& printer) {
  // Without a printer there is nothing to choose: say so rather than show
  // nothing at all.
  if (!ui::Printer::Installed()) {
    SayNoPrinter();
    return;
  }
  printer.SetupDialog(this);
}

void TFileMsgWin::SayNoPrinter() {
  ui::MessageBox(this, ui::LoadString(kStrNoPrinter), MessageCaption(nullptr), ui::kMbOk);
}

void TFileMsgWin::ShowRunStatus(int kind, int a, int b) {
  SetCaption(RunStatusText(kind, a, b));
}

void TFileMsgWin::ShowRunCaption(std::string_view text) {
  const std::int64_t now = ui::MonotonicNanoseconds();
  // With the 50 ms period, a caption at 0 ms shows, those at 20 and 40 ms are held, the later
  // replacing the earlier, and one at 60 ms shows again.
  if (runCaptionShown_ && now - runCaptionShownNs_ < kRunCaptionPeriodNs) {
    runCaptionHeld_.assign(text);
    return;
  }
  runCaptionShown_ = true;
  runCaptionShownNs_ = now;
  // A held text is older than the one shown now; left in place, EndRunCaption would put it over
  // the newer caption.
  runCaptionHeld_.clear();
  SetCaption(text);
}

void TFileMsgWin::EndRunCaption() {
  if (!runCaptionHeld_.empty()) SetCaption(runCaptionHeld_);
  runCaptionHeld_.clear();
  // Lets the first caption of the next run show at once, however soon that run starts.
  runCaptionShown_ = false;
}

int TFileMsgWin::PollKey() {
  ui::PolledKey key;
  if (!PeekKey(key)) return 0;
  return PolledKeyCode(key);
}

void TFileMsgWin::CheckMenuCmd(int command, bool checked) {
  CheckMenuItem(command, checked);
}

std::string TFileMsgWin::FileName() const {
  return fileData ? fileData->fileName : std::string();
}

void TFileMsgWin::SetFileName(std::string_view name) {
  if (!fileData) fileData = std::make_unique<ui::FileDialogData>();
  // Kept whole: a cut name would name another file. A name longer than a
  // path may be is refused where a file is opened or saved.
  fileData->fileName.assign(name);
}

void TFileMsgWin::CmSave() {
  // A window without a name may be saved even when CanSave says no, because its text is not yet in
  // any file.
  if (CanSave() || !named) Save();
}

void TFileMsgWin::CmSaveAs() {
  // Forces AskSaveName to show the dialog. If the user cancels there, named stays false and the
  // next plain save asks for a name as well.
  named = false;
  Save();
}
