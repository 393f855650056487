/*
 * Runs the program's main window: it restores and saves its own settings, opens the other windows
 * and closes everything down. Menu commands reserve a slot, call a maker, mark the slot and then
 * create and show the window. Files that are dropped, named on the command line or handed over by
 * a second start all go through OpenDataFile, which checks them before a data window opens. The
 * slot table, the two option flags and the hidden service window are shared by these paths;
 * SetupWindow must have made the service window before a message can be shown.
 */
#include "shell/frame.h"

#include <memory>
#include <string>
#include <vector>

#include "core/cmdline.h"
#include "core/msgcodes.h"
#include "settings/settingsfile.h"
#include "framework/textwin.h"
#include "framework/tfilemsgwin.h"
#include "framework/tzelwin.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "probability/contwin.h"
#include "shell/about_dlg.h"
#include "shellcore/data_file.h"
#include "shellcore/frame_settings.h"
#include "shell/main_menu.h"
#include "shell/tips_dlg.h"
#include "shellcore/trace.h"

namespace {

// Free slots a data window demands beyond its own, for the windows it opens
// later (plots, reports, its companion copy).
constexpr int kDataReserveOneVar = 6;
constexpr int kDataReserveMultiVar = 5;
constexpr int kFixedPitchTextSlot = 6;

}  // namespace

TStatFrame::TStatFrame(ui::Window* parent, std::string_view title) : ui::Window(parent, title) {
  // Gives the values that stay in force when ReadFrameSettings finds no usable file.
  DefaultFramePlacement(placement);
  settingsName = kFrameSettingsName;
}

TStatFrame::~TStatFrame() = default;

// Built once, at the first call, and chained to the base class's map. A Cm method carries a
// command out, and the Ce method with the same id sets the state of its menu item. The reopen
// option has no Ce method; its check mark comes from CheckOptionItems.
const ui::MessageMapBase& TStatFrame::Map() {
  // The data windows and the integer lists come before the range of the
  // other window commands, so their own entries win.
  static const ui::MessageMap<TStatFrame> map(&ui::Window::Map(),
                                              {
                                                  {kCmOneVarData, &TStatFrame::CmOneVarData},
                                                  {kCmOneVarData, &TStatFrame::CeDataWindow},
                                                  {kCmMultiVarData, &TStatFrame::CmMultiVarData},
                                                  {kCmMultiVarData, &TStatFrame::CeDataWindow},
                                                  {kCmIntegerLists, &TStatFrame::CmIntegerLists},
                                                  {kCmIntegerLists, &TStatFrame::CeDataWindow},
                                                  {404, 459, &TStatFrame::CmOpenWindow},
                                                  {404, 459, &TStatFrame::CeOpenWindow},
                                                  {kCmReopenOption, &TStatFrame::CmReopenOption},
                                                  {kCmUseDefaults, &TStatFrame::CmUseDefaults},
                                                  {kCmUseDefaults, &TStatFrame::CeUseDefaults},
                                                  {kCmTips, &TStatFrame::CmTips},
                                                  {kCmHelpMain, &TStatFrame::CmHelp},
                                                  {kCmAbout, &TStatFrame::CmAbout},
                                              });
  return map;
}

