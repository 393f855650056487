#pragma once
// What the blackjack and baccarat windows share: runs of shoes, and the
// Table reports of shoes shuffled at the window's seed or pasted from the
// clipboard, shown in the text window or written to a file the user names.
#include <string>
#include <string_view>
#include <vector>

#include "cards/shoe.h"
#include "core/clock.h"
#include "simulation/simwin.h"

// Commands of the shoe windows.
inline constexpr int kCmShoeOne = 697;
inline constexpr int kCmShoeMany = 698;
inline constexpr int kCmShoeNumber = 699;
inline constexpr int kCmTableOne = 691;
inline constexpr int kCmTableMany = 692;
inline constexpr int kCmTableNumber = 693;
inline constexpr int kCmPasteShoe = 99;
inline constexpr int kCmIntervalFrequencies = 682;
inline constexpr int kCmTrackSequences = 689;
inline constexpr int kCmSelectItems = 694;
inline constexpr int kCmDragonPayoffs = 696;

// Asks for a number of shoes (1 .. 2^31 - 1) in w's one-line input: false
// when cancelled or refused (with its message), count unchanged.
bool AskShoeCount(TSimWin& w, long long& count);

class TShoeWin : public TSimWin {
 public:
  TShoeWin(ui::Window* parent, std::string_view title, simcore::TrialEngine& engine);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // The Table report of n shoes: freshly shuffled from the window's seed,
  // or the pasted ones (all of one deck count).
  virtual void ShowTable(int n, const std::vector<cards::Shoe>* pasted = nullptr,
                         int pastedDecks = 0) = 0;
  // What Paste does with a clipboard text (the clipboard is read by the
  // command); returns the message shown.
  virtual MsgCode PasteText(std::string_view text) = 0;

  cards::DisplayItems DisplayItems = [] {
    cards::DisplayItems d{};
    d.fill(true);
    return d;
  }();
  long long TableShoesCount = 50;
  long long ManyShoesCount = 1000;
  // The last report, as it was put into the text window or file.
  std::string LastReport;

  // The picture in PiCTeX, as the EPS and SVG pages draw it.
  bool DrawTeXPage(ui::DC& dc, int page) override;

 protected:
  // Reports that do not fit the text window go to a file the user names:
  // false when cancelled or refused; file empty for the text window.
  bool ChooseReportFile(long long estimate, std::string& file);
  // The report goes to the text window, or to file when one was chosen.
  void ShowReport(const std::string& text, const std::string& file = {});

  // The shoe loop of a Table report: n shoes shuffled at the window's seed
  // (or the pasted ones) added to report, which then takes its trailer and
  // is shown. A run of several shoes shows its progress in the caption, and
  // any key ends it after the shoe being written: the totals are those of
  // the shoes reported. The seed moves on.
  template <class Report>
  void ReportShoes(Report& report, int n, int decks, const std::vector<cards::Shoe>* pasted,
                   const std::string& file) {
    const ReportStart start = StartReport(n);
    for (int k = 1; k <= n; ++k) {
      if (pasted)
        report.AddShoe((*pasted)[static_cast<std::size_t>(k - 1)], k);
      else
        report.AddShoe(cards::ShuffleDecks(decks), k);
      if (ReportStopped(k, n)) break;
    }
    report.Finish(start.clock, ClockText(), start.hundredths, TimeOfDayHundredths(), start.seed);
    EndReport(n);
    ShowReport(report.Report(), file);
  }

 private:
  struct ReportStart {
    long long seed;
    std::string clock;
    int hundredths;
  };
  ReportStart StartReport(int n);
  bool ReportStopped(int k, int n);
  void EndReport(int n);
  void FitReportWidth();

  void CmOneShoe();
  void CmManyShoes();
  void CmShoeNumber();
  void CmTableOne() { ShowTable(1); }
  void CmTableMany() { ShowTable(static_cast<int>(TableShoesCount)); }
  void CmTableNumber();
  void CmPasteShoe();
  void CePasteShoe(ui::CommandEnabler& ce);
  void PlayShoes(long long n);
};
