// The text windows: one rich-edit control filling the window, with the file,
// search, clipboard, font, minus-sign and print commands.
#include "framework/textwin.h"

#include <algorithm>
#include <cstdlib>

#include "core/filenames.h"
#include "core/msgcodes.h"
#include "core/numbers.h"
#include "core/pathtext.h"
#include "core/strings.h"
#include "core/textinput.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "platform/controls.h"
#include "platform/font.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/resources.h"
#include "platform/screen.h"

namespace {

constexpr int kStrMinusCaption = 3;  // "lengthen hyphens"
constexpr int kStrMinusPrompt = 4;   // "ASCII value of new minus sign"
constexpr int kStrSearchFor = 6;
constexpr int kStrSearchHelpFirst = 8;  // 8..11, the lines of the search help
constexpr int kStrSearching = 12;
constexpr int kStrHelpTxt = 25;
constexpr int kStrTextFilter = 64;
constexpr int kStrNotebook = 93;

constexpr int kScrollBarWidth = 17;
constexpr std::size_t kJobTitleChars = 31;
// In inches, as PrintText multiplies it by the printer's dots per inch.
constexpr Real kMinMargin = 0.25L;

}  // namespace

// The text goes only into buffer here; the control does not exist until SetupWindow, which shows
// buffer in it. The font slot is clamped because it later indexes the font arrays unchecked.
TPreTextWin::TPreTextWin(ui::Window* parent, std::string_view caption, std::string_view fileName,
                         std::string_view text, int fontSlot)
    : TFontWin(parent, caption),
      captionText(caption.substr(0, kNameChars - 1)),
      fontSlot(std::clamp(fontSlot, 0, kFontSlotCount - 1)),
      buffer(CutWindowText(text, kTextWinChars)) {
  // With h = 600 and r1 = 7 the height is (7 + 75) * 600 / 100 = 492. Both random numbers are
  // drawn before the call because C++ does not fix the order in which arguments are evaluated.
  const int h = defaultSize;
  const int r1 = RandomInt();
  const int r2 = RandomInt();
  ::SetPlacement(placement, h / 2, r2 % 50 + barsHeight, h, (r1 % 20 + 75) * h / 100, 0);
  fileData = std::make_unique<ui::FileDialogData>();
  fileData->filter = ui::LoadString(kStrTextFilter);
  fileData->defaultExt = "TXT";
  fileData->flags = ui::kOfnHideReadOnly | ui::kOfnFileMustExist;
  fileData->fileName = std::string(fileName);
  // A font chosen for reading, or margins for printing, are not part of the
  // text; the print format asks for the two offsets only.
  fontsMarkModified = false;
  formatMarksModified = false;
  printSpecs.dialogMode = 0;
}

TPreTextWin::~TPreTextWin() = default;

const ui::MessageMapBase& TPreTextWin::Map() {
  // An id listed twice pairs the command's handler with the member that enables it: copy and cut
  // need a selection, paste needs text on the clipboard, and search-next needs a remembered
  // search.
  static const ui::MessageMap<TPreTextWin> map(
      &TFontWin::Map(), {
                            {kCmTextPrint, &TPreTextWin::CmPrint},
                            {kCmTextPrinterSetup, &TPreTextWin::CmPrinterSetup},
                            {kCmPrintFormat, &TPreTextWin::CmTextPrintFormat},
                            {kCmTextCopy, &TPreTextWin::CmTextCopy},
                            {kCmTextCopy, &TPreTextWin::CeHasSelection},
                            {kCmTextCut, &TPreTextWin::CmTextCutCmd},
                            {kCmTextCut, &TPreTextWin::CeHasSelection},
                            {kCmTextPaste, &TPreTextWin::CmTextPaste},
                            {kCmTextPaste, &TPreTextWin::CePaste},
                            {kCmTextSelectAll, &TPreTextWin::CmTextSelectAll},
                            {kCmTextSearch, &TPreTextWin::CmTextSearch},
                            {kCmTextNext, &TPreTextWin::CmTextNext},
                            {kCmTextNext, &TPreTextWin::CeNext},
                            {kCmTextRestart, &TPreTextWin::CmTextRestart},
                            {kCmTextMinusSigns, &TPreTextWin::CmMinusSigns},
                            {kCmTextSearchHelp, &TPreTextWin::CmSearchHelp},
                        });
  return map;
}

