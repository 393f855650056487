// The multi-variable data window: its settings, menu, univariate copy, the
// 2-D plot windows it owns and the plot sections of its matrix file.
#include "multivar/tbivwin.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include "core/filenames.h"
#include "core/numbers.h"
#include "framework/dialogs.h"
#include "framework/optiondlgs.h"
#include "framework/string_ids.h"
#include "framework/textwin.h"
#include "core/window_slots.h"
#include "multivar/scatter_dialogs.h"
#include "multivar/tscat2win.h"
#include "multivar/tscat3win.h"
#include "onevar/tuniwin.h"
#include "platform/app.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/screen.h"

namespace {

constexpr int kStrMatrixFilter = 32;
constexpr int kStrScatterPlot = 159;
constexpr int kStrUnivariateCopy = 848;
constexpr int kStrFirstColumn = 849;
constexpr int kStrLastColumn = 850;
constexpr int kIntChars = 12;

// Entries of the second int block of "mv2.ini".
enum : std::size_t {
  // These positions are shared by StoreWindowSettings and RestoreWindowSettings. Renumbering an
  // entry would make blocks stored earlier read back into the wrong fields.
  kIniColumnAutofeed = 0,
  kIniUpwards = 1,
  kIniBulletSize = 2,
  kIniFieldWidth = 3,
  kIniDecimals = 4,
  kIniButtonMode = 5,
  kIniUseDefaults = 6,
  kIniFillMode = 7,
};

// The copy lives as long as the data window: its close box and Close only
// hide it, so the owner's pointer stays good.
class TCopyWin : public TUniWinX {
 public:
  using TUniWinX::TUniWinX;
  void EvClose() override { Hide(); }
};

}  // namespace

TBivWin::TBivWin(ui::Window* parent, std::string_view title)
    : TMatWin(parent, title, true, 0, 0, 0, 1) {
  menuName = "BIVMENU";
  helpNames[0] = "MAT2HELP";
  helpNames[1] = "mv2.ini";
  helpNames[3] = "MAT2EDITHELP";
  helpNames[4] = "PLOTHELP";
  helpNames[5] = "MISC2HELP";
  colorRoles[kRoleBackground] = 42;
  useDefaults = true;
  notebookEnabled = true;
  epsCreator = svgTitle = "Morvanta multi-variable data";
  fileData->filter = ui::LoadString(kStrMatrixFilter);
  fileData->defaultExt = "fma";
  InitColumnRecord(TransformTemplate, "transform");
}

TBivWin::~TBivWin() = default;

const ui::MessageMapBase& TBivWin::Map() {
  // Built once, on the first call, and chained to the base window's map. Each scatter range spans
  // kPlotLetters consecutive ids, so a handler gets its letter, counted from 0, by subtracting the
  // first id. A command listed twice has one handler to run it and one to set its menu state.
  static const ui::MessageMap<TBivWin> map(
      &TMatWin::Map(),
      {
          {kCmConvertUnivariate, &TBivWin::CmConvertUnivariate},
          {kCmScatter2First, kCmScatter2First + kPlotLetters - 1, &TBivWin::CmScatter2},
          {kCmScatter2First, kCmScatter2First + kPlotLetters - 1, &TBivWin::CeScatter2},
          {kCmScatter3First, kCmScatter3First + kPlotLetters - 1, &TBivWin::CmScatter3},
          {kCmScatter3First, kCmScatter3First + kPlotLetters - 1, &TBivWin::CeScatter3},
          {kCmTransform, &TBivWin::CmTransform},
          {kCmSumColumn, &TBivWin::CmSumColumn},
          {kCmRegressionData, &TBivWin::CmRegressionData},
          {kCmResiduals, &TBivWin::CmResiduals},
          {kCmResiduals, &TBivWin::CeResiduals},
          {kCmCorrelations, &TBivWin::CmCorrelations},
          {kCmBivLeastSquaresDemo, kCmBivCorrelationDemo, &TBivWin::CmDemo},
      });
  return map;
}

// ------------------------------------------------------------ life

