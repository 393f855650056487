#pragma once
// The random-walk window: walks of +-1 steps drawn as a polygon on the
// window's axes (zoom, shift and ticks of the graph layer), animated step by
// step; a many-trial run counts the selected statistic only.
#include <memory>
#include <string>

#include "framework/dialogs.h"
#include "simcore/walk.h"
#include "simulation/simwin.h"

inline constexpr int kCmWalkDots = 643;
inline constexpr int kCmWalkFit = 644;

class TWalkWin;

// The tick dialog of the walk (modeless): ticks on or off, tick length,
// and per axis the tick interval, its labels and their frequency. "apply"
// (and Enter) applies, "close" (and Esc) hides it.
class TWalkGridDlg : public TDlg {
 public:
  explicit TWalkGridDlg(TWalkWin* window);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void CmOk() override { CmApply(); }
  void CmCancel() override { Hide(); }
  void CmApply();
  // Every field is checked before any is taken: 0 and the window changed,
  // or the message code (nothing changed).
  MsgCode ApplyGrid();
  void Fill();

 private:
  TWalkWin* window_;
  int screenWidth_ = 1000;
};

class TWalkWin : public TSimWin {
 public:
  TWalkWin(ui::Window* parent, std::string_view title);
  ~TWalkWin() override;
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;
  void Destroy() override;
  std::string MakeCaption(bool completed) const override;
  void LayoutItems(ui::DC& dc) override;
  void DrawItems(ui::DC& dc) override;
  ui::Point HintPlace(ui::DC& dc, ui::Size size) override;
  void EditParameters() override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  void LoadSettings() override;
  void StoreSettings() override;
  void ShowGridDlg() override;
  void PropagateBulletSize() override { RepaintPicture(); }

  // Do > One: a new walk, fitted into the view when Fit walk is on and
  // animated when Animate is.
  void CmWalkOne();
  void CmWalkMany();
  // The view that fits the current walk, with its tick intervals.
  void FitView();

  simcore::WalkGame game;
  bool Dots = false;
  bool FitWalk = true;
  // A single walk is shown (One ran last and completed).
  bool WalkShown = false;
  std::unique_ptr<TWalkGridDlg> GridDlg;

 protected:
  std::string Transcript() const override { return game.Transcript(); }

 private:
  void CmDots();
  void CmFitWalk();
  void DrawWalk(ui::DC& dc);
  // While animating, the steps drawn so far; -1 draws the whole walk.
  int animatedSteps_ = -1;
};
