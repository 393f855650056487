/*
 * Ties a window to its files: a settings file, read at set-up and written back in Destroy, and
 * data files reached through openFile that begin with the same header. MakeSettingsHeader and
 * ApplySettingsHeader are the two directions of that header, carrying placement, print format,
 * fonts, colour roles and palette. Set-up needs its order: defaults, then stored settings, then
 * companions, then placement. Loading clears the old data before it reads, so a failed load leaves
 * the window unnamed. The colour methods at the end choose between palette colours on screen and
 * greys for a black-and-white printer.
 */
#include "framework/tzelwin.h"

#include <algorithm>

#include "core/filenames.h"
#include "core/msgcodes.h"
#include "core/numbers.h"
#include "core/pathtext.h"
#include "core/window_slots.h"
#include "framework/dialogs.h"
#include "framework/optiondlgs.h"
#include "framework/string_ids.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/savefile.h"
#include "settings/fontslots.h"

namespace {

constexpr int kStrMsDelay = 24;                       // "millisecond delay"
constexpr int kStrSuccess = 88;                       // "success"
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;  // far above any file of this system
// A header may announce more palette entries than the 61 it uses; beyond
// this it is damaged, not generous.
constexpr std::int32_t kMaxStoredPaletteEntries = 4096;

}  // namespace

TZELWin::TZELWin(ui::Window* parent, std::string_view caption) : TPreWin(parent, caption) {
  version = kWindowVersion;
  std::copy(DefaultSeriesColors.begin(), DefaultSeriesColors.end(), seriesColors.begin());
}

TZELWin::~TZELWin() = default;

const ui::MessageMapBase& TZELWin::Map() {
  static const ui::MessageMap<TZELWin> map(
      &TPreWin::Map(), {
                           {kCmColorRoleFirst, kCmColorRoleLast, &TZELWin::CmColorRole},
                           {kCmNotebook, &TZELWin::CmNotebook},
                           {kCmNotebook, &TZELWin::CeNotebook},
                           {kCmSeeds, &TZELWin::CmSeeds},
                           {kCmWithBackColor, &TZELWin::CmWithBackColor},
                           {kCmWithBackColor, &TZELWin::CeWithBackColor},
                           {kCmPrint, &TZELWin::CmPrint},
                           {kCmSelectPrinter, &TZELWin::CmSelectPrinter},
                           {kCmPrintFiles, &TZELWin::CmPrintFiles},
                           {kCmImageSize, &TZELWin::CmImageSize},
                           {kCmBitmapToClipboard, &TZELWin::CmBitmapToClipboard},
                           {kCmColorsRemembered, &TZELWin::CmColorsRemembered},
                           {kCmColorsRemembered, &TZELWin::CeColorsRemembered},
                           {kCmMillisecondDelay, &TZELWin::CmMillisecondDelay},
                           {kCmAfterSaveQuery, &TZELWin::CmAfterSaveQuery},
                           {kCmAfterSaveQuery, &TZELWin::CeAlways},
                       });
  return map;
}

void TZELWin::SetupWindow() {
  // The base set-up resets the font slots to their defaults, so it must run before ReadSettings or
  // it would wipe the stored fonts. The placement comes last because reading the settings replaces
  // it.
  TPreWin::SetupWindow();
  settingsRead = ReadSettings();
  CreateCompanions();
  ApplyStoredPlacement(true);
}

// The stored placement itself stays unchanged; only the rectangle given to the window is adjusted
// by KeepOnScreen. LoadFile and LoadForPrint pass false, so a stored zoom flag takes effect only
// at set-up.
void TZELWin::ApplyStoredPlacement(bool withZoomed) {
  const ui::Rect r = KeepOnScreen(placement.x, placement.y, placement.width, placement.height);
  ui::Placement p;
  p.x = r.left;
  p.y = r.top;
  p.width = r.Width();
  p.height = r.Height();
  p.zoomed = withZoomed && placement.zoomed != 0;
  ui::Window::SetPlacement(p);
}

void TZELWin::Destroy() {
  DestroyCompanions();
  if (seedDlg) {
    if (seedDlg->IsCreated()) seedDlg->CloseWindow(ui::kIdCancel);
    seedDlg.reset();
  }
  // Settings are written while the window still exists, because MakeSettingsHeader asks a created
  // window for its current placement and otherwise falls back to the stored one.
  WriteSettings();
  if (windowSlot >= 0 && windowSlot < kWindowSlotCount)
    WindowSlots[static_cast<std::size_t>(windowSlot)] = kSlotFree;
  // Forgetting the slot keeps a second call from freeing it again after another window may have
  // taken it.
  windowSlot = kWindowSlotNone;
  TPreWin::Destroy();
}

