/*
 * Gives the discrete distribution windows their parameters, titles and tables, and runs the small
 * repetition calculator. A constructor sets Kind and builds a first table; later changes come
 * through EditParameters, which reads the fields, has an exact::Check routine judge them, rounds
 * whole numbers and calls Compute. Compute builds the table in a local variable and stores
 * parameters and table only when the code is 0, so a failed or stopped run leaves what was there.
 * TableChanged comes last, and only after a Compute that returned 0, because it redraws from what
 * FinishTable stored.
 */
#include "probability/discrete_windows.h"

#include <string>

#include "core/numbers.h"
#include "core/strings.h"
#include "interp/funclang.h"
#include "platform/msgbox.h"
#include "platform/resources.h"

namespace {

// Used both to format the stored parameter and as the input's length, so the text shown is never
// longer than the text that may be typed.
constexpr int kPoissonChars = 30;
// Serves as the maximum where no smaller bound is given. These maxima are not consulted for input;
// the exact::Check routines decide.
constexpr std::int32_t kIntMax = 2147483647;

std::string Str(int id) {
  return ui::LoadString(id);
}

std::string Int(int v) {
  return std::to_string(v);
}

// A real parameter as the dialogs show it: the window's decimals, or as
// many more as it takes to read back as the parameter.
std::string Fixed(TPreProbWin& w, Real x, int maxChars = 60) {
  return w.FieldText(x, w.numberFormat.decimals, maxChars);
}

// A real parameter in a title.
std::string Number(const TPreProbWin& w, Real x) {
  std::string text = w.FormatWinNumber(x, true);
  // Padding from the number format would otherwise show as a gap inside the title's brackets.
  TrimLeadingBlanks(text);
  return text;
}

// The kind, help name and first table of a distribution.
void Start(TPreProbWin& w, int kind, const char* help) {
  // Has to be set before the first table, since Divisor() tests Kind to choose the units shown.
  w.Kind = kind;
  w.helpNames[3] = help;
}

void Set(IntParam& p, std::int32_t min, std::int32_t value, std::int32_t max) {
  p = {min, value, max};
}

// A table routine's failure as the user hears of it: low memory is said,
// the Q key's stop is not (the window keeps what it had).
MsgCode Shown(TPreProbWin& w, MsgCode code) {
  // Report speaks only for codes above 0, so a negative code passes silently but is still
  // returned. Callers therefore compare with 0 and not with > 0.
  w.Report(code);
  return code;
}

}  // namespace

// --- Binomial ---

TBinWin::TBinWin(ui::Window* parent, std::string_view title) : TProbWin(parent, title) {
  Start(*this, exact::kBinomial, "BINHELP");
  // Inside a constructor a virtual call reaches this class's version. The base constructor could
  // not have reached it, so the call stands here.
  SetDefaults();
}

void TBinWin::SetDefaults() {
  Set(Params.ints[0], 2, 24, kIntMax);
  Compute(24, 0.75L);
}

MsgCode TBinWin::Compute(int n, Real p) {
  exact::DiscreteTable t;
  const MsgCode code = exact::BinomialTable(n, p, t);
  if (code != 0) return Shown(*this, code);
  Params.ints[0].value = n;
  Params.real = p;
  FinishTable(t, "X = " + Str(kStrBinomialSuccess) + " [" + Int(n) + " " + Str(kStrTrials) + ", " +
                     Number(*this, p) + " " + Str(kStrProb) + "]");
  return 0;
}

void TBinWin::EditParameters() {
  // The fields run probability first, count second, the reverse of Compute's arguments. Labels,
  // texts and v share this order, which is why v[1] is passed first below.
  const std::string labels[] = {Str(kStrProbabilityOfSuccess), Str(kStrNumberOfTrials)};
  std::string texts[] = {Fixed(*this, Params.real), Int(Params.ints[0].value)};
  Real v[2] = {};
  // Has one entry, for field 0: the probability's text may be rounded, while the count's decimal
  // text is already exact.
  const Real shown[] = {Params.real};
  if (!AskParameters("TWOINPUT", Str(kStrInputCaption), labels, texts, v, shown)) return;
  // The check gets the values while they are still Real, so a number too large for an int can be
  // turned down before RoundToInt converts it.
  if (const MsgCode code = exact::CheckBinomial(v[0], v[1]); code != 0) return Report(code);
  if (Compute(RoundToInt(v[1]), v[0]) == 0) TableChanged();
}

// --- Waiting for the r-th success or for a run ---

