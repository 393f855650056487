#pragma once
// The readers of the picture exports, as the export tests run them: a shell
// command with its output, a picture read back as a mask of its dark ink,
// the share of one picture's letters the other lacks, the words of its
// text lines and whether another picture has them in place, a metafile
// drawn by its reader, the check of one window's four exports against the
// screen, and those checks for windows winrun opens and exports. A test
// that calls RenderEmf or one of the checks links emf2svg.
#include "common/emf2svg_once.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace export_readers {

struct Result {
  int status = 0;
  std::string out;
};

inline Result Shell(const std::string& cmd) {
  Result r;
  if (std::FILE* p = popen((cmd + " 2>&1").c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.out += buf;
    r.status = pclose(p);
  }
  return r;
}

inline bool Have(const char* program) {
  return Shell(std::string("command -v ") + program + " >/dev/null").status == 0;
}

inline std::string Bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A picture as a mask of its dark ink (texts, axes, outlines, with the
// half-covered pixels of a reader's smoothed line): every channel below
// two thirds, so coloured fills and grey label boxes are not ink.
struct Ink {
  int width = 0, height = 0;
  std::vector<char> on;
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && on[y * width + x];
  }
};

// With colours, any channel below two thirds counts: coloured markers and
// lines too. A lower limit keeps only the darker ink.
inline Ink ReadInk(const std::string& file, bool colours = false, int limit = 170) {
  Ink ink;
  std::string out;
  int status = -1;
  if (std::FILE* p = popen(
          ("convert '" + file + "' -background white -flatten -depth 8 ppm:- 2>/dev/null").c_str(),
          "r")) {
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    status = pclose(p);
  }
  int maxval = 0, used = 0;
  if (status != 0 ||
      std::sscanf(out.c_str(), "P6 %d %d %d%n", &ink.width, &ink.height, &maxval, &used) < 3)
    return {};
  const std::size_t start = static_cast<std::size_t>(used) + 1;
  if (out.size() < start + 3u * ink.width * ink.height) return {};
  ink.on.resize(static_cast<std::size_t>(ink.width) * ink.height);
  for (std::size_t i = 0; i < ink.on.size(); ++i) {
    const auto* px = reinterpret_cast<const unsigned char*>(out.data() + start + 3 * i);
    ink.on[i] =
        (colours ? std::min({px[0], px[1], px[2]}) : std::max({px[0], px[1], px[2]})) < limit;
  }
  return ink;
}

// Whether the ink at (x, y) lies on a straight run of 8 pixels across or
// down: a rule, an axis or an outline rather than a letter.
inline bool OnRule(const Ink& ink, int x, int y) {
  const auto run = [&](int dx, int dy) {
    int n = 1;
    for (int k = 1; k < 8 && ink.At(x + k * dx, y + k * dy); ++k) ++n;
    for (int k = 1; k < 8 && ink.At(x - k * dx, y - k * dy); ++k) ++n;
    return n;
  };
  return run(1, 0) >= 8 || run(0, 1) >= 8;
}

// The share of a's ink (rules left out unless withRules) with no ink of b
// within one pixel.
inline double UnmatchedNear(const Ink& a, const Ink& b, bool withRules) {
  int total = 0, missing = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (!a.At(x, y) || (!withRules && OnRule(a, x, y))) continue;
      ++total;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) near = b.At(x + dx, y + dy);
      missing += !near;
    }
  return total ? static_cast<double>(missing) / total : 1;
}

// The share of a's letter ink (ink off the rules) with no ink of b within
// one pixel: the letters of a text set in other widths fall off the
// screen's by whole pixels, while the lines' own colours and the readers'
// smoothing do not count.
inline double Unmatched(const Ink& a, const Ink& b) {
  return UnmatchedNear(a, b, false);
}

// The share of a's ink, rules and outlines included, with no ink of b within
// one pixel: a line of one picture that the other lacks or draws elsewhere.
inline double UnmatchedInk(const Ink& a, const Ink& b) {
  return UnmatchedNear(a, b, true);
}

