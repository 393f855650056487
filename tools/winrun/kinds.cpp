// The window kinds of winrun. A new kind is one line in the table below:
// its name, what it shows, and &Make<TheWindowClass> for a class constructed
// from (parent, title).
#include "kinds.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>

#include "cardgames/baccwin.h"
#include "cardgames/bjwin.h"
#include "core/numbers.h"
#include "core/random.h"
#include "data/tbaswin.h"
#include "data/tmatwin.h"
#include "demos/cintwin.h"
#include "demos/demowin.h"
#include "framework/textwin.h"
#include "graphics/tgridwin.h"
#include "inference/anova.h"
#include "multivar/fit_dialogs.h"
#include "multivar/tbivwin.h"
#include "multivar/tscat2win.h"
#include "multivar/tscat3win.h"
#include "onevar/boxwin.h"
#include "onevar/histwin.h"
#include "onevar/piewin.h"
#include "onevar/quantplotwin.h"
#include "onevar/sortwin.h"
#include "onevar/timwin.h"
#include "onevar/tuniwin.h"
#include "onevar/uni_displays.h"
#include "options.h"
#include "platform/app.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "probability/contwin_dialogs.h"
#include "probability/discrete.h"
#include "probability/normwin.h"
#include "shell/main_menu.h"
#include "simulation/simwin.h"
#include "univariate/plotinputs.h"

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

// The one-variable plot layers, fed from columns of numbers through the
// statistics engine as the one-variable data window feeds them. Each
// loader below takes the columns read from --data; FromText reads them
// from a whole text first.
using Columns = std::vector<std::vector<Real>>;
using ColumnsLoader = bool (*)(ui::Window*, Columns&, std::string&);

bool HasColumns(const Columns& columns, std::string& error) {
  if (columns.empty()) error = "the data hold no number";
  return !columns.empty();
}

bool ReadColumns(const std::string& text, Columns& columns, std::string& error) {
  return ReadNumberColumns(text, columns, error) && HasColumns(columns, error);
}

template <ColumnsLoader F>
bool FromColumns(ui::Window* w, Columns& columns, std::string& error) {
  return HasColumns(columns, error) && F(w, columns, error);
}

template <ColumnsLoader F>
bool FromText(ui::Window* w, const std::string& text, std::string& error) {
  Columns columns;
  return ReadColumns(text, columns, error) && F(w, columns, error);
}

bool FirstColumn(const Columns& columns, ColumnPictures& out, std::string& error) {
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
  // As a data window's histogram: its y is a count, read out whole.
  HistogramView(ui::Window* parent, std::string_view title) : THistWindow(parent, title) {
    integerY = true;
  }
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

bool LoadHistogram(ui::Window* w, Columns& columns, std::string& error) {
  ColumnPictures p;
  if (!FirstColumn(columns, p, error)) return false;
  static_cast<HistogramView*>(w)->SetColumn(std::move(columns[0]));
  return true;
}

bool LoadPie(ui::Window* w, Columns& columns, std::string& error) {
  ColumnPictures p;
  if (!FirstColumn(columns, p, error)) return false;
  static_cast<TPieWin*>(w)->SetCounts(p.Frequencies.Counts, p.Stats.Stats.Count);
  return true;
}

bool LoadBoxes(ui::Window* w, Columns& columns, std::string& error) {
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

bool LoadSeries(ui::Window* w, Columns& columns, std::string&) {
  seriesColumns = std::move(columns);
  std::vector<TimeSeries> series;
  for (std::size_t c = 0; c < seriesColumns.size() && c < kMaxSeries; ++c)
    series.push_back({"x" + std::to_string(c + 1), seriesColumns[c]});
  static_cast<TTimWin*>(w)->SetSeries(std::move(series));
  return true;
}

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
    code = w->TakeTextFile(path);  // as File > Text input reads it
  }
  if (code > 0)
    std::fprintf(stderr, "winrun: %s: %s\n", ui::ToDisplayUtf8(path).c_str(),
                 MessageText(code).c_str());
  return code <= 0;
}

bool SaveMatrix(ui::Window* window, const std::string& path) {
  auto* w = static_cast<TMatWin*>(window);
  w->SetFileName(path);
  if (w->WriteFile()) return true;
  std::fprintf(stderr, "winrun: cannot write %s\n", ui::ToDisplayUtf8(path).c_str());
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
      std::fprintf(stderr, "winrun: cannot write %s\n", ui::ToDisplayUtf8(path).c_str());
      ok = false;
    }
  }
  return ok;
}

// Each of the text windows given that is showing, as <folder>/<its name>.
using NamedText = std::pair<TPreTextWin*, const char*>;
bool WriteShownTexts(std::span<const NamedText> texts, const std::string& folder) {
  bool ok = true;
  for (const auto& [text, name] : texts) {
    if (!text || !text->IsVisible()) continue;
    const std::string path = folder + "/" + name;
    if (!ui::WriteFileAtomic(path, text->ReadControlText())) {
      std::fprintf(stderr, "winrun: cannot write %s\n", ui::ToDisplayUtf8(path).c_str());
      ok = false;
    }
  }
  return ok;
}

// Where each chart that is showing stands on the screen, as places.txt: a
// line of its name, then x, y, width and height in pixels, as the data's
// file keeps them. Nothing is written while no chart shows.
using NamedChart = std::pair<TBasWin*, std::string>;
bool WriteChartPlaces(std::span<const NamedChart> charts, const std::string& folder) {
  std::string text;
  for (const auto& [chart, name] : charts) {
    if (!chart || !chart->IsVisible()) continue;
    WindowPlacement p;
    chart->GetPlacement(p);
    text += name + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
            std::to_string(p.width) + " " + std::to_string(p.height) + "\r\n";
  }
  if (text.empty() || ui::WriteFileAtomic(folder + "/places.txt", text)) return true;
  std::fprintf(stderr, "winrun: cannot write %s/places.txt\n", ui::ToDisplayUtf8(folder).c_str());
  return false;
}

// The report windows that are showing, each under the name of its report
// (the Overall and stemplot windows share their file name "noname.txt"),
// and the places of the charts shown.
bool WriteOneVarTexts(ui::Window* window, const std::string& folder) {
  auto* w = static_cast<TUniWin*>(window);
  const NamedText reports[] = {
      {w->StatsTextWin, "overall.txt"},  {w->QuantileTextWin, "quantiles.txt"},
      {w->StemTextWin, "stemplot.txt"},  {w->FrequencyTextWin, "frequencies.txt"},
      {w->TestTextWin, "chisquare.txt"}, {w->AnovaTextWin, "anova.txt"}};
  const NamedChart charts[] = {{w->HistWindow, "histogram"},
                               {w->BoxWindow, "boxplot"},
                               {w->TimeWindow, "timeplot"},
                               {w->PieWindow, "piechart"}};
  const bool placesOk = WriteChartPlaces(charts, folder);
  return WriteShownTexts(reports, folder) && placesOk;
}