void TBivWin::SetupWindow() {
  TMatWin::SetupWindow();
  // Without settings read, the values set by the constructors stand.
  if (settingsRead) RestoreWindowSettings();
  // The copy takes up a window slot of its own. When none is free no copy is made, and
  // ConvertToUnivariate later answers TooManyWindows.
  const int slot = FindFreeWindowSlot();
  if (slot >= 0) {
    auto* copy = new TCopyWin(this, ui::LoadString(kStrNoname), 0, 0, 0, 1);
    WindowSlots[static_cast<std::size_t>(slot)] = kSlotWindow;
    copy->windowSlot = slot;
    // Destroy deletes the copy explicitly, so the framework must not delete it as well.
    copy->SetAutoDelete(false);
    copy->readFlag = false;
    copy->writeFlag = writeFlag;
    copy->version = kWindowVersion;
    copy->Create();
    // The qualified call skips any override of Hide, so the hidden flag is set by hand.
    copy->ui::Window::Hide();
    copy->hidden = true;
    UnivariateCopy = copy;
  }
  UpdateMenuChecks(false);
}

// Takes down everything this window owns before the base class goes: the copy, the correlation
// text, the demos, then the plots. The settings are put into their block while the table and
// number format they are read from still exist.
void TBivWin::Destroy() {
  if (UnivariateCopy) {
    UnivariateCopy->Destroy();
    delete UnivariateCopy;
    UnivariateCopy = nullptr;
  }
  if (CorrelationText) {
    CorrelationText->Destroy();
    delete CorrelationText;
    CorrelationText = nullptr;
  }
  CloseDemos();
  DiscardAllPlots();
  // Plots discarded by a command may still be waiting for their posted task. They are deleted
  // here, and that task then finds either an empty list or an expired token.
  DeleteRetired();
  StoreWindowSettings();
  TMatWin::Destroy();
}

// Only fills the block in memory, with flags stored as 0 or 1. RestoreWindowSettings is its
// inverse and must change together with it.
void TBivWin::StoreWindowSettings() {
  IntBlock& e = blocks.standard.ints[1];
  e[kIniColumnAutofeed] = Table().columnAutofeed ? 1 : 0;
  e[kIniUpwards] = Table().upwards ? 1 : 0;
  e[kIniBulletSize] = settings.ints[kPlotBulletEntry];
  e[kIniFieldWidth] = numberFormat.width;
  e[kIniDecimals] = numberFormat.decimals;
  e[kIniButtonMode] = buttonMode;
  e[kIniUseDefaults] = useDefaults ? 1 : 0;
  e[kIniFillMode] = fill.mode;
}

void TBivWin::RestoreWindowSettings() {
  const IntBlock& e = blocks.standard.ints[1];
  Table().columnAutofeed = e[kIniColumnAutofeed] != 0;
  Table().upwards = e[kIniUpwards] != 0;
  // Values a damaged or foreign file may hold are kept within what the
  // window can show.
  if (e[kIniBulletSize] >= 1 && e[kIniBulletSize] <= 256) settings.ints[kPlotBulletEntry] = e[kIniBulletSize];
  if (e[kIniFieldWidth] >= 1 && e[kIniFieldWidth] <= 40)
    numberFormat.width = static_cast<std::int16_t>(e[kIniFieldWidth]);
  if (e[kIniDecimals] >= 0 && e[kIniDecimals] <= 18)
    numberFormat.decimals = static_cast<std::int16_t>(e[kIniDecimals]);
  if (e[kIniButtonMode] >= kCmButtonModeFirst && e[kIniButtonMode] <= kCmButtonModeLast)
    buttonMode = static_cast<std::int16_t>(e[kIniButtonMode]);
  useDefaults = e[kIniUseDefaults] != 0;
  // The numeric entries above keep the window's present value when out of range, but a fill mode
  // outside 0 to 2 becomes 1, so a stored 7 gives 1.
  fill.mode = e[kIniFillMode] >= 0 && e[kIniFillMode] <= 2 ? e[kIniFillMode] : 1;
  SetZeroTolerance();
  // Comes last because the field width and decimals may just have changed.
  LayoutGrid();
}

