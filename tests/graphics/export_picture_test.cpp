// One picture with every primitive, drawn by the window on its bitmap and
// written as EPS and SVG; the files must pass the programs that read them
// and render like the window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "export/epssink.h"
#include "export/svgsink.h"
#include "graph_window.h"
#include "graphics/emf_dc.h"
#include "graphics/picture_sink_dc.h"
#include "graphics/tzelwinm.h"
#include "platform/bitmap.h"
#include "platform/screen.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace export_picture_test {

namespace {

namespace fs = std::filesystem;

// A window whose picture covers the primitives: the coordinate system with
// pi labels and a polar grid, lines of every pen style, every marker,
// arcs, filled sectors, circles, rectangles and turned texts with
// PostScript and XML markup characters and bytes above 127; over it the
// user's layers: a pasted picture and an annotation text.
class PictureWin : public TZELWinm {
 public:
  PictureWin() : TZELWinm(nullptr, "picture") {}
  int AdjustTicks() override {
    const WorldRect& r = worldWindow;
    TickIndexOf(r.xmin, tickOrigin.x, tickInterval.x, xFirstTick);
    TickIndexOf(r.xmax, tickOrigin.x, tickInterval.x, xLastTick);
    TickIndexOf(r.ymin, tickOrigin.y, tickInterval.y, yFirstTick);
    TickIndexOf(r.ymax, tickOrigin.y, tickInterval.y, yLastTick);
    return 0;
  }
  bool DrawEpsPage(ui::DC& dc, int) override {
    Picture(dc);
    return true;
  }
  bool DrawSvgPage(ui::DC& dc, int) override {
    Picture(dc);
    return true;
  }

