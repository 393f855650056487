/*
 * Holds the number-format, print-format and seed dialogs together with the parsing and checking
 * behind them. Each SetupWindow fills the controls from the window's settings; in the first two
 * dialogs CanClose collects the controls into a plain input struct and hands it to an Apply
 * function, which either stores everything or returns a message code that the dialog shows. The
 * seed dialog instead acts on its button and then refreshes its fields. The dialogs reuse the same
 * control ids for different purposes, so an id's name fits the number-format dialog only.
 */
#include "framework/optiondlgs.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

#include "core/mathconst.h"
#include "core/msgcodes.h"
#include "core/numbers.h"

namespace {

constexpr std::size_t kNumberTextChars = 19;  // the dialogs read at most this much
constexpr std::size_t kSeedTextChars = 29;
constexpr Real kInchesPerCm = 0.39370078740157477L;
constexpr Real kMinPrintInches = 0.25L;
constexpr Real kMinXUnit = TinyTolerance;
constexpr int kMaxDecimals = 15;
constexpr int kIdWidthLabel = 231;
constexpr int kIdXUnitLabel = 232;
constexpr int kIdOffsetXEdit = 213;
constexpr int kIdOffsetYEdit = 214;

// A longer text is shortened, not refused, so the parser judges only its first n characters.
std::string Cut(std::string text, std::size_t n) {
  if (text.size() > n) text.resize(n);
  return text;
}

Real Inches(const std::string& cmText) {
  // Starting from 0 means that a text from which ParseReal stores nothing counts as 0 cm, which
  // the quarter-inch minimum for width and offsets then refuses.
  Real cm = 0;
  ParseReal(cm, Cut(cmText, kNumberTextChars));
  return cm * kInchesPerCm;
}

}  // namespace

int ParseDecimalInt(std::string_view text) {
  // The cast matters because isspace is undefined for negative char values.
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  std::size_t i = 0;
  std::size_t end = text.size();
  while (i < end && blank(text[i])) ++i;
  while (end > i && blank(text[end - 1])) --end;
  bool negative = false;
  // Steps past the sign whichever it is; a sign with nothing after it then meets the end check
  // below and gives INT_MIN.
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // "", "abc", "3x", "2.5", "- 3": not a count, so no field may take it.
  if (i == end) return INT_MIN;
  long long v = 0;
  for (; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return INT_MIN;
    v = v * 10 + (text[i] - '0');
    // Stops at 2147483648, one above INT_MAX, so that long digit strings cannot overflow v and
    // -2147483648 can still be reached. Without a minus sign the final clamp brings it down to
    // 2147483647.
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) v = -v;
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// A combination that has no case of its own gets the same template as decimals alone.
const char* FormatTemplateName(std::int32_t fields) {
  switch (fields) {
    case 1:
      return "DP";
    case 2:
      return "FW";
    case 3:
      return "FWDP";
    case 5:
      return "DPSN";
    case 7:  // the data tables: a field width to line the columns up
      return "FWDPS";
    case 15:
      return "FWDPSN";
    case 19:
      return "FWDPTAB";
    default:
      return "DP";
  }
}

// Works on local copies and makes both refusals before the first write to nf, which is what keeps
// nf unchanged on an error. Fields that are not offered keep their current values, except that the
// width may still grow to fit.
MsgCode ApplyFormatInput(std::int32_t fields, const FormatInput& in, NumberFormat& nf) {
  int decimals = nf.decimals;
  int width = nf.width;
  if (fields & FmtDecimals) {
    // Text that is not a number arrives as INT_MIN and fails the lower bound, so it needs no check
    // of its own.
    decimals = ParseDecimalInt(Cut(in.decimals, kNumberTextChars));
    if (decimals < 0 || decimals > kMaxDecimals) return msg::OutOfBounds;
  }
  if (fields & FmtWidth) {
    width = ParseDecimalInt(Cut(in.width, kNumberTextChars));
    if (width < nf.minWidth) return msg::OutOfBounds;
    // Refused only when the user could type both: 4 decimals with width 5 fails, as 6 is needed.
    // When just one of them is offered, the width is raised further down instead.
    if ((fields & FmtDecimals) && width < decimals + 2) return msg::Inconsistent;
  }
  bool scientific = nf.scientific;
  if (fields & FmtScientific) scientific = in.scientific;
  if (fields & FmtTimesTen) nf.timesTen = in.timesTen;
  if (fields & FmtTabbed) nf.tabbed = in.tabbed;
  // A field must hold the number it shows; the width cannot overflow here
  // since decimals is at most 15 and a typed width is an int.
  width = std::max(width, decimals + 2);
  // With 4 decimals, scientific notation raises any smaller width to 13.
  if (scientific) width = std::max(width, decimals + 9);
  nf.scientific = scientific;
  nf.decimals = static_cast<std::int16_t>(decimals);
  // The cap keeps the narrowing cast in range: a typed width of 40000 is stored as 32767.
  nf.width = static_cast<std::int16_t>(std::min(width, static_cast<int>(INT16_MAX)));
  return 0;
}

// The signs of width and xUnit record which of them the user chose: the chosen one is stored
// positive, the other negative. The bounds are therefore checked first, while both are still
// positive. A width of 0.64 cm is about 0.252 inches and passes; 0.63 cm is about 0.248 and is
// refused.
MsgCode ApplyPrintSpecsInput(const PrintSpecsInput& in, PrintSpecs& ps) {
  Real width = Inches(in.width);
  const Real offsetX = Inches(in.offsetX);
  const Real offsetY = Inches(in.offsetY);
  Real xUnit = Inches(in.xUnit);
  // Written so that a NaN is refused as well.
  if (!(width >= kMinPrintInches && offsetX >= kMinPrintInches && offsetY >= kMinPrintInches &&
        xUnit >= kMinXUnit))
    return msg::OutOfBounds;
  if (in.widthChosen)
    xUnit = -xUnit;
  else
    width = -width;
  ps.width = width;
  ps.offsetX = offsetX;
  ps.offsetY = offsetY;
  ps.xUnit = xUnit;
  ps.frameImage = in.frameImage;
  ps.colorPrinter = in.colorPrinter;
  return 0;
}

std::string CentimetreText(Real inches) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%4.2Lf", inches * 2.54L);
  return buf;
}

