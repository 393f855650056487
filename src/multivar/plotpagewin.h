#pragma once
// A plot window whose picture is laid out for its size and then drawn the
// same way on the screen and on every export page (the pages add the frame).
#include "data/tbaswin.h"

class TPlotPageWin : public TBasWin {
 public:
  using TBasWin::TBasWin;

  int DrawPicture(ui::DC& dc) override {
    if (drawWidth <= 9 || drawHeight <= 9) return 0;
    LayoutView();
    if (laidOut_) DrawPage(dc, false);
    return 0;
  }
  bool DrawTeXPage(ui::DC& dc, int) override { return DrawExportPage(dc); }
  bool DrawSvgPage(ui::DC& dc, int) override { return DrawExportPage(dc); }
  bool DrawEpsPage(ui::DC& dc, int) override { return DrawExportPage(dc); }

 protected:
  // Sets laidOut_ when the window's size leaves room for the picture.
  virtual void LayoutView() = 0;
  // Draws the laid-out picture; true when there is nothing more to draw.
  virtual bool DrawPage(ui::DC& dc, bool frame) = 0;

  bool laidOut_ = false;

 private:
  bool DrawExportPage(ui::DC& dc) {
    LayoutView();
    return DrawPage(dc, true);
  }
};