// Uses menuName, capacity, placement and buffer as the constructors left them, so a derived class
// must set its own values before the window is created.
void TPreTextWin::SetupWindow() {
  TFontWin::SetupWindow();
  SetMenu(menuName);
  LoadAccelerators(menuName);
  const ui::Rect place = KeepOnScreen(placement.x, placement.y, placement.width, placement.height);
  MoveWindow(place.left, place.top, place.Width(), place.Height());
  // Measured only after the menu is set and the window moved, since both affect the client area.
  const ui::Rect client = GetClientRect();
  ui::ControlTemplate t;
  t.kind = ui::ControlKind::kRichEdit;
  t.id = kTextControlId;
  // The control reaches one pixel past the client area on every side: a client 400 wide gets a
  // control 402 wide, starting at -1. EvSize keeps the same overlap.
  t.x = -1;
  t.y = -1;
  t.cx = client.right - client.left + 2;
  t.cy = client.bottom - client.top + 2;
  edit = CreateControl(t);
  if (edit) edit->LimitText(static_cast<int>(capacity));
  SetControlFont();
  ShowText();
  ui::Window::SetCaption(captionText);
}

void TPreTextWin::EvSize(int sizeType, ui::Size size) {
  TFontWin::EvSize(sizeType, size);
  // A minimised window keeps its layout for when it comes back.
  if (edit && sizeType != ui::kSizeMinimized) edit->MoveWindow(-1, -1, size.cx + 2, size.cy + 2);
}

void TPreTextWin::EvActivate(bool active) {
  TFontWin::EvActivate(active);
  if (active && edit) edit->SetFocus();
}

// Marks the text as changed when the user edits it. Changes made while showing is set come from
// the program and are ignored.
void TPreTextWin::EvControlNotify(int id, int code) {
  if (id != kTextControlId || code != ui::kNotifyChange || showing || !edit) return;
  // The text must fit the buffer (and, for the notebook, its length field):
  // what goes over is refused here rather than lost when the file is written.
  if (static_cast<std::size_t>(edit->GetTextLength()) > capacity) {
    std::size_t start = 0, end = 0;
    // The cut text is stored in buffer before it is shown, because SetSelection converts positions
    // against buffer.
    buffer = CutWindowText(edit->GetText(), capacity);
    int s = 0, e = 0;
    edit->GetSelection(s, e);
    start = std::min<std::size_t>(static_cast<std::size_t>(s), buffer.size());
    end = start;
    // Without this flag, a change notice raised by SetText would enter this handler again.
    showing = true;
    edit->SetText(buffer);
    showing = false;
    SetSelection(start, end);
    textModified = modified = true;
    ShowMsg(msg::TooLarge);
    return;
  }
  textModified = modified = true;
}

// An owned window is only hidden, so its text stays and it can be shown again.
void TPreTextWin::EvClose() {
  if (Owner())
    Hide();
  else
    CloseWindow();
}

// Asks on textModified alone, so a window whose text is unchanged closes without a question.
bool TPreTextWin::CanClose() {
  if (!textModified) return true;
  return AskSaveChanges();
}

void TPreTextWin::SetControlFont() {
  if (!edit) return;
  const LogFont& f = fontSlots.logFont[static_cast<std::size_t>(fontSlot)];
  // The control is told only bold or not bold; 700 is the weight Windows calls bold.
  edit->SetFont(f.Face(), fontSlots.pointSize[static_cast<std::size_t>(fontSlot)], f.weight >= 700,
                f.italic != 0);
}

void TPreTextWin::ApplyFont() {
  if (!edit) return;
  SetControlFont();
  // A new font leaves the text as the user left it, changes included.
  const bool wasModified = textModified;
  // Typed text lives in the control, so it must be fetched before ShowText puts buffer back, or
  // the latest typing would be lost.
  ReadControlText();
  ShowText();
  textModified = wasModified;
  modified = modified || wasModified;
}

