#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settingsfile.h"
#include "framework/tcolwin.h"
#include "framework/tprewin.h"
#include "platform/dc.h"
#include "platform/printer.h"

// The fourth window layer: the window's settings file, its slot in the
// frame's table, its companion windows (help text, data text, notebook,
// colour palette, seed dialog), the colour-role, notebook, seed and number
// commands, and printing and picture output of its drawing.

class TPreTextWin;
class TNoteWin;
class TRNGDlg;

inline constexpr int kWindowSlotNone = -1;
inline constexpr int kHelpBufferChars = 100000;

// Commands of the layer.
inline constexpr int kCmColorRoleFirst = 200;  // 200 + role
inline constexpr int kCmColorRoleLast = 214;
inline constexpr int kCmNotebook = 75;
inline constexpr int kCmSeeds = 160;
inline constexpr int kCmWithBackColor = 221;
inline constexpr int kCmPrint = 303;
inline constexpr int kCmSelectPrinter = 93;
inline constexpr int kCmPrintFiles = 307;
inline constexpr int kCmImageSize = 90;
inline constexpr int kCmBitmapToClipboard = 310;
inline constexpr int kCmColorsRemembered = 56;
inline constexpr int kCmMillisecondDelay = 112;
inline constexpr int kCmAfterSaveQuery = 78;

inline constexpr int kMaxPrintFiles = 12;
// The range print offsets (inches) are read into: the smallest the
// print-format dialog accepts, and far more than any page.
inline constexpr Real kMinPrintOffsetInches = 0.25L;
inline constexpr Real kMaxPrintOffsetInches = 1000;

// The sizes typed in the image-size dialog. Texts ending in "@" (longer
// than one character) are pixels, else centimetres. Returns 0 with the new
// client size, or 17.
struct ImageSizeLimits {
  int dpiX = 96;
  int dpiY = 96;
  int extraWidth = 0;  // window frame minus client area
  int extraHeight = 0;
  int screenWidth = 1280;
  int screenHeight = 1024;
};
int ParseImageSize(std::string widthText, std::string heightText, const ImageSizeLimits& limits,
                   int& width, int& height);

// The drawing area of one printed picture, in printer pixels.
struct PrintLayout {
  int x0 = 0;
  int y0 = 0;
  int width = 0;
  int height = 0;
  Real ratio = 1;  // printed width / screen drawing width
};
// widthInches is the window's printed width (at least 0.25 inch is used);
// drawWidth and drawHeight the screen drawing; caps the printer's.
PrintLayout ComputePrintLayout(Real widthInches, int drawWidth, int drawHeight,
                               const PrintSpecs& specs, const ui::DeviceCaps& caps);

class TZELWin : public TPreWin {
 public:
  TZELWin(ui::Window* parent, std::string_view caption);
  ~TZELWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;
  void Destroy() override;
  bool Save() override;
  MsgCode LoadFile() override;
  void Hide() override;
  void ShowHelp(const char* topic, const char* findText) override;
  void UpdateMenuChecks(bool redrawMenuBar) override;

  // Virtual operations of the layer, in slot order.
  virtual void ClearData();                            // 1: nothing
  virtual void Print();                                // 2: prints the picture
  virtual void UpdateExtraChecks();                    // 3: nothing
  bool CanClose() override;                            // 4: notebook, then QuerySave
  virtual void UpdateLayout();                         // 5: grey levels
  virtual void RestoreLayout();                        // 6: drawing rectangle from the client
  virtual bool PrintPicture(ui::DC& dc);               // 7: true
  virtual bool CopyPicture(ui::DC& dc);                // 8: true
  virtual void LoadForPrint(const std::string& path);  // 9
  virtual Real PrintWidth();                           // 10: 3 inches
  virtual void AfterSaveQuery();                       // 11: nothing
  virtual void SetButtonMode(std::int16_t mode);       // 12
  virtual void EditColorRole(int role);                // 13
  virtual void DrawFrame(ui::DC& dc);                  // 14

  // The settings file (WindowsDir() + helpNames[1]) and the header part that
  // also opens matrix files. A damaged or foreign file is refused whole with
  // message 21 or 8, and the window keeps everything it had.
  bool ReadSettings();
  bool WriteSettings();
  // The header part with the window's placement, print settings, fonts,
  // roles and palette; kind < 1 means the window's own kind.
  SettingsHeaderPart MakeSettingsHeader(std::int32_t kind) const;
  void ApplySettingsHeader(const SettingsHeaderPart& head);
  // The whole file as this window would write it.
  WindowSettingsFile MakeSettingsFile() const;
  void ApplySettingsFile(const WindowSettingsFile& file);
  std::string SettingsPath() const;
  // The header part in openFile, as data files (matrix files) begin.
  // WriteSettingsHeader: kind < 1 writes the window's own kind.
  bool WriteSettingsHeader(std::int32_t kind);
  // Reads the header part from openFile: the version, or 0 (file closed,
  // window unchanged) for another kind or a damaged header.
  int ReadSettingsHeader();
  // Opens path for writing with the header part written; false when it
  // cannot be made. The file stays open for the caller.
  bool CreateFileWithHeader(const std::string& path, std::int32_t kind);
  // Opens the window's file and reads its header part: the version with the
  // file left open after the header, or 0 with the file closed.
  int OpenFileReadHeader();

