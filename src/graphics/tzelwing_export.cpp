// The headers of the EPS and SVG files and the background of their pages.
#include <array>
#include <cmath>

#include "core/numbers.h"
#include "core/pathtext.h"
#include "export/psformat.h"
#include "export/xmlformat.h"
#include "graphics/tzelwing.h"
#include "platform/clock.h"
#include "platform/screen.h"

namespace {
// The integer part, plus 1 when a fraction remains; kept to what a
// bounding box can hold.
long long RoundUp(Real v) {
  if (!(v > 0)) return 0;
  if (v > 1e9L) return 1000000000;
  const auto n = static_cast<long long>(v);
  return v > n ? n + 1 : n;
}
}  // namespace

void TZELWing::MakeEpsHeader(int pages) {
  BeginEpsHeader();
  exportPages = pages;
  pageDigits = 1;
  const int dpi = ui::GetScreenMetrics().dpiX > 0 ? ui::GetScreenMetrics().dpiX : 96;
  epsPointsPerPixel = 72.0L / dpi;
  const int w = drawWidth;
  const int h = drawHeight;
  // The page holds the drawing's pixels whole, each as many points as at
  // the screen's resolution, so a reader drawing it at that resolution puts
  // every pixel on one of its own.
  const Real widthPt = w * epsPointsPerPixel;
  const Real heightPt = h * epsPointsPerPixel;
  for (int style = 0; style < 5; ++style) epsDash[style] = PsDashText(style, epsPointsPerPixel);
  const long long wPt = RoundUp(widthPt);
  const long long hPt = RoundUp(heightPt);
  epsWidthPt = wPt;
  epsHeightPt = hPt;
  const Real upx = std::fabs(unitsPerPixel.x);
  const Real upy = std::fabs(unitsPerPixel.y);
  epsScaleX = upx > 0 && std::isfinite(upx) ? epsPointsPerPixel / upx : 1;
  epsScaleY = upy > 0 && std::isfinite(upy) ? epsPointsPerPixel / upy : 1;

  std::string name = FileName();
  const auto slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::string crlf = "\r\n";
  epsHeader = "%!PS-Adobe-3.0 EPSF-3.0" + crlf;
  epsHeader += "%%BoundingBox: 0 0 " + std::to_string(wPt) + " " + std::to_string(hPt) + crlf;
  // The drawing's own size, so a reader that crops to it draws it with as
  // many pixels as the screen has.
  epsHeader += "%%HiResBoundingBox: 0 0 " + PsCoord(widthPt) + " " + PsCoord(heightPt) + crlf;
  epsHeader += "%%Creator: (" + PsCommentText(epsCreator) + ")" + crlf;
  epsHeader += "%%Title: (" + PsCommentText(PathAsText(name)) + ")" + crlf;
  epsHeader += "%%CreationDate:(" + PsCommentText(ui::LongDate()) + ")" + crlf;
  epsHeader += "%%Pages: 1" + crlf;
  epsHeader += "%%EndComments" + crlf;
  epsHeader += "%%BeginProlog" + crlf;
  epsHeader += PsProlog();
  epsHeader += "%%EndProlog" + crlf;
  epsHeader += "%%Page: 1 1" + crlf;
  epsHeader += "MvDict begin" + crlf;
  // Nothing is inked outside the bounding box, not even the background's
  // extra pixel or half a thick line at the border.
  epsHeader += "0 0 " + std::to_string(wPt) + " " + std::to_string(hPt) + " rectclip" + crlf;
  // Stroke adjustment would widen a line that already lies along the
  // middle of a row of pixels to two rows at the screen's resolution.
  epsHeader += "false setstrokeadjust" + crlf;
  // The screen inks a line's end pixels whole and rounds a wide line's
  // ends and corners.
  epsHeader += "1 setlinecap 1 setlinejoin" + crlf;
  epsHeader += PsLineWidth(1, epsScaleX * std::fabs(unitsPerPixel.x)) + " setlinewidth" + crlf;
  epsFooter = "end" + crlf + "showpage" + crlf + "%%EOF" + crlf;
}

void TZELWing::MakeSvgHeader(int pages, int width, int height) {
  exportPages = pages;
  pageDigits = 1;
  svgPatternCount = 0;
  svgWidth = width;
  svgHeight = height;
  const std::string crlf = "\r\n";
  const std::string w = std::to_string(width);
  const std::string h = std::to_string(height);
  svgHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>" + crlf;
  svgHeader += "<svg version=\"1.1\"" + crlf;
  svgHeader += "baseProfile=\"full\"" + crlf;
  svgHeader += "width=\"" + w + "\" height=\"" + h + "\"" + crlf;
  // "defer" alone is no valid value (readers then draw nothing): it needs
  // the alignment, here the default one.
  svgHeader +=
      "viewBox=\"0 0 " + w + " " + h + "\" preserveAspectRatio=\"defer xMidYMid meet\"" + crlf;
  svgHeader += "xmlns=\"http://www.w3.org/2000/svg\"" + crlf;
  svgHeader += "xmlns:xlink=\"http://www.w3.org/1999/xlink\"" + crlf;
  svgHeader += "xmlns:ev=\"http://www.w3.org/2001/xml-events\">" + crlf;
  svgHeader += "<title>" + XmlEscape(svgTitle) + "</title>" + crlf;
  svgFooter = "</svg>" + crlf;
}

void TZELWing::ExportBackground() {
  if (!exportSink) return;
  const ColorRef back = RoleColor(kRoleBackground);
  // The fill covers the drawing's pixels whole and a pixel beyond, which
  // the page clips: a fill that ends on the page's edge readers may ink a
  // hair past it. The frame is drawn over the picture (DrawFrame).
  if (epsExport) exportSink->EpsFillPixels({-1, -1, drawWidth + 1, drawHeight + 1}, back);
  if (svgExport) exportSink->SvgRect(0, 0, drawWidth, drawHeight, false, back, 1, back, 0, 0, 0);
}
