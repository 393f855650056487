#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/tfontwin.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "settings/palette.h"

// The third window layer: the window's own palette and colour roles, grey
// levels for black-and-white printers, the drawing rectangle with its clip,
// and the off-screen layers into which the picture is drawn once and from
// which every paint copies it.

inline constexpr int kLayerCount = 3;
inline constexpr int kMinClientHeight = 40;
inline constexpr int kInitialDrawSize = 11;

class TPreWin : public TFontWin {
 public:
  TPreWin(ui::Window* parent, std::string_view caption);
  ~TPreWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;

  // Virtual operations of the layer, in slot order.
  // After a role or palette entry changed in the colour window; code is the
  // role's notify code.
  virtual void ColorChanged(int code);
  // Sets the check marks of the window's menu.
  virtual void UpdateMenuChecks(bool redrawMenuBar);
  // Fills the drawing area with the colour of role 0.
  virtual void PaintBackground(ui::DC& dc);
  // The client area never gets lower than 40 pixels; the current layer is
  // redrawn on every size change.
  void EvSize(int sizeType, ui::Size size) override;
  // After the RGB dialog changed a palette entry.
  virtual void PaletteEdited();

  // Entry index for 1..60, entry 0 otherwise.
  ColorRef PaletteColor(int index) const;
  // The printing grey of entry index modulo 61.
  ColorRef GreyColor(int index) const;
  void ComputeGreyLevels();
  // The colour of a role's entry.
  ColorRef RoleColor(int role) const;

  // Drawing rectangle = client area (height at least 1) at the origin.
  void SetDrawRect();
  // Whether the drawing size changed since the last check (or a redraw is
  // forced); a size the user gave (not the program's placement) marks the
  // window modified for windows that remember their size.
  bool CheckResize();
  ui::Rect MakeClipRegion() const;
  // New layers 0..top of the drawing size, the highest cleared to the
  // background; all marked invalid.
  void MakeLayers(int top, ui::DC& dc);
  // Copies layer 0, 1 or 2 to the drawing origin of dc; nothing without it.
  void BlitLayer(int layer, ui::DC& dc) const;
  void InvalidateLayer(int layer);
  // A rectangle filled with a palette entry, outlined in black or not at all.
  void FillCell(ui::DC& dc, int left, int top, int right, int bottom, int index,
                bool outlined) const;

  ui::Bitmap* LayerBitmap(int layer) const;
  bool LayerValid(int layer) const;
  void SetLayerValid(int layer, bool valid);

  // --- Fields ---
  Palette palette = DefaultPalette;
  GreyLevels greyLevels{};
  ColorRoles colorRoles{};
  std::array<std::int32_t, kColorRoleCount> roleNotifyCodes{};
  std::array<std::int32_t, kColorRoleCount> roleCaptionIds{};
  // Every display here is true-colour: fills always use the colour itself.
  bool paletteDevice = false;
  std::int16_t drawOriginX = 0;  // printer margins while printing
  std::int16_t drawOriginY = 0;
  std::int32_t drawWidth = kInitialDrawSize;
  std::int32_t drawHeight = kInitialDrawSize;
  std::int32_t drawStepX = kInitialDrawSize / 8;
  std::int32_t drawStepY = kInitialDrawSize / 8;
  ui::Rect clipRegion{};
  std::array<std::unique_ptr<ui::Bitmap>, kLayerCount> layers;
  std::array<bool, kLayerCount> layerValid{};
  std::int32_t currentLayer = 0;
  bool forceRedraw = true;
  bool sizeRemembered = false;  // a real size change marks the window modified

 private:
  // The client size at the last size check (0 before the first): printing
  // and metafiles borrow the drawing size, the first paint and a forced
  // redraw change nothing the user did.
  std::int32_t checkedWidth_ = 0;
  std::int32_t checkedHeight_ = 0;
};
