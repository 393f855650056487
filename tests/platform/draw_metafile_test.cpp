// The metafile recorder: the calls it records, playback into a bitmap (the
// same pixels as drawing directly, scaled into a rectangle), the stored
// byte form and its refusal of damaged bytes, and the SVG it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/metafile.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace draw_metafile_test {

namespace {

using ui::Rgb;

constexpr ui::Color kRed = Rgb(255, 0, 0);
constexpr ui::Color kBlue = Rgb(0, 0, 255);

// A small picture using most kinds of record.
void DrawSample(ui::DC& dc) {
  // All coordinates stay within 40 by 40, the size of the surfaces the tests hand in; the last
  // pixel set below is the corner (39, 39).
  dc.SelectPen({kRed, 1, ui::PenStyle::Solid});
  dc.SelectBrush(ui::Brush::SolidOf(kBlue));
  dc.Rectangle(2, 2, 12, 12);
  dc.SaveDC();
  // The green pen lives only between SaveDC and RestoreDC(-1), which goes back to the latest save.
  // The pie and polygon are therefore outlined in red again, and a playback that lost either
  // record would colour them wrongly.
  dc.SelectPen({Rgb(0, 128, 0), 3, ui::PenStyle::Solid});
  dc.Line(0, 30, 39, 30);
  dc.RestoreDC(-1);
  dc.Pie(20, 0, 40, 20, 40, 10, 30, 0);
  const ui::Point tri[] = {{2, 38}, {12, 38}, {7, 20}};
  dc.Polygon(tri);
  dc.SetPixel(39, 39, kRed);
  // The chip dies when this function returns, yet the picture is played later, so the recorded
  // BitBlt has to carry the pixels itself.
  ui::Bitmap chip(2, 2, Rgb(0, 200, 200));
  dc.BitBlt(15, 15, 2, 2, chip, 0, 0);
}

TEST(DrawMetafile, RecordingListsTheCalls) {
  ui::RecordingDC dc({100, 100});
  dc.SelectPen({kRed, 2, ui::PenStyle::Dash});
  // One Line call is stored as two records, MoveTo and LineTo, so the six calls here list as seven
  // strings.
  dc.Line(1, 2, 30, 40);
  dc.SetTextColor(kBlue);
  dc.SetTextAlign(ui::HAlign::Center, ui::VAlign::Bottom);
  dc.TextOut(5, 6, "x = 2");
  dc.Arc(0, 0, 10, 10, 10, 5, 5, 0);
  EXPECT_EQ(dc.Calls(),
            (std::vector<std::string>{"SelectPen #ff0000 2 1", "MoveTo 1 2", "LineTo 30 40",
                                      "SetTextColor #0000ff", "SetTextAlign 1 2",
                                      "TextOut 5 6 \"x = 2\"", "Arc 0 0 10 10 10 5 5 0"}));
  // The position is still the end of the line: neither TextOut nor Arc moved it.
  EXPECT_EQ(dc.CurrentPosition(), (ui::Point{30, 40}));
  dc.ClearCalls();
  EXPECT_TRUE(dc.Calls().empty());
  EXPECT_TRUE(dc.GetDeviceCaps().isMetafile);
}

TEST(DrawMetafile, PlaybackMatchesDirectDrawing) {
  ui::Bitmap direct(40, 40);
  {
    ui::BitmapDC dc(direct);
    DrawSample(dc);
  }
  ui::MetafileDC rec({40, 40});
  DrawSample(rec);
  const ui::Metafile picture = rec.Close();
  ui::Bitmap played(40, 40);
  {
    ui::BitmapDC dc(played);
    // This pen matches none that DrawSample selects, so one left behind by the playback would show
    // in the check below.
    dc.SelectPen({Rgb(1, 2, 3), 7, ui::PenStyle::Dot});
    picture.Play(dc);
    // The target's own state survives the playback.
    EXPECT_EQ(dc.CurrentPen(), (ui::Pen{Rgb(1, 2, 3), 7, ui::PenStyle::Dot}));
  }
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(played.GetPixel(x, y), direct.GetPixel(x, y)) << x << "," << y;
}

TEST(DrawMetafile, PlaybackScalesIntoTheTargetRectangle) {
  ui::MetafileDC rec({10, 10});
  rec.SelectPen(ui::NullPen());
  rec.SelectBrush(ui::Brush::SolidOf(kBlue));
  // The right and bottom edges are exclusive. The left half, x 0 to 4, lands on x 20 to 39 and y
  // 10 to 29, so (39, 29) is the last blue pixel and (40, 10) the first white one.
  rec.FillRect({0, 0, 5, 10}, ui::Brush::SolidOf(kBlue));
  const ui::Metafile picture = rec.Close();
  ui::Bitmap b(60, 40);
  {
    ui::BitmapDC dc(b);
    picture.Play(dc, {20, 10, 60, 30});  // 4x wide, 2x high
  }
  EXPECT_EQ(b.GetPixel(20, 10), kBlue);
  EXPECT_EQ(b.GetPixel(39, 29), kBlue);
  EXPECT_EQ(b.GetPixel(40, 10), ui::kWhite);
  EXPECT_EQ(b.GetPixel(19, 10), ui::kWhite);
  EXPECT_EQ(b.GetPixel(20, 30), ui::kWhite);
}

TEST(DrawMetafile, BytesRoundTrip) {
  // The second size is the frame in hundredths of a millimetre: 40 pixels at 96 to the inch are 40
  // * 2540 / 96, about 1058.
  ui::MetafileDC rec({40, 40}, {1058, 1058});
  DrawSample(rec);
  rec.SelectFont(ui::FontFromPoints("Symbol", 10, 96));
  rec.TextOut(1, 1, "abc");
  ui::Metafile picture = rec.Close();
  // The length is given because the text holds a zero byte: 6 + 1 + 6 = 13. Without it the string
  // would end at "Sample".
  picture.description = std::string("Sample\0noname", 13);
  const std::vector<unsigned char> bytes = picture.Serialize();
  const auto back = ui::Metafile::Deserialize(bytes.data(), bytes.size());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Describe(), picture.Describe());
  EXPECT_EQ(back->Frame(), (ui::Size{1058, 1058}));
  EXPECT_EQ(back->Pixels(), (ui::Size{40, 40}));
  EXPECT_EQ(back->description, picture.description);
  // Writing the read picture again must give the same bytes, which also covers stored fields that
  // Describe might not list.
  EXPECT_EQ(back->Serialize(), bytes);
}