// Shows buffer as a fresh, unchanged text: both modified flags are cleared, the caret goes to the
// top and the next search starts over. A caller that must keep the user's changes marked saves
// textModified before the call and restores it afterwards, as ApplyFont does.
void TPreTextWin::ShowText() {
  if (!edit) return;
  showing = true;
  edit->SetText(buffer);
  showing = false;
  textModified = false;
  modified = false;
  edit->SetSelection(0, 0);
  edit->ScrollToLine(0);
  restartSearch = true;
}

void TPreTextWin::SetText(std::string_view text) {
  buffer = CutWindowText(text, capacity);
  ShowText();
}

// The control holds the live text and buffer is a copy that falls behind as the user types, so
// call this before relying on buffer. The reference returned is to buffer itself, and later reads
// change what it shows. Without a control, buffer stays as it is.
const std::string& TPreTextWin::ReadControlText() {
  if (edit) buffer = CutWindowText(edit->GetText(), capacity);
  return buffer;
}

// Gives positions in buffer, not in the control. The conversion goes by the contents of buffer, so
// call ReadControlText first if the text may have changed. Without a control both ends are 0.
void TPreTextWin::GetSelection(std::size_t& start, std::size_t& end) {
  start = end = 0;
  if (!edit) return;
  int s = 0, e = 0;
  edit->GetSelection(s, e);
  start = ControlToBufferPos(buffer, static_cast<std::size_t>(std::max(0, s)));
  end = ControlToBufferPos(buffer, static_cast<std::size_t>(std::max(0, e)));
}

void TPreTextWin::SetSelection(std::size_t start, std::size_t end) {
  if (!edit) return;
  edit->SetSelection(static_cast<int>(BufferToControlPos(buffer, start)),
                     static_cast<int>(BufferToControlPos(buffer, end)));
}

void TPreTextWin::CmCut() {
  if (!edit) return;
  // Copying comes first, because the replacement below removes the selected text.
  CmTextCopy();
  edit->ReplaceSelection("");
  ReadControlText();
}

// Offers the previous search text again. Cancelling keeps it, while confirming an empty text
// clears it, which also disables search-next.
void TPreTextWin::Search() {
  std::string typed = lastSearch;
  if (InputOne(kStrInput, kStrSearchFor, typed, static_cast<int>(kSearchChars + 1)) != ui::kIdOk)
    return;
  lastSearch = typed.substr(0, kSearchChars);
  if (lastSearch.empty()) {
    ShowMsg(msg::NothingToDo);
    return;
  }
  if (!FindText(lastSearch.c_str(), false)) ShowMsg(msg::CouldNotFind);
}

void TPreTextWin::SearchNext() {
  if (lastSearch.empty()) return;
  if (!FindText(lastSearch.c_str(), false)) ShowMsg(msg::CouldNotFind);
}

// Replaces the text and shows the window, then finds findText if one is given. This first search
// is passed matchCase as true, but the word is also remembered, and SearchNext looks for it with
// matchCase false.
void TPreTextWin::ShowHelpText(std::string_view text, const char* findText) {
  SetText(text);
  Show();
  hidden = false;
  if (findText && *findText) {
    restartSearch = true;
    lastSearch = findText;
    FindText(findText, true);
  }
}

// Searches from the start of the selection and selects the hit. A hit clears restartSearch so that
// the next call continues from there; a miss puts the caret at the top and sets the flag, so the
// next call begins again.
bool TPreTextWin::FindText(const char* text, bool matchCase) {
  if (!text || !*text) return false;
  ReadControlText();
  std::size_t start = 0, end = 0;
  GetSelection(start, end);
  const std::string_view needle(text);
  const long found = FindInText(buffer, needle, start, restartSearch, matchCase);
  restartSearch = false;
  if (found >= 0) {
    const auto s = static_cast<std::size_t>(found);
    // The selection is as long as the search text, measured in buffer positions.
    SetSelection(s, s + needle.size());
    ScrollToCaret(4);
    return true;
  }
  SetSelection(0, 0);
  restartSearch = true;
  return false;
}

