/*
 * Keeps the window's inserted metafile pictures and writes the window's drawing as an enhanced
 * metafile. A picture's place is stored in world units, relative to its anchor when it has one;
 * code that measures, hits or draws it first makes a copy absolute with AnchorToWorld and then
 * asks PictureBox for pixels, while code that moves it ends with WorldToAnchor. Pasting, editing
 * and dropping a picture end in PicturesChanged, which marks the cached image stale and asks for a
 * repaint. For output, MakeMetafile switches the window's layout, fonts and pen to the metafile's
 * scale, draws, and switches back before RenderMetafile passes the bytes to the clipboard or a
 * file.
 */
#include "graphics/tzelwinm.h"

#include <algorithm>
#include <cmath>

#include "core/msgcodes.h"
#include "core/numbers.h"
#include "core/pathtext.h"
#include "framework/string_ids.h"
#include "graphics/emf_dc.h"
#include "graphics/exportdlgs.h"
#include "graphics/picture_sink_dc.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/screen.h"

namespace {

// These numbers must match the controls in the METADLG template, since the dialog finds its items
// by them.
constexpr int kIdSizeCheck = 271;
constexpr int kIdWidth = 211;
constexpr int kIdHeight = 212;
constexpr int kIdAnchorCheck = 272;
constexpr int kIdAnchorList = 299;
constexpr int kIdTransparent = 273;
// Used twice: SetupWindow limits typing to it, and Apply rejects longer text.
constexpr int kMaxNumberChars = 19;

// Draws the picture at its own pixel size for the clipboard's bitmap. Each side is kept within 1
// to 4096, so an empty or huge frame still asks for a bitmap of bounded size. When the bitmap
// can't be made, the null image is returned undrawn.
ui::Bitmap ImageOf(const PictureItem& item) {
  const ui::Size px = item.picture.Pixels();
  ui::Bitmap image(std::clamp(px.cx, 1, 4096), std::clamp(px.cy, 1, 4096));
  if (!image.IsNull()) {
    ui::BitmapDC dc(image);
    item.picture.Play(dc, {0, 0, image.Width(), image.Height()});
  }
  return image;
}

}  // namespace

// --- The picture dialog ---------------------------------------------------------

namespace {

// Without anything to anchor a picture to, the anchor controls leave no gap.
ui::DialogTemplate MetaDlgLayout(TZELWinm* win) {
  static constexpr int kAnchorIds[] = {kIdAnchorCheck, kIdAnchorList};
  if (!win->AnchorChoices().empty()) return ClosedUpTemplate("METADLG", {});
  return ClosedUpTemplate("METADLG", kAnchorIds);
}

}  // namespace

// The anchor choices are taken once, when the dialog is built. Row i of the list is ties_[i],
// which is how Apply turns the selected row back into an object's id.
TMetaDlg::TMetaDlg(TZELWinm* win, PictureItem& item)
    : TDlg(win, MetaDlgLayout(win)), win_(win), item_(item), ties_(win->AnchorChoices()) {}

const ui::MessageMapBase& TMetaDlg::Map() {
  static const ui::MessageMap<TMetaDlg> map(&TDlg::Map(), {
                                                              {kPictureCut, &TMetaDlg::CmCut},
                                                              {kPictureCopy, &TMetaDlg::CmCopy},
                                                              {kPictureClear, &TMetaDlg::CmClear},
                                                              {kPictureFill, &TMetaDlg::CmFill},
                                                          });
  return map;
}

