// The dialog bases of the continuous distribution windows, the interval
// window and the sample-data window.
#include "probability/contwin_dialogs.h"

#include <algorithm>
#include <cmath>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "framework/string_ids.h"
#include "core/window_slots.h"
#include "inference/checks.h"
#include "inference/samples.h"
#include "platform/resources.h"
#include "platform/screen.h"

namespace {

constexpr int kStrConfidenceIntervals = 386;
constexpr int kStrMean = 783;
constexpr int kStrData = 250;
constexpr int kStrDegrees = 369;
constexpr int kConfWindowFileKind = 196;

// A computation's values into the result fields in order, or "?" in each
// and its message; whether it succeeded.
bool ShowResultFields(TDlg& d, TContWin& w, MsgCode code, const std::vector<Real>& shown,
                      std::initializer_list<int> fields) {
  // A failure puts "?" in each listed field so no earlier value stays beside the message. The
  // false return lets ShowTestResult and ShowIntervalResult stop before they touch the window.
  if (code != msg::Ok) {
    for (int id : fields) d.SetItemText(id, "?");
    w.ShowMsg(code);
    return false;
  }
  // Values and fields pair by position. With fewer values than fields the later fields keep their
  // text; with more, the surplus values are not shown.
  std::size_t i = 0;
  for (int id : fields) {
    if (i < shown.size()) d.SetItemText(id, Trimmed(w.Number(shown[i])));
    ++i;
  }
  return true;
}

}  // namespace

std::string Trimmed(std::string s) {
  TrimLeadingBlanks(s);
  return s;
}

// The cast drops a fraction toward zero, so 12.9 gives "12". The value must fit a long long.
std::string CountText(Real n) {
  return std::to_string(static_cast<long long>(n));
}

// The size has to be equal exactly, while mean and deviation may differ by less than
// SmallTolerance, so the same text evaluated again still counts as the same sample.
bool RememberedSample::Matches(Real m, Real s, Real size) const {
  return size == n && std::fabs(m - mean) < SmallTolerance && std::fabs(s - sd) < SmallTolerance;
}

// Each check runs only while the code is still Ok, so the first failure is the one reported. The
// mean is fixed at 0, as this dialog entry has no field for it.
SampleAsk AskVarianceSample(const Field& variance, const Field& df, bool exists) {
  SampleAsk a;
  a.sample.mean = 0;
  a.code = inference::ReadValue(variance, &a.sample.sd);
  if (a.code == msg::Ok) a.code = inference::CheckSpread(a.sample.sd);
  // The count read here is the degrees of freedom and must be at least 1. The box check below
  // therefore takes one more: 9 degrees of freedom ask for 10 values.
  if (a.code == msg::Ok) a.code = inference::ReadCount(df, 1, msg::PositiveValue, &a.sample.n);
  if (a.code == msg::Ok)
    a.code = CheckSampleBox(a.sample.n + 1, 1, exists, CountFreeSlots(), kSampleSlotsNeeded);
  a.sample.n = static_cast<int>(a.sample.n);
  return a;
}

std::string TwoMeansCaption(int i) {
  return "2-" + ui::LoadString(kStrMean) + (i == 0 ? "(1)" : " (2)");
}

// --- DialogSamples ---

std::vector<DialogSamples::Box> DialogSamples::Pair(const int (&checkIds)[2], int first,
                                                    std::initializer_list<const int*> fields) {
  // Each entry of fields points at two control ids, the first for box 0 and the second for box 1.
  // With first = 4, box 0 owns sample 4 and box 1 sample 5.
  std::vector<Box> boxes(2);
  for (int i = 0; i < 2; ++i) {
    boxes[i].checkId = checkIds[i];
    boxes[i].first = first + i;
    for (const int* ids : fields) boxes[i].fields.push_back(ids[i]);
  }
  return boxes;
}

// The source is kept as a plain pointer, so it must outlive this object, and it must be set before
// Click or Release, which call through it without a test. Any earlier boxes and their state are
// replaced.
void DialogSamples::Use(SampleSource* source, std::vector<Box> boxes) {
  source_ = source;
  boxes_ = std::move(boxes);
}

