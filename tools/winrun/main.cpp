// winrun: opens one window of a given kind offscreen, sizes it, runs menu
// commands in order, answers the dialogs they open, and writes the window's
// picture as a PNG file. See tools/README.md.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/dialogs.h"
#include "graphics/tzelwing.h"
#include "kinds.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/clipboard.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/testing.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

// What a step does: a menu command, a right click or a drag with the left
// button, each followed by the answers to the dialog it opens.
enum class StepKind { kCommand, kRightClick, kDrag };

// One answer: a control set to a value, or a button pressed (isClick).
struct Action {
  bool isClick = false;
  int id = 0;
  std::string value;
};

struct Step {
  StepKind kind = StepKind::kCommand;
  int command = 0;
  int points[4] = {0, 0, 0, 0};
  std::vector<Action> actions;  // in the order given
};

struct Options {
  const WinrunKind* kind = nullptr;
  int width = 400;
  int height = 300;
  std::string out;
  std::string data;  // the --data file
  std::string open;
  std::string save;
  std::string texts;
  std::string fileAnswer;
  std::string clipboard;  // the --clipboard file
  double stopAfter = -1;  // seconds into each step; negative: never
  bool show = false;
  std::vector<Step> steps;
  // Exports written once the commands have run: format and file.
  std::vector<std::pair<std::string, std::string>> exports;
};

// The export command of each format's option.
struct ExportOption {
  const char* option;
  int command;
};
// The metafile export of the pasted-pictures layer.
constexpr int kCmExportMetafile = 370;
constexpr ExportOption kExportOptions[] = {
    {"--export-eps", kCmExportEps},      {"--export-svg", kCmExportSvg},
    {"--export-tex", kCmExportTeX},      {"--export-bmp", kCmExportBmp},
    {"--export-emf", kCmExportMetafile},
};

const ExportOption* FindExportOption(const std::string& a) {
  for (const ExportOption& e : kExportOptions)
    if (a == e.option) return &e;
  return nullptr;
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
  ui::SetFileDialogHook([&file](bool, ui::FileDialogData& d) {
    d.fileName = file;
    return true;
  });
  ui::Dialog::SetModalHook([](ui::Dialog& d) { d.ClickButton(ui::kIdOk); });
  bool saved = false;
  ui::SetMessageBoxHook([&saved](const std::string& text, const std::string& caption, unsigned) {
    // The result box of a written file is captioned "success".
    if (caption == ui::LoadString(kStrExportDone)) saved = true;
    std::fprintf(stderr, "message: %s\n", text.c_str());
    return static_cast<int>(ui::kIdOk);
  });
  const bool allowed = g->overwriteAllowed;
  g->overwriteAllowed = true;
  const bool handled = w->DispatchCommand(e->command);
  g->overwriteAllowed = allowed;
  ui::SetFileDialogHook({});
  ui::Dialog::SetModalHook({});
  if (!handled)
    std::fprintf(stderr, "winrun: %s is not available\n", option.c_str());
  else if (!saved)
    std::fprintf(stderr, "winrun: %s was not written\n", file.c_str());
  return handled && saved;
}

// The usage on stdout for --help (status 0), else on stderr (status 2).
int Usage(const char* why, bool help = false) {
  FILE* out = help ? stdout : stderr;
  if (why) std::fprintf(stderr, "winrun: %s\n", why);
  std::fprintf(out,
               "usage: winrun KIND [--data FILE] [--size WxH] [--out FILE.png] [--show]\n"
               "              [--open FILE] [--save FILE] [--texts FOLDER] [--file PATH]\n"
               "              [--clipboard FILE] [--stop-after S]\n"
               "              [--cmd ID | --rclick X,Y | --drag X0,Y0,X1,Y1\n"
               "               [--set ID=VALUE]... [--click ID]...]...\n"
               "              [--export-eps|--export-svg|--export-tex|--export-bmp|\n"
               "               --export-emf FILE]...\n"
               "kinds:\n");
  for (const WinrunKind& k : WinrunKinds()) std::fprintf(out, "  %-8s %s\n", k.name, k.description);
  return help ? 0 : 2;
}

bool ParseInt(const std::string& s, int& out) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || v < -1000000 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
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

