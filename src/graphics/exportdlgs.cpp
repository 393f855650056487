/*
 * Runs the settings dialogs of the exports and turns the entries into page counts and sizes. Each
 * constructor first calls Layout, which lists the control ids that the window's pagingKind (and,
 * for SVG, the mode) rules out, and ClosedUpTemplate hides them and closes the gaps. SetupWindow
 * then fills the fields, ShowPageFields follows the pages check box, and CanClose checks the
 * entries, sharing ReadExportPages between the dialogs. The public result members take the entries
 * only when CanClose accepts them.
 */
#include "graphics/exportdlgs.h"

#include <algorithm>
#include <climits>
#include <vector>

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
// The labels of the SVG settings' sizes and parameters, and the PiCTeX
// dialog's radius and parameters labels.
constexpr int kIdWidthLabel = 231;
constexpr int kIdHeightLabel = 232;
constexpr int kIdParametersLabel = 234;
// The same numbers as the SVG labels above; each pair is used only with its own dialog's template.
constexpr int kIdTeXRadiusLabel = 231;
constexpr int kIdTeXParamsLabel = 232;
constexpr int kStrWidth = 27;
constexpr int kStrHeight = 28;

}  // namespace

// Works in three passes: merge the vertical spans of the shown controls, measure how far each free
// band between them can shrink, then move the controls up by the cuts above them. With shown
// controls ending at 26 and resuming at 46 and a hidden one at 30 to 42, the margins are 4 and 4,
// so the band of 20 keeps 4 and everything from 46 on moves up 16, to 30.
ui::DialogTemplate ClosedUpTemplate(std::string_view name, std::span<const int> hidden) {
  const ui::DialogTemplate* found = ui::FindDialog(name);
  if (!found) {
    // Left without controls: building it reports the missing template.
    ui::DialogTemplate missing;
    missing.name = std::string(name);
    return missing;
  }
  ui::DialogTemplate t = *found;
  auto isHidden = [&](const ui::ControlTemplate& c) {
    return std::find(hidden.begin(), hidden.end(), c.id) != hidden.end();
  };
  // The vertical spans the shown controls take, merged.
  std::vector<std::pair<int, int>> spans;
  for (ui::ControlTemplate& c : t.controls) {
    if (isHidden(c)) {
      if (!c.Has("HIDDEN")) c.flags.push_back("HIDDEN");
      continue;
    }
    spans.emplace_back(c.y, c.y + c.cy);
  }
  // Sorting by top edge lets one pass merge the spans, since a span can then only overlap or touch
  // the last merged one.
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<int, int>> merged;
  for (const auto& s : spans) {
    if (!merged.empty() && s.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, s.second);
    else
      merged.push_back(s);
  }
  // The free bands between them (and above the first and below the last):
  // a band that hidden controls took shrinks to a margin.
  struct Cut {
    int from, to, by;
  };
  std::vector<Cut> cuts;
  int above = 0;
  auto band = [&](int a, int b) {
    // Starts inverted, so a band that no hidden control reaches ends with top >= bottom and keeps
    // its full height.
    int top = b, bottom = a;
    for (const ui::ControlTemplate& c : t.controls) {
      if (!isHidden(c) || c.y + c.cy <= a || c.y >= b) continue;
      top = std::min(top, std::max(c.y, a));
      bottom = std::max(bottom, std::min(c.y + c.cy, b));
    }
    if (top >= bottom) return;
    // At the dialog's edges the margin there stays; between rows the
    // larger of the two distances.
    const int kept = a == 0 ? top - a : b == t.cy ? b - bottom : std::max(top - a, b - bottom);
    if (b - a > kept) cuts.push_back({a, b, b - a - kept});
  };
  for (const auto& m : merged) {
    band(above, m.first);
    above = m.second;
  }
  band(above, t.cy);
  for (ui::ControlTemplate& c : t.controls) {
    int shift = 0;
    for (const Cut& cut : cuts) {
      // Shown controls lie outside the cut bands and move by whole cuts. A hidden control inside a
      // band moves at most to the band's top, so it never lands above it.
      if (c.y >= cut.to)
        shift += cut.by;
      else if (c.y >= cut.from)
        shift += std::min(cut.by, c.y - cut.from);
    }
    c.y -= shift;
  }
  for (const Cut& cut : cuts) t.cy -= cut.by;
  return t;
}

// Without paging, or with the box unchecked, the answer is one page and the window is left alone.
// The window's pageParamCount is written only after the page number has passed its range check.
// The output may hold a refused number, so callers pass a local and copy it on success.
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

TSVGDlg::TSVGDlg(TZELWing& w, int mode) : TDlg(&w, Layout(w, mode)), w_(w), mode_(mode) {}

// Static, because the constructor calls it for the base class argument, before w_ and mode_ are
// initialised.
ui::DialogTemplate TSVGDlg::Layout(const TZELWing& w, int mode) {
  // Only SVG pictures have a size; the page controls belong to windows that
  // page their exports, and the parameters to those paging by parameter
  // sets.
  std::vector<int> never;
  if (mode != 2)
    never.insert(never.end(), {kIdWidthLabel, kIdHeightLabel, kIdExportWidth, kIdExportHeight});
  if (w.pagingKind == 0) never.insert(never.end(), {kIdPagesCheck, kIdSvgPages});
  if (w.pagingKind != 1) never.insert(never.end(), {kIdParametersLabel, kIdSvgParams});
  return ClosedUpTemplate("SVG", never);
}