TSampWin* DialogSamples::Sample(int i) const {
  const int k = (*this)[i].first;
  return k >= 0 && k < kSampleWindowCount ? window_.SampleWindows[static_cast<std::size_t>(k)]
                                          : nullptr;
}

bool DialogSamples::Exists(int i) const {
  return Sample(i) != nullptr;
}

bool DialogSamples::Shown(int i) const {
  return On(i) && window_.SampleVisible((*this)[i].first);
}

// While a box is ticked its fields are read-only, so the parameters on view stay those of the
// sample drawn from them. A labelId of 0 means the box has no label to switch.
void DialogSamples::Check(const Box& b, bool on) {
  dialog_.CheckDlgButton(b.checkId, on ? 1 : 0);
  for (int id : b.fields)
    if (ui::Control* c = dialog_.GetItem(id)) c->SetReadOnly(on);
  if (b.labelId != 0) dialog_.SetItemText(b.labelId, ui::LoadString(on ? b.labelOn : b.labelOff));
}

// Asks about each window of the box and stops at the first refusal. Nothing is hidden here, so a
// refusal by the second window leaves the first one in place.
bool DialogSamples::MayHide(const Box& b) const {
  for (int k = b.first; k < b.first + b.windows; ++k)
    if (!window_.SampleMayHide(k)) return false;
  return true;
}

// The branch follows b.on, the state before the click, and not the check box, which is then set to
// agree with whatever came of it.
void DialogSamples::Click(int i) {
  Box& b = (*this)[i];
  if (b.on) {
    // The sample goes away only when it can; the box stays ticked.
    if (!MayHide(b)) {
      dialog_.CheckDlgButton(b.checkId, 1);
      return;
    }
    Release(i);
    return;
  }
  const SampleAsk ask = source_->AskSample(i);
  // The tick is taken back on refusal. Only a code above zero brings a message; another code that
  // is not Ok refuses silently.
  if (ask.code != msg::Ok) {
    dialog_.CheckDlgButton(b.checkId, 0);
    if (ask.code > 0) window_.ShowMsg(ask.code);
    return;
  }
  // The state is set before the source is called, so DrawSample and SampleReady run with the box
  // already on and its fields locked.
  b.on = true;
  Check(b, true);
  // The same fields bring back the same sample.
  const bool again = !ask.fresh && Exists(i) && b.saved.Matches(ask.sample);
  // Reuse needs all three: the source did not ask for a fresh draw, the window still exists, and
  // the parameters match those saved by Release. Reshowing brings the data back without drawing
  // again.
  if (again)
    for (int k = b.first; k < b.first + b.windows; ++k) window_.ReshowSample(k);
  else
    source_->DrawSample(i, ask.sample);
  // The second argument is true for a newly drawn sample and false for one shown again.
  source_->SampleReady(i, !again);
}

// Does not ask the user; Click and Cancel call MayHide first. The source hears of it twice:
// SampleLeaving while the windows are still up and the box is on, SampleLeft once both are undone.
// What SampleLeft returns is what the next Click compares with.
void DialogSamples::Release(int i) {
  Box& b = (*this)[i];
  source_->SampleLeaving(i);
  for (int k = b.first; k < b.first + b.windows; ++k) window_.HideSample(k);
  b.on = false;
  Check(b, false);
  b.saved = source_->SampleLeft(i);
}

// Two passes: every ticked box is asked before any is released, so one refusal leaves all the
// samples as they were.
bool DialogSamples::Cancel() {
  for (const Box& b : boxes_)
    if (b.on && !MayHide(b)) return false;
  for (int i = 0; i < static_cast<int>(boxes_.size()); ++i)
    if (On(i)) Release(i);
  return true;
}