// Answers the modal dialogs a step opens, in turn. A dialog takes the
// step's answers from the front while it has the controls they name and
// until a button ends it; one left open then is ended with its default (OK,
// or "yes" for a question). The boxes of the program's questions and
// notices print their texts as message boxes do.
class ModalAnswers {
 public:
  explicit ModalAnswers(const Step& step) : actions_(step.actions) {}

  void operator()(ui::Dialog& d) {
    ++opened_;
    if (dynamic_cast<TMsgDlg*>(&d))
      std::fprintf(stderr, "message: %s\n", d.GetItemText(kIdFirstLabel).c_str());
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

  int opened() const { return opened_; }
  bool failed() const { return failed_; }
  // The answers no modal dialog took.
  std::vector<Action> Left() const {
    return std::vector<Action>(actions_.begin() + static_cast<long>(next_), actions_.end());
  }

 private:
  const std::vector<Action>& actions_;
  std::size_t next_ = 0;
  int opened_ = 0;
  bool failed_ = false;
};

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

// Puts the text of the file on the clipboard as another program would: a
// UTF-8 file as its characters, any other as the program's single-byte text.
bool FillClipboard(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    std::fprintf(stderr, "winrun: %s: cannot read the file\n", path.c_str());
    return false;
  }
  if (IsUtf8(text)) text = ui::Utf8ToCp1252(text);
  if (!ui::SetClipboardText(text)) {
    std::fprintf(stderr, "winrun: the clipboard did not take %s\n", path.c_str());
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

bool ParseArgs(int argc, char** argv, Options& o) {
  if (argc < 2) return false;
  for (const WinrunKind& k : WinrunKinds())
    if (std::string(argv[1]) == k.name) o.kind = &k;
  if (!o.kind) return false;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--show") {
      o.show = true;
    } else if (a == "--size" && hasValue) {
      if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2 || o.width < 1 ||
          o.height < 1 || o.width > 8000 || o.height > 8000)
        return false;
    } else if (a == "--data" && hasValue) {
      o.data = argv[++i];
    } else if (FindExportOption(a) && hasValue) {
      o.exports.emplace_back(a, argv[++i]);
    } else if (a == "--out" && hasValue) {
      o.out = argv[++i];
    } else if (a == "--file" && hasValue) {
      o.fileAnswer = argv[++i];
    } else if (a == "--clipboard" && hasValue) {
      o.clipboard = argv[++i];
    } else if (a == "--stop-after" && hasValue) {
      char* end = nullptr;
      const std::string v = argv[++i];
      o.stopAfter = std::strtod(v.c_str(), &end);
      if (v.empty() || *end || !(o.stopAfter >= 0 && o.stopAfter <= 86400)) return false;
    } else if (a == "--open" && hasValue && o.kind->open) {
      o.open = argv[++i];
    } else if (a == "--save" && hasValue && o.kind->save) {
      o.save = argv[++i];
    } else if (a == "--texts" && hasValue && o.kind->writeTexts) {
      o.texts = argv[++i];
    } else if (a == "--cmd" && hasValue) {
      Step s;
      if (!ParseInt(argv[++i], s.command)) return false;
      o.steps.push_back(s);
    } else if (a == "--rclick" && hasValue) {
      Step s;
      s.kind = StepKind::kRightClick;
      if (std::sscanf(argv[++i], "%d,%d", &s.points[0], &s.points[1]) != 2) return false;
      o.steps.push_back(s);
    } else if (a == "--drag" && hasValue) {
      Step s;
      s.kind = StepKind::kDrag;
      if (std::sscanf(argv[++i], "%d,%d,%d,%d", &s.points[0], &s.points[1], &s.points[2],
                      &s.points[3]) != 4)
        return false;
      o.steps.push_back(s);
    } else if (a == "--set" && hasValue && !o.steps.empty()) {
      const std::string v = argv[++i];
      const auto eq = v.find('=');
      int id = 0;
      if (eq == std::string::npos || !ParseInt(v.substr(0, eq), id)) return false;
      o.steps.back().actions.push_back({false, id, v.substr(eq + 1)});
    } else if (a == "--click" && hasValue && !o.steps.empty()) {
      int id = 0;
      if (!ParseInt(argv[++i], id)) return false;
      o.steps.back().actions.push_back({true, id, {}});
    } else {
      return false;
    }
  }
  return true;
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
    std::ifstream in(o.data, std::ios::binary);
    if (!o.kind->load)
      error = std::string("the kind ") + o.kind->name + " draws no data";
    else if (!in)
      error = "cannot read the file";
    else
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (error.empty() && !o.kind->load(w, text, error) && error.empty()) error = "unreadable";
    if (!error.empty()) {
      std::fprintf(stderr, "winrun: %s: %s\n", o.data.c_str(), error.c_str());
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

// One --cmd, --rclick or --drag with its answers; false when it failed.
bool RunStep(ui::Window& w, const Options& o, const Step& step) {
  bool ok = true;
  const ui::WindowRef window(&w);  // a Close or Exit command deletes it
  ArmStopKey(o);
  ModalAnswers modal(step);
  ui::Dialog::SetModalHook([&modal](ui::Dialog& d) { modal(d); });
  const ui::Point p0{step.points[0], step.points[1]};
  const ui::Point p1{step.points[2], step.points[3]};
  if (step.kind == StepKind::kRightClick) {
    w.EvRButtonDown(ui::kMkRButton, p0);
    w.EvRButtonUp(0, p0);
  } else if (step.kind == StepKind::kDrag) {
    w.EvLButtonDown(ui::kMkLButton, p0);
    w.EvMouseMove(ui::kMkLButton, p1);
    w.EvLButtonUp(0, p1);
  } else if (!w.IsMenuItemEnabled(step.command)) {
    std::fprintf(stderr, "winrun: command %d is greyed\n", step.command);
    ok = false;
  } else {
    w.DispatchCommand(step.command);
  }
  ui::Dialog::SetModalHook({});
  if (modal.failed()) ok = false;
  const std::vector<Action> left = modal.Left();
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
  EndStopKey(o, step.kind == StepKind::kCommand ? "--cmd " + std::to_string(step.command)
                : step.kind == StepKind::kDrag  ? std::string("--drag")
                                                : std::string("--rclick"));
  return ok;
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
    std::filesystem::create_directories(o.texts, ec);
    if (ec) {
      std::fprintf(stderr, "winrun: cannot make the folder %s\n", o.texts.c_str());
      ok = false;
    } else if (!o.kind->writeTexts(&w, o.texts)) {
      ok = false;
    }
  }
  if (!o.out.empty()) {
    // The window as it shows: a text window's editor is a child control
    // that its layer does not hold.
    const ui::Bitmap picture = w.Snapshot();
    if (picture.IsNull() || !picture.Save(o.out)) {
      std::fprintf(stderr, "winrun: cannot write %s\n", o.out.c_str());
      ok = false;
    }
  }
  for (const auto& [option, file] : o.exports)
    if (!Export(&w, option, file)) ok = false;
  return ok;
}

// Runs what the options ask, in order; the exit status.
int Run(ui::Application& app, const Options& o) {
  // Message boxes would wait for a user: they are written out instead.
  if (!o.show)
    ui::SetMessageBoxHook([](const std::string& text, const std::string&, unsigned) {
      std::fprintf(stderr, "message: %s\n", text.c_str());
      return static_cast<int>(ui::kIdOk);
    });
  int status = 0;
  ui::Window* w = OpenWindow(o, status);
  if (!w) return status;
  FitDrawingArea(*w, o);
  // File dialogs the commands open take the path given, as a user would
  // type it.
  if (!o.fileAnswer.empty())
    ui::SetFileDialogHook([&o](bool, ui::FileDialogData& data) {
      data.fileName = o.fileAnswer;
      return true;
    });
  if (!o.clipboard.empty() && !FillClipboard(o.clipboard)) {
    w->Destroy();
    delete w;
    return 2;
  }
  if (!o.open.empty()) {
    ArmStopKey(o);
    if (!o.kind->open(w, o.open)) status = 1;
    ui::ProcessPendingEvents();
    EndStopKey(o, "--open " + o.open);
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
    app.SetMainWindow(w);
    return app.Run();
  }
  if (!WriteOutputs(*w, o)) status = 1;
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
