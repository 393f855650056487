#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/dialogs.h"
#include "framework/tfilemsgwin.h"

// The option dialogs every window offers: the number format (decimal
// places), the printed size of its picture, and its random seeds.

// Controls of the dialogs.
inline constexpr int kIdDecimalsEdit = 211;
inline constexpr int kIdWidthEdit = 212;
inline constexpr int kIdScientificCheck = 271;
inline constexpr int kIdTimesTenCheck = 272;
inline constexpr int kIdPaddedRadio = 251;
inline constexpr int kIdTabbedRadio = 252;
inline constexpr int kIdSetSeedButton = 91;

// Message codes the dialogs show.

// A typed decimal integer: blanks around it, an optional sign, then digits
// and nothing else. Values beyond the int range stop at its ends. Any other
// text gives INT_MIN, as a huge negative number does, so a field's bounds
// check refuses it with the field's own message.
int ParseDecimalInt(std::string_view text);

// A help text as the help window shows it: cut at its first "???", at a
// NUL, and at 64000 characters.
std::string CutHelpText(std::string_view raw);

// The template of the decimal-places dialog for a FormatDialogFields value.
const char* FormatTemplateName(std::int32_t fields);

// What the user typed and ticked in the decimal-places dialog.
struct FormatInput {
  std::string decimals;
  std::string width;
  bool scientific = false;
  bool timesTen = false;
  bool tabbed = false;
};
// Checks the input of the controls that fields offers and stores it in nf:
// 0, or 17 / 6 with nf unchanged.
MsgCode ApplyFormatInput(std::int32_t fields, const FormatInput& in, NumberFormat& nf);

// What the user typed in the print-format dialog, in centimetres.
struct PrintSpecsInput {
  std::string width;
  std::string xUnit;
  std::string offsetX;
  std::string offsetY;
  bool widthChosen = true;  // radio 251; else the x unit decides
  bool frameImage = false;
  bool colorPrinter = false;
};
// Converts to inches and stores in ps: 0, or 17 with ps unchanged.
MsgCode ApplyPrintSpecsInput(const PrintSpecsInput& in, PrintSpecs& ps);
// "%4.2Lf" of a length in inches shown in centimetres.
std::string CentimetreText(Real inches);

// The prompt of TFileMsgWin::InputInt with its range shown:
// "2 .. number of dice .. 84".
std::string RangePrompt(int lo, int hi, std::string_view prompt);

// The decimal-places dialog: only the controls of the window's
// formatDialogFields take part.
class TFWDlg : public TDlg {
 public:
  TFWDlg(TFileMsgWin* window, std::string_view templateName);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  TFileMsgWin* window_;
  std::int32_t fields_;
};

// The print-format dialog; mode chooses the controls (0: offsets only, as
// text windows use; 1: width, offsets and the two flags; 2: also the choice
// between printed width and x unit).
class TPrnSpecsDlg : public TDlg {
 public:
  TPrnSpecsDlg(TFileMsgWin* window, std::string_view templateName, int mode);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  TFileMsgWin* window_;
  int mode_;
};

// The seed dialog, modeless: it shows the window's next, typed and previous
// seeds and sets the next seed. Close hides it for the next use.
class TRNGDlg : public TDlg {
 public:
  TRNGDlg(TFileMsgWin* window, std::string_view templateName);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  // Writes the three seeds into the fields.
  void Refresh();
  // Enter does nothing here; Escape and Close hide the dialog.
  void CmOk() override {}
  void CmCancel() override { Hide(); }

 private:
  void CmSetSeed();
  TFileMsgWin* window_;
};