// Uses SampleMayClose, not the SampleMayHide of Cancel, so a window in the middle of asking the
// user is not refused on that ground here. Boxes that are off are skipped through the loop
// condition.
bool DialogSamples::MayClose() const {
  for (const Box& b : boxes_)
    for (int k = b.first; b.on && k < b.first + b.windows; ++k)
      if (!window_.SampleMayClose(k)) return false;
  return true;
}

// Hides without asking and without calling the source, and leaves each box's on and saved as they
// are. The dialogs use it on Destroy, where refusal is no longer possible.
void DialogSamples::HideAll() {
  for (const Box& b : boxes_)
    for (int k = b.first; b.on && k < b.first + b.windows; ++k) window_.HideSample(k);
}

// --- TContProbDlg ---

TContProbDlg::TContProbDlg(TContWin* window, std::string_view templateName)
    : TDlg(window, templateName), Window(window) {}

const ui::MessageMapBase& TContProbDlg::Map() {
  // Built once, on the first call, and chained to TDlg's map, so commands not listed here are
  // still found there.
  static const ui::MessageMap<TContProbDlg> map(
      &TDlg::Map(), {
                        {kIdCalcProbability, &TContProbDlg::CmProbability},
                        {kIdCalcCritical, &TContProbDlg::CmCriticalValue},
                        {kIdCalcParameters, &TContProbDlg::CmParameters},
                    });
  return map;
}

void TContProbDlg::SetupWindow() {
  TDlg::SetupWindow();
  // DistType 0 keeps the button text of the dialog template; the other distributions get the
  // degrees text.
  if (Window->DistType != 0) SetItemText(kIdCalcParameters, ui::LoadString(kStrDegrees));
  ShowParameters();
}

// Fields 233 and 234 hold the results of CmProbability and CmCriticalValue. They are emptied
// because a value computed under the former parameters would no longer fit.
void TContProbDlg::ShowParameters() {
  SetItemText(233, "");
  SetItemText(234, "");
  SetItemText(211, Trimmed(Window->Number(Window->ShadeLow)));
  SetItemText(212, Trimmed(FormatFixed(Window->Significance, 4, 2)));
}

// The fields are refilled however the edit ended, so even an unchanged set of parameters clears
// the two results.
void TContProbDlg::CmParameters() {
  Window->EditParameters();
  ShowParameters();
}

bool TContProbDlg::Computed(const CalcResult& r, int resultId) {
  if (r.code == msg::Ok) return true;
  SetItemText(resultId, "?");
  Window->ShowMsg(r.code);
  return false;
}

// The tails and both shading ends go into the window before RepaintNow, so the shaded area is up
// when the probability appears. A failed computation returns first and leaves the shading alone.
void TContProbDlg::CmProbability() {
  const CalcResult r = ComputeProbability();
  if (!Computed(r, 233)) return;
  Window->Tails = r.tails;
  // An infinite end stands for the end of the x range.
  Window->ShadeLow = Window->ClampToRange(r.shadeLow);
  Window->ShadeHigh = Window->ClampToRange(r.shadeHigh);
  Window->RepaintNow();
  SetItemText(233, Trimmed(Window->Number(r.value)));
  Window->LogSummary(r.summary);
}

void TContProbDlg::CmCriticalValue() {
  const CalcResult r = ComputeCritical();
  if (!Computed(r, 234)) return;
  // The lines of an earlier test are switched off before the repaint, or they would stand beside
  // the new value.
  Window->ShowCritical = false;
  Window->RepaintPicture();
  SetItemText(234, Trimmed(Window->Number(r.value)));
  Window->LogSummary(r.summary);
  Window->SetCaption(false, nullptr);
  SetActive();
}

void TContProbDlg::CmCancel() {
  Window->ShowCritical = false;
  Window->RepaintPicture();
  Hide();
}

// --- TL2RDlg ---

TL2RDlg::TL2RDlg(TContWin* window, std::string_view templateName)
    : TDlg(window, templateName), Window(window) {}