// The share of a's ink pixels that are not ink in b: a shape of one
// picture that the other draws a pixel larger, smaller or shifted.
inline double UnmatchedPixels(const Ink& a, const Ink& b) {
  long total = 0, missing = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.At(x, y)) ++total, missing += !b.At(x, y);
  return total ? static_cast<double>(missing) / total : 1;
}

// The share of a's rule pixels (ink on a straight run: rules, axes,
// outlines) that are not ink at the same pixel of b.
inline double RulesMissing(const Ink& a, const Ink& b) {
  long total = 0, missing = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.At(x, y) && OnRule(a, x, y)) ++total, missing += !b.At(x, y);
  return total ? static_cast<double>(missing) / total : 1;
}

// The number of ink pixels: a line drawn thinner than the screen's has fewer.
inline long InkCount(const Ink& a) {
  return std::count(a.on.begin(), a.on.end(), 1);
}

// The words of a picture of text lines (no rules: a digit's stroke is as
// long as a short rule): a line is a run of rows with ink, a word a run of
// its inked columns with fewer than `space` empty columns inside (the
// gaps between a word's letters are narrower, a blank is wider).
struct Word {
  int line = 0;  // the line's middle row
  int left = 0, right = 0;
};

inline std::vector<Word> Words(const Ink& ink, int space = 7) {
  std::vector<bool> rowInk(static_cast<std::size_t>(ink.height), false);
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width && !rowInk[static_cast<std::size_t>(y)]; ++x)
      rowInk[static_cast<std::size_t>(y)] = ink.At(x, y);
  std::vector<Word> words;
  for (int y = 0; y < ink.height;) {
    if (!rowInk[static_cast<std::size_t>(y)]) {
      ++y;
      continue;
    }
    const int top = y;
    while (y < ink.height && rowInk[static_cast<std::size_t>(y)]) ++y;
    int empty = space, left = -1;
    for (int x = 0; x <= ink.width; ++x) {
      bool any = false;
      for (int r = top; r < y && x < ink.width && !any; ++r) any = ink.At(x, r);
      if (any) {
        if (left < 0) left = x;
        empty = 0;
      } else if (left >= 0 && ++empty == space) {
        words.push_back({(top + y - 1) / 2, left, x - space});
        left = -1;
      } else if (left >= 0 && x == ink.width) {
        words.push_back({(top + y - 1) / 2, left, x - empty});
      }
    }
  }
  return words;
}

// Each word of the screen's text stands in the file where the screen has
// it: on a line within 3 rows and with both ends within `slack` columns
// (the readers' faces are a pixel bolder or lighter), and the file has no
// more words than the screen.
inline void ExpectWordsWhereTheScreenHasThem(const Ink& screen, const Ink& file,
                                             const std::string& reader, int slack = 2) {
  const std::vector<Word> a = Words(screen), b = Words(file);
  ASSERT_FALSE(a.empty()) << reader;
  EXPECT_EQ(a.size(), b.size()) << reader;
  int misplaced = 0;
  for (const Word& w : a) {
    const bool found = std::any_of(b.begin(), b.end(), [&](const Word& f) {
      return std::abs(f.line - w.line) <= 3 && std::abs(f.left - w.left) <= slack &&
             std::abs(f.right - w.right) <= slack;
    });
    if (!found && ++misplaced <= 5)
      ADD_FAILURE() << reader << ": the word at columns " << w.left << ".." << w.right
                    << " of the line at row " << w.line << " is elsewhere";
  }
  EXPECT_EQ(misplaced, 0) << reader << ": of " << a.size() << " words";
}