// Shows the size in centimetres at the screen's resolution: a box 192 pixels wide at 96 pixels per
// inch gives 192 * 2.54 / 96 = 5.08. The size check starts unticked, so the rounded numbers shown
// here do not resize the picture unless the user asks for it.
void TMetaDlg::SetupWindow() {
  TDlg::SetupWindow();
  // A copy is made absolute, because item_ must keep its anchor-relative place until Apply stores
  // a new one.
  PictureItem absolute = item_;
  win_->AnchorToWorld(absolute);
  const ui::Rect box = win_->PictureBox(absolute);
  const Real perPixel = 2.54L / win_->ScreenPpi();
  SetItemText(kIdWidth, FormatFixed(box.Width() * perPixel, 5, 2));
  SetItemText(kIdHeight, FormatFixed(box.Height() * perPixel, 5, 2));
  if (ui::Control* c = GetItem(kIdWidth)) c->LimitText(kMaxNumberChars);
  if (ui::Control* c = GetItem(kIdHeight)) c->LimitText(kMaxNumberChars);
  CheckDlgButton(kIdSizeCheck, ui::kUnchecked);
  CheckDlgButton(kIdTransparent, item_.transparent ? ui::kChecked : ui::kUnchecked);
  const bool ties = !ties_.empty();
  ShowItem(kIdAnchorCheck, ties);
  ShowItem(kIdAnchorList, ties);
  if (ties) {
    ui::Control* list = GetItem(kIdAnchorList);
    for (std::size_t i = 0; list && i < ties_.size(); ++i) {
      list->AddString(ties_[i].second);
      if (ties_[i].first == item_.anchor) list->SetSelIndex(static_cast<int>(i));
    }
    CheckDlgButton(kIdAnchorCheck, item_.anchor >= 0 ? ui::kChecked : ui::kUnchecked);
  }
}

// Works out the edited picture in a copy and returns -1 for input that can't be used, 0 for no
// change and 1 for a change. item_ is written only when store is true and the result is 1, so a
// call with false serves as a check without side effects.
int TMetaDlg::Apply(bool store) {
  PictureItem next = item_;
  win_->AnchorToWorld(next);  // absolute while it is edited
  const bool transparent = IsDlgButtonChecked(kIdTransparent) == ui::kChecked;
  bool changed = transparent != item_.transparent;
  next.transparent = transparent;
  if (IsDlgButtonChecked(kIdSizeCheck) == ui::kChecked) {
    Real width = 0, height = 0;
    const std::string wt = GetItemText(kIdWidth), ht = GetItemText(kIdHeight);
    // The comparisons are negated so that a NaN fails them as well as a size under 0.1 cm.
    if (wt.size() > kMaxNumberChars || ht.size() > kMaxNumberChars || !ParseReal(width, wt) ||
        !ParseReal(height, ht) || !(width >= 0.1L) || !(height >= 0.1L))
      return -1;
    // The top left corner stays put and the right and bottom edges move. At 96 pixels per inch a
    // width of 5.08 cm becomes 192 pixels, then 192 * unitsPerPixel.x world units.
    const Real pixelsPerCm = win_->ScreenPpi() / 2.54L;
    next.place.xmax = next.place.xmin + width * pixelsPerCm * win_->unitsPerPixel.x;
    next.place.ymin = next.place.ymax - height * pixelsPerCm * win_->unitsPerPixel.y;
    // Just the two edges that moved are checked against the world window.
    if (next.place.xmax > win_->worldWindow.xmax || next.place.ymin < win_->worldWindow.ymin)
      return -1;
    // A ticked size check counts as a change even when the numbers were left as shown.
    changed = true;
  }
  if (!ties_.empty()) {
    // An unticked check or a list without a selection means no anchor, -1. With no choices at all
    // this block is skipped and the picture keeps the anchor it had.
    std::int32_t anchor = -1;
    const ui::Control* list = GetItem(kIdAnchorList);
    const int sel = list ? list->GetSelIndex() : -1;
    if (IsDlgButtonChecked(kIdAnchorCheck) == ui::kChecked && sel >= 0 &&
        sel < static_cast<int>(ties_.size()))
      anchor = ties_[static_cast<std::size_t>(sel)].first;
    if (anchor != item_.anchor) changed = true;
    next.anchor = anchor;
  }
  if (!changed) return 0;
  if (store) {
    // The place was made absolute with the old anchor and is now made relative to the new one, so
    // re-anchoring does not move the picture. Stored xmin 3 with the old anchor at x = 2 is 5 in
    // the world; with a new anchor at x = 4 it is stored as 1.
    win_->WorldToAnchor(next);
    item_.place = next.place;
    item_.anchor = next.anchor;
    item_.transparent = next.transparent;
  }
  return 1;
}

// Closing is not held up here; the input is checked in CmOk, which keeps the dialog open when
// Apply returns -1.
bool TMetaDlg::CanClose() {
  return true;
}

// Checks first and stores second, so bad input leaves the picture untouched. The dialog's result
// is 1 for a changed picture and 2 for an unchanged one; EditPictureAt marks the document modified
// for 1 and does nothing for 2.
void TMetaDlg::CmOk() {
  const int result = Apply(false);
  if (result < 0) {
    win_->ShowMsg(msg::Inconsistent);
    return;
  }
  if (result == 0) {
    CloseWindow(2);
    return;
  }
  Apply(true);
  CloseWindow(1);
}

