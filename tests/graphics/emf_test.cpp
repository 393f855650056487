// Enhanced metafiles: what the writer makes is read by our player and by two
// independent readers (libUEMF's record checks, and libemf2svg rendered by
// rsvg-convert) and looks like the same drawing made directly; pictures
// made elsewhere (mapping modes, world transforms, poly-polygons, Bézier
// curves, palette bitmaps, unknown records) play; damaged files are refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
#include "common/emf2svg_once.h"
#include <uemf.h>
#include <uemf_safe.h>
}

#include "common/file_bytes.h"
#include "graphics/emf_dc.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/metafile.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace emf_test {

namespace {

using ui::Rgb;

constexpr int kW = 240;
constexpr int kH = 160;

// Every primitive the windows draw with: all pen styles, brushes, boxes,
// arcs, a filled sector, polygons, turned texts with the characters that
// need care, pixels, a bitmap, a clip and nested saves.
void DrawSample(ui::DC& dc) {
  dc.FillRect({0, 0, kW, kH}, ui::Brush::SolidOf(ui::kWhite));
  for (int s = 0; s <= 4; ++s) {
    dc.SelectPen({Rgb(40 * s, 0, 200 - 40 * s), 1, static_cast<ui::PenStyle>(s)});
    dc.Line(10, 10 + 6 * s, 110, 10 + 6 * s);
  }
  dc.SelectPen({Rgb(0, 120, 0), 3, ui::PenStyle::Solid});
  dc.SelectBrush(ui::Brush::SolidOf(Rgb(250, 200, 0)));
  dc.Rectangle(10, 45, 50, 75);
  dc.SelectBrush(ui::Brush::HatchOf(ui::Hatch::DiagonalCross, Rgb(0, 0, 160)));
  dc.Ellipse(60, 45, 110, 75);
  dc.SelectBrush(ui::Brush::HollowBrush());
  dc.Arc(120, 10, 170, 60, 170, 35, 145, 10);
  dc.SelectBrush(ui::Brush::SolidOf(Rgb(200, 0, 0)));
  dc.SaveDC();
  dc.SelectPen(ui::NullPen());
  dc.Pie(180, 10, 230, 60, 230, 35, 205, 60);
  dc.SaveDC();
  dc.SelectBrush(ui::Brush::SolidOf(Rgb(0, 160, 160)));
  dc.Chord(120, 65, 170, 100, 120, 82, 170, 82);
  dc.RestoreDC(1);
  const ui::Point tri[] = {{180, 100}, {230, 100}, {205, 70}};
  dc.Polygon(tri);
  const ui::Point zig[] = {{10, 90}, {30, 110}, {50, 90}, {70, 110}, {90, 90}};
  dc.SelectPen({Rgb(90, 0, 90), 2, ui::PenStyle::Solid});
  dc.Polyline(zig);
  for (int i = 0; i < 20; ++i) dc.SetPixel(100 + i, 95, Rgb(255, 0, 255));
  ui::Bitmap chip(6, 4, Rgb(0, 200, 0));
  chip.SetPixel(0, 0, Rgb(255, 0, 0));
  chip.SetPixel(5, 3, Rgb(0, 0, 255));
  dc.StretchBlt(130, 105, 24, 16, chip, 0, 0, 6, 4);
  ui::Font f;
  f.face = "Arial";
  f.height = -14;
  dc.SelectFont(f);
  dc.SetBkMode(ui::BkMode::Transparent);
  dc.SetTextColor(Rgb(0, 0, 128));
  dc.TextOut(10, 120, "( ) \\ & < > \xB0\x96\xE9\xFC\x80");
  f.escapement = 900;
  dc.SelectFont(f);
  dc.SetTextAlign(ui::HAlign::Left, ui::VAlign::Baseline);
  dc.TextOut(225, 150, "x\xB2");
  dc.SetClipRect({160, 110, 200, 150});
  dc.FillRect({150, 100, 210, 160}, ui::Brush::SolidOf(Rgb(120, 120, 255)));
  dc.ClearClip();
  dc.RestoreDC(-1);
}

std::vector<std::uint8_t> SampleEmf() {
  ui::DeviceCaps screen;
  screen.horzRes = 1280, screen.vertRes = 1024, screen.horzSizeMm = 338, screen.vertSizeMm = 270;
  emf::EmfDC dc({kW, kH}, {kW * 26406 / 1000, kH * 26367 / 1000}, std::string("Morvanta\0test", 13),
                screen);
  DrawSample(dc);
  return dc.Finish();
}

// The share of pixels whose colours differ by more than tol in a channel.
double Mismatch(const ui::Bitmap& a, const ui::Bitmap& b, int tol) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 1;
  long bad = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const ui::Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      if (std::abs(ui::RedOf(p) - ui::RedOf(q)) > tol ||
          std::abs(ui::GreenOf(p) - ui::GreenOf(q)) > tol ||
          std::abs(ui::BlueOf(p) - ui::BlueOf(q)) > tol)
        ++bad;
    }
  return static_cast<double>(bad) / (a.Width() * a.Height());
}

