#pragma once
// The confidence-interval demonstration: many simulated Z-intervals for the
// mean of a standard normal population, one a row, against a line at the
// true mean 0; the intervals that miss 0 in their own colour, and the
// share that cover it under the line. The modeless dialog CINT sets the
// level, the sample size and the number of intervals, and adds or tests.
#include <string>
#include <string_view>
#include <vector>

#include "data/tbaswin.h"
#include "framework/dialogs.h"
#include "inference/cidemo.h"

inline constexpr int kCmCIntAddOne = 636;
inline constexpr int kCmCIntTest = 637;
inline constexpr int kCmCIntClear = 356;
inline constexpr int kCmCIntWidth = 611;
inline constexpr int kIdCIntLevel = 211;
inline constexpr int kIdCIntSampleSize = 212;
inline constexpr int kIdCIntCount = 213;

// Colour roles: intervals that cover 0, intervals that miss it, the line.
inline constexpr int kRoleCovered = 11;
inline constexpr int kRoleMissed = 12;
inline constexpr int kRoleCentreLine = 13;

class TCIntWin;

class TCIntDlg : public TDlg {
 public:
  explicit TCIntDlg(TCIntWin* owner);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  // The dialog lives as long as its window: Enter and Esc do nothing.
  void CmOk() override {}
  void CmCancel() override {}
  void CmTest();
  void CmAddOne();
  void CmClear();

 private:
  void Simulate(bool add);
  TCIntWin* owner_;
};

class TCIntWin : public TBasWin {
 public:
  TCIntWin(ui::Window* parent, std::string_view title);
  ~TCIntWin() override;
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;
  void Destroy() override;
  bool CanClose() override { return true; }
  void Zoom(bool out) override;
  void ShiftView(Real dx, Real dy) override;
  bool DrawSvgPage(ui::DC& dc, int page) override;
  bool DrawEpsPage(ui::DC& dc, int page) override;
  int DrawPicture(ui::DC& dc) override;

  // Add one (add) or a test of k intervals from the dialog's texts: 0, or
  // the code of the first failure, shown, with nothing changed. A test or
  // an addition stopped with Q changes nothing either.
  MsgCode Simulate(bool add, std::string_view levelText, std::string_view sizeText,
                   std::string_view countText);
  void Clear();
  // View > Width: the width of the world window in x.
  void CmWidth();
  // The dialog's buttons, also as the window's commands (keys, winrun).
  void CmTest() { Dialog->CmTest(); }
  void CmAddOne() { Dialog->CmAddOne(); }
  void CmClear() { Clear(); }
  // The percentage text under the line ("" without intervals).
  std::string CoverageText() const;

  std::vector<cidemo::Interval> Intervals;
  int FirstShown = 0;
  int RowsShown = 10;
  int RowSpacing = 4;
  Real RowHeight = 1;  // the row spacing as a share of the drawing's height
  Real ViewWidth = 2.4L;
  int LastBatch = 0;
  TCIntDlg* Dialog = nullptr;

 private:
  void DrawIntervals(ui::DC& dc);
  int PixelOfX(Real x) const;
  Real lastLevel_ = -1;
  Real z_ = 0;
};
