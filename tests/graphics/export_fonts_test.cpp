// A text is as wide in the EPS, SVG and metafile, drawn by their readers
// (Ghostscript, rsvg-convert, libemf2svg), as on the screen, for the faces
// the windows store, the symbol font's Greek letters included.
#include "common/emf2svg_once.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "export/epssink.h"
#include "export/svgsink.h"
#include "graph_window.h"
#include "graphics/emf_dc.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/font.h"
#include "platform/screen.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace export_fonts_test {

namespace {

constexpr int kW = 700;
constexpr int kH = 60;

bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Columns from the first to the last one holding a dark pixel.
int InkWidth(const ui::Bitmap& b) {
  int first = -1, last = -1;
  for (int x = 0; x < b.Width(); ++x)
    for (int y = 0; y < b.Height(); ++y) {
      const ui::Color c = b.GetPixel(x, y);
      if (ui::RedOf(c) < 128 && ui::GreenOf(c) < 128 && ui::BlueOf(c) < 128) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  return first < 0 ? 0 : last - first + 1;
}

int InkWidthOf(const std::string& png) {
  ui::Bitmap b;
  return b.Load(png) ? InkWidth(b) : 0;
}

TEST(ExportFonts, TextsAreAsWideInEveryReaderAsOnTheScreen) {
  for (const char* program : {"gs", "rsvg-convert"})
    if (!Have(program)) GTEST_SKIP() << program << " is not installed";
  const std::string dir =
      std::filesystem::temp_directory_path() / ("export-fonts-" + std::to_string(::getpid()) + "/");
  std::filesystem::create_directories(dir);
  const struct {
    const char* face;
    const char* text;
  } cases[] = {
      {"Times", "The quick brown fox jumps over 0123456789 (x = 3.1416)"},
      {"Courier New", "The quick brown fox jumps 0123456789"},
      {"Arial", "The quick brown fox jumps over 0123456789"},
      {"Times New Roman", "Sphinx of black quartz, judge my vow 2468"},
      {"Helvetica", "Sphinx of black quartz, judge my vow 1357"},
      // Faces whose own names lead the readers to other families than the
      // screen's: the default face and another name of Times.
      {"MS Sans Serif", "Sphinx of black quartz, judge my vow 1357"},
      {"Times Roman", "Sphinx of black quartz, judge my vow 1357"},
      // Greek letters of the symbol font, which the screen draws with
      // another font than the readers use.
      {"Symbol", "abgdpqsw ABGDPQSW lmnxyz"},
  };
  GraphWindow w(kW, kH);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    const ui::Font font = ui::FontFromPoints(c.face, 14, 96);
    ui::Bitmap screen(kW, kH);
    {
      ui::BitmapDC dc(screen);
      dc.FillRect({0, 0, kW, kH}, ui::Brush::SolidOf(ui::kWhite));
      dc.SelectFont(font);
      dc.SetTextColor(ui::kBlack);
      dc.SetBkMode(ui::BkMode::Transparent);
      dc.TextOut(10, 10, c.text);
    }
    const int ours = InkWidth(screen);
    ASSERT_GT(ours, 100) << ours;
    const std::string base = dir + std::to_string(&c - cases);

    std::string svg;
    w->MakeSvgHeader(1, kW, kH);
    {
      SvgSink sink(w.w->exportView, svg);
      sink.SvgTextFont({10, 10}, c.text, 0, font, 14, 1, -1, 0, nullptr);
    }
    WriteBytes(base + ".svg", w->svgHeader + svg + w->svgFooter);
    ASSERT_EQ(
        std::system(("rsvg-convert -b white -o " + base + "-svg.png " + base + ".svg").c_str()), 0);

    std::string eps;
    w->MakeEpsHeader(1);
    {
      EpsSink sink(w.w->exportView, eps);
      sink.EpsTextFont({10, 10}, c.text, 0, font, 14, 1, -1, 0, nullptr);
    }
    WriteBytes(base + ".eps", w->epsHeader + eps + w->epsFooter);
    ASSERT_EQ(std::system(("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r96 -sDEVICE=png16m "
                           "-dTextAlphaBits=4 -sOutputFile=" +
                           base + "-eps.png " + base + ".eps >/dev/null 2>&1")
                              .c_str()),
              0);

    std::vector<std::uint8_t> emf;
    {
      emf::EmfDC dc({kW, kH}, {kW * 26, kH * 26}, "fonts", ui::ScreenDeviceCaps());
      dc.SelectFont(font);
      dc.SetTextColor(ui::kBlack);
      dc.SetBkMode(ui::BkMode::Transparent);
      dc.TextOut(10, 10, c.text);
      emf = dc.Finish();
    }
    char* out = nullptr;
    std::size_t length = 0;
    generatorOptions options{};
    options.svgDelimiter = true;
    options.imgWidth = kW;
    options.imgHeight = kH;
    ASSERT_EQ(emf2svg(reinterpret_cast<char*>(emf.data()), emf.size(), &out, &length, &options), 1);
    WriteBytes(base + "-emf.svg", std::string(out, length));
    std::free(out);
    ASSERT_EQ(std::system(("rsvg-convert -b white -w " + std::to_string(kW) + " -h " +
                           std::to_string(kH) + " -o " + base + "-emf.png " + base + "-emf.svg")
                              .c_str()),
              0);

    for (const char* reader : {"svg", "eps", "emf"}) {
      const int theirs = InkWidthOf(base + "-" + reader + ".png");
      EXPECT_NEAR(theirs, ours, 0.02 * ours) << reader << ": " << theirs << " against " << ours;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

}  // namespace export_fonts_test
