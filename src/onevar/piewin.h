#pragma once
// The pie-chart layer: the classes of a grouping as sectors of a pie of
// radius 1 around the origin, each in its own palette colour, labelled with
// its percentage or its count.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tbaswin.h"
#include "univariate/displaycounts.h"

inline constexpr int kCmPiePercent = 557;
inline constexpr int kCmPieFrequency = 523;
inline constexpr int kCmPieNothing = 626;
inline constexpr int kPieWindowFileKind = 121;
inline constexpr int kPieFontSlot = 4;

// The label of a sector: mode 2 the percentage with one decimal and "%",
// otherwise the count.
std::string PieLabel(int mode, int32_t count, Real fraction);

class TPieWin : public TBasWin {
 public:
  TPieWin(ui::Window* parent, std::string_view title);
  ~TPieWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // The class counts (copied) and the total the fractions divide by.
  void SetCounts(const std::vector<int32_t>& counts, int64_t total);
  std::vector<PieSector> Sectors() const { return PieSectors(counts_, total_, LabelMode); }

  // An owner that keeps a pointer to the window sets closeHides: the close
  // box then only hides it, and the owner destroys it with itself.
  bool closeHides = false;
  void EvClose() override {
    if (closeHides)
      Hide();
    else
      TBasWin::EvClose();
  }

  // --- Overrides ---
  int DrawPicture(ui::DC& dc) override;
  bool DrawSvgPage(ui::DC& dc, int page) override;
  bool DrawEpsPage(ui::DC& dc, int page) override;
  void FormatChanged() override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  void SetViewCentre(Real cx, Real cy, Real hx) override;
  void ResizeView(ui::DC& dc) override;
  void SetupWindow() override;
  void Destroy() override;

  int32_t LabelMode = 2;
  std::string menuName = "PIEMENU";

 protected:
  void DrawSectors(ui::DC& dc);
  void CmLabelMode(int id);

  bool zoomed_ = false;  // the user chose the view; a resize keeps it
  std::vector<int32_t> counts_;
  int64_t total_ = 0;
};