bool TBivWin::PlotsModified() const {
  return std::any_of(PlotWindows.begin(), PlotWindows.end(),
                     [](const TScat2Win* w) { return w && w->modified; }) ||
         std::any_of(Plot3Windows.begin(), Plot3Windows.end(),
                     [](const TScat3Win* w) { return w && w->modified; });
}

bool TBivWin::QuerySave() {
  // A plot's look, texts and pictures travel in the data's file: a change
  // of a plot is a change of the data.
  if (PlotsModified()) modified = true;
  return TMatWin::QuerySave();
}

bool TBivWin::CanClose() {
  // Tested before any question is put, so the user is not asked about saving only to have the
  // window refuse to close.
  if (UnivariateCopy && UnivariateCopy->CellEditorOpen()) {
    ShowMsg(msg::CannotEdit);
    return false;
  }
  if (!TMatWin::CanClose()) return false;
  // The univariate copy holds the user's edits too: it asks its own
  // question before it goes with this window.
  return !UnivariateCopy || UnivariateCopy->CanClose();
}

// The plots' flags must be cleared along with the data's: PlotsModified would otherwise make the
// next QuerySave mark the data as modified again.
void TBivWin::ClearModified() {
  TMatWin::ClearModified();
  for (TScat2Win* w : PlotWindows)
    if (w) w->modified = false;
  for (TScat3Win* w : Plot3Windows)
    if (w) w->modified = false;
}

void TBivWin::UpdateMenuChecks(bool redrawMenuBar) {
  // Table().plots holds the 2-D inventories at 0 to kPlotLetters - 1 and the 3-D ones after them,
  // so 3-D letter i is at kPlotLetters + i. The check marks follow the inventories, not the
  // windows: a plot without a window is checked too.
  for (int i = 0; i < kPlotLetters; ++i) {
    CheckMenuCmd(kCmScatter2First + i, Table().plots[i] != nullptr);
    CheckMenuCmd(kCmScatter3First + i, Table().plots[kPlotLetters + i] != nullptr);
  }
  TMatWin::UpdateMenuChecks(redrawMenuBar);
}

void TBivWin::CeScatter2(ui::CommandEnabler& ce) {
  // Enabled even for a letter without a plot, since choosing it is how a new plot is made.
  ce.Enable(true);
  ce.SetCheck(Table().plots[ce.Id() - kCmScatter2First] != nullptr);
}

void TBivWin::CeScatter3(ui::CommandEnabler& ce) {
  ce.Enable(true);
  ce.SetCheck(Table().plots[kPlotLetters + ce.Id() - kCmScatter3First] != nullptr);
}

// ------------------------------------------------------------ plots

std::string TBivWin::PlotCaption(int i) const {
  return ui::LoadString(kStrScatterPlot) + "#" + std::to_string(i + 1) + " [" +
         FileNamePart(FileName(), captionNoExtension) + "]";
}

void TBivWin::CmScatter2(int id) {
  // A cancelled column dialog comes back as Ok, so only real failures are shown.
  const MsgCode code = OpenScatter2Plot(id - kCmScatter2First, true);
  if (code > 0) ShowMsg(code);
}