TBinRSWin::TBinRSWin(ui::Window* parent, std::string_view title, int mode)
    : TProbWin(parent, title), Mode(mode == exact::kRun ? exact::kRun : exact::kRthSuccess) {
  // Mode is already set by the initializer list, where any value but kRun becomes kRthSuccess. It
  // doubles as the Kind and is read again by Compute, which SetDefaults calls.
  Start(*this, Mode, Mode == exact::kRun ? "RUNSHELP" : "SUCCHELP");
  SetDefaults();
}

void TBinRSWin::SetDefaults() {
  Set(Params.ints[0], 1, 3, kIntMax);
  Params.realMin = 1e-13L;
  Params.realMax = 1 - 1e-13L;
  Compute(3, 0.4L);
}

// One routine serves both windows: r is the number of successes to wait for or, when Mode is kRun,
// the length of the run. The title words follow the same choice.
MsgCode TBinRSWin::Compute(int r, Real p) {
  exact::DiscreteTable t;
  const MsgCode code = exact::WaitingTable(Mode, r, p, t);
  if (code != 0) return Shown(*this, code);
  Params.ints[0].value = r;
  Params.real = p;
  std::string title = "X = " + Str(kStrWait) + " [";
  if (Mode == exact::kRun)
    title += Str(kStrLengthOfRun) + " = " + Int(r);
  else
    title += Str(kStrBinomialSuccess) + " X " + Int(r);
  FinishTable(t, title + ", " + Str(kStrProb) + " " + Number(*this, p) + "]");
  return 0;
}

void TBinRSWin::EditParameters() {
  const std::string labels[] = {Str(kStrProbabilityOfSuccess),
                                Str(Mode == exact::kRun ? kStrLengthOfRun : kStrSuccesses)};
  std::string texts[] = {Fixed(*this, Params.real), Int(Params.ints[0].value)};
  Real v[2] = {};
  const Real shown[] = {Params.real};
  if (!AskParameters("TWOINPUT", Str(kStrInputCaption), labels, texts, v, shown)) return;
  if (const MsgCode code = exact::CheckWaiting(Mode, v[0], v[1]); code != 0) return Report(code);
  if (Compute(RoundToInt(v[1]), v[0]) == 0) TableChanged();
}

// --- Binomial decay ---

TBinDWin::TBinDWin(ui::Window* parent, std::string_view title) : TProbWin(parent, title) {
  Start(*this, exact::kDecay, "SURVHELP");
  SetDefaults();
}

void TBinDWin::SetDefaults() {
  Set(Params.ints[0], 1, 48, 3000);
  // The 5.0L forces a floating division, giving 0.8333...; with plain integers 5 / 6 would be 0.
  Compute(48, 5.0L / 6);
}

MsgCode TBinDWin::Compute(int atoms, Real p) {
  exact::DiscreteTable t;
  const MsgCode code = exact::DecayTable(atoms, p, t);
  if (code != 0) return Shown(*this, code);
  Params.ints[0].value = atoms;
  Params.real = p;
  FinishTable(t, "X = " + Str(kStrBinomialDecay) + " [" + Int(atoms) + " " + Str(kStrAtoms) + ", " +
                     Number(*this, p) + " " + Str(kStrSurvivalProb) + "]");
  return 0;
}

void TBinDWin::EditParameters() {
  const std::string labels[] = {Str(kStrSurvivalProb), Str(kStrAtoms)};
  std::string texts[] = {Fixed(*this, Params.real), Int(Params.ints[0].value)};
  Real v[2] = {};
  const Real shown[] = {Params.real};
  if (!AskParameters("TWOINPUT", Str(kStrInputCaption), labels, texts, v, shown)) return;
  if (const MsgCode code = exact::CheckDecay(v[0], v[1]); code != 0) return Report(code);
  if (Compute(RoundToInt(v[1]), v[0]) == 0) TableChanged();
}

// --- Poisson ---

TPoisWin::TPoisWin(ui::Window* parent, std::string_view title) : TProbWin(parent, title) {
  Start(*this, exact::kPoisson, "POISHELP");
  // Replaces the default maximum just below 1, which suits a probability but not an expected
  // count.
  Params.realMax = 140625;
  Compute(2.5L);
}

MsgCode TPoisWin::Compute(Real lambda) {
  exact::DiscreteTable t;
  const MsgCode code = exact::PoissonTable(lambda, t);
  if (code != 0) return Shown(*this, code);
  Params.real = lambda;
  FinishTable(
      t, "X = " + Str(kStrEvents) + " [" + Number(*this, lambda) + " " + Str(kStrExpected) + "]");
  return 0;
}

