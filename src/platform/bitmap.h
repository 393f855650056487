#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/types.h"

// An off-screen true-colour bitmap: the window layers, memory drawing
// contexts and image output draw into it. Copies are deep.
namespace ui {

class Bitmap {
 public:
  Bitmap();  // null: no pixels
  // A width x height bitmap cleared to `fill`; a size below 1 in either
  // direction, or one too large to allocate, gives a null bitmap.
  Bitmap(int width, int height, Color fill = kWhite);
  Bitmap(const Bitmap& other);
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(const Bitmap& other);
  Bitmap& operator=(Bitmap&& other) noexcept;
  ~Bitmap();

  bool IsNull() const;
  int Width() const;
  int Height() const;
  Size GetSize() const { return {Width(), Height()}; }

  void Clear(Color c);
  // Gives the bitmap the size width x height with undefined pixels, for a
  // layer that is about to be painted whole. The memory is kept from one
  // size to the next while the new size fits in it, and a growing bitmap
  // takes some room to spare, so resizing a window reuses its pages rather
  // than faulting in fresh ones at every step. False (and a null bitmap)
  // when the size is below 1, too large, or the memory cannot be had.
  bool Reshape(int width, int height);
  // Pixels outside the bitmap read as black and ignore writes.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);

  // Copies the w x h block at (sx, sy) of src to (dx, dy), clipped to both.
  void CopyFrom(const Bitmap& src, int dx, int dy, int sx, int sy, int w, int h);
  // A new bitmap holding the part r of this one (clipped).
  Bitmap Section(const Rect& r) const;

  // Image files: the format follows the extension (.bmp, .png, .jpg). Save
  // takes a system path, Load the file system's name.
  bool Save(const std::string& path) const;
  bool Load(const std::string& path);
  // PNG bytes, for storing a bitmap inside other data.
  std::vector<unsigned char> ToPng() const;
  static Bitmap FromPng(const unsigned char* data, std::size_t size);

  struct Impl;
  Impl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