void TStatFrame::SetupWindow() {
  ui::Window::SetupWindow();
  // From here on a second start hands its command line to this frame.
  instanceServer_.Listen([this](const std::string& text) { EvPrevInstance(text); });
  SetBackgroundColor(kFrameBackground);
  SetMenu("STATMENU");
  SetIcon(ui::LoadString(kStrIconName));
  LoadAccelerators("STATMENU");

  // Cleared before the read, which may set it again from the stored zoomed flag.
  maximizeAtFirstPaint = false;
  ReadFrameSettings();
  const ui::ScreenMetrics screen = ui::GetScreenMetrics();
  // The stored position may come from a screen of another size, so it is checked before the window
  // moves there.
  ValidateFramePlacement(placement, screen.width, screen.height);
  MoveWindow(placement.x, placement.y, placement.width, placement.height);
  // Must follow the read, so that the check marks show the stored options.
  CheckOptionItems();
  DragAcceptFiles(true);

  // The frame owns the helper: the boxes it shows belong to the frame.
  serviceWindow = std::make_unique<TZELWin>(this, "noname.fma");
  // The unique_ptr owns this window, so the window must not delete itself as well.
  serviceWindow->SetAutoDelete(false);
  serviceWindow->version = kWindowVersion;
  serviceWindow->fileData = std::make_unique<ui::FileDialogData>();
  serviceWindow->fileData->fileName = "noname.fma";
  serviceWindow->fileData->flags = ui::kOfnFileMustExist | ui::kOfnHideReadOnly;
  serviceWindow->fileData->filter = "Matrix files (*.FMA)|*.fma";
  serviceWindow->fileData->defaultExt = "fma";
  serviceWindow->Create();
  serviceWindow->windowFileKind = KindNumber(WindowFileKind::MatrixFile);
  serviceWindow->Hide();
  // The program's help is laid out in columns: it needs a fixed-pitch font.
  if (TPreTextWin* help = static_cast<TZELWin*>(serviceWindow.get())->HelpWindow())
    help->SetFontSlot(kFixedPitchTextSlot);

  // Relative to the validated placement: a frame at (100, 50) puts the tips at (150, 130).
  tipsPosition = {placement.x + 50, placement.y + 80};
  // Tips are shown unless the file's first byte is 0; a missing or empty file also shows them. A
  // negative last id passes the hidden state to the dialog.
  bool show = true;
  const std::string tipPath = ui::WindowsDir() + kTipFileName;
  std::string tipByte;
  if (ui::ReadFileStart(tipPath, tipByte, 1) && !tipByte.empty()) show = tipByte[0] != 0;
  tips = std::make_unique<TTipsDlg>(this, "TIPS", kFirstTipId, show ? kLastTipId : -kLastTipId,
                                    tipPath, &tipsPosition, -1, 0);
  tips->Create();
  if (show)
    tips->ui::Dialog::Show();
  else
    tips->hidden = true;
  ShellTrace("ready");
}

void TStatFrame::ReadFrameSettings() {
  std::string text;
  if (!ui::ReadFileStart(ui::WindowsDir() + settingsName, text, kFrameSettingsSize)) return;
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  const std::optional<FrameSettings> s = DecodeFrameSettings(bytes);
  if (!s) return;  // a damaged file leaves the defaults
  placement = s->placement;
  reopenOption = s->reopenOption != 0;
  useDefaults = s->useDefaults != 0;
  // Only noted here. SetupWindow first moves the frame to its normal position, and the first paint
  // then maximizes it.
  maximizeAtFirstPaint = placement.zoomed != 0;
}

