#pragma once
// The gambler's-ruin window: a series of games per trial, shown as a row
// of letters (W won, L lost).
#include <string>

#include "simcore/ruin.h"
#include "simulation/simwin.h"

inline constexpr int kCmSimMaxGames = 690;

class TRuinWin : public TSimWin {
 public:
  TRuinWin(ui::Window* parent, std::string_view title);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;
  std::string MakeCaption(bool completed) const override;
  bool StatAvailable(int i) const override { return game.StatAvailable(i); }
  void LayoutItems(ui::DC& dc) override;
  void DrawItems(ui::DC& dc) override;
  void EditParameters() override;
  void ShowDataSummary() override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  void LoadSettings() override;
  void StoreSettings() override;

  simcore::RuinGame game;

 protected:
  std::string Transcript() const override;

 private:
  void CmMaxGames();
};