// The same, after a 5 x 5 box blur of both: renderers place anti-aliased
// edges and glyphs a little differently.
ui::Bitmap Blurred(const ui::Bitmap& in) {
  ui::Bitmap out(in.Width(), in.Height());
  for (int y = 0; y < in.Height(); ++y)
    for (int x = 0; x < in.Width(); ++x) {
      int r = 0, g = 0, b = 0, n = 0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const int u = x + dx, v = y + dy;
          if (u < 0 || v < 0 || u >= in.Width() || v >= in.Height()) continue;
          const ui::Color c = in.GetPixel(u, v);
          r += ui::RedOf(c), g += ui::GreenOf(c), b += ui::BlueOf(c), ++n;
        }
      out.SetPixel(x, y, Rgb(r / n, g / n, b / n));
    }
  return out;
}

TEST(Emf, WrittenPictureReadsBackAndLooksLikeTheDrawing) {
  const std::vector<std::uint8_t> bytes = SampleEmf();
  ASSERT_TRUE(emf::CheckEmf(bytes));
  const auto head = emf::ReadHeader(bytes.data(), bytes.size());
  ASSERT_TRUE(head);
  EXPECT_EQ(head->bytes, bytes.size());
  EXPECT_EQ(head->bounds, (ui::Rect{0, 0, kW, kH}));
  EXPECT_EQ(head->description, std::u16string(u"Morvanta\0test\0\0", 15));
  EXPECT_EQ(emf::NativePixels(*head), (ui::Size{kW, kH}));

  ui::Bitmap direct(kW, kH), played(kW, kH);
  {
    ui::BitmapDC dc(direct);
    DrawSample(dc);
  }
  {
    ui::BitmapDC dc(played);
    ASSERT_TRUE(emf::PlayEmf(dc, bytes.data(), bytes.size(), {0, 0, kW, kH}));
  }
  EXPECT_LT(Mismatch(direct, played, 8), 0.002);

  // Twice the size, through the recorded form the windows keep.
  const auto picture = emf::ToMetafile(bytes.data(), bytes.size());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Pixels(), (ui::Size{kW, kH}));
  ui::Bitmap big(2 * kW, 2 * kH), bigDirect(2 * kW, 2 * kH);
  {
    ui::BitmapDC dc(big);
    picture->Play(dc, {0, 0, 2 * kW, 2 * kH});
  }
  {
    ui::BitmapDC dc(bigDirect);
    ui::MetafileDC rec({kW, kH});
    DrawSample(rec);
    rec.Picture().Play(dc, {0, 0, 2 * kW, 2 * kH});
  }
  EXPECT_LT(Mismatch(Blurred(big), Blurred(bigDirect), 24), 0.01);
}

TEST(Emf, IndependentReaderChecksEveryRecord) {
  const std::vector<std::uint8_t> bytes = SampleEmf();
  std::size_t at = 0;
  int records = 0;
  std::vector<std::uint32_t> types;
  while (at + 8 <= bytes.size()) {
    const char* rec = reinterpret_cast<const char*>(bytes.data() + at);
    const auto type = bytes[at] | bytes[at + 1] << 8;
    const std::uint32_t size = static_cast<std::uint32_t>(
        bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | bytes[at + 7] << 24);
    types.push_back(static_cast<std::uint32_t>(type));
    EXPECT_EQ(U_emf_record_safe(rec), 1) << "record " << records << " type " << type;
    ++records;
    at += size;
    if (type == U_EMR_EOF) break;
  }
  EXPECT_EQ(at, bytes.size());
  const auto head = emf::ReadHeader(bytes.data(), bytes.size());
  EXPECT_EQ(head->records, static_cast<std::uint32_t>(records));
  for (std::uint32_t t :
       {U_EMR_POLYLINE16, U_EMR_POLYGON16, U_EMR_RECTANGLE, U_EMR_ELLIPSE, U_EMR_ARC, U_EMR_PIE,
        U_EMR_CHORD, U_EMR_EXTTEXTOUTW, U_EMR_EXTCREATEFONTINDIRECTW, U_EMR_STRETCHDIBITS,
        U_EMR_SAVEDC, U_EMR_RESTOREDC, U_EMR_INTERSECTCLIPRECT, U_EMR_SETPIXELV, U_EMR_CREATEPEN,
        U_EMR_CREATEBRUSHINDIRECT, U_EMR_DELETEOBJECT})
    EXPECT_THAT(types, testing::Contains(t)) << "record type " << t;
}

