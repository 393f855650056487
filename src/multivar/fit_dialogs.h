#pragma once
// The dialogs of the 2-D plot's functions: deleting functions (EQNDEL),
// interpolation (INTERP), the residual column (RESIDNEW), the estimate of
// the least-squares line with its intervals (PREDICT) and the best-fit line
// game (LOOKBEST).
#include <string>
#include <vector>

#include "core/real.h"
#include "fitting/predict.h"
#include "framework/dialogs.h"

class TScat2Win;

// Controls of the dialogs.
inline constexpr int kIdFunctionList = 293;  // EQNDEL list, INTERP combo
inline constexpr int kIdResidualCombo = 295;
inline constexpr int kIdFindX = 518;
inline constexpr int kIdFindY = 519;
inline constexpr int kIdFind = 579;
inline constexpr int kIdHide = 357;
inline constexpr int kIdBestMode = 584;
inline constexpr int kIdResetLowerB = 585;
inline constexpr int kIdResetUpperB = 586;
inline constexpr int kIdResetLowerM = 587;
inline constexpr int kIdResetUpperM = 588;
inline constexpr int kIdBarM = 295;
inline constexpr int kIdBarB = 296;

// List 293 of the functions, several may be chosen; OK gives their
// positions (0 for function 1) in *chosen.
class TEqnDlg : public TDlg {
 public:
  TEqnDlg(TScat2Win* plot, std::vector<int>* chosen);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  TScat2Win* plot_;
  std::vector<int>* chosen_;
};

// Combo 293 of the functions; find y (519) evaluates the chosen one at the
// x of 211, find x (518) solves it for the y of 212; close (1).
class TFitDlg : public TDlg {
 public:
  explicit TFitDlg(TScat2Win* plot);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void CmFindX();
  void CmFindY();

 private:
  int Slot();
  // Notes the x and y the dialog shows now in the plot's InterpolationText.
  void NoteShown();
  TScat2Win* plot_;
};

// Combo 295 of the functions and the heading 211: OK gives the slot
// (1-based) and the heading (at most 20 characters).
class TResidDlg : public TDlg {
 public:
  TResidDlg(TScat2Win* plot, int* slot, std::string* heading);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  TScat2Win* plot_;
  int* slot_;
  std::string* heading_;
};

// The estimate at x (211) of the least-squares line, "find " (579 and
// Enter) takes a typed x; close (357) and Escape hide it.
class TPredDlg : public TDlg {
 public:
  explicit TPredDlg(TScat2Win* plot);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void CmOk() override { CmFind(); }
  void CmCancel() override { Hide(); }
  void CmFind();
  // A new line: x0 starts at the mean of x.
  void SetLine(const fit::LinePrediction& line);
  void Display();
  // The values it shows, one a line: the level, x, the estimate, the
  // interval of the mean and the prediction interval.
  std::string ShownText() const;

  fit::LinePrediction line;
  Real x0 = 0;

 private:
  TScat2Win* plot_;
};

// The best-fit line game: m (211, bar 295) and b (212, bar 296) with the
// ends of each, the mode (584) and the sum with its record (231, 232).
class TBestDlg : public TDlg {
 public:
  explicit TBestDlg(TScat2Win* plot);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  // Enter: the typed m and b, each widening its range when it lies outside.
  void CmOk() override;
  // Escape and the title-bar close box end the game as close does (a
  // modeless box its close box cannot close would trap the plot in it).
  void CmCancel() override { Hide(); }
  void Hide() override;
  void EvScroll(int id, int code, int pos) override;
  // Shows the sum and the record.
  void ShowSums(Real sum, Real record);
  // Places both bars and writes both values.
  void ShowValues();
  int mode = 1;

 private:
  void CmMode();
  void CmResetLowerM() { ResetEnd(kIdResetLowerM); }
  void CmResetUpperM() { ResetEnd(kIdResetUpperM); }
  void CmResetLowerB() { ResetEnd(kIdResetLowerB); }
  void CmResetUpperB() { ResetEnd(kIdResetUpperB); }
  void CmClose() { Hide(); }
  void ResetEnd(int id);
  void PlaceBar(int id, int letter);
  TScat2Win* plot_;
};
