#include "framework/tprewin.h"

#include <algorithm>

namespace {
int LayerSlot(int layer) {
  return std::clamp(layer, 0, kLayerCount - 1);
}
}  // namespace

TPreWin::TPreWin(ui::Window* parent, std::string_view caption) : TFontWin(parent, caption) {
  ComputeGreyLevels();
  colorRoles.fill(kDefaultRoleEntry);
  roleNotifyCodes.fill(-1);
  roleNotifyCodes[kBackgroundRole] = 0;
  roleCaptionIds.fill(0);
}

TPreWin::~TPreWin() = default;

const ui::MessageMapBase& TPreWin::Map() {
  static const ui::MessageMap<TPreWin> map(&TFontWin::Map(), {});
  return map;
}

void TPreWin::SetupWindow() {
  TFontWin::SetupWindow();
  paletteDevice = false;
  SetBackgroundColor(RoleColor(kBackgroundRole));
  clipRegion = MakeClipRegion();
}

void TPreWin::ColorChanged(int code) {
  (void)code;
}
void TPreWin::UpdateMenuChecks(bool redrawMenuBar) {
  (void)redrawMenuBar;
}
void TPreWin::PaletteEdited() {}

void TPreWin::PaintBackground(ui::DC& dc) {
  dc.FillRect(ui::Rect{0, 0, drawWidth, drawHeight},
              ui::Brush::SolidOf(RoleColor(kBackgroundRole)));
}

void TPreWin::EvSize(int sizeType, ui::Size size) {
  TFontWin::EvSize(sizeType, size);
  if (sizeType != ui::kSizeMinimized && size.cy < kMinClientHeight) {
    // Grow the window by what the client area lacks; position and width stay.
    const ui::Placement p = GetPlacement();
    if (!p.zoomed) MoveWindow(p.x, p.y, p.width, p.height + (kMinClientHeight - size.cy));
  }
  InvalidateLayer(currentLayer);
  Invalidate(false);
}

ColorRef TPreWin::PaletteColor(int index) const {
  return ::PaletteColor(palette, index);
}
ColorRef TPreWin::GreyColor(int index) const {
  return ::GreyColor(greyLevels, index);
}
void TPreWin::ComputeGreyLevels() {
  greyLevels = ::ComputeGreyLevels(palette);
}

ColorRef TPreWin::RoleColor(int role) const {
  if (role < 0 || role >= kColorRoleCount) role = kBackgroundRole;
  return PaletteColor(colorRoles[role]);
}

void TPreWin::SetDrawRect() {
  const ui::Rect client = GetClientRect();
  drawOriginX = 0;
  drawOriginY = 0;
  drawWidth = std::max(0, client.Width());
  drawHeight = std::max(1, client.Height());
  drawStepX = drawWidth / 8;
  drawStepY = drawHeight / 8;
  clipRegion = MakeClipRegion();
}

bool TPreWin::CheckResize() {
  const std::int32_t oldWidth = drawWidth;
  const std::int32_t oldHeight = drawHeight;
  SetDrawRect();
  const bool changed = drawWidth != oldWidth || drawHeight != oldHeight;
  const bool forced = forceRedraw;
  forceRedraw = false;
  // Only a size the user gave, after one the window was drawn at, is a
  // change to save: a first paint, a forced redraw, or a size the program
  // placed the window at (a file's, a default place) would make every
  // chart just looked at ask to be saved.
  const bool resized = checkedWidth_ > 0 &&
                       (drawWidth != checkedWidth_ || drawHeight != checkedHeight_) &&
                       !AtPlacedSize();
  checkedWidth_ = drawWidth;
  checkedHeight_ = drawHeight;
  if (sizeRemembered && drawWidth > 100 && drawHeight > 100 && resized) modified = true;
  return forced || changed;
}

ui::Rect TPreWin::MakeClipRegion() const {
  return ui::Rect{drawOriginX, drawOriginY, drawOriginX + drawWidth, drawOriginY + drawHeight};
}

void TPreWin::MakeLayers(int top, ui::DC& dc) {
  (void)dc;  // layers are true-colour bitmaps whatever the device
  top = LayerSlot(top);
  const int w = std::max(1, drawWidth), h = std::max(1, drawHeight);
  for (int k = 0; k <= top; ++k) {
    // A layer of the right size is kept; a new size reuses the layer's
    // memory where it fits. The layers below the top start white.
    if (!layers[k]) layers[k] = std::make_unique<ui::Bitmap>();
    if (layers[k]->Width() != w || layers[k]->Height() != h) {
      layers[k]->Reshape(w, h);
      if (k < top) layers[k]->Clear(ui::kWhite);
    }
    layerValid[k] = false;
  }
  if (!layers[top]->IsNull()) {
    ui::BitmapDC memory(*layers[top]);
    PaintBackground(memory);
  }
  clipRegion = MakeClipRegion();
}

void TPreWin::BlitLayer(int layer, ui::DC& dc) const {
  const ui::Bitmap* b = layers[LayerSlot(layer)].get();
  if (!b || b->IsNull()) return;
  dc.BitBlt(drawOriginX, drawOriginY, drawWidth, drawHeight, *b, 0, 0, ui::Rop::SrcCopy);
}

void TPreWin::InvalidateLayer(int layer) {
  if (layer < 0) return;
  layerValid[LayerSlot(layer)] = false;
}

void TPreWin::FillCell(ui::DC& dc, int left, int top, int right, int bottom, int index,
                       bool outlined) const {
  const ui::Brush brush = ui::Brush::SolidOf(PaletteColor(index));
  if (!outlined) {
    // The system's rectangle with the null pen fills one pixel less on the
    // right and bottom.
    dc.FillRect(ui::Rect{left, top, right - 1, bottom - 1}, brush);
    return;
  }
  const ui::Pen oldPen = dc.SelectPen(ui::Pen{ui::kBlack, 1, ui::PenStyle::Solid});
  const ui::Brush oldBrush = dc.SelectBrush(brush);
  dc.Rectangle(left, top, right, bottom);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

ui::Bitmap* TPreWin::LayerBitmap(int layer) const {
  return layers[LayerSlot(layer)].get();
}
bool TPreWin::LayerValid(int layer) const {
  return layerValid[LayerSlot(layer)];
}
void TPreWin::SetLayerValid(int layer, bool valid) {
  layerValid[LayerSlot(layer)] = valid;
}
