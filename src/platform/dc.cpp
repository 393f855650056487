/*
 * Keeps the drawing state of a device context: each selection replaces one part of state_ and
 * mostly returns the old value, so a caller can put it back. SaveDC and RestoreDC do this for the
 * whole state through a stack of copies.
 */
#include "platform/dc.h"

#include <utility>

namespace ui {

Pen DC::SelectPen(const Pen& pen) {
  return std::exchange(state_.pen, pen);
}
Brush DC::SelectBrush(const Brush& brush) {
  return std::exchange(state_.brush, brush);
}
Font DC::SelectFont(const Font& font) {
  return std::exchange(state_.font, font);
}
Color DC::SetTextColor(Color c) {
  return std::exchange(state_.textColor, c);
}
Color DC::SetBkColor(Color c) {
  return std::exchange(state_.bkColor, c);
}
BkMode DC::SetBkMode(BkMode mode) {
  return std::exchange(state_.bkMode, mode);
}
void DC::SetTextAlign(HAlign h, VAlign v) {
  state_.hAlign = h;
  state_.vAlign = v;
}
Rop2 DC::SetROP2(Rop2 rop) {
  return std::exchange(state_.rop2, rop);
}

void DC::SetClipRect(const Rect& r) {
  state_.clipped = true;
  state_.clip = ClampRect(r);
}
void DC::ClearClip() {
  state_.clipped = false;
  state_.clip = {};
}

int DC::SaveDC() {
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

bool DC::RestoreDC(int level) {
  const int depth = static_cast<int>(saved_.size());
  // Levels count from 1, negative ones back from the newest. With three saved, -1 gives 3 and
  // undoes the last save, while 1 restores the first and discards all three. Level 0 fails and
  // changes nothing.
  const int target = level < 0 ? depth + level + 1 : level;  // the level to pop back to
  if (target < 1 || target > depth) return false;
  state_ = saved_[static_cast<std::size_t>(target - 1)];
  saved_.resize(static_cast<std::size_t>(target - 1));
  return true;
}

void DC::MoveTo(int x, int y) {
  state_.position = {x, y};
}

void DC::Lines(std::span<const Point> pairs) {
  // Each two points make one separate line; an odd last point is ignored.
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
    Line(pairs[i].x, pairs[i].y, pairs[i + 1].x, pairs[i + 1].y);
}

Size DC::GetTextExtent(std::string_view text) const {
  return ui::GetTextExtent(state_.font, text);
}
TextMetrics DC::GetTextMetrics() const {
  return ui::GetTextMetrics(state_.font);
}

}  // namespace ui