void TPoisWin::EditParameters() {
  std::string text = Fixed(*this, Params.real, kPoissonChars);
  // InputOne writes the edit back into text, so the original wording is kept apart. ReadField gets
  // both, together with the unrounded parameter behind the text.
  const std::string shown = text;
  if (InputOne(kStrInputCaption, kStrExpectedValue, text, kPoissonChars) != ui::kIdOk) return;
  Real lambda = 0;
  // A failure to read the field is an expression code and needs LangDisplayCode before it can be
  // shown; a range failure from CheckPoisson goes to Report as it is. The closing void() makes the
  // whole expression void, whatever ShowMsg returns.
  if (const MsgCode code = ReadField(text, shown, Params.real, lambda); code != 0)
    return ShowMsg(LangDisplayCode(code)), void();
  if (const MsgCode code = exact::CheckPoisson(lambda); code != 0) return Report(code);
  if (Compute(lambda) == 0) TableChanged();
}

// --- Dice sum and average ---

TDSumWin::TDSumWin(ui::Window* parent, std::string_view title, int mode)
    : TProbWin(parent, title), Mode(mode == 2 ? 2 : 1) {
  // Any mode but 2 means the sum. The average differs in its Kind and title word and in the
  // divisor used for display.
  Start(*this, Mode == 2 ? exact::kDiceAverage : exact::kDiceSum, "DSUMHELP");
  SetDefaults();
}

void TDSumWin::SetupWindow() {
  // Goes first, because settingsRead and the blocks are looked at only after it.
  TProbWin::SetupWindow();
  if (!settingsRead) return;
  // The discrete windows share one settings file: take f and d back only
  // from a dice window, and only when the dialog would take them.
  const IntBlock& b = blocks.standard.ints[1];
  // The kind is tested before b[2] and b[3] are read as faces and dice; saved by another
  // distribution, they need not mean that.
  const bool dice = b[5] == exact::kDiceSum || b[5] == exact::kDiceAverage;
  // Either dice kind is accepted, and Compute works with this window's own Mode, so an average
  // window can take over the f and d of a saved sum. If a test fails, the table from the
  // constructor stays.
  if (dice && exact::CheckDiceSum(b[2], b[3]) == 0 && Compute(b[2], b[3]) == 0) {
    // Must follow Compute, which has just rebuilt Title for the restored parameters.
    SetFileName(Title);
    TableChanged();
  }
}

void TDSumWin::SetDefaults() {
  Set(Params.ints[0], 2, 6, kIntMax);
  Set(Params.ints[1], 1, 2, kIntMax);
  Compute(6, 2);
}

MsgCode TDSumWin::Compute(int faces, int dice) {
  exact::DiscreteTable t;
  const MsgCode code =
      exact::DiceSumTable(Mode == 2 ? exact::kDiceAverage : exact::kDiceSum, faces, dice, t);
  if (code != 0) return Shown(*this, code);
  Params.ints[0].value = faces;
  // Stored before FinishTable because Divisor() reads it. For the average of 2 dice, the bar k = 7
  // stands for 3.5.
  Params.ints[1].value = dice;
  FinishTable(t, "X = " + Str(Mode == 2 ? kStrAverage : kStrSum) + " [" + Int(faces) + " " +
                     Str(kStrFaces) + ", " + Int(dice) + " " + Str(dice < 2 ? kStrDie : kStrDice) +
                     "]");
  return 0;
}

void TDSumWin::EditParameters() {
  // The bound limits how many totals there are: 2 dice with 6 faces give 2*(6-1) = 10, hence the
  // 11 totals 2 to 12. The caption only informs; CheckDiceSum does the testing.
  const std::string caption =
      Str(kStrInputCaption) + "  [" + Str(kStrDice) + "*(" + Str(kStrFaces) + "-1)<" + "3000" + "]";
  const std::string labels[] = {Str(kStrFaces), Str(kStrDice)};
  std::string texts[] = {Int(Params.ints[0].value), Int(Params.ints[1].value)};
  Real v[2] = {};
  if (!AskParameters("TWOINPUT", caption, labels, texts, v)) return;
  if (const MsgCode code = exact::CheckDiceSum(v[0], v[1]); code != 0) return Report(code);
  if (Compute(RoundToInt(v[0]), RoundToInt(v[1])) == 0) TableChanged();
}

