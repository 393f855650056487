// The window kinds of winrun. A new kind is one line in the table below:
// its name, what it shows, and &Make<TheWindowClass> for a class constructed
// from (parent, title).
#include "kinds.h"

#include <cstdio>
#include <fstream>

#include "data/tbaswin.h"
#include "data/tmatwin.h"
#include "framework/textwin.h"
#include "graphics/tgridwin.h"
#include "onevar/tuniwin.h"
#include "platform/files.h"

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
};

// The data table of the one-variable kind, with a random fill until a file
// is opened.
ui::Window* MakeMatrix() {
  auto* w = new TMatWin(nullptr, "winrun.fma", false, 0, 0, 0, 1);
  w->readFlag = false;
  w->writeFlag = false;
  return w;
}

bool OpenMatrix(ui::Window* window, const std::string& path) {
  auto* w = static_cast<TMatWin*>(window);
  const std::string ext = path.size() > 4 ? path.substr(path.size() - 4) : std::string();
  MsgCode code = 0;
  if (ext == ".fma" || ext == ".FMA") {
    w->SetFileName(path);
    code = w->LoadFile();
  } else {
    std::string text;
    code = ui::ReadWholeFile(path, text) ? w->TakeText(text) : msg::CannotOpen;
  }
  if (code > 0) std::fprintf(stderr, "winrun: %s: %s\n", path.c_str(), MessageText(code).c_str());
  return code <= 0;
}

bool SaveMatrix(ui::Window* window, const std::string& path) {
  auto* w = static_cast<TMatWin*>(window);
  w->SetFileName(path);
  if (w->WriteFile()) return true;
  std::fprintf(stderr, "winrun: cannot write %s\n", path.c_str());
  return false;
}

// Each text window the table owns that has a text, as <folder>/<its name>.
bool WriteMatrixTexts(ui::Window* window, const std::string& folder) {
  bool ok = true;
  for (ui::Window* owned : window->OwnedWindows()) {
    auto* text = dynamic_cast<TPreTextWin*>(owned);
    if (!text || !text->IsVisible()) continue;
    std::string name = text->FileName();
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
      name = name.substr(slash + 1);
    const std::string path = folder + "/" + name;
    if (!ui::WriteFileAtomic(path, text->ReadControlText())) {
      std::fprintf(stderr, "winrun: cannot write %s\n", path.c_str());
      ok = false;
    }
  }
  return ok;
}

// The one-variable data window, with a random fill until numbers are read.
ui::Window* MakeOneVar() {
  auto* w = new TUniWin(nullptr, "winrun.fma", 0, 0, 0, 1);
  w->readFlag = false;
  w->writeFlag = false;
  return w;
}

// The report windows that are showing, each under the name of its report
// (the Overall and stemplot windows share their file name "noname.txt").
bool WriteOneVarTexts(ui::Window* window, const std::string& folder) {
  auto* w = static_cast<TUniWin*>(window);
  const std::pair<TPreTextWin*, const char*> reports[] = {
      {w->StatsTextWin, "overall.txt"},  {w->QuantileTextWin, "quantiles.txt"},
      {w->StemTextWin, "stemplot.txt"},  {w->FrequencyTextWin, "frequencies.txt"},
      {w->TestTextWin, "chisquare.txt"}, {w->AnovaTextWin, "anova.txt"}};
  bool ok = true;
  for (const auto& [text, name] : reports) {
    if (!text || !text->IsVisible()) continue;
    const std::string path = folder + "/" + name;
    if (!ui::WriteFileAtomic(path, text->ReadControlText())) {
      std::fprintf(stderr, "winrun: cannot write %s\n", path.c_str());
      ok = false;
    }
  }
  return ok;
}

const WinrunKind kKinds[] = {
    {"grid",
     "grid window: axes, ticks, grid lines, polar grid (View commands, grid and view dialogs)",
     &Make<GridView>, nullptr, nullptr, nullptr},
    {"graph",
     "graph-and-data base: the grid window's picture through the cached layer, "
     "corners, confidence level, pen and bullet sizes, parameter slider (623)",
     &Make<GraphView>, nullptr, nullptr, nullptr},
    {"matrix",
     "data table: a matrix file (.fma) or a text file of numbers (--open), the editing, "
     "text and TeX commands; --save writes the matrix file, --texts the text windows",
     &MakeMatrix, &OpenMatrix, &SaveMatrix, &WriteMatrixTexts},
    {"onevar",
     "one-variable data window: numbers from a text file (--open, or --file with the text "
     "input 505) or a .fma, the View and Stats commands; --texts writes overall.txt, "
     "quantiles.txt, stemplot.txt, frequencies.txt of the reports shown",
     &MakeOneVar, &OpenMatrix, &SaveMatrix, &WriteOneVarTexts},
};

}  // namespace

std::span<const WinrunKind> WinrunKinds() {
  return kKinds;
}
