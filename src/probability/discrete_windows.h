#pragma once
// The discrete distribution windows: each holds its parameters, its
// Parameters dialog and its title; the base draws and reports the table.
#include <string_view>

#include "probability/discrete.h"

// Strings of the distributions' dialogs and titles.
inline constexpr int kStrNumberOfTrials = 148;
inline constexpr int kStrDeckSize = 207;
inline constexpr int kStrRepetitionItem = 244;
inline constexpr int kStrAverage = 255;
inline constexpr int kStrDie = 346;
inline constexpr int kStrMatches = 348;
inline constexpr int kStrBinomialSuccess = 349;
inline constexpr int kStrDice = 350;
inline constexpr int kStrCards = 351;
inline constexpr int kStrTrials = 364;
inline constexpr int kStrEvents = 365;
inline constexpr int kStrExpected = 366;
inline constexpr int kStrExpectedValue = 377;
inline constexpr int kStrProbabilityOfSuccess = 378;
inline constexpr int kStrSuccesses = 379;
inline constexpr int kStrSampleSize = 380;
inline constexpr int kStrWait = 393;
inline constexpr int kStrTime = 641;
inline constexpr int kStrSum = 642;
inline constexpr int kStrNumValues = 645;
inline constexpr int kStrFaces = 646;
inline constexpr int kStrFirstAce = 688;
inline constexpr int kStrPosition = 689;
inline constexpr int kStrAces = 690;
inline constexpr int kStrBinomialDecay = 704;
inline constexpr int kStrAtoms = 706;
inline constexpr int kStrSurvivalProb = 707;
inline constexpr int kStrFirstRepeat = 708;
inline constexpr int kStrDraw = 739;
inline constexpr int kStrReds = 740;
inline constexpr int kStrBlues = 745;
inline constexpr int kStrPrizes = 779;
inline constexpr int kStrWaitForAll = 780;
inline constexpr int kStrLengthOfRun = 860;

// Binomial: successes in n trials.
class TBinWin : public TProbWin {
 public:
  TBinWin(ui::Window* parent, std::string_view title);
  void SetDefaults() override;
  void EditParameters() override;
  MsgCode Compute(int n, Real p);
};

// Trials up to the r-th success (mode 8) or to the end of the first run of
// r successes (mode 12).
class TBinRSWin : public TProbWin {
 public:
  TBinRSWin(ui::Window* parent, std::string_view title, int mode);
  void SetDefaults() override;
  void EditParameters() override;
  MsgCode Compute(int r, Real p);
  int Mode;
};

// Binomial decay: the interval in which the last of N atoms decays.
class TBinDWin : public TProbWin {
 public:
  TBinDWin(ui::Window* parent, std::string_view title);
  void SetDefaults() override;
  void EditParameters() override;
  MsgCode Compute(int atoms, Real p);
};

// Poisson events with mean lambda.
class TPoisWin : public TProbWin {
 public:
  TPoisWin(ui::Window* parent, std::string_view title);
  void EditParameters() override;
  MsgCode Compute(Real lambda);
};

// The sum (mode 1) or the average (mode 2) of d dice with f faces.
class TDSumWin : public TProbWin {
 public:
  TDSumWin(ui::Window* parent, std::string_view title, int mode);
  void SetupWindow() override;
  void SetDefaults() override;
  void EditParameters() override;
  MsgCode Compute(int faces, int dice);
  int Mode;
};

class TEvalDlg;

// The throw at which a face of n first repeats, with the calculator of the
// probability of a repetition.
class TDuplWin : public TProbWin {
 public:
  TDuplWin(ui::Window* parent, std::string_view title);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void Destroy() override;
  void SetDefaults() override;
  void EditParameters() override;
  MsgCode Compute(int faces);
  void CmRepetition();
  TEvalDlg* RepetitionDialog() const { return bday_; }

 private:
  TEvalDlg* bday_ = nullptr;
};

// The number of different faces in t throws, counted exactly.
class TDifValWin : public TProbWin {
 public:
  TDifValWin(ui::Window* parent, std::string_view title);
  void SetDefaults() override;
  void EditParameters() override;
  // msg::Stopped when the Q key stopped it: the window keeps what it had.
  MsgCode Compute(int faces, int throws);

 private:
  static bool StopOnKey(void* self);
};

// Reds in a sample of n from a urn of a reds and b blues.
class THyperWin : public TProbWin {
 public:
  THyperWin(ui::Window* parent, std::string_view title);
  void SetDefaults() override;
  void EditParameters() override;
  MsgCode Compute(int reds, int blues, int draw);
};

// Matches between two shuffled decks of n cards.
class TCMatchWin : public TProbWin {
 public:
  TCMatchWin(ui::Window* parent, std::string_view title);
  void SetDefaults() override;
  void EditParameters() override;
  MsgCode Compute(int cards);
};

// Draws until each of n prizes has been seen.
class TCSetWin : public TProbWin {
 public:
  TCSetWin(ui::Window* parent, std::string_view title);
  void SetDefaults() override;
  void EditParameters() override;
  MsgCode Compute(int prizes);
};

// The position of the first of a aces among N cards.
class TFAceWin : public TProbWin {
 public:
  TFAceWin(ui::Window* parent, std::string_view title);
  void SetDefaults() override;
  void EditParameters() override;
  MsgCode Compute(int aces, int cards);
};

// The modeless "probability of a repetition" calculator (BDAY).
inline constexpr int kIdSides = 211;
inline constexpr int kIdThrows = 212;
inline constexpr int kIdRepetitionResult = 231;

class TEvalDlg : public TDlg {
 public:
  explicit TEvalDlg(TPreProbWin* owner);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void CmOk() override {}
  void CmCancel() override { Hide(); }
  void CmProbability();

 private:
  TPreProbWin* owner_;
};
