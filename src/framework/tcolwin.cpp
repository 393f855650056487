/*
 * Lets the user give a colour role of the owner another palette entry, or change the entry itself,
 * from a grid of cells. The role is edited in place through a pointer, while the palette is a
 * copy, refreshed from the owner on opening and written back one entry at a time. Layer 0 holds
 * the drawn grid: a change invalidates it, and the next paint redraws it before copying it to the
 * screen.
 */
#include "framework/tcolwin.h"

#include "framework/dialogs.h"
#include "platform/resources.h"

TColWin::TColWin(TPreWin* o, std::string_view caption)
    : TPreWin(o, ""), owner(o), editedRole(&o->colorRoles[kBackgroundRole]) {
  (void)caption;  // the caption follows the edited role
  // With h = 600 the window starts at x = 300 and is 200 wide and 400 high.
  const int h = defaultSize;
  ::SetPlacement(placement, h / 2, barsHeight + 40, h / 3, h * 72 / 108, 0);
  colorRoles[kBackgroundRole] = kDefaultRoleEntry;
  palette = owner->palette;
}

TColWin::~TColWin() = default;

const ui::MessageMapBase& TColWin::Map() {
  static const ui::MessageMap<TColWin> map(&TPreWin::Map(), {});
  return map;
}

void TColWin::SetupWindow() {
  TPreWin::SetupWindow();
  SetMenu("COLWMENU");
  const ui::Rect place = KeepOnScreen(placement.x, placement.y, placement.width, placement.height);
  MoveWindow(place.left, place.top, place.Width(), place.Height());
  // The dialog keeps its own copy of the editedRole pointer, so OpenFor has to set both.
  rgbDlg = std::make_unique<TEditRGBDlg>(this, "RGB", editedRole);
  rgbDlg->Create();
  rgbDlg->Hide();
  palette = owner->palette;
  rgbDlg->ShowValues();
}

void TColWin::Destroy() {
  // The dialog is a child of this window and goes first; the reset pointer makes a second call
  // harmless here.
  if (rgbDlg) {
    if (rgbDlg->IsCreated()) rgbDlg->Destroy();
    rgbDlg.reset();
  }
  TPreWin::Destroy();
}

void TColWin::Hide() {
  if (rgbDlg) rgbDlg->Hide();
  TPreWin::Hide();
}

void TColWin::PaletteEdited() {
  const int index = *editedRole;
  // A role may hold an index outside the palette; there is then no entry to copy.
  if (index < 0 || index >= kPaletteSize) return;
  owner->palette[index] = palette[index];
  owner->ColorChanged(notifyCode);
}

void TColWin::OpenFor(int id, std::int16_t* role, int code, const char* caption) {
  notifyCode = code;
  editedRole = role ? role : &owner->colorRoles[kBackgroundRole];
  palette = owner->palette;
  captionId = id;
  captionText = caption ? caption : "";
  if (rgbDlg) {
    rgbDlg->entry = editedRole;
    // The dialog follows the new role: black and white cannot be edited.
    if (*editedRole == 0 || *editedRole == 1)
      rgbDlg->Hide();
    else
      rgbDlg->ShowValues();
  }
  Show();
  hidden = false;
  InvalidateLayer(0);
  Invalidate(false);
}

void TColWin::Paint(ui::DC& dc, bool erase, const ui::Rect& rect) {
  (void)erase, (void)rect;
  if (CheckResize()) MakeLayers(0, dc);
  ui::Bitmap* layer = LayerBitmap(0);
  if (!layer || layer->IsNull()) return;
  if (!LayerValid(0)) {
    ui::BitmapDC memory(*layer);
    DrawPalette(memory);
    SetLayerValid(0, true);
  }
  BlitLayer(0, dc);
  UpdateCaption();
}

void TColWin::DrawPalette(ui::DC& dc) {
  PaintBackground(dc);
  const ColorGrid g = ColorGridFor(drawWidth, drawHeight);
  // Kept for Grid, so that mouse clicks are tested against the cells as last drawn.
  cellWidth = g.cw;
  cellHeight = g.ch;
  for (int entry = 0; entry < kPaletteSize; ++entry) {
    const CellRect r = ColorCellRect(g, entry);
    FillCell(dc, r.left, r.top, r.right, r.bottom, entry, false);
  }
  const CellRect s = SwatchRect(g);
  FillCell(dc, s.left, s.top, s.right, s.bottom, *editedRole, true);
}

void TColWin::UpdateCaption() {
  const std::string text = captionId < 0 ? captionText : ui::LoadString(captionId);
  if (GetCaption() != text) SetCaption(text);
}

void TColWin::EvLButtonDown(unsigned flags, ui::Point p) {
  (void)flags;
  const int entry = ColorEntryAt(Grid(), p.x, p.y);
  if (entry < 0) return;
  *editedRole = static_cast<std::int16_t>(entry);
  // The swatch is part of the layer and shows the role's entry, so it must be redrawn too.
  InvalidateLayer(0);
  Invalidate(false);
  owner->ColorChanged(notifyCode);
  if (!rgbDlg) return;
  if (entry == 0 || entry == 1)
    rgbDlg->Hide();
  else
    rgbDlg->ShowValues();
}

void TColWin::EvRButtonDown(unsigned flags, ui::Point p) {
  (void)flags;
  if (!IsOnSwatch(Grid(), p.x, p.y)) return;
  if (*editedRole == 0 || *editedRole == 1 || !rgbDlg) return;
  rgbDlg->Show();
  rgbDlg->ShowValues();
}
