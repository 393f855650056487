// The metafile record writer and player alone, without any drawing context:
// what is written plays back as the same calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/emf.h"

namespace {

// Widths of 7 pixels a letter, 16-pixel cells.
struct FixedMeasure : emf::TextMeasure {
  int Width(const ui::Font&, std::string_view text) const override {
    return 7 * static_cast<int>(text.size());
  }
  int Height(const ui::Font&) const override { return 16; }
};

// Keeps the calls that draw, one line each, and the state they draw with.
struct Recorder : emf::Target {
  std::vector<std::string> calls;
  ui::Pen pen;
  ui::Brush brush;
  ui::Font font;
  ui::Color bk = ui::kWhite;
  ui::VAlign vAlign = ui::VAlign::Top;
  int depth = 0;
  std::string Pts(std::span<const ui::Point> p) {
    std::string s;
    for (const ui::Point& q : p) s += " " + std::to_string(q.x) + "," + std::to_string(q.y);
    return s;
  }
  ui::Pen SelectPen(const ui::Pen& p) override { return std::exchange(pen, p); }
  ui::Brush SelectBrush(const ui::Brush& b) override { return std::exchange(brush, b); }
  void SelectFont(const ui::Font& f) override { font = f; }
  void SetTextColor(ui::Color) override {}
  void SetBkColor(ui::Color c) override { bk = c; }
  ui::Color BkColor() const override { return bk; }
  void SetBkMode(ui::BkMode) override {}
  void SetTextAlign(ui::HAlign, ui::VAlign v) override { vAlign = v; }
  void SetROP2(ui::Rop2) override {}
  void SetClipRect(const ui::Rect&) override {}
  void ClearClip() override {}
  int SaveDC() override { return ++depth; }
  bool RestoreDC(int level) override {
    depth = level - 1;
    return true;
  }
  void MoveTo(int x, int y) override { calls.push_back(Pos("MoveTo", x, y)); }
  void LineTo(int x, int y) override { calls.push_back(Pos("LineTo", x, y)); }
  void Polyline(std::span<const ui::Point> p) override { calls.push_back("Polyline" + Pts(p)); }
  void Polygon(std::span<const ui::Point> p) override {
    calls.push_back("Polygon" + Pts(p) + " pen " + std::to_string(pen.width) + " brush " +
                    std::to_string(brush.color));
  }
  void Rectangle(int l, int t, int r, int b) override {
    calls.push_back("Rectangle" + Pts(std::vector<ui::Point>{{l, t}, {r, b}}));
  }
  void Ellipse(int, int, int, int) override { calls.push_back("Ellipse"); }
  void Arc(int, int, int, int, int, int, int, int) override { calls.push_back("Arc"); }
  void Pie(int, int, int, int, int, int, int, int) override { calls.push_back("Pie"); }
  void Chord(int, int, int, int, int, int, int, int) override { calls.push_back("Chord"); }
  void FillRect(const ui::Rect&, const ui::Brush&) override { calls.push_back("FillRect"); }
  void SetPixel(int x, int y, ui::Color) override { calls.push_back(Pos("SetPixel", x, y)); }
  void TextOut(int x, int y, std::string_view text) override {
    calls.push_back(Pos("TextOut", x, y) + (vAlign == ui::VAlign::Baseline ? " baseline " : " ") +
                    std::string(text) + " in " + font.face);
  }
  void StretchBlt(int x, int y, int w, int h, const ExportImage& src, int, int, int, int,
                  ui::Rop) override {
    std::string s = Pos("StretchBlt", x, y) + " " + std::to_string(w) + "x" + std::to_string(h);
    for (ui::Color c : src.pixels) s += " " + std::to_string(c);
    calls.push_back(s);
  }
  ExportImage DecodePng(const std::uint8_t*, std::size_t) override { return {}; }
  static std::string Pos(const char* what, int x, int y) {
    return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y);
  }
};

std::vector<std::uint8_t> Sample() {
  emf::Writer w({100, 50}, {2640, 1320}, "test", ui::DeviceCaps{});
  w.SelectPen({ui::Rgb(200, 0, 0), 3, ui::PenStyle::Solid});
  w.SelectBrush(ui::Brush::SolidOf(ui::Rgb(0, 0, 255)));
  const ui::Point tri[] = {{10, 10}, {40, 10}, {25, 40}};
  w.Polygon(tri);
  // Far coordinates need the 32-bit record; the player keeps them.
  const ui::Point far[] = {{0, 0}, {70000, 5}};
  w.Polyline(far);
  w.SaveDC();
  ui::Font f;
  f.face = "Symbol";
  w.SelectFont(f);
  w.TextOut(5, 30, "abc", FixedMeasure());
  w.RestoreDC(1);
  ExportImage chip;
  chip.width = 2, chip.height = 1;
  chip.pixels = {ui::Rgb(255, 0, 0), ui::Rgb(0, 255, 0)};
  w.StretchBlt(60, 20, 20, 10, chip, ui::Rop::SrcCopy);
  w.MoveTo(1, 2);
  w.LineTo(3, 4);
  return w.Finish();
}