const ui::MessageMapBase& TL2RDlg::Map() {
  static const ui::MessageMap<TL2RDlg> map(&TDlg::Map(),
                                           {
                                               {kIdTestLeft, &TL2RDlg::CmLeft},
                                               {kIdTestTwo, &TL2RDlg::CmTwo},
                                               {kIdTestRight, &TL2RDlg::CmRight},
                                               {kIdSeeCritical, &TL2RDlg::CmSeeCritical},
                                           });
  return map;
}

void TL2RDlg::SetupWindow() {
  TDlg::SetupWindow();
  ClearSeeCritical();
}

// When a sample refuses to go, the dialog stays open with its samples, critical lines and results
// untouched.
void TL2RDlg::CmCancel() {
  if (!Samples.Cancel()) return;
  ClearSeeCritical();
  Window->RepaintPicture();
  Hide();
}

void TL2RDlg::Destroy() {
  Samples.HideAll();
  TDlg::Destroy();
}

// The check box and the window's ShowCritical are cleared together, since CmSeeCritical copies the
// one into the other and the picture is drawn from the window's flag.
void TL2RDlg::ClearSeeCritical() {
  CheckDlgButton(kIdSeeCritical, 0);
  Window->ShowCritical = false;
}

void TL2RDlg::CmSeeCritical() {
  Window->ShowCritical = IsDlgButtonChecked(kIdSeeCritical) != 0;
  Window->RepaintPicture();
}

// The critical value is stored before ApplyTest puts the curve, lines and shading into the window.
// The mode decides, through LogsSummary, whether the run is logged. A warning comes last, with the
// result already on view.
void TL2RDlg::ShowTestResult(const TestResult& r, int mode, std::initializer_list<int> fields) {
  if (!ShowResultFields(*this, *Window, r.code, r.shown, fields)) return;
  CriticalValue = r.critical;
  Window->ApplyTest(r, IsDlgButtonChecked(kIdSeeCritical) != 0, LogsSummary(mode));
  if (r.warning != msg::Ok) Window->ShowMsg(r.warning);
}

// --- TCalcIntDlg ---

TCalcIntDlg::TCalcIntDlg(TContWin* window, std::string_view templateName)
    : TDlg(window, templateName), Window(window) {}

// Covers a dialog deleted without Destroy. The dialog owns ConfWin, and Destroy sets the pointer
// to null, so the window is never freed twice.
TCalcIntDlg::~TCalcIntDlg() {
  if (ConfWin) {
    ConfWin->Destroy();
    delete ConfWin;
    ConfWin = nullptr;
  }
}

const ui::MessageMapBase& TCalcIntDlg::Map() {
  static const ui::MessageMap<TCalcIntDlg> map(&TDlg::Map(),
                                               {
                                                   {kIdInterval, &TCalcIntDlg::ComputeInterval},
                                                   {kIdClear, &TCalcIntDlg::CmClear},
                                               });
  return map;
}

void TCalcIntDlg::Destroy() {
  Samples.HideAll();
  if (ConfWin) {
    ConfWin->Destroy();
    delete ConfWin;
    ConfWin = nullptr;
  }
  TDlg::Destroy();
}

void TCalcIntDlg::CmCancel() {
  if (!Samples.Cancel()) return;
  // The interval window is hidden, not cleared: Count and Intervals stay, so the next interval
  // computed joins the earlier ones.
  if (ConfWin) ConfWin->Hide();
  Hide();
}

void TCalcIntDlg::CmClear() {
  // Count is the index of the last interval, so -1 means none and there is nothing to clear.
  if (Count < 0 || !ConfWin) return;
  Count = -1;
  Intervals.clear();
  ShowValues(false);
  ConfWin->Hide();
}

