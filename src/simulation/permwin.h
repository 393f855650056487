#pragma once
// The random-permutation window: permutations of 1..n and their cycles.
// One trial shows the permutation as a grid of numbers with the fixed
// points marked; Do > Cycle lengths shows how often each cycle length
// occurred, in the last permutation or over the last run.
#include <string>

#include "simcore/permutation.h"
#include "simulation/simwin.h"

inline constexpr int kCmSimCycleLengths = 683;

class TPermWin : public TSimWin {
 public:
  TPermWin(ui::Window* parent, std::string_view title);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  std::string MakeCaption(bool completed) const override;
  std::string StatName() const override;
  void SelectStat(int i) override;
  void LayoutItems(ui::DC& dc) override;
  void DrawItems(ui::DC& dc) override;
  void EditParameters() override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  void LoadSettings() override;
  void StoreSettings() override;
  // Do > Cycle lengths: the lengths' frequencies in the run-frequency
  // window, so a many-trial run refreshes them as it does the others.
  MsgCode ShowRunFrequencies() override;

  // The statistic's name outside the waiting mode.
  std::string PlainStatName() const;

  simcore::PermGame game;

 protected:
  std::string Transcript() const override;

 private:
  void CmCycleLengths();
  void CeCycleLengths(ui::CommandEnabler& ce) { ce.Enable(game.HasCycleLengths()); }
  // Numbers in a row of the last layout, where the transcript breaks its
  // lines.
  int perRow_ = 10;
};
