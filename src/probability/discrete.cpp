/*
 * Shows one discrete distribution as a bar chart, a text table and a dialog for interval
 * probabilities. FinishTable takes a computed table and copies it twice: table_ keeps the plain
 * probabilities, while Probabilities holds the heights to show, summed up when the cumulative view
 * is on. TableChanged then fits the range and repaints, LayoutBars turns the heights into bars,
 * and the axis labels and coordinates rely on the ShownLow and BarCount it leaves. The table text,
 * the range and the interval dialog read table_, so the cumulative switch does not alter them.
 */
#include "probability/discrete.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "framework/string_ids.h"
#include "graphics/plotdraw.h"
#include "interp/funclang.h"
#include "platform/msgbox.h"
#include "platform/resources.h"

namespace {

constexpr int kFieldChars = 60;
constexpr int kTableFontSlot = 6;

// Entries of int block B and real block B of the settings file.
constexpr int kEntryButtonMode = 0;
constexpr int kEntryPenWidth = 1;
// The three integer parameters take entries 2 to 4, and Destroy writes Kind after them in entry 5.
constexpr int kEntryFirstParam = 2;

std::string Str(int id) {
  return ui::LoadString(id);
}

// Only pads: "7" at width 3 becomes two blanks and the 7, while a text longer than the width comes
// back whole, so a wide number pushes its column out but loses no digit.
std::string RightAligned(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

// --- TPreProbWin ---

TPreProbWin::TPreProbWin(ui::Window* parent, std::string_view title) : THisWin(parent, title) {
  windowFileKind = kProbWindowFileKind;
  epsCreator = svgTitle = "Morvanta distribution";
  metafileName = "winprob";
  helpNames[0] = "PROBHELP";
  helpNames[1] = "mvp.ini";
  helpNames[2] = "PROBFILEHELP";
  helpNames[4] = "PROBCALCHELP";
  helpNames[5] = "BTNS2HELP";
  helpNames[6] = "PROBEDITHELP";
  fileData = std::make_unique<ui::FileDialogData>();
  fileData->filter = "Prob Files (*.PRB)|*.prb";
  fileData->defaultExt = "prb";
  const int s = defaultSize;
  const int left = s - PlacementDraw() % 60;
  const int top = PlacementDraw() % 60 + barsHeight;
  const ui::Rect place = KeepOnScreen(left, top, s, 4 * s / 5);
  ::SetPlacement(placement, place.left, place.top, place.Width(), place.Height(), 0);
  // The caption is the distribution's title, whole: it is no file name.
  captionNameOnly = false;
  // Sized once for the largest span. FinishTable copies into it without resizing, so a table must
  // have at most kMaxTableSpan + 1 entries; the places behind a shorter table stay zero.
  Probabilities.assign(exact::kMaxTableSpan + 1, 0);
  BottomDecimals = 0;
  // The centre labels name the value under each bar's centre.
  CentreByPixel = true;
  // Help and notebook show their tables and formulas in a fixed-pitch face.
  textFontSlot = 6;
}

TPreProbWin::~TPreProbWin() = default;

const ui::MessageMapBase& TPreProbWin::Map() {
  static const ui::MessageMap<TPreProbWin> map(
      &THisWin::Map(), {
                           {kCmInterval, &TPreProbWin::CmInterval},
                           {kCmTable, &TPreProbWin::CmTable},
                           {kCmRange, &TPreProbWin::CmRange},
                           {kCmNormalOverlay, &TPreProbWin::CmNormalOverlayToggle},
                           {kCmNormalOverlay, &TPreProbWin::CeNormalOverlay},
                       });
  return map;
}

void TPreProbWin::SetupWindow() {
  THisWin::SetupWindow();
  SetMenu("PROBMENU");
  LoadAccelerators("PROBMENU");
  // Only the repetition window has a probability calculator.
  if (Kind != exact::kRepetition) RemoveMenuItem(kCmRepetition);
  // Values from the settings file are checked before use: a button mode outside the known commands
  // is ignored.
  if (settingsRead) {
    const IntBlock& b = blocks.standard.ints[1];
    if (b[kEntryButtonMode] >= kCmTextMode && b[kEntryButtonMode] <= kCmCoordinatesMode)
      SetButtonMode(static_cast<std::int16_t>(b[kEntryButtonMode]));
    // The range is tested on the 32-bit value, before narrowing: 65538 would turn into 2 as a
    // 16-bit number and pass, but here it falls back to 1.
    const std::int32_t pen = b[kEntryPenWidth];
    CurvePenWidth = static_cast<std::int16_t>(pen >= 1 && pen <= 6 ? pen : 1);
  }
  SetFileName(Title);
  UpdateMenuChecks(false);
}

// The table window and the interval dialog are held by plain pointers and freed here, before the
// window itself goes; nulling the pointers makes a second call skip them. The settings entries are
// filled before the base class's Destroy, while the window's state is still whole.
void TPreProbWin::Destroy() {
  if (tableWin_) {
    tableWin_->ClearModified();
    tableWin_->Destroy();
    delete tableWin_;
    tableWin_ = nullptr;
  }
  if (intervalDlg_) {
    intervalDlg_->Destroy();
    delete intervalDlg_;
    intervalDlg_ = nullptr;
  }
  IntBlock& b = blocks.standard.ints[1];
  b[kEntryButtonMode] = buttonMode;
  b[kEntryPenWidth] = CurvePenWidth;
  for (int i = 0; i < 3; ++i)
    b[kEntryFirstParam + i] = Params.ints[static_cast<std::size_t>(i)].value;
  // Which distribution wrote the parameters: every discrete window shares
  // the settings file, and only the dice-sum window reads them back.
  b[kEntryFirstParam + 3] = Kind;
  blocks.standard.reals[1][0] = Params.real;
  THisWin::Destroy();
}

// The caller's redraw flag goes only to the last call, after this window's own two checks are set.
void TPreProbWin::UpdateMenuChecks(bool redrawMenuBar) {
  THisWin::UpdateMenuChecks(false);
  CheckMenuCmd(kCmCumulative, cumulative_);
  CheckMenuCmd(kCmBottomCentre, BottomLabels == 1);
  TBasWin::UpdateMenuChecks(redrawMenuBar);
}

// --- The table ---

void TPreProbWin::FinishTable(const exact::DiscreteTable& t, std::string title) {
  // The order matters: the span and the limits must be set before the heights are copied, because
  // FindMode at the end reads them. Nothing is repainted here; that is left to TableChanged.
  table_ = t;
  SupportLow = t.supportLow;
  SupportHigh = t.supportHigh;
  TableLow = t.tableLow;
  TableHigh = t.tableHigh;
  TableSpan = t.Span();
  Mean = t.mean;
  StdDev = t.stdDev;
  Title = std::move(title);
  emptyReported_ = false;
  SetFileName(Title);
  // The overlay's S and A; M follows the bars shown (LayoutBars).
  lang.Values['S' - 64] = StdDev;
  // Subtracting 64 maps a letter to its place in the alphabet, so 'A' is slot 1 and 'S' slot 19. A
  // is the peak of the normal density in bar units; a deviation of 0 gives 0 instead of a division
  // by zero.
  lang.Values['A' - 64] = StdDev > 0 ? kBarScale / (StdDev * SqrtTwoPi) : 0;
  RangeLow = TableLow;
  RangeHigh = TableHigh;
  // Cleared first because the array is longer than most tables could fill: without this, the tail
  // of a longer earlier table would remain behind a shorter new one.
  std::fill(Probabilities.begin(), Probabilities.end(), 0);
  std::copy(t.p.begin(), t.p.end(), Probabilities.begin());
  if (cumulative_) {
    std::vector<Real> run(t.p);
    exact::Accumulate(run);
    std::copy(run.begin(), run.end(), Probabilities.begin());
  }
  FindMode();
}

// Works on the heights as shown, so it must run again whenever Probabilities changes. The index
// counts from the table's start: index 3 in a table that begins at 2 is the value 5. MaxCount is
// that bar's height in the same rounded units LayoutBars uses.
void TPreProbWin::FindMode() {
  const std::vector<Real> shown(Probabilities.begin(), Probabilities.begin() + TableSpan + 1);
  const int i = exact::ModeIndex(shown);
  ModeValue = i + TableLow;
  MaxCount = RoundToInt(kBarScale * shown[static_cast<std::size_t>(i)]);
}

// Trims both tails where a bar would be lower than half a pixel. With a peak of 0.2 and a height
// of 400 pixels the limit is 0.2 * 0.5 / 400 = 0.00025. Low values between taller ones stay. When
// the picture is too small to judge, the range stays as it was, which after FinishTable is the
// whole table.
void TPreProbWin::FitShownRange() {
  if (drawHeight < 10 || table_.p.empty()) return;
  const Real b = table_.At(table_.tableLow + exact::ModeIndex(table_.p)) * 0.5L / drawHeight;
  int lo = 0, hi = TableSpan;
  while (lo < TableSpan && !(table_.p[static_cast<std::size_t>(lo)] >= b)) ++lo;
  while (hi > 0 && !(table_.p[static_cast<std::size_t>(hi)] >= b)) --hi;
  if (hi < lo) return;
  RangeLow = lo + TableLow;
  RangeHigh = hi + TableLow;
}

void TPreProbWin::TableChanged() {
  FitShownRange();
  modified = false;
  RepaintPicture();
}

// Rebuilds the heights from table_ each time, so switching back restores the plain values exactly
// instead of taking differences of sums. The normal curve is switched off with the cumulative view
// and does not come back by itself.
void TPreProbWin::ToggleCumulative() {
  cumulative_ = !cumulative_;
  std::fill(Probabilities.begin(), Probabilities.end(), 0);
  std::copy(table_.p.begin(), table_.p.end(), Probabilities.begin());
  if (cumulative_) {
    std::vector<Real> run(table_.p);
    exact::Accumulate(run);
    std::copy(run.begin(), run.end(), Probabilities.begin());
    NormalOverlay = false;
  }
  FindMode();
  UpdateMenuChecks(false);
  RepaintPicture();
}

// Ignored in the cumulative view, where LayoutBars holds the overlay invalid: the curve is a
// density and would not match summed bars.
void TPreProbWin::CmNormalOverlayToggle() {
  if (cumulative_) return;
  NormalOverlay = !NormalOverlay;
  UpdateMenuChecks(false);
  RepaintPicture();
}

void TPreProbWin::SetBottomLabels(int mode) {
  // Label bars passes 1, so the labels toggle; other modes have no labels
  // here.
  BottomLabels = std::clamp(mode - BottomLabels, 0, 1);
  modified = true;
  UpdateMenuChecks(false);
  RepaintPicture();
}

// --- The picture ---

void TPreProbWin::LayoutBars() {
  if (LayoutForOutput()) return;
  laidOut_ = false;
  const Real top = Probabilities[static_cast<std::size_t>(ModeValue - TableLow)];
  // Measures the peak's label in the same format DrawAxisLabels writes it, so the two must change
  // together.
  ComputeMargins(FormatFixed(top, 6, 4), 2);
  if (drawWidth < 2 * labelWidth || drawHeight < 4 * labelHeight || plotWidth < 2 || plotHeight < 2)
    return;
  // A bar lower than half a pixel is not shown.
  const Real b = top / (2 * drawHeight);
  int j = 0;
  while (j < TableSpan && !(Probabilities[static_cast<std::size_t>(j)] >= b)) ++j;
  int i = TableSpan;
  // Cumulative bars rise towards 1, so their right end is cut where they come within half a pixel
  // of 1, and one such bar is put back. With heights 0.1, 0.5, 0.9, 0.9999, 1, 1 and b = 0.001, i
  // goes from 5 down to 2 and then up to 3, so 0.9999 is the last bar.
  if (!cumulative_) {
    while (i > 0 && !(Probabilities[static_cast<std::size_t>(i)] >= b)) --i;
  } else {
    while (i > 0 && Probabilities[static_cast<std::size_t>(i)] + b > 1) --i;
    if (i < TableSpan) ++i;
  }
  if (i < j || !(top > 0)) {
    // Nothing to draw: the parameters and the table stay as the user set
    // them; the picture stays empty and the window says why.
    BarCount = 0;
    if (!emptyReported_) {
      emptyReported_ = true;  // once per table, not at every repaint
      ShowMsg(msg::NothingToShow);
    }
    return;
  }
  std::vector<int32_t> heights;
  heights.reserve(static_cast<std::size_t>(i - j + 1));
  // Heights become whole numbers on the kBarScale scale, which MaxCount and the overlay's A share;
  // PixelToWorld divides it out again.
  for (int k = j; k <= i; ++k)
    heights.push_back(RoundToInt(kBarScale * Probabilities[static_cast<std::size_t>(k)]));
  bars_.SetCounts(heights);
  BarCount = static_cast<int32_t>(heights.size());
  ShownLow = j + TableLow;
  ShownHigh = i + TableLow;
  const int d = Divisor();
  ClassWidth = 1.0L / d;
  // Half a step before the first value, so that bars are centred on their values: with d = 4 and
  // ShownLow = 10 the start is 2.375 and the width 0.25, which centres the first bar on 2.5, or
  // 10/4.
  ClassStart = (ShownLow - 0.5L) / d;
  if (d > 1) BottomDecimals = 2;
  OverlayValid = !cumulative_ && StdDev > 0;
  // In the picture the first bar spans 0 to 1, so a value's centre lies at value - ShownLow + 0.5:
  // a mean of 6 with bars from 2 gives 4.5. It has to follow the assignment of ShownLow.
  lang.Values['M' - 64] = Mean + 0.5L - ShownLow;
  const Real n = BarCount;
  const Real w = labelWidth, W = drawWidth;
  // The side margin in bar units grows with the label width: 10 bars, labels of 50 and a width of
  // 400 give 0.2 * 10 * 50 / 320 = 0.3125 on each side.
  const Real f = W - 1.6L * w > 0 ? 0.2L * n * w / (W - 1.6L * w) : 0.2L;
  const Real t = MaxCount > 0 ? MaxCount : 1;
  const Point2 low{-f, -0.1L * t};
  const Point2 high{n + f, 1.06L * t};
  SetBarView(low, high, 2);
}

// With a divisor the value is written as a decimal, 7 over 2 as 3.500. A negative width counts as
// 0, since converting it to an unsigned size would ask for an enormous padding.
std::string TPreProbWin::ValueText(int k, int width) const {
  const int d = Divisor();
  if (d > 1) {
    std::string text = FormatFixed(static_cast<Real>(k) / d, width, 3);
    return text;
  }
  return RightAligned(std::to_string(k), static_cast<std::size_t>(std::max(width, 0)));
}

void TPreProbWin::DrawAxisLabels(ui::DC& dc) {
  if (BarCount < 1) return;
  const ColorRef color = fontSlots.color[kFrameTextFontSlot];
  const ColorRef back = RoleColor(kRoleBackground);
  const PixelBox& box = dataBoxPixels;
  const int h = labelHeight, d = h / 4;
  const int row1 = box.bottom + d, row2 = row1 + h;
  const int n = Divisor();
  const auto value = [&](int k) {
    return n > 1 ? std::to_string(k) + "/" + std::to_string(n) : std::to_string(k);
  };
  const auto text = [&](const std::string& s, int x, int y, int hAlign, int vAlign) {
    plotdraw::Text(*this, dc, s, x, y, hAlign, vAlign, kFrameTextFontSlot, color, &back);
  };
  const int left = WorldToPixelX(0), right = WorldToPixelX(BarCount);
  text(value(ShownLow), left, row1, 1, -1);
  std::string mean = FormatFixed(Mean / n, 6, 4);
  TrimLeadingBlanks(mean);
  text(Str(kStrMean) + ": " + mean, left, row2, 1, -1);
  text(value(ShownHigh), right, row1, -1, -1);
  std::string sd = FormatFixed(StdDev / n, 6, 4);
  TrimLeadingBlanks(sd);
  text(Str(kStrStdDev) + ": " + sd, right, row2, -1, -1);
  const int x = box.left - gap;
  const Real top = Probabilities[static_cast<std::size_t>(ModeValue - TableLow)];
  text(FormatFixed(top, 6, 4), x, WorldToPixelY(MaxCount), -1, 0);
  text(Str(kStrProb), x, WorldToPixelY(MaxCount / 2.0L), -1, 0);
  text("0.0000", x, WorldToPixelY(0), -1, 0);
  // The mode gets its own label only in the plain view, when it is neither end of the support and
  // its bar is among those shown.
  if (!cumulative_ && ModeValue != SupportLow && ModeValue != SupportHigh &&
      ModeValue >= ShownLow && ModeValue <= ShownHigh) {
    const Real centre = ModeValue - ShownLow + 0.5L;
    text(value(ModeValue), WorldToPixelX(centre), row1, 0, -1);
  }
}

// Undoes the bar layout: with ShownLow = 2 and no divisor, picture x 4.5 becomes the value 6, and
// y becomes a probability again.
void TPreProbWin::PixelToWorld(ui::Point p, Point2& out) {
  TBasWin::PixelToWorld(p, out);
  out.y /= kBarScale;
  out.x = (out.x + ShownLow - 0.5L) / Divisor();
}

bool TPreProbWin::InPlotArea(ui::Point* p) {
  return THisWin::InPlotArea(p);
}

void TPreProbWin::ShowCoordinates(ui::Point* p) {
  if (!InPlotArea(p)) return;
  TBasWin::ShowCoordinates(p);
}

// --- Table, Range, Interval ---

std::string TPreProbWin::TableText() const {
  const int n = Divisor();
  // The digits of the largest x. The small addend lifts exact powers of ten: 100 gives
  // ceil(2.000001) = 3, while 99 gives 2. Values up to 0 skip the logarithm, which is undefined
  // for them.
  const int w =
      n > 1 ? 5
            : (RangeHigh <= 0 ? 1 : CeilToInt(std::log10(static_cast<Real>(RangeHigh)) + 1e-6L));
  const int decimals = numberFormat.decimals;
  const std::size_t c = decimals > 8 ? static_cast<std::size_t>(decimals + 4) : 12;
  static const char* const kHeads[] = {"[X=x]", "[X<x]", "[X>=x]", "[X<=x]", "[X>x]"};
  const auto header = [&](int columns) {
    std::string h = RightAligned("x", static_cast<std::size_t>(w)) + " ";
    for (int i = 0; i < columns; ++i) h += RightAligned(Str(kStrProb) + kHeads[i], c);
    return h + "\r\n\r\n";
  };
  const int rows = RangeHigh + 1 - RangeLow;
  std::string text = header(5);
  // The header's length stands in for a row's. With a two-digit x and five headings that fit 12
  // characters it is 67 long, so up to 951 rows keep five columns and longer tables drop to three.
  const int columns = static_cast<int>(63744 / text.size()) < rows ? 3 : 5;
  if (columns == 3) text = header(3);
  const auto cell = [&](Real v) { return RightAligned(FormatWinNumber(v, true), c); };
  const std::vector<exact::TableRow> table = exact::TableRows(table_, RangeLow, RangeHigh);
  bool cut = false;
  for (const exact::TableRow& r : table) {
    // Tested before a row is added, so that 256 characters remain for that row and the closing
    // notice.
    if (text.size() + 256 > kReportLimit) {
      cut = true;
      break;
    }
    text += ValueText(r.k, w) + " " + cell(r.equal) + cell(r.below) + cell(r.atLeast);
    if (columns == 5) text += cell(r.atMost) + cell(r.above);
    text += "\r\n";
  }
  // A table that stops early says so: its last rows are missing.
  if (cut) text += "\r\n" + Str(kStrTableCut) + "\r\n";
  return text;
}

void TPreProbWin::CmTable() {
  const std::string text = TableText();
  if (!tableWin_) {
    tableWin_ = new TTextWin(this, Str(kStrTitleText), Str(kStrNonameText) + ".txt",
                             Str(kStrDataText), kTableFontSlot);
    tableWin_->Create();
  }
  // The window is reused, so caption and text are replaced on each call; the modified mark is
  // cleared last, after the new text is in.
  tableWin_->SetCaption(Title);
  tableWin_->captionText = Title;
  tableWin_->SetText(text);
  tableWin_->Show();
  tableWin_->hidden = false;
  tableWin_->ClearModified();
}

void TPreProbWin::CmRange() {
  const int n = Divisor();
  const auto shown = [&](int v) {
    if (n > 1) {
      std::string s = FormatFixed(static_cast<Real>(v) / n, 5, 3);
      TrimLeadingBlanks(s);
      return s;
    }
    return std::to_string(v);
  };
  std::string low = shown(RangeLow), high = shown(RangeHigh);
  const std::string labels[] = {Str(kStrMinimumValue), Str(kStrMaximumValue)};
  std::string texts[] = {low, high};
  Real values[2] = {0, 0};
  if (!AskParameters("TWOINPUT", Str(kStrInputCaption), labels, texts, values)) return;
  int lo = 0, hi = 0;
  // The dialog shows and takes values already divided by Divisor(), so they are multiplied back
  // into table units: with a divisor of 4, entry 10 opens as 2.500 and returns as 10.
  const MsgCode code = exact::CheckRange(table_, values[0] * n, values[1] * n, &lo, &hi);
  if (code != 0) {
    Report(code);
    return;
  }
  if (Kind == exact::kHypergeometric)
    exact::ClampHypergeometricRange(Params.ints[0].value, Params.ints[1].value,
                                    Params.ints[2].value, &lo, &hi);
  // Reached only when the input passed, so a cancelled or refused entry leaves the old range. No
  // repaint follows, because LayoutBars finds its own ends and only the table text uses this
  // range.
  RangeLow = lo;
  RangeHigh = hi;
}

void TPreProbWin::CmInterval() {
  if (!intervalDlg_) {
    intervalDlg_ = new TProbDlg(this);
    intervalDlg_->Create();
  }
  intervalDlg_->Show();
}

// Takes one to three fields, with a label for each. It returns false on cancel or at the first
// field that cannot be read, after showing its message; fields before that one have already been
// written to values, so callers may use values only on true.
bool TPreProbWin::AskParameters(const char* templ, const std::string& caption,
                                std::span<const std::string> labels, std::span<std::string> texts,
                                std::span<Real> values, std::span<const Real> shown) {
  // A field left as it opened keeps the value it showed, whole.
  const std::vector<std::string> opened(texts.begin(), texts.end());
  int result = 0;
  if (texts.size() == 1) {
    TInpDlg dlg(this, caption, labels[0], &texts[0], kFieldChars);
    result = dlg.Execute();
  } else {
    TInp2Dlg dlg(this, caption, templ, labels[0], labels[1], &texts[0], &texts[1], kFieldChars,
                 texts.size() > 2 ? labels[2].c_str() : nullptr,
                 texts.size() > 2 ? &texts[2] : nullptr);
    result = dlg.Execute();
  }
  if (result != ui::kIdOk) return false;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    Real v = 0;
    const MsgCode code =
        i < shown.size() ? ReadField(texts[i], opened[i], shown[i], v) : EvalText(texts[i], v);
    if (code != 0) {
      ShowMsg(LangDisplayCode(code));
      return false;
    }
    values[i] = v;
  }
  return true;
}

// --- TProbDlg ---

TProbDlg::TProbDlg(TPreProbWin* owner) : TDlg(owner, "PROBBOX"), owner_(owner) {}

const ui::MessageMapBase& TProbDlg::Map() {
  static const ui::MessageMap<TProbDlg> map(&TDlg::Map(),
                                            {
                                                {kCmIntervalProbability, &TProbDlg::CmProbability},
                                            });
  return map;
}

void TProbDlg::SetupWindow() {
  TDlg::SetupWindow();
  SetItemText(kIdIntervalLow, std::to_string(owner_->TableLow));
  SetItemText(kIdIntervalHigh, std::to_string(owner_->TableHigh));
  // The whole table's probability before anything is asked; the answers
  // come in the window's decimals.
  SetItemText(kIdIntervalResult, "1.000");
}

// The width d + 2 leaves room for the leading 0 and the decimal point: 4 decimals give 0.2500 in 6
// characters.
std::string TProbDlg::ResultText(Real p) const {
  const int d = owner_->numberFormat.decimals;
  std::string text = FormatFixed(p, d + 2, d);
  TrimLeadingBlanks(text);
  return text;
}

// The bounds are in the table's own units, as SetupWindow fills them in. The high field is read
// only when the low one is good, so one message appears at most, and after a failure the result
// field keeps its earlier number.
void TProbDlg::CmProbability() {
  Real low = 0, high = 0;
  MsgCode code = owner_->EvalText(GetItemText(kIdIntervalLow), low);
  if (code == 0) code = owner_->EvalText(GetItemText(kIdIntervalHigh), high);
  if (code != 0) {
    owner_->ShowMsg(LangDisplayCode(code));
    return;
  }
  Real sum = 0;
  code = exact::IntervalProbability(owner_->Table(), low, high, &sum);
  if (code != 0) {
    owner_->ShowMsg(code);
    return;
  }
  SetItemText(kIdIntervalResult, ResultText(sum));
}