// Reads the Low, High and Level members, which must be set beforehand. Count + 1 is the number
// held: the first interval takes Count from -1 to 0. Once kMaxIntervals are held a further one is
// dropped without a message.
void TCalcIntDlg::AddInterval(Real centre) {
  if (Count + 1 >= inference::kMaxIntervals) return;
  ++Count;
  BoxRecord r;
  // An interval is drawn as a box plot record. The quartiles, extremes and whiskers share its
  // ends, so the box spans the whole interval: 4.2 to 5.8 around 5 gives a box from 4.2 to 5.8
  // with its median line at 5.
  r.Min = r.Q1 = Low;
  r.Median = centre;
  r.Q3 = r.Max = High;
  r.Level = Level;
  r.WhiskerLow = Low;
  r.WhiskerHigh = High;
  Intervals.push_back(r);
  if (!ConfWin) {
    ConfWin = new TConfWin(Window, ui::LoadString(kStrConfidenceIntervals));
    // The window must not delete itself, because this dialog deletes it. The decimals and print
    // settings are copied from the owner just here, before Create, when the window is first made.
    ConfWin->SetAutoDelete(false);
    ConfWin->readFlag = false;
    ConfWin->numberFormat.decimals = Window->numberFormat.decimals;
    ConfWin->printSpecs = Window->printSpecs;
    ConfWin->Create();
  }
  ConfWin->SetIntervals(Intervals, IncludeZero);
  ConfWin->FitWindowHeight();
  ConfWin->Show();
  ConfWin->hidden = false;
}

void TCalcIntDlg::ShowIntervalResult(const IntervalResult& r, std::initializer_list<int> fields) {
  if (!ShowResultFields(*this, *Window, r.code, r.shown, fields)) return;
  if (r.warning != msg::Ok) Window->ShowMsg(r.warning);
  Window->LogSummary(r.summary);
  // These members have to be filled before AddInterval, which builds its record from them and
  // takes only the centre as an argument.
  Level = r.level;
  Low = r.low;
  High = r.high;
  AddInterval(r.centre);
  Window->SetCaption(false, nullptr);
}

// --- TConfWin ---

TConfWin::TConfWin(ui::Window* parent, std::string_view title) : TBoxWin(parent, title) {
  windowFileKind = kConfWindowFileKind;
  epsCreator = svgTitle = "Morvanta confidence intervals";
  helpNames[0] = "MEANINTHELP";
  helpNames[1] = "conf.ini";
  menuName = "CONFMENU";
  IntervalMode = true;
  Compact = true;
  ShowGrid = true;
  ShowQuantiles = false;
  ShowBoxPercent = false;
  BoxPercentEnabled = false;
  // Closing the window hides it, because the dialog still holds its pointer and adds later
  // intervals to it.
  closeHides = true;
  // The size follows the screen height: at 1080 the window is 720 wide and 576 high. The drawn
  // offsets keep successive windows from covering each other exactly, and KeepOnScreen adjusts the
  // place.
  const int w = ui::GetScreenMetrics().height * 2 / 3;
  const int left = PlacementDraw() % 60;
  const int top = barsHeight + PlacementDraw() % 60;
  const ui::Rect place = KeepOnScreen(left, top, w, w * 4 / 5);
  ::SetPlacement(placement, place.left, place.top, place.Width(), place.Height(), 0);
}

void TConfWin::SetupWindow() {
  TBoxWin::SetupWindow();
  ApplyStoredPlacement(false);
  SetFileName(ui::LoadString(kStrConfidenceIntervals));
}

void TConfWin::SetIntervals(const std::vector<BoxRecord>& intervals, bool includeZero) {
  SetBoxes(intervals, {});
  // Stretches the x range to take in zero: 2..5 becomes 0..5, -3..-1 becomes -3..0, and a range
  // already holding zero is unchanged. DataExtremes and Corners are set to match, so all three
  // agree before the repaint.
  if (includeZero) {
    DataRect[0].x = std::min<Real>(DataRect[0].x, 0);
    DataRect[1].x = std::max<Real>(DataRect[1].x, 0);
    DataExtremes = DataRect;
    Corners = DataRect;
  }
  RepaintPicture();
}

// --- TContGridDlg ---