std::string RangePrompt(int lo, int hi, std::string_view prompt) {
  return std::to_string(lo) + " .. " + std::string(prompt) + " .. " + std::to_string(hi);
}

// --- Decimal places ---

TFWDlg::TFWDlg(TFileMsgWin* window, std::string_view templateName)
    : TDlg(window, templateName),
      window_(window),
      fields_(window->numberFormat.formatDialogFields) {}

// Controls outside fields_ are hidden but still filled; CanClose masks their values out.
void TFWDlg::SetupWindow() {
  TDlg::SetupWindow();
  const NumberFormat& nf = window_->numberFormat;
  ShowItem(kIdDecimalsEdit, fields_ & FmtDecimals);
  ShowItem(kIdWidthEdit, fields_ & FmtWidth);
  ShowItem(kIdScientificCheck, fields_ & FmtScientific);
  ShowItem(kIdTimesTenCheck, fields_ & FmtTimesTen);
  ShowItem(kIdPaddedRadio, fields_ & FmtTabbed);
  ShowItem(kIdTabbedRadio, fields_ & FmtTabbed);
  SetItemText(kIdDecimalsEdit, std::to_string(nf.decimals));
  SetItemText(kIdWidthEdit, std::to_string(nf.width));
  CheckDlgButton(kIdScientificCheck, nf.scientific);
  CheckDlgButton(kIdTimesTenCheck, nf.timesTen);
  CheckDlgButton(kIdTabbedRadio, nf.tabbed);
  CheckDlgButton(kIdPaddedRadio, !nf.tabbed);
}

bool TFWDlg::CanClose() {
  FormatInput in;
  in.decimals = GetItemText(kIdDecimalsEdit);
  in.width = GetItemText(kIdWidthEdit);
  in.scientific = IsDlgButtonChecked(kIdScientificCheck) != 0;
  in.timesTen = IsDlgButtonChecked(kIdTimesTenCheck) != 0;
  in.tabbed = IsDlgButtonChecked(kIdTabbedRadio) != 0;
  // Only what the template lets the user type is read.
  std::int32_t present = 0;
  if (GetItem(kIdDecimalsEdit)) present |= FmtDecimals;
  if (GetItem(kIdWidthEdit)) present |= FmtWidth;
  if (GetItem(kIdScientificCheck)) present |= FmtScientific;
  if (GetItem(kIdTimesTenCheck)) present |= FmtTimesTen;
  if (GetItem(kIdTabbedRadio)) present |= FmtTabbed;
  // A setting changes only if the window offers it and the template has its control. Without a
  // width edit, for example, FmtWidth drops out, and the missing text is not parsed and refused.
  const MsgCode code = ApplyFormatInput(fields_ & present, in, window_->numberFormat);
  if (code != 0) {
    window_->ShowMsg(code);
    return false;
  }
  return true;
}

