// Off-screen bitmaps: sizes that cannot be made, deep copies, block copies
// clipped to both bitmaps, memory kept across sizes, and image files (read back; a damaged file
// changes nothing).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <QImage>
#include <utility>

#include "platform/bitmap.h"
#include "platform/draw_qt.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace draw_bitmap_test {

namespace {

constexpr ui::Color kRed = ui::Rgb(255, 0, 0);

TEST(DrawBitmap, ImpossibleSizesGiveNullBitmaps) {
  for (auto [w, h] : {std::pair{0, 5}, {5, -1}, {100000, 100000}, {INT32_MAX, INT32_MAX}}) {
    const ui::Bitmap b(w, h);
    EXPECT_TRUE(b.IsNull()) << w << "x" << h;
    EXPECT_EQ(b.GetPixel(0, 0), ui::kBlack);
  }
}

TEST(DrawBitmap, CopiesAreDeepAndBlocksAreClipped) {
  ui::Bitmap a(4, 4, kRed);
  ui::Bitmap copy = a;
  a.SetPixel(0, 0, ui::kWhite);
  EXPECT_EQ(copy.GetPixel(0, 0), kRed);

  ui::Bitmap target(4, 4);
  target.CopyFrom(copy, 2, -1, 0, 0, 10, 10);  // sticks out right and top
  EXPECT_EQ(target.GetPixel(2, 0), kRed);
  EXPECT_EQ(target.GetPixel(3, 2), kRed);
  EXPECT_EQ(target.GetPixel(1, 0), ui::kWhite);
  EXPECT_EQ(target.GetPixel(2, 3), ui::kWhite);  // the block moved up one row
  EXPECT_EQ(target.Section({1, 1, 3, 9}).GetSize(), (ui::Size{2, 3}));
}

// A reshaped bitmap keeps its memory for every size that fits in it (a
// layer of a window resized to and fro), yet never paints into pixels
// that a copy of an older image still shows.
TEST(DrawBitmap, ReshapeReusesItsMemoryButNeverACopysPixels) {
  for (auto [w, h] : {std::pair{0, 5}, {5, -1}, {100000, 100000}}) {
    ui::Bitmap b(3, 3);
    EXPECT_FALSE(b.Reshape(w, h)) << w << "x" << h;
    EXPECT_TRUE(b.IsNull()) << w << "x" << h;
  }

  ui::Bitmap b;
  ASSERT_TRUE(b.Reshape(400, 300));
  b.Clear(kRed);
  const uchar* memory = ui::ImageOf(b).constBits();
  for (auto [w, h] : {std::pair{100, 50}, {300, 400}, {400, 300}}) {
    ASSERT_TRUE(b.Reshape(w, h));
    EXPECT_EQ(b.GetSize(), (ui::Size{w, h}));
    EXPECT_EQ(ui::ImageOf(b).constBits(), memory) << w << "x" << h;
    b.Clear(ui::kWhite);
    b.SetPixel(w - 1, h - 1, kRed);  // rows follow the new width
    EXPECT_EQ(b.GetPixel(w - 1, h - 1), kRed);
    EXPECT_EQ(b.GetPixel(w - 2, h - 1), ui::kWhite);
    EXPECT_EQ(b.GetPixel(0, h - 1), ui::kWhite);
  }

  // A copy of the image sharing the pixels keeps them, and stays valid.
  QImage shown = ui::ImageOf(b);
  ASSERT_TRUE(b.Reshape(200, 100));
  b.Clear(ui::Rgb(0, 0, 255));
  EXPECT_EQ(shown.pixel(399, 299), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 255, 255));
  shown = QImage();

  // Moved, the memory goes along; a copy is a bitmap of its own.
  ui::Bitmap moved = std::move(b);
  EXPECT_EQ(moved.GetPixel(5, 5), ui::Rgb(0, 0, 255));
  ui::Bitmap copy = moved;
  ASSERT_TRUE(moved.Reshape(10, 10));
  moved.Clear(ui::kBlack);
  EXPECT_EQ(copy.GetPixel(199, 99), ui::Rgb(0, 0, 255));
  EXPECT_TRUE(b.Reshape(8, 8));
}

TEST(DrawBitmap, ImageFilesRoundTripAndDamageChangesNothing) {
  const auto dir = std::filesystem::temp_directory_path() / "morvanta-draw-bitmap";
  std::filesystem::create_directories(dir);
  ui::Bitmap b(7, 3, ui::Rgb(10, 200, 30));
  b.SetPixel(6, 2, kRed);
  for (const char* name : {"pic.bmp", "pic.png"}) {
    const std::string path = (dir / name).string();
    ASSERT_TRUE(b.Save(path)) << name;
    ui::Bitmap back;
    ASSERT_TRUE(back.Load(path)) << name;
    EXPECT_EQ(back.GetSize(), (ui::Size{7, 3}));
    EXPECT_EQ(back.GetPixel(0, 0), ui::Rgb(10, 200, 30));
    EXPECT_EQ(back.GetPixel(6, 2), kRed);
  }
  const std::string bad = (dir / "bad.png").string();
  std::ofstream(bad) << "not an image";
  EXPECT_FALSE(b.Load(bad));
  EXPECT_EQ(b.GetSize(), (ui::Size{7, 3}));
  EXPECT_FALSE(ui::Bitmap().Save((dir / "null.png").string()));

  const std::vector<unsigned char> png = b.ToPng();
  EXPECT_EQ(ui::Bitmap::FromPng(png.data(), png.size()).GetPixel(6, 2), kRed);
  EXPECT_TRUE(ui::Bitmap::FromPng(png.data(), png.size() / 2).IsNull());
}

}  // namespace

}  // namespace draw_bitmap_test