namespace {
constexpr int kIdTicks = 272;
constexpr int kIdXLabels = 276;
constexpr int kIdGreek = 277;
constexpr int kIdYLabels = 278;
constexpr int kIdBothAxes = 251;
constexpr int kIdXAxis = 252;
// These ids belong to this dialog's template; TContProbDlg uses 211 and 212 for fields of its own.
constexpr int kIdTickLength = 211;
constexpr int kIdXInterval = 212;
constexpr int kIdXPlaces = 213;
constexpr int kIdXFrequency = 214;
constexpr int kIdYInterval = 215;
constexpr int kIdYPlaces = 216;
constexpr int kIdYFrequency = 217;

// A whole number, with an optional trailing '@'; false for a text that is
// no number. A number that is not whole, or is huge, reads as -1, which no
// field takes.
bool ReadInt(std::string text, int* value, bool* at) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  *at = !text.empty() && text.back() == '@';
  if (*at) text.pop_back();
  Real v = 0;
  // "3@" arrives here as "3" with *at set, and gives 3. "2.5" parses but gives -1, so the caller's
  // range checks pass it over instead of reporting it. The size limit also keeps the cast to int
  // in range.
  if (!ParseReal(v, text)) return false;
  *value = v == std::floor(v) && std::fabs(v) <= 1e6L ? static_cast<int>(v) : -1;
  return true;
}
}  // namespace

TContGridDlg::TContGridDlg(TContWin* window, bool greekAllowed)
    : TDlg(window, "NORMGRID"), GreekAllowed(greekAllowed), window_(window) {}

const ui::MessageMapBase& TContGridDlg::Map() {
  static const ui::MessageMap<TContGridDlg> map(&TDlg::Map(),
                                                {
                                                    {kIdApply, &TContGridDlg::CmApply},
                                                });
  return map;
}

void TContGridDlg::SetupWindow() {
  TDlg::SetupWindow();
  // At least 1, because Fill divides by the width.
  ScreenWidth = std::max(1, ui::GetScreenMetrics().width);
  if (!GreekAllowed) ShowItem(kIdGreek, false);
  Fill();
}

void TContGridDlg::Fill() {
  const TContWin& w = *window_;
  CheckDlgButton(kIdBothAxes, w.yTicksOn ? 1 : 0);
  CheckDlgButton(kIdXAxis, w.yTicksOn ? 0 : 1);
  CheckDlgButton(kIdTicks, w.ticksOn ? 1 : 0);
  CheckDlgButton(kIdXLabels, (w.scaleFlags & kScaleX) ? 1 : 0);
  CheckDlgButton(kIdYLabels, (w.scaleFlags & kScaleY) ? 1 : 0);
  CheckDlgButton(kIdGreek, w.GreekScale ? 1 : 0);
  // The tick length is kept in pixels but shown as a percentage of the screen width: 10 pixels on
  // a 2000-pixel screen show as 0.5.
  SetItemText(kIdTickLength, Trimmed(FormatFixed(w.tickLength * Real(100) / ScreenWidth, 3, 1)));
  ShowPlaces();
  ShowIntervals();
}

void TContGridDlg::ShowPlaces() {
  // Values 10..19 are written as their last digit and an at sign, so 12 shows as "2@" and 3 as
  // "3". ApplyGrid turns the text back.
  const auto text = [](int places) {
    std::string s = std::to_string(places % 10);
    if (places > 9) s += '@';
    return s;
  };
  SetItemText(kIdXPlaces, text(window_->labelPlaces[0]));
  SetItemText(kIdYPlaces, text(window_->labelPlaces[1]));
}

void TContGridDlg::ShowIntervals() {
  const TContWin& w = *window_;
  SetItemText(kIdXInterval, Trimmed(FormatFixed(w.tickInterval.x, 8, 6)));
  SetItemText(kIdYInterval, Trimmed(FormatFixed(w.tickInterval.y, 8, 6)));
  SetItemText(kIdXFrequency, std::to_string(w.labelFrequency[0]));
  SetItemText(kIdYFrequency, std::to_string(w.labelFrequency[1]) + (w.yLabelsWithAxis ? "@" : ""));
}

