#pragma once
// The random-sum window: random terms added until their sum reaches a
// target, written out as columns of terms with a rule and the sum. The
// main menu opens it with integer terms 1..m or real terms on (0, m); both
// share one settings file.
#include <string>

#include "simcore/randsum.h"
#include "simulation/simwin.h"

class TRndSumWin : public TSimWin {
 public:
  TRndSumWin(ui::Window* parent, std::string_view title, bool integerTerms);

  void SetupWindow() override;
  std::string MakeCaption(bool completed) const override;
  void LayoutItems(ui::DC& dc) override;
  void DrawItems(ui::DC& dc) override;
  void EditParameters() override;
  void LoadSettings() override;
  void StoreSettings() override;

  // A target, term or sum as the caption writes it.
  std::string CaptionNumber(Real v) const;

  simcore::RandSumGame game;

 protected:
  std::string Transcript() const override { return game.Transcript(numberFormat.decimals); }
};
