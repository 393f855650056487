#pragma once
// The point-set demonstrations: a small set of points in the plane, placed,
// moved and deleted with the mouse (TPtsWin), and over it the correlation
// demonstration (r, the centroid and the least-squares line change as the
// points move) and the least-squares demonstration (two handles place a
// line by eye; each point's residual is a square and a square in the corner
// holds their total, with a mark at the smallest total reached).
#include <array>
#include <string_view>

#include "data/tbaswin.h"
#include "framework/dialogs.h"
#include "inference/ptsdemo.h"

inline constexpr int kCmCoordinateEdit = 673;
inline constexpr int kCmDemoCorrelation = 563;
inline constexpr int kCmDemoCentroid = 654;
inline constexpr int kCmDemoVariableEquation = 655;
inline constexpr int kCmDemoRegressionLine = 656;
inline constexpr int kCmDemoRegressionEquation = 657;
inline constexpr int kCmDemoClose = 357;
inline constexpr int kIdPointX = 211;
inline constexpr int kIdPointY = 212;
inline constexpr int kIdPointDelete = 52;
inline constexpr int kEditPointDeleted = 999;

// Colour roles of the demonstrations.
inline constexpr int kRoleDemoLine = 4;
inline constexpr int kRoleDemoSquare = 7;
inline constexpr int kRoleDemoCentroid = 11;
inline constexpr int kRoleDemoDrag = 12;
inline constexpr int kRoleDemoHandle = 13;

class TPtsWin;

// EDITPT "data point": x and y of one point; OK (1) when both read, Delete
// gives kEditPointDeleted.
class TEditPtDlg : public TDlg {
 public:
  TEditPtDlg(TPtsWin* owner, Point2* point);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  bool CanClose() override;
  void CmDelete() { EndDialog(kEditPointDeleted); }

 private:
  TPtsWin* owner_;
  Point2* point_;
};

class TPtsWin : public TBasWin {
 public:
  TPtsWin(ui::Window* parent, std::string_view title);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;
  void FontChanged(int n) override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  bool CanClose() override { return true; }
  void EvLButtonDown(unsigned flags, ui::Point p) override;
  void EvLButtonUp(unsigned flags, ui::Point p) override;
  void EvRButtonDown(unsigned flags, ui::Point p) override;
  void EvMouseMove(unsigned flags, ui::Point p) override;

  // The first min(n, 100) points replace the set.
  void LoadPoints(int n, const Point2* pts);
  // A view that frames the points (and the handles in the least-squares
  // demonstration); nothing with fewer than two points.
  void FitView();
  // The first point within r of p in both coordinates (1..PointCount);
  // else, in the least-squares demonstration, -2 for handle A and -1 for
  // handle B (B when both are); 0 for nothing.
  int HitTest(Point2 p, Real r) const;
  // Right button in Edit points mode: add, delete or edit a point.
  void EditPointAt(ui::Point pixel);
  // Left button in Edit points mode: starts dragging the point or handle
  // under the pointer; the mouse moves it until the button goes up.
  void DragPoint(ui::Point pixel);
  // The points 1..PointCount.
  std::span<const Point2> PointSet() const {
    return {Points.data() + 1, static_cast<std::size_t>(PointCount)};
  }

  std::array<Point2, ptsdemo::kMaxPoints + 1> Points{};  // [0] the centroid
  int PointCount = 0;
  int DemoMode = 0;  // 1 least squares (handles), 0 correlation
  Point2 HandleA{0, 0};
  Point2 HandleB{0, 0};
  bool CoordinateEdit = false;
  Real BestRoot = 0;
  int DragIndex = -1;

 protected:
  void DrawPoints(ui::DC& dc);
  // The world size of a pixel (the larger of the two).
  Real PixelWorld() const;
  void PointsChanged();
  void CmRefreshView();
  void CmCoordinateEdit();

 private:
  void MoveDragged(ui::Point pixel);
  bool dragging_ = false;
};

class TDemoWin : public TPtsWin {
 public:
  // mode 1 least squares, 0 correlation.
  TDemoWin(ui::Window* parent, std::string_view title, int mode);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;
  void Destroy() override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  bool DrawSvgPage(ui::DC& dc, int page) override;
  bool DrawEpsPage(ui::DC& dc, int page) override;
  int DrawPicture(ui::DC& dc) override;
  // The main frame's demonstrations have no Close item.
  void RemoveCloseItem() { RemoveMenuItem(kCmDemoClose); }

  // The texts the window shows (empty when hidden).
  std::string CorrelationText() const;
  std::string UserEquationText() const;
  std::string RegressionEquationText() const;

  bool ShowCorrelation = false;
  bool ShowCentroid = false;
  bool ShowVariableEquation = false;
  bool ShowRegressionLine = false;
  bool ShowRegressionEquation = false;
  ptsdemo::Regression Fit;
  Real UserSlope = 0;
  Real TotalSquares = 0;

 protected:
  bool keepsClose_ = false;

 private:
  void DrawResidualSquares(ui::DC& dc, bool total);
  void DrawLine(ui::DC& dc);
  void Toggle(bool& flag);
  void CmShowCorrelation() { Toggle(ShowCorrelation); }
  void CmShowCentroid() { Toggle(ShowCentroid); }
  void CmShowVariableEquation() { Toggle(ShowVariableEquation); }
  void CmShowRegressionLine() { Toggle(ShowRegressionLine); }
  void CmShowRegressionEquation() { Toggle(ShowRegressionEquation); }
};

// A demonstration a multi-variable data window feeds from two of its
// columns: it keeps its Close item, which hides it, and its close box hides
// it too, as the data window keeps it and deletes it when it goes.
class TDemoWinX : public TDemoWin {
 public:
  TDemoWinX(ui::Window* parent, std::string_view title, int mode);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void EvClose() override { Hide(); }

 private:
  void CmClose() { Hide(); }
};
