/*
 * Drives the dialogs that work on the functions of a scatter plot: picking functions, finding x or
 * y on one of them, showing predictions from a fitted line, and moving the letters M and B by
 * sliders. The dialogs hold little of their own and go through the plot window for function texts,
 * evaluation and messages. Typed numbers pass through the plot's EvalText, so a field is evaluated
 * as text and can fail. The slider dialog writes straight into the values and range ends of the
 * plot's language object, then asks the plot to update the fit.
 */
#include "multivar/fit_dialogs.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "core/strings.h"
#include "interp/funclang.h"
#include "multivar/tscat2win.h"
#include "platform/controls.h"
#include "platform/resources.h"

namespace {

// Ids repeat from dialog to dialog: 211 is an x field, a heading or the M field, and 231 a level
// or a sum, depending on which dialog is open.
constexpr int kIdX = 211;
constexpr int kIdY = 212;
constexpr int kIdHeading = 211;
constexpr int kIdEstimate = 236;
constexpr int kIdLevel = 231;
constexpr int kIdPredLow = 232;
constexpr int kIdPredHigh = 233;
constexpr int kIdMeanLow = 234;
constexpr int kIdMeanHigh = 235;
constexpr int kIdBestM = 211;
constexpr int kIdBestB = 212;
constexpr int kIdSum = 231;
constexpr int kIdRecord = 232;
constexpr int kIdModeName = 233;
constexpr int kStrPressAnyKey = 608;
constexpr int kStrInterpolation = 253;
constexpr int kStrModeNames = 190;  // + mode
// Indexes into the language's Values, LowerEnds and UpperEnds, counted from A = 1: M is 13 and B
// is 2.
constexpr int kLetterM = 13;
constexpr int kLetterB = 2;
constexpr std::size_t kHeadingChars = 20;

std::string Trimmed(std::string text) {
  TrimLeadingBlanks(text);
  return text;
}

// The combo or list of the functions: "y = " and each text.
void FillFunctions(ui::Control* c, TScat2Win* plot, int selected) {
  if (!c || !plot->Inventory) return;
  c->ClearList();
  // Functions are numbered from 1 and list entries from 0, so callers convert by adding or
  // subtracting one.
  for (int k = 1; k <= plot->Inventory->functionCount; ++k) c->AddString(plot->FunctionLine(k));
  c->SetSelIndex(selected);
}

std::string Cut(std::string text, std::size_t n) {
  if (text.size() > n) text.resize(n);
  return text;
}

}  // namespace

// ------------------------------------------------------------ EQNDEL

TEqnDlg::TEqnDlg(TScat2Win* plot, std::vector<int>* chosen)
    : TDlg(plot, "EQNDEL"), plot_(plot), chosen_(chosen) {}

void TEqnDlg::SetupWindow() {
  TDlg::SetupWindow();
  FillFunctions(GetItem(kIdFunctionList), plot_, -1);
}

bool TEqnDlg::CanClose() {
  const ui::Control* list = GetItem(kIdFunctionList);
  *chosen_ = list ? list->GetSelIndexes() : std::vector<int>{};
  return true;
}

// ------------------------------------------------------------ INTERP

TFitDlg::TFitDlg(TScat2Win* plot) : TDlg(plot, "INTERP"), plot_(plot) {}

const ui::MessageMapBase& TFitDlg::Map() {
  static const ui::MessageMap<TFitDlg> map(&TDlg::Map(), {
                                                             {kIdFindX, &TFitDlg::CmFindX},
                                                             {kIdFindY, &TFitDlg::CmFindY},
                                                         });
  return map;
}

void TFitDlg::SetupWindow() {
  TDlg::SetupWindow();
  const int count = plot_->Inventory ? plot_->Inventory->functionCount : 0;
  FillFunctions(GetItem(kIdFunctionList), plot_, count - 1);
  // Starts at the middle of the plotted x range: corners at -10 and 6 give -2. The CmFindY call
  // then fills in y, so opening the dialog already records one line.
  const Real centre = (plot_->Corners[0].x + plot_->Corners[1].x) / 2;
  SetItemText(kIdX, Trimmed(FormatFixed(centre, 16, 14)));
  CmFindY();
}