// The metafile drawn as its reader draws it, at the screen's size.
inline bool RenderEmf(const std::string& emf, const std::string& png, int w, int h) {
  std::string bytes = Bytes(emf);
  char* svg = nullptr;
  std::size_t length = 0;
  generatorOptions options{};
  options.svgDelimiter = true;
  options.imgWidth = w;
  options.imgHeight = h;
  if (emf2svg(bytes.data(), bytes.size(), &svg, &length, &options) != 1) return false;
  const std::string text(svg, length);
  std::free(svg);
  std::ofstream(png + ".svg", std::ios::binary) << text;
  return Shell("rsvg-convert -w " + std::to_string(w) + " -h " + std::to_string(h) + " -o " + png +
               " " + png + ".svg")
             .status == 0;
}

// The four exports winrun wrote as `base` plus ".eps", ".svg", ".bmp" and
// ".emf", for a 360x270 window, open in their readers and, drawn by them at
// the screen's size, show the screen's texts and lines where the screen has
// them. The EPS's ink spans more than 1/span_divisor of its box across.
inline void ExpectExportsShowTheScreen(const std::string& base, int span_divisor,
                                       const char* span_note) {
  const std::string eps = base + ".eps";
  const std::string svg = base + ".svg";
  const std::string bmp = base + ".bmp";
  const std::string emf = base + ".emf";

  const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE ";
  const Result ps = Shell(gs + "-sDEVICE=nullpage " + eps);
  EXPECT_EQ(ps.status, 0) << ps.out;
  EXPECT_EQ(ps.out.find("Error"), std::string::npos) << ps.out;
  // The ink lies inside the declared box.
  const std::string text = Bytes(eps);
  int w = 0, h = 0;
  const auto at = text.find("%%BoundingBox: 0 0 ");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(std::sscanf(text.c_str() + at, "%%%%BoundingBox: 0 0 %d %d", &w, &h), 2);
  // The exact box: the bbox device measures on a grid of its own, so a
  // background that fills the page up to its edge reads a hair beyond it.
  const Result box = Shell(gs + "-sDEVICE=bbox " + eps);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const auto b = box.out.find("%%HiResBoundingBox:");
  ASSERT_NE(b, std::string::npos) << box.out;
  ASSERT_EQ(
      std::sscanf(box.out.c_str() + b, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &x0, &y0, &x1, &y1),
      4);
  constexpr double kGrid = 0.05;
  EXPECT_GE(x0, -kGrid);
  EXPECT_GE(y0, -kGrid);
  EXPECT_LE(x1, w + kGrid);
  EXPECT_LE(y1, h + kGrid);
  EXPECT_GT(x1 - x0, w / span_divisor) << span_note;

  const Result xml = Shell("xmllint --noout " + svg);
  EXPECT_EQ(xml.status, 0) << xml.out;
  const Result render = Shell("rsvg-convert -o " + base + "-svg.png " + svg);
  EXPECT_EQ(render.status, 0) << render.out;
  EXPECT_EQ(Shell("identify -format '%w %h' " + base + "-svg.png").out, "360 270");

  EXPECT_EQ(Shell("identify -format '%w %h' " + bmp).out, "360 270");

  // An enhanced metafile starts with its header record (type 1) and its
  // signature, and ends with the end-of-file record (type 14).
  const std::string m = Bytes(emf);
  ASSERT_GT(m.size(), 108u);
  EXPECT_EQ(m[0], 1);
  EXPECT_EQ(m.substr(40, 4), " EMF");
  EXPECT_EQ(static_cast<unsigned char>(m[m.size() - 20]), 14);

  // A text set in a font of other widths moves its letters off the
  // screen's by whole pixels.
  const Ink screen = ReadInk(bmp);
  ASSERT_EQ(screen.width, 360);
  ASSERT_TRUE(Shell(gs + "-dEPSCrop -r96 -sDEVICE=png16m -dTextAlphaBits=4 " +
                    "-dGraphicsAlphaBits=4 -sOutputFile=" + base + "-eps.png " + eps)
                  .status == 0);
  ASSERT_TRUE(RenderEmf(emf, base + "-emf.png", 360, 270));
  for (const char* reader : {"eps", "svg", "emf"}) {
    const Ink file = ReadInk(base + "-" + reader + ".png");
    ASSERT_GT(file.width, 0) << reader;
    // The readers draw letters a little bolder or lighter than the screen
    // (20 % of a letter's ink at most so far); a face of other widths
    // leaves most of them off.
    EXPECT_LT(Unmatched(screen, file), 0.25) << reader;
    EXPECT_LT(Unmatched(file, screen), 0.35) << reader;
  }
}