// Stretches the picture over the whole world window and drops its anchor, so the window's
// rectangle can be stored as an absolute place. The typed size and chosen anchor are ignored, but
// the transparency check is honoured. A picture that already matches closes with 2, so the
// document is not marked modified.
void TMetaDlg::CmFill() {
  PictureItem absolute = item_;
  win_->AnchorToWorld(absolute);
  const WorldRect& w = win_->worldWindow;
  const bool transparent = IsDlgButtonChecked(kIdTransparent) == ui::kChecked;
  const bool same = absolute.place.xmin == w.xmin && absolute.place.xmax == w.xmax &&
                    absolute.place.ymin == w.ymin && absolute.place.ymax == w.ymax &&
                    item_.anchor == -1 && transparent == item_.transparent;
  if (same) {
    CloseWindow(2);
    return;
  }
  item_.place = w;
  item_.anchor = -1;
  item_.transparent = transparent;
  CloseWindow(1);
}

// --- The window layer --------------------------------------------------------------

TZELWinm::TZELWinm(ui::Window* parent, std::string_view title)
    : TZELWint(parent, title), emfBaseName(ui::LoadString(kStrNoname)) {}

TZELWinm::~TZELWinm() = default;

const ui::MessageMapBase& TZELWinm::Map() {
  static const ui::MessageMap<TZELWinm> map(&TZELWint::Map(),
                                            {
                                                {kCmCopyEmf, &TZELWinm::CmCopyEmf},
                                                {kCmExportEmf, &TZELWinm::CmExportEmf},
                                                {kCmHighResolution, &TZELWinm::CmHighResolution},
                                                {kCmCopyEmf, &TZELWinm::CeMetafile},
                                                {kCmExportEmf, &TZELWinm::CeMetafile},
                                                {kCmHighResolution, &TZELWinm::CeHighResolution},
                                            });
  return map;
}

void TZELWinm::Destroy() {
  FreePictures();
  TZELWint::Destroy();
}

void TZELWinm::UpdateExtraChecks() {
  TZELWint::UpdateExtraChecks();
  CheckMenuCmd(kCmHighResolution, highResolution);
}

// The default for windows that draw nothing of their own: pictures and texts. A false result makes
// MakeMetafile return no bytes, which callers take as failure.
bool TZELWinm::DrawMetafile(ui::DC& dc) {
  DrawUserLayers(dc);
  return true;
}

// Writes at least one page, even when emfPages is 0, and stops at the first failure. Each page
// goes to disk as soon as it is rendered, so pages written before a failure stay there.
bool TZELWinm::WriteEmfPages() {
  bool ok = true;
  for (int page = 0; page < std::max(1, emfPages) && ok; ++page) ok = WriteEmfPage(page);
  return ok;
}

// Runs after the settings are accepted; false ends the export without a message.
bool TZELWinm::PrepareEmf() {
  return true;
}

// Pictures are tied to the objects texts are tied to. An anchor whose
// object the window no longer has leaves the picture where it was stored.
bool TZELWinm::AnchorPosition(std::int32_t id, Point2& out) const {
  // out is set only when the result is true.
  if (!hasTieObjects) return false;
  for (const auto& choice : TieChoices())
    if (choice.first == id) {
      out = TiePosition(id);
      return true;
    }
  return false;
}

std::vector<std::pair<int, std::string>> TZELWinm::AnchorChoices() const {
  if (!hasTieObjects) return {};
  return TieChoices();
}

// Falls back to 96 when the screen reports no resolution, so the divisions by this value are never
// by zero.
int TZELWinm::ScreenPpi() const {
  const int ppi = ui::ScreenDeviceCaps().logPixelsX;
  return ppi > 0 ? ppi : 96;
}

// Turns an anchor-relative place into a world place by adding the anchor's position. It must be
// applied once to a stored item; a second call would shift it again.
void TZELWinm::AnchorToWorld(PictureItem& item) const {
  Point2 at;
  if (item.anchor < 0 || !AnchorPosition(item.anchor, at)) return;
  item.place.xmin += at.x, item.place.xmax += at.x;
  item.place.ymin += at.y, item.place.ymax += at.y;
}

