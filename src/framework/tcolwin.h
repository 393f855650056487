#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "settings/colorgrid.h"
#include "framework/rgbdlg.h"
#include "framework/tprewin.h"

// The colour palette window of a graph or data window: the owner's 61
// colours as a grid. A left click gives the edited colour role another
// entry; a right click on the current-colour swatch opens the RGB dialog,
// which changes the entry itself. Every change goes straight to the owner.
class TColWin : public TPreWin {
 public:
  // Edits the owner's role 0 until OpenFor names another.
  TColWin(TPreWin* owner, std::string_view caption);
  ~TColWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;
  void Destroy() override;
  // Command 357 "Close": hides the RGB dialog, then the window.
  void Hide() override;
  // The close box hides too: the owner keeps its colour window for life.
  void EvClose() override { Hide(); }
  // Copies the edited entry into the owner's palette and tells the owner.
  void PaletteEdited() override;
  void Paint(ui::DC& dc, bool erase, const ui::Rect& rect) override;
  void EvLButtonDown(unsigned flags, ui::Point p) override;
  void EvRButtonDown(unsigned flags, ui::Point p) override;

  // Targets the window at one role of the owner and shows it: the role's
  // caption id (a negative id shows caption instead), the role's entry and
  // notify code, and a fresh copy of the owner's palette.
  void OpenFor(int captionId, std::int16_t* role, int notifyCode, const char* caption);

  TEditRGBDlg* RgbDialog() const { return rgbDlg.get(); }
  ColorGrid Grid() const { return {cellWidth, cellHeight}; }

  // --- Fields ---
  TPreWin* owner;
  std::int16_t* editedRole;
  std::int32_t notifyCode = 0;
  std::int32_t captionId = 0;
  std::string captionText;
  std::int32_t cellWidth = 0;
  std::int32_t cellHeight = 0;
  std::unique_ptr<TEditRGBDlg> rgbDlg;

 private:
  void DrawPalette(ui::DC& dc);
  void UpdateCaption();
};

inline constexpr int kStrColorBackground = 0;  // "background"
inline constexpr int kStrColors = 84;          // "colors"
inline constexpr std::size_t kColorCaptionChars = 30;
