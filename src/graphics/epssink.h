/*
 * Declares a sink that binds a window and an output string and overrides the PiCTeX, SVG and EPS
 * element methods with empty bodies, so these calls leave the string untouched. The Picture
 * methods are inherited from ExportSink, where they do nothing either.
 */
#pragma once
#include <string>

#include "graphics/export_sink.h"

class TZELWing;

// The EPS writer: the window's primitives append PostScript to out.
class EpsSink : public ExportSink {
 public:
  EpsSink(TZELWing& w, std::string& out);

  void TeXRule(Point2, Point2) override {}
  void TeXPut(std::string_view, std::string_view, Point2, bool) override {}
  void TeXSymbol(Point2, int, bool) override {}
  void TeXArrow(Point2, Point2, bool) override {}
  void TeXFrame() override {}
  void TeXLineStyle(int) override {}
  void SvgLine(Point2, Point2, const PenSpec&, int) override {}
  void SvgCrossPath(ui::Point, int, ColorRef, int) override {}
  void SvgPolygon(std::span<const ui::Point>, bool, ColorRef, int, ColorRef) override {}
  void SvgText(ui::Point, std::string_view, ColorRef, int, int, int, const ColorRef*) override {}
  void EpsLine(Point2, Point2, const PenSpec&, int) override {}
  void EpsPolygon(std::span<const Point2>, bool, ColorRef, int, ColorRef) override {}
  void EpsText(ui::Point, std::string_view, ColorRef, int, int, int, const ColorRef*) override {}
  void EpsComment(std::string_view) override {}

 private:
  // Both are references, so the window and the string must outlive the sink.
  TZELWing& w_;
  std::string& out_;
};