  void Picture(ui::DC& dc) {
    const bool eps = epsExport && exportSink;
    const bool svg = svgExport && exportSink;
    if (eps || svg) {
      ExportBackground();
    } else {
      dc.FillRect({0, 0, drawWidth, drawHeight}, ui::Brush::SolidOf(RoleColor(kRoleBackground)));
    }
    DrawAxesAndGrid(dc);

    auto pixels = [this](std::span<const Point2> pts) {
      std::vector<ui::Point> out;
      for (const Point2& p : pts)
        out.push_back({RoundToInt(WorldToPixelXReal(p.x)), RoundToInt(WorldToPixelYReal(p.y))});
      return out;
    };

    // Lines in the five pen styles.
    for (int style = 0; style < 5; ++style) {
      const PenSpec spec{static_cast<std::int16_t>(2 + style), 1, static_cast<std::int16_t>(style)};
      const Point2 a{-5.8L, 3.6L - 0.35L * style};
      const Point2 b{-2.2L, 3.6L - 0.35L * style};
      if (svg) {
        SvgLine(a, b, spec, style);
      } else if (eps) {
        EpsLine(a, b, spec, style);
      } else {
        const ui::Pen old = dc.SelectPen(MakeStylePen(spec, style));
        LineWorld(dc, a, b, false);
        dc.SelectPen(old);
      }
    }

    // Every marker, with the EPS kinds where they differ from the screen.
    for (int kind = 0; kind <= 12; ++kind) {
      const Point2 p{-5.6L + 0.55L * kind, -3.9L};
      const ColorRef c = PaletteColor(1 + kind % 6);
      if (svg) {
        exportSink->SvgMarkerWorld(p, kind, 5, c);
      } else if (eps) {
        if (kind == kMarkSquare) {
          const Real dx = 5 * unitsPerPixel.x;
          const Real dy = 5 * unitsPerPixel.y;
          exportSink->EpsRect({p.x - dx, p.y + dy}, {p.x + dx, p.y - dy}, true, c, 1, c, 0, false);
        } else {
          exportSink->EpsMarker(p, kind == kMarkPlusInSquare ? 7 : kind, 5, c);
        }
      } else {
        const ui::Pen oldPen = dc.SelectPen({c, 1, ui::PenStyle::Solid});
        const ui::Brush oldBrush = dc.SelectBrush(ui::Brush::SolidOf(c));
        DrawMarkerWorld(dc, p, kind, 5);
        dc.SelectPen(oldPen);
        dc.SelectBrush(oldBrush);
      }
    }

    // Arcs.
    const PenSpec arcPen{4, 2, 0};
    const Point2 arcCentre{3.5L, 2.5L};
    for (const Real r : {0.6L, 0.9L}) {
      if (svg) {
        exportSink->SvgArc(arcCentre, r, 0.3L, 2.5L + r, arcPen, 0);
      } else if (eps) {
        exportSink->EpsArc(arcCentre, r, 0.3L, 2.5L + r, arcPen, 0);
      } else {
        const ui::Pen old = dc.SelectPen(MakeStylePen(arcPen, 0));
        ArcWorld(dc, arcCentre, r, 0.3L, 2.5L + r);
        dc.SelectPen(old);
      }
    }

    // Filled sectors as polygons of their arc points.
    const Point2 sc{3.4L, -1.6L};
    Real start = 0;
    for (int k = 0; k < 3; ++k) {
      const Real sweep = 1.2L + 0.6L * k;
      std::vector<Point2> pts{sc};
      for (int i = 0; i <= 24; ++i) {
        const Real a = start + sweep * i / 24;
        pts.push_back({sc.x + 1.3L * std::cos(a), sc.y + 1.3L * std::sin(a)});
      }
      start += sweep;
      const ColorRef fill = PaletteColor(2 + k);
      const ColorRef line = PaletteColor(0);
      if (svg) {
        exportSink->SvgPolygon(pixels(pts), false, fill, 1, line);
      } else if (eps) {
        exportSink->EpsPolygon(pts, false, fill, 1, line);
      } else {
        const ui::Pen oldPen = dc.SelectPen({line, 1, ui::PenStyle::Solid});
        const ui::Brush oldBrush = dc.SelectBrush(ui::Brush::SolidOf(fill));
        dc.Polygon(pixels(pts));
        dc.SelectPen(oldPen);
        dc.SelectBrush(oldBrush);
      }
    }

    // A circle filled and outlined, and a rectangle.
    const ColorRef fill = PaletteColor(6);
    const ColorRef line = PaletteColor(1);
    const ui::Point cc{WorldToPixelX(-3.5L), WorldToPixelY(0.8L)};
    const int cr = 24;
    const ui::Rect box{WorldToPixelX(0.6L), WorldToPixelY(3.7L), WorldToPixelX(2.2L),
                       WorldToPixelY(2.6L)};
    if (svg) {
      exportSink->SvgCircle(cc, cr, &fill, &line, 2, 0);
      exportSink->SvgRect(box.left, box.top, box.right - box.left, box.bottom - box.top, false,
                          fill, 1, line, 0, 0, 0);
    } else if (eps) {
      exportSink->EpsCirclePixels(cc, cr, 2, &fill, &line, false);
      exportSink->EpsRectPixels(box.left, box.top, box.right - box.left, box.bottom - box.top,
                                false, fill, 1, line, 0, false);
    } else {
      const ui::Pen oldPen = dc.SelectPen({line, 2, ui::PenStyle::Solid});
      const ui::Brush oldBrush = dc.SelectBrush(ui::Brush::SolidOf(fill));
      dc.Ellipse(cc.x - cr, cc.y - cr, cc.x + cr + 1, cc.y + cr + 1);
      dc.SelectPen({line, 1, ui::PenStyle::Solid});
      dc.Rectangle(box.left, box.top, box.right, box.bottom);
      dc.SelectPen(oldPen);
      dc.SelectBrush(oldBrush);
    }

    // Texts at three angles.
    const std::string texts[3] = {"f(x) = \\a & <b> \x96\xB0\xE9\xFC\xC4\xDF", "( ) \\ & < >",
                                  "\xA9\x80\xE0\xF1"};
    const int angles[3] = {0, 900, 450};
    const ui::Point at[3] = {{WorldToPixelX(-5.6L), WorldToPixelY(1.9L)},
                             {WorldToPixelX(-1.6L), WorldToPixelY(-0.2L)},
                             {WorldToPixelX(-5.2L), WorldToPixelY(-1.2L)}};
    for (int i = 0; i < 3; ++i) {
      fontSlots.logFont[kTextSlot].escapement = angles[i];
      const ColorRef c = PaletteColor(i == 1 ? 4 : 0);
      const ui::Font old = dc.SelectFont(SlotFont(kTextSlot));
      dc.SetTextAlign(ui::HAlign::Left, ui::VAlign::Top);
      dc.SetBkMode(ui::BkMode::Transparent);
      dc.SetTextColor(c);
      PutText(dc, at[i].x, at[i].y, texts[i], c, kTextSlot, 1, -1, nullptr, false);
      dc.SelectFont(old);
    }
    fontSlots.logFont[kTextSlot].escapement = 0;

    DrawTickLabels(dc);
  }

