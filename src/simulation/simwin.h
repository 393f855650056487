#pragma once
// The simulation window: the base of every simulation. It drives a trial
// engine (simcore::TrialEngine) through the Trial, Stat and Do menus, runs
// One and Many as commands (never inside painting: a repaint, a print or an
// export draws the items the last run recorded), and fills the result
// windows: the statistics window, the data summary, the per-roll details
// and the run-frequency window.
//
// A simulation derives TSimWin, owns its engine and supplies:
//   - MakeCaption: the result text of the last run;
//   - LayoutItems and DrawItem: how the recorded items are drawn;
//   - EditParameters (command 623), and optionally StatName, SelectStat,
//     StatAvailable, ColumnTitles, StatScale, StoreSettings/LoadSettings.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/tbaswin.h"
#include "simcore/engine.h"
#include "simcore/report.h"

class TStatWin;
class TTextWin;

// Commands of the simulation menus.
inline constexpr int kCmSimOne = 636;
inline constexpr int kCmSimMany = 637;
inline constexpr int kCmSimNumber = 635;
inline constexpr int kCmSimStatistics = 639;
inline constexpr int kCmSimDataSummary = 544;
inline constexpr int kCmSimZeroSummary = 54;
inline constexpr int kCmSimTimeDelay = 646;
inline constexpr int kCmSimDetails = 545;
inline constexpr int kCmSimRunFrequencies = 523;
inline constexpr int kCmSimTrialFirst = 700;  // 700..704: the trial modes
inline constexpr int kCmSimValueAwaited = 628;
inline constexpr int kCmSimHowManyTimes = 638;
inline constexpr int kCmSimStatFirst = 710;  // 710..720: the statistics
inline constexpr int kCmSimStatOther = 725;
inline constexpr int kCmSimOccurrences = 652;
inline constexpr int kCmSimOverlapping = 785;
inline constexpr int kCmSimShowResult = 630;
inline constexpr int kCmSimCopyIt = 95;
inline constexpr int kCmSimAnimate = 632;
inline constexpr int kCmSimNumerals = 629;

// The font slot of the dice, cards, coins and candies.
inline constexpr int kItemFontSlot = 7;

// Where the next item is drawn, in pixels of the drawing.
struct ItemCursor {
  int x = 0, y = 0;
  int width = 0, height = 0;
  int gap = 0, vgap = 0;
  int textOffset = 0;
  int pipUnit = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
};

class TSimWin : public TBasWin {
 public:
  TSimWin(ui::Window* parent, std::string_view title, simcore::TrialEngine& engine);
  ~TSimWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // --- What a simulation supplies ---
  // The result text: the run's average or the last trial's outcome, or
  // "aborted".
  virtual std::string MakeCaption(bool completed) const = 0;
  // Item sizes and the first cursor position for the drawing dc.
  virtual void LayoutItems(ui::DC& dc);
  // Draws the recorded items; the base draws dice, cards, coins, candies
  // and craps rolls by their kinds.
  virtual void DrawItems(ui::DC& dc);
  // The top-left corner of the statistics hint, a box of the given size:
  // a place where the picture draws nothing.
  virtual ui::Point HintPlace(ui::DC& dc, ui::Size size);
  // The name of the selected statistic (with its wait mode).
  virtual std::string StatName() const;
  virtual void SelectStat(int i);
  virtual bool StatAvailable(int i) const;
  // Titles of the data summary's columns (ColumnCount of them).
  virtual std::vector<std::string> ColumnTitles() const;
  // How the statistics window shows the histogram's indexes.
  virtual simcore::ValueScale StatScale() const { return {}; }
  // The window's own entries of its settings file.
  virtual void LoadSettings() {}
  virtual void StoreSettings() {}
  virtual MsgCode ShowRunFrequencies() { return 0; }
  virtual void ShowDataSummary();

  // --- Overrides ---
  void SetupWindow() override;
  void Destroy() override;
  bool CanClose() override { return true; }
  int DrawPicture(ui::DC& dc) override;
  bool DrawSvgPage(ui::DC& dc, int page) override;
  bool DrawEpsPage(ui::DC& dc, int page) override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  void FontChanged(int n) override;

  // --- Operations ---
  // One, Many and a run of n trials: the run is computed here, then the
  // window repaints what it recorded.
  void CmOne();
  void CmMany();
  void StartRun(long long n);
  // Shows the statistics window: 0, or 104 with fewer than two outcomes.
  MsgCode ShowStatistics();
  void ShowTrialDetails();
  // The caption's start: the kind's name and " [".
  std::string BeginCaption() const;
  // The statistic menu text "&n. name bound ...".
  std::string StatMenuText(int number, int nameId, const std::string& text, bool withX,
                           int i) const;
  // A statistics window of this window, hidden, in a window slot of its
  // own, its settings file not read; false (nothing made) when no slot is
  // free.
  bool MakeStatWindow(TStatWin*& win);
  // Shows a value/frequency table in a statistics window of this window
  // (made on first use); false when no window slot is free.
  bool FillStatWindow(TStatWin*& win, const simcore::FrequencyTable& table,
                      const std::string& fileName, const std::string& valueHeading,
                      bool integerValues);
  // A typed statistic bound for statistic i: 0, -9 cancelled, or the code shown.
  MsgCode AskBound(int i, int lo, int hi, int promptId, int forms);
  // A typed letter sequence: false (nothing changed) when cancelled or not
  // made of the allowed letters.
  bool AskSequence(std::string& sequence, const std::string& letters, std::size_t maxLetters);
  Real Average() const;
  // Drops the pointers to result windows closed by their close box; a
  // window adds its own.
  virtual void ForgetClosedWindows();
  std::string Str(int id) const;

