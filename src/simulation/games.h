/*
 * Each window pairs a game object, held by value, with overrides that TSimWin calls while it runs
 * trials, draws them and fills the menu and result windows. TSimWin's ExecuteRun drives the
 * sequence: the run fills the game, MakeCaption words the outcome, and the layout and drawing
 * overrides paint it. LoadSettings and StoreSettings carry the parameters between the game and the
 * settings blocks. The coin windows go through TPreFlipWin, which supplies one layout for several
 * games.
 */
#pragma once
// The simulation windows of the main menu's Simulations items: dice and
// cards, craps, candy, coin flips, the binomial waits and Penney-Ante. Each
// owns its game (src/simcore/) and tells the simulation window how to name,
// caption and draw it.
#include <memory>
#include <string>

#include "simcore/candy.h"
#include "simcore/coins.h"
#include "simcore/craps.h"
#include "simcore/dice.h"
#include "simulation/simwin.h"

inline constexpr int kCmSimLoaded = 633;
inline constexpr int kCmSimWeights = 634;

// Dice (418) and cards (419): k values from a pool of n.
class TChooseWin : public TSimWin {
 public:
  TChooseWin(ui::Window* parent, std::string_view title, bool cards);
  // A window with commands of its own returns its own map; TCandyWin and the coin windows declare
  // none and answer through the map they inherit.
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  std::string MakeCaption(bool completed) const override;
  std::string StatName() const override;
  // TSimWin::CeStat asks this for a statistic's menu item, with i counted from 0.
  bool StatAvailable(int i) const override { return game.StatAvailable(i); }
  simcore::ValueScale StatScale() const override;
  void LayoutItems(ui::DC& dc) override;
  void EditParameters() override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  void LoadSettings() override;
  void StoreSettings() override;

  simcore::ChooseGame game;

 private:
  void CmLoaded();
  void CmWeights();
  // Reads the flag at the moment the item is asked about, so nothing else has to switch the item
  // when loaded changes.
  void CeWeights(ui::CommandEnabler& ce) { ce.Enable(game.loaded); }
};

class TCrapWin : public TSimWin {
 public:
  TCrapWin(ui::Window* parent, std::string_view title);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  std::string MakeCaption(bool completed) const override;
  void LayoutItems(ui::DC& dc) override;
  void DrawItems(ui::DC& dc) override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  void LoadSettings() override;
  void StoreSettings() override;

  simcore::CrapsGame game;
  bool BlowOnDice = true;

 private:
  void CmBlow();
};

class TCandyWin : public TSimWin {
 public:
  TCandyWin(ui::Window* parent, std::string_view title);
  std::string MakeCaption(bool completed) const override;
  std::string StatName() const override;
  std::vector<std::string> ColumnTitles() const override;
  void LayoutItems(ui::DC& dc) override;
  void EditParameters() override;
  // Besides the command, a completed run of several trials calls this while the summary window is
  // visible, so it must be able to refill an open window.
  void ShowDataSummary() override;
  void LoadSettings() override;
  void StoreSettings() override;

  simcore::CandyGame game;
};

// The coin windows share the coins' layout.
class TPreFlipWin : public TSimWin {
 public:
  // A derived class passes its own game member, whose constructor has not run at that point: only
  // the reference may be kept here, nothing read through it.
  TPreFlipWin(ui::Window* parent, std::string_view title, simcore::CoinGame& game);
  void LayoutItems(ui::DC& dc) override;
  simcore::CoinGame& coins;
};

class TFlipWin : public TPreFlipWin {
 public:
  TFlipWin(ui::Window* parent, std::string_view title);
  std::string MakeCaption(bool completed) const override;
  std::string StatName() const override;
  void SelectStat(int i) override;
  simcore::ValueScale StatScale() const override;
  void EditParameters() override;
  // The returned code is shown by CmRunFrequencies when positive; the refresh after a run ignores
  // it.
  MsgCode ShowRunFrequencies() override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  void LoadSettings() override;
  void StoreSettings() override;

  simcore::FlipGame game;
  int RunFreqLetter = 0;
};

// Wait for the r-th success (kind 0), a run of r successes (1) or a
// sequence (2).
class TBRunSucWin : public TPreFlipWin {
 public:
  TBRunSucWin(ui::Window* parent, std::string_view title, int kind);
  std::string MakeCaption(bool completed) const override;
  void EditParameters() override;
  void LoadSettings() override;
  void StoreSettings() override;
  simcore::BinWaitGame game;
};

class TBin2Win : public TPreFlipWin {
 public:
  TBin2Win(ui::Window* parent, std::string_view title);
  std::string MakeCaption(bool completed) const override;
  void EditParameters() override;
  void LoadSettings() override;
  void StoreSettings() override;
  simcore::OverlapRunsGame game;
};

class TPenneyWin : public TPreFlipWin {
 public:
  TPenneyWin(ui::Window* parent, std::string_view title);
  std::string MakeCaption(bool completed) const override;
  std::string StatName() const override;
  void SelectStat(int i) override;
  bool StatAvailable(int i) const override;
  void EditParameters() override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  void LoadSettings() override;
  void StoreSettings() override;
  simcore::PenneyGame game;
  std::string WordsText = "HHH; THH";
};