// A simulation's result windows that are showing: the data summary
// (summary.txt), the statistics window's values and frequencies
// (statistics.txt), the run frequencies (runs.txt) and the details of a
// WaitUntilAll trial (details.txt); the result caption always (caption.txt).
bool WriteSimTexts(ui::Window* window, const std::string& folder) {
  auto* w = static_cast<TSimWin*>(window);
  bool ok = true;
  const auto write = [&](const std::string& name, const std::string& text) {
    if (!ui::WriteFileAtomic(folder + "/" + name, text)) {
      std::fprintf(stderr, "winrun: cannot write %s/%s\n", ui::ToDisplayUtf8(folder).c_str(),
                   ui::ToDisplayUtf8(name).c_str());
      ok = false;
    }
  };
  write("caption.txt", w->ResultCaption + "\r\n");
  if (w->StatWindow && w->StatWindow->IsVisible()) write("statistics.txt", w->StatWindowText);
  if (w->RunFreqWindow && w->RunFreqWindow->IsVisible()) write("runs.txt", w->RunFreqText);
  const NamedText texts[] = {{w->DataTextWindow, "summary.txt"}, {w->DetailsWindow, "details.txt"}};
  return WriteShownTexts(texts, folder) && ok;
}

// The window's caption (caption.txt) and one text of its own, each a file
// in folder; false with the reason on stderr when one cannot be written.
bool WriteCaptionAnd(const ui::Window& w, const std::string& folder, const std::string& name,
                     const std::string& body) {
  for (const auto& [file, text] :
       {std::pair<std::string, std::string>{"caption.txt", w.GetCaption() + "\r\n"}, {name, body}})
    if (!ui::WriteFileAtomic(folder + "/" + file, text)) {
      std::fprintf(stderr, "winrun: cannot write %s/%s\n", ui::ToDisplayUtf8(folder).c_str(),
                   ui::ToDisplayUtf8(file).c_str());
      return false;
    }
  return true;
}

// The confidence-interval demonstration: --data holds the dialog's level,
// sample size and number of intervals, and optionally a seed for the
// generator; --texts writes caption.txt and coverage.txt.
bool LoadCInt(ui::Window* window, const std::string& text, std::string& error) {
  auto* w = static_cast<TCIntWin*>(window);
  std::istringstream in(text);
  std::string level, size, count, seedText, extra;
  if (!(in >> level >> size >> count)) {
    error = "--data needs the level, the sample size and the number of intervals";
    return false;
  }
  // A seed is a whole number the generator takes; nothing may follow it.
  unsigned long long seed = 0;
  bool seeded = false;
  if (in >> seedText) {
    char* end = nullptr;
    seed = std::strtoull(seedText.c_str(), &end, 10);
    if (*end || seedText[0] == '-' || seed > 4294967295ull) {
      error = "the seed \"" + seedText.substr(0, 40) + "\" is no whole number from 0 to 4294967295";
      return false;
    }
    seeded = true;
  }
  if (in >> extra) {
    error = "\"" + extra.substr(0, 40) + "\" follows the values";
    return false;
  }
  if (seeded) SeedRandom(static_cast<std::uint32_t>(seed));
  w->Dialog->SetItemText(kIdCIntLevel, level);
  w->Dialog->SetItemText(kIdCIntSampleSize, size);
  w->Dialog->SetItemText(kIdCIntCount, count);
  return true;
}

bool WriteCIntTexts(ui::Window* window, const std::string& folder) {
  const auto* w = static_cast<TCIntWin*>(window);
  const std::string covered = std::to_string(cidemo::CoveredCount(w->Intervals)) + " of " +
                              std::to_string(w->Intervals.size()) + "\r\n";
  return WriteCaptionAnd(*w, folder, "coverage.txt", w->CoverageText() + "\r\n" + covered);
}

// The least-squares and correlation demonstrations: --data holds one point
// "x y" a line (at most 100), and optionally a line "handles ax ay bx by"
// for the least-squares line; the view then frames them. --texts writes
// caption.txt and texts.txt (the texts the window shows and the total of
// the squared residuals).
// The finite numbers of a line's words, all of them; false when a word is
// no such number.
bool ReadFiniteNumbers(std::istringstream& words, std::vector<double>& out) {
  std::string word;
  while (words >> word) {
    double v = 0;
    if (!ParseDecimal(word, v)) return false;
    out.push_back(v);
  }
  return true;
}

bool LoadPointDemo(ui::Window* window, const std::string& text, std::string& error) {
  auto* w = static_cast<TDemoWin*>(window);
  std::istringstream in(text);
  std::vector<Point2> points;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    const bool handles = first == "handles";
    if (!handles) words.seekg(0);
    std::vector<double> v;
    if (handles) {
      if (!ReadFiniteNumbers(words, v) || v.size() != 4) {
        error = "a handles line needs ax ay bx by: " + line.substr(0, 80);
        return false;
      }
      w->HandleA = {v[0], v[1]};
      w->HandleB = {v[2], v[3]};
      continue;
    }
    if (!ReadFiniteNumbers(words, v) || v.size() != 2) {
      error = "each line needs two numbers: " + line.substr(0, 80);
      return false;
    }
    if (points.size() == static_cast<std::size_t>(ptsdemo::kMaxPoints)) {
      error = "more than " + std::to_string(ptsdemo::kMaxPoints) + " points";
      return false;
    }
    points.push_back({v[0], v[1]});
  }
  if (points.empty()) {
    error = "the data hold no point";
    return false;
  }
  w->LoadPoints(static_cast<int>(points.size()), points.data());
  w->FitView();
  return true;
}

bool WritePointDemoTexts(ui::Window* window, const std::string& folder) {
  auto* w = static_cast<TDemoWin*>(window);
  w->ShowCorrelation = w->ShowVariableEquation = w->ShowRegressionEquation = true;
  w->RepaintPicture();
  w->UpdateWindow();
  const std::string texts = w->CorrelationText() + "\r\n" + w->RegressionEquationText() + "\r\n" +
                            w->UserEquationText() + "\r\n" + FormatFixed(w->TotalSquares, 12, 6) +
                            "\r\n";
  return WriteCaptionAnd(*w, folder, "texts.txt", texts);
}

