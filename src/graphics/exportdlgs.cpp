#include "graphics/exportdlgs.h"

#include <climits>

#include "core/numbers.h"
#include "export/pictex.h"
#include "framework/optiondlgs.h"
#include "graphics/tzelwing.h"
#include "platform/resources.h"

namespace {

constexpr int kMaxPages = 999999;
// TeX cannot take lengths much beyond 5.75 m; wider pictures would stop it.
constexpr Real kMaxTeXWidthCm = 500;
// An SVG of more pixels than this a side is surely a typing slip.
constexpr int kMaxSvgSide = 100000;

}  // namespace

MsgCode ReadExportPages(TZELWing& w, TDlg& d, int pagesId, int paramsId, int& pages) {
  pages = 1;
  if (w.pagingKind == 0 || d.IsDlgButtonChecked(kIdPagesCheck) != ui::kChecked) return 0;
  pages = ParseDecimalInt(d.GetItemText(pagesId));
  if (pages < 1) return msg::Inconsistent;
  if (pages > kMaxPages) return msg::OutOfBounds;
  if (w.pagingKind == 1) {
    const int sets = w.PagesFromParams(d.GetItemText(paramsId));
    if (sets == 0) return msg::CouldNotFind;
    w.pageParamCount = sets;
  } else {
    w.pageParamCount = w.PageCount();
  }
  return 0;
}

// --- TSVGDlg ---

TSVGDlg::TSVGDlg(TZELWing& w, int mode) : TDlg(&w, "SVG"), w_(w), mode_(mode) {}

const ui::MessageMapBase& TSVGDlg::Map() {
  static const ui::MessageMap<TSVGDlg> map(&TDlg::Map(), {{kIdPagesCheck, &TSVGDlg::CmPages}});
  return map;
}

void TSVGDlg::SetupWindow() {
  TDlg::SetupWindow();
  std::string caption = ui::LoadString(kStrSvgSettings);
  static const char* const kNames[] = {"EMF", "BMP", "SVG", "EPS"};
  if (mode_ >= 0 && mode_ <= 3 && caption.size() >= 3) caption.replace(0, 3, kNames[mode_]);
  SetCaption(caption);
  SetItemText(231, ui::LoadString(27));
  SetItemText(232, ui::LoadString(28));
  SetItemText(kIdPagesCheck, ui::LoadString(kStrPageCount));
  SetItemText(234, ui::LoadString(kStrParameters));
  SetItemText(1, ui::LoadString(kStrOk));
  SetItemText(2, ui::LoadString(kStrCancel));
  const bool sized = mode_ == 2;
  for (int id : {231, 232, kIdExportWidth, kIdExportHeight}) ShowItem(id, sized);
  if (sized) {
    SetItemText(kIdExportWidth, std::to_string(w_.svgWidth));
    SetItemText(kIdExportHeight, std::to_string(w_.svgHeight));
  }
  ShowItem(kIdPagesCheck, w_.pagingKind != 0);
  SetItemText(kIdSvgPages, "1");
  ShowPageFields();
  SetFocusItem(sized ? kIdExportWidth : 1);
}

void TSVGDlg::CmPages() {
  ShowPageFields();
}

void TSVGDlg::ShowPageFields() {
  const bool on = w_.pagingKind != 0 && IsDlgButtonChecked(kIdPagesCheck) == ui::kChecked;
  ShowItem(kIdSvgPages, on);
  ShowItem(kIdSvgParams, on && w_.pagingKind != 2);
  ShowItem(234, on && w_.pagingKind != 2);
}

bool TSVGDlg::CanClose() {
  int width = w_.svgWidth;
  int height = w_.svgHeight;
  if (mode_ == 2) {
    width = ParseDecimalInt(GetItemText(kIdExportWidth));
    height = ParseDecimalInt(GetItemText(kIdExportHeight));
    if (width < 10 || height < 10 || width > kMaxSvgSide || height > kMaxSvgSide) {
      w_.ShowMsg(msg::OutOfBounds);
      return false;
    }
  }
  int n = 1;
  if (const MsgCode code = ReadExportPages(w_, *this, kIdSvgPages, kIdSvgParams, n); code > 0) {
    w_.ShowMsg(code);
    return false;
  }
  pages = n;
  if (mode_ == 2) {
    w_.svgWidth = width;
    w_.svgHeight = height;
    w_.svgPageParams = GetItemText(kIdSvgParams).substr(0, 255);
  }
  return true;
}

// --- TTeXDlg ---

TTeXDlg::TTeXDlg(TZELWing& w) : TDlg(&w, "PICTEX"), w_(w) {}

const ui::MessageMapBase& TTeXDlg::Map() {
  static const ui::MessageMap<TTeXDlg> map(&TDlg::Map(), {{kIdPagesCheck, &TTeXDlg::CmPages}});
  return map;
}

void TTeXDlg::SetupWindow() {
  TDlg::SetupWindow();
  SetItemText(kIdExportWidth, FormatFixed(w_.texWidthCm, 4, 2));
  SetItemText(kIdTeXBox, "1");
  const int current = w_.texKind >= 0 && w_.texKind <= 3 ? w_.texKind : 0;
  for (int k = 0; k < 4; ++k)
    CheckDlgButton(kIdTeXKindFirst + k, k == current ? ui::kChecked : ui::kUnchecked);
  SetItemText(kIdTeXRadius, "0");
  ShowItem(kIdTeXRadius, false);
  ShowItem(231, false);
  ShowItem(kIdPagesCheck, w_.pagingKind != 0);
  SetItemText(kIdTeXPages, "1");
  SetItemText(kIdTeXParams, w_.texPageParams);
  ShowPageFields();
  SetFocusItem(kIdExportWidth);
}

void TTeXDlg::CmPages() {
  ShowPageFields();
}

void TTeXDlg::ShowPageFields() {
  const bool on = w_.pagingKind != 0 && IsDlgButtonChecked(kIdPagesCheck) == ui::kChecked;
  ShowItem(kIdTeXPages, on);
  ShowItem(kIdTeXParams, on && w_.pagingKind != 2);
  ShowItem(232, on && w_.pagingKind != 2);
}

bool TTeXDlg::CanClose() {
  int k = 0;
  for (int i = 0; i < 4; ++i)
    if (IsDlgButtonChecked(kIdTeXKindFirst + i) == ui::kChecked) k = i;
  const int b = ParseDecimalInt(GetItemText(kIdTeXBox));
  if ((k == kTeXStandalone || k == kLaTeXStandalone) && (b < 0 || b > 255)) {
    w_.ShowMsg(msg::OutOfBounds);
    return false;
  }
  int n = 1;
  if (const MsgCode code = ReadExportPages(w_, *this, kIdTeXPages, kIdTeXParams, n); code > 0) {
    w_.ShowMsg(code);
    return false;
  }
  Real width = 0;
  if (const MsgCode code = w_.EvalText(GetItemText(kIdExportWidth), width); code > 0) {
    w_.ShowMsg(code);
    return false;
  }
  if (!(width >= 0.1L)) {
    w_.ShowMsg(msg::Inconsistent);
    return false;
  }
  if (width > kMaxTeXWidthCm) {
    w_.ShowMsg(msg::OutOfBounds);
    return false;
  }
  kind = k;
  box = b;
  pages = n;
  widthCm = width;
  w_.texPageParams = GetItemText(kIdTeXParams).substr(0, 40);
  return true;
}