// Gives 0 when nothing is selected (index -1) or the list is missing.
int TFitDlg::Slot() {
  const ui::Control* c = GetItem(kIdFunctionList);
  return c ? c->GetSelIndex() + 1 : 0;
}

void TFitDlg::CmFindY() {
  Real x = 0, y = 0;
  const int d = plot_->numberFormat.decimals;
  plot_->ClearStop();
  // The tests run in order: y is computed only if the x text evaluates, and a result that is
  // infinite or NaN is shown as "?" like a failure.
  if (plot_->EvalText(Cut(GetItemText(kIdX), 30), x) != 0 || !plot_->EvaluateSlot(Slot(), x, &y) ||
      !std::isfinite(y)) {
    SetItemText(kIdY, "?");
    NoteShown();
    return;
  }
  SetItemText(kIdY, Trimmed(FormatFixed(y, d + 2, d)));
  NoteShown();
}

// Takes x and y from the controls, so it must run after the new text has been set. Failed searches
// are recorded too, with their "?".
void TFitDlg::NoteShown() {
  plot_->InterpolationText += plot_->FunctionLine(Slot()) + ": x = " + GetItemText(kIdX) +
                              ", y = " + GetItemText(kIdY) + "\r\n";
}

// Solves for the y in the field, which CmFindY has rounded to the plot's decimals: with 2
// decimals, 1.2345 became 1.23, and the x found belongs to 1.23.
void TFitDlg::CmFindX() {
  Real y0 = 0;
  if (plot_->EvalText(Cut(GetItemText(kIdY), 50), y0) != 0) {
    SetItemText(kIdX, "?");
    NoteShown();
    return;
  }
  const int k = Slot();
  const std::string caption = plot_->GetCaption();
  // The qualified call runs the base window's SetCaption even if the plot class overrides it. The
  // caption shows the key hint while the search runs.
  plot_->ui::Window::SetCaption(ui::LoadString(kStrPressAnyKey));
  Real root = 0;
  // The search is given only the plotted x range, and its last argument lets a key press end it. A
  // search that finds nothing shows "?".
  const bool found = fit::SolveForX(
      [this, k](Real x, Real* y) { return plot_->EvaluateSlot(k, x, y); }, y0, plot_->Corners[0].x,
      plot_->Corners[1].x, &root, [this] { return plot_->PollKey() != 0; });
  SetItemText(kIdX, found ? Trimmed(FormatFixed(root, 16, 14)) : std::string("?"));
  NoteShown();
  plot_->ui::Window::SetCaption(ui::LoadString(kStrInterpolation));
  (void)caption;
}

// ------------------------------------------------------------ RESIDNEW

TResidDlg::TResidDlg(TScat2Win* plot, int* slot, std::string* heading)
    : TDlg(plot, "RESIDNEW"), plot_(plot), slot_(slot), heading_(heading) {}

void TResidDlg::SetupWindow() {
  TDlg::SetupWindow();
  // A slot of 0 becomes index -1, so the combo opens without a selection.
  FillFunctions(GetItem(kIdResidualCombo), plot_, *slot_ - 1);
  SetItemText(kIdHeading, *heading_);
}

bool TResidDlg::CanClose() {
  const ui::Control* c = GetItem(kIdResidualCombo);
  const int k = c ? c->GetSelIndex() + 1 : 0;
  // Without a function the dialog stays open, and neither the slot nor the heading of the caller
  // is touched.
  if (k < 1) {
    plot_->ShowMsg(msg::MakeSelection);
    return false;
  }
  *slot_ = k;
  *heading_ = Cut(GetItemText(kIdHeading), kHeadingChars);
  return true;
}

// ------------------------------------------------------------ PREDICT

TPredDlg::TPredDlg(TScat2Win* plot) : TDlg(plot, "PREDICT"), plot_(plot) {}

const ui::MessageMapBase& TPredDlg::Map() {
  static const ui::MessageMap<TPredDlg> map(&TDlg::Map(), {
                                                              {kIdFind, &TPredDlg::CmFind},
                                                              {kIdHide, &TPredDlg::Hide},
                                                          });
  return map;
}

void TPredDlg::SetupWindow() {
  TDlg::SetupWindow();
  Display();
}