// Whether Ghostscript, the SVG renderer and ImageMagick are all installed.
inline bool ReadersInstalled() {
  for (const char* program : {"gs", "rsvg-convert", "convert"})
    if (!Have(program)) return false;
  return true;
}

// A fresh folder for one test's files under $MORVANTA_HOME.
inline std::filesystem::path TestFolder(const std::string& name) {
  const char* home = std::getenv("MORVANTA_HOME");
  const std::filesystem::path dir =
      std::filesystem::path(home ? home : "/tmp") / (name + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

// Winrun opens kind at 360x270, runs its commands and writes its EPS, SVG,
// BMP and EMF as base plus the extension; the readers then draw the EPS, SVG
// and EMF at the screen's size (the BMP's: a result table has its own) into
// base-eps.png, base-svg.png and base-emf.png.
inline void ExportAndRender(const std::string& kind, const std::string& commands,
                            const std::string& base) {
  const Result run =
      Shell(std::string(MORVANTA_BINARY_DIR) + "/winrun " + kind + " --size 360x270 " + commands +
            " --export-eps " + base + ".eps --export-svg " + base + ".svg --export-bmp " + base +
            ".bmp --export-emf " + base + ".emf >/dev/null");
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_EQ(Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r96 -sDEVICE=png16m "
                  "-dTextAlphaBits=4 -dGraphicsAlphaBits=4 -sOutputFile=" +
                  base + "-eps.png " + base + ".eps")
                .status,
            0);
  ASSERT_EQ(Shell("rsvg-convert -o " + base + "-svg.png " + base + ".svg").status, 0);
  const Ink screen = ReadInk(base + ".bmp");
  ASSERT_GT(screen.width, 0);
  ASSERT_TRUE(RenderEmf(base + ".emf", base + "-emf.png", screen.width, screen.height));
}

// Each window kind winrun opens at 360x270 and runs its commands in, its
// four exports written into dir under the kind's name and checked as
// ExpectExportsShowTheScreen does.
inline void ExpectWinrunExportsShowTheScreen(
    const std::filesystem::path& dir, const std::vector<std::pair<std::string, std::string>>& kinds,
    const char* span_note) {
  const std::string winrun = std::string(MORVANTA_BINARY_DIR) + "/winrun ";
  for (const auto& [kind, commands] : kinds) {
    SCOPED_TRACE(kind);
    const std::string b = (dir / kind).string();
    const Result run = Shell(winrun + kind + " --size 360x270 " + commands + " --export-eps " + b +
                             ".eps --export-svg " + b + ".svg --export-bmp " + b +
                             ".bmp --export-emf " + b + ".emf >/dev/null");
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_NO_FATAL_FAILURE(ExpectExportsShowTheScreen(b, 2, span_note));
  }
}

// Each window kind winrun opens and runs its commands in (which may name a
// result table with --result), its exports written into a fresh folder of
// the name given and drawn by their readers: every word of the screen's
// texts, coloured ones included, stands in each where the screen has it.
inline void ExpectWinrunTextsInTheScreensPlaces(
    const std::string& folder, const std::vector<std::pair<std::string, std::string>>& kinds) {
  const std::filesystem::path dir = TestFolder(folder);
  for (const auto& [kind, commands] : kinds) {
    SCOPED_TRACE(kind + " " + commands);
    const std::string b = (dir / kind).string();
    ASSERT_NO_FATAL_FAILURE(ExportAndRender(kind, commands, b));
    const Ink screen = ReadInk(b + ".bmp", true);
    for (const char* reader : {"eps", "svg", "emf"})
      ExpectWordsWhereTheScreenHasThem(screen, ReadInk(b + "-" + reader + ".png", true), reader);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace export_readers