const ui::MessageMapBase& TSVGDlg::Map() {
  static const ui::MessageMap<TSVGDlg> map(&TDlg::Map(), {{kIdPagesCheck, &TSVGDlg::CmPages}});
  return map;
}

void TSVGDlg::SetupWindow() {
  TDlg::SetupWindow();
  std::string caption = ui::LoadString(kStrSvgSettings);
  static const char* const kNames[] = {"EMF", "BMP", "SVG", "EPS"};
  // Swaps the first three characters for the format's name: a caption "SVG settings" would read
  // "EMF settings" in mode 0. The range test keeps the index inside kNames.
  if (mode_ >= 0 && mode_ <= 3 && caption.size() >= 3) caption.replace(0, 3, kNames[mode_]);
  SetCaption(caption);
  SetItemText(kIdWidthLabel, ui::LoadString(kStrWidth));
  SetItemText(kIdHeightLabel, ui::LoadString(kStrHeight));
  SetItemText(kIdPagesCheck, ui::LoadString(kStrPageCount));
  SetItemText(kIdParametersLabel, ui::LoadString(kStrParameters));
  SetItemText(1, ui::LoadString(kStrOk));
  SetItemText(2, ui::LoadString(kStrCancel));
  const bool sized = mode_ == 2;
  for (int id : {kIdWidthLabel, kIdHeightLabel, kIdExportWidth, kIdExportHeight})
    ShowItem(id, sized);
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

// Called from SetupWindow and again on each change of the check box. With pagingKind 2 the page
// count appears alone, without the parameters.
void TSVGDlg::ShowPageFields() {
  const bool on = w_.pagingKind != 0 && IsDlgButtonChecked(kIdPagesCheck) == ui::kChecked;
  ShowItem(kIdSvgPages, on);
  ShowItem(kIdSvgParams, on && w_.pagingKind != 2);
  ShowItem(kIdParametersLabel, on && w_.pagingKind != 2);
}

// Entries go into locals first, so a refused size or page count leaves the window's svgWidth and
// svgHeight as they were. Sides from 10 to 100000 are accepted, both ends included.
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
  // Other modes have no size fields, so they leave the remembered SVG settings alone.
  if (mode_ == 2) {
    w_.svgWidth = width;
    w_.svgHeight = height;
    w_.svgPageParams = GetItemText(kIdSvgParams).substr(0, 255);
  }
  return true;
}

// --- TTeXDlg ---

TTeXDlg::TTeXDlg(TZELWing& w) : TDlg(&w, Layout(w)), w_(w) {}

ui::DialogTemplate TTeXDlg::Layout(const TZELWing& w) {
  // No window offers the whitespace radius.
  std::vector<int> never{kIdTeXRadiusLabel, kIdTeXRadius};
  if (w.pagingKind == 0) never.insert(never.end(), {kIdPagesCheck, kIdTeXPages});
  if (w.pagingKind != 1) never.insert(never.end(), {kIdTeXParamsLabel, kIdTeXParams});
  return ClosedUpTemplate("PICTEX", never);
}

const ui::MessageMapBase& TTeXDlg::Map() {
  static const ui::MessageMap<TTeXDlg> map(&TDlg::Map(), {{kIdPagesCheck, &TTeXDlg::CmPages}});
  return map;
}

void TTeXDlg::SetupWindow() {
  TDlg::SetupWindow();
  SetItemText(kIdExportWidth, FormatFixed(w_.texWidthCm, 4, 2));
  SetItemText(kIdTeXBox, "1");
  // A remembered kind outside 0 to 3 falls back to 0, so exactly one of the four buttons starts
  // checked.
  const int current = w_.texKind >= 0 && w_.texKind <= 3 ? w_.texKind : 0;
  for (int k = 0; k < 4; ++k)
    CheckDlgButton(kIdTeXKindFirst + k, k == current ? ui::kChecked : ui::kUnchecked);
  SetItemText(kIdTeXRadius, "0");
  ShowItem(kIdTeXRadius, false);
  ShowItem(kIdTeXRadiusLabel, false);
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
  ShowItem(kIdTeXParamsLabel, on && w_.pagingKind != 2);
}

// Checks the box number, then the pages, then the width, and stops at the first message. The
// result members are assigned together at the end, so a refusal leaves them unchanged.
bool TTeXDlg::CanClose() {
  int k = 0;
  for (int i = 0; i < 4; ++i)
    if (IsDlgButtonChecked(kIdTeXKindFirst + i) == ui::kChecked) k = i;
  const int b = ParseDecimalInt(GetItemText(kIdTeXBox));
  // The box number is range-checked for the two standalone kinds only; with another kind, whatever
  // was parsed is passed on.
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
  // The width may be an expression, as the window's evaluator reads it rather than a plain number
  // parser.
  if (const MsgCode code = w_.EvalText(GetItemText(kIdExportWidth), width); code > 0) {
    w_.ShowMsg(code);
    return false;
  }
  // Written as a negated comparison so that a NaN, which compares false with everything, is
  // refused too.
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
