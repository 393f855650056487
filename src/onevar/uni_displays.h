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

class THistWin : public THistWindow {
 public:
  THistWin(TUniWin* owner, std::string_view title);
  void CopyOwnerSettings();
  void Hide() override;
  void FormatChanged() override;
  TUniWin* Owner() const { return owner_; }

 private:
  TUniWin* owner_;
};

class TBoxxWin : public TBoxWin {
 public:
  TBoxxWin(TUniWin* owner, std::string_view title);
  // Settings from the owner, then the boxes; relayout fits the window's
  // height to them.
  void SetBoxes(const std::string& title, std::span<const BoxRecord> boxes,
                std::span<const std::vector<Real>> outliers, bool relayout);
  void Hide() override;
  void FormatChanged() override;
  bool CanClose() override { return !modified; }
  // The box layer reads its decimals from the number format; an analysis
  // window keeps 3 whatever the owner holds.
  bool ownDecimals = false;

 protected:
  TUniWin* owner_;
};

class TIntervalWin : public TBoxxWin {
 public:
  TIntervalWin(TUniWin* owner, std::string_view title);
  bool CanClose() override { return true; }
};

class TTimeWin : public TTimWin {
 public:
  TTimeWin(TUniWin* owner, std::string_view title);
  // Settings from the owner, then its series (the owner keeps the values).
  void SetSeries(const std::string& title);
  void Hide() override;
  void FormatChanged() override;
  bool CanClose() override { return !modified; }

 private:
  TUniWin* owner_;
};

class TPieeWin : public TPieWin {
 public:
  TPieeWin(TUniWin* owner, std::string_view title);
  void SetData(const std::string& title);
  void Hide() override;
  bool CanClose() override { return !modified; }

 private:
  TUniWin* owner_;
};
