#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/placement.h"
#include "framework/string_ids.h"
#include "core/window_slots.h"
#include "platform/instance.h"
#include "platform/types.h"
#include "platform/window.h"

class TFileMsgWin;
class TTipsDlg;

// The program's main window: a small frame whose menu opens every kind of
// window. It keeps the table of open windows, the options "Use defaults"
// and re-open, a hidden service window (messages, the About box, the main
// help, and the headers of matrix files named from outside) and the tips
// dialog, and it opens matrix files that arrive from a second start, the
// command line or a drop.
class TStatFrame : public ui::Window {
 public:
  TStatFrame(ui::Window* parent, std::string_view title);
  ~TStatFrame() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;
  void Paint(ui::DC& dc, bool erase, const ui::Rect& rect) override;
  bool CanClose() override;
  void Destroy() override;
  void EvDropFiles(const std::vector<std::string>& paths) override;
  void EvActivate(bool active) override;

  // Finds a slot for a window that demands reserve more free slots for the
  // windows it opens later, and names it when title is empty (titleSize is
  // the caller's title buffer). -1, after message 27, when too few are free.
  int AllocWindowSlot(std::string& title, std::string_view extension, int reserve,
                      std::size_t titleSize);
  // A data window, on the file path when it is not empty.
  virtual void OpenUniWin(const std::string& path);
  virtual void OpenBivWin(const std::string& path);
  // A matrix file named from outside the program.
  void OpenDataFile(const std::string& path);
  // The check marks of "Use defaults" (49) and the re-open option (48).
  void CheckOptionItems();
  // A second start handed over its command line. Always 0.
  long EvPrevInstance(const std::string& text);

  TFileMsgWin* ServiceWindow() const { return serviceWindow.get(); }
  TTipsDlg* Tips() const { return tips.get(); }

  // Fields, in declaration order.
  WindowPlacement placement{};
  std::unique_ptr<TFileMsgWin> serviceWindow;
  std::array<TFileMsgWin*, kWindowSlotCount> dataWindows{};
  bool maximizeAtFirstPaint = false;
  std::string settingsName;
  bool reopenOption = false;
  bool useDefaults = true;
  std::unique_ptr<TTipsDlg> tips;
  ui::Point tipsPosition{};
  bool firstPaint = true;
  std::int32_t untitledCounter = 0;

 private:
  // The tips shown at start take the focus from the frame once the window
  // manager has activated the frame itself.
  bool tipsTakeFocus_ = false;

  void CmOpenWindow(int command);
  void CeOpenWindow(ui::CommandEnabler& ce);
  void CmOneVarData() { OpenUniWin(""); }
  void CmMultiVarData() { OpenBivWin(""); }
  void CmIntegerLists();
  void CeDataWindow(ui::CommandEnabler& ce);
  void CmReopenOption();
  void CmUseDefaults();
  void CeUseDefaults(ui::CommandEnabler& ce);
  void CmTips();
  void CmHelp();
  void CmAbout();
  void OpenDataWindow(const std::string& path, bool multiVariable);
  void ShowServiceMessage(int code);
  void ReadFrameSettings();
  void WriteFrameSettings();

  ui::InstanceServer instanceServer_;
};

// The frame's title and background (red 64, green 128, blue 128).
inline constexpr const char* kFrameTitle = "Morvanta";
inline constexpr std::uint32_t kFrameBackground = 0x00808040;
// Size of the title buffers of frame-opened windows.
inline constexpr std::size_t kFrameTitleSize = 50;
// String ids the frame uses.
inline constexpr int kStrIconName = 999;