// The inverse of AnchorToWorld. Both leave the place alone for a missing or unknown anchor, so a
// round trip through the two keeps the position in that case too.
void TZELWinm::WorldToAnchor(PictureItem& item) const {
  Point2 at;
  if (item.anchor < 0 || !AnchorPosition(item.anchor, at)) return;
  item.place.xmin -= at.x, item.place.xmax -= at.x;
  item.place.ymin -= at.y, item.place.ymax -= at.y;
}

// Expects an absolute place. The upper world edge, ymax, becomes the pixel top. Values are clamped
// before rounding because rounding one beyond the integer's range has no defined result; one that
// is not finite becomes 0.
ui::Rect TZELWinm::PictureBox(const PictureItem& item) const {
  auto px = [](Real v) {
    return ui::ClampCoord(std::isfinite(v) ? std::llround(std::clamp<Real>(v, -1e12L, 1e12L)) : 0);
  };
  return {px(WorldToPixelXReal(item.place.xmin)), px(WorldToPixelYReal(item.place.ymax)),
          px(WorldToPixelXReal(item.place.xmax)), px(WorldToPixelYReal(item.place.ymin))};
}

// Returns the first picture in list order whose box holds p, with the offset of p from its top
// left corner. Right and bottom edges are outside: a box from 10 to 20 is hit at 19 but not at 20.
// The pointer leads into the pictures vector and is good only until that vector grows or shrinks.
PictureItem* TZELWinm::FindPictureAt(ui::Point p, ui::Point* offset, ui::Size* size) {
  for (PictureItem& item : pictures) {
    PictureItem absolute = item;
    AnchorToWorld(absolute);
    const ui::Rect box = PictureBox(absolute);
    const ui::Point off{p.x - box.left, p.y - box.top};
    if (off.x >= 0 && off.x < box.Width() && off.y >= 0 && off.y < box.Height()) {
      if (offset) *offset = off;
      if (size) *size = {box.Width(), box.Height()};
      return &item;
    }
  }
  return nullptr;
}

// To be called after a change to the list or to an item. Without the two validity flags being
// cleared, the next paint could reuse an image that still shows the old pictures.
void TZELWinm::PicturesChanged() {
  modified = true;
  pictureValid = false;
  SetLayerValid(0, false);
  Invalidate(false);
}

// Later pictures move down one index, and an index out of range is ignored. The caller must call
// PicturesChanged itself.
void TZELWinm::RemovePicture(std::size_t index) {
  if (index < pictures.size())
    pictures.erase(pictures.begin() + static_cast<std::ptrdiff_t>(index));
}

// Tries enhanced metafile bytes first, and falls through to the other clipboard forms when there
// are none or CheckEmf rejects them. An empty result means there is nothing to paste.
std::optional<std::vector<std::uint8_t>> TZELWinm::PasteMetafile() {
  if (std::optional<std::string> bytes = ui::GetClipboardEmf()) {
    std::vector<std::uint8_t> emf(bytes->begin(), bytes->end());
    if (emf::CheckEmf(emf)) return emf;
  }
  // Our own pictures and plain images become metafiles of their own.
  if (std::optional<ui::Metafile> m = ui::GetClipboardMetafile())
    return emf::FromMetafile(*m, "", ui::ScreenDeviceCaps());
  return std::nullopt;
}

// Places the picture with its top left corner at p, at its own size or shrunk in proportion to fit
// the client area; it is not enlarged. False means the bytes could not be read as a picture, and
// the list is then unchanged.
bool TZELWinm::PastePictureAt(ui::Point p, std::vector<std::uint8_t> emf) {
  // The header must be read before emf is moved into MakePicture.
  const auto head = emf::ReadHeader(emf.data(), emf.size());
  if (!head) return false;
  std::optional<PictureItem> item = MakePicture(std::move(emf));
  if (!item) return false;
  const ui::Size s = emf::FramePixels(*head, ui::ScreenDeviceCaps());
  long long w = s.cx, h = s.cy;
  const ui::Rect client = GetClientRect();
  const long long roomX = std::max(1, client.right - p.x);
  const long long roomY = std::max(1, client.bottom - p.y);
  // Width is fitted first, then height on the result. A 400 by 300 picture with 200 by 100 pixels
  // of room becomes 200 by 150, then 133 by 100.
  if (w > roomX) {
    h = RoundToInt(static_cast<Real>(roomX) * h / w);
    w = roomX;
  }
  if (h > roomY) {
    w = RoundToInt(static_cast<Real>(roomY) * w / h);
    h = roomY;
  }
  // Shrinking a very long, thin picture can round a side to 0, which would leave a box nobody
  // could see or hit.
  w = std::max(1LL, w), h = std::max(1LL, h);
  PixelRectToWorld({p.x, p.y, static_cast<int>(p.x + w), static_cast<int>(p.y + h)}, item->place);
  item->transparent = true;
  item->anchor = -1;
  // One more than the last picture's id, so gaps left by removals in the middle of the list are
  // not refilled.
  item->id = pictures.empty() ? 0 : pictures.back().id + 1;
  pictures.push_back(std::move(*item));
  PicturesChanged();
  return true;
}

