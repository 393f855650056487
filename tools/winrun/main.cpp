// winrun: opens one window of a given kind offscreen, sizes it, runs menu
// commands in order, answers the dialogs they open, and writes the window's
// picture as a PNG file. See tools/README.md.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/msgcodes.h"
#include "core/textinput.h"
#include "data/tbaswin.h"
#include "datamatrix/datamatrix.h"
#include "framework/dialogs.h"
#include "framework/tfilemsgwin.h"
#include "graphics/tzelwing.h"
#include "kinds.h"
#include "options.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/clipboard.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/fontdialog.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform/testing.h"
#include "platform/text.h"
#include "platform/window.h"
#include "univariate/plotinputs.h"

namespace {

// A path as the terminal shows it.
std::string Shown(const std::string& path) {
  return ui::ToDisplayUtf8(path);
}

// The usage on stdout for --help (status 0), else on stderr (status 2).
int Usage(const char* why, bool help = false) {
  FILE* out = help ? stdout : stderr;
  if (why) std::fprintf(stderr, "winrun: %s\n", why);
  std::fprintf(out,
               "usage: winrun KIND [--data FILE] [--size WxH] [--out FILE.png] [--show]\n"
               "              [--open FILE] [--save FILE] [--texts FOLDER] [--file PATH]\n"
               "              [--clipboard FILE] [--stop-after S] [--result NAME]\n"
               "              [--cmd ID | --rclick X,Y | --drag X0,Y0,X1,Y1 | --press X,Y\n"
               "               [--set ID=VALUE]... [--click ID]...]...\n"
               "              [--export-eps|--export-svg|--export-tex|--export-bmp|\n"
               "               --export-emf FILE]...\n"
               "kinds:\n");
  for (const WinrunKind& k : WinrunKinds()) std::fprintf(out, "  %-8s %s\n", k.name, k.description);
  return help ? 0 : 2;
}

// Sets a control as the user would: text for edits, 0/1 for check boxes and
// radio buttons, the item index for lists and combo boxes, the position for
// scroll bars; the dialog hears of the change as from the user.
bool SetControl(ui::Dialog& d, int id, const std::string& value) {
  ui::Control* c = d.GetItem(id);
  if (!c) {
    std::fprintf(stderr, "winrun: the dialog has no control %d\n", id);
    return false;
  }
  int n = 0;
  switch (c->Kind()) {
    case ui::ControlKind::kCheckBox:
    case ui::ControlKind::kRadio:
      // A click, as the user gives it, when the box is not as asked.
      if (!ParseInt(value, n)) return false;
      if ((c->GetCheck() == ui::kChecked) != (n != 0)) c->Click();
      if ((c->GetCheck() == ui::kChecked) != (n != 0)) d.CheckDlgButton(id, n);
      return true;
    case ui::ControlKind::kComboBox:
    case ui::ControlKind::kListBox:
      if (!ParseInt(value, n)) return false;
      c->SetSelIndex(n);
      d.EvControlNotify(id, ui::kNotifySelChange);
      return true;
    case ui::ControlKind::kScrollBar:
      if (!ParseInt(value, n)) return false;
      d.EvScroll(id, ui::kSbThumbPosition, n);
      return true;
    default:
      // The arguments are UTF-8; the program's texts are single-byte.
      d.SetItemText(id, ui::Utf8ToCp1252(value));
      return true;
  }
}

// Answers a modeless dialog with all the step's answers left.
bool Answer(ui::Dialog& d, const std::vector<Action>& actions) {
  for (const Action& a : actions) {
    if (!a.isClick && !SetControl(d, a.id, a.value)) return false;
    if (a.isClick) d.ClickButton(a.id);
  }
  return true;
}

// The font dialog's answers: a face (211), a size in points (212), bold
// (271) and italic (272); with effects also underline (273), strike-out
// (274) and the colour as "R G B" (213); 1 presses OK, 2 Cancel.
constexpr int kFontFace = 211, kFontSize = 212, kFontColor = 213;
constexpr int kFontBold = 271, kFontItalic = 272, kFontUnderline = 273, kFontStrikeOut = 274;

bool FontHasControl(const ui::FontChoice& c, const Action& a) {
  if (a.isClick) return a.id == ui::kIdOk || a.id == ui::kIdCancel;
  switch (a.id) {
    case kFontFace:
    case kFontSize:
    case kFontBold:
    case kFontItalic:
      return true;
    case kFontColor:
    case kFontUnderline:
    case kFontStrikeOut:
      return c.effects;
    default:
      return false;
  }
}

// One answer into the font choice as the dialog would take it; false when
// the dialog would refuse it.
bool SetFontControl(ui::FontChoice& c, const Action& a) {
  int n = 0;
  switch (a.id) {
    case kFontFace: {
      const std::string face = ui::Utf8ToCp1252(a.value);
      if (face.empty() || face.size() >= static_cast<std::size_t>(ui::kFaceNameSize)) return false;
      c.font.face = face;
      if (face != "Symbol" && c.font.charSet == ui::kSymbolCharset)
        c.font.charSet = ui::kAnsiCharset;
      return true;
    }
    case kFontSize: {
      double points = 0;
      if (!ParseDecimal(a.value, points) || !(points >= 1 && points <= 1638)) return false;
      c.pointSizeTenths = static_cast<int>(std::lround(points * 10));
      c.font.height = -ui::MulDiv(c.pointSizeTenths, ui::GetScreenMetrics().dpiY, 720);
      return true;
    }
    case kFontColor: {
      int r = 0, g = 0, b = 0;
      char extra = 0;
      if (std::sscanf(a.value.c_str(), "%d %d %d %c", &r, &g, &b, &extra) != 3 || r < 0 ||
          r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
        return false;
      c.color = ui::Rgb(r, g, b);
      return true;
    }
    default:
      break;
  }
  if (!ParseInt(a.value, n) || (n != 0 && n != 1)) return false;
  if (a.id == kFontBold) c.font.weight = n ? 700 : 400;
  if (a.id == kFontItalic) c.font.italic = n;
  if (a.id == kFontUnderline) c.font.underline = n;
  if (a.id == kFontStrikeOut) c.font.strikeOut = n;
  return true;
}

// Answers the modal dialogs a step opens, in turn. A dialog takes the
// step's answers from the front while it has the controls they name and
// until a button ends it; one left open then is ended with its default (OK,
// or "yes" for a question). The boxes of the program's questions and
// notices print their texts as message boxes do. The font dialog is
// answered alike; a file or print dialog takes --file, and without it is
// cancelled and counts as a fault, as no answer would end it.
class ModalAnswers {
 public:
  // where names the step in messages ("--cmd 505").
  ModalAnswers(const std::vector<Action>& actions, std::string where, std::string fileAnswer)
      : actions_(actions), where_(std::move(where)), file_(std::move(fileAnswer)) {}

  void operator()(ui::Dialog& d) {
    ++opened_;
    if (dynamic_cast<TMsgDlg*>(&d)) {
      const std::string text = d.GetItemText(kIdFirstLabel);
      std::fprintf(stderr, "message: %s\n", Shown(text).c_str());
      Noted(text);
    }
    while (next_ < actions_.size() && !d.HasEnded()) {
      const Action& a = actions_[next_];
      if (!d.GetItem(a.id)) break;  // for a later dialog
      ++next_;
      if (a.isClick) {
        d.ClickButton(a.id);
      } else if (!SetControl(d, a.id, a.value)) {
        failed_ = true;
      }
    }
    if (d.HasEnded()) return;
    d.ClickButton(d.GetItem(ui::kIdOk) || !d.GetItem(kIdYesButton) ? ui::kIdOk : kIdYesButton);
    // A dialog whose OK refuses what it holds (a bad number) would stay
    // open for ever with a user; here it is cancelled and counts as a fault.
    if (!d.HasEnded()) {
      std::fprintf(stderr, "winrun: the dialog did not take its answers\n");
      failed_ = true;
      d.EndDialog(ui::kIdCancel);
    }
  }

  // The font dialog: true for OK with the choice as answered.
  bool Font(ui::FontChoice& choice) {
    ++opened_;
    ui::FontChoice answered = choice;
    while (next_ < actions_.size()) {
      const Action& a = actions_[next_];
      if (!FontHasControl(answered, a)) break;  // for a later dialog
      ++next_;
      if (a.isClick && a.id == ui::kIdCancel) return false;
      if (a.isClick) break;
      if (!SetFontControl(answered, a)) {
        std::fprintf(stderr, "winrun: the font dialog did not take %d=%s\n", a.id,
                     ShownUtf8(a.value).c_str());
        failed_ = true;
        return false;
      }
    }
    choice = answered;
    return true;
  }

  bool File(bool save, ui::FileDialogData& data) {
    ++opened_;
    if (!file_.empty()) {
      data.fileName = file_;
      filed_ = true;
      return true;
    }
    // The filter's first name says which file the dialog asks for.
    const std::string kind = data.filter.substr(0, data.filter.find('|'));
    std::fprintf(stderr, "winrun: %s opened a file dialog to %s %s; no --file answers it\n",
                 where_.c_str(), save ? "save" : "open", kind.c_str());
    failed_ = true;
    return false;
  }

  // The print dialog and the printer set-up: --file takes the pages as a
  // PDF file, as "print to file" would.
  bool Print(ui::Printer& printer) {
    ++opened_;
    if (!file_.empty()) {
      printer.SetPdfOutput(file_);
      printed_ = true;
      return true;
    }
    std::fprintf(stderr, "winrun: %s opened the print dialog; no --file answers it\n",
                 where_.c_str());
    failed_ = true;
    return false;
  }

  // A message box of the step: the program's "cannot open file" or "cannot
  // save file" once --file answered a file or print dialog fails the step,
  // as a failed export does.
  void Noted(const std::string& text) {
    if ((printed_ || filed_) &&
        (text == MessageText(msg::CannotSave) || text == MessageText(msg::CannotOpen)))
      failed_ = true;
  }

  int opened() const { return opened_; }
  bool failed() const { return failed_; }
  // The answers no modal dialog took.
  std::vector<Action> Left() const {
    return std::vector<Action>(actions_.begin() + static_cast<long>(next_), actions_.end());
  }

 private:
  const std::vector<Action>& actions_;
  std::string where_;
  std::string file_;
  std::size_t next_ = 0;
  int opened_ = 0;
  bool printed_ = false;
  bool filed_ = false;  // --file answered a file dialog
  bool failed_ = false;
};

// The answers of what runs now: a step's, or the defaults of the file
// reads, outputs and exports no step drives. Dialogs that open with none
// set (never while winrun runs the window) would wait for a user.
ModalAnswers* g_answers = nullptr;

// Makes answers the current ones while it lives.
class AnswersScope {
 public:
  explicit AnswersScope(ModalAnswers& answers) : previous_(g_answers) { g_answers = &answers; }
  ~AnswersScope() { g_answers = previous_; }
  AnswersScope(const AnswersScope&) = delete;
  AnswersScope& operator=(const AnswersScope&) = delete;

 private:
  ModalAnswers* previous_;
};

// Message boxes would wait for a user: they are written out instead and
// answered with their first button (OK, or "yes" for a question).
int AnswerMessageBox(const std::string& text, const std::string&, unsigned flags) {
  std::fprintf(stderr, "message: %s\n", Shown(text).c_str());
  if (g_answers) g_answers->Noted(text);
  const unsigned buttons = flags & 0xF;
  return buttons == ui::kMbYesNo || buttons == ui::kMbYesNoCancel ? ui::kIdYes : ui::kIdOk;
}

// Every dialog of the run goes to the current answers. A window shown to
// a user (--show) keeps its own dialogs once the steps have run, except
// the file dialogs --file answers.
void InstallAnswerHooks(const Options& o) {
  ui::Dialog::SetModalHook([](ui::Dialog& d) { (*g_answers)(d); });
  if (!o.show || !o.fileAnswer.empty())
    ui::SetFileDialogHook(
        [](bool save, ui::FileDialogData& data) { return g_answers->File(save, data); });
  if (o.show) return;
  ui::SetMessageBoxHook(&AnswerMessageBox);
  ui::SetFontDialogHook([](ui::FontChoice& choice) { return g_answers->Font(choice); });
  ui::SetPrintDialogHook([](ui::Printer& printer) { return g_answers->Print(printer); });
}

// Runs the window's export command for one file, its dialogs answered with
// the file name and the settings as they stand, an existing file replaced.
bool Export(ui::Window* w, const std::string& option, const std::string& file) {
  const ExportOption* e = FindExportOption(option);
  auto* g = dynamic_cast<TZELWing*>(w);
  if (!e || !g) {
    std::fprintf(stderr, "winrun: %s is not available\n", option.c_str());
    return false;
  }
  static const std::vector<Action> kNoAnswers;
  ModalAnswers answers(kNoAnswers, option, file);
  AnswersScope scope(answers);
  bool saved = false;
  ui::SetMessageBoxHook([&saved](const std::string& text, const std::string& caption, unsigned) {
    // The result box of a written file is captioned "success".
    if (caption == ui::LoadString(kStrExportDone)) saved = true;
    std::fprintf(stderr, "message: %s\n", Shown(text).c_str());
    return static_cast<int>(ui::kIdOk);
  });
  const bool allowed = g->overwriteAllowed;
  g->overwriteAllowed = true;
  const bool handled = w->DispatchCommand(e->command);
  g->overwriteAllowed = allowed;
  ui::SetMessageBoxHook(&AnswerMessageBox);
  if (!handled)
    std::fprintf(stderr, "winrun: %s is not available\n", option.c_str());
  else if (!saved)
    std::fprintf(stderr, "winrun: %s was not written\n", Shown(file).c_str());
  return handled && saved;
}

// Whether text is well-formed UTF-8 (so also plain ASCII).
bool IsUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int extra = c < 0x80             ? 0
                      : (c & 0xE0) == 0xC0 ? 1
                      : (c & 0xF0) == 0xE0 ? 2
                      : (c & 0xF8) == 0xF0 ? 3
                                           : -1;
    if (extra < 0 || text.size() - i <= static_cast<std::size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80)
        return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// Whether a --data or --clipboard file may be read as --open reads a text
// file: a regular file only (a named pipe would wait for a writer, a
// folder holds no text) of at most the data table's size; false with the
// reason.
bool MayReadOptionFile(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(ui::NativePath(path), ec);
  if (fs::exists(st) && !fs::is_regular_file(st)) {
    error = fs::is_directory(st) ? "a folder, not a file" : "not a regular file";
    return false;
  }
  const auto size = fs::file_size(ui::NativePath(path), ec);
  if (!ec && size > kMaxMatrixFileBytes) {
    error = "too large (more than 256 MiB)";
    return false;
  }
  return true;
}

// The bytes of such a file; false with the reason.
bool ReadOptionFile(const std::string& path, std::string& bytes, std::string& error) {
  if (!MayReadOptionFile(path, error)) return false;
  try {
    if (!ui::ReadWholeFile(path, bytes, kMaxMatrixFileBytes)) {
      error = "cannot read the file";
      return false;
    }
  } catch (const std::bad_alloc&) {
    error = "not enough memory";
    return false;
  }
  return true;
}

// The columns of numbers of a --data file, read as they come through the
// program's text decoder: a table too large for the data windows is
// refused as soon as its numbers pass the limit, and the file is never
// held whole. False with the reason.
bool ReadDataColumns(const std::string& path, std::vector<std::vector<Real>>& columns,
                     std::string& error) {
  if (!MayReadOptionFile(path, error)) return false;
  std::FILE* f = ui::OpenRegularFile(path);
  if (!f) {
    error = "cannot read the file";
    return false;
  }
  bool ok = true;
  try {
    InputTextDecoder decoder;
    NumberColumnsReader reader(columns);
    std::string text;
    std::size_t total = 0;
    static char chunk[1 << 16];
    for (;;) {
      const std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
      total += n;
      if (total > kMaxMatrixFileBytes) {  // grown since it was looked at
        error = "too large (more than 256 MiB)";
        ok = false;
        break;
      }
      text.clear();
      if (n == 0) {
        if (std::ferror(f)) {
          error = "cannot read the file";
          ok = false;
        } else if (!decoder.Finish(text) || !reader.Feed(text) || !reader.Finish()) {
          error = decoder.Refused() ? "cannot understand (a NUL byte)" : reader.Error();
          ok = false;
        }
        break;
      }
      if (!decoder.Feed(std::string_view(chunk, n), text) || !reader.Feed(text)) {
        error = decoder.Refused() ? "cannot understand (a NUL byte)" : reader.Error();
        ok = false;
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    error = "not enough memory";
    ok = false;
  }
  std::fclose(f);
  if (!ok) columns.clear();
  return ok;
}

// Puts the text of the file on the clipboard as another program would: a
// UTF-8 file as its characters (a byte-order mark in front included), any
// other as the program reads a text file (a UTF-16 one after its mark as
// its characters). A NUL stays in the text, for Paste to judge.
bool FillClipboard(const std::string& path) {
  std::string text, error;
  if (!ReadOptionFile(path, text, error)) {
    std::fprintf(stderr, "winrun: %s: %s\n", Shown(path).c_str(), error.c_str());
    return false;
  }
  const bool utf8 = IsUtf8(text);
  if (!utf8) DecodeInputText(text);
  if (!(utf8 ? ui::SetClipboardUtf8Text(text) : ui::SetClipboardText(text))) {
    std::fprintf(stderr, "winrun: the clipboard did not take %s\n", Shown(path).c_str());
    return false;
  }
  return true;
}

// Presses the stop key --stop-after seconds into a step; then says so once
// the step has returned.
void ArmStopKey(const Options& o) {
  if (o.stopAfter >= 0) ui::PressStopKeyAfter(o.stopAfter);
}
void EndStopKey(const Options& o, const std::string& what) {
  if (o.stopAfter >= 0 && ui::CancelStopKey()) std::printf("stopped: %s\n", what.c_str());
  std::fflush(stdout);
}

// The window of the kind asked for, made and filled with --data; null
// (with the exit status in status) when it cannot be.
ui::Window* OpenWindow(const Options& o, int& status) {
  ui::Window* w = MakeKindWindow(*o.kind);
  if (!w || !w->Create()) {
    std::fprintf(stderr, "winrun: the window could not be made\n");
    status = 1;
    return nullptr;
  }
  if (!o.data.empty()) {
    std::string text, error;
    if (!o.kind->load) {
      error = std::string("the kind ") + o.kind->name + " draws no data";
    } else if (o.kind->loadColumns) {
      std::vector<std::vector<Real>> columns;
      if (ReadDataColumns(o.data, columns, error) && !o.kind->loadColumns(w, columns, error) &&
          error.empty())
        error = "unreadable";
    } else {
      ReadOptionFile(o.data, text, error);
      if (error.empty() && !DecodeInputText(text)) error = "cannot understand (a NUL byte)";
      if (error.empty() && !o.kind->load(w, text, error) && error.empty()) error = "unreadable";
    }
    if (!error.empty()) {
      // The reason may quote a word of the file: shown as UTF-8.
      std::fprintf(stderr, "winrun: %s: %s\n", Shown(o.data).c_str(), ShownUtf8(error).c_str());
      w->Destroy();
      delete w;
      status = 2;
      return nullptr;
    }
  }
  return w;
}

// Shows the window with its drawing area at the size asked for.
void FitDrawingArea(ui::Window& w, const Options& o) {
  w.Show();
  // The frame around the drawing area settles once the window is laid out:
  // correct the size asked of the window until the drawing area fits.
  ui::ProcessPendingEvents();
  ui::Rect frame = w.GetWindowRect();
  ui::Rect client = w.GetClientRect();
  int askW = o.width + frame.Width() - client.Width();
  int askH = o.height + frame.Height() - client.Height();
  for (int attempt = 0; attempt < 4; ++attempt) {
    w.MoveWindow(frame.left, frame.top, askW, askH);
    ui::ProcessPendingEvents();
    client = w.GetClientRect();
    if (client.Width() == o.width && client.Height() == o.height) break;
    askW += o.width - client.Width();
    askH += o.height - client.Height();
  }
  ui::ProcessPendingEvents();
}

// The option a step came from, as messages name it.
std::string StepName(const Step& step) {
  switch (step.kind) {
    case StepKind::kCommand:
      return "--cmd " + std::to_string(step.command);
    case StepKind::kDrag:
      return "--drag";
    case StepKind::kPress:
      return "--press";
    default:
      return "--rclick";
  }
}

// One --cmd, --rclick, --drag or --press with its answers; false when it
// failed.
bool RunStep(ui::Window& w, const Options& o, const Step& step) {
  bool ok = true;
  const ui::WindowRef window(&w);  // a Close or Exit command deletes it
  ArmStopKey(o);
  const std::string where = StepName(step);
  ModalAnswers modal(step.actions, where, o.fileAnswer);
  std::optional<AnswersScope> scope(std::in_place, modal);
  const ui::Point p0{step.points[0], step.points[1]};
  const ui::Point p1{step.points[2], step.points[3]};
  if (step.kind == StepKind::kRightClick) {
    w.EvRButtonDown(ui::kMkRButton, p0);
    w.EvRButtonUp(0, p0);
  } else if (step.kind == StepKind::kPress) {
    // Held until the run ends, so that the picture shows what a held
    // button shows: in Coordinates mode, the read-out, also printed here.
    w.EvLButtonDown(ui::kMkLButton, p0);
    if (const auto* graph = dynamic_cast<const TBasWin*>(&w);
        graph && !graph->CoordinateReadout().empty())
      std::printf("coordinates: %s\n", graph->CoordinateReadout().c_str());
  } else if (step.kind == StepKind::kDrag) {
    w.EvLButtonDown(ui::kMkLButton, p0);
    w.EvMouseMove(ui::kMkLButton, p1);
    w.EvLButtonUp(0, p1);
  } else if (!w.IsMenuItemEnabled(step.command)) {
    // A command the menu lacks is not reached by a user either: say which.
    std::fprintf(stderr, "winrun: command %d is %s\n", step.command,
                 w.HasMenuItem(step.command) ? "greyed" : "greyed and not in the menu");
    ok = false;
  } else {
    w.DispatchCommand(step.command);
  }
  scope.reset();
  if (modal.failed()) ok = false;
  const std::vector<Action> left = modal.Left();
  // What the modeless dialog's answers open takes its defaults.
  static const std::vector<Action> kNoAnswers;
  ModalAnswers later(kNoAnswers, where, o.fileAnswer);
  scope.emplace(later);
  ui::ProcessPendingEvents();
  if (!left.empty() && modal.opened() > 0) {
    std::fprintf(stderr, "winrun: no dialog of the step has control %d\n", left.front().id);
    ok = false;
  } else if (!left.empty() && step.kind != StepKind::kCommand) {
    std::fprintf(stderr, "winrun: the mouse opened no dialog to answer\n");
    ok = false;
  } else if (!left.empty()) {
    // A modeless dialog: the one shown or brought forward last, whichever
    // window of the program owns it.
    ui::Dialog* target = ui::Dialog::NewestShown();
    if (!target) {
      std::fprintf(stderr, "winrun: command %d opened no dialog to answer\n", step.command);
      ok = false;
    } else if (!Answer(*target, left)) {
      ok = false;
    }
    ui::ProcessPendingEvents();
  }
  if (window.Get()) w.UpdateWindow();
  EndStopKey(o, where);
  return ok && !later.failed();
}

// The matrix file, the texts, the picture and the exports asked for;
// false when one of them could not be written.
bool WriteOutputs(ui::Window& w, const Options& o) {
  bool ok = true;
  w.Invalidate(false);
  w.UpdateWindow();
  if (!o.save.empty() && !o.kind->save(&w, o.save)) ok = false;
  if (!o.texts.empty()) {
    std::error_code ec;
    const std::string folder = ui::NativePath(o.texts);
    if (folder.empty())
      ec = std::make_error_code(std::errc::filename_too_long);
    else
      std::filesystem::create_directories(folder, ec);
    if (ec) {
      std::fprintf(stderr, "winrun: cannot make the folder %s\n", Shown(o.texts).c_str());
      ok = false;
    } else if (!o.kind->writeTexts(&w, o.texts)) {
      ok = false;
    }
  }
  // The picture and the exports are of the result table asked for, as a
  // user exports it from its own menu.
  ui::Window* pictured = &w;
  if (!o.result.empty() && (!o.out.empty() || !o.exports.empty())) {
    pictured = ShownResultWindow(&w, o.result);
    if (!pictured) {
      std::fprintf(stderr, "winrun: no %s window is showing; no picture or export written\n",
                   o.result.c_str());
      return false;
    }
    pictured->Invalidate(false);
    pictured->UpdateWindow();
  }
  if (!o.out.empty()) {
    // The window as it shows: a text window's editor is a child control
    // that its layer does not hold.
    const ui::Bitmap picture = pictured->Snapshot();
    if (picture.IsNull() || !picture.Save(o.out)) {
      std::fprintf(stderr, "winrun: cannot write %s\n", Shown(o.out).c_str());
      ok = false;
    }
  }
  for (const auto& [option, file] : o.exports)
    if (!Export(pictured, option, file)) ok = false;
  return ok;
}

// Runs what the options ask, in order; the exit status.
int Run(ui::Application& app, const Options& o) {
  // Dialogs outside the steps (the window's making and file read, the
  // outputs) take their defaults, and --file for file dialogs.
  static const std::vector<Action> kNoAnswers;
  ModalAnswers outside(kNoAnswers, "the window's outputs", o.fileAnswer);
  AnswersScope scope(outside);
  InstallAnswerHooks(o);
  int status = 0;
  ui::Window* w = OpenWindow(o, status);
  if (!w) return status;
  FitDrawingArea(*w, o);
  if (!o.clipboard.empty() && !FillClipboard(o.clipboard)) {
    w->Destroy();
    delete w;
    return 2;
  }
  if (!o.open.empty()) {
    ArmStopKey(o);
    ModalAnswers opening(kNoAnswers, "--open " + Shown(o.open), o.fileAnswer);
    AnswersScope openScope(opening);
    const bool opened = o.kind->open(w, o.open) && !opening.failed();
    ui::ProcessPendingEvents();
    EndStopKey(o, "--open " + Shown(o.open));
    if (!opened) {
      // The window holds what it had before, not the file: a step or an
      // output would make files that look like the file's.
      std::fprintf(stderr, "winrun: --open %s failed; no step run and nothing written\n",
                   Shown(o.open).c_str());
      w->Destroy();
      delete w;
      return 1;
    }
  }
  ui::ProcessPendingEvents();
  const ui::WindowRef window(w);
  for (const Step& step : o.steps) {
    if (!window.Get() || !w->IsCreated()) {
      std::fprintf(stderr, "winrun: the window has closed; the steps after its close not run\n");
      status = 1;
      break;
    }
    if (!RunStep(*w, o, step)) status = 1;
  }
  if (!window.Get() || !w->IsCreated()) {
    // Closed by its own command, as the program closes it: nothing is left
    // to write out.
    if (!o.save.empty() || !o.texts.empty() || !o.out.empty() || !o.exports.empty()) {
      std::fprintf(stderr, "winrun: the window has closed; nothing written\n");
      status = 1;
    }
    if (window.Get()) delete w;
    return status;
  }
  if (o.show) {
    // The user answers the dialogs from now on.
    ui::Dialog::SetModalHook({});
    if (o.fileAnswer.empty()) ui::SetFileDialogHook({});
    app.SetMainWindow(w);
    return app.Run();
  }
  if (!WriteOutputs(*w, o) || outside.failed()) status = 1;
  w->Destroy();
  delete w;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  bool show = false;
  for (int i = 1; i < argc; ++i) show = show || std::string(argv[i]) == "--show";
  if (!show) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
      ui::Application app(argc, argv);
      return Usage(nullptr, true);
    }
  ui::Application app(argc, argv);
  Options o;
  if (!ParseArgs(argc, argv, o)) return Usage(argc < 2 ? nullptr : "cannot read the arguments");
  return Run(app, o);
}
