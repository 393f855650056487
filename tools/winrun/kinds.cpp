// The window kinds of winrun. A new kind is one line in the table below:
// its name, what it shows, and &Make<TheWindowClass> for a class constructed
// from (parent, title).
#include "kinds.h"

#include "data/tbaswin.h"
#include "graphics/tgridwin.h"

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
    return 0;
  }
  void EditParameters() override { ShowSlider(); }
  bool DrawEpsPage(ui::DC& dc, int) override { return ExportBackground(), DrawPicture(dc) == 0; }
  bool DrawSvgPage(ui::DC& dc, int) override { return ExportBackground(), DrawPicture(dc) == 0; }
  bool DrawTeXPage(ui::DC& dc, int) override { return DrawPicture(dc) == 0; }
};

const WinrunKind kKinds[] = {
    {"grid",
     "grid window: axes, ticks, grid lines, polar grid (View commands, grid and view dialogs)",
     &Make<GridView>},
    {"graph",
     "graph-and-data base: the grid window's picture through the cached layer, "
     "corners, confidence level, pen and bullet sizes, parameter slider (623)",
     &Make<GraphView>},
};

}  // namespace

std::span<const WinrunKind> WinrunKinds() {
  return kKinds;
}