TEST(Emf, IndependentRendererDrawsLikeTheWindow) {
  std::vector<std::uint8_t> bytes = SampleEmf();
  char* svg = nullptr;
  std::size_t svgLength = 0;
  generatorOptions options{};
  options.svgDelimiter = true;
  options.imgWidth = kW;
  options.imgHeight = kH;
  ASSERT_EQ(
      emf2svg(reinterpret_cast<char*>(bytes.data()), bytes.size(), &svg, &svgLength, &options), 1);
  const std::string text(svg, svgLength);
  std::free(svg);
  const std::string base = Home() + "sample";
  WriteBytes(base + ".svg", text);
  const std::string cmd = "rsvg-convert -b white -w " + std::to_string(kW) + " -h " +
                          std::to_string(kH) + " -o " + base + ".png " + base + ".svg";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << text.substr(0, 400);
  ui::Bitmap theirs;
  ASSERT_TRUE(theirs.Load(base + ".png"));
  ui::Bitmap ours(kW, kH);
  {
    ui::BitmapDC dc(ours);
    DrawSample(dc);
  }
  // That reader draws every pen one pixel wide, fills hatches solid, takes
  // the shorter way round for every arc and sets no pixels: about a sixth
  // of the blurred picture differs. A file it misreads (a lost background
  // or a shifted mapping) differs in most of it.
  EXPECT_LT(Mismatch(Blurred(theirs), Blurred(ours), 40), 0.22);
}

// --- Pictures made elsewhere -------------------------------------------------

