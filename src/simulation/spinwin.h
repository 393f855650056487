#pragma once
// The spinner window: three weighted spinners L, M and R over the values
// 1..18, drawn as wheels with the pointer of the last spin, and the
// non-transitive games between them.
#include <array>
#include <string>

#include "framework/dialogs.h"
#include "simcore/spinner.h"
#include "simulation/simwin.h"

// The spinners' values, owners and weights (template SPINBOX): works on
// copies the window hands in; a choice of a spinner or a weight is written
// to the chosen value at once.
class TSpinDlg : public TDlg {
 public:
  TSpinDlg(ui::Window* parent, std::array<int, simcore::kSpinValues>& owners,
           std::array<int, simcore::kSpinValues>& weights);
  void SetupWindow() override;
  void EvControlNotify(int id, int code) override;
  // Shows the owner and weight of the chosen value.
  void ShowValue();

 private:
  std::array<int, simcore::kSpinValues>& owners_;
  std::array<int, simcore::kSpinValues>& weights_;
};

class TSpinWin : public TSimWin {
 public:
  TSpinWin(ui::Window* parent, std::string_view title);

  void SetupWindow() override;
  std::string MakeCaption(bool completed) const override;
  bool StatAvailable(int i) const override { return game.StatAvailable(i); }
  void SelectStat(int i) override;
  void LayoutItems(ui::DC& dc) override;
  void DrawItems(ui::DC& dc) override;
  void EditParameters() override;
  void ShowDataSummary() override;
  void LoadSettings() override;
  void StoreSettings() override;

  simcore::SpinGame game;

 private:
  void ClearResult();
  void DrawWheel(ui::DC& dc, int i);
  void DrawPointer(ui::DC& dc, int i);
  void Disc(ui::DC& dc, Point2 centre, int radius, ColorRef fill, const ColorRef* outline);
  // The titles of the data summary for the selected statistic.
  void SetSummaryColumns();
};
