// The window kinds of winrun. A new kind is one line in the table below:
// its name, what it shows, and &Make<TheWindowClass> for a class constructed
// from (parent, title).
#include "kinds.h"

#include <memory>

#include "data/tbaswin.h"
#include "graphics/tgridwin.h"
#include "onevar/boxwin.h"
#include "onevar/histwin.h"
#include "onevar/piewin.h"
#include "onevar/plotinputs.h"
#include "onevar/timwin.h"

namespace {

template <class T>
ui::Window* Make() {
  T* w = new T(nullptr, "winrun");
  // A harness window never reads or writes the user's settings files.
  w->readFlag = false;
  w->writeFlag = false;
  return w;
}

// A plain grid window: the background, then the axes, grid and tick labels
// as its view and grid settings say.
class GridView : public TGridWin {
 public:
  using TGridWin::TGridWin;
  void SetupWindow() override {
    TGridWin::SetupWindow();
    SetMenu("GRIDMENU");
  }
  void Paint(ui::DC& dc, bool erase, const ui::Rect& rect) override {
    (void)erase, (void)rect;
    if (CheckResize()) ApplyView();
    PaintBackground(dc);
    DrawAxesAndGrid(dc);
    DrawTickLabels(dc);
  }
  // The exports draw the same picture, their format's flag set.
  bool DrawEpsPage(ui::DC& dc, int) override { return DrawExported(dc); }
  bool DrawSvgPage(ui::DC& dc, int) override { return DrawExported(dc); }
  bool DrawTeXPage(ui::DC& dc, int) override { return DrawExported(dc); }
  bool DrawExported(ui::DC& dc) {
    if (epsExport || svgExport) ExportBackground();
    DrawAxesAndGrid(dc);
    DrawTickLabels(dc);
    return true;
  }
};

// The graph-and-data base with a coordinate system as its picture; its
// parameters command opens the parameter slider.
class GraphView : public TBasWin {
 public:
  using TBasWin::TBasWin;
  void SetupWindow() override {
    TBasWin::SetupWindow();
    SetMenu("GRAPHMENU");
  }
  int DrawPicture(ui::DC& dc) override {
    DrawAxesAndGrid(dc);
    DrawTickLabels(dc);
    DrawTextLists(dc, BackMode == kTransparent);
    return 0;
  }
  void EditParameters() override { ShowSlider(); }
  bool DrawEpsPage(ui::DC& dc, int) override { return ExportBackground(), DrawPicture(dc) == 0; }
  bool DrawSvgPage(ui::DC& dc, int) override { return ExportBackground(), DrawPicture(dc) == 0; }
  bool DrawTeXPage(ui::DC& dc, int) override { return DrawPicture(dc) == 0; }
};

// The one-variable plot layers, fed from columns of numbers through the
// statistics engine as the one-variable data window feeds them.
bool ReadColumns(const std::string& text, std::vector<std::vector<Real>>& columns,
                 std::string& error) {
  if (!ReadNumberColumns(text, columns, error)) return false;
  if (columns.empty()) {
    error = "the data hold no number";
    return false;
  }
  return true;
}

bool FirstColumn(const std::string& text, ColumnPictures& out, std::string& error) {
  std::vector<std::vector<Real>> columns;
  if (!ReadColumns(text, columns, error)) return false;
  const MsgCode code = ComputeColumnPictures(columns[0], 0, {}, out);
  if (code != 0 && code != msg::NotEnoughVariation && code != msg::LeavesOutPoints) {
    error = "the statistics failed with message " + std::to_string(code);
    return false;
  }
  return true;
}

// The series and the columns they read stay with the window.
std::vector<std::vector<Real>> seriesColumns;

// The histogram keeps its column, so that the number-of-groups dialog
// (command 531, as in the data window) regroups it.
class HistogramView : public THistWindow {
 public:
  using THistWindow::THistWindow;
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map() {
    static const ui::MessageMap<HistogramView> map(&THistWindow::Map(),
                                                   {{kCmNumberOfGroups, &HistogramView::CmGroups}});
    return map;
  }
  void SetColumn(std::vector<Real> values) {
    values_ = std::move(values);
    RegroupData(1, 0);
  }
  void RegroupData(int, int) override {
    ColumnPictures p;
    const MsgCode code = ComputeColumnPictures(values_, GroupCount, {}, p);
    if (code != 0 && code != msg::NotEnoughVariation && code != msg::LeavesOutPoints) return;
    GroupCount = p.Classes.GroupCount;
    SetHistogram(HistogramInputFor(p.Stats.Stats, p.Classes, p.Frequencies, "data"));
    UpdateWindow();
  }