  static constexpr int kTextSlot = 6;
};

// The pasted picture: a teal panel with a dark blue border, a red
// diagonal and a caption.
constexpr ui::Color kPanel = ui::Rgb(0, 190, 190);
constexpr ui::Color kNoteColor = ui::Rgb(230, 0, 230);

std::vector<std::uint8_t> PastedPicture() {
  const ui::Size px{80, 40};
  emf::EmfDC dc(px, {2000, 1000}, "pasted", ui::ScreenDeviceCaps());
  dc.SelectPen({ui::Rgb(0, 0, 120), 2, ui::PenStyle::Solid});
  dc.SelectBrush(ui::Brush::SolidOf(kPanel));
  dc.Rectangle(0, 0, px.cx, px.cy);
  dc.SelectPen({ui::Rgb(220, 0, 0), 2, ui::PenStyle::Solid});
  dc.MoveTo(4, 36);
  dc.LineTo(76, 4);
  dc.SetBkMode(ui::BkMode::Transparent);
  dc.SetTextColor(ui::kBlack);
  dc.SetTextAlign(ui::HAlign::Left, ui::VAlign::Top);
  dc.TextOut(6, 4, "pic");
  return dc.Finish();
}

// Pixels of bitmap m inside r within 60 of colour c in every component.
int CountNear(const ui::Bitmap& m, const ui::Rect& r, ui::Color c) {
  int n = 0;
  for (int y = std::max(0, r.top); y < std::min(m.Height(), r.bottom); ++y)
    for (int x = std::max(0, r.left); x < std::min(m.Width(), r.right); ++x) {
      const ui::Color p = m.GetPixel(x, y);
      n += std::abs(ui::RedOf(p) - ui::RedOf(c)) < 60 &&
           std::abs(ui::GreenOf(p) - ui::GreenOf(c)) < 60 &&
           std::abs(ui::BlueOf(p) - ui::BlueOf(c)) < 60;
    }
  return n;
}

struct Picture {
  Picture() : w(480, 360, win = new PictureWin) {
    w->SetView(0, 0, 6, 4.5L, true);
    w->axesOn = true;
    w->arrowsOn = true;
    w->ticksOn = true;
    w->xPi = true;
    w->tickInterval = {Pi / 2, 1};
    w->gridFlags = kGridPolar | 15;
    w->polarSectors = 12;
    w->scaleFlags = kScaleX | kScaleY;
    w->colorRoles[kRoleGridlines] = 21;
    w->labelPlaces = {1, 1};
    w->printSpecs.frameImage = true;
    LogFont& f = w->fontSlots.logFont[PictureWin::kTextSlot];
    f.SetFace("Arial");
    f.pitchAndFamily = 0x22;
    w->fontSlots.pointSize[PictureWin::kTextSlot] = 11;
    f.height = -15;

    std::optional<PictureItem> item = MakePicture(PastedPicture());
    if (item) {
      item->transparent = false;
      item->place = {0.4L, 2.4L, -3.3L, -2.3L};
      win->pictures.push_back(std::move(*item));
    }
    TextItem note;
    win->InitText(note, {WorldToPixel(0.5L, true), WorldToPixel(1.2L, false)}, 0, 4);
    note.SetText("Note");
    note.font.SetFace("Arial");
    note.font.height = -20;
    note.font.weight = 700;
    note.size = 15;
    note.color = ui::PlainColor(kNoteColor);
    note.transparent = 1;
    win->texts.push_back(note);
  }
  int WorldToPixel(Real v, bool x) const { return x ? w->WorldToPixelX(v) : w->WorldToPixelY(v); }
  // Where the user's layers lie, in pixels.
  ui::Rect PictureBox() const { return win->PictureBox(win->pictures.at(0)); }
  ui::Rect NoteBox() const {
    const int x = WorldToPixel(0.5L, true), y = WorldToPixel(1.2L, false);
    return {x, y, x + 60, y + 24};
  }
  ui::Bitmap Screen() {
    ui::Bitmap b(w->drawWidth, w->drawHeight);
    ui::BitmapDC dc(b);
    win->Picture(dc);
    win->DrawUserLayers(dc);
    // The frame asked for, as a print or a copy of the picture shows it.
    win->DrawFrame(dc);
    return b;
  }
  // The rendered file shows the pasted picture and the text where the
  // window does.
  void ExpectLayers(const ui::Bitmap& rendered) {
    const ui::Rect box = PictureBox();
    ASSERT_FALSE(box.IsEmpty());
    const int area = box.Width() * box.Height();
    EXPECT_GT(CountNear(rendered, box, kPanel), area / 3);
    EXPECT_GT(CountNear(rendered, box, ui::Rgb(220, 0, 0)), 20);
    EXPECT_GT(CountNear(rendered, NoteBox(), kNoteColor), 30);
  }
  std::string Eps() {
    std::string body;
    EpsSink sink(win->exportView, body);
    w->MakeEpsHeader(1);
    ui::Bitmap scratch(w->drawWidth, w->drawHeight);
    ui::BitmapDC dc(scratch);
    win->exportSink = &sink;
    win->epsExport = true;
    win->DrawEpsPageWithLayers(dc, 0);
    win->epsExport = false;
    win->exportSink = nullptr;
    return w->epsHeader + body + w->epsFooter;
  }
  std::string Svg() {
    std::string body;
    SvgSink sink(win->exportView, body);
    w->MakeSvgHeader(1, w->drawWidth, w->drawHeight);
    ui::Bitmap scratch(w->drawWidth, w->drawHeight);
    ui::BitmapDC dc(scratch);
    win->exportSink = &sink;
    win->svgExport = true;
    win->DrawSvgPageWithLayers(dc, 0);
    win->svgExport = false;
    win->exportSink = nullptr;
    return w->svgHeader + body + w->svgFooter;
  }
  PictureWin* win = nullptr;
  GraphWindow w;
};

struct Files {
  Files() {
    dir = fs::temp_directory_path() / ("mv_picture_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  ~Files() {
    if (!std::getenv("MORVANTA_KEEP_EXPORTS")) fs::remove_all(dir);
  }
  fs::path Write(const std::string& name, const std::string& bytes) const {
    const fs::path p = dir / name;
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    return p;
  }
  // Exit code and the output of both streams.
  std::pair<int, std::string> Run(const std::string& command) const {
    const fs::path log = dir / "run.log";
    const int rc = std::system((command + " >" + log.string() + " 2>&1").c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return {rc, text.str()};
  }
  fs::path dir;
};

// The share of the pixels of either picture that find no pixel of nearly
// the same colour within two pixels in the other: lines one pixel apart and
// antialiased edges match, a missing, misplaced or wrongly coloured element
// does not. Text differs most, since the readers' fonts are not the window's.
double Mismatch(const ui::Bitmap& a, const ui::Bitmap& b) {
  const int w = std::min(a.Width(), b.Width());
  const int h = std::min(a.Height(), b.Height());
  auto near = [](ui::Color p, ui::Color q) {
    return std::abs(ui::RedOf(p) - ui::RedOf(q)) < 100 &&
           std::abs(ui::GreenOf(p) - ui::GreenOf(q)) < 100 &&
           std::abs(ui::BlueOf(p) - ui::BlueOf(q)) < 100;
  };
  auto unmatched = [&](const ui::Bitmap& from, const ui::Bitmap& in) {
    std::size_t n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const ui::Color c = from.GetPixel(x, y);
        bool found = false;
        for (int dy = -2; dy <= 2 && !found; ++dy)
          for (int dx = -2; dx <= 2 && !found; ++dx)
            found = x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h &&
                    near(c, in.GetPixel(x + dx, y + dy));
        n += !found;
      }
    return n;
  };
  return static_cast<double>(unmatched(a, b) + unmatched(b, a)) / (2.0 * w * h);
}

// The share of a picture's pixels that are not the background.
double Ink(const ui::Bitmap& m) {
  std::size_t n = 0;
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x) n += m.GetPixel(x, y) != ui::kWhite;
  return static_cast<double>(n) / (m.Width() * m.Height());
}

// The most unmatched pixels an export may have. On this picture Ghostscript
// leaves 0.31% and rsvg-convert 0.12% (substituted fonts, antialiased
// edges); leaving out the axes alone gives 0.59% and 0.41%.
constexpr double kEpsTolerance = 0.005;
constexpr double kSvgTolerance = 0.003;

const std::string kGs = "gs -q -dSAFER -dBATCH -dNOPAUSE ";

// The box Ghostscript finds inked lies inside the one the EPS declares. The
// bbox device measures on a grid of its own, so a background that fills the
// page up to its edge reads a hair beyond it.
void ExpectInkInsideDeclaredBox(const Files& files, const fs::path& eps, const Picture& pic) {
  const auto [rc, bbox] = files.Run(kGs + "-sDEVICE=bbox " + eps.string());
  ASSERT_EQ(rc, 0) << bbox;
  double x0 = -1, y0 = -1, x1 = -1, y1 = -1;
  const auto at = bbox.find("%%HiResBoundingBox:");
  ASSERT_NE(at, std::string::npos) << bbox;
  ASSERT_EQ(
      std::sscanf(bbox.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &x0, &y0, &x1, &y1),
      4);
  constexpr double kGrid = 0.05;
  EXPECT_GE(x0, -kGrid);
  EXPECT_GE(y0, -kGrid);
  EXPECT_LE(x1, static_cast<double>(pic.w->epsWidthPt) + kGrid);
  EXPECT_LE(y1, static_cast<double>(pic.w->epsHeightPt) + kGrid);
}

TEST(ExportPicture, EpsPassesGhostscriptAndLooksLikeTheWindow) {
  Picture pic;
  Files files;
  const std::string eps = pic.Eps();
  const fs::path file = files.Write("picture.eps", eps);
  const std::string& gs = kGs;

  const auto [rc, log] = files.Run(gs + "-sDEVICE=nullpage " + file.string());
  EXPECT_EQ(rc, 0) << log;
  EXPECT_EQ(log.find("Error"), std::string::npos) << log;
  ExpectInkInsideDeclaredBox(files, file, pic);
  if (HasFatalFailure()) return;

  const fs::path png = files.dir / "eps.png";
  const auto [prc, plog] =
      files.Run(gs + "-sDEVICE=png16m -r96 -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -g" +
                std::to_string(pic.w->drawWidth) + "x" + std::to_string(pic.w->drawHeight) +
                " -sOutputFile=" + png.string() + " " + file.string());
  ASSERT_EQ(prc, 0) << plog;
  ui::Bitmap rendered;
  ASSERT_TRUE(rendered.Load(png.string()));
  const ui::Bitmap screen = pic.Screen();
  if (std::getenv("MORVANTA_KEEP_EXPORTS")) screen.Save((files.dir / "screen.png").string());
  EXPECT_GT(Ink(screen), 0.05);
  pic.ExpectLayers(screen);
  pic.ExpectLayers(rendered);
  EXPECT_LT(Mismatch(screen, rendered), kEpsTolerance) << files.dir;
}

TEST(ExportPicture, SvgIsWellFormedAndRendersLikeTheWindow) {
  Picture pic;
  Files files;
  const std::string svg = pic.Svg();
  const fs::path file = files.Write("picture.svg", svg);
  const auto [rc, log] = files.Run("xmllint --noout " + file.string());
  EXPECT_EQ(rc, 0) << log;
  EXPECT_EQ(log, "");

  const fs::path png = files.dir / "svg.png";
  const auto [prc, plog] =
      files.Run("rsvg-convert -b white -o " + png.string() + " " + file.string());
  ASSERT_EQ(prc, 0) << plog;
  ui::Bitmap rendered;
  ASSERT_TRUE(rendered.Load(png.string()));
  EXPECT_EQ(rendered.Width(), pic.w->drawWidth);
  EXPECT_EQ(rendered.Height(), pic.w->drawHeight);
  const ui::Bitmap screen = pic.Screen();
  pic.ExpectLayers(rendered);
  EXPECT_LT(Mismatch(screen, rendered), kSvgTolerance) << files.dir;
}

// Texts with every byte, hatched fills and a damaged-looking title still
// give a file that XML readers accept.
TEST(ExportPicture, SvgStaysWellFormedWhateverTheTextsHold) {
  Picture pic;
  Files files;
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  pic.w->svgTitle = all;
  std::string body;
  SvgSink sink(pic.win->exportView, body);
  pic.w->MakeSvgHeader(1, 100, 100);
  for (int slot : {0, 1, 6}) sink.SvgText({10, 50}, all, 0, slot, 1, 1, nullptr);
  const ui::Point tri[3] = {{0, 0}, {50, 0}, {0, 50}};
  for (int hatch = 1; hatch <= 7; ++hatch) sink.SvgPolygonHatch(tri, false, 0xFF, 1, 0, hatch);
  // The shapes the picture leaves out: every marker, rounded and hatched
  // rectangles, the circle forms and dashed arcs.
  for (int kind = 0; kind <= 14; ++kind) sink.SvgMarker({20 + 5 * kind, 20}, kind, 3, 0xFF0000);
  sink.SvgRect(5, 60, 40, 30, false, 0xFF, 2, 0, 6, 6, 4);
  sink.SvgRect(50, 60, 40, 30, true, 0xFF, -1, 0, 0, 0, 0);
  const ColorRef c = 0x00FF00;
  sink.SvgCircle({70, 70}, 10, &c, nullptr, 1, 2);
  sink.SvgCircle({70, 70}, 12, nullptr, &c, 3, 0);
  for (int style = 0; style < 6; ++style)
    sink.SvgArc({0, 0}, 1 + style * 0.3L, -1, 5.5L, PenSpec{4, 1, 0}, style);
  const fs::path file = files.Write("bytes.svg", pic.w->svgHeader + body + pic.w->svgFooter);
  const auto [rc, log] = files.Run("xmllint --noout " + file.string());
  EXPECT_EQ(rc, 0) << log;
  const auto [rrc, rlog] =
      files.Run("rsvg-convert -o " + (files.dir / "b.png").string() + " " + file.string());
  EXPECT_EQ(rrc, 0) << rlog;
}

// Every byte in a text, in every kind of font, and every further shape leave
// Ghostscript content.
TEST(ExportPicture, EpsTextsWithEveryByteAndEveryShapeRunCleanly) {
  Picture pic;
  Files files;
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  std::string body;
  EpsSink sink(pic.win->exportView, body);
  pic.w->epsCreator = all;
  pic.w->MakeEpsHeader(1);
  const ColorRef back = 0xFFFF00;
  for (int slot = 0; slot < kFontSlotCount; ++slot)
    sink.EpsText({10, 100}, all, 0, slot, 1, 1, slot % 2 ? &back : nullptr);
  sink.EpsComment(all);
  // The shapes the picture leaves out: every marker, rounded and dotted
  // rectangles, the circle forms with dots, and dashed arcs.
  for (int kind = 0; kind <= 14; ++kind) sink.EpsMarker({-5 + 0.5L * kind, 3}, kind, 3, 0xFF);
  sink.EpsRect({-5, -1}, {-2, -3}, false, 0xFF, 2, 0, 0.5L, false);
  sink.EpsRect({-1, -1}, {2, -3}, false, 0xFF, 1, 0, 0, true);
  sink.EpsRectPixels(300, 250, 60, 40, true, 0, 1, 0xFF, 8, false);
  const ColorRef c = 0x00FF00;
  sink.EpsCircleColors({3, 1}, 1, 1, &c, &back, true);
  sink.EpsCircleColors({3, 1}, 0.5L, 1, &c, nullptr, true);
  sink.EpsCirclePixels({100, 100}, 10, 2, nullptr, &c, false);
  sink.EpsCircle({0, 0}, 0.3L, c, true);
  for (int style = 0; style < 6; ++style)
    sink.EpsArc({0, 0}, 1 + style * 0.3L, -1, 5.5L, PenSpec{4, 1, 0}, style);
  sink.EpsLineColor({-6, -6}, {1e30L, 1e30L}, ColorPen{0, 2, 3});
  const Point2 open[3] = {{0, 0}, {1, 2}, {2, 0}};
  sink.EpsStrokePolyline(open, 0, 1);
  const fs::path file = files.Write("bytes.eps", pic.w->epsHeader + body + pic.w->epsFooter);
  const auto [rc, log] = files.Run(kGs + "-sDEVICE=nullpage " + file.string());
  EXPECT_EQ(rc, 0) << log;
  EXPECT_EQ(log.find("Error"), std::string::npos) << log;
}

// An image inside a pasted picture reaches both files in its place, the
// right way up, and the EPS keeps it inside the drawing when it hangs over.
TEST(ExportPicture, PictureImagesKeepTheirPlaceAndOrientation) {
  Picture pic;
  Files files;
  // Quadrants of 4 x 4 pixels: a reader's smoothing blends only their edges.
  ui::Bitmap image(8, 8);
  const ui::Color colours[4] = {ui::Rgb(255, 0, 0), ui::Rgb(0, 160, 0), ui::Rgb(0, 0, 255),
                                ui::Rgb(230, 200, 0)};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) image.SetPixel(x, y, colours[x / 4 + 2 * (y / 4)]);
  const ui::Rect box{100, 60, 200, 160};
  const ui::Rect over{440, 300, 560, 420};
  auto expectQuadrants = [&](const ui::Bitmap& m, const char* what) {
    for (int i = 0; i < 4; ++i) {
      const ui::Rect q{box.left + 50 * (i % 2) + 10, box.top + 50 * (i / 2) + 10,
                       box.left + 50 * (i % 2) + 40, box.top + 50 * (i / 2) + 40};
      EXPECT_EQ(CountNear(m, q, colours[i]), 900) << what << " " << i;
    }
  };