// The baccarat window: the simulation's texts, the interval frequencies
// when they show (intervals.txt), and the last Table report byte for byte
// (report.txt).
bool WriteBaccTexts(ui::Window* window, const std::string& folder) {
  bool ok = WriteSimTexts(window, folder);
  const auto* w = static_cast<TBaccWin*>(window);
  const auto write = [&](const char* name, const std::string& text) {
    if (!ui::WriteFileAtomic(folder + "/" + name, text)) {
      std::fprintf(stderr, "winrun: cannot write %s/%s\n", ui::ToDisplayUtf8(folder).c_str(), name);
      ok = false;
    }
  };
  if (!w->LastReport.empty()) write("report.txt", w->LastReport);
  if (w->IntervalFreqWindow && w->IntervalFreqWindow->IsVisible())
    write("intervals.txt", w->IntervalFreqText);
  return ok;
}

// The blackjack window: the simulation's texts, the interval and hand-size
// frequencies shown (intervals.txt, sizes.txt), the lines of the picture
// (picture.txt) and the last Table report byte for byte (report.txt).
bool WriteJackTexts(ui::Window* window, const std::string& folder) {
  bool ok = WriteSimTexts(window, folder);
  const auto* w = static_cast<TJackWin*>(window);
  const auto write = [&](const char* name, const std::string& text) {
    if (!ui::WriteFileAtomic(folder + "/" + name, text)) {
      std::fprintf(stderr, "winrun: cannot write %s/%s\n", ui::ToDisplayUtf8(folder).c_str(), name);
      ok = false;
    }
  };
  if (w->IntervalFreqWindow && w->IntervalFreqWindow->IsVisible())
    write("intervals.txt", w->IntervalFreqText);
  if (w->SizeFreqWindow && w->SizeFreqWindow->IsVisible()) write("sizes.txt", w->SizeFreqText);
  std::string picture;
  for (const std::string& line : w->PictureLines()) picture += line + "\r\n";
  if (!picture.empty()) write("picture.txt", picture);
  if (!w->LastReport.empty()) write("report.txt", w->LastReport);
  return ok;
}

// A text written as folder/name; false with the reason on stderr.
bool WriteNamed(const std::string& folder, const std::string& name, const std::string& text) {
  if (ui::WriteFileAtomic(folder + "/" + name, text)) return true;
  std::fprintf(stderr, "winrun: cannot write %s/%s\n", ui::ToDisplayUtf8(folder).c_str(),
               ui::ToDisplayUtf8(name).c_str());
  return false;
}

// The intervals of each interval dialog whose interval window is showing,
// as intervals-<its template, lower case>.txt: one interval a line, its
// level, low end, centre and high end to 19 significant digits.
bool WriteIntervalTexts(ui::Window* window, const std::string& folder) {
  bool ok = true;
  for (ui::Dialog* d : window->Dialogs()) {
    const auto* c = dynamic_cast<const TCalcIntDlg*>(d);
    if (!c || !c->ConfWin || !c->ConfWin->IsVisible()) continue;
    std::string text;
    for (const BoxRecord& r : c->Intervals)
      text += FormatSci(r.Level, 18, false) + " " + FormatSci(r.Min, 18, false) + " " +
              FormatSci(r.Median, 18, false) + " " + FormatSci(r.Max, 18, false) + "\r\n";
    std::string name = d->Template().name;
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    ok = WriteNamed(folder, "intervals-" + name + ".txt", text) && ok;
  }
  return ok;
}

// The texts a distribution window shows: its summary (summary.txt), its
// table or quantile list (table.txt), the Overall statistics of each
// sample-data window that is showing (sample<k>.txt, k its number) and the
// intervals of each interval window shown.
bool WriteContTexts(ui::Window* window, const std::string& folder) {
  const bool intervalsOk = WriteIntervalTexts(window, folder);
  auto* w = static_cast<TContWin*>(window);
  if (w->DataWindow() && w->DataWindow()->IsVisible()) w->DataWindow()->ShowText();
  std::vector<NamedText> texts = {{w->DataWindow(), "summary.txt"}, {w->TableWindow, "table.txt"}};
  std::vector<std::string> names;
  names.reserve(w->SampleWindows.size());
  for (std::size_t k = 0; k < w->SampleWindows.size(); ++k) {
    TSampWin* s = w->SampleWindows[k];
    names.push_back("sample" + std::to_string(k) + ".txt");
    if (!s || !s->IsVisible()) continue;
    s->ShowOverallStats();
    texts.push_back({s->StatsTextWin, names.back().c_str()});
  }
  return WriteShownTexts(texts, folder) && intervalsOk;
}

// The integer-list window. --open FILE[:KIND] reads FILE as integers of
// KIND: u32, s32, u64 or s64 (s64 when none is named, which takes every
// whole number a 64-bit list can hold but the largest unsigned ones).
bool OpenIntList(ui::Window* window, const std::string& spec) {
  static const std::pair<const char*, int> kinds[] = {{":u32", kIntUnsigned32},
                                                      {":s32", kIntSigned32},
                                                      {":u64", kIntUnsigned64},
                                                      {":s64", kIntSigned64}};
  std::string path = spec;
  int kind = kIntSigned64;
  for (const auto& [suffix, k] : kinds) {
    const std::string_view tail(suffix);
    if (path.size() > tail.size() && path.ends_with(tail)) {
      path.resize(path.size() - tail.size());
      kind = k;
    }
  }
  auto* w = static_cast<TSortWin*>(window);
  w->OpenList(kind, path);
  if (w->ItemCount() > 0) return true;
  std::fprintf(stderr, "winrun: %s: no list was read\n", ui::ToDisplayUtf8(path).c_str());
  return false;
}

bool SaveIntList(ui::Window* window, const std::string& path) {
  auto* w = static_cast<TSortWin*>(window);
  w->SetFileName(path);
  if (w->WriteFile()) return true;
  std::fprintf(stderr, "winrun: cannot write %s\n", ui::ToDisplayUtf8(path).c_str());
  return false;
}

// The section shown as section.txt and, when it is showing, the summary
// window (Stats) as summary.txt.
bool WriteIntListTexts(ui::Window* window, const std::string& folder) {
  auto* w = static_cast<TSortWin*>(window);
  const NamedText texts[] = {{w, "section.txt"}, {w->SummaryWindow(), "summary.txt"}};
  return WriteShownTexts(texts, folder);
}

