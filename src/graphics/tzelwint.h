#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/codec.h"
#include "core/msgcodes.h"
#include "graphics/textitems.h"
#include "graphics/tgridwin.h"

// The text-annotation layer: free texts on a graph, tied to the frame, to
// the figure or to an object of the window, edited in the text dialog,
// dragged with the mouse, drawn in every output and kept in data files.

// Commands of the layer.
inline constexpr int kCmDeleteTexts = 113;
inline constexpr int kCmToggleTexts = 360;

// Strings of the layer.
inline constexpr int kStrDeleteAllText = 69;  // "delete all text?"

// What a new text starts from when there is no text to copy.
inline constexpr int kNewTextPaletteIndex = 0;
inline constexpr int kNewTextFontSlot = 4;
inline constexpr std::size_t kTieIdCount = 4000;

class TZELWint : public TGridWin {
 public:
  TZELWint(ui::Window* parent, std::string_view title);
  ~TZELWint() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // --- Virtual operations of the layer, in slot order ---
  // 1: fills the dialog's object list (and tieIds) from TieChoices and
  // selects the current tie.
  virtual void FillTieList(ui::Control& list, std::int16_t currentTie);
  // 2: frame-tied anchors follow a change of the half-widths (first list).
  virtual void RescaleTexts(Point2 newHalf, Point2 oldHalf);
  // 3: where object `id` is: the origin in the base.
  virtual Point2 TiePosition(int id) const;
  // 4: whether object `id` is shown: always in the base.
  virtual bool TieVisible(int id);

  // The objects texts and pictures can be tied to, by id and name, in list
  // order; the base has none.
  virtual std::vector<std::pair<int, std::string>> TieChoices() const;

  // --- Overrides: frame-tied texts keep their place in the frame ---
  void SetViewCentre(Real cx, Real cy, Real hx) override;
  void SetViewRect(Real cx, Real cy, Real hx, Real hy, bool free) override;
  void LastWindow() override;
  void SetGridDefaults() override;
  void Destroy() override;
  void EvMouseMove(unsigned flags, ui::Point p) override;
  void EvLButtonUp(unsigned flags, ui::Point p) override;

  // --- Ties ---
  // The anchor (xmin, ymax) from its tie to world coordinates, and back.
  void TieToWorld(TextItem& t);
  void WorldToTie(TextItem& t);

  // --- Texts ---
  // An empty text at pixel p in the font of slot `fontSlot` and the colour
  // of palette entry `paletteIndex`, tied to the figure.
  void InitText(TextItem& t, ui::Point p, int paletteIndex, int fontSlot);
  // The right click of the text mode: edits the text under p or makes one.
  void NewTextAt(ui::Point p);
  // The first shown text of list under p, or -1; with the pointer's offset
  // from its top-left pixel and its pixel size.
  int FindTextAt(ui::Point p, TextList& list, ui::Point* offset = nullptr,
                 ui::Size* size = nullptr);
  // Starts dragging the text of list under p; false when there is none.
  // The outline follows the mouse over the cached picture; releasing the
  // button drops it (outside the drawing area: back where it was).
  bool DragText(TextList& list, ui::Point p);
  bool DraggingText() const { return drag_.active; }
  // Ends a drag at p (the button-up handler calls it).
  void EndTextDrag(ui::Point p);
  // The outline of the text being dragged, drawn by the paint over the
  // cached picture.
  void DrawTextDragOutline(ui::DC& dc) const;
  // Draws list on dc (screen, printer, bitmap, metafile) and, while an
  // export is on, writes it through the export. transparent: every text
  // without a background; colorRole: the background of opaque texts.
  void DrawTexts(ui::DC& dc, TextList& list, bool transparent, int colorRole);
  // Both lists with the label background role.
  void DrawTextLists(ui::DC& dc, bool transparent);
  // The list as PiCTeX puts at the centres of the texts.
  void WriteTeXTexts(TextList& list);
  // Frame-tied anchors scaled from the world window to new ranges.
  void ScaleFrameTexts(TextList& list, Point2 xRange, Point2 yRange);
  // Removes text `index` of the first list and renumbers the rest.
  void RemoveText(std::size_t index);
  // Every text of the first list shown as the opposite of the first one.
  void ShowAllTexts();
  // Frame-tied texts outside the window come back along its left edge.
  void GatherFrameTexts();
  // A text list from a data file, staged: 0 with out filled, or
  // msg::Inconsistent with out (and the window) unchanged.
  MsgCode ReadTexts(ByteReader& r, bool keepShown, TextList& out) const;
  void WriteTexts(ByteWriter& w, const TextList& list) const;
  // The cached picture is redrawn with the texts.
  void RedrawTexts();

  // --- Fields ---
  TextList texts;   // the user's texts
  TextList texts2;  // texts a window puts there itself
  bool hasTieObjects = false;
  bool hiddenWithTieOption = false;
  std::vector<std::int32_t> tieIds;  // rows of the object list to ids

 protected:
  void CmDeleteTexts();
  void CmToggleTexts();
  void CeHasTexts(ui::CommandEnabler& ce) { ce.Enable(!texts.empty()); }

 private:
  struct Drag {
    bool active = false;
    TextList* list = nullptr;
    std::size_t index = 0;
    ui::Point start{};    // where the button went down
    ui::Point offset{};   // from the text's top-left pixel
    ui::Point current{};  // the pointer now
    ui::Size size{};
    int escapement = 0;
  };
  Drag drag_;
};