TEST(EmfRecords, WrittenCallsPlayBackInOrder) {
  const std::vector<std::uint8_t> bytes = Sample();
  ASSERT_TRUE(emf::CheckEmf(bytes));
  const auto header = emf::ReadHeader(bytes.data(), bytes.size());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->bytes, bytes.size());
  EXPECT_EQ(header->description, std::u16string(u"test\0\0", 6));
  Recorder r;
  // The frame fills a destination of the picture's own size: no scaling.
  ASSERT_TRUE(emf::Play(r, bytes.data(), bytes.size(), {0, 0, 100, 50}));
  EXPECT_EQ(r.depth, 0) << "the target's state is given back";
  const std::vector<std::string> want = {
      "Polygon 10,10 40,10 25,40 pen 3 brush " + std::to_string(ui::Rgb(0, 0, 255)),
      // A one-pixel line goes through the transform that puts the pixels
      // where vector readers have their middles: each point, even far
      // outside the picture, rounds back to itself.
      "Polyline 0,0 70000,5",
      // The symbol font's letters sit each at the screen's advance, placed
      // by their baseline (the top at 30, 12 pixels above it).
      "TextOut 5,42 baseline a in Symbol",
      "TextOut 12,42 baseline b in Symbol",
      "TextOut 19,42 baseline c in Symbol",
      "StretchBlt 60,20 20x10 " + std::to_string(ui::Rgb(255, 0, 0)) + " " +
          std::to_string(ui::Rgb(0, 255, 0)),
      "MoveTo 1,2",
      "LineTo 3,4",
  };
  EXPECT_EQ(r.calls, want);
}

// What readers would draw otherwise than the screen: a box of no height, a
// run of blanks, an opaque text's box. Boxes come back as they were drawn.
TEST(EmfRecords, FlatBoxesBlankRunsAndTextBoxesAsTheScreenDrawsThem) {
  emf::Writer w({100, 50}, {2640, 1320}, "test", ui::DeviceCaps{});
  w.SelectPen({ui::kBlack, 1, ui::PenStyle::Solid});
  w.Rectangle(10, 20, 40, 20);
  w.Ellipse(5, 5, 6, 9);
  w.Rectangle(10, 10, 20, 30);
  w.SetBkMode(ui::BkMode::Transparent);
  w.SetTextAlign(ui::HAlign::Right, ui::VAlign::Top);
  w.TextOut(90, 0, "ab  cd ", FixedMeasure());
  w.SetBkMode(ui::BkMode::Opaque);
  w.SetBkColor(ui::Rgb(1, 2, 3));
  w.SetTextAlign(ui::HAlign::Left, ui::VAlign::Bottom);
  w.TextOut(50, 40, "x", FixedMeasure());
  const std::vector<std::uint8_t> bytes = w.Finish();
  ASSERT_TRUE(emf::CheckEmf(bytes));
  Recorder r;
  ASSERT_TRUE(emf::Play(r, bytes.data(), bytes.size(), {0, 0, 100, 50}));
  const std::vector<std::string> want = {
      // The screen strokes a box of no height along its top.
      "Polyline 10,20 39,20 39,19 10,19 10,20",
      "Polyline 5,5 5,5 5,8 5,8 5,5",
      "Rectangle 10,10 20,30",
      // 49 pixels right-aligned at 90: the words at the screen's places,
      // each by its left end and baseline.
      "TextOut 41,12 baseline ab in MS Sans Serif",
      "TextOut 69,12 baseline cd in MS Sans Serif",
      // The opaque text's box (without a pen the rectangle fills one pixel
      // less than its box: the text's 7 x 16 pixels), then the text.
      "Rectangle 50,24 58,41",
      "TextOut 50,36 baseline x in MS Sans Serif",
  };
  EXPECT_EQ(r.calls, want);
}

TEST(EmfRecords, DamagedFilesDrawNothing) {
  const std::vector<std::uint8_t> good = Sample();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"cut short", {good.begin(), good.end() - 20}});
  std::vector<std::uint8_t> bigRecord = good;
  // The first record after the header claims more bytes than the file has.
  const std::size_t first = emf::ReadHeader(good.data(), good.size())->headerSize;
  bigRecord[first + 4] = 0xF0, bigRecord[first + 5] = 0xFF, bigRecord[first + 6] = 0xFF;
  cases.push_back({"record past the end", bigRecord});
  std::vector<std::uint8_t> noEof = good;
  noEof[noEof.size() - 20] = emf::kSaveDC;
  cases.push_back({"no end record", noEof});
  for (const Case& c : cases) {
    Recorder r;
    EXPECT_FALSE(emf::CheckEmf(c.bytes)) << c.what;
    EXPECT_FALSE(emf::Play(r, c.bytes.data(), c.bytes.size(), {0, 0, 100, 50})) << c.what;
    EXPECT_TRUE(r.calls.empty()) << c.what;
  }
}

}  // namespace
