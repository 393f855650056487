#pragma once
#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/font.h"

// A drawing context that keeps what was drawn: segments with their pens and
// texts with their positions. Text is 8 pixels a character and 14 high, so
// placements do not depend on the installed fonts.
class RecordingDC : public ui::DC {
 public:
  struct Segment {
    ui::Point a, b;
    ui::Pen pen;
  };
  struct Text {
    ui::Point at;
    std::string text;
    ui::BkMode mode;
    ui::Size size{};  // as measured when it was written
  };
  struct Shape {
    std::string kind;
    std::vector<ui::Point> points;
  };

  explicit RecordingDC(int horzRes = 1024) : horzRes_(horzRes) {}

  // Measure texts in the fonts selected, as the windows' layouts measure
  // them, instead of the fixed cells.
  bool realFonts = false;

  ui::DeviceCaps GetDeviceCaps() const override {
    ui::DeviceCaps c;
    c.horzRes = horzRes_;
    c.vertRes = 768;
    return c;
  }
  void LineTo(int x, int y) override {
    segments.push_back({CurrentPosition(), {x, y}, CurrentPen()});
    MoveTo(x, y);
  }
  void Polyline(std::span<const ui::Point> p) override {
    for (std::size_t i = 1; i < p.size(); ++i) segments.push_back({p[i - 1], p[i], CurrentPen()});
  }
  void Polygon(std::span<const ui::Point> p) override {
    shapes.push_back({"polygon", {p.begin(), p.end()}});
  }
  void Rectangle(int l, int t, int r, int b) override {
    shapes.push_back({"rectangle", {{l, t}, {r, b}}});
  }
  void Ellipse(int l, int t, int r, int b) override {
    shapes.push_back({"ellipse", {{l, t}, {r, b}}});
  }
  void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) override {
    shapes.push_back({"arc", {{l, t}, {r, b}, {xs, ys}, {xe, ye}}});
  }
  void Pie(int, int, int, int, int, int, int, int) override {}
  void Chord(int, int, int, int, int, int, int, int) override {}
  void FillRect(const ui::Rect&, const ui::Brush&) override {}
  void SetPixel(int, int, ui::Color) override {}
  ui::Color GetPixel(int, int) const override { return ui::kBlack; }
  void TextOut(int x, int y, std::string_view text) override {
    texts.push_back({{x, y}, std::string(text), State().bkMode, GetTextExtent(text)});
  }
  ui::Size GetTextExtent(std::string_view text) const override {
    if (realFonts) return ui::GetTextExtent(CurrentFont(), text);
    return {static_cast<int>(text.size()) * 8, 14};
  }
  // The box a text written at `at` takes (its top-left corner).
  static ui::Rect Box(const Text& t) {
    return {t.at.x, t.at.y, t.at.x + t.size.cx, t.at.y + t.size.cy};
  }
  void BitBlt(int, int, int, int, const ui::Bitmap&, int, int, ui::Rop) override {}
  void StretchBlt(int, int, int, int, const ui::Bitmap&, int, int, int, int, ui::Rop) override {}

  std::vector<std::string> TextStrings() const {
    std::vector<std::string> out;
    for (const Text& t : texts) out.push_back(t.text);
    return out;
  }

  std::vector<Segment> segments;
  std::vector<Text> texts;
  std::vector<Shape> shapes;

 private:
  int horzRes_;
};
