#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/random.h"
#include "framework/tfontwin.h"

// Text windows: reports, help texts, data listings and notes, shown in one
// rich-edit control that fills the window. TPreTextWin is the base (open,
// save, print, search, clipboard, font, minus signs), TTextWin the report
// window with a hidden help window of its own, TNoteWin the notebook of a
// data window whose text is saved in its owner's data file.

namespace ui {
class Control;
class Printer;
}  // namespace ui

// Capacities (characters; the buffers keep one more for the NUL).
inline constexpr std::size_t kTextWinChars = 64000;
// The notebook is stored as one length-prefixed string with an int16
// length: it takes no more than that field can carry.
inline constexpr std::size_t kNoteWinChars = 32766;
inline constexpr std::size_t kSearchChars = 255;
inline constexpr int kTextControlId = 30;

// Command ids of the text windows.
inline constexpr int kCmTextMinusSigns = 92;
inline constexpr int kCmTextPrinterSetup = 93;
inline constexpr int kCmTextCopy = 95;
inline constexpr int kCmTextCut = 96;
inline constexpr int kCmTextPrint = 97;
inline constexpr int kCmTextPaste = 99;
inline constexpr int kCmTextSelectAll = 119;
inline constexpr int kCmTextSearch = 353;
inline constexpr int kCmTextNext = 352;
inline constexpr int kCmTextRestart = 53;
inline constexpr int kCmTextSearchHelp = 351;

// --- Pure helpers (tested directly) ---

// The text as a text window holds it: ends at the first NUL, at most limit
// characters, never ending inside a CR LF pair.
std::string CutWindowText(std::string_view text, std::size_t limit);

// One step of the search: the position of needle in text, looking from
// start when restart is set, else from start + 1; -1 when there is none. A
// match may end at the last character of the text.
long FindInText(std::string_view text, std::string_view needle, std::size_t start, bool restart,
                bool matchCase);

// Case-insensitive equality of Windows-1252 texts (letters of both cases,
// accented letters included).
bool EqualNoCase(std::string_view a, std::string_view b);

// The typed minus-sign code: 2..255 as a plain decimal integer (blanks
// around it allowed), else -1.
int ParseMinusCode(std::string_view typed);

// Positions of a text with CR LF line ends (the buffer) and of the same
// text in the control, where a line end counts one character.
std::size_t BufferToControlPos(std::string_view buffer, std::size_t pos);
std::size_t ControlToBufferPos(std::string_view buffer, std::size_t pos);

// Lines of one printed page of a text window's text.
struct TextPage {
  std::vector<std::string> lines;
};
// Printable lines per page: usable height 7.5 inches on paper wider than 9
// inches, else 10, minus the top margin.
int TextLinesPerPage(int dpiY, Real topMargin, int paperWidthMm, int lineHeight);
// Takes the next page from text at pos (advanced past it): lines end at CR
// (the LF after it skipped) or LF; a form feed ends the line and the page;
// at most linesPerPage lines. A line longer than maxChars (when not 0) goes
// on in the next line, so that nothing falls off the paper.
TextPage NextTextPage(std::string_view text, std::size_t& pos, int linesPerPage,
                      std::size_t maxChars = 0);
// Every page of text, as the printer takes them.
std::vector<TextPage> PaginateText(std::string_view text, int linesPerPage,
                                   std::size_t maxChars = 0);

// Clipboard texts for the text, data and game windows.
bool ClipboardHasText();
void CopyTextToClipboard(ui::Window* owner, std::string_view text);
// The clipboard's text in out: 0, 3 when there is no text to take, or 1
// (cannot understand) when it holds a NUL.
int PasteTextFromClipboard(ui::Window* owner, std::string& out);

// The text windows' fixed-pitch report face: reports padded into columns
// show in it so the columns line up.
inline constexpr int kPaddedReportSlot = 6;

class TPreTextWin : public TFontWin {
 public:
  TPreTextWin(ui::Window* parent, std::string_view caption, std::string_view fileName,
              std::string_view text, int fontSlot);
  ~TPreTextWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;
  void EvSize(int sizeType, ui::Size size) override;
  void EvControlNotify(int id, int code) override;
  void EvActivate(bool active) override;
  // The close box hides an owned text window, as Close does: its owner keeps
  // a pointer to it and shows it again.
  void EvClose() override;