// A discrete distribution window's Table report, when it is showing, as
// table.txt.
bool WriteDiscreteTexts(ui::Window* window, const std::string& folder) {
  auto* w = static_cast<TPreProbWin*>(window);
  const NamedText texts[] = {{w->TableWindow(), "table.txt"}};
  bool ok = WriteShownTexts(texts, folder);
  // The interval dialog as it shows: low x, high x and the result.
  if (TProbDlg* d = w->IntervalDialog(); d && d->IsVisible()) {
    const std::string text = d->GetItemText(kIdIntervalLow) + "\r\n" +
                             d->GetItemText(kIdIntervalHigh) + "\r\n" +
                             d->GetItemText(kIdIntervalResult) + "\r\n";
    if (!ui::WriteFileAtomic(folder + "/interval.txt", text)) {
      std::fprintf(stderr, "winrun: cannot write %s/interval.txt\n",
                   ui::ToDisplayUtf8(folder).c_str());
      ok = false;
    }
  }
  return ok;
}

// The analysis of variance of the columns of --data (each column a group,
// of the size its numbers make): the group boxes, or the groups'
// intervals, as the data window shows them; the report goes to stdout.
bool LoadAnova(ui::Window* w, Columns& columns, std::string& error) {
  AnovaRecord record;
  const MsgCode code = ComputeAnovaSamples(columns, {}, record);
  if (code > 0) {
    error = "the analysis failed: " + ui::LoadString(400 + code);
    return false;
  }
  std::vector<std::string> labels;
  for (std::size_t c = 0; c < columns.size(); ++c) labels.push_back("x" + std::to_string(c + 1));
  std::fputs(
      AnovaReportText(record, labels, "winrun", [](int id) { return ui::LoadString(id); }).c_str(),
      stdout);
  auto* box = static_cast<TBoxWin*>(w);
  box->numberFormat.decimals = 3;
  if (box->IntervalMode)
    box->SetBoxes(record.Intervals, {});
  else
    box->SetBoxes(record.Boxes, record.Outliers);
  return true;
}

class AnovaBoxes : public TBoxWin {
 public:
  AnovaBoxes(ui::Window* parent, std::string_view title) : TBoxWin(parent, title) {
    Compact = true;
    UseWhiskerEnds = false;
    BoxPercentEnabled = ShowBoxPercent = ShowQuantiles = false;
  }
};

class AnovaIntervals : public TBoxWin {
 public:
  AnovaIntervals(ui::Window* parent, std::string_view title) : TBoxWin(parent, title) {
    Compact = IntervalMode = ShowGrid = true;
    BoxPercentEnabled = ShowBoxPercent = ShowQuantiles = false;
    epsCreator = svgTitle = "Morvanta confidence intervals";
  }
};

// The quantile plots with their data windows filled from --data: the
// quantile-quantile plot takes column 1 as x and column 2 as y, the normal
// probability plot column 1.
bool FillDataWindow(TUniWinX* d, const std::vector<Real>& values) {
  std::string text;
  char buf[64];
  for (Real v : values) {
    std::snprintf(buf, sizeof buf, "%.21Lg\r\n", static_cast<long double>(v));
    text += buf;
  }
  if (!d) return false;
  d->modified = false;
  const bool ok = d->TakeText(text) == 0;
  d->ClearModified();
  return ok;
}

bool LoadQuantilePlot(ui::Window* w, Columns& columns, std::string& error) {
  auto* plot = static_cast<TPrPrWin*>(w);
  // The normal plot draws column 1, the quantile-quantile plot column 2
  // against column 1.
  if (!plot->NormalMode && columns.size() < 2) {
    error = "the quantile-quantile plot needs two columns";
    return false;
  }
  bool ok = FillDataWindow(plot->YDataWindow, columns[plot->NormalMode ? 0 : 1]);
  if (!plot->NormalMode) ok = ok && FillDataWindow(plot->XDataWindow, columns[0]);
  if (!ok) {
    error = "the data windows could not take the data";
    return false;
  }
  if (plot->LastCode > 0) {
    error = "the plot is empty: " + ui::LoadString(400 + plot->LastCode);
    return false;
  }
  return true;
}

// The 2-D scatter plot A of a multi-variable data window that stays off
// the screen: column 1 of --data across, each further column (up to eight)
// a plot of its own. The plot window keeps its data window and closes it.
class ScatterView : public TScat2Win {
 public:
  ScatterView(TBivWin* owner, ScatterInventory* inventory)
      : TScat2Win(nullptr, owner, owner->PlotCaption(0), inventory, 0), holder_(owner) {}
  // The plot hides when closed (its data window can show it again); shown
  // by --show with no data window on the screen, its close ends the run.
  void Hide() override {
    TScat2Win::Hide();
    ui::Application* app = ui::Application::Instance();
    if (app && app->MainWindow() == this) app->Quit(0);
  }
  void Destroy() override {
    TScat2Win::Destroy();
    if (!holder_) return;
    holder_->PlotWindows[0] = nullptr;
    holder_->Destroy();
    delete holder_;
    holder_ = nullptr;
  }

 private:
  TBivWin* holder_;
};

// Plot A of the owner's table as it stands: column 1 against the others.
ScatterInventory* MakePlotA(TBivWin& owner) {
  auto inv = std::make_unique<ScatterInventory>();
  inv->Init();
  const int cols = owner.Table().Cols();
  for (int c = 1; c < cols && c <= kMaxPlots; ++c) inv->AddPlot(0, c, -1, -1, 0, 1);
  inv->SetActivePlot(0);
  owner.Table().plots[0] = std::move(inv);
  return owner.Table().plots[0].get();
}

ui::Window* MakeScatter2() {
  auto* owner = new TBivWin(nullptr, "winrun.fma");
  owner->readFlag = false;
  owner->writeFlag = false;
  owner->Create();
  auto* w = new ScatterView(owner, MakePlotA(*owner));
  owner->PlotWindows[0] = w;
  w->readFlag = false;
  w->writeFlag = false;
  return w;
}

