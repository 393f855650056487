#pragma once
#include <string>
#include <string_view>

#include "framework/dialogs.h"
#include "platform/types.h"
#include "shellcore/tips_cycle.h"

// The modeless tips dialog of the main frame. It lives as long as the
// frame; closing only hides it, and the Tips command shows it again at the
// next tip. Whether it appears at start is kept in the one-byte file
// "mv.tip" in the settings directory.
class TTipsDlg : public TDlg {
 public:
  // signedLastId is negative when the dialog is not shown at start; a
  // startId below 0 starts at a random tip, a stride below 1 picks a
  // random stride. position is the caller's record of where the dialog
  // stands, or null.
  TTipsDlg(ui::Window* parent, std::string_view templateName, int firstId, int signedLastId,
           std::string_view tipFile, ui::Point* position, int startId, int stride);

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;
  void CmCancel() override;

  // Shows it and steps to the next tip (the Tips command); the hidden mark
  // stays as it was, as the frame's first paint has already used it.
  void ShowNextTip();
  const TipsCycle& Cycle() const { return cycle_; }

 private:
  void CmNext();
  void CmPrevious();
  void CmShowAtStart();
  void ShowCurrent();

  TipsCycle cycle_;
  std::string tipFile_;
};

// Control and command ids of the tips dialog.
inline constexpr int kTipTextId = 231;
inline constexpr int kTipShowAtStartId = 271;
inline constexpr int kTipCloseId = 357;
inline constexpr int kTipNextId = 59;
inline constexpr int kTipPreviousId = 48;
inline constexpr int kFirstTipId = 1800;
inline constexpr int kLastTipId = 1829;
// Longest tip text shown.
inline constexpr std::size_t kTipChars = 999;
// The file that remembers whether tips appear at start.
inline constexpr const char* kTipFileName = "mv.tip";
