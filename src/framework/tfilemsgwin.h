#pragma once
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "core/msgcodes.h"
#include "core/placement.h"
#include "core/random.h"
#include "framework/command_ids.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/window.h"

namespace ui {
class Printer;
}

// The first layer of every window: its fields and defaults, numbered
// messages, question boxes, caption status prompts, the key poll of long
// computations and the menu check. The file commands, help topics and the
// option dialogs of the later layers hang on the virtual operations below.

// A failure code: 0 success; n > 0 is message 400 + n of the string table;
// negative codes are never shown (the user cancelled, or it was reported).

// A caption status prompt: string 600 + k.
using StatusNumber = int;

// String ids of the message texts and status prompts.
inline constexpr int kMessageStringBase = 400;
inline constexpr int kStatusStringBase = 600;
inline constexpr int kStrHmm = 62;  // "hmm ...", the default message caption

// The key code PollKey gives for the letter Q: every window's stop key.
inline constexpr int kKeyQuit = 81;

// Capacities of the fixed texts of a window (characters, with the NUL).
inline constexpr std::size_t kNameChars = 256;
inline constexpr std::size_t kHelpNameChars = 20;
inline constexpr std::size_t kMsgTextChars = 256;

// Help topics of a window: 0 the main topic (command 354), 1 the name of the
// settings file, 2..14 the topics of commands 330..342.
using HelpNames = std::array<std::string, 15>;

// The seeds of a window's simulations.
struct Seeds {
  std::int32_t next = 0;      // the seed the next run uses
  std::int32_t typed = 0;     // the seed the user typed last
  std::int32_t previous = 0;  // the seed of the last run
};

// Bits of NumberFormat::formatDialogFields: which controls the
// decimal-places dialog offers.
enum FormatDialogFields : std::int32_t {
  FmtDecimals = 1,
  FmtWidth = 2,
  FmtScientific = 4,
  FmtTimesTen = 8,
  FmtTabbed = 16,
};

// How a window writes numbers.
struct NumberFormat {
  std::int32_t formatDialogFields = FmtDecimals;
  bool scientific = false;
  bool timesTen = false;  // exponent written "*10^" instead of "E"
  bool tabbed = false;    // columns separated by tabs, not padded
  std::int16_t decimals = 5;
  std::int16_t width = 7;
  std::int16_t minWidth = 3;
  Real zeroTolerance = 1e-5L;  // 10^-decimals
};

// Printed size and place of a window's picture, in inches. Exactly one of
// width and xUnit is positive: the one that decides the printed size.
struct PrintSpecs {
  Real width = 3;
  Real offsetX = 1;
  Real offsetY = 1;
  Real xUnit = -1 / 2.54L;
  bool frameImage = false;
  bool colorPrinter = false;
  std::int16_t dialogMode = 1;
};

// Kinds of TFileMsgWin::AskBox and their templates.
enum AskKind : int { kAskOk = 0, kAskYesNo = 1, kAskYesNoCancel = 2 };

// --- Pure helpers (tested directly) ---

// Message n as ShowMsg shows it: string 400 + n, at most 255 characters;
// empty when there is no such string.
std::string MessageText(MsgCode n);
// The caption of a message box: caption, or string 62 when null; at most 255.
std::string MessageCaption(const char* caption);
// The caption ShowRunStatus puts up for kind with the numbers a and b.
std::string RunStatusText(int kind, int a, int b);
// The template name AskBox runs for kind (OKMBOX for unknown kinds).
const char* AskBoxTemplate(int kind);
// The code PollKey returns for a key taken from the queue: 81 for any of the
// window's shortcuts; else the typed character's code, or the key's
// virtual-key code when it types none; 97..122 come back lowered by 32.
int PolledKeyCode(const ui::PolledKey& key);

class TFileMsgWin : public ui::Window {
 public:
  TFileMsgWin(ui::Window* parent, std::string_view title);
  ~TFileMsgWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;

  // Virtual operations of the layer, in slot order. The file behaviour of
  // the bases is deliberately small: derived layers give the real one.
  virtual MsgCode ReadFile();                                      // 1: 0
  void Destroy() override;                                         // 2: activates the parent
  virtual bool WriteFile();                                        // 3: false
  virtual bool QuerySave();                                        // 4: asks when modified
  virtual bool Save();                                             // 5
  virtual void ClearModified();                                    // 6: modified = false
  virtual bool CanOpen();                                          // 7: true
  virtual bool CanSave();                                          // 8: true
  virtual bool CanSaveAs();                                        // 9: true
  virtual void SetCaption(bool saving, const char* suffix);        // 10
  virtual void CmOpen();                                           // 11
  virtual MsgCode LoadFile();                                      // 12: 0
  virtual bool QueryHide();                                        // 13
  virtual void Hide();                                             // 14: hides, sets hidden
  virtual void ShowHelp(const char* topic, const char* findText);  // 15: nothing
  virtual void FormatChanged();                                    // 16: width = decimals + 2
  using ui::Window::SetCaption;

