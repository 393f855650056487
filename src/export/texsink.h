#pragma once
#include <span>
#include <string>
#include <vector>

#include "export/pictex.h"
#include "export/sink.h"
#include "export/view.h"

// The PiCTeX writer: while a drawing's PiCTeX flag is set, its primitives
// append PiCTeX commands in world coordinates to out (the page text after
// the header). Points go through the transform the header set.
class TeXSink : public ExportSink {
 public:
  TeXSink(ExportView& v, std::string& out);

  void TeXRule(Point2 a, Point2 b) override;
  void TeXPut(std::string_view text, std::string_view letters, Point2 p, bool math) override;
  void TeXSymbol(Point2 p, int size, bool circle) override;
  void TeXArrow(Point2 from, Point2 to, bool solid) override;
  void TeXFrame() override;
  // Set in the Computer Modern face of the slot's family at the size the
  // slot's font has in the picture, on the screen's baseline; a fixed-pitch
  // face takes the screen's character width, so columns stay where the
  // screen has them.
  void TeXText(ui::Point p, std::string_view text, int fontSlot, int hAlign, int vAlign) override;
  void TeXLineStyle(int styleCode) override;

  // The other formats' elements do not reach a PiCTeX file.
  // A comment line, as in EPS.
  void EpsComment(std::string_view text) override;

  // A pen style (1 dotted .. 4 dash-dot-dot; solid forces a solid line).
  void TeXPenStyle(int style, bool solid);
  // A two-point line dotted every n points (solid again afterwards).
  void TeXDottedLine(Point2 a, Point2 b, int n);
  void TeXWritePair(Point2 p);
  // Curves through the plot buffer.
  void TeXBeginPlot() { plot_.Begin(); }
  void TeXPlotPoint(Point2 p) { plot_.Point(p); }
  void TeXEndPlot() { plot_.End(); }
  // A shaded region; false when nothing could be written.
  bool TeXShadePolygon(std::span<const Point2> points, bool side, int code) override;

 private:
  std::string Pair(Point2 p) const;
  ExportView& v_;
  std::string& out_;
  TeXCoords coords_;
  TeXPlot plot_;
  // The fonts declared so far ("name at size"); the k-th is \mvf and k
  // in letters.
  std::vector<std::string> fonts_;
};
