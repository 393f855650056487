#pragma once
// The time-plot layer: one to eight series of values against their
// position, each with its own marker shape and colour, optionally joined
// by lines, with a legend of the series' names.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "data/tbaswin.h"

inline constexpr int kMaxSeries = 8;
inline constexpr std::size_t kSeriesNameChars = 20;
inline constexpr int kTimeWindowFileKind = 81;
inline constexpr int kTimeFontSlot = 3;
inline constexpr int kRoleIcons = 8;

// One series as the window that owns it keeps it: the window reads the
// values where they are, so they must stay in place until the owner hands
// over new series (SetSeries) or the window is gone.
struct TimeSeries {
  std::string Name;
  std::span<const Real> Values;
};

// The extremes of the series: x from 0 to the longest length - 1, y from
// the smallest to the largest value widened by tolerance. False when there
// is no value at all.
bool TimeSeriesExtremes(std::span<const TimeSeries> series, Real tolerance, Point2& low,
                        Point2& high);

class TTimWin : public TBasWin {
 public:
  TTimWin(ui::Window* parent, std::string_view title);
  ~TTimWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // Up to eight series (the rest are left out), then ComputeExtremes and a
  // fresh picture.
  void SetSeries(std::vector<TimeSeries> series);
  void ComputeExtremes();
  const std::vector<TimeSeries>& Series() const { return series_; }

  // An owner that keeps a pointer to the window sets closeHides: the close
  // box then only hides it, and the owner destroys it with itself.
  bool closeHides = false;
  void EvClose() override {
    if (closeHides)
      Hide();
    else
      TBasWin::EvClose();
  }

  // --- Overrides ---
  int CheckCorners(Point2* lower, Point2* upper) override;
  void LastWindow() override;
  int DrawPicture(ui::DC& dc) override;
  bool DrawSvgPage(ui::DC& dc, int page) override;
  bool DrawEpsPage(ui::DC& dc, int page) override;
  void RestoreLayout() override;
  void FormatChanged() override;
  void ShowCoordinates(ui::Point* p) override;
  bool InPlotArea(ui::Point* p) override;
  void SetupWindow() override;
  void Destroy() override;

  void Layout();
  bool LaidOut() const { return laidOut_; }
  // The rectangle the last layout showed (the data box).
  WorldRect Shown() const { return dataBox; }

  std::string menuName = "TIMEMENU";
  bool dataValid = false;  // the series hold at least one value

  // Label metrics of the last layout, in pixels.
  int labelWidth = 0;
  int labelHeight = 0;
  int gap = 0;
  int leftMargin = 0;

 protected:
  bool DrawPage(ui::DC& dc, bool frame);
  void DrawSeries(ui::DC& dc, int s);
  void DrawLegend(ui::DC& dc);
  void DrawAxisLabels(ui::DC& dc);
  std::string YLimitText(Real y) const;

  std::vector<TimeSeries> series_;
  bool cornersChanged_ = false;
  bool laidOut_ = false;
  PixelBox screenBox_{};     // the data box of the last screen layout
  std::vector<bool> drawn_;  // pixels a series has marked, reused between series
};