void TZELWinm::EditPictureAt(ui::Point p) {
  if (PictureItem* item = FindPictureAt(p)) {
    // The index is kept because the clipboard and removal steps after the dialog address the
    // picture by position.
    const auto index = static_cast<std::size_t>(item - pictures.data());
    TMetaDlg dlg(this, *item);
    const int action = dlg.Execute();
    // Cut is copy followed by clear, so the bytes must reach the clipboard before RemovePicture
    // destroys them.
    if (action == kPictureCopy || action == kPictureCut) {
      const PictureItem& it = pictures[index];
      ui::SetClipboardEmf(
          std::string_view(reinterpret_cast<const char*>(it.emf.data()), it.emf.size()),
          ImageOf(it));
    }
    if (action == kPictureClear || action == kPictureCut) RemovePicture(index);
    if (action == kPictureClear || action == kPictureCut || action == 1) PicturesChanged();
    return;
  }
  std::optional<std::vector<std::uint8_t>> emf = PasteMetafile();
  if (!emf || !PastePictureAt(p, std::move(*emf))) ShowMsg(msg::NoGraphicsOnClipboard);
}

// Starts a drag when p hits a picture and returns false otherwise. The stored item is not changed
// until DropPicture; meanwhile only dragBox_ moves. Capture keeps the mouse messages coming when
// the pointer leaves the window.
bool TZELWinm::DragPicture(ui::Point p) {
  ui::Point offset;
  PictureItem* item = FindPictureAt(p, &offset);
  if (!item) return false;
  dragIndex_ = static_cast<int>(item - pictures.data());
  dragGrab_ = offset;
  PictureItem absolute = *item;
  AnchorToWorld(absolute);
  dragBox_ = PictureBox(absolute);
  SetCapture();
  return true;
}

void TZELWinm::EvMouseMove(unsigned flags, ui::Point p) {
  if (!Dragging()) {
    TZELWint::EvMouseMove(flags, p);
    return;
  }
  // The outline follows; it is drawn by the next paint over the picture.
  const int w = dragBox_.Width(), h = dragBox_.Height();
  // Subtracting the grab offset keeps the same spot of the picture under the pointer: grabbed at
  // (5, 3) with the pointer now at (50, 40), the box starts at (45, 37).
  dragBox_ = {p.x - dragGrab_.x, p.y - dragGrab_.y, p.x - dragGrab_.x + w, p.y - dragGrab_.y + h};
  Invalidate(false);
}

void TZELWinm::EvLButtonUp(unsigned flags, ui::Point p) {
  if (!Dragging()) {
    TZELWint::EvLButtonUp(flags, p);
    return;
  }
  ReleaseCapture();
  DropPicture({p.x - dragGrab_.x, p.y - dragGrab_.y});
}

void TZELWinm::DropPicture(ui::Point topLeft) {
  // Guards against an index the list no longer has, and ends the drag in that case too.
  if (dragIndex_ < 0 || dragIndex_ >= static_cast<int>(pictures.size())) {
    dragIndex_ = -1;
    return;
  }
  PictureItem& item = pictures[static_cast<std::size_t>(dragIndex_)];
  dragIndex_ = -1;
  // The item itself is made absolute here, not a copy, so WorldToAnchor below must follow on every
  // path. The size is taken in world units and put back after the corner is set, so a move does
  // not change it through pixel rounding.
  AnchorToWorld(item);
  const Real w = item.place.xmax - item.place.xmin;
  const Real h = item.place.ymax - item.place.ymin;
  item.place.xmin = PixelToWorldX(topLeft.x);
  item.place.ymax = PixelToWorldY(topLeft.y);
  item.place.xmax = item.place.xmin + w;
  item.place.ymin = item.place.ymax - h;
  WorldToAnchor(item);
  PicturesChanged();
}

