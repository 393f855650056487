#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/codec.h"
#include "framework/dialogs.h"
#include "geometry/point2.h"
#include "graphics/picture_list.h"
#include "graphics/tzelwint.h"
#include "platform/metafile.h"

// The pasted-picture window layer: pictures pasted from the clipboard onto
// the graph (moved, resized, made transparent, cut, copied, cleared), kept
// in the window's data files, and the whole window drawn as an enhanced
// metafile for the clipboard or an ".emf" file.

inline constexpr int kCmCopyEmf = 311;
inline constexpr int kCmExportEmf = 370;
inline constexpr int kCmHighResolution = 371;

inline constexpr int kStrEmfSaved = 40;   // "EMF saved"
inline constexpr int kStrEmfFilter = 99;  // "Enhanced metafiles (*.EMF)|*.emf"

// Actions the picture dialog reports besides OK (1) and cancel (2).
inline constexpr int kPictureCopy = 95;
inline constexpr int kPictureCut = 96;
inline constexpr int kPictureClear = 52;
inline constexpr int kPictureFill = 86;

class TZELWinm;

// The picture dialog (METADLG): size in centimetres, anchor, transparency,
// and the buttons cut, copy, clear and fill.
class TMetaDlg : public TDlg {
 public:
  TMetaDlg(TZELWinm* win, PictureItem& item);
  void SetupWindow() override;
  bool CanClose() override;
  void CmOk() override;
  void CmCut() { CloseWindow(kPictureCut); }
  void CmCopy() { CloseWindow(kPictureCopy); }
  void CmClear() { CloseWindow(kPictureClear); }
  void CmFill();

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

 private:
  // Applies the controls: 0 nothing changed, 1 changed, -1 invalid entry.
  int Apply(bool store);
  TZELWinm* win_;
  PictureItem& item_;
  std::vector<std::pair<int, std::string>> ties_;
};

class TZELWinm : public TZELWint {
 public:
  TZELWinm(ui::Window* parent, std::string_view title);
  ~TZELWinm() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void Destroy() override;  // frees the picture list
  void UpdateExtraChecks() override;

  // --- Virtual operations of the layer, in slot order ---
  // 1: draws the window's whole picture into a metafile context (sizes
  // multiplied by the metafile scale, metafile mode on); false when nothing
  // was drawn. The base draws the pasted pictures only.
  virtual bool DrawMetafile(ui::DC& dc);
  // 2: the EMF page loop: one page, the stop key polled after it.
  virtual bool WriteEmfPages();
  virtual bool PrepareEmf();  // 3: true

  // Where the tie object with this id stands (world units): false when the
  // window has no such object. These are the text layer's ties
  // (TieChoices, TiePosition), offered while hasTieObjects is set.
  virtual bool AnchorPosition(std::int32_t id, Point2& out) const;
  // The tie objects offered in the picture dialog: id and name.
  virtual std::vector<std::pair<int, std::string>> AnchorChoices() const;

  // --- Pictures ---
  // The first picture (list order) whose pixel box holds p, with the
  // pointer's offset in it and its pixel size; null when none does.
  PictureItem* FindPictureAt(ui::Point p, ui::Point* offset = nullptr, ui::Size* size = nullptr);
  // Right click in the picture mode: edits the picture under p, or pastes
  // the clipboard's picture there.
  void EditPictureAt(ui::Point p);
  // Pastes a picture at p, shrunk to fit the client area with its aspect
  // kept; false (nothing changed) for bytes that are no metafile.
  bool PastePictureAt(ui::Point p, std::vector<std::uint8_t> emf);
  // Left button down in the picture mode: starts dragging the picture under
  // p (true), which follows the mouse until the button is up.
  bool DragPicture(ui::Point p);
  bool Dragging() const { return dragIndex_ >= 0; }
  // Moves the dragged picture's top-left corner to the pixel point.
  void DropPicture(ui::Point topLeft);
  void DrawDragOutline(ui::DC& dc) const;
  void DrawPictures(ui::DC& dc);
  // The pasted pictures and then both text lists, over the window's own
  // picture, on every output.
  void DrawUserLayers(ui::DC& dc) override;
  void RemovePicture(std::size_t index);
  void FreePictures() { pictures.clear(); }
  // The clipboard's picture as enhanced-metafile bytes.
  static std::optional<std::vector<std::uint8_t>> PasteMetafile();
  void AnchorToWorld(PictureItem& item) const;
  void WorldToAnchor(PictureItem& item) const;
  // The picture's box in pixels (absolute place).
  ui::Rect PictureBox(const PictureItem& item) const;

  // The lists in the open data file (ReadPictures leaves the window as it
  // was and returns false for a damaged list).
  bool ReadPictures(ByteReader& r);

  // --- Metafile output ---
  // The whole window as enhanced-metafile bytes (empty when nothing was
  // drawn).
  std::vector<std::uint8_t> MakeMetafile();
  // To the clipboard without a path, else to that file (written safely:
  // a failed write leaves any old file whole). False on failure.
  bool RenderMetafile(const std::string* path);
  bool AskEmfSettings();
  // Page file name; false when the overwrite is declined or the write
  // failed. A stop key polled before the write leaves no file.
  bool WriteEmfPage(int page);
  std::string EmfPageName(int page) const;

  void CmCopyEmf();
  void CmExportEmf();
  void CmHighResolution();

  // Screen resolution for the centimetre sizes (pixels per inch).
  int ScreenPpi() const;

  // --- Fields ---
  bool highResolution = false;
  bool metafileAllowed = false;
  std::int32_t emfPages = 1;
  std::string emfBaseName;
  std::string emfPageParams;
  std::string metafileName = "Morvanta";  // first text of the description
  std::vector<PictureItem> pictures;

  void EvMouseMove(unsigned flags, ui::Point p) override;
  void EvLButtonUp(unsigned flags, ui::Point p) override;

 protected:
  void CeMetafile(ui::CommandEnabler& ce) { ce.Enable(metafileAllowed); }
  void CeHighResolution(ui::CommandEnabler& ce) {
    ce.Enable(metafileAllowed);
    ce.SetCheck(highResolution);
  }
  // After a change of the pictures: modified, and the cached picture redrawn.
  void PicturesChanged();

  int dragIndex_ = -1;
  ui::Point dragGrab_;
  ui::Rect dragBox_;
  bool emfStopped_ = false;
};