// --- Print format ---

TPrnSpecsDlg::TPrnSpecsDlg(TFileMsgWin* window, std::string_view templateName, int mode)
    : TDlg(window, templateName), window_(window), mode_(mode) {}

// Here the radios choose between printed width (kIdPaddedRadio) and x unit (kIdTabbedRadio), the
// decimals and width edits hold those two lengths, and the check boxes are the frame and colour
// flags. The stored signs set the radios, and the edits show absolute values.
void TPrnSpecsDlg::SetupWindow() {
  TDlg::SetupWindow();
  const PrintSpecs& ps = window_->printSpecs;
  CheckDlgButton(kIdPaddedRadio, ps.width >= 0);
  CheckDlgButton(kIdTabbedRadio, ps.xUnit >= 0);
  SetItemText(kIdDecimalsEdit, CentimetreText(ps.width < 0 ? -ps.width : ps.width));
  SetItemText(kIdWidthEdit, CentimetreText(ps.xUnit < 0 ? -ps.xUnit : ps.xUnit));
  SetItemText(kIdOffsetXEdit, CentimetreText(ps.offsetX));
  SetItemText(kIdOffsetYEdit, CentimetreText(ps.offsetY));
  CheckDlgButton(kIdScientificCheck, ps.frameImage);
  CheckDlgButton(kIdTimesTenCheck, ps.colorPrinter);
  if (mode_ != 2) {
    for (int id : {kIdPaddedRadio, kIdTabbedRadio, kIdWidthEdit, kIdXUnitLabel})
      ShowItem(id, false);
  }
  if (mode_ < 1) ShowItem(kIdScientificCheck, false);
  // Mode 3 and above keeps the offsets and the frame check box but drops the colour flag and the
  // width.
  if (mode_ < 1 || mode_ >= 3) {
    for (int id : {kIdTimesTenCheck, kIdDecimalsEdit, kIdWidthLabel}) ShowItem(id, false);
  }
}

// Reads every control whatever the mode, and ApplyPrintSpecsInput checks all four lengths. This is
// why SetupWindow fills the hidden controls too: their values pass through the text and back,
// rounded to a hundredth of a centimetre.
bool TPrnSpecsDlg::CanClose() {
  PrintSpecsInput in;
  in.width = GetItemText(kIdDecimalsEdit);
  in.xUnit = GetItemText(kIdWidthEdit);
  in.offsetX = GetItemText(kIdOffsetXEdit);
  in.offsetY = GetItemText(kIdOffsetYEdit);
  in.widthChosen = IsDlgButtonChecked(kIdPaddedRadio) != 0;
  in.frameImage = IsDlgButtonChecked(kIdScientificCheck) != 0;
  in.colorPrinter = IsDlgButtonChecked(kIdTimesTenCheck) != 0;
  const MsgCode code = ApplyPrintSpecsInput(in, window_->printSpecs);
  if (code != 0) {
    window_->ShowMsg(code);
    return false;
  }
  return true;
}

// --- Seeds ---

TRNGDlg::TRNGDlg(TFileMsgWin* window, std::string_view templateName)
    : TDlg(window, templateName), window_(window) {}

const ui::MessageMapBase& TRNGDlg::Map() {
  // Built once, on the first call, and chained to the base map so that the close command still
  // reaches Hide.
  static const ui::MessageMap<TRNGDlg> map(&TDlg::Map(), {{kIdSetSeedButton, &TRNGDlg::CmSetSeed}});
  return map;
}

void TRNGDlg::SetupWindow() {
  TDlg::SetupWindow();
  Refresh();
}

// Also called after a seed is set, so the fields show the stored numbers and not the text as
// typed.
void TRNGDlg::Refresh() {
  SetItemText(kIdFirstLabel, std::to_string(window_->seeds.next));
  SetItemText(kIdDecimalsEdit, std::to_string(window_->seeds.typed));
  SetItemText(kIdWidthEdit, std::to_string(window_->seeds.previous));
}

void TRNGDlg::CmSetSeed() {
  const int value = ParseDecimalInt(Cut(GetItemText(kIdDecimalsEdit), kSeedTextChars));
  // Zero is a valid seed. Negative numbers and unreadable text, which parses as INT_MIN, leave the
  // seeds as they were, while 3000000000 is taken as 2147483647.
  if (value < 0) {
    window_->ShowMsg(msg::NothingToDo);
    return;
  }
  window_->seeds.typed = value;
  window_->seeds.next = value;
  Refresh();
}