// --- Settings file ---

std::string TZELWin::SettingsPath() const {
  // The parts are simply joined, so the directory must end with its separator. Entry 1 of
  // helpNames is the settings file name, not a help topic.
  return ui::WindowsDir() + helpNames[1];
}

bool TZELWin::ReadSettings() {
  // Reading switched off, an empty name and an absent file are ordinary cases: they return false
  // without a message, unlike a file that exists but cannot be read or decoded.
  if (!readFlag || helpNames[1].empty()) return false;
  const std::string path = SettingsPath();
  if (!ui::FileExists(path)) return false;
  std::string bytes;
  WindowSettingsFile file;
  // This code stands if the read fails, for instance because the file cannot be opened; otherwise
  // the decoder's result replaces it.
  int code = msg::BadIniFile;
  if (ui::ReadWholeFile(path, bytes, kMaxSettingsBytes)) {
    code = DecodeSettingsFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                              windowFileKind, file);
  }
  if (code != 0) {
    // The window keeps its defaults; the user learns why it looks new.
    ShowMsg(code);
    return false;
  }
  // The file is decoded completely into a local first, so a damaged one changes none of the
  // window's settings.
  ApplySettingsFile(file);
  return true;
}

bool TZELWin::WriteSettings() {
  // Writing switched off counts as success, but a missing file name counts as failure.
  if (!writeFlag) return true;
  if (helpNames[1].empty()) return false;
  const std::vector<std::uint8_t> bytes = EncodeSettingsFile(MakeSettingsFile());
  return ui::WriteFileAtomic(
      SettingsPath(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A kind below 1 stands for the window's own windowFileKind; MakeSettingsFile passes 0 for that
// reason.
SettingsHeaderPart TZELWin::MakeSettingsHeader(std::int32_t kind) const {
  SettingsHeaderPart part;
  WindowFileHeader& h = part.header;
  h.kind = kind >= 1 ? kind : windowFileKind;
  h.version = version;
  if (IsCreated()) {
    const ui::Placement p = ui::Window::GetPlacement();
    ::SetPlacement(h.placement, p.x, p.y, p.width, p.height, p.zoomed ? 1 : 0);
  } else {
    h.placement = placement;
  }
  h.colorsRemembered = colorsRemembered ? 1 : 0;
  h.xUnitHundredths = InchesToHundredths(printSpecs.xUnit);
  h.printedWidthHundredths = InchesToHundredths(printSpecs.width);
  h.offsetXHundredths = InchesToHundredths(printSpecs.offsetX);
  h.offsetYHundredths = InchesToHundredths(printSpecs.offsetY);
  h.framed = printSpecs.frameImage ? 1 : 0;
  h.colorPrinter = printSpecs.colorPrinter ? 1 : 0;
  part.fonts = ToRecord(fontSlots);
  part.colorRoles = colorRoles;
  std::copy(palette.begin(), palette.end(), part.palette.begin());
  part.paletteEntries = kPaletteSize;
  return part;
}

void TZELWin::ApplySettingsHeader(const SettingsHeaderPart& head) {
  const WindowFileHeader& h = head.header;
  placement = h.placement;
  colorsRemembered = h.colorsRemembered != 0;
  printSpecs.xUnit = XUnitFromHundredths(h.xUnitHundredths);
  printSpecs.width = HundredthsToInches(h.printedWidthHundredths);
  // Offsets come from files that anyone may have written: kept to what the
  // print-format dialog accepts at the low end and to a page of any size at
  // the high end, so the layout's pixel arithmetic cannot overflow.
  printSpecs.offsetX = std::clamp(HundredthsToInches(h.offsetXHundredths), kMinPrintOffsetInches,
                                  kMaxPrintOffsetInches);
  printSpecs.offsetY = std::clamp(HundredthsToInches(h.offsetYHundredths), kMinPrintOffsetInches,
                                  kMaxPrintOffsetInches);
  printSpecs.frameImage = h.framed != 0;
  printSpecs.colorPrinter = h.colorPrinter != 0;
  ApplyRecord(head.fonts, fontSlots);
  colorRoles = head.colorRoles;
  // A shorter stored palette replaces only the entries it has: with 16 stored, entries 0 to 15
  // change and the others keep their colours. A negative count changes none, and a larger one
  // stops at kPaletteSize.
  const int entries = std::clamp(head.paletteEntries, 0, kPaletteSize);
  for (int i = 0; i < entries; ++i) palette[static_cast<std::size_t>(i)] = head.palette[i];
  // Greys and background are derived from the palette and the roles, so both must be in place
  // first.
  ComputeGreyLevels();
  if (IsCreated()) SetBackgroundColor(RoleColor(kBackgroundRole));
}

WindowSettingsFile TZELWin::MakeSettingsFile() const {
  WindowSettingsFile file;
  file.head = MakeSettingsHeader(0);
  // The blocks go back as they were last read, and only the first integer block of the copy is
  // refreshed below. Values this layer does not interpret therefore survive a read and a write.
  file.blocks = blocks;
  IntBlock& a = file.blocks.standard.ints[0];
  a[0] = millisecondDelay;
  // The layout is the delay at 0, the number of colours at 1 and the colours from 2 on;
  // ApplySettingsFile must read it the same way.
  a[1] = kSeriesColorCount;
  for (int i = 0; i < kSeriesColorCount; ++i) a[2 + i] = seriesColors[static_cast<std::size_t>(i)];
  file.rememberedName = PathForField(names[0], kRememberedNameSize);
  return file;
}

void TZELWin::ApplySettingsFile(const WindowSettingsFile& file) {
  ApplySettingsHeader(file.head);
  blocks = file.blocks;
  const IntBlock& a = blocks.standard.ints[0];
  millisecondDelay = a[0];
  // The count comes from the file and bounds the loop: -3 becomes 0 and keeps the current colours,
  // and a count that is too large stops at kSeriesColorCount.
  const int count = std::clamp(a[1], 0, kSeriesColorCount);
  for (int i = 0; i < count; ++i)
    seriesColors[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(a[2 + i]);
  names[0] = file.rememberedName;
}

// Writes at the current position of openFile, which must already be open for output.
bool TZELWin::WriteSettingsHeader(std::int32_t kind) {
  ByteWriter w;
  EncodeSettingsHeader(w, MakeSettingsHeader(kind));
  openFile.write(reinterpret_cast<const char*>(w.Data().data()),
                 static_cast<std::streamsize>(w.Size()));
  return static_cast<bool>(openFile);
}

// Returns the file's version, which is above 0, and leaves openFile positioned just behind the
// palette, ready for the data. On any failure it closes openFile and returns 0, with the window's
// settings untouched.
int TZELWin::ReadSettingsHeader() {
  // The fixed part first; the palette count in it says how much follows.
  std::vector<std::uint8_t> bytes(kSettingsHeaderPartSize - 4 * kPaletteSize);
  int code = msg::BadIniFile;
  if (openFile.read(reinterpret_cast<char*>(bytes.data()),
                    static_cast<std::streamsize>(bytes.size()))) {
    // The count sits at byte 32 of the fixed part and is needed before the whole header can be
    // decoded. A count of 61 means 4 * 61 = 244 more bytes.
    ByteReader peek(bytes.data() + 32, 4);
    const std::int32_t count = peek.I32();
    if (count >= 0 && count <= kMaxStoredPaletteEntries) {
      const std::size_t fixed = bytes.size();
      // The entire announced palette is read, even entries beyond those used, so that the next
      // read starts at the data.
      bytes.resize(fixed + 4 * static_cast<std::size_t>(count));
      if (openFile.read(reinterpret_cast<char*>(bytes.data() + fixed),
                        static_cast<std::streamsize>(4 * count))) {
        ByteReader r(bytes);
        SettingsHeaderPart head;
        code = DecodeSettingsHeader(r, windowFileKind, head);
        // A version above ours is a file of a later program: refused like
        // any other unreadable header, never taken with fields we do not know.
        if (code == 0 && head.header.version > 0 && head.header.version <= kWindowVersion) {
          extraSettingsSets = head.header.extraSets;
          ApplySettingsHeader(head);
          return head.header.version;
        }
      }
    }
  }
  openFile.close();
  return 0;
}

// On success openFile stays open behind the header, and the caller appends the data. Opening
// truncates, so any earlier content of the file is gone from then on.
bool TZELWin::CreateFileWithHeader(const std::string& path, std::int32_t kind) {
  if (openFile.is_open()) openFile.close();
  openFile.clear();
  // Never truncates a device or a named pipe.
  if (!ui::IsSaveTarget(path)) return false;
  openFile.open(ui::NativePath(path), std::ios::out | std::ios::binary | std::ios::trunc);
  if (!openFile.is_open()) return false;
  return WriteSettingsHeader(kind);
}

// A result of 0 covers a missing file, a failed open and a refused header alike; any other result
// is the version, with openFile left open for reading the data.
int TZELWin::OpenFileReadHeader() {
  if (openFile.is_open()) openFile.close();
  openFile.clear();
  // A named pipe or a device would block the open or never end.
  if (!ui::FileExists(FileName())) return 0;
  openFile.open(ui::NativePath(FileName()), std::ios::in | std::ios::binary);
  if (!openFile.is_open()) return 0;
  return ReadSettingsHeader();
}

// --- Files ---

bool TZELWin::Save() {
  if (!TPreWin::Save()) return false;
  // The caption is refreshed only once the save has succeeded; a cancelled or failed save leaves
  // it alone.
  RefreshNotebookCaption();
  return true;
}

MsgCode TZELWin::LoadFile() {
  // The old data go before the new file is tried, so a failed load cannot bring them back.
  ClearData();
  const MsgCode code = ReadFile();
  if (code > 0) {
    // The data are gone: the window must not save them over the file it
    // was showing without asking for a name first.
    named = false;
    return code;
  }
  // A placement that does not fit this screen is replaced by a default size near the top left,
  // varied so that windows do not all cover each other. Draws of 64 and 157 give x = 157 % 80 = 77
  // and y = 64 % 30 = 4 plus barsHeight.
  if (!PlacementFitsScreen(placement, screenWidth, screenHeight)) {
    // Two separate statements fix the order of the draws; as function arguments their order would
    // be unspecified.
    const int r1 = RandomInt();
    const int r2 = RandomInt();
    ::SetPlacement(placement, r2 % 80, r1 % 30 + barsHeight, defaultSize, defaultSize, 0);
  }
  ApplyStoredPlacement(false);
  Show();
  hidden = false;
  InvalidateLayer(currentLayer);
  named = true;
  placement.zoomed = 0;
  UpdateMenuChecks(false);
  Invalidate(true);
  return 0;
}

void TZELWin::Hide() {
  HideCompanions();
  if (seedDlg && seedDlg->IsVisible()) seedDlg->Hide();
  TPreWin::Hide();
}

bool TZELWin::CanClose() {
  // Edits in the notebook count as changes to the window, so they must be noted before QuerySave
  // decides whether to ask.
  if (NotebookModified()) modified = true;
  return QuerySave();
}

// --- Virtual operations ---

void TZELWin::ClearData() {}
void TZELWin::UpdateExtraChecks() {}
void TZELWin::UpdateLayout() {
  ComputeGreyLevels();
}
// Takes the drawing size from the client area again after something else, such as printing, has
// borrowed it.
void TZELWin::RestoreLayout() {
  SetDrawRect();
}
bool TZELWin::PrintPicture(ui::DC& dc) {
  (void)dc;
  return true;
}
bool TZELWin::CopyPicture(ui::DC& dc) {
  (void)dc;
  return true;
}
void TZELWin::LoadForPrint(const std::string& path) {
  SetFileName(path);
  ClearData();
  ReadFile();
  // Calls the basic Hide directly, so the companion windows and the seed dialog are not hidden as
  // they would be by this class's own Hide.
  ui::Window::Hide();
  ApplyStoredPlacement(false);
  // Loading for print is not an edit, so nothing done above may leave the window asking to be
  // saved.
  modified = false;
  InvalidateLayer(currentLayer);
}
Real TZELWin::PrintWidth() {
  return 3.0L;
}
void TZELWin::AfterSaveQuery() {}

void TZELWin::SetButtonMode(std::int16_t mode) {
  // An unchanged mode returns early and spares the menu update.
  if (mode == buttonMode) return;
  buttonMode = mode;
  UpdateMenuChecks(true);
}

void TZELWin::EditColorRole(int role) {
  if (role < 0 || role >= kColorRoleCount) return;
  const auto r = static_cast<std::size_t>(role);
  // The colour window receives the address of the role's entry, not a copy, so it can change the
  // role in place.
  OpenColorWindow(roleCaptionIds[r], &colorRoles[r], roleNotifyCodes[r], nullptr);
  if (colorsRemembered) modified = true;
}

void TZELWin::UpdateMenuChecks(bool redrawMenuBar) {
  CheckMenuCmd(kCmColorsRemembered, colorsRemembered);
  CheckMenuCmd(kCmWithBackColor, withBackColor);
  // Derived windows add their own check marks through this hook and need not repeat the two above.
  UpdateExtraChecks();
  (void)redrawMenuBar;  // the platform redraws a menu bar when an item changes
}

// --- Commands ---

void TZELWin::OpenColorWindow(int captionId, std::int16_t* role, int notifyCode,
                              const char* caption) {
  if (colWin) colWin->OpenFor(captionId, role, notifyCode, caption);
}

void TZELWin::CmSeeds() {
  if (!seedDlg) {
    seedDlg = std::make_unique<TRNGDlg>(this, "SRAND");
    if (!seedDlg->Create()) {
      // A dialog that could not be created is dropped, so the next command tries again instead of
      // using a dead one.
      seedDlg.reset();
      return;
    }
  }
  // NewSeed refreshes only a visible dialog, so one that was hidden may show old seeds until this
  // call.
  seedDlg->Refresh();
  seedDlg->Show();
}

void TZELWin::CmWithBackColor() {
  withBackColor = !withBackColor;
  UpdateMenuChecks(true);
}

void TZELWin::CmColorsRemembered() {
  colorsRemembered = !colorsRemembered;
  UpdateMenuChecks(true);
}

void TZELWin::CmMillisecondDelay() {
  // InputInt stores even a number that is out of bounds, so it works on a copy, and the delay
  // changes only on code 0.
  int value = millisecondDelay;
  const MsgCode code = InputInt(kStrInput, kStrMsDelay, 0, 2147483647, &value, false);
  if (code > 0) ShowMsg(code);
  if (code == 0) millisecondDelay = value;
}

void TZELWin::CmAfterSaveQuery() {
  if (QuerySave()) AfterSaveQuery();
}

void TZELWin::NewSeed() {
  // The remainder keeps the seed below 2147483647; a draw of exactly that number becomes 0.
  seeds.next = RandomInt() % 2147483647;
  if (seedDlg && seedDlg->IsVisible()) seedDlg->Refresh();
}

// The narrow form asks for a width of decimals + 2, room for one digit and the point: 3 decimals
// give width 5, as in 0.125.
std::string TZELWin::FormatWinNumber(Real x, bool narrow) const {
  const int decimals = numberFormat.decimals;
  return FormatFixed(x, narrow ? decimals + 2 : numberFormat.width, decimals);
}

void TZELWin::PlaceWindow(int x, int y, int w, int h, int zoomed) {
  ::SetPlacement(placement, x, y, w, h, zoomed);
  MoveWindow(x, y, w, h);
}

// Stores the given position but leaves the window where it is now, changing only its size;
// PlaceWindow also moves it.
void TZELWin::ResizeWindow(int x, int y, int w, int h, int zoomed) {
  ::SetPlacement(placement, x, y, w, h, zoomed);
  const ui::Placement now = ui::Window::GetPlacement();
  MoveWindow(now.x, now.y, w, h);
}

// Reports the zoom flag as 0 even for a zoomed window, whereas MakeSettingsHeader records the real
// state.
void TZELWin::GetPlacement(WindowPlacement& out) const {
  // The size in the terms that PlaceWindow takes back, so a stored and
  // restored window keeps its size to the pixel.
  const ui::Placement p = ui::Window::GetPlacement();
  ::SetPlacement(out, p.x, p.y, p.width, p.height, 0);
}

ColorRef TZELWin::ContrastColor(int index) const {
  // An entry equal to the background's would be invisible on screen, so it is swapped: with
  // background 5, index 5 becomes 0, and with background 0, index 0 becomes 1. Entries are
  // compared by index, so two entries of the same colour are not told apart. Printing skips the
  // swap.
  if (!printing && index == colorRoles[kBackgroundRole]) index = index == 0 ? 1 : 0;
  return PaletteColor(index);
}

ColorRef TZELWin::OutputColor(int index, bool avoidBackground) const {
  // Black-and-white printing is decided first, so avoidBackground has no effect there.
  if (printing && !printSpecs.colorPrinter) return GreyColor(index);
  return avoidBackground ? ContrastColor(index) : PaletteColor(index);
}

ColorRef TZELWin::InkColor(ColorRef color) const {
  // Colour 0 is black: on a black-and-white printer every ink prints as black instead of a grey.
  return printing && !printSpecs.colorPrinter ? 0 : color;
}

ColorRef TZELWin::RoleFill(int role) const {
  if (role < 0 || role >= kColorRoleCount) role = kBackgroundRole;
  return FillColor(colorRoles[static_cast<std::size_t>(role)]);
}

// Passes on 1 to kPaletteSize - 1 and turns anything else into 0, as it does every index while
// printing in black and white.
int TZELWin::OutputColorIndex(int index) const {
  if ((printing && !printSpecs.colorPrinter) || index < 1 || index > kPaletteSize - 1) return 0;
  return index;
}

// The path is also an output: after the message it holds only what FileNamePart returns, so a
// caller that still needs the full path must keep its own copy.
void TZELWin::ShowExportResult(int stringId, std::string& path) {
  ui::MessageBox(this, ui::LoadString(stringId), ui::LoadString(kStrSuccess), ui::kMbOk);
  path = FileNamePart(path, true);
}
