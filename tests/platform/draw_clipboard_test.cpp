// Clipboard round trips: Windows-1252 text with its line ends, bitmaps, and
// pictures (our own, and images from other programs as pictures).
#include <gtest/gtest.h>

#include <string>

#include "platform/clipboard.h"
#include "platform/dc.h"

namespace {

TEST(DrawClipboard, TextRoundTrips) {
  const std::string texts[] = {
      "plain", "x\t1.5\r\ny\t-2\r\n", "caf\xe9 \x80 5 \x96 3",  // e acute, euro, en dash
      std::string("\xb1\xb5\xd7", 3),                           // plus-minus, micro, times
  };
  for (const std::string& text : texts) {
    ASSERT_TRUE(ui::SetClipboardText(text));
    EXPECT_TRUE(ui::ClipboardHasText());
    EXPECT_EQ(ui::GetClipboardText(), text);
  }
  // A bare line feed from another program arrives as CR LF.
  ASSERT_TRUE(ui::SetClipboardText("a\nb"));
  EXPECT_EQ(ui::GetClipboardText(), "a\r\nb");
}

// Another program's Unicode text arrives converted; a byte-order mark in
// front of it is no character ('?' would reach the readers).
TEST(DrawClipboard, UnicodeTextLosesItsByteOrderMark) {
  const struct {
    std::string utf8, text;
  } cases[] = {
      {"\xEF\xBB\xBFPBBPT;PPB", "PBBPT;PPB"},
      {"\xEF\xBB\xBFwei\xC3\x9F\n\xE2\x82\xAC", "wei\xdf\r\n\x80"},
      {"1\xEF\xBB\xBF-2 \xD0\x96", "1?-2 ?"},  // only a mark in front goes
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(ui::SetClipboardUtf8Text(c.utf8));
    EXPECT_EQ(ui::GetClipboardText(), c.text) << c.utf8;
  }
}

TEST(DrawClipboard, BitmapRoundTrips) {
  ui::Bitmap b(5, 4, ui::Rgb(10, 20, 30));
  b.SetPixel(4, 3, ui::Rgb(200, 100, 0));
  ASSERT_TRUE(ui::SetClipboardBitmap(b));
  EXPECT_TRUE(ui::ClipboardHasBitmap());
  const auto back = ui::GetClipboardBitmap();
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->GetSize(), (ui::Size{5, 4}));
  EXPECT_EQ(back->GetPixel(0, 0), ui::Rgb(10, 20, 30));
  EXPECT_EQ(back->GetPixel(4, 3), ui::Rgb(200, 100, 0));
  EXPECT_FALSE(ui::SetClipboardBitmap(ui::Bitmap()));
}

TEST(DrawClipboard, PicturesRoundTripAndImagesBecomePictures) {
  ui::MetafileDC rec({30, 20}, {794, 529});
  rec.SelectBrush(ui::Brush::SolidOf(ui::Rgb(0, 0, 255)));
  rec.Ellipse(0, 0, 30, 20);
  const ui::Metafile picture = rec.Close();
  ASSERT_TRUE(ui::SetClipboardMetafile(picture));
  EXPECT_TRUE(ui::ClipboardHasMetafile());
  auto back = ui::GetClipboardMetafile();
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Describe(), picture.Describe());
  EXPECT_EQ(back->Frame(), picture.Frame());
  // Programs that read images get the drawing too.
  const auto image = ui::GetClipboardBitmap();
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->GetPixel(15, 10), ui::Rgb(0, 0, 255));

  // An image copied by another program pastes as a picture of that image.
  ui::Bitmap b(4, 4, ui::Rgb(0, 255, 0));
  ASSERT_TRUE(ui::SetClipboardBitmap(b));
  back = ui::GetClipboardMetafile();
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Pixels(), (ui::Size{4, 4}));
  ui::Bitmap played(8, 8);
  {
    ui::BitmapDC dc(played);
    back->Play(dc, {0, 0, 8, 8});
  }
  EXPECT_EQ(played.GetPixel(7, 7), ui::Rgb(0, 255, 0));

  ASSERT_TRUE(ui::SetClipboardText("no picture"));
  EXPECT_FALSE(ui::GetClipboardMetafile().has_value());
}

}  // namespace