// Called from Destroy while the window still exists, because position and zoom state are asked
// from it.
void TStatFrame::WriteFrameSettings() {
  const ui::Placement p = GetPlacement();
  FrameSettings s;
  ::SetPlacement(s.placement, p.x, p.y, p.width, p.height, IsZoomed() ? 1 : 0);
  s.reopenOption = reopenOption ? 1 : 0;
  s.useDefaults = useDefaults ? 1 : 0;
  const std::vector<std::uint8_t> bytes = EncodeFrameSettings(s);
  // Unwritable settings are skipped without a message.
  ui::WriteFileAtomic(ui::WindowsDir() + settingsName,
                      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TStatFrame::Paint(ui::DC& dc, bool erase, const ui::Rect& rect) {
  ui::Window::Paint(dc, erase, rect);
  if (maximizeAtFirstPaint) {
    // Cleared before Maximize, which can itself lead to another paint.
    maximizeAtFirstPaint = false;
    Maximize();
  }
  // Looked for at each paint, after SetupWindow has made the service window that reports a refused
  // file.
  if (!PendingCommandLine().empty()) OpenDataFile(TakePendingCommandLine());
  if (firstPaint && tips && !tips->hidden) {
    tips->SetActive();
    tipsTakeFocus_ = true;
  }
  if (firstPaint) ShellTrace("first-paint");
  // Cleared last, since both tests above depend on it.
  firstPaint = false;
}

void TStatFrame::EvActivate(bool active) {
  ui::Window::EvActivate(active);
  // The frame's own activation may come after its first paint: the tips
  // shown at start are the active window all the same, so Esc closes them;
  // not once the student has opened another window.
  if (active && tipsTakeFocus_) {
    // Cleared before the test, so this works for one activation only: if the tips do not qualify
    // now, later activations leave the focus alone.
    tipsTakeFocus_ = false;
    if (tips && tips->IsVisible() && tips->AskedForKeyboardLast()) tips->SetActive();
  }
}

bool TStatFrame::CanClose() {
  // Refuses at once, before any window is asked about its changes.
  if (serviceWindow && serviceWindow->aboutOpen) return false;
  // Every data window is asked, even after one has refused, so each can
  // save its changes.
  bool all = true;
  // The slot's mark is tested along with the pointer, because CmOpenWindow and CmIntegerLists mark
  // a slot kSlotWindow without setting dataWindows; the pointer alone does not tell what the slot
  // holds.
  for (int i = 0; i < kWindowSlotCount; ++i) {
    TFileMsgWin* w = dataWindows[static_cast<std::size_t>(i)];
    if (WindowSlots[static_cast<std::size_t>(i)] == kSlotDataWindow && w && !w->QuerySave())
      all = false;
  }
  // So is every sample a distribution window has drawn and shows.
  for (ui::Window* w : ui::Window::Unowned())
    if (auto* c = dynamic_cast<TContWin*>(w); c && !c->SamplesMayGo()) all = false;
  // The base class is asked only when no window has refused.
  return all && ui::Window::CanClose();
}

// The order matters. Resetting the service window makes the later null tests skip it, closing the
// server stops further command lines from coming in, and the settings are written before the base
// class destroys the window they describe.
void TStatFrame::Destroy() {
  if (serviceWindow) {
    serviceWindow->Destroy();
    serviceWindow.reset();
  }
  instanceServer_.Close();
  WriteFrameSettings();
  if (tips) {
    tips->Destroy();
    tips.reset();
  }
  ui::Window::Destroy();
}

void TStatFrame::EvDropFiles(const std::vector<std::string>& paths) {
  // Each path is judged by itself, so a refused file does not stop the ones after it.
  for (const std::string& path : paths) OpenDataFile(path);
}

// Returns the slot index, or a negative number after telling the user that there are too many
// windows. The title goes in by reference and may come back changed: menu commands pass an empty
// one and use the result as window title. Callers mark the slot themselves once a maker has
// returned a window.
int TStatFrame::AllocWindowSlot(std::string& title, std::string_view extension, int reserve,
                                std::size_t titleSize) {
  const int index = ReserveWindowSlot(WindowSlots, title, extension, reserve, titleSize,
                                      untitledCounter, ui::LoadString(kStrNoname));
  if (index < 0) ShowServiceMessage(msg::TooManyWindows);
  return index;
}

void TStatFrame::ShowServiceMessage(int code) {
  ShellTrace("message", std::to_string(code));
  // Without a service window, before SetupWindow or during Destroy, the message is only traced.
  if (serviceWindow) serviceWindow->ShowMsg(code);
}

void TStatFrame::OpenUniWin(const std::string& path) {
  OpenDataWindow(path, false);
}

void TStatFrame::OpenBivWin(const std::string& path) {
  OpenDataWindow(path, true);
}

// Keeps path apart from title: the slot allocation may change the title, while the window must
// load the file under its original path. Every early return comes before the slot is marked.
void TStatFrame::OpenDataWindow(const std::string& path, bool multiVariable) {
  std::string title = path;
  const int index = AllocWindowSlot(
      title, ".fma", multiVariable ? kDataReserveMultiVar : kDataReserveOneVar, kFrameTitleSize);
  if (index < 0) return;
  ShellTrace(multiVariable ? "open-multi" : "open-uni", title);
  const FrameWindowMakers& makers = SpecialWindowMakers();
  const MenuWindowFactory make = multiVariable ? makers.multiVariable : makers.oneVariable;
  if (!make) return;
  NewWindowSettings settings;
  settings.slot = index;
  settings.readSettings = !useDefaults;
  settings.useDefaults = useDefaults;
  settings.version = kWindowVersion;
  settings.reopenOption = reopenOption;
  settings.startupFile = path;
  TFileMsgWin* w = make(title, 0, settings);
  if (!w) return;
  // CanClose needs both entries to find this window and ask it to save.
  WindowSlots[static_cast<std::size_t>(index)] = kSlotDataWindow;
  dataWindows[static_cast<std::size_t>(index)] = w;
  w->Create();
  // The one-variable window's Close item would only hide a window that
  // nothing owns.
  if (!multiVariable) w->RemoveMenuItem(kCmClose);
  w->Show();
}

// Judges the file in two steps. The name comes first, and an ignored one returns before the frame
// is raised. A name judged kOneVariable is then inspected by content, which may turn the verdict
// into kMultiVariable or an error, so the final choice of window rests on the last value of check.
void TStatFrame::OpenDataFile(const std::string& path) {
  DataFileCheck check = CheckDataFileName(path);
  if (check == DataFileCheck::kIgnored) return;
  SetActive();
  BringToTop();
  if (check == DataFileCheck::kOneVariable) {
    // Set before the inspection, so the service window already holds the name when a message is
    // shown.
    if (serviceWindow) serviceWindow->SetFileName(path);
    // Only a regular file is opened: a named pipe would block the program.
    if (const std::unique_ptr<std::istream> in = ui::OpenRegularStream(path))
      check = InspectMatrixFile(*in);
    else
      check = DataFileCheck::kBadVersion;
  }
  if (const int code = DataFileMessage(check)) {
    ShowServiceMessage(code);
    return;
  }
  if (check == DataFileCheck::kMultiVariable)
    OpenBivWin(path);
  else
    OpenUniWin(path);
}

// Handles three cases by length: empty text does nothing, a single character only raises the
// frame, and longer text also opens the file it names.
long TStatFrame::EvPrevInstance(const std::string& text) {
  ShellTrace("received", text);
  if (text.empty()) return 0;  // nothing handed over: the frame stays as it is
  // An iconized frame is restored first, so that raising it shows a window.
  if (IsIconic()) Restore();
  BringToTop();
  SetActive();
  ShellTrace("raised");
  if (text.size() > 1) OpenDataFile(text);
  return 0;
}

void TStatFrame::CheckOptionItems() {
  CheckMenuItem(kCmUseDefaults, useDefaults);
  CheckMenuItem(kCmReopenOption, reopenOption);
}

// The two options exclude each other. With useDefaults on, this command switches reopenOption on
// and useDefaults off; chosen again, it leaves both off.
void TStatFrame::CmReopenOption() {
  reopenOption = !reopenOption;
  useDefaults = false;
  CheckOptionItems();
}

void TStatFrame::CmUseDefaults() {
  useDefaults = !useDefaults;
  reopenOption = false;
  CheckOptionItems();
}

void TStatFrame::CeUseDefaults(ui::CommandEnabler& ce) {
  ce.SetCheck(useDefaults);
}

// A command without a row or factory does nothing; CeOpenWindow greys such items by the same test.
void TStatFrame::CmOpenWindow(int command) {
  const MainMenuRow* row = FindMainMenuRow(command);
  if (!row || !row->factory) return;
  std::string title;
  const int index = AllocWindowSlot(title, "", row->reserve, kFrameTitleSize);
  if (index < 0) return;
  NewWindowSettings settings;
  settings.slot = index;
  settings.readSettings = !useDefaults;
  settings.useDefaults = useDefaults;
  settings.version = kWindowVersion;
  // Taken after the slot is granted, so a command refused for lack of slots uses up no plot
  // number.
  if (command == kCmQuantileQuantile || command == kCmProbabilityPlot)
    settings.plotNumber = TakePlotNumber(command == kCmQuantileQuantile, untitledCounter);
  TFileMsgWin* w = row->factory(title, row->argument, settings);
  if (!w) return;
  // This mark keeps the window out of CanClose's QuerySave loop; distribution windows are asked
  // about their samples in the second loop.
  WindowSlots[static_cast<std::size_t>(index)] = kSlotWindow;
  w->Create();
  w->Show();
}

void TStatFrame::CeOpenWindow(ui::CommandEnabler& ce) {
  const MainMenuRow* row = FindMainMenuRow(ce.Id());
  ce.Enable(row && row->factory);
}

// Works like CmOpenWindow, but asks for no slots in reserve and leaves the settings and reopen
// options at the defaults of NewWindowSettings.
void TStatFrame::CmIntegerLists() {
  const MenuWindowFactory make = SpecialWindowMakers().integerLists;
  if (!make) return;
  std::string title;
  const int index = AllocWindowSlot(title, ".txt", 0, kFrameTitleSize);
  if (index < 0) return;
  NewWindowSettings settings;
  settings.slot = index;
  settings.version = kWindowVersion;
  settings.parent = this;  // the only frame-opened window the frame owns
  TFileMsgWin* w = make(title, 0, settings);
  if (!w) return;
  WindowSlots[static_cast<std::size_t>(index)] = kSlotWindow;
  w->Create();
  w->Show();
}

void TStatFrame::CeDataWindow(ui::CommandEnabler& ce) {
  const FrameWindowMakers& makers = SpecialWindowMakers();
  switch (ce.Id()) {
    case kCmOneVarData:
      ce.Enable(makers.oneVariable != nullptr);
      break;
    case kCmMultiVarData:
      ce.Enable(makers.multiVariable != nullptr);
      break;
    // Only kCmIntegerLists is left here, as the map sends just three ids to this method.
    default:
      ce.Enable(makers.integerLists != nullptr);
  }
}

void TStatFrame::CmTips() {
  if (tips) tips->ShowNextTip();
}

void TStatFrame::CmHelp() {
  if (serviceWindow) serviceWindow->ShowHelp("PROGHELP", "");
}

void TStatFrame::CmAbout() {
  if (serviceWindow) ShowAbout(*serviceWindow);
}