// A new line moves x back to the mean of its x values. Before the window exists the line is only
// stored, and SetupWindow displays it later.
void TPredDlg::SetLine(const fit::LinePrediction& l) {
  line = l;
  x0 = l.xMean;
  if (IsCreated()) Display();
}

void TPredDlg::Display() {
  const int d = plot_->numberFormat.decimals;
  const auto num = [d](Real v) { return Trimmed(FormatFixed(v, d + 2, d)); };
  // The estimate uses x0 in full, while the x field shows it rounded. Pressing Find again without
  // typing therefore reads the rounded x.
  const fit::Estimate e = fit::EstimateAt(line, x0);
  SetItemText(kIdLevel, Trimmed(FormatFixed(line.level, 4, 2)));
  SetItemText(kIdX, num(x0));
  SetItemText(kIdEstimate, num(e.y));
  SetItemText(kIdMeanLow, num(e.meanLow));
  SetItemText(kIdMeanHigh, num(e.meanHigh));
  SetItemText(kIdPredLow, num(e.predLow));
  SetItemText(kIdPredHigh, num(e.predHigh));
}

// Reads the controls rather than the stored line, so an x typed but not yet looked up appears
// beside the previous estimate.
std::string TPredDlg::ShownText() const {
  const auto item = [this](int id) { return GetItemText(id); };
  return "level " + item(kIdLevel) + "\r\nx " + item(kIdX) + "\r\nestimate " + item(kIdEstimate) +
         "\r\nmean " + item(kIdMeanLow) + " " + item(kIdMeanHigh) + "\r\nprediction " +
         item(kIdPredLow) + " " + item(kIdPredHigh) + "\r\n";
}

void TPredDlg::CmFind() {
  Real x = 0;
  // If the text does not evaluate, x0 and the displayed numbers stay as they were.
  const MsgCode code = plot_->EvalText(Cut(GetItemText(kIdX), 29), x);
  if (code != 0) {
    plot_->ShowMsg(LangDisplayCode(code));
    return;
  }
  x0 = x;
  Display();
}

// ------------------------------------------------------------ LOOKBEST

TBestDlg::TBestDlg(TScat2Win* plot) : TDlg(plot, "LOOKBEST"), plot_(plot) {}

const ui::MessageMapBase& TBestDlg::Map() {
  static const ui::MessageMap<TBestDlg> map(&TDlg::Map(),
                                            {
                                                {kIdBestMode, &TBestDlg::CmMode},
                                                {kIdResetLowerM, &TBestDlg::CmResetLowerM},
                                                {kIdResetUpperM, &TBestDlg::CmResetUpperM},
                                                {kIdResetLowerB, &TBestDlg::CmResetLowerB},
                                                {kIdResetUpperB, &TBestDlg::CmResetUpperB},
                                                {kIdHide, &TBestDlg::CmClose},
                                            });
  return map;
}

void TBestDlg::SetupWindow() {
  TDlg::SetupWindow();
  const FuncLang& lang = plot_->lang;
  for (int id : {kIdBarM, kIdBarB})
    if (ui::Control* c = GetItem(id)) {
      c->SetRange(0, lang.SliderSteps);
      c->SetPageSize(lang.SliderPage);
    }
  // Modes count from 1, so the first name is string 191.
  mode = 1;
  SetItemText(kIdModeName, ui::LoadString(kStrModeNames + mode));
  ShowValues();
}

// Converts a letter's value to a bar position within its range, the opposite direction of
// EvScroll.
void TBestDlg::PlaceBar(int id, int letter) {
  const FuncLang& lang = plot_->lang;
  if (ui::Control* c = GetItem(id))
    c->SetPosition(fit::SliderPosition(lang.Values[letter], lang.LowerEnds[letter],
                                       lang.UpperEnds[letter], lang.SliderSteps));
}

void TBestDlg::ShowValues() {
  const FuncLang& lang = plot_->lang;
  SetItemText(kIdBestM, Trimmed(FormatFixed(lang.Values[kLetterM], 16, 14)));
  SetItemText(kIdBestB, Trimmed(FormatFixed(lang.Values[kLetterB], 16, 14)));
  PlaceBar(kIdBarM, kLetterM);
  PlaceBar(kIdBarB, kLetterB);
}