bool LoadScatter2(ui::Window* window, const std::string& text, std::string& error) {
  Columns columns;
  if (!ReadColumns(text, columns, error)) return false;
  if (columns.size() < 2) {
    error = "a scatter plot needs two columns";
    return false;
  }
  auto* w = static_cast<TScat2Win*>(window);
  auto* owner = static_cast<TBivWin*>(w->Owner);
  // The text replaces the table and its plots: the window steps aside
  // while it does, then takes the new plot A.
  owner->PlotWindows[0] = nullptr;
  const MsgCode code = owner->TakeText(text);
  if (code > 0) {
    error = "the data were refused: " + MessageText(code);
    return false;
  }
  w->SetInventory(MakePlotA(*owner));
  owner->PlotWindows[0] = w;
  owner->ClearModified();
  w->CopyOwnerData();
  w->CornersFromExtremes();
  return true;
}

// The multi-variable window's texts: its text report, and the centroid
// report of each of its plot windows (centroid-A.txt ...).
bool WriteBivTexts(ui::Window* window, const std::string& folder) {
  bool ok = WriteMatrixTexts(window, folder);
  auto* w = static_cast<TBivWin*>(window);
  for (int i = 0; i < kPlotLetters; ++i) {
    TScat2Win* plot = w->PlotWindows[i];
    if (!plot) continue;
    const std::string name = std::string("centroid-") + static_cast<char>('A' + i) + ".txt";
    const NamedText t[] = {{plot->CentroidWindow, name.c_str()}};
    ok = WriteShownTexts(t, folder) && ok;
  }
  std::vector<NamedChart> charts;
  for (int i = 0; i < kPlotLetters; ++i) {
    const char letter = static_cast<char>('A' + i);
    charts.push_back({w->PlotWindows[i], std::string("2d-") + letter});
    charts.push_back({w->Plot3Windows[i], std::string("3d-") + letter});
  }
  return WriteChartPlaces(charts, folder) && ok;
}

// The plot's text windows that are showing, the values of the prediction
// dialog when it shows (prediction.txt) and each x and y the interpolation
// dialog showed (interpolation.txt), and functions.txt: each function's
// line with its coefficients A.. and R² to 19 significant digits, so a fit
// can be checked against another program.
bool WriteScatterTexts(ui::Window* window, const std::string& folder) {
  auto* w = static_cast<TScat2Win*>(window);
  const NamedText t[] = {{w->CentroidWindow, "centroid.txt"},
                         {w->MedianWindow, "medmed.txt"},
                         {w->RegressionWindow, "regression.txt"},
                         {w->BestSummaryWindow, "bestfit.txt"}};
  bool ok = WriteShownTexts(t, folder);
  if (w->PredictionDialog && w->PredictionDialog->IsVisible())
    ok = WriteNamed(folder, "prediction.txt", w->PredictionDialog->ShownText()) && ok;
  if (!w->InterpolationText.empty())
    ok = WriteNamed(folder, "interpolation.txt", w->InterpolationText) && ok;
  const ScatterInventory* inv = w->Inventory;
  if (!inv || inv->functionCount == 0) return ok;
  std::string text;
  for (int k = 1; k <= inv->functionCount; ++k) {
    const EvalContext& slot = inv->functions[static_cast<std::size_t>(k)];
    text += w->FunctionLine(k) + "\r\n";
    if (slot.type == 0) continue;
    const int used = slot.type == 1 ? slot.degree + 1 : 2;
    for (int i = 0; i < used && i < kCoefficientCount; ++i)
      text += std::string(1, static_cast<char>('A' + i)) + " = " +
              FormatSci(slot.coefficients[static_cast<std::size_t>(i)], 18, false) + "\r\n";
    if (slot.rSquared <= 1) text += "R2 = " + FormatSci(slot.rSquared, 18, false) + "\r\n";
  }
  if (!ui::WriteFileAtomic(folder + "/functions.txt", text)) {
    std::fprintf(stderr, "winrun: cannot write %s/functions.txt\n",
                 ui::ToDisplayUtf8(folder).c_str());
    ok = false;
  }
  return ok;
}

// The 3-D scatter plot A of a multi-variable data window that stays off
// the screen: columns 1 and 2 of --data explanatory, each further column
// (up to eight) the response of a plot of its own. The plot window keeps
// its data window and closes it.
class Scatter3View : public TScat3Win {
 public:
  Scatter3View(TBivWin* owner, ScatterInventory* inventory)
      : TScat3Win(nullptr, owner, owner->PlotCaption(0), inventory, 0), holder_(owner) {}
  // The plot hides when closed (its data window can show it again); shown
  // by --show with no data window on the screen, its close ends the run.
  void Hide() override {
    TScat3Win::Hide();
    ui::Application* app = ui::Application::Instance();
    if (app && app->MainWindow() == this) app->Quit(0);
  }
  void Destroy() override {
    TScat3Win::Destroy();
    if (!holder_) return;
    holder_->Plot3Windows[0] = nullptr;
    holder_->Destroy();
    delete holder_;
    holder_ = nullptr;
  }

 private:
  TBivWin* holder_;
};

ScatterInventory* MakePlot3A(TBivWin& owner) {
  auto inv = std::make_unique<ScatterInventory>();
  inv->Init();
  const int cols = owner.Table().Cols();
  for (int c = 2; c < cols && c < 2 + kMaxPlots; ++c) inv->AddPlot(0, 1, c, -1, 0, 1);
  inv->SetActivePlot(0);
  owner.Table().plots[kPlotLetters] = std::move(inv);
  return owner.Table().plots[kPlotLetters].get();
}

ui::Window* MakeScatter3() {
  auto* owner = new TBivWin(nullptr, "winrun.fma");
  owner->readFlag = false;
  owner->writeFlag = false;
  owner->Create();
  auto* w = new Scatter3View(owner, MakePlot3A(*owner));
  owner->Plot3Windows[0] = w;
  w->readFlag = false;
  w->writeFlag = false;
  return w;
}

bool LoadScatter3(ui::Window* window, const std::string& text, std::string& error) {
  Columns columns;
  if (!ReadColumns(text, columns, error)) return false;
  if (columns.size() < 3) {
    error = "a 3-D scatter plot needs three columns";
    return false;
  }
  auto* w = static_cast<TScat3Win*>(window);
  auto* owner = static_cast<TBivWin*>(w->Owner);
  owner->Plot3Windows[0] = nullptr;
  const MsgCode code = owner->TakeText(text);
  if (code > 0) {
    error = "the data were refused: " + MessageText(code);
    return false;
  }
  w->SetInventory(MakePlot3A(*owner));
  owner->Plot3Windows[0] = w;
  owner->ClearModified();
  w->CopyOwnerCells();
  w->Recompute();
  return true;
}