TEST(DrawMetafile, DamagedBytesAreRefused) {
  ui::MetafileDC rec({40, 40});
  DrawSample(rec);
  const std::vector<unsigned char> bytes = rec.Close().Serialize();
  // Every truncation is refused, never read past the end.
  for (std::size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(ui::Metafile::Deserialize(bytes.data(), n).has_value()) << n;
  struct Case {
    const char* what;
    std::size_t at;
    unsigned char value;
  };
  // The offsets follow the stored layout: the count at 28 is followed at 32 by the first record's
  // operation. A change to the header has to move them too.
  const Case cases[] = {
      {"magic", 0, 'X'}, {"version", 4, 9}, {"record count", 28, 0xFF}, {"operation", 32, 200}};
  for (const Case& c : cases) {
    // Each case starts from an intact copy, so a refusal comes from that one byte.
    std::vector<unsigned char> bad = bytes;
    bad[c.at] = c.value;
    EXPECT_FALSE(ui::Metafile::Deserialize(bad.data(), bad.size()).has_value()) << c.what;
  }
  EXPECT_FALSE(ui::Metafile::Deserialize(nullptr, 0).has_value());
}

TEST(DrawMetafile, SvgHasThePhysicalSizeAndTheElements) {
  // 5000 by 2500 hundredths of a millimetre give 50mm by 25mm, while the viewBox keeps the 200 by
  // 100 pixels.
  ui::MetafileDC rec({200, 100}, {5000, 2500});
  rec.SelectPen({kRed, 1, ui::PenStyle::Solid});
  // The SVG puts line ends at pixel centres, so 0 becomes 0.5 and 10 becomes 10.5.
  rec.Line(0, 0, 10, 10);
  // The hatch becomes a pattern element, and the ellipse drawn after it refers to that by its id,
  // h1.
  rec.SelectBrush(ui::Brush::HatchOf(ui::Hatch::Cross, kBlue));
  rec.Ellipse(10, 10, 50, 30);
  rec.SelectFont(ui::FontFromPoints("Symbol", 10, 96));
  rec.SetTextColor(kBlue);
  rec.TextOut(5, 5, "a<b");
  const std::string svg = rec.Close().ToSvg();
  for (const char* part :
       {"width=\"50mm\"", "height=\"25mm\"", "viewBox=\"0 0 200 100\"",
        "<line x1=\"0.5\" y1=\"0.5\" x2=\"10.5\" y2=\"10.5\" fill=\"none\" stroke=\"#ff0000\"",
        "<pattern id=\"h1\"", "fill=\"url(#h1)\"", "<ellipse",
        // Symbol codes become Greek letters; markup is escaped.
        "\xce\xb1&lt;\xce\xb2</text>"})
    EXPECT_NE(svg.find(part), std::string::npos) << part << "\n" << svg;
}

}  // namespace

}  // namespace draw_metafile_test