// The hollow brush leaves the picture under the dotted outline visible. The old brush and pen are
// selected again at the end.
void TZELWinm::DrawDragOutline(ui::DC& dc) const {
  if (!Dragging()) return;
  const ui::Pen pen = dc.SelectPen({ui::kBlack, 1, ui::PenStyle::Dot});
  const ui::Brush brush = dc.SelectBrush(ui::Brush::HollowBrush());
  dc.Rectangle(dragBox_);
  dc.SelectBrush(brush);
  dc.SelectPen(pen);
}

void TZELWinm::DrawPictures(ui::DC& dc) {
  if (pictures.empty()) return;
  const ui::Color back = ui::PlainColor(RoleColor(kRoleBackground));
  const ui::Pen pen = dc.SelectPen({back, 1, ui::PenStyle::Solid});
  const ui::Brush brush = dc.SelectBrush(ui::Brush::SolidOf(back));
  // During a TeX export the sink is set but neither of these flags is, so the pictures are played
  // on dc instead.
  const bool sink = exportSink && (svgExport || epsExport);
  for (const PictureItem& item : pictures) {
    PictureItem absolute = item;
    AnchorToWorld(absolute);
    const ui::Rect box = PictureBox(absolute);
    if (box.IsEmpty()) continue;
    // A picture that is not transparent gets the background colour beneath it, except in a
    // metafile made without a background.
    const bool fill = !item.transparent && !(metafileMode && !withBackColor);
    if (sink) {
      PictureSinkDC out(*exportSink, {drawWidth, drawHeight});
      if (fill) out.FillRect(box, ui::Brush::SolidOf(back));
      item.picture.Play(out, box);
      continue;
    }
    if (fill) dc.FillRect(box, ui::Brush::SolidOf(back));
    item.picture.Play(dc, box);
  }
  dc.SelectBrush(brush);
  dc.SelectPen(pen);
}

// Pictures come first so that the texts lie over them.
void TZELWinm::DrawUserLayers(ui::DC& dc) {
  DrawPictures(dc);
  DrawTextLists(dc, false);
}

// The list is replaced only after it has been read whole; on failure the current pictures stay.
bool TZELWinm::ReadPictures(ByteReader& r) {
  std::optional<std::vector<PictureItem>> list = ReadPictureList(r);
  if (!list) return false;
  pictures = std::move(*list);
  return true;
}

// --- Metafile output -----------------------------------------------------------

std::vector<std::uint8_t> TZELWinm::MakeMetafile() {
  // High resolution draws with nine times the pixels each way, and the frame grows by the same
  // factor.
  const int scale = highResolution ? 9 : 1;
  const ui::DeviceCaps caps = ui::ScreenDeviceCaps();
  // Frame sizes are in hundredths of a millimetre. A screen 320 mm and 1280 pixels wide gives 25
  // per pixel at scale 1, so a client area of 800 pixels gets a frame of 20000, or 200 mm.
  const Real sx = scale * 100.0L * caps.horzSizeMm / std::max(1, caps.horzRes);
  const Real sy = scale * 100.0L * caps.vertSizeMm / std::max(1, caps.vertRes);
  const ui::Rect client = GetClientRect();
  const ui::Size frame{RoundToInt(client.Width() * sx), RoundToInt(client.Height() * sy)};
  const ui::Size pixels{client.Width() * scale, client.Height() * scale};
  std::string description = metafileName;
  // A null parts the two strings of an enhanced metafile's description.
  description.push_back('\0');
  // The description is single-byte text: a name it cannot hold is left out.
  description += PathForField(FileName(), FileName().size() + 1);
  emf::EmfDC dc(pixels, frame, description, caps);

  // From here until the final UpdateLayout the window's shared drawing state describes the
  // metafile, not the screen. Pens are widened by the scale so that lines keep their weight
  // relative to the drawing.
  penMultiplier = static_cast<std::int16_t>(scale);
  metafileMode = true;
  drawOriginX = 0, drawOriginY = 0;
  drawWidth = pixels.cx, drawHeight = pixels.cy;
  UpdateLayout();
  // The cast drops the fraction: 95.76 is passed as 95 at scale 1, and 861.84 as 861 at scale 9.
  ScaleFonts(true, static_cast<int>(1.33 * 72 * scale));
  const bool drawn = DrawMetafile(dc);
  if (drawn) DrawFrame(dc);
  ScaleFonts(false, 0);
  metafileMode = false;
  penMultiplier = 1;
  RestoreLayout();
  UpdateLayout();
  // Tested only after the state is restored, so a failed drawing does not leave the window in the
  // metafile's layout.
  if (!drawn) return {};
  return dc.Finish();
}

