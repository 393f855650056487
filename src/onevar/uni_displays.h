#pragma once
// The display windows a one-variable data window owns: thin classes over
// the plot layers that know their owner, copy its display settings when it
// shows them, write changed settings back into it (so they travel in its
// matrix file) and only hide when closed.
#include "onevar/boxwin.h"
#include "onevar/histwin.h"
#include "onevar/piewin.h"
#include "onevar/timwin.h"

class TUniWin;

// MatrixSettings int entries of the display windows.
enum DisplayEntry {
  kEntryTopLabels = 10,
  kEntryBottomLabels = 11,
  kEntryTopDecimals = 12,
  kEntryBottomDecimals = 13,
  kEntryOutlierSize = 14,
  kEntryBulletSize = 15,
  kEntryBoxDecimals = 16,
  kEntryTimeDecimals = 17,
  kEntryHistDecimals = 18,
};

// entry when it lies within lo..hi, else fallback: a damaged or foreign
// file gives the window a value it can show.
int DisplaySetting(int entry, int lo, int hi, int fallback);

// Where the owner keeps the display windows' colours and fonts: the
// histogram's polygon, normal overlay, bars and background roles; the box
// plot's outline, background and grid roles; the time plot's icon role.
inline constexpr int kOwnerRoleHistPolygon = 1;
inline constexpr int kOwnerRoleHistOverlay = 5;
inline constexpr int kOwnerRoleHistBars = 6;
inline constexpr int kOwnerRoleHistBackground = 7;
inline constexpr int kOwnerRoleBoxOutline = 8;
inline constexpr int kOwnerRoleBoxBackground = 10;
inline constexpr int kOwnerRoleBoxGrid = 13;
inline constexpr int kOwnerRoleTimeIcons = 12;
inline constexpr int kOwnerFontBox = 4;
inline constexpr int kOwnerFontTime = 5;
inline constexpr int kOwnerFontPie = 9;
// The owner's graph-background entries of the box plot, the histogram and
// the time plot.
inline constexpr int kBackgroundBox = 0;
inline constexpr int kBackgroundHist = 1;
inline constexpr int kBackgroundTime = 2;
// The MatrixSettings real entry of the time plot's connect state.
inline constexpr int kRealEntryConnect = 5;

// One font slot (face, size and colour) from one window to another.
void CopyFontSlot(const TFontWin& from, int fromSlot, TFontWin& to, int toSlot);

class THistWin : public THistWindow {
 public:
  THistWin(TUniWin* owner, std::string_view title);
  // Colours, fonts, label modes and sizes the owner keeps for it.
  void CopyOwnerSettings();
  // Caption, decimals and the owner's counts and classes.
  void SetData(const std::string& title, const HistogramInput& in);
  void Hide() override;
  void FormatChanged() override;
  void PropagateBulletSize() override;
  // The user's label choices go to the owner at once: a regroup or a new
  // interval copies the owner's settings back.
  void SetBottomLabels(int mode) override;
  void SetTopLabels(int mode) override;
  TUniWin* Owner() const { return owner_; }

 private:
  TUniWin* owner_;
};

class TBoxxWin : public TBoxWin {
 public:
  TBoxxWin(TUniWin* owner, std::string_view title);
  // Colours, font, outlier size, decimals and print format from the owner
  // (an analysis window: decimals 3 and the face and size of its own font
  // slot 9).
  void CopyOwnerSettings();
  // Settings from the owner, then the boxes; relayout fits the window's
  // height to them.
  void SetBoxes(const std::string& title, std::span<const BoxRecord> boxes,
                std::span<const std::vector<Real>> outliers, bool relayout);
  void Hide() override;
  void FormatChanged() override;
  void PropagateBulletSize() override;
  bool CanClose() override { return !modified; }
  // The box plot and intervals of an analysis of variance: shown with 3
  // decimals and their own label font; their Format and Outlier size
  // choices go to the owner's entries as the data's box plot's do.
  bool analysisWindow = false;

 protected:
  TUniWin* owner_;

 private:
  void MarkSettingChanged();
};

class TIntervalWin : public TBoxxWin {
 public:
  TIntervalWin(TUniWin* owner, std::string_view title);
  bool CanClose() override { return true; }
};

class TTimeWin : public TTimWin {
 public:
  TTimeWin(TUniWin* owner, std::string_view title);
  // Colours, font, icon size, decimals, connect state and print format
  // from the owner.
  void CopyOwnerSettings();
  // Settings from the owner, then its series (the owner keeps the values).
  void SetSeries(const std::string& title);
  void SetupWindow() override;
  void Destroy() override;
  void Hide() override;
  void FormatChanged() override;
  void PropagateBulletSize() override;
  void ToggleConnect() override;
  bool CanClose() override { return !modified; }

 private:
  TUniWin* owner_;
};

class TPieeWin : public TPieWin {
 public:
  TPieeWin(TUniWin* owner, std::string_view title);
  // Font and decimals from the owner.
  void CopyOwnerSettings();
  void SetData(const std::string& title);
  void Hide() override;
  bool CanClose() override { return !modified; }

 private:
  TUniWin* owner_;
};