  // Virtual operations of the layer, in slot order.
  bool CanClose() override;  // asks to save a modified text
  virtual void ApplyFont();
  virtual void ShowText();  // shows the buffer, unmodified, caret at 0
  virtual void CmCut();
  virtual void Search();
  virtual void SearchNext();

  // Overrides of the lower layers.
  MsgCode ReadFile() override;
  bool WriteFile() override;
  bool CanSave() override;
  bool CanSaveAs() override;
  MsgCode LoadFile() override;
  void ClearModified() override;
  void CmScaleFont() override;

  // Fills the buffer (cut to the window's capacity) and shows it.
  void SetText(std::string_view text);
  // Shows a help text and brings the window up, with the first occurrence
  // of findText (when given) selected.
  void ShowHelpText(std::string_view text, const char* findText);
  // Reads the control's text into the buffer and returns it.
  const std::string& ReadControlText();
  // The buffer as last shown or read back.
  const std::string& Text() const { return buffer; }
  // Whether the user changed the text since it was shown, read or saved.
  bool TextModified() const { return textModified; }

  void SetFontSlot(int slot);
  int FontSlot() const { return fontSlot; }
  int CharsPerLine();
  // The client width at which CharsPerLine gives chars.
  int ClientWidthForChars(int chars);
  void ScrollToCaret(int lines);
  // Selects the next occurrence of text (see FindInText); not found: caret
  // to 0 and the next search starts at the top.
  bool FindText(const char* text, bool matchCase);
  // The selection in buffer positions.
  void GetSelection(std::size_t& start, std::size_t& end);
  void SetSelection(std::size_t start, std::size_t end);

  // Prints the text on the window's printer (command 97); false when the
  // printer could not print.
  bool PrintText();
  // The printer of the window, made on first use (tests point it at a PDF).
  ui::Printer& GetPrinter();

  ui::Control* Edit() const { return edit; }

  // --- Fields ---
  std::string lastSearch;
  std::string captionText;
  int fontSlot;
  bool restartSearch = true;

 protected:
  std::string buffer;
  std::size_t capacity = kTextWinChars;
  std::string menuName = "TEXTMENU";  // menu and accelerators
  ui::Control* edit = nullptr;
  bool textModified = false;
  bool showing = false;  // change notices of ShowText are not edits
  std::unique_ptr<ui::Printer> printer;

  // Sets the slot's font on the control (text untouched).
  void SetControlFont();

  void CmPrint();
  void CmPrinterSetup();
  void CmTextCopy();
  void CmTextCutCmd() { CmCut(); }
  void CmTextPaste();
  void CmTextSelectAll();
  void CmTextSearch() { Search(); }
  void CmTextNext() { SearchNext(); }
  void CmTextRestart();
  void CmMinusSigns();
  void CmSearchHelp();
  void CeHasSelection(ui::CommandEnabler& ce);
  void CePaste(ui::CommandEnabler& ce);
  void CeNext(ui::CommandEnabler& ce);
  void CmTextPrintFormat() { CmPrintFormat(); }
};

class TTextWin : public TPreTextWin {
 public:
  TTextWin(ui::Window* parent, std::string_view caption, std::string_view fileName,
           std::string_view text, int fontSlot);
  ~TTextWin() override;

  void SetupWindow() override;
  void Destroy() override;

  TPreTextWin* helpWin = nullptr;  // hidden until the user asks for help
};

class TNoteWin : public TPreTextWin {
 public:
  // owner: the data window whose file keeps the notes.
  TNoteWin(TFileMsgWin* owner, std::string_view caption, std::string_view fileName,
           std::string_view text, int fontSlot);
  ~TNoteWin() override;

  bool CanClose() override { return true; }
  void Hide() override;  // hides, then marks the owner modified
  void Clear();
  // "notebook [<owner's file name without folder and extension>]"
  void RefreshCaption();

  TFileMsgWin* owner;
};