void TPreTextWin::ScrollToCaret(int lines) {
  if (!edit || lines <= 0) return;
  std::size_t start = 0, end = 0;
  GetSelection(start, end);
  const auto lineCount = std::count(buffer.begin(), buffer.end(), '\n') + 1;
  if (lineCount < lines) return;
  const auto caretLine =
      std::count(buffer.begin(), buffer.begin() + static_cast<long>(start), '\n');
  edit->ScrollToLine(std::max(0, static_cast<int>(caretLine) - lines + 1));
  SetSelection(start, end);  // scrolling moved the caret
}

// Estimates how many digits fit on a line, less one spare. A client 817 wide with an "8" of 8
// pixels gives (817 - 17) / 8 - 1 = 99.
int TPreTextWin::CharsPerLine() {
  const ui::Rect r = GetClientRect();
  const ui::Font font = SlotFont(fontSlot, ui::GetScreenMetrics().dpiY);
  const int eight = std::max(1, ui::GetTextExtent(font, "8").cx);
  return (r.right - r.left - kScrollBarWidth) / eight - 1;
}

// The reverse of CharsPerLine: 99 characters of 8 pixels give 100 * 8 + 17 = 817. Change the two
// together.
int TPreTextWin::ClientWidthForChars(int chars) {
  const ui::Font font = SlotFont(fontSlot, ui::GetScreenMetrics().dpiY);
  const int eight = std::max(1, ui::GetTextExtent(font, "8").cx);
  return (chars + 1) * eight + kScrollBarWidth;
}

void TPreTextWin::SetFontSlot(int slot) {
  slot = std::clamp(slot, 0, kFontSlotCount - 1);
  // ApplyFont would move the caret and the view to the top, so an unchanged slot stops here.
  if (slot == fontSlot) return;
  fontSlot = slot;
  ApplyFont();
}

// Fills buffer only; LoadFile then shows it. On failure, buffer keeps its old text.
MsgCode TPreTextWin::ReadFile() {
  std::string bytes;
  // A UTF-16 text takes two bytes a character (and two for its mark).
  if (!ui::ReadFileStart(FileName(), bytes, 2 * capacity + 2)) return msg::CannotOpen;
  // A text window's own files end with a zero byte, and one ends the text
  // earlier too: the window keeps what stands before it.
  DecodeInputText(bytes);
  // Only a whole read replaces the text the window holds.
  buffer = CutWindowText(bytes, capacity);
  return 0;
}

// A failed read leaves the shown text, the modified flags and the caption as they were.
MsgCode TPreTextWin::LoadFile() {
  const MsgCode code = ReadFile();
  if (code > 0) return code;
  ShowText();
  named = true;
  TFileMsgWin::SetCaption(false, nullptr);
  return code;
}

bool TPreTextWin::WriteFile() {
  ReadControlText();
  // The zero byte is added to a copy, so buffer does not gain one with each save.
  std::string bytes = buffer;
  bytes += '\0';  // files of the text windows end with a zero byte
  return ui::WriteFileAtomic(FileName(), bytes);
}

bool TPreTextWin::CanSave() {
  return textModified;
}

bool TPreTextWin::CanSaveAs() {
  return edit != nullptr;
}

// textModified belongs to this class and decides CanSave and CanClose, so it is cleared here
// beside the base class's state.
void TPreTextWin::ClearModified() {
  TFontWin::ClearModified();
  textModified = false;
}

void TPreTextWin::CmScaleFont() {
  if (ChooseFont(fontSlot)) ApplyFont();
}

// Created on first use and then kept, so a printer chosen in the setup command is the one the next
// print uses.
ui::Printer& TPreTextWin::GetPrinter() {
  if (!printer) printer = std::make_unique<ui::Printer>();
  return *printer;
}

void TPreTextWin::CmPrinterSetup() {
  SelectPrinter(GetPrinter());
}

void TPreTextWin::CmPrint() {
  const ui::Printer& p = GetPrinter();
  // The text prints without a dialog: with no printer and no PDF file
  // chosen there is nowhere for it to go, and no file was involved.
  if (!p.HasOutput()) {
    SayNoPrinter();
    return;
  }
  // A print to a file that could not be written must not pass for a print.
  if (!PrintText() && p.PrintsToPdf()) ShowMsg(msg::CannotSave);
}