// --- Repetition ---

TDuplWin::TDuplWin(ui::Window* parent, std::string_view title) : TProbWin(parent, title) {
  Start(*this, exact::kRepetition, "DUPLHELP");
  SetDefaults();
}

const ui::MessageMapBase& TDuplWin::Map() {
  // Built once, on the first call, and chained to the base map, so the commands shared by the
  // discrete windows still work here.
  static const ui::MessageMap<TDuplWin> map(&TPreProbWin::Map(),
                                            {
                                                {kCmRepetition, &TDuplWin::CmRepetition},
                                            });
  return map;
}

void TDuplWin::Destroy() {
  // The dialog goes before its parent window does. Clearing the pointer keeps a second Destroy
  // from deleting it again.
  if (bday_) {
    bday_->Destroy();
    delete bday_;
    bday_ = nullptr;
  }
  TProbWin::Destroy();
}

void TDuplWin::SetDefaults() {
  // The range 2 to 1000 appears again as plain text in the dialog's caption, and CheckRepetition
  // tests the input, so these have to agree.
  Set(Params.ints[0], 2, 365, 1000);
  Compute(365);
}

MsgCode TDuplWin::Compute(int faces) {
  exact::DiscreteTable t;
  const MsgCode code = exact::RepetitionTable(faces, t);
  if (code != 0) return Shown(*this, code);
  Params.ints[0].value = faces;
  FinishTable(t, "X = " + Str(kStrTime) + " [" + Str(kStrFirstRepeat) + "] [" + Int(faces) + " " +
                     Str(kStrFaces) + "]");
  return 0;
}

void TDuplWin::EditParameters() {
  const std::string labels[] = {Str(kStrFaces)};
  std::string texts[] = {Int(Params.ints[0].value)};
  Real v[1] = {};
  if (!AskParameters("ONEINPUT", Str(kStrInputCaption) + " 2 ... 1000", labels, texts, v)) return;
  if (const MsgCode code = exact::CheckRepetition(v[0]); code != 0) return Report(code);
  if (Compute(RoundToInt(v[0])) == 0) TableChanged();
}

void TDuplWin::CmRepetition() {
  // Created on first use and then kept until Destroy, so repeating the command only shows the same
  // dialog again.
  if (!bday_) {
    bday_ = new TEvalDlg(this);
    bday_->Create();
  }
  bday_->Show();
}

// --- Different values ---

TDifValWin::TDifValWin(ui::Window* parent, std::string_view title) : TProbWin(parent, title) {
  Start(*this, exact::kDifferentValues, "DVALHELP");
  SetDefaults();
}

void TDifValWin::SetDefaults() {
  Set(Params.ints[0], 2, 12, exact::kDifferentValuesMax);
  Set(Params.ints[1], 2, 20, exact::kDifferentValuesMax);
  Compute(12, 20);
}

bool TDifValWin::StopOnKey(void* self) {
  // The table routine knows only a plain function and a void pointer. The cast is valid because
  // Compute passes this as a TDifValWin pointer; a nonzero PollKey asks for the stop.
  return static_cast<TDifValWin*>(self)->PollKey() != 0;
}

MsgCode TDifValWin::Compute(int faces, int throws) {
  exact::DiscreteTable t;
  // Before the window exists, as in the constructor, there is no caption to write and no key to
  // poll, so the run gets no status and a null callback.
  const bool shown = IsCreated();
  if (shown) {
    ShowRunStatus(1);  // "press Q to quit"
    // Paints now, since the calculation below holds up normal message handling.
    UpdateWindow();
  }
  const MsgCode code =
      exact::DifferentValuesTable(faces, throws, t, shown ? &StopOnKey : nullptr, this);
  if (code != 0) {
    // Stopped or failed: the table, the parameters and the caption stay.
    if (shown) SetCaption(Title);
    // A stop by key returns a code that Report does not announce; other failures show their
    // message after the caption is back.
    return Shown(*this, code);
  }
  Params.ints[0].value = faces;
  Params.ints[1].value = throws;
  FinishTable(t, "X = " + Str(kStrNumValues) + " [" + Int(throws) + " " + Str(kStrDice) + ", " +
                     Int(faces) + " " + Str(kStrFaces) + "]");
  // Title is already the new one here, set by FinishTable; in the failure branch above it is still
  // the old one.
  if (shown) SetCaption(Title);
  return 0;
}