namespace {

// A new plot's inventory as its column dialog leaves it; null when the
// dialog is cancelled or chooses no plot.
template <class ColumnDialog>
std::unique_ptr<ScatterInventory> AskPlotColumns(TBivWin& data) {
  // The dialog fills this inventory through a bare pointer while the unique_ptr here keeps
  // ownership. On cancel it is freed on return, and the table has not been touched.
  auto inv = std::make_unique<ScatterInventory>();
  inv->Init();
  inv->reservedBlock = data.colorRoles;
  std::vector<std::string> names;
  for (int c = 0; c < data.Table().Cols(); ++c) names.push_back(data.Table().Record(c).heading);
  ColumnDialog dlg(&data, inv.get(), names);
  if (dlg.Execute() != ui::kIdOk || inv->plotCount == 0) return nullptr;
  return inv;
}

// A new plot window of letter i in a free window slot, reading and writing
// its settings as the data window does; null when every slot is taken.
template <class Plot>
Plot* NewPlotWindow(TBivWin& data, int i, ScatterInventory* inventory) {
  // Looked up before anything is built, so a null result leaves neither a window nor an occupied
  // slot behind.
  const int free = FindFreeWindowSlot();
  if (free < 0) return nullptr;
  auto* w = new Plot(&data, &data, data.PlotCaption(i), inventory, i);
  WindowSlots[static_cast<std::size_t>(free)] = kSlotWindow;
  w->windowSlot = free;
  // The data window deletes its plots itself, in DeleteRetired and DiscardAllPlots.
  w->SetAutoDelete(false);
  // Working with defaults turns reading off for the plot even when the data window reads settings.
  w->readFlag = data.readFlag && !data.useDefaults;
  w->writeFlag = data.writeFlag;
  w->ConfidenceLevel = data.ConfidenceLevel;
  w->Create();
  w->version = kWindowVersion;
  w->SetCaptionText(data.PlotCaption(i));
  return w;
}

// Shown and drawn afresh, or (a file was read) kept hidden.
void ShowPlotWindow(TBasWin* w, bool show) {
  if (show) {
    w->Show();
    w->hidden = false;
    w->RepaintPicture();
  } else {
    // Bypasses TScatterPlotWin::Hide, which would also close the plot's dialogs and clear its
    // highlight. The flag is therefore set here.
    w->ui::Window::Hide();
    w->hidden = true;
  }
}

}  // namespace

// The table's inventory decides what happens. Without one, a shown plot asks for its columns and a
// hidden one is left alone; with one, the existing window is refreshed or a missing window is
// made. An index out of range is ignored and answers Ok.
MsgCode TBivWin::OpenScatter2Plot(int i, bool show) {
  if (i < 0 || i >= kPlotLetters) return msg::Ok;
  std::unique_ptr<ScatterInventory>& slot = Table().plots[i];
  if (!slot) {
    if (!show) return msg::Ok;
    std::unique_ptr<ScatterInventory> inv = AskPlotColumns<TScat2Dlg>(*this);
    if (!inv) return msg::Ok;
    // From here the table owns the inventory, and the window gets only a bare pointer to it. The
    // inventory must outlive the window's use of it, which is why DiscardScatter2 clears that
    // pointer first.
    slot = std::move(inv);
    modified = true;
    UpdateMenuChecks(false);
  }
  TScat2Win*& w = PlotWindows[i];
  if (w) {
    w->SetInventory(slot.get());
    w->CopyOwnerData();
  } else {
    w = NewPlotWindow<TScat2Win>(*this, i, slot.get());
    // The inventory stays in the table although no window could be made. Choosing the letter again
    // finds it and tries for a window without asking for the columns.
    if (!w) return msg::TooManyWindows;
    // Only a new window takes its corners from the data; one that exists keeps the view the user
    // had.
    w->CornersFromExtremes();
  }
  w->Correlations(-1);
  w->RecompileFunctions();
  ShowPlotWindow(w, show);
  return msg::Ok;
}

void TBivWin::CmScatter3(int id) {
  const MsgCode code = OpenScatter3Plot(id - kCmScatter3First, true);
  if (code > 0) ShowMsg(code);
}

// Works as OpenScatter2Plot does, but with the inventory at kPlotLetters + i while the window sits
// at i in its own array.
MsgCode TBivWin::OpenScatter3Plot(int i, bool show) {
  if (i < 0 || i >= kPlotLetters) return msg::Ok;
  std::unique_ptr<ScatterInventory>& slot = Table().plots[kPlotLetters + i];
  if (!slot) {
    if (!show) return msg::Ok;
    // The dialog wants two explanatory columns and a response, all different, so a table of two
    // columns is refused before the dialog opens.
    if (Table().Cols() < 3) return msg::NotEnoughData;
    std::unique_ptr<ScatterInventory> inv = AskPlotColumns<TScat3Dlg>(*this);
    if (!inv) return msg::Ok;
    slot = std::move(inv);
    modified = true;
    UpdateMenuChecks(false);
  }
  TScat3Win*& w = Plot3Windows[i];
  if (w) {
    w->SetInventory(slot.get());
    w->CopyOwnerCells();
  } else {
    w = NewPlotWindow<TScat3Win>(*this, i, slot.get());
    if (!w) return msg::TooManyWindows;
  }
  w->Recompute();
  ShowPlotWindow(w, show);
  return msg::Ok;
}