// Builds a metafile record by record, as other programs lay them out.
struct EmfBuilder {
  std::vector<std::uint8_t> body;
  std::uint32_t records = 0;
  std::uint16_t handles = 1;
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void I16(int v) {
    body.push_back(static_cast<std::uint8_t>(v));
    body.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void F(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
  void Rec(std::uint32_t type, std::initializer_list<std::uint32_t> fields) {
    U32(type);
    U32(static_cast<std::uint32_t>(8 + 4 * fields.size()));
    for (std::uint32_t f : fields) U32(f);
    ++records;
  }
  // frame in 0.01 mm; the reference device has 10 pixels per mm (100 x 100 px).
  std::vector<std::uint8_t> Finish(int frameW, int frameH) {
    Rec(emf::kEof, {0, 16, 20});
    std::vector<std::uint8_t> head;
    auto put = [&head](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) head.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    for (std::uint32_t v : {1u, 88u, 0u, 0u, 99u, 99u, 0u, 0u, static_cast<std::uint32_t>(frameW),
                            static_cast<std::uint32_t>(frameH), emf::kSignature, emf::kVersion,
                            static_cast<std::uint32_t>(88 + body.size()), records + 1})
      put(v);
    head.push_back(static_cast<std::uint8_t>(handles));
    head.push_back(0);
    head.push_back(0);
    head.push_back(0);
    for (std::uint32_t v : {0u, 0u, 0u, 100u, 100u, 10u, 10u}) put(v);
    head.insert(head.end(), body.begin(), body.end());
    return head;
  }
};

std::vector<std::string> Played(const std::vector<std::uint8_t>& bytes, ui::Rect dest) {
  ui::RecordingDC dc({200, 200});
  EXPECT_TRUE(emf::PlayEmf(dc, bytes.data(), bytes.size(), dest));
  std::vector<std::string> drawn;
  for (const std::string& c : dc.Calls())
    if (c.rfind("Select", 0) != 0 && c.rfind("SaveDC", 0) != 0 && c.rfind("RestoreDC", 0) != 0 &&
        c.rfind("SetTextAlign", 0) != 0)
      drawn.push_back(c);
  return drawn;
}

TEST(Emf, ForeignMappingsTransformsAndCurvesPlay) {
  EmfBuilder b;
  b.handles = 2;
  // 1000 x 1000 logical units, y up, onto the 100 x 100 frame.
  b.Rec(emf::kSetMapMode, {8});
  b.Rec(emf::kSetWindowExtEx, {1000, static_cast<std::uint32_t>(-1000)});
  b.Rec(emf::kSetWindowOrgEx, {0, 1000});
  b.Rec(emf::kSetViewportExtEx, {100, 100});
  b.Rec(70, {0, 0, 0});  // a comment: skipped by its size
  b.Rec(emf::kCreateBrushIndirect, {1, 0, 0x0000FF, 0});
  b.Rec(emf::kSelectObject, {1});
  b.Rec(emf::kRectangle, {100, 900, 300, 700});
  // Two squares, one inside the other.
  b.U32(emf::kPolyPolygon16);
  b.U32(32 + 8 + 8 * 4);
  b.U32(0), b.U32(0), b.U32(0), b.U32(0);
  b.U32(2), b.U32(8), b.U32(4), b.U32(4);
  for (int v : {500, 500, 900, 500, 900, 100, 500, 100, 600, 400, 800, 400, 800, 200, 600, 200})
    b.I16(v);
  ++b.records;
  b.U32(emf::kPolyBezier16);
  b.U32(28 + 4 * 4);
  b.U32(0), b.U32(0), b.U32(0), b.U32(0);
  b.U32(4);
  for (int v : {0, 0, 0, 1000, 1000, 1000, 1000, 0}) b.I16(v);
  ++b.records;
  // Shifted by (100, 0) through the world transform.
  b.U32(emf::kModifyWorldTransform);
  b.U32(36);
  for (float v : {1.f, 0.f, 0.f, 1.f, 100.f, 0.f}) b.F(v);
  b.U32(4);
  ++b.records;
  b.Rec(emf::kLineTo, {0, 0});
  const std::vector<std::uint8_t> bytes = b.Finish(1000, 1000);
  ASSERT_TRUE(emf::CheckEmf(bytes));
  const std::vector<std::string> drawn = Played(bytes, {0, 0, 200, 200});
  ASSERT_GE(drawn.size(), 5u);
  // The box's corners are both inside it: the call's right and bottom lie one past.
  EXPECT_EQ(drawn[0], "Rectangle 20 20 61 61");
  // The fill runs over both squares and back; then each outline.
  EXPECT_THAT(drawn[1], testing::StartsWith("Polygon 100,100 180,100 180,180 100,180 100,100 "
                                            "120,120 160,120 160,160 120,160 120,120 120,120 "
                                            "100,100"));
  EXPECT_EQ(drawn[2], "Polygon 100,100 180,100 180,180 100,180");
  EXPECT_EQ(drawn[3], "Polygon 120,120 160,120 160,160 120,160");
  // The curve starts at the bottom left, peaks at 3/4 of the height, ends
  // at the bottom right.
  EXPECT_THAT(drawn[4], testing::StartsWith("Polyline 0,200 "));
  EXPECT_THAT(drawn[4], testing::HasSubstr(" 100,50 "));
  EXPECT_THAT(drawn[4], testing::EndsWith(" 200,200"));
  EXPECT_EQ(drawn[5], "LineTo 20 200");
}

TEST(Emf, ForeignPaletteBitmapPlays) {
  EmfBuilder b;
  // A 2 x 2 picture of 4 bits per pixel, bottom-up, with a palette of
  // two colours: the top row red, blue; the bottom row blue, red.
  const std::uint32_t bmi = 40 + 2 * 4;
  const std::uint32_t bits = 2 * 4;
  b.U32(emf::kStretchDIBits);
  b.U32(80 + bmi + bits);
  for (std::uint32_t v : {0u, 0u, 0u, 0u, 10u, 10u, 0u, 0u, 2u, 2u, 80u, bmi, 80u + bmi, bits, 0u,
                          0x00CC0020u, 20u, 20u})
    b.U32(v);
  for (std::uint32_t v : {40u, 2u, 2u, 0x00040001u, 0u, bits, 0u, 0u, 2u, 0u}) b.U32(v);
  b.U32(0x00FF0000);  // blue, as blue green red reserved
  b.U32(0x000000FF);  // red
  b.U32(0x00000010), b.U32(0x00000001);
  ++b.records;
  const std::vector<std::uint8_t> bytes = b.Finish(1000, 1000);
  ASSERT_TRUE(emf::CheckEmf(bytes));
  ui::Bitmap out(100, 100);
  {
    ui::BitmapDC dc(out);
    ASSERT_TRUE(emf::PlayEmf(dc, bytes.data(), bytes.size(), {0, 0, 100, 100}));
  }
  EXPECT_EQ(out.GetPixel(12, 12), Rgb(255, 0, 0));
  EXPECT_EQ(out.GetPixel(27, 12), Rgb(0, 0, 255));
  EXPECT_EQ(out.GetPixel(12, 27), Rgb(0, 0, 255));
  EXPECT_EQ(out.GetPixel(27, 27), Rgb(255, 0, 0));
  EXPECT_EQ(out.GetPixel(50, 50), ui::kWhite);
}

// --- Damaged files ---------------------------------------------------------

std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The offset of the first record of a type after the header.
std::size_t Find(const std::vector<std::uint8_t>& b, std::uint32_t type) {
  for (std::size_t at = Get32(b, 4); at + 8 <= b.size(); at += Get32(b, at + 4))
    if (Get32(b, at) == type) return at;
  return 0;
}

TEST(Emf, DamagedFilesAreRefusedAndDrawNothing) {
  const std::vector<std::uint8_t> good = SampleEmf();
  struct Case {
    const char* what;
    void (*damage)(std::vector<std::uint8_t>&);
  };
  const Case cases[] = {
      {"cut short", [](auto& b) { b.resize(b.size() - 24); }},
      {"cut inside the header", [](auto& b) { b.resize(60); }},
      {"not a metafile", [](auto& b) { Put32(b, 40, 0x12345678); }},
      {"file size beyond the bytes", [](auto& b) { Put32(b, 48, Get32(b, 48) + 4); }},
      {"header size beyond the file", [](auto& b) { Put32(b, 4, 0x7FFFFFF0); }},
      {"description beyond the header", [](auto& b) { Put32(b, 60, 5000); }},
      {"record size beyond the file",
       [](auto& b) { Put32(b, Find(b, emf::kPolyline16) + 4, 0x7FFFFFF0); }},
      {"record size not a multiple of four",
       [](auto& b) { Put32(b, Find(b, emf::kPolyline16) + 4, 30); }},
      {"record size zero", [](auto& b) { Put32(b, Find(b, emf::kRectangle) + 4, 0); }},
      {"point count beyond the record",
       [](auto& b) { Put32(b, Find(b, emf::kPolygon16) + 24, 0x40000000); }},
      {"text beyond the record",
       [](auto& b) { Put32(b, Find(b, emf::kExtTextOutW) + 44, 100000); }},
      {"bitmap bits beyond the record",
       [](auto& b) { Put32(b, Find(b, emf::kStretchDIBits) + 60, 0x10000000); }},
      {"bitmap height beyond its bits",
       [](auto& b) { Put32(b, Find(b, emf::kStretchDIBits) + 80 + 8, 5000); }},
      {"no end record",
       [](auto& b) {
         const std::size_t eof = Find(b, emf::kEof);
         Put32(b, eof, 70);
       }},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    c.damage(bytes);
    EXPECT_FALSE(emf::CheckEmf(bytes)) << c.what;
    EXPECT_FALSE(emf::ToMetafile(bytes.data(), bytes.size())) << c.what;
    ui::RecordingDC dc({50, 50});
    EXPECT_FALSE(emf::PlayEmf(dc, bytes.data(), bytes.size(), {0, 0, 50, 50})) << c.what;
    EXPECT_TRUE(dc.Calls().empty()) << c.what;
  }
}

TEST(Emf, RecordedPictureConvertsWithItsSizeAndTexts) {
  ui::MetafileDC rec({80, 40}, {2000, 1000});
  rec.TextOut(3, 4, "\x80 5");
  const std::vector<std::uint8_t> bytes =
      emf::FromMetafile(rec.Picture(), "Morvanta", ui::DeviceCaps{});
  const auto head = emf::ReadHeader(bytes.data(), bytes.size());
  ASSERT_TRUE(head);
  EXPECT_EQ(head->frame, (ui::Rect{0, 0, 2000, 1000}));
  EXPECT_EQ(emf::NativePixels(*head), (ui::Size{80, 40}));
  const std::vector<std::string> drawn = Played(bytes, {0, 0, 80, 40});
  // Placed by its baseline, at the screen's left end.
  EXPECT_THAT(drawn, testing::Contains(testing::AllOf(testing::StartsWith("TextOut 3 "),
                                                      testing::EndsWith(" \"\x80 5\""))));
  EXPECT_EQ(emf::Cp1252FromUtf16(emf::Utf16FromCp1252("\x80\x96\xFF\x81")), "\x80\x96\xFF\x81");
}

}  // namespace

}  // namespace emf_test
