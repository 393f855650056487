// The correlation and least-squares demonstrations the multi-variable data
// window feeds from two of its columns, and their column dialog.
#include "multivar/tbivwin_demos.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "demos/demowin.h"
#include "framework/string_ids.h"
#include "core/window_slots.h"
#include "multivar/tbivwin.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/resources.h"

namespace {

constexpr int kIdFirstColumn = 295;
constexpr int kIdSecondColumn = 296;

// Entries are numbered from 1 while the selection counts from 0, so the selected index is already
// the column index: with 3 columns, index 1 shows "2". A control the dialog lacks is skipped.
void FillNumbers(ui::Control* c, int count, int selected) {
  if (!c) return;
  c->ClearList();
  for (int i = 1; i <= count; ++i) c->AddString(std::to_string(i));
  c->SetSelIndex(selected);
}

}  // namespace

// ------------------------------------------------------------ CDEMO

TDemoDlg::TDemoDlg(TFileMsgWin* parent, int columns, int* first, int* second)
    : TDlg(parent, "CDEMO"), owner_(parent), columns_(columns), first_(first), second_(second) {}

void TDemoDlg::SetupWindow() {
  TDlg::SetupWindow();
  FillNumbers(GetItem(kIdFirstColumn), columns_, 0);
  // The second combo starts on column 2 when there is one. With a single column, min(1, 0) gives 0
  // and both combos start on the same column.
  FillNumbers(GetItem(kIdSecondColumn), columns_, std::min(1, columns_ - 1));
}

bool TDemoDlg::CanClose() {
  // A missing control counts as no choice: -1 fails the range check below in the same way as an
  // empty combo.
  const auto pick = [this](int id) {
    const ui::Control* c = GetItem(id);
    return c ? c->GetSelIndex() : -1;
  };
  const int a = pick(kIdFirstColumn), b = pick(kIdSecondColumn);
  if (a < 0 || b < 0 || a >= columns_ || b >= columns_) {
    owner_->ShowMsg(msg::MakeSelection);
    return false;
  }
  *first_ = a;
  *second_ = b;
  return true;
}

// ------------------------------------------------------------ the window

void TBivWin::CmDemo(int id) {
  const int cols = Table().Cols();
  if (cols < 1) return;
  int first = 0, second = 0;
  TDemoDlg dlg(this, cols, &first, &second);
  if (dlg.Execute() != ui::kIdOk) return;
  const MsgCode code = OpenDemo(id == kCmBivCorrelationDemo ? 0 : 1, first, second);
  if (code > 0) ShowMsg(code);
}

MsgCode TBivWin::OpenDemo(int index, int first, int second) {
  if (index < 0 || index > 1) return msg::Ok;
  const int cols = Table().Cols(), rows = Table().Rows();
  if (first < 0 || second < 0 || first >= cols || second >= cols) return msg::Inconsistent;
  // A reference into DemoWindows, so the window made below is remembered there and the next call
  // for this index reuses it with new points.
  TDemoWinX*& w = DemoWindows[static_cast<std::size_t>(index)];
  if (!w) {
    const int free = FindFreeWindowSlot();
    // Without a free slot nothing has been created yet, so DemoWindows keeps its null and a later
    // call can try again.
    if (free < 0) return msg::TooManyWindows;
    w = new TDemoWinX(this, ui::LoadString(kStrNoname), index == 0 ? 0 : 1);
    WindowSlots[static_cast<std::size_t>(free)] = kSlotWindow;
    w->windowSlot = free;
    w->SetAutoDelete(false);
    w->readFlag = false;
    w->writeFlag = writeFlag;
    w->version = kWindowVersion;
    w->Create();
  }
  // A row whose cell in either column is undefined (a formula row that
  // could not be evaluated) has no place in the plane: it gives no point.
  std::vector<Point2> points;
  points.reserve(ptsdemo::kMaxPoints);
  // The limit counts points kept, not rows read: rows skipped as undefined use up none of it, and
  // reading stops once kMaxPoints are stored.
  for (int r = 0; r < rows && static_cast<int>(points.size()) < ptsdemo::kMaxPoints; ++r) {
    const Real x = Table().At(r, first), y = Table().At(r, second);
    if (std::isfinite(x) && std::isfinite(y)) points.push_back({x, y});
  }
  w->LoadPoints(static_cast<int>(points.size()), points.data());
  w->FitView();
  w->Show();
  w->hidden = false;
  w->RepaintPicture();
  return msg::Ok;
}

void TBivWin::CloseDemos() {
  for (TDemoWinX*& w : DemoWindows) {
    if (!w) continue;
    // The array entry is cleared before the window is destroyed, so code running during Destroy
    // finds null there and not a dying window. Deletion is done by hand because OpenDemo switched
    // auto-delete off.
    TDemoWinX* gone = w;
    w = nullptr;
    gone->Destroy();
    delete gone;
  }
}