// Prints the control's current text in the window's font and returns false if the job cannot be
// started, continued or finished. An empty text counts as success and starts no job.
bool TPreTextWin::PrintText() {
  ui::Printer& p = GetPrinter();
  ReadControlText();
  const ui::DeviceCaps caps = p.GetDeviceCaps();
  const Real left = std::max(kMinMargin, printSpecs.offsetX);
  const Real top = std::max(kMinMargin, printSpecs.offsetY);
  const std::size_t slot = static_cast<std::size_t>(fontSlot);
  ui::Font font = ToUiFont(fontSlots.logFont[slot]);
  // A negative height asks Windows for the character height without the extra leading. 10 points
  // at 600 dots per inch give -(10 * 600 / 72), rounded to -83. The point size may be stored as
  // negative, hence abs.
  font.height = -ui::MulDiv(std::abs(fontSlots.pointSize[slot]), caps.logPixelsY, 72);
  const std::string title = PathAsText(FileNamePart(FileName(), false)).substr(0, kJobTitleChars);

  if (buffer.empty()) return true;  // nothing to print
  ui::PrinterDC* dc = p.BeginDoc(title);
  if (!dc) return false;
  dc->SelectFont(font);
  const int lineHeight = std::max(1, dc->GetTextExtent("M").cy);
  // Device coordinates begin at the printable area, not at the paper's edge, so the unprintable
  // strip is taken off. A margin of 0.25 inch at 600 dots is 150, and with a strip of 100 the text
  // starts at x = 50.
  const int x = RoundToInt(caps.logPixelsX * left) - caps.physicalOffsetX;
  const int top0 = RoundToInt(caps.logPixelsY * top) - caps.physicalOffsetY;
  const int linesPerPage = TextLinesPerPage(caps.logPixelsY, top, caps.horzSizeMm, lineHeight);
  // Long lines wrap at the right edge of the paper, measured in the widest
  // common character so that proportional fonts fit as well.
  const int charWidth = std::max(1, dc->GetTextExtent("W").cx);
  const int printable = caps.horzRes - x;
  // With 4750 dots left and a "W" of 80, a line takes 59 characters. The floor of 8 keeps the
  // count positive even when the margin uses up the whole width.
  const std::size_t maxChars = static_cast<std::size_t>(std::max(8, printable / charWidth));
  const std::vector<TextPage> pages = PaginateText(buffer, linesPerPage, maxChars);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0 && !p.NewPage()) {
      // The job has already begun, so it is cancelled rather than left open.
      p.AbortDoc();
      return false;
    }
    // Selected again on every later page, so the text does not depend on the font surviving the
    // page change.
    if (i > 0) dc->SelectFont(font);
    int y = top0;
    for (const std::string& line : pages[i].lines) {
      dc->TextOut(x, y, line);
      y += lineHeight;
    }
  }
  return p.EndDoc();
}

void TPreTextWin::CmTextCopy() {
  // The selection is converted by, and cut from, buffer, so buffer has to match the control first.
  ReadControlText();
  std::size_t start = 0, end = 0;
  GetSelection(start, end);
  // With nothing selected, the clipboard keeps what it had.
  if (end > start) CopyTextToClipboard(this, std::string_view(buffer).substr(start, end - start));
}

void TPreTextWin::CmTextPaste() {
  if (!edit || !::ClipboardHasText()) return;
  std::string text;
  if (const int code = PasteTextFromClipboard(this, text)) {
    // Other failures end the command without a message.
    if (code == msg::CannotUnderstand) ShowMsg(code);
    return;
  }
  // The cut bounds the pasted piece alone; the length of the whole text is checked in
  // EvControlNotify.
  edit->ReplaceSelection(CutWindowText(text, capacity));
  ReadControlText();
}

void TPreTextWin::CmTextSelectAll() {
  ReadControlText();
  SetSelection(0, buffer.size());
}

