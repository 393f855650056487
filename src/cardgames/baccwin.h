#pragma once
// The baccarat window: a simulation window whose trials are whole shoes or
// the last coup of a shoe, with the Table reports of shoes shuffled at the
// window's seed or pasted from the clipboard.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cardgames/baccwin_items.h"
#include "cards/baccarat.h"
#include "cards/baccarat_report.h"
#include "cards/string_ids.h"
#include "framework/dialogs.h"
#include "simcore/baccarat_game.h"
#include "cardgames/shoewin.h"

class TBaccWin;

// The rules dialog (BACRULES): decks 1..10 in combo 295, the shuffle marker
// in edit 211 with its limit in text 231 ("< " limit + 1, following the
// decks), burn cards in box 271. OK stores them through SetRules; a
// refused marker shows its message and keeps the dialog open.
class TBacDlg : public TDlg {
 public:
  explicit TBacDlg(TBaccWin* win);
  void SetupWindow() override;
  bool CanClose() override;
  void EvControlNotify(int id, int code) override;

 private:
  int ChosenDecks();
  void ShowLimit();
  TBaccWin* win_;
};

class TBaccWin : public TShoeWin {
 public:
  TBaccWin(ui::Window* parent, std::string_view title);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  std::string MakeCaption(bool completed) const override;
  std::string StatName() const override;
  void SelectStat(int i) override;
  // Statistics 0..8 from the Stat menu, 11..40 by their codes (Other).
  bool StatAvailable(int i) const override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  void Destroy() override;
  // Run frequencies (523) of a run type and interval frequencies (682) of
  // P, B or T: the last shoe's, or the sums of the last run of shoes.
  MsgCode ShowRunFrequencies() override;
  MsgCode ShowIntervalFrequencies();
  void LayoutItems(ui::DC& dc) override;
  void DrawItems(ui::DC& dc) override;
  void EditParameters() override;
  void LoadSettings() override;
  void StoreSettings() override;

  void ShowTable(int n, const std::vector<cards::Shoe>* pasted = nullptr,
                 int pastedDecks = 0) override;
  // Shoes, else result strings.
  MsgCode PasteText(std::string_view text) override;
  // Sets the rules typed in the parameters dialog: 0, or the code shown
  // (nothing changes then).
  MsgCode SetRules(int decks, int marker, bool burn);
  // The dragon payoffs of margins 4..9: 0, or 6 (nothing changes) when they
  // are negative or decrease.
  MsgCode SetDragonPayoffs(const std::array<int, 6>& margins4to9);
  // A whole number with nothing after it but blanks.
  static bool ParseCount(const std::string& text, long long& v);
  // Switches report item i (0..28), or the commas option for -1.
  void ToggleDisplayItem(int i);

  simcore::BaccaratGame game;
  bool CommasOption = false;
  cards::DragonPayoffs Payoffs = cards::DefaultDragonPayoffs();
  int RunFreqType = cards::kRunPB;
  int IntervalLetter = 0;  // P, B, T
  TStatWin* IntervalFreqWindow = nullptr;
  std::unique_ptr<TBaccShoeDlg> ItemsDialog;
  std::string IntervalFreqText;

 private:
  void ForgetClosedWindows() override;
  void CmOther();
  void CmIntervalFrequencies();
  void CeFrequencies(ui::CommandEnabler& ce);
  void CmTrackSequences();
  void CmDragonPayoffs();
  void CmSelectItems();
  const cards::RunCounts& ShownRuns() const;
  const cards::IntervalCounts& ShownIntervals() const;
  // The report options of the window's rules, items and tables.
  cards::BaccaratReportOptions ReportOptions() const;
};