 private:
  static constexpr int kCmNumberOfGroups = 531;
  void CmGroups() {
    if (!groups_) {
      groups_ = std::make_unique<TNumGrpDlg>(this);
      groups_->Create();
    }
    groups_->SetRange(std::min(2 * GroupCount, kMaxGroupCount));
    groups_->Show();
  }
  std::vector<Real> values_;
  std::unique_ptr<TNumGrpDlg> groups_;
};

bool LoadHistogram(ui::Window* w, const std::string& text, std::string& error) {
  ColumnPictures p;
  if (!FirstColumn(text, p, error)) return false;
  std::vector<std::vector<Real>> columns;
  ReadNumberColumns(text, columns, error);
  static_cast<HistogramView*>(w)->SetColumn(columns[0]);
  return true;
}

bool LoadPie(ui::Window* w, const std::string& text, std::string& error) {
  ColumnPictures p;
  if (!FirstColumn(text, p, error)) return false;
  static_cast<TPieWin*>(w)->SetCounts(p.Frequencies.Counts, p.Stats.Stats.Count);
  return true;
}

bool LoadBoxes(ui::Window* w, const std::string& text, std::string& error) {
  std::vector<std::vector<Real>> columns;
  if (!ReadColumns(text, columns, error)) return false;
  std::vector<BoxRecord> boxes;
  std::vector<std::vector<Real>> outliers;
  for (std::size_t c = 0; c < columns.size() && c < kMaxBoxes; ++c) {
    ColumnPictures p;
    const MsgCode code = ComputeColumnPictures(columns[c], 0, {}, p);
    if (code != 0 && code != msg::NotEnoughVariation && code != msg::LeavesOutPoints) {
      error = "column " + std::to_string(c + 1) + ": the statistics failed with message " +
              std::to_string(code);
      return false;
    }
    boxes.push_back(p.Box);
    outliers.push_back(p.Outliers);
  }
  static_cast<TBoxWin*>(w)->SetBoxes(boxes, outliers);
  return true;
}

bool LoadSeries(ui::Window* w, const std::string& text, std::string& error) {
  if (!ReadColumns(text, seriesColumns, error)) return false;
  std::vector<TimeSeries> series;
  for (std::size_t c = 0; c < seriesColumns.size() && c < kMaxSeries; ++c)
    series.push_back({"x" + std::to_string(c + 1), seriesColumns[c]});
  static_cast<TTimWin*>(w)->SetSeries(std::move(series));
  return true;
}

const WinrunKind kKinds[] = {
    {"grid",
     "grid window: axes, ticks, grid lines, polar grid (View commands, grid and view dialogs)",
     &Make<GridView>},
    {"graph",
     "graph-and-data base: the grid window's picture through the cached layer, "
     "corners, confidence level, pen and bullet sizes, parameter slider (623), "
     "text annotations (text mode 123, then --rclick and --drag)",
     &Make<GraphView>},
    {"histogram",
     "histogram of the first column of --data: labels, cumulative view, normal and "
     "polygon overlays (Edit menu), number of groups (531)",
     &Make<HistogramView>, &LoadHistogram},
    {"boxplot", "box plot, one box per column of --data (up to 10)", &Make<TBoxWin>, &LoadBoxes},
    {"timeplot", "time plot, one series per column of --data (up to 8)", &Make<TTimWin>,
     &LoadSeries},
    {"piechart", "pie chart of the classes of the first column of --data", &Make<TPieWin>,
     &LoadPie},
};

}  // namespace

std::span<const WinrunKind> WinrunKinds() {
  return kKinds;
}