void TPreTextWin::CmTextRestart() {
  if (edit) edit->ScrollToLine(0);
  SetSelection(0, 0);
  restartSearch = true;
}

void TPreTextWin::CmMinusSigns() {
  std::string typed = "150";
  if (InputOne(kStrMinusCaption, kStrMinusPrompt, typed, 10) != ui::kIdOk) return;
  const int code = ParseMinusCode(typed);
  if (code < 0) {
    ShowMsg(msg::CannotUnderstand);
    return;
  }
  // Fetched first, so that the dashes are changed in the text as it stands now and ShowText does
  // not bring back an older one.
  ReadControlText();
  DashesToChar(buffer, static_cast<char>(code));
  // Longer dashes are a way of showing the text, not an edit: only the
  // user's own changes still ask to be saved.
  const bool wasModified = textModified;
  ShowText();
  textModified = wasModified;
  modified = modified || wasModified;
}

void TPreTextWin::CmSearchHelp() {
  std::string text;
  for (int id = kStrSearchHelpFirst; id < kStrSearchHelpFirst + 4; ++id) {
    if (id > kStrSearchHelpFirst) text += "\r\n";
    text += ui::LoadString(id);
  }
  AskBox(ui::LoadString(kStrSearching), text, kAskOk);
}

void TPreTextWin::CeHasSelection(ui::CommandEnabler& ce) {
  int s = 0, e = 0;
  // Without a control both ends stay 0 and the command is disabled.
  if (edit) edit->GetSelection(s, e);
  ce.Enable(e > s);
}

void TPreTextWin::CePaste(ui::CommandEnabler& ce) {
  ce.Enable(::ClipboardHasText());
}

void TPreTextWin::CeNext(ui::CommandEnabler& ce) {
  ce.Enable(!lastSearch.empty());
}

// --- TTextWin ---

TTextWin::TTextWin(ui::Window* parent, std::string_view caption, std::string_view fileName,
                   std::string_view text, int fontSlot)
    : TPreTextWin(parent, caption, fileName, text, fontSlot) {}

TTextWin::~TTextWin() = default;

void TTextWin::SetupWindow() {
  TPreTextWin::SetupWindow();
  const std::string name = ui::LoadString(kStrHelpTxt, kNameChars - 1);
  // The one loaded name serves as caption, file name and first text. This window owns the help
  // window through a plain pointer, which Destroy deletes.
  helpWin = new TPreTextWin(this, name, name, name, textFontSlot);
  helpWin->Create();
  helpWin->ui::Window::Hide();
  helpWin->hidden = true;
}

// The help window is a child, so it is destroyed and deleted before its parent. Clearing the
// pointer keeps a second call from deleting it twice.
void TTextWin::Destroy() {
  if (helpWin) {
    helpWin->Destroy();
    delete helpWin;
    helpWin = nullptr;
  }
  TPreTextWin::Destroy();
}

// --- TNoteWin ---

TNoteWin::TNoteWin(TFileMsgWin* owner, std::string_view caption, std::string_view fileName,
                   std::string_view text, int fontSlot)
    : TPreTextWin(owner, caption, fileName, text, fontSlot), owner(owner) {
  menuName = "NOTEMENU";
  // Set in the constructor so that SetupWindow limits the control to the notebook's size. The base
  // constructor cut the text to kTextWinChars, so it is cut again here.
  capacity = kNoteWinChars;
  buffer = CutWindowText(buffer, capacity);
}

TNoteWin::~TNoteWin() = default;

void TNoteWin::Hide() {
  TPreTextWin::Hide();
  // Hiding the notebook marks the owner as changed, whether or not its text was edited.
  if (owner) owner->modified = true;
}

// ShowText also resets the modified flags, so an emptied notebook does not count as edited.
void TNoteWin::Clear() {
  buffer.clear();
  ShowText();
  RefreshCaption();
}

// The caption names the owner's file in brackets after the notebook's title; without an owner the
// brackets are empty.
void TNoteWin::RefreshCaption() {
  const std::string file = owner ? FileNamePart(owner->FileName(), true) : std::string();
  ui::Window::SetCaption(ui::LoadString(kStrNotebook) + " [" + file + "]");
}