void TBestDlg::ShowSums(Real sum, Real record) {
  SetItemText(kIdSum, Trimmed(FormatFixed(sum, 15, 13)));
  // A record of 1e95 or more shows as "?", and so does NaN, because the comparison is then false.
  SetItemText(kIdRecord, record < 1e95L ? Trimmed(FormatFixed(record, 15, 13)) : "?");
}

void TBestDlg::EvScroll(int id, int code, int pos) {
  // The notice that ends a scroll is dropped, so releasing the bar does not trigger another update
  // of the fit.
  if ((id != kIdBarM && id != kIdBarB) || code == ui::kSbEndScroll) return;
  FuncLang& lang = plot_->lang;
  const int letter = id == kIdBarM ? kLetterM : kLetterB;
  // Guards the division below against a step count of 0.
  const int steps = std::max(1, lang.SliderSteps);
  // Linear between the ends: with a range of -5 to 5, 200 steps and position 50, the value is -5 +
  // 50·10/200 = -2.5.
  const Real value =
      lang.LowerEnds[letter] + pos * (lang.UpperEnds[letter] - lang.LowerEnds[letter]) / steps;
  lang.Values[letter] = value;
  SetItemText(id == kIdBarM ? kIdBestM : kIdBestB, Trimmed(FormatFixed(value, 16, 14)));
  plot_->UpdateBestFit();
}

void TBestDlg::CmOk() {
  Real m = 0, b = 0;
  // Both fields are evaluated before either letter changes, so an error in B leaves M as it was
  // too.
  MsgCode code = plot_->EvalText(GetItemText(kIdBestM), m);
  if (code == 0) code = plot_->EvalText(GetItemText(kIdBestB), b);
  if (code != 0) {
    plot_->ShowMsg(LangDisplayCode(code));
    return;
  }
  FuncLang& lang = plot_->lang;
  for (auto [letter, value] : {std::pair{kLetterM, m}, std::pair{kLetterB, b}}) {
    // The range is adjusted before the bars are placed, since PlaceBar computes a position from
    // the ends as well as the value.
    fit::WidenRange(value, &lang.LowerEnds[letter], &lang.UpperEnds[letter]);
    lang.Values[letter] = value;
  }
  ShowValues();
  plot_->UpdateBestFit();
  SetActive();
}

// Makes the typed value the new lower or upper end of its letter's range and the letter's current
// value. With a range of 0 to 5, resetting the lower end at 2 gives 2 to 5 and the value 2.
void TBestDlg::ResetEnd(int id) {
  const bool isM = id == kIdResetLowerM || id == kIdResetUpperM;
  const bool lower = id == kIdResetLowerM || id == kIdResetLowerB;
  const int letter = isM ? kLetterM : kLetterB;
  Real v = 0;
  // A value that does not evaluate or breaks the order is ignored.
  if (plot_->EvalText(GetItemText(isM ? kIdBestM : kIdBestB), v) != 0) return;
  FuncLang& lang = plot_->lang;
  if (lower) {
    // The end must stay at least 1e-16 below the other one, which keeps the range from collapsing
    // to a point. The negated form also turns away NaN.
    if (!(lang.UpperEnds[letter] >= v + 1e-16L)) return;
    lang.LowerEnds[letter] = v;
  } else {
    if (!(v >= lang.LowerEnds[letter] + 1e-16L)) return;
    lang.UpperEnds[letter] = v;
  }
  lang.Values[letter] = v;
  // The value now equals one end of the range, so its bar belongs at the matching extreme and no
  // position need be computed.
  if (ui::Control* c = GetItem(isM ? kIdBarM : kIdBarB))
    c->SetPosition(lower ? 0 : lang.SliderSteps);
  plot_->UpdateBestFit();
}

void TBestDlg::CmMode() {
  // Steps through 1 to kBestModes and wraps: the last mode leaves remainder 0 and becomes 1.
  mode = mode % fit::kBestModes + 1;
  SetItemText(kIdModeName, ui::LoadString(kStrModeNames + mode));
  plot_->UpdateBestFit();
}

void TBestDlg::Hide() {
  // Ends the plot's best-fit work before the window disappears.
  plot_->EndBestFit();
  TDlg::Hide();
}