  std::string eps;
  EpsSink epsSink(pic.win->exportView, eps);
  pic.w->MakeEpsHeader(1);
  epsSink.PictureImage(box, ExportImageOf(image));
  epsSink.PictureImage(over, ExportImageOf(image));
  const fs::path epsFile = files.Write("image.eps", pic.w->epsHeader + eps + pic.w->epsFooter);
  const std::string& gs = kGs;
  ExpectInkInsideDeclaredBox(files, epsFile, pic);
  if (HasFatalFailure()) return;
  const fs::path epsPng = files.dir / "image-eps.png";
  const auto [erc, elog] =
      files.Run(gs + "-sDEVICE=png16m -r96 -g" + std::to_string(pic.w->drawWidth) + "x" +
                std::to_string(pic.w->drawHeight) + " -sOutputFile=" + epsPng.string() + " " +
                epsFile.string());
  ASSERT_EQ(erc, 0) << elog;
  EXPECT_EQ(elog.find("Error"), std::string::npos) << elog;
  ui::Bitmap fromEps;
  ASSERT_TRUE(fromEps.Load(epsPng.string()));
  expectQuadrants(fromEps, "eps");

  std::string svg;
  SvgSink svgSink(pic.win->exportView, svg);
  pic.w->MakeSvgHeader(1, pic.w->drawWidth, pic.w->drawHeight);
  svgSink.PictureImage(box, ExportImageOf(image));
  const fs::path svgFile = files.Write("image.svg", pic.w->svgHeader + svg + pic.w->svgFooter);
  const auto [xrc, xlog] = files.Run("xmllint --noout " + svgFile.string());
  EXPECT_EQ(xrc, 0) << xlog;
  const fs::path svgPng = files.dir / "image-svg.png";
  const auto [src, slog] =
      files.Run("rsvg-convert -b white -o " + svgPng.string() + " " + svgFile.string());
  ASSERT_EQ(src, 0) << slog;
  ui::Bitmap fromSvg;
  ASSERT_TRUE(fromSvg.Load(svgPng.string()));
  expectQuadrants(fromSvg, "svg");
}