void TDifValWin::EditParameters() {
  // The same two maxima feed the labels and the check, so the limits the user reads are the ones
  // applied.
  const int maxFaces = Params.ints[0].max, maxThrows = Params.ints[1].max;
  const std::string labels[] = {Str(kStrFaces) + exact::BelowLabel(maxFaces),
                                Str(kStrDice) + exact::BelowLabel(maxThrows)};
  std::string texts[] = {Int(Params.ints[0].value), Int(Params.ints[1].value)};
  Real v[2] = {};
  if (!AskParameters("TWOINPUT", Str(kStrInputCaption), labels, texts, v)) return;
  if (const MsgCode code = exact::CheckDifferentValues(v[0], v[1], maxFaces, maxThrows); code != 0)
    return Report(code);
  if (Compute(RoundToInt(v[0]), RoundToInt(v[1])) == 0) TableChanged();
}

// --- Hypergeometric ---

THyperWin::THyperWin(ui::Window* parent, std::string_view title) : TProbWin(parent, title) {
  Start(*this, exact::kHypergeometric, "HYPHELP");
  SetDefaults();
}

void THyperWin::SetDefaults() {
  Set(Params.ints[0], 1, 20, 3000);
  Set(Params.ints[1], 1, 10, kIntMax);
  Set(Params.ints[2], 1, 9, kIntMax);
  Compute(20, 10, 9);
}

MsgCode THyperWin::Compute(int reds, int blues, int draw) {
  exact::DiscreteTable t;
  const MsgCode code = exact::HypergeometricTable(reds, blues, draw, t);
  if (code != 0) return Shown(*this, code);
  Params.ints[0].value = reds;
  Params.ints[1].value = blues;
  Params.ints[2].value = draw;
  FinishTable(t, "X = " + Str(kStrReds) + " [" + Int(reds) + " " + Str(kStrReds) + ", " +
                     Int(blues) + " " + Str(kStrBlues) + ", " + Int(draw) + " " + Str(kStrDraw) +
                     "]");
  return 0;
}

void THyperWin::EditParameters() {
  // The order reds, blues, draw holds for labels, texts, v, Params.ints and the arguments of
  // Compute.
  const std::string labels[] = {Str(kStrReds) + exact::BelowLabel(3000), Str(kStrBlues),
                                Str(kStrSampleSize)};
  std::string texts[] = {Int(Params.ints[0].value), Int(Params.ints[1].value),
                         Int(Params.ints[2].value)};
  Real v[3] = {};
  if (!AskParameters("THREEINPUT", Str(kStrInputCaption), labels, texts, v)) return;
  if (const MsgCode code = exact::CheckHypergeometric(v[0], v[1], v[2]); code != 0)
    return Report(code);
  if (Compute(RoundToInt(v[0]), RoundToInt(v[1]), RoundToInt(v[2])) == 0) TableChanged();
}

// --- Matches ---

TCMatchWin::TCMatchWin(ui::Window* parent, std::string_view title) : TProbWin(parent, title) {
  Start(*this, exact::kMatches, "CMATHELP");
  SetDefaults();
}

void TCMatchWin::SetDefaults() {
  Set(Params.ints[0], 2, 52, 3000);
  Compute(52);
}

MsgCode TCMatchWin::Compute(int cards) {
  exact::DiscreteTable t;
  const MsgCode code = exact::MatchesTable(cards, t);
  if (code != 0) return Shown(*this, code);
  Params.ints[0].value = cards;
  FinishTable(t, "X = " + Str(kStrMatches) + " [" + Int(cards) + " " + Str(kStrCards) + "]");
  return 0;
}

void TCMatchWin::EditParameters() {
  const std::string labels[] = {Str(kStrCards)};
  std::string texts[] = {Int(Params.ints[0].value)};
  Real v[1] = {};
  // The caption repeats the limits given in SetDefaults as literal text; CheckMatches makes the
  // decision.
  if (!AskParameters("ONEINPUT", Str(kStrInputCaption) + " 2 ... 3000", labels, texts, v)) return;
  if (const MsgCode code = exact::CheckMatches(v[0]); code != 0) return Report(code);
  if (Compute(RoundToInt(v[0])) == 0) TableChanged();
}

// --- Complete set ---

TCSetWin::TCSetWin(ui::Window* parent, std::string_view title) : TProbWin(parent, title) {
  Start(*this, exact::kCompleteSet, "CSETHELP");
  SetDefaults();
}

void TCSetWin::SetDefaults() {
  Set(Params.ints[0], 2, 4, 84);
  // With 4 prizes the wait is at least 4 draws, as a full set needs one of each.
  Compute(4);
}