// Returns whether the picture needs redrawing, which is narrower than whether a setting was
// stored: a new tick interval is kept while ticks are off but does not count. *refused gets the
// first unreadable field's code, and then the window is left untouched.
bool TContGridDlg::ApplyGrid(MsgCode* refused) {
  TContWin& w = *window_;
  *refused = msg::Ok;
  // Every field is read first: a text that is no number changes nothing
  // and says so. A number outside its field's range is passed over without
  // a word, and the other fields still apply.
  Real xInterval = 0, yInterval = 0, length = 0;
  const auto real = [&](int id, Real* out) {
    const MsgCode c = w.EvalText(GetItemText(id), *out);
    if (c != msg::Ok && *refused == msg::Ok) *refused = c;
  };
  real(kIdXInterval, &xInterval);
  real(kIdYInterval, &yInterval);
  real(kIdTickLength, &length);
  int xFreq = 0, yFreq = 0, xPlaces = 0, yPlaces = 0;
  bool atXFreq = false, atYFreq = false, atXPlaces = false, atYPlaces = false;
  const auto whole = [&](int id, int* out, bool* at) {
    if (!ReadInt(GetItemText(id), out, at) && *refused == msg::Ok) *refused = msg::CannotUnderstand;
  };
  whole(kIdXFrequency, &xFreq, &atXFreq);
  whole(kIdYFrequency, &yFreq, &atYFreq);
  whole(kIdXPlaces, &xPlaces, &atXPlaces);
  whole(kIdYPlaces, &yPlaces, &atYPlaces);
  if (*refused != msg::Ok) return false;
  // The places with the at sign are the layers' other label form (10..19).
  if (atXPlaces) xPlaces += 10;
  // "2@" becomes 12. An unusable number with the sign, -1, becomes 9, which placesOk turns down
  // because it wants 10..19 there. A plain "12" is turned down too, as it lacks the sign.
  if (atYPlaces) yPlaces += 10;
  const auto placesOk = [](int p, bool at) { return at ? p >= 10 && p <= 19 : p >= 0 && p <= 9; };
  const auto intervalOk = [](Real v) { return v > TinyTolerance && std::isfinite(v); };
  const auto frequencyOk = [](int f) { return f >= 1 && f <= 98; };
  bool changed = false;
  // 0 is no ticks, 1 the x axis alone, 2 both axes. The ticks box is looked at first, so with it
  // cleared the axis choice has no effect.
  const int mode = !IsDlgButtonChecked(kIdTicks) ? 0 : IsDlgButtonChecked(kIdBothAxes) ? 2 : 1;
  const int before = !w.ticksOn ? 0 : w.yTicksOn ? 2 : 1;
  const bool modeChanged = mode != before;
  changed = changed || modeChanged;
  w.ticksOn = mode != 0;
  w.yTicksOn = mode == 2;
  // w.ticksOn already holds the new mode here, so an interval typed along with switching the ticks
  // on counts as a visible change.
  if (intervalOk(xInterval) && std::fabs(xInterval - w.tickInterval.x) > TinyTolerance) {
    w.tickInterval.x = xInterval;
    changed = changed || w.ticksOn;
  }
  if (intervalOk(yInterval) && std::fabs(yInterval - w.tickInterval.y) > TinyTolerance) {
    w.tickInterval.y = yInterval;
    changed = changed || w.ticksOn;
  }
  const int scale = (IsDlgButtonChecked(kIdXLabels) ? kScaleX : 0) |
                    (IsDlgButtonChecked(kIdYLabels) ? kScaleY : 0);
  if (scale != (w.scaleFlags & (kScaleX | kScaleY))) {
    // Replaces the two label bits and carries the other bits of scaleFlags over.
    w.scaleFlags = static_cast<std::int16_t>((w.scaleFlags & ~(kScaleX | kScaleY)) | scale);
    changed = true;
  }
  // Where the Greek scale is not allowed this is false whatever the hidden box holds, so a scale
  // left on is switched off.
  const bool greek = GreekAllowed && IsDlgButtonChecked(kIdGreek);
  if (greek != w.GreekScale) {
    w.GreekScale = greek;
    changed = changed || (w.scaleFlags & kScaleX);
  }
  if (frequencyOk(xFreq) && xFreq != w.labelFrequency[0]) {
    w.labelFrequency[0] = static_cast<std::int16_t>(xFreq);
    changed = changed || (w.ticksOn && (w.scaleFlags & kScaleX));
  }
  if (frequencyOk(yFreq) && yFreq != w.labelFrequency[1]) {
    w.labelFrequency[1] = static_cast<std::int16_t>(yFreq);
    changed = changed || (w.ticksOn && (w.scaleFlags & kScaleY));
  }
  const bool lengthOk = length > 0.2L && length < 98;
  // Percent back to pixels: 0.5 on a 1920-pixel screen is 9.6, rounded to 10. The comparison is
  // made in pixels, so a text that rounds to the present length changes nothing.
  const int pixels = lengthOk ? RoundToInt(length * 0.01L * ScreenWidth) : 0;
  if (lengthOk && pixels != w.tickLength) {
    w.tickLength = static_cast<std::int16_t>(std::clamp(pixels, 1, 2000));
    w.UpdateTickSizes();
    changed = changed || w.ticksOn;
  }
  if (placesOk(xPlaces, atXPlaces) && xPlaces != w.labelPlaces[0]) {
    w.labelPlaces[0] = static_cast<std::int16_t>(xPlaces);
    changed = changed || (w.scaleFlags & kScaleX);
  }
  if (placesOk(yPlaces, atYPlaces) && yPlaces != w.labelPlaces[1]) {
    w.labelPlaces[1] = static_cast<std::int16_t>(yPlaces);
    changed = changed || (w.scaleFlags & kScaleY);
  }
  // A places entry that was passed over is overwritten with the value in force.
  ShowPlaces();
  // Comes after the typed intervals have been stored, so the alignment to the parameters has the
  // last word, and the interval fields are then refreshed to show what is in force.
  if (w.GreekScale && GreekAllowed) {
    w.AlignTicksToParameters();
    ShowIntervals();
  }
  return changed;
}