  // Shows message n (string 400 + n) in a task-modal box with an OK button,
  // captioned caption or "hmm ...". Returns the box's result.
  int ShowMsg(MsgCode n, const char* caption = nullptr);
  // A modal question on OKMBOX (kind 0), YNMBOX (1) or YNCMBOX (2): 1 ok,
  // 6 yes, 7 no, 2 cancel (also Escape).
  int AskBox(std::string_view caption, std::string_view text, int kind);
  // Select printer: the platform's printer dialog on printer, or a message
  // that no printer is installed.
  void SelectPrinter(ui::Printer& printer);
  // The message that no printer is installed.
  void SayNoPrinter();
  // Replaces the caption by a status prompt (RunStatusText).
  void ShowRunStatus(int kind, int a = 0, int b = 0);
  // A long run's progress in the caption: each new caption goes to the
  // window system at most every kRunCaptionPeriodNs of the platform clock
  // (the first at once); one given sooner is held, and EndRunCaption shows
  // the last one held, so that the run's final count is seen.
  void ShowRunCaption(std::string_view text);
  void EndRunCaption();
  // The poll of long computations: takes at most one key press of this
  // window; 0 when none. A shortcut gives 81 and its command runs after the
  // computation has returned.
  int PollKey();
  // Puts or removes the check mark of the command's menu item.
  void CheckMenuCmd(int command, bool checked);

  // The current file name (the file-name text of fileData; empty without).
  std::string FileName() const;
  void SetFileName(std::string_view name);

  // The save question ("save changes to <name>?"): Yes saves, No clears
  // modified; false only for Cancel or a failed save.
  bool AskSaveChanges();
  // Asks for a file name when the window has none yet; true once named.
  bool AskSaveName();
  // Whether path may be written: always when overwriteAllowed or when the
  // file does not exist; else only for Yes to "overwrite existing file?".
  bool ConfirmOverwrite(std::string_view path);

  // The file the main frame named for a data window, else the remembered
  // one when reopenOption is set: 0 when one was loaded, 11 otherwise (the
  // old name comes back).
  MsgCode LoadStartupFile();
  // A length-prefixed string in openFile. Writing refuses a text longer than
  // the length field can carry (nothing is written); reading cuts a long
  // text to maxChars and fails on a damaged length or a short file.
  bool WriteString(std::string_view text);
  bool ReadString(std::string& out, std::size_t maxChars);

  // The named help text cut at its first "???" and at 64000 characters: 0,
  // 11 when there is none, 20 when it needs more than size - 10 characters.
  MsgCode LoadHelpText(const char* name, std::string& text, std::size_t size);
  // zeroTolerance = 10^-decimals.
  void SetZeroTolerance();
  // One text (TInpDlg) or a text with a check box (TInpChkDlg): 1 for OK,
  // 2 for Cancel.
  int InputOne(int captionId, int promptId, std::string& text, int size,
               const ui::Font* font = nullptr);
  int InputOneChk(int captionId, int checkLabelId, std::string& text, int size, bool* check,
                  const ui::Font* font = nullptr);
  // One integer: -12 when cancelled, 17 when outside lo..hi (the typed value
  // is kept in *value), else 0.
  MsgCode InputInt(int captionId, int promptId, int lo, int hi, int* value, bool showRange);

  // --- Fields, in declaration order, with their defaults ---
  ui::Window* parent;
  std::unique_ptr<ui::FileDialogData> fileData;  // set by the derived layers
  std::int32_t windowFileKind = 0;
  std::int32_t version = 1;  // the main frame sets 11
  std::int32_t extraSettingsSets = 1;
  std::int32_t screenWidth = 0;
  std::int32_t screenHeight = 0;
  std::int32_t defaultSize = 0;  // two thirds of the screen height
  std::int32_t barsHeight = 0;   // a menu bar plus a caption
  Seeds seeds;
  WindowPlacement placement{};
  std::fstream openFile;
  bool modified = false;
  bool formatMarksModified = true;
  bool named = false;
  // The last LoadFile read its file although it returned a code (a window
  // the file asked for could not be opened): the data stay, the code is shown.
  bool loadKept = false;
  bool reopenOption = false;
  bool hidden = false;
  bool aboutOpen = false;
  std::array<std::string, 6> names;  // [0]: the file remembered in the settings file
  std::string iconName;              // string 999, loaded at set-up
  bool captionNameOnly = true;
  bool captionNoExtension = true;
  HelpNames helpNames;
  std::string startupFile;
  std::string baseFileName;
  PrintSpecs printSpecs;
  bool overwriteAllowed = false;
  NumberFormat numberFormat;
  bool asking = false;

 private:
  std::int64_t runCaptionShownNs_ = 0;
  bool runCaptionShown_ = false;  // since the run began
  std::string runCaptionHeld_;

 protected:
  // Menu command handlers and enablers of the layer.
  void CmSave();
  void CmSaveAs();
  void CmClose() { Hide(); }
  void CmQueryHide() { QueryHide(); }
  void CeOpen(ui::CommandEnabler& ce) { ce.Enable(CanOpen()); }
  void CeSave(ui::CommandEnabler& ce) { ce.Enable(CanSave()); }
  void CeSaveAs(ui::CommandEnabler& ce) { ce.Enable(CanSaveAs()); }
  // Help topics (354 main, 330..342 by command) and the option dialogs.
  void CmHelpMain();
  void CmHelpTopic(int id);
  void CmDecimalPlaces();
  void CmPrintFormat();
};

// Command ids of the layer.
// At most twenty run captions a second: a window manager redraws the title
// bar and the task bar for each one.
inline constexpr std::int64_t kRunCaptionPeriodNs = 50'000'000;

inline constexpr int kCmSave = 57;
inline constexpr int kCmSaveAs = 58;
inline constexpr int kCmOpen = 59;
inline constexpr int kCmQueryHide = 361;
inline constexpr int kCmDecimalPlaces = 105;
inline constexpr int kCmPrintFormat = 304;
inline constexpr int kCmHelpFirst = 330;
inline constexpr int kCmHelpLast = 342;
