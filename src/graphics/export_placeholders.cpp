// Stand-ins for the EPS and SVG writers: a valid empty page of each format,
// so the export protocol runs end to end until the writers are in.
#include <string>

#include "graphics/epssink.h"
#include "graphics/svgsink.h"
#include "graphics/tzelwing.h"

EpsSink::EpsSink(TZELWing& w, std::string& out) : w_(w), out_(out) {}
SvgSink::SvgSink(TZELWing& w, std::string& out) : w_(w), out_(out) {}

void TZELWing::MakeEpsHeader(int pages) {
  BeginEpsHeader();
  epsPages = pages;
  epsHeader = "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 " + std::to_string(drawWidth) + " " +
              std::to_string(drawHeight) + "\r\n%%Pages: 1\r\n%%Page: 1 1\r\n";
  epsFooter = "%%EOF\r\n";
}

void TZELWing::MakeSvgHeader(int pages, int width, int height) {
  svgPages = pages;
  svgHeader =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n<svg version=\"1.1\" "
      "width=\"" +
      std::to_string(width) + "\" height=\"" + std::to_string(height) +
      "\" xmlns=\"http://www.w3.org/2000/svg\">\r\n";
  svgFooter = "</svg>\r\n";
}