// One-pixel styled lines across a teal panel: the first ones drawn in the
// opaque mode, whose gaps the screen paints yellow, the last in the
// transparent mode, where the panel shows through.
constexpr ui::Color kGapYellow = ui::Rgb(255, 230, 0);
constexpr ui::Color kTeal = ui::Rgb(0, 150, 150);

struct DashedLine {
  ui::Point a, b;
  int style;
  bool opaque;
};
// Rightward, leftward, downward and upward, each end pixel inside a dash.
constexpr DashedLine kDashedLines[] = {{{60, 80}, {305, 80}, kStyleDashed, true},
                                       {{360, 120}, {59, 120}, kStyleDotted, true},
                                       {{400, 60}, {400, 206}, 3, true},
                                       {{430, 300}, {430, 153}, 4, true},
                                       {{60, 250}, {305, 250}, kStyleDashed, false}};

// A pasted picture of a teal strip crossed by a dashed line drawn in the
// opaque mode, its end pixel inside a dash.
std::vector<std::uint8_t> PastedDashes() {
  const ui::Size px{100, 20};
  emf::EmfDC dc(px, {2500, 500}, "dashes", ui::ScreenDeviceCaps());
  dc.SelectPen({kTeal, 1, ui::PenStyle::Null});
  dc.SelectBrush(ui::Brush::SolidOf(kTeal));
  dc.Rectangle(0, 0, px.cx + 1, px.cy + 1);
  dc.SetBkMode(ui::BkMode::Opaque);
  dc.SetBkColor(kGapYellow);
  dc.SelectPen({ui::Rgb(0, 0, 140), 1, ui::PenStyle::Dash});
  dc.MoveTo(2, 10);
  dc.LineTo(90, 10);
  return dc.Finish();
}