// Takes the plot out of use at once but deletes its window later. Clearing the array entry first
// keeps DataChanged, CellChanged and the file code from reaching the window while it waits.
void TBivWin::DiscardScatter2(int i) {
  if (i < 0 || i >= kPlotLetters) return;
  if (TScat2Win* w = PlotWindows[i]) {
    PlotWindows[i] = nullptr;
    w->Owner = nullptr;
    // The inventory is freed further down, while the window object lives on until the posted task
    // runs; the pointer would dangle if kept.
    w->Inventory = nullptr;
    // The window may be the one whose dialog asked for this: it goes once
    // that command has returned.
    w->ui::Window::Hide();
    retired_.push_back(w);
    // The task may run after this data window is gone. The weak token expires with life_, and then
    // the task does not touch this.
    ui::PostTask([this, token = std::weak_ptr<int>(life_)] {
      if (!token.expired()) DeleteRetired();
    });
  }
  Table().plots[i].reset();
  ResetPlotState(PlotStates.states[i]);
  modified = true;
  UpdateMenuChecks(false);
}

// Each list is swapped out before its windows are destroyed, so a window retired meanwhile goes
// into the emptied list and does not disturb the loop. Several posted tasks do no harm: the first
// deletes all that wait and the others find nothing.
void TBivWin::DeleteRetired() {
  std::vector<TScat2Win*> gone;
  gone.swap(retired_);
  for (TScat2Win* w : gone) {
    w->Destroy();
    delete w;
  }
  std::vector<TScat3Win*> gone3;
  gone3.swap(retired3_);
  for (TScat3Win* w : gone3) {
    w->Destroy();
    delete w;
  }
}

// The same steps as DiscardScatter2, in the same order and for the same reasons. Only the places
// differ: the inventory and the saved state are at kPlotLetters + i.
void TBivWin::DiscardScatter3(int i) {
  if (i < 0 || i >= kPlotLetters) return;
  if (TScat3Win* w = Plot3Windows[i]) {
    Plot3Windows[i] = nullptr;
    w->Owner = nullptr;
    w->Inventory = nullptr;
    // The window may be the one whose dialog asked for this: it goes once
    // that command has returned.
    w->ui::Window::Hide();
    retired3_.push_back(w);
    ui::PostTask([this, token = std::weak_ptr<int>(life_)] {
      if (!token.expired()) DeleteRetired();
    });
  }
  Table().plots[kPlotLetters + i].reset();
  ResetPlotState(PlotStates.states[kPlotLetters + i]);
  modified = true;
  UpdateMenuChecks(false);
}

// Destroys the windows immediately instead of retiring them, so it must not be called from a
// command of one of the plots. Each entry is cleared before Destroy, so that nothing called
// meanwhile finds a half-destroyed window in the arrays.
void TBivWin::DiscardAllPlots() {
  for (int i = 0; i < kPlotLetters; ++i) {
    if (TScat2Win* w = PlotWindows[i]) {
      PlotWindows[i] = nullptr;
      w->Destroy();
      delete w;
    }
    if (TScat3Win* w = Plot3Windows[i]) {
      Plot3Windows[i] = nullptr;
      w->Destroy();
      delete w;
    }
  }
  for (PlotWindowState& s : PlotStates.states) ResetPlotState(s);
  TMatWin::DiscardAllPlots();
  if (IsCreated()) UpdateMenuChecks(false);
}

// ------------------------------------------------------------ changes