// The plot's texts: the regression text (equation.txt), each x, y and z
// the interpolation dialog showed (interpolation.txt) and the residual
// column Calc > Residuals appended last (residuals.txt: its heading, then
// one value a row to 19 significant digits, empty where undefined).
bool WriteScatter3Texts(ui::Window* window, const std::string& folder) {
  auto* w = static_cast<TScat3Win*>(window);
  const NamedText t[] = {{w->DataWindow(), "equation.txt"}};
  bool ok = WriteShownTexts(t, folder);
  if (!w->InterpolationText.empty())
    ok = WriteNamed(folder, "interpolation.txt", w->InterpolationText) && ok;
  const DataMatrix* table = w->Owner ? &w->Owner->PlotTable() : nullptr;
  const int c = w->ResidualColumnIndex;
  if (table && c >= 0 && c < table->Cols()) {
    std::string text = table->Record(c).heading + "\r\n";
    for (int r = 0; r < table->Rows(); ++r) {
      const Real v = table->At(r, c);
      text += (std::isnan(v) ? std::string() : FormatSci(v, 18, false)) + "\r\n";
    }
    ok = WriteNamed(folder, "residuals.txt", text) && ok;
  }
  return ok;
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
    {"matrix",
     "data table: a matrix file (.fma) or a text file of numbers (--open), the editing, "
     "text and TeX commands; --save writes the matrix file, --texts the text windows",
     &MakeMatrix, &OpenMatrix, &SaveMatrix, &WriteMatrixTexts},
    {"onevar",
     "one-variable data window: numbers from a text file (--open, or --file with the text "
     "input 505) or a .fma, the View and Stats commands; --texts writes overall.txt, "
     "quantiles.txt, stemplot.txt, frequencies.txt of the reports shown and places.txt of "
     "the charts shown",
     nullptr, &OpenMatrix, &SaveMatrix, &WriteOneVarTexts, nullptr, kCmOneVarData},
    {"intlist",
     "integer-list window: --open FILE[:u32|:s32|:u64|:s64] reads a list (64-bit signed "
     "by default), then the View, Find, Sort (508, 501 for the direction) and Stats (525) "
     "commands; --save writes the list as text, --texts writes section.txt and summary.txt",
     nullptr, &OpenIntList, &SaveIntList, &WriteIntListTexts, nullptr, kCmIntegerLists},
    {"histogram",
     "histogram of the first column of --data: labels, cumulative view, normal and "
     "polygon overlays (Edit menu), number of groups (531)",
     &Make<HistogramView>, nullptr, nullptr, nullptr, &FromText<&LoadHistogram>, 0,
     &FromColumns<&LoadHistogram>},
    {"boxplot", "box plot, one box per column of --data (up to 10)", &Make<TBoxWin>, nullptr,
     nullptr, nullptr, &FromText<&LoadBoxes>, 0, &FromColumns<&LoadBoxes>},
    {"timeplot", "time plot, one series per column of --data (up to 8)", &Make<TTimWin>, nullptr,
     nullptr, nullptr, &FromText<&LoadSeries>, 0, &FromColumns<&LoadSeries>},
    {"piechart", "pie chart of the classes of the first column of --data", &Make<TPieWin>, nullptr,
     nullptr, nullptr, &FromText<&LoadPie>, 0, &FromColumns<&LoadPie>},
    {"anova",
     "box plots of the groups of a one-way analysis of variance, one group per column of "
     "--data; the report goes to stdout",
     &Make<AnovaBoxes>, nullptr, nullptr, nullptr, &FromText<&LoadAnova>, 0,
     &FromColumns<&LoadAnova>},
    {"anovaintervals",
     "confidence intervals of the group means of a one-way analysis of variance, one group "
     "per column of --data; the report goes to stdout",
     &Make<AnovaIntervals>, nullptr, nullptr, nullptr, &FromText<&LoadAnova>, 0,
     &FromColumns<&LoadAnova>},
    {"qqplot",
     "quantile-quantile plot: the quantiles of column 2 of --data against those of column 1, "
     "with its two data windows",
     nullptr, nullptr, nullptr, nullptr, &FromText<&LoadQuantilePlot>, kCmQuantileQuantile,
     &FromColumns<&LoadQuantilePlot>},
    {"normalplot", "normal probability plot of column 1 of --data, with its data window", nullptr,
     nullptr, nullptr, nullptr, &FromText<&LoadQuantilePlot>, kCmProbabilityPlot,
     &FromColumns<&LoadQuantilePlot>},
    {"binomial",
     "discrete: binomial distribution (623 parameters: p, n); --texts writes table.txt (620)",
     nullptr, nullptr, nullptr, &WriteDiscreteTexts, nullptr, 404},
    {"success",
     "discrete: trials up to the r-th success (623: p, r); --texts writes table.txt (620)", nullptr,
     nullptr, nullptr, &WriteDiscreteTexts, nullptr, 412},
    {"run",
     "discrete: trials up to the first run of r successes (623: p, r); --texts writes table.txt "
     "(620)",
     nullptr, nullptr, nullptr, &WriteDiscreteTexts, nullptr, 455},
    {"decay", "discrete: binomial decay (623: survival p, atoms); --texts writes table.txt (620)",
     nullptr, nullptr, nullptr, &WriteDiscreteTexts, nullptr, 438},
    {"poisson", "discrete: Poisson distribution (623: lambda); --texts writes table.txt (620)",
     nullptr, nullptr, nullptr, &WriteDiscreteTexts, nullptr, 409},
    {"dicesum", "discrete: sum of dice (623: faces, dice); --texts writes table.txt (620)", nullptr,
     nullptr, nullptr, &WriteDiscreteTexts, nullptr, 405},
    {"diceaverage", "discrete: average of dice (623: faces, dice); --texts writes table.txt (620)",
     nullptr, nullptr, nullptr, &WriteDiscreteTexts, nullptr, 442},
    {"repetition",
     "discrete: throw of the first repeated face (623: faces; 557 the repetition calculator); "
     "--texts writes table.txt (620)",
     nullptr, nullptr, nullptr, &WriteDiscreteTexts, nullptr, 413},
    {"values",
     "discrete: number of different faces in t throws, exact (623: faces, throws); --texts writes "
     "table.txt (620)",
     nullptr, nullptr, nullptr, &WriteDiscreteTexts, nullptr, 408},
    {"hypergeometric",
     "discrete: reds drawn from an urn (623: reds, blues, sample size); --texts writes table.txt "
     "(620)",
     nullptr, nullptr, nullptr, &WriteDiscreteTexts, nullptr, 406},
    {"matches",
     "discrete: matches between two shuffled decks (623: cards); --texts writes table.txt (620)",
     nullptr, nullptr, nullptr, &WriteDiscreteTexts, nullptr, 407},
    {"completeset",
     "discrete: draws until a complete set of prizes (623: prizes); --texts writes table.txt (620)",
     nullptr, nullptr, nullptr, &WriteDiscreteTexts, nullptr, 410},
    {"firstace",
     "discrete: position of the first ace (623: aces, deck size); --texts writes table.txt (620)",
     nullptr, nullptr, nullptr, &WriteDiscreteTexts, nullptr, 411},
    {"dice",
     "simulation: roll dice (k dice of n faces); --texts writes caption.txt and the result windows "
     "shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 418},
    {"cards",
     "simulation: deal cards (a hand of k from n); --texts writes caption.txt and the result "
     "windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 419},
    {"craps",
     "simulation: craps, one game per trial; --texts writes caption.txt and the result windows "
     "shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 420},
    {"baccarat",
     "simulation: baccarat, a shoe at the window's seed (697 one shoe, 698 many, 691 Table > "
     "One shoe, 692 Many shoes, 693 their number, 99 paste, 715..718 Stat 6..9, 523 and 682 "
     "run and interval frequencies, 689 track sequences, 696 dragon payoffs, 694 items); "
     "--texts writes caption.txt, the result windows shown (runs.txt, intervals.txt) and "
     "report.txt (the last Table report)",
     nullptr, nullptr, nullptr, &WriteBaccTexts, nullptr, 459},
    {"blackjack",
     "simulation: blackjack, rounds or a shoe at the window's seed (636 one round, 697 one shoe, "
     "698 many, 691 Table > One shoe, 692 Many shoes, 693 their number, 99 paste, 623 the table, "
     "523/682/683 the run, interval and hand-size frequencies); --texts writes caption.txt, the "
     "result windows shown, picture.txt and report.txt (the last Table report)",
     nullptr, nullptr, nullptr, &WriteJackTexts, nullptr, 423},
    {"candy", "simulation: candy sampling; --texts writes caption.txt and the result windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 421},
    {"coins", "simulation: coin flips; --texts writes caption.txt and the result windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 422},
    {"binsuccess",
     "simulation: wait for the r-th success; --texts writes caption.txt and the result windows "
     "shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 437},
    {"binrun",
     "simulation: wait for a run of r successes; --texts writes caption.txt and the result windows "
     "shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 454},
    {"binsequence",
     "simulation: wait for a sequence of successes and failures; --texts writes caption.txt and "
     "the result windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 457},
    {"binoverlap",
     "simulation: waiting times between overlapping runs; --texts writes caption.txt and the "
     "result windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 456},
    {"ruin",
     "simulation: gambler's ruin (623: p, stake, opponent's stake, win, loss, 271 banker; 690 "
     "max games); --texts writes caption.txt and the result windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 428},
    {"walk",
     "simulation: random walk (623: p, length; 710..714 final, minimum, maximum, times ahead, "
     "returns; 643 dots, 644 fit walk, 320 ticks); --texts writes caption.txt and the result "
     "windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 445},
    {"spinners",
     "simulation: three spinners (623 the spinner dialog: 292 value, 293 spinner, 294 weight, "
     "1 keep changes; 710..716 L, M, R value, L beats M, M beats R, R beats L, all spin); "
     "--texts writes caption.txt and the result windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 429},
    {"simfirstace",
     "simulation: position of the first ace (623: aces, deck size); --texts writes caption.txt "
     "and the result windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 435},
    {"simdecay",
     "simulation: generations of a binomial decay (623: survival p, atoms); --texts writes "
     "caption.txt and the result windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 439},
    {"simrepeat",
     "simulation: draws from 1..N until a repeat (623: N); --texts writes caption.txt and the "
     "result windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 440},
    {"simcompleteset",
     "simulation: draws until all N prizes were seen (623: N); --texts writes caption.txt and "
     "the result windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 441},
    {"records",
     "simulation: records of a uniform sequence (623: length; 710 records, 711 last position); "
     "--texts writes caption.txt and the result windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 444},
    {"darts",
     "simulation: darts at a target in a square (623: radius, side or, after 631 Normal, std "
     "dev; 647 aim); --texts writes caption.txt and the result windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 424},
    {"pennies",
     "simulation: pennies on a floor of squares (623: radius, side); --texts writes caption.txt "
     "and the result windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 425},
    {"needles",
     "simulation: Buffon's needles on parallel rules (623: length, spacing); --texts writes "
     "caption.txt and the result windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 426},
    {"needlegrid",
     "simulation: needles on rules in both directions (623: length, spacing); --texts writes "
     "caption.txt and the result windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 427},
    {"sumintegers",
     "simulation: integer terms 1..m added until they reach a target (623: target, max random); "
     "--texts writes caption.txt and the result windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 431},
    {"sumreals",
     "simulation: real terms on (0, m) added until they reach a target (623: target, max "
     "random); --texts writes caption.txt and the result windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 430},
    {"permutations",
     "simulation: random permutations of 1..n (623: n; 710 cycles of length k, 711 number of "
     "cycles, 712 longest cycle; 683 cycle lengths); --texts writes caption.txt and the result "
     "windows shown (runs.txt: the cycle lengths)",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 436},
    {"corrdemo",
     "demonstration: correlation (--data: points \"x y\" a line; 615 refresh, 563 r, 654 "
     "centroid, 656 regression line, 657 its equation); --texts writes caption.txt and texts.txt",
     nullptr, nullptr, nullptr, &WritePointDemoTexts, &LoadPointDemo, 433},
    {"lsqdemo",
     "demonstration: least squares (--data: points \"x y\" a line and \"handles ax ay bx by\"; "
     "655 the line's equation); --texts writes caption.txt and texts.txt",
     nullptr, nullptr, nullptr, &WritePointDemoTexts, &LoadPointDemo, 432},
    {"cidemo",
     "demonstration: confidence intervals (--data: level, sample size, intervals [, seed]; 637 "
     "test, 636 add one, 356 clear, 611 width); --texts writes caption.txt and coverage.txt",
     nullptr, nullptr, nullptr, &WriteCIntTexts, &LoadCInt, 434},
    {"penney", "simulation: Penney-Ante; --texts writes caption.txt and the result windows shown",
     nullptr, nullptr, nullptr, &WriteSimTexts, nullptr, 458},
    {"multivar",
     "multi-variable data window: a matrix file (.fma) or a text file of numbers (--open), "
     "the editing commands, 2D plots A..M (801..813, SCAT2 dialog: --set 295=x --set 296=y, "
     "296 once per vertical column), convert to univariate (850); --save writes the matrix "
     "file with its plots, --texts the text report, each plot's centroid-<letter>.txt and "
     "places.txt of the plots shown",
     nullptr, &OpenMatrix, &SaveMatrix, &WriteBivTexts, nullptr, kCmMultiVarData},
    {"scatter2",
     "2-D scatter plot of --data: column 1 across, each further column (up to 8) a plot; "
     "inventory 600, swap axes 577, centroid 654 and its coordinates 658, r 563, zoom, shift, "
     "see point 860, prediction 651, interpolation 574; --texts writes centroid.txt, "
     "prediction.txt, interpolation.txt and functions.txt",
     &MakeScatter2, nullptr, nullptr, &WriteScatterTexts, &LoadScatter2},
    {"scatter3",
     "3-D scatter plot of --data: columns 1 and 2 explanatory, each further column (up to 8) "
     "the response of a plot; terms 854 (TERMS: --set 27N=1 per term), surface 855, residuals "
     "570, box 547, coordinates 596, hide 856, transparent 859, rotate 602/609/608/607, "
     "observer 604/606/605/603 (OBS), zoom 106/107, text equation 853, residuals 573, "
     "interpolation 574; --texts writes equation.txt, residuals.txt and interpolation.txt",
     &MakeScatter3, nullptr, nullptr, &WriteScatter3Texts, &LoadScatter3},
    {"normal",
     "normal distribution window: Calc > Probabilities (579), Quantiles (524), Table (620), "
     "Range (622), the Z tests (660-663) and intervals (664-667); --texts writes summary.txt, "
     "table.txt, sample<k>.txt of the sample windows and intervals-<dialog>.txt of the "
     "interval windows shown",
     nullptr, nullptr, nullptr, &WriteContTexts, nullptr, 414},
    {"normaldemo",
     "normal-sample demonstration: the population curve and the curve of the mean of n "
     "(Parameters 623)",
     nullptr, nullptr, nullptr, &WriteContTexts, nullptr, 443},
    {"student",
     "Student t distribution window: Parameter (623), Calc > Probabilities (579), Table (620), "
     "Range (622), the t tests (660-662) and intervals (664-666); --texts writes summary.txt, "
     "table.txt, sample<k>.txt and intervals-<dialog>.txt of the windows shown",
     nullptr, nullptr, nullptr, &WriteContTexts, nullptr, 415},
    {"chisquare",
     "chi-square distribution window: Parameter (623), Calc > Probabilities (579), Analysis "
     "(640), the test of a variance (660) and the interval for a variance (661), Table (620), "
     "Range (622); --texts writes summary.txt, table.txt, sample<k>.txt and "
     "intervals-<dialog>.txt of the windows shown",
     nullptr, nullptr, nullptr, &WriteContTexts, nullptr, 416},
    {"fdist",
     "F distribution window: Parameters (623), Calc > Probabilities (579), One-way ANOVA "
     "(653), the F test (660), Table (620), Range (622); --texts writes summary.txt, "
     "table.txt, sample<k>.txt and intervals-<dialog>.txt of the windows shown",
     nullptr, nullptr, nullptr, &WriteContTexts, nullptr, 417},
};

// The names of the "menuN" kinds, which the kinds keep pointers to.
std::vector<std::string>& MenuKindNames() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

std::span<const WinrunKind> WinrunKinds() {
  static const std::vector<WinrunKind> kinds = [] {
    std::vector<WinrunKind> all(std::begin(kKinds), std::end(kKinds));
    std::vector<int> extra;
    for (const MainMenuRow& row : MainMenuRows()) {
      if (!row.factory) continue;
      bool named = false;
      for (const WinrunKind& k : kKinds) named = named || k.menuCommand == row.command;
      if (!named) extra.push_back(row.command);
    }
    std::vector<std::string>& names = MenuKindNames();
    names.reserve(extra.size());
    for (int command : extra) {
      names.push_back("menu" + std::to_string(command));
      WinrunKind k{names.back().c_str(), "the window of this main-menu command", nullptr};
      k.menuCommand = command;
      all.push_back(k);
    }
    return all;
  }();
  return kinds;
}

ui::Window* MakeKindWindow(const WinrunKind& kind) {
  if (kind.make) return kind.make();
  NewWindowSettings settings;
  settings.readSettings = false;
  settings.plotNumber = 1;
  MenuWindowFactory factory = nullptr;
  int argument = 0;
  if (kind.menuCommand == kCmOneVarData) {
    factory = SpecialWindowMakers().oneVariable;
  } else if (kind.menuCommand == kCmMultiVarData) {
    factory = SpecialWindowMakers().multiVariable;
  } else if (kind.menuCommand == kCmIntegerLists) {
    factory = SpecialWindowMakers().integerLists;
  } else if (const MainMenuRow* row = FindMainMenuRow(kind.menuCommand)) {
    factory = row->factory;
    argument = row->argument;
  }
  TFileMsgWin* made = factory ? factory("winrun", argument, settings) : nullptr;
  if (auto* w = dynamic_cast<TZELWin*>(made)) {
    // A harness window never reads or writes the user's settings files.
    w->readFlag = false;
    w->writeFlag = false;
  }
  return made;
}

bool IsResultName(const std::string& name) {
  return name == "statistics" || name == "runs" || name == "intervals" || name == "sizes";
}

ui::Window* ShownResultWindow(ui::Window* w, const std::string& name) {
  auto* sim = dynamic_cast<TSimWin*>(w);
  if (!sim) return nullptr;
  TStatWin* table = nullptr;
  if (name == "statistics") table = sim->StatWindow;
  if (name == "runs") table = sim->RunFreqWindow;
  if (name == "intervals") {
    if (auto* jack = dynamic_cast<TJackWin*>(w)) table = jack->IntervalFreqWindow;
    if (auto* bacc = dynamic_cast<TBaccWin*>(w)) table = bacc->IntervalFreqWindow;
  }
  if (name == "sizes")
    if (auto* jack = dynamic_cast<TJackWin*>(w)) table = jack->SizeFreqWindow;
  return table && table->IsCreated() && table->IsVisible() ? table : nullptr;
}