class DashWin : public TZELWinm {
 public:
  DashWin() : TZELWinm(nullptr, "dashes") {}
  int AdjustTicks() override { return 0; }
  bool DrawEpsPage(ui::DC& dc, int) override {
    Draw(dc);
    return true;
  }
  bool DrawSvgPage(ui::DC& dc, int) override {
    Draw(dc);
    return true;
  }
  void Draw(ui::DC& dc) {
    const ui::Rect panel{40, 40, 460, 320};
    const bool eps = epsExport && exportSink;
    const bool svg = svgExport && exportSink;
    if (svg) {
      exportSink->SvgRectangle(panel, false, kTeal, -1, kTeal);
    } else if (eps) {
      exportSink->EpsFillPixels(panel, kTeal);
    } else {
      dc.FillRect({0, 0, drawWidth, drawHeight}, ui::Brush::SolidOf(RoleColor(kRoleBackground)));
      dc.FillRect(panel, ui::Brush::SolidOf(kTeal));
    }
    dc.SetBkColor(kGapYellow);
    const PenSpec spec{3, 1, 0};
    for (const DashedLine& l : kDashedLines) {
      dc.SetBkMode(l.opaque ? ui::BkMode::Opaque : ui::BkMode::Transparent);
      const Point2 a{PixelToWorldX(l.a.x), PixelToWorldY(l.a.y)};
      const Point2 b{PixelToWorldX(l.b.x), PixelToWorldY(l.b.y)};
      if (svg) {
        SvgLine(a, b, spec, l.style);
      } else if (eps) {
        EpsLine(a, b, spec, l.style);
      } else {
        const ui::Pen old = dc.SelectPen(MakeStylePen(spec, l.style));
        LineWorld(dc, a, b, false);
        dc.SelectPen(old);
      }
    }
  }
};