void TBivWin::DataChanged(bool keepView, bool relayout) {
  for (TScat2Win* w : PlotWindows) {
    if (!w) continue;
    w->CopyOwnerData();
    w->RefreshInventoryDialog();
    if (!keepView) w->CornersFromExtremes();
    w->Correlations(-1);
    w->RefitAllFunctions(true);
    w->RepaintPicture();
  }
  for (TScat3Win* w : Plot3Windows) {
    if (!w) continue;
    w->CopyOwnerCells();
    w->RefreshInventoryDialog();
    w->Recompute();
  }
  TMatWin::DataChanged(keepView, relayout);
}

void TBivWin::CellChanged(int row, int column) {
  for (TScat2Win* w : PlotWindows)
    if (w) w->CellChanged(row, column);
  for (TScat3Win* w : Plot3Windows)
    if (w) w->CellChanged(row, column);
  TMatWin::CellChanged(row, column);
}

void TBivWin::ColumnRenamed(int column) {
  for (TScat2Win* w : PlotWindows)
    if (w) w->ColumnRenamed(column);
  for (TScat3Win* w : Plot3Windows)
    if (w) w->ColumnRenamed(column);
  TMatWin::ColumnRenamed(column);
}

// ------------------------------------------------------------ the file

void TBivWin::CollectPlotStates() {
  for (int i = 0; i < kPlotLetters; ++i) {
    PlotWindowState& s = PlotStates.states[i];
    if (!Table().plots[i]) {
      ResetPlotState(s);
      continue;
    }
    // A plot whose window was never made keeps what the file gave it.
    const TScat2Win* w = PlotWindows[i];
    if (!w) continue;
    // Tells ApplyToWindow on a later load that there are settings to apply, beyond the texts and
    // pictures.
    s.present = true;
    s.scatter2 = w->CollectSettings();
    s.texts = w->texts;
    s.pictures = w->pictures;
  }
  for (int i = 0; i < kPlotLetters; ++i) {
    PlotWindowState& s = PlotStates.states[kPlotLetters + i];
    if (!Table().plots[kPlotLetters + i]) {
      ResetPlotState(s);
      continue;
    }
    const TScat3Win* w = Plot3Windows[i];
    if (!w) continue;
    s.present = true;
    s.scatter3 = w->CollectSettings();
    s.texts = w->texts;
    s.pictures = w->pictures;
  }
}

// The states are collected first because the WriteGraph methods write from PlotStates and not from
// the windows.
bool TBivWin::WriteFile() {
  CollectPlotStates();
  settings.ints[19] = kMatrixMarker;
  // The first kPlotLetters entries hold the decimals of the 2-D plots, with 0 for a letter that
  // has no window.
  for (int i = 0; i < kPlotLetters; ++i)
    settings.ints[i] = PlotWindows[i] ? PlotWindows[i]->numberFormat.decimals : 0;
  return TMatWin::WriteFile();
}

// Flags and captions change only after a successful write. The captions are rebuilt because they
// contain the file name, which saving may have changed.
bool TBivWin::Save() {
  if (!TMatWin::Save()) return false;
  ClearModified();
  for (int i = 0; i < kPlotLetters; ++i)
    if (PlotWindows[i]) PlotWindows[i]->SetCaptionText(PlotCaption(i));
  for (int i = 0; i < kPlotLetters; ++i)
    if (Plot3Windows[i]) Plot3Windows[i]->SetCaptionText(PlotCaption(i));
  return true;
}

void TBivWin::WriteGraphTexts(ByteWriter& w) const {
  PlotStates.WriteGraphTexts(w);
}
void TBivWin::WriteGraphPictures(ByteWriter& w) const {
  PlotStates.WriteGraphPictures(w);
}
void TBivWin::WriteGraphSettings(ByteWriter& w) const {
  PlotStates.WriteGraphSettings(w);
}