// A null path sends the metafile to the clipboard, together with a bitmap of it; otherwise it is
// written to that file.
bool TZELWinm::RenderMetafile(const std::string* path) {
  const std::vector<std::uint8_t> bytes = MakeMetafile();
  if (bytes.empty()) return false;
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!path) {
    // MakePicture gets a copy, because view still points into bytes and is needed for the
    // clipboard call.
    std::optional<PictureItem> item = MakePicture(bytes);
    const bool ok = item && ui::SetClipboardEmf(view, ImageOf(*item));
    TFileMsgWin::SetCaption(false, nullptr);
    return ok;
  }
  // The stop key, polled before anything is written, leaves no file.
  if (PollKey() == kKeyQuit) {
    emfStopped_ = true;
    return false;
  }
  return ui::WriteFileAtomic(*path, view);
}

// Cancelling the dialog leaves emfBaseName as it was.
bool TZELWinm::AskEmfSettings() {
  ui::FileDialogData data;
  data.fileName = emfBaseName + ".emf";
  data.filter = ui::LoadString(kStrEmfFilter);
  data.defaultExt = "EMF";
  data.flags = ui::kOfnHideReadOnly;
  if (!ui::GetSaveFileName(this, data)) return false;
  // A name typed without the lower-case extension gets it, so no export
  // ends without a word.
  std::string path = data.fileName;
  std::size_t at = path.find(".emf");
  if (at == std::string::npos) {
    // A capitalised extension is cut only when its dot comes after the last slash, so a dot in a
    // folder's name is not taken for one. "plot.EMF" gives the base name "plot", while "plot.txt"
    // is kept whole and is written as "plot.txt.emf".
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
        (path.substr(dot) == ".EMF" || path.substr(dot) == ".Emf"))
      path.resize(dot);
    at = path.size();
  }
  emfBaseName = path.substr(0, at);
  SetPageParams(emfPageParams);
  emfPages = 1;
  return true;
}

// With several pages the number counts from 1 and is padded to the width of the page count, so
// names sort in page order: page 0 of 12 adds "01". A single page gets no number.
std::string TZELWinm::EmfPageName(int page) const {
  std::string name = emfBaseName;
  if (emfPages > 1) {
    std::string number = std::to_string(page + 1);
    const std::size_t width = std::to_string(emfPages).size();
    if (number.size() < width) number.insert(0, width - number.size(), '0');
    name += number;
  }
  return name + ".emf";
}

// Asks about overwriting before the costly rendering; a refusal counts as failure and so stops
// WriteEmfPages.
bool TZELWinm::WriteEmfPage(int page) {
  const std::string name = EmfPageName(page);
  if (!ConfirmOverwrite(name)) return false;
  return RenderMetafile(&name);
}

void TZELWinm::CmCopyEmf() {
  RenderMetafile(nullptr);
}

void TZELWinm::CmExportEmf() {
  if (!AskEmfSettings() || !PrepareEmf()) return;
  emfStopped_ = false;
  metafileMode = true;
  const bool ok = WriteEmfPages();
  metafileMode = false;
  TFileMsgWin::SetCaption(false, nullptr);
  if (ok) {
    std::string name = emfBaseName;
    ShowExportResult(kStrEmfSaved, name);
    emfBaseName = name;
  } else {
    ShowMsg(msg::CannotSave);
  }
}

// Takes effect at the next MakeMetafile; the picture on the screen does not depend on it here, so
// no repaint is asked for.
void TZELWinm::CmHighResolution() {
  highResolution = !highResolution;
  UpdateMenuChecks(false);
}