  void OpenColorWindow(int captionId, std::int16_t* role, int notifyCode, const char* caption);
  // The notebook text as one length-prefixed string in openFile.
  bool WriteNotebook();
  bool ReadNotebook();
  void NewSeed();
  std::string FormatWinNumber(Real x, bool narrow) const;
  void PlaceWindow(int x, int y, int w, int h, int zoomed);
  void ResizeWindow(int x, int y, int w, int h, int zoomed);
  void GetPlacement(WindowPlacement& out) const;
  ColorRef OutputColor(int index, bool avoidBackground) const;
  ColorRef ContrastColor(int index) const;
  int OutputColorIndex(int index) const;
  // On a printer that does not print in colour, lines, markers and texts
  // print black and fills in the grey of their palette entry.
  ColorRef InkColor(ColorRef color) const;
  ColorRef FillColor(int index) const { return OutputColor(index, false); }
  ColorRef RoleFill(int role) const;

  // Printing and picture output.
  void SetPrintMetrics(const ui::DeviceCaps& caps);
  void ScaleFonts(bool forDevice, int dpi);
  // Draws the pages of a print job on dc; false when a picture refused.
  bool PrintPages(ui::Printer& printer, ui::DC& dc);
  // The window's printer, made on first use and kept, so that the printer
  // chosen with Select printer is the one the next Print uses.
  ui::Printer& GetPrinter();
  void CmImageSize();
  void CmBitmapToClipboard();
  void CmPrintFiles();
  void CmSelectPrinter();
  void ShowExportResult(int stringId, std::string& path);

  TPreTextWin* HelpWindow() const { return helpWin; }
  TPreTextWin* DataWindow() const { return dataWin; }
  TNoteWin* Notebook() const { return noteWin; }
  TColWin* ColorWindow() const { return colWin; }
  TRNGDlg* SeedDialog() const { return seedDlg.get(); }

  // --- Fields ---
  std::int32_t windowSlot = kWindowSlotNone;
  std::array<std::int16_t, kSeriesColorCount> seriesColors{};
  std::int16_t framePenWidth = 0;
  std::int16_t penMultiplier = 1;
  std::int16_t buttonMode = 0;
  std::int32_t millisecondDelay = 0;
  bool printing = false;
  std::unique_ptr<ui::Printer> printer;
  std::int32_t printerDpi = 72;
  std::int32_t printerHorzRes = 0;
  Real printRatio = 1;
  std::int32_t printCount = 1;
  bool batchPrint = false;
  std::vector<std::string> printFiles;
  bool readFlag = true;
  bool writeFlag = true;
  bool settingsRead = false;
  bool colorsRemembered = true;
  bool withBackColor = false;
  bool metafileMode = false;
  bool notebookEnabled = false;
  SettingsBlocks blocks{};
  std::string texEscape = "\\";

 protected:
  void CmColorRole(int id) { EditColorRole(id - kCmColorRoleFirst); }
  void CmNotebook();
  void CeNotebook(ui::CommandEnabler& ce) { ce.Enable(noteWin != nullptr); }
  void CmSeeds();
  void CmWithBackColor();
  void CmPrint();
  void CmColorsRemembered();
  void CmMillisecondDelay();
  void CmAfterSaveQuery();
  void CeAlways(ui::CommandEnabler& ce) { ce.Enable(true); }
  void CeWithBackColor(ui::CommandEnabler& ce) { ce.SetCheck(withBackColor); }
  void CeColorsRemembered(ui::CommandEnabler& ce) { ce.SetCheck(colorsRemembered); }

  // Moves the window to its stored placement; the zoomed state only when
  // asked, since a reload keeps the window as the user has it.
  void ApplyStoredPlacement(bool withZoomed);

  // Companions (made in SetupWindow, gone in Destroy).
  void CreateCompanions();
  void DestroyCompanions();
  void HideCompanions();
  bool NotebookModified() const;
  void RefreshNotebookCaption();

  TPreTextWin* helpWin = nullptr;
  TPreTextWin* dataWin = nullptr;
  TNoteWin* noteWin = nullptr;
  TColWin* colWin = nullptr;
  std::unique_ptr<TRNGDlg> seedDlg;
};
