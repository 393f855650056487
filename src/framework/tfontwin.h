#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "settings/fontslots.h"
#include "framework/tfilemsgwin.h"
#include "platform/font.h"

// The second window layer: the ten numbered fonts of a window and the font
// commands that edit them in the font-choice dialog.

// A drawing font from a stored slot font, and back.
ui::Font ToUiFont(const LogFont& f);
LogFont FromUiFont(const ui::Font& f);

// Font command ids: 60 + slot; 61 is the axis-scale font.
inline constexpr int kCmFontFirst = 60;
inline constexpr int kCmScaleFont = 61;
inline constexpr int kCmFontLast = 69;
inline constexpr int kAxisFontSlot = 1;
inline constexpr std::size_t kFontCaptionChars = 40;

class TFontWin : public TFileMsgWin {
 public:
  TFontWin(ui::Window* parent, std::string_view caption);
  ~TFontWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;
  void Destroy() override;

  // Virtual operations of the layer, in slot order.
  // After slot n changed; derived layers rebuild what depends on the font.
  virtual void FontChanged(int n);
  // Runs the font dialog on slot n; true when the user chose a font.
  virtual bool ChooseFont(int n);
  // Command 61: the font dialog on slot 1.
  virtual void CmScaleFont();

  // Fills the slots with their defaults for the window's screen resolution.
  void InitFontSlots();
  // Slot n's font with its height for a device of logPixelsY pixels per
  // inch (from the slot's point size); slot n as stored when logPixelsY is 0.
  ui::Font SlotFont(int n, int logPixelsY = 0) const;

  // --- Fields ---
  FontSlots fontSlots;            // caption ids from construction, the rest from set-up
  std::int32_t textFontSlot = 4;  // the slot of the text windows this window opens
  bool fontsMarkModified = true;  // a chosen font marks the window modified
  // The ten logical fonts saved while fonts are scaled for a printer or an
  // export; null otherwise.
  std::unique_ptr<std::array<LogFont, kFontSlotCount>> printFontCopy;

 protected:
  void CmFont(int id);
};
