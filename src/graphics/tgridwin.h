#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/dialogs.h"
#include "graphics/tzelwing.h"

// The grid window layer: the modeless grid and view dialogs, zoom, last
// window, grid defaults, square aspect, and the tick rule that keeps ticks
// at least eight pixels apart before the axes are drawn.

class TGridWin;

// Commands of the layer.
inline constexpr int kCmGridDefaults = 103;
inline constexpr int kCmView = 104;
inline constexpr int kCmZoomOut = 106;
inline constexpr int kCmZoomIn = 107;
inline constexpr int kCmLastWindow = 111;
inline constexpr int kCmSquareAspect = 117;
inline constexpr int kCmGridDialog = 320;

// Kinds of view dialog.
inline constexpr std::int32_t kViewCentre = 0;   // VIEWCEN
inline constexpr std::int32_t kViewCorners = 1;  // VIEWCOR
inline constexpr std::int32_t kViewBoth = 2;     // VIEWALL

// Results of AdjustTicks.
inline constexpr int kTicksUnchanged = 0;
inline constexpr int kTicksOff = 4;       // a tick index would not fit: ticks switched off
inline constexpr int kTicksWidened = 16;  // an interval was raised tenfold

// The grid dialog (SETGRID, or the window's own template): modeless, made
// once, "apply" reads it into the window, "close" and Escape hide it, Enter
// does nothing.
class TGridDlg : public TDlg {
 public:
  TGridDlg(TGridWin* window, std::string_view templateName, bool noPolar);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;
  void CmOk() override {}
  void CmCancel() override { Hide(); }

  // Fills every control from the window.
  void Fill();
  // Refills the interval and frequency fields (after rejected entries and
  // after the window adjusted its ticks) and the places fields.
  void FillIntervals();
  void FillPlaces();
  // Reads the controls into a view record; invalid entries leave their
  // field as it was, without a message.
  void ReadControls(ViewRecord& v);
  // Whether the record differs from the window in anything that is drawn;
  // a new interval also clears the tick note.
  bool HasChanged(const ViewRecord& v);
  void CmApply();
  // Shows and hides the controls that depend on others.
  void ShowDependents();
  // A click on a box that others depend on.
  void CmDependent(int id) { (void)id, ShowDependents(); }

  std::int32_t gridDialogKind = 0;
  int screenWidth = 0;

 private:
  TGridWin* window_;
  bool noPolar_;
};

// The view dialog on VIEWCEN, VIEWCOR or VIEWALL: modeless, made once,
// "apply" and Enter apply and keep it open, "close" and Escape hide it.
class TViewDlg : public TDlg {
 public:
  TViewDlg(TGridWin* window, std::int32_t kind);
  void SetupWindow() override;
  void CmOk() override;
  void CmCancel() override { Hide(); }
  // Writes the window's view into the fields.
  void ShowView();
  // Reads the fields: true only when they read without failure and give a
  // view other than the current one. A failure is shown.
  bool ReadView(Point2& centre, Point2& halfWidths, bool& corners);

  std::int32_t kind;

 private:
  TGridWin* window_;
};

class TGridWin : public TZELWing {
 public:
  TGridWin(ui::Window* parent, std::string_view title);
  ~TGridWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // Virtual operations of the layer, in slot order.
  virtual void ShowGridDlg();
  virtual void SetGridDefaults();

  void ApplyView() override;
  int AdjustTicks() override;
  void Destroy() override;

  void CmView();
  void CmSquareAspect();

  TGridDlg* GridDialog() const { return gridDlg.get(); }
  TViewDlg* ViewDialog() const { return viewDlg.get(); }

  // --- Fields ---
  std::unique_ptr<TGridDlg> gridDlg;
  std::unique_ptr<TViewDlg> viewDlg;
  std::int32_t viewDialogKind = kViewBoth;
  std::string gridTemplate = "SETGRID";
  bool noPolar = false;
  bool zoomAllowed = true;

 protected:
  void CmZoomOut() { Zoom(true); }
  void CmZoomIn() { Zoom(false); }
  void CeZoom(ui::CommandEnabler& ce) { ce.Enable(zoomAllowed); }
  void CmLastWindow() { LastWindow(); }
  void CeLastWindow(ui::CommandEnabler& ce);
  void CmGridDialog() { ShowGridDlg(); }
  void CmGridDefaults();
  void CeSquareAspect(ui::CommandEnabler& ce);
};