bool TBivWin::ReadGraphTexts(ByteReader& r, bool multi) {
  // ReadFile starts with a fresh staging_, which does not know the version of the file being read,
  // so it is handed over before the section is parsed.
  staging_.fileVersion = MatrixFileSections::fileVersion;
  return staging_.ReadGraphTexts(r, multi);
}
bool TBivWin::ReadGraphPictures(ByteReader& r, bool multi) {
  return staging_.ReadGraphPictures(r, multi);
}
bool TBivWin::ReadGraphSettings(ByteReader& r, bool multi) {
  staging_.fileVersion = MatrixFileSections::fileVersion;
  return staging_.ReadGraphSettings(r, multi);
}

// Keeps apart a failure of the file and a failure to open one of its plots. If the file is read
// but the window slots run out, the base answers Ok, plotOpenCode_ holds TooManyWindows, and that
// code is returned with loadKept true: the data stands. plotOpenCode_ must be reset before the
// base call, or an earlier load's failure would be reported again.
MsgCode TBivWin::LoadFile() {
  plotOpenCode_ = 0;
  loadKept = false;
  const MsgCode code = TMatWin::LoadFile();
  if (code > 0 || plotOpenCode_ <= 0) return code;
  loadKept = true;
  return plotOpenCode_;
}

MsgCode TBivWin::ReadFile() {
  // What the file holds for the plots stays aside until the whole file is
  // accepted.
  staging_ = BivFileSections();
  return TMatWin::ReadFile();
}

void TBivWin::FileRead() {
  PlotStates = std::move(staging_);
  // Starts staging afresh rather than with whatever the move left in it.
  staging_ = BivFileSections();
  // Letter by letter, the 2-D plot before the 3-D one: when the window
  // slots run out, the plots of the first letters are the ones kept.
  for (int i = 0; i < kPlotLetters; ++i) {
    ApplyPlotState(i);
    ApplyPlotState(kPlotLetters + i);
  }
  UpdateMenuChecks(false);
}

namespace {

// The window a plot state is applied to: its file block given, placed
// where the file had it when that fits the screen.
template <class Plot, class Settings>
void ApplyToWindow(Plot& w, const PlotWindowState& s, const Settings& settings) {
  // Texts and pictures are handed over even when the state has no settings; look and placement
  // only when it has.
  w.texts = s.texts;
  w.pictures = s.pictures;
  if (s.present) {
    // Only the 2-D settings carry the full flag, so the branch must be chosen at compile time for
    // the template to build with both types.
    if constexpr (std::is_same_v<Settings, Scatter2Settings>)
      w.ApplySettings(settings, settings.full);
    else
      w.ApplySettings(settings);
    const WindowPlacement& p = settings.placement;
    const ui::ScreenMetrics screen = ui::GetScreenMetrics();
    if (PlacementFitsScreen(p, screen.width, screen.height))
      w.PlaceWindow(p.x, p.y, p.width, p.height, p.zoomed);
  }
  // Comes last: applying what the file holds is no edit of the user's and must not lead to a
  // question about saving.
  w.modified = false;
}

}  // namespace

// k counts as the table's plots do: below kPlotLetters it is a 2-D letter, from there on 3-D
// letter k - kPlotLetters. The plot is opened hidden, so no column dialog can appear during a
// load.
void TBivWin::ApplyPlotState(int k) {
  PlotWindowState& s = PlotStates.states[k];
  // The blocks of plots the file does not hold are dropped.
  if (!Table().plots[k]) {
    ResetPlotState(s);
    return;
  }
  const bool three = k >= kPlotLetters;
  const int i = three ? k - kPlotLetters : k;
  const MsgCode code = three ? OpenScatter3Plot(i, false) : OpenScatter2Plot(i, false);
  // Only the first failure is kept for LoadFile. The state of a plot that got no window stays in
  // PlotStates, and CollectPlotStates leaves it there for the next write.
  if (code > 0 && plotOpenCode_ <= 0) plotOpenCode_ = code;
  if (code > 0) return;
  if (three) {
    if (TScat3Win* w = Plot3Windows[i]) ApplyToWindow(*w, s, s.scatter3);
  } else if (TScat2Win* w = PlotWindows[i]) {
    ApplyToWindow(*w, s, s.scatter2);
  }
}