void TContGridDlg::CmApply() {
  MsgCode refused = msg::Ok;
  const bool changed = ApplyGrid(&refused);
  if (refused != msg::Ok) {
    window_->ShowMsg(refused);
    return;
  }
  // The grid is refreshed before the picture is repainted, so the repaint works from the new
  // settings.
  if (changed) {
    window_->RefreshGrid();
    window_->RepaintPicture();
  }
}

// --- TSampWin ---

TSampWin::TSampWin(TContWin* owner, std::string_view title, int sample, int rows, int cols)
    : TUniWin(owner, title, rows, cols, 0, 1) {
  Owner = owner;
  // OwnerCode carries the sample number, which ties this window to its place among the owner's
  // samples.
  OwnerCode = sample;
  helpNames[1] = "samp.ini";
  const int s = ui::GetScreenMetrics().height * 2 / 3;
  const int left = PlacementDraw() % 80;
  const int top = barsHeight + PlacementDraw() % 30;
  ::SetPlacement(placement, left, top, s * 3 / 5, s * 3 / 5, 0);
}

void TSampWin::SetupWindow() {
  TUniWin::SetupWindow();
  ApplyStoredPlacement(false);
}

// An open cell editor is the one thing that holds the window back here. Unsaved data is a separate
// question, put through the owner's SampleQuerySave.
bool TSampWin::CanClose() {
  return !CellEditorOpen();
}

void TSampWin::SetSampleCaption(const std::string& text) {
  std::string caption = ui::LoadString(kStrData);
  // A counter of 2 and the text "x" give the data string followed by "2 [x]"; a counter of 0 or
  // less adds no number.
  if (CaptionCounter > 0) caption += std::to_string(CaptionCounter);
  caption += " [" + text + "]";
  SetFileName(caption);
  // The qualified call goes straight to ui::Window's version, past any SetCaption of the classes
  // between, so the title is exactly this text.
  ui::Window::SetCaption(caption);
}