// The pixels along each dashed line, one beyond its end included, that the
// rendered file colours otherwise than the screen.
int DashMismatches(const ui::Bitmap& screen, const ui::Bitmap& rendered, std::string& where) {
  int n = 0;
  for (const DashedLine& l : kDashedLines) {
    const int dx = (l.b.x > l.a.x) - (l.b.x < l.a.x), dy = (l.b.y > l.a.y) - (l.b.y < l.a.y);
    const int length = std::max(std::abs(l.b.x - l.a.x), std::abs(l.b.y - l.a.y));
    for (int i = 0; i <= length + 1; ++i) {
      const int x = l.a.x + i * dx, y = l.a.y + i * dy;
      const ui::Color p = screen.GetPixel(x, y), q = rendered.GetPixel(x, y);
      if (std::abs(ui::RedOf(p) - ui::RedOf(q)) < 60 &&
          std::abs(ui::GreenOf(p) - ui::GreenOf(q)) < 60 &&
          std::abs(ui::BlueOf(p) - ui::BlueOf(q)) < 60)
        continue;
      ++n;
      if (where.size() < 400) where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
    }
  }
  return n;
}

TEST(ExportPicture, OpaqueDashesPaintTheirGapsAndStopBeforeTheEndPixel) {
  DashWin* win = nullptr;
  GraphWindow w(480, 360, win = new DashWin);
  w->SetView(0, 0, 6, 4.5L, true);
  w->palette[3] = ui::PlainColor(ui::Rgb(0, 0, 140));
  Files files;

  ui::Bitmap screen(w->drawWidth, w->drawHeight);
  {
    ui::BitmapDC dc(screen);
    win->Draw(dc);
  }
  std::optional<PictureItem> item = MakePicture(PastedDashes());
  ASSERT_TRUE(item);
  item->transparent = false;
  const ui::Rect box{60, 280, 160, 300};
  item->place = {w->PixelToWorldX(box.left), w->PixelToWorldX(box.right),
                 w->PixelToWorldY(box.bottom), w->PixelToWorldY(box.top)};
  win->pictures.push_back(std::move(*item));
  {
    ui::BitmapDC dc(screen);
    win->DrawUserLayers(dc);
  }
  ASSERT_EQ(win->PictureBox(win->pictures[0]), box);
  // The row of the pasted dashes, found by their yellow gaps.
  int pastedRow = -1;
  for (int y = box.top; y < box.bottom && pastedRow < 0; ++y)
    if (CountNear(screen, {box.left, y, box.right, y + 1}, kGapYellow) > 10) pastedRow = y;
  ASSERT_GE(pastedRow, 0);
  // The screen itself: yellow gaps in the opaque lines, teal in the last.
  EXPECT_GT(CountNear(screen, {60, 80, 301, 81}, kGapYellow), 50);
  EXPECT_EQ(CountNear(screen, {60, 250, 301, 251}, kGapYellow), 0);

  auto render = [&](bool eps) {
    std::string body;
    std::unique_ptr<ExportSink> sink;
    if (eps) {
      sink = std::make_unique<EpsSink>(win->exportView, body);
      w->MakeEpsHeader(1);
    } else {
      sink = std::make_unique<SvgSink>(win->exportView, body);
      w->MakeSvgHeader(1, w->drawWidth, w->drawHeight);
    }
    ui::Bitmap scratch(w->drawWidth, w->drawHeight);
    ui::BitmapDC dc(scratch);
    win->exportSink = sink.get();
    (eps ? win->epsExport : win->svgExport) = true;
    if (eps)
      win->DrawEpsPageWithLayers(dc, 0);
    else
      win->DrawSvgPageWithLayers(dc, 0);
    win->epsExport = win->svgExport = false;
    win->exportSink = nullptr;
    const fs::path file = eps ? files.Write("dashes.eps", w->epsHeader + body + w->epsFooter)
                              : files.Write("dashes.svg", w->svgHeader + body + w->svgFooter);
    const fs::path png = files.dir / (eps ? "dashes-eps.png" : "dashes-svg.png");
    const auto [rc, log] =
        files.Run(eps ? kGs + "-sDEVICE=png16m -r96 -dGraphicsAlphaBits=4 -g" +
                            std::to_string(w->drawWidth) + "x" + std::to_string(w->drawHeight) +
                            " -sOutputFile=" + png.string() + " " + file.string()
                      : "rsvg-convert -b white -o " + png.string() + " " + file.string());
    EXPECT_EQ(rc, 0) << log;
    ui::Bitmap rendered;
    EXPECT_TRUE(rendered.Load(png.string()));
    return rendered;
  };
  for (const bool eps : {true, false}) {
    const ui::Bitmap rendered = render(eps);
    ASSERT_EQ(rendered.Width(), w->drawWidth);
    ASSERT_EQ(rendered.Height(), w->drawHeight);
    std::string where;
    EXPECT_EQ(DashMismatches(screen, rendered, where), 0) << (eps ? "EPS" : "SVG") << where;
    std::string at;
    int pasted = 0;
    for (int x = box.left; x < box.right; ++x) {
      const ui::Color p = screen.GetPixel(x, pastedRow), q = rendered.GetPixel(x, pastedRow);
      if (std::abs(ui::RedOf(p) - ui::RedOf(q)) < 60 &&
          std::abs(ui::GreenOf(p) - ui::GreenOf(q)) < 60 &&
          std::abs(ui::BlueOf(p) - ui::BlueOf(q)) < 60)
        continue;
      ++pasted;
      at += " " + std::to_string(x);
    }
    EXPECT_EQ(pasted, 0) << (eps ? "EPS" : "SVG") << " pasted picture, x:" << at;
  }
}

}  // namespace

}  // namespace export_picture_test
