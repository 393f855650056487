#pragma once
// The blackjack window: a simulation window whose trials are whole shoes
// or the last round of a shoe, played at a table of up to seven seats by
// basic strategy, with the Table reports of shoes shuffled at the window's
// seed or pasted from the clipboard, and the run, interval and hand-size
// frequency windows of the tracked seat and the dealer.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cardgames/baccwin.h"
#include "cards/blackjack.h"
#include "cards/blackjack_report.h"
#include "framework/dialogs.h"
#include "simcore/blackjack_game.h"
#include "simulation/simwin.h"

class TJackWin;

// Select items (694) and Interval frequencies (682) are the baccarat
// window's commands too (baccwin.h).
inline constexpr int kCmPlayerNumber = 726;
inline constexpr int kCmPlayerProfiles = 727;
inline constexpr int kCmSizeFrequencies = 683;

// The display items of the Table report: a check box per item (270 + i);
// a click takes effect at once.
class TShoeDlg : public TDlg {
 public:
  TShoeDlg(TJackWin* win);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void CmCancel() override { Hide(); }

 private:
  void CmItem(int id);
  TJackWin* win_;
};

// The insurance profile of each seat: radios 251..257 the seat, 258..261
// its profile; a profile is stored as soon as it is chosen.
class TProfileDlg : public TDlg {
 public:
  TProfileDlg(TJackWin* win);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void CmCancel() override { Hide(); }
  int Seat() const { return seat_; }

 private:
  void CmChoice(int id);
  void ShowSeat();
  TJackWin* win_;
  int seat_ = 0;
};

// The table rules (modal): decks and players by combo, penetration and
// minimum bet typed, the others by radio buttons and check boxes. OK with
// a value out of range says so and keeps the dialog open.
class TBJDlg : public TDlg {
 public:
  TBJDlg(ui::Window* parent, cards::BlackjackRules& rules);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  cards::BlackjackRules& rules_;
};

class TJackWin : public TShoeWin {
 public:
  TJackWin(ui::Window* parent, std::string_view title);
  ~TJackWin() override;
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;
  void Destroy() override;
  std::string MakeCaption(bool completed) const override;
  std::string StatName() const override;
  simcore::ValueScale StatScale() const override;
  void SelectStat(int i) override;
  bool StatAvailable(int i) const override { return i >= 0 && i < cards::kBlackjackStatistics; }
  void LayoutItems(ui::DC& dc) override;
  void DrawItems(ui::DC& dc) override;
  void EditParameters() override;
  void LoadSettings() override;
  void StoreSettings() override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  MsgCode ShowRunFrequencies() override;

  void ShowTable(int n, const std::vector<cards::Shoe>* pasted = nullptr,
                 int pastedDecks = 0) override;
  // Shoes are reported; a text that holds none does nothing visible (0).
  MsgCode PasteText(std::string_view text) override;
  // New table rules: 0, or 17 (nothing changes).
  MsgCode SetRules(const cards::BlackjackRules& rules);
  void ToggleDisplayItem(int i);
  void SetProfile(int seat, int profile);
  // The frequency windows for a typed answer ("W", "B", "D", ...): 0 or
  // the code shown.
  MsgCode ShowRunFrequenciesOf(const std::string& typed);
  MsgCode ShowIntervalFrequenciesOf(const std::string& typed);
  MsgCode ShowSizeFrequenciesOf(const std::string& typed);
  // The lines the picture shows: the last round, or the last shoe.
  std::vector<std::string> PictureLines() const;

  simcore::BlackjackGame game;
  int RunType = 0;           // W, L, T
  char IntervalEvent = 'B';  // B, N, U, 0, 1, 7, 8, 9, W, L, T
  bool DealerSizes = false;  // hand sizes of the dealer, else the seat
  TStatWin* IntervalFreqWindow = nullptr;
  TStatWin* SizeFreqWindow = nullptr;
  std::string IntervalFreqText, SizeFreqText;
  std::unique_ptr<TShoeDlg> ShoeDialog;
  std::unique_ptr<TProfileDlg> ProfileDialog;

 protected:
  // With Copy it, the lines of the picture.
  std::string Transcript() const override;

 private:
  void CmOther();
  void CmPlayerNumber();
  void CmSelectItems();
  void CmProfiles();
  void CmIntervalFrequencies();
  void CmSizeFrequencies();
  void CeShoeFrequencies(ui::CommandEnabler& ce);
  void AfterChoice();
  std::vector<std::string> RoundLines() const;
  std::vector<std::string> ShoeLines() const;
  // A frequency table into one of the window's statistics windows.
  bool ShowCounts(TStatWin*& win, std::string& text, const std::vector<long long>& counts, int low,
                  const std::string& stem, int headingId);
};