// ------------------------------------------------------------ what the plots ask

void TBivWin::PlotClosed(int dimensions, int letter) {
  // Any dimension other than 3 is taken as a 2-D plot.
  if (dimensions == 3)
    DiscardScatter3(letter);
  else
    DiscardScatter2(letter);
}

// Changes only the stored starting size; plot windows that are open keep theirs.
void TBivWin::SetPlotBulletSize(int size) {
  settings.ints[kPlotBulletEntry] = size;
  modified = true;
}

void TBivWin::SharePlotFont(int slot, const LogFont& font, int pointSize, ColorRef colour) {
  fontSlots.logFont[slot] = font;
  fontSlots.pointSize[slot] = pointSize;
  fontSlots.color[slot] = colour;
  modified = true;
}

// All checks come before the undo record, so a refusal changes nothing. In a table of 5 rows and 3
// columns, values must hold 5 numbers, and the new column gets index 3, the old column count.
MsgCode TBivWin::AppendPlotColumn(const std::vector<Real>& values, const std::string& heading,
                                  int* column) {
  DataMatrix& t = Table();
  const int cols = t.Cols();
  if (static_cast<int>(values.size()) != t.Rows()) return msg::Inconsistent;
  // The sum is made in 64 bits, so a column count near the int limit cannot overflow before it is
  // checked.
  if (const MsgCode code = t.CheckShape(t.Rows(), std::int64_t{cols} + 1)) return code;
  // Recorded before the table changes; equal first and last indices stand for one column.
  PushUndo(undo::InsertColumns, cols, cols);
  t.InsertColumns(cols, cols, values.data());
  t.Record(cols).heading = heading;
  if (column) *column = cols;
  modified = true;
  // The plots keep their view, but their copies of the cells are renewed with the new column in
  // them.
  DataChanged(true, true);
  return msg::Ok;
}

// ------------------------------------------------------------ univariate copy

MsgCode TBivWin::ConvertToUnivariate(int first, int last) {
  if (first > last) std::swap(first, last);
  const int cols = Table().Cols(), rows = Table().Rows();
  if (first < 1 || last > cols) return msg::Inconsistent;
  if (!UnivariateCopy) return msg::TooManyWindows;
  const int n = last - first + 1;
  std::vector<Real> cells;
  // The cast makes the product one of size_t, beyond the reach of int overflow.
  cells.reserve(static_cast<std::size_t>(rows) * n);
  for (int r = 0; r < rows; ++r)
    for (int c = first - 1; c < last; ++c) cells.push_back(Table().At(r, c));
  TUniWinX& u = *UnivariateCopy;
  // The cells were gathered row by row, and the vector is moved, so it must not be used after
  // this.
  u.Table().Assign(rows, n, std::move(cells), {});
  u.Table().SetDefaultHeadings();
  u.numberFormat.width = numberFormat.width;
  u.numberFormat.decimals = numberFormat.decimals;
  u.SetFileName(ui::LoadString(kStrNoname) + ".fma");
  u.DataChanged(true, true);
  u.UpdateValues();
  u.Show();
  u.hidden = false;
  u.LayoutGrid();
  // A fresh copy holds no edit of the user's yet.
  u.ClearModified();
  u.RepaintPicture();
  return msg::Ok;
}

void TBivWin::CmConvertUnivariate() {
  std::string first = "1";
  // The range offered is the whole table.
  std::string last = std::to_string(Table().Cols());
  TInp2Dlg dlg(this, ui::LoadString(kStrUnivariateCopy), "TWOINPUT",
               ui::LoadString(kStrFirstColumn), ui::LoadString(kStrLastColumn), &first, &last,
               kIntChars);
  if (dlg.Execute() != ui::kIdOk) return;
  // The copy's unsaved edits are the user's: its own question comes first.
  if (UnivariateCopy && UnivariateCopy->modified && !UnivariateCopy->QuerySave()) return;
  const MsgCode code = ConvertToUnivariate(ParseDecimalInt(first), ParseDecimalInt(last));
  if (code > 0) ShowMsg(code);
}