MsgCode TCSetWin::Compute(int prizes) {
  exact::DiscreteTable t;
  const MsgCode code = exact::CompleteSetTable(prizes, t);
  if (code != 0) return Shown(*this, code);
  Params.ints[0].value = prizes;
  FinishTable(t, "X = " + Str(kStrWaitForAll) + " [" + Int(prizes) + " " + Str(kStrPrizes) + "]");
  return 0;
}

void TCSetWin::EditParameters() {
  const std::string labels[] = {Str(kStrPrizes)};
  std::string texts[] = {Int(Params.ints[0].value)};
  Real v[1] = {};
  if (!AskParameters("ONEINPUT", Str(kStrInputCaption) + " 2 ... 84", labels, texts, v)) return;
  if (const MsgCode code = exact::CheckCompleteSet(v[0]); code != 0) return Report(code);
  if (Compute(RoundToInt(v[0])) == 0) TableChanged();
}

// --- First ace ---

TFAceWin::TFAceWin(ui::Window* parent, std::string_view title) : TProbWin(parent, title) {
  Start(*this, exact::kFirstAce, "FACEHELP");
  SetDefaults();
}

void TFAceWin::SetDefaults() {
  Set(Params.ints[0], 1, 4, 3000);
  Set(Params.ints[1], 2, 52, 3000);
  // With 4 aces in 52 cards the first ace lies at position 49 at the latest, since only 48 cards
  // are not aces.
  Compute(4, 52);
}

MsgCode TFAceWin::Compute(int aces, int cards) {
  exact::DiscreteTable t;
  const MsgCode code = exact::FirstAceTable(aces, cards, t);
  if (code != 0) return Shown(*this, code);
  Params.ints[0].value = aces;
  Params.ints[1].value = cards;
  FinishTable(t, "X = " + Str(kStrPosition) + " [" + Str(kStrFirstAce) + "] [" + Int(aces) + " " +
                     Str(kStrAces) + ", " + Int(cards) + " " + Str(kStrCards) + "]");
  return 0;
}

void TFAceWin::EditParameters() {
  const std::string labels[] = {Str(kStrAces), Str(kStrDeckSize)};
  std::string texts[] = {Int(Params.ints[0].value), Int(Params.ints[1].value)};
  Real v[2] = {};
  if (!AskParameters("TWOINPUT", Str(kStrInputCaption), labels, texts, v)) return;
  if (const MsgCode code = exact::CheckFirstAce(v[0], v[1]); code != 0) return Report(code);
  if (Compute(RoundToInt(v[0]), RoundToInt(v[1])) == 0) TableChanged();
}

// --- The repetition calculator ---

TEvalDlg::TEvalDlg(TPreProbWin* owner) : TDlg(owner, "BDAY"), owner_(owner) {}

const ui::MessageMapBase& TEvalDlg::Map() {
  static const ui::MessageMap<TEvalDlg> map(&TDlg::Map(),
                                            {
                                                {kCmIntervalProbability, &TEvalDlg::CmProbability},
                                            });
  return map;
}

void TEvalDlg::SetupWindow() {
  TDlg::SetupWindow();
  SetItemText(kIdSides, "365");
  SetItemText(kIdThrows, "23");
  // A ready result for 365 and 23, written out and not computed. It belongs to the two texts
  // above, so changing either of them makes it wrong.
  SetItemText(kIdRepetitionResult, "0.507297234324");
}

void TEvalDlg::CmProbability() {
  Real sides = 0, throws = 0;
  MsgCode code = owner_->EvalText(GetItemText(kIdSides), sides);
  // Runs only if the first field could be read, so the message concerns the first field that
  // fails.
  if (code == 0) code = owner_->EvalText(GetItemText(kIdThrows), throws);
  if (code != 0) {
    owner_->ShowMsg(LangDisplayCode(code));
    return;
  }
  // Range codes are shown directly, without LangDisplayCode. On either failure the result field
  // keeps its earlier text.
  if (code = exact::CheckRepetitionProbability(sides, throws); code != 0) {
    owner_->ShowMsg(code);
    return;
  }
  const Real p = exact::RepetitionProbability(RoundToInt(sides), RoundToInt(throws));
  // Width 14 just holds a digit, the point and 12 decimals, as in 0.507297234324.
  std::string text = FormatFixed(p, 14, 12);
  TrimLeadingBlanks(text);
  SetItemText(kIdRepetitionResult, text);
}
