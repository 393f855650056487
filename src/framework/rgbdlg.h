#pragma once
#include <cstdint>
#include <string_view>

#include "framework/dialogs.h"

class TColWin;

// Control ids of the RGB dialog.
inline constexpr int kIdRed = 211;
inline constexpr int kIdGreen = 212;
inline constexpr int kIdBlue = 213;
inline constexpr int kIdApplyRgb = 91;
inline constexpr std::size_t kRgbFieldChars = 30;

// The modeless dialog that edits the red, green and blue of the palette
// entry the colour window's role uses. Black and white cannot be changed.
class TEditRGBDlg : public TDlg {
 public:
  TEditRGBDlg(TColWin* window, std::string_view templateName, std::int16_t* entry);

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;
  // Virtual operations, in slot order: OK applies, "close" hides.
  void CmOk() override;
  void CmCancel() override;

  // Writes the entry's red, green and blue into the three edits.
  void ShowValues();
  // Reads the edits into the entry; 17 "out of bounds" for values outside
  // 0..255, and then nothing changes.
  void ApplyRgb();

  TColWin* window;
  std::int16_t* entry;  // the palette index being edited
};