  // --- Fields ---
  simcore::TrialEngine& engine;
  int KindNameId = 0;
  std::array<int, 30> StatNameIds{};
  std::array<int, 20> ColumnTitleIds{};
  std::array<bool, 20> ColumnIsInteger{};
  int ColumnCount = 6;
  bool Numerals = false;
  bool Animate = false;
  bool CopyIt = false;
  bool ShowResult = false;
  bool Completed = true;
  std::string ResultCaption;
  TStatWin* StatWindow = nullptr;
  TTextWin* DataTextWindow = nullptr;
  TTextWin* DetailsWindow = nullptr;
  TStatWin* RunFreqWindow = nullptr;
  // The value/frequency rows last put into the statistics and run-frequency
  // windows, as text.
  std::string StatWindowText;
  std::string RunFreqText;
  std::string RunFreqStem;
  ItemCursor cursor;
  std::string menuName;
  // Letters of the coins: blank, first, second.
  std::array<std::string, 3> CoinLetters{" ", "H", "T"};

 protected:
  // The run itself: seeds as the seed rule says, runs, records the
  // caption, copies the transcript and refreshes the result windows.
  void ExecuteRun();
  // A result window the user closed deletes itself: the pointers to those
  // gone are cleared before they are used again.
  bool Owns(const ui::Window* w) const;
  template <class W>
  void Forget(W*& w) const {
    if (w && !Owns(w)) w = nullptr;
  }
  void DrawDie(ui::DC& dc, int face);
  void DrawValue(ui::DC& dc, int value);
  void DrawCoin(ui::DC& dc, int letter);
  void DrawCandy(ui::DC& dc, int colour);
  void DrawRoll(ui::DC& dc, int die1, int die2, int index);
  void LayoutDice(ui::DC& dc);
  void Disc(ui::DC& dc, int x, int y, int diameter, ColorRef fill, bool outline);
  // The trial's text for the clipboard; new lines where the picture last
  // laid out started a new row (rowBreaks).
  virtual std::string Transcript() const;
  // Lays the picture out at the window's size without showing it, so that
  // rowBreaks are the screen's.
  void LayOutForTranscript();
  // Called by a drawing that starts a new row before item drawingItem.
  void NoteRowBreak() { rowBreaks.push_back(drawingItem); }
  // Whether the transcript starts a new line before item i (next: the
  // first break not yet passed, starting at 0).
  bool BreakBefore(std::size_t i, std::size_t& next) const;
  // The index in engine.items of the item being drawn, and the items
  // before which the last layout started a new row, in order.
  std::size_t drawingItem = 0;
  std::vector<std::size_t> rowBreaks;

  void CmNumber();
  void CmStatistics();
  void CmDataSummary() { ShowDataSummary(); }
  void CmZeroSummary();
  void CmTimeDelay();
  void CmDetails() { ShowTrialDetails(); }
  void CmRunFrequencies();
  void CmTrialMode(int id);
  void CmValueAwaited();
  void CmHowManyTimes();
  void CmStat(int id);
  void CmOccurrences();
  void CmOverlapping();
  void CmShowResult();
  void CmCopyIt();
  void CmAnimate();
  void CmNumerals();
  void CeStatistics(ui::CommandEnabler& ce);
  void CeHasSummary(ui::CommandEnabler& ce) { ce.Enable(!engine.summaryRows.empty()); }
  void CeDetails(ui::CommandEnabler& ce);
  void CeWaitMode(ui::CommandEnabler& ce) { ce.Enable(engine.trialMode > 0); }
  void CeHowManyTimes(ui::CommandEnabler& ce);
  void CeStat(ui::CommandEnabler& ce);
  void CeOccurrences(ui::CommandEnabler& ce) { ce.Enable(engine.statIndex == 7); }

 private:
  class Host;
  friend class Host;
  bool animationRunning_ = false;
  bool newRunRequested_ = false;
  bool inRun_ = false;
  int largeItem_ = 0;
};

// Message 400 + code when code > 0.
void ShowCode(TSimWin& w, MsgCode code);
// A typed number of trials or shoes, 1..2147483647: 0 with the count, 17
// when the number is too large (any size, "1e308" too), else 14.
MsgCode ReadTrialCount(std::string_view text, long long& count);
