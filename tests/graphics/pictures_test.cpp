// Pasted pictures: pasting shrinks to the room left with the aspect kept,
// the first picture in the list is the one clicked, the picture dialog
// refuses sizes it cannot take, pictures go through data-file records byte
// for byte (damaged lists refused, the window unchanged), and the window
// goes out as an enhanced metafile to the clipboard and to files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/message_log.h"
#include "graph_window.h"
#include "graphics/emf_dc.h"
#include "graphics/picture_sink_dc.h"
#include "graphics/tzelwinm.h"
#include "platform/clipboard.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/keys.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform/testing.h"

namespace {

// A screen of exactly 4 pixels per millimetre.
struct FixedScreen {
  // The override gets the address of this object's own metrics, so they are filled in first and
  // the object must stay in place while windows use them. 1280 pixels over 320 mm and 1024 over
  // 256 mm both give 4 pixels per millimetre, or 0.25 mm a pixel, and the pixel numbers in the
  // tests below rest on that.
  FixedScreen() {
    metrics.width = 1280, metrics.height = 1024, metrics.widthMm = 320, metrics.heightMm = 256;
    ui::OverrideScreenMetrics(&metrics);
  }
  // Null withdraws the override before the metrics go away, so no pointer to a dead object is left
  // for the next test.
  ~FixedScreen() { ui::OverrideScreenMetrics(nullptr); }
  ui::ScreenMetrics metrics;
};

// A metafile of frame (0.01 mm) filled with one colour.
std::vector<std::uint8_t> Picture(ui::Size frame, ui::Color colour = ui::Rgb(200, 0, 0)) {
  // One pixel is 25 units of 0.01 mm at FixedScreen's scale, so a frame of 20000 x 10000 gives 800
  // x 400 pixels. The division drops remainders, so frames should be multiples of 25 if box sizes
  // are to come out exact.
  const ui::Size px{frame.cx / 25, frame.cy / 25};
  emf::EmfDC dc(px, frame, "test", ui::ScreenDeviceCaps());
  dc.FillRect({0, 0, px.cx, px.cy}, ui::Brush::SolidOf(colour));
  return dc.Finish();
}

// The order of the members matters: the screen override must stand before the window is built and
// goes only after the window is destroyed, and w is read out of g, so it has to come below it.
struct PictureWindow {
  FixedScreen screen;
  GraphWindow g{400, 300, new TZELWinm(nullptr, "pictures")};
  TZELWinm* w = static_cast<TZELWinm*>(g.w);
};

// Installs a hook that plays the user in modal dialogs for as long as the object lives. The hooks
// capture test locals by reference, so the destructor puts an empty one back; the tests keep each
// object in a small block or loop body so that one script does not answer a later dialog.
struct Dialogs {
  explicit Dialogs(std::function<void(ui::Dialog&)> hook) {
    ui::Dialog::SetModalHook(std::move(hook));
  }
  ~Dialogs() { ui::Dialog::SetModalHook({}); }
};

TEST(Pictures, PasteShrinksToTheRoomWithTheAspectKept) {
  PictureWindow pw;
  // The width is the tighter limit here: 800 pixels into 100 is a factor of 1/8, which turns 400
  // pixels of height into 50, well inside the 280 left below. The box therefore ends at 400, 70.
  TZELWinm* w = pw.w;
  // 20 cm x 10 cm is 800 x 400 pixels; 100 pixels are left to the right.
  ASSERT_TRUE(w->PastePictureAt({300, 20}, Picture({20000, 10000})));
  ASSERT_EQ(w->pictures.size(), 1u);
  const ui::Rect box = w->PictureBox(w->pictures[0]);
  EXPECT_EQ(box, (ui::Rect{300, 20, 400, 70}));
  EXPECT_TRUE(w->pictures[0].transparent);
  EXPECT_EQ(w->pictures[0].anchor, -1);
  EXPECT_TRUE(w->modified);
  // Then the height limits: 40 pixels left at the bottom.
  ASSERT_TRUE(w->PastePictureAt({0, 260}, Picture({20000, 10000})));
  // With 40 pixels left for a height of 400 the factor is 1/10, so the 800 pixels of width become
  // 80 although 400 would fit.
  EXPECT_EQ(w->PictureBox(w->pictures[1]), (ui::Rect{0, 260, 80, 300}));
  EXPECT_EQ(w->pictures[1].id, 1);
  // Bytes that are no metafile are refused with false, and the list must not have grown by an
  // empty entry.
  EXPECT_FALSE(w->PastePictureAt({0, 0}, {1, 2, 3}));
  EXPECT_EQ(w->pictures.size(), 2u);
}

TEST(Pictures, TheEarlierOfTwoOverlappingPicturesIsHit) {
  PictureWindow pw;
  TZELWinm* w = pw.w;
  ASSERT_TRUE(w->PastePictureAt({10, 10}, Picture({5000, 5000})));  // 200 x 200
  ASSERT_TRUE(w->PastePictureAt({50, 50}, Picture({5000, 5000})));
  ui::Point offset;
  ui::Size size;
  // Both pictures cover 60, 60: the first spans 10 to 210 and the second 50 to 250 in each
  // direction. The offset is the point less the top left corner of the picture hit, 60 - 10 = 50.
  EXPECT_EQ(w->FindPictureAt({60, 60}, &offset, &size), &w->pictures[0]);
  EXPECT_EQ(offset, (ui::Point{50, 50}));
  EXPECT_EQ(size, (ui::Size{200, 200}));
  // Only the second picture reaches this far, so a hit on the first is not a condition for finding
  // later ones.
  EXPECT_EQ(w->FindPictureAt({230, 230}), &w->pictures[1]);
  // The first picture spans x from 10 up to but not including 210. The second starts at y = 50, so
  // it cannot catch this point instead.
  EXPECT_EQ(w->FindPictureAt({210, 20}), nullptr);  // right edge excluded
  EXPECT_EQ(w->FindPictureAt({5, 5}), nullptr);
}

TEST(Pictures, DialogRefusesTooSmallSizesAndFillWithoutChangeCancels) {
  PictureWindow pw;
  TZELWinm* w = pw.w;
  ASSERT_TRUE(w->PastePictureAt({10, 10}, Picture({5000, 2500})));
  // Pasting has set the flag, so it is cleared here to let the later check see what the dialog
  // alone does.
  w->modified = false;
  const WorldRect before = w->pictures[0].place;
  MessageLog log;
  std::string shownWidth;
  {
    Dialogs d([&](ui::Dialog& dlg) {
      shownWidth = dlg.GetItemText(211);
      dlg.CheckDlgButton(271, ui::kChecked);
      // 0.05 cm is about 1.9 pixels at 96 per inch, too small to be taken.
      dlg.SetItemText(211, "0.05");
      dlg.ClickButton(1);  // stays open with the message; the hook leaves: cancel
    });
    w->EditPictureAt({20, 20});
  }
  // 200 / 96 * 2.54 is 5.29 cm; the leading blank is part of the expected text.
  EXPECT_EQ(shownWidth, " 5.29");  // 200 pixels at 96 per inch
  EXPECT_EQ(log.messages, std::vector<std::string>{ui::LoadString(400 + msg::Inconsistent)});
  EXPECT_EQ(w->pictures[0].place.xmax, before.xmax);
  EXPECT_FALSE(w->modified);

  // A valid size is taken: 2.54 cm is 96 pixels.
  {
    Dialogs d([](ui::Dialog& dlg) {
      dlg.CheckDlgButton(271, ui::kChecked);
      dlg.SetItemText(211, "2.54");
      dlg.SetItemText(212, "1.27");
      dlg.ClickButton(1);
    });
    w->EditPictureAt({20, 20});
  }
  // The top left corner stays at 10, 10 while the size becomes 96 x 48, since 1.27 cm is half an
  // inch.
  EXPECT_EQ(w->PictureBox(w->pictures[0]), (ui::Rect{10, 10, 106, 58}));
  EXPECT_TRUE(w->modified);

  // Fill once changes the place; fill again changes nothing.
  for (bool expectChange : {true, false}) {
    // Cleared on both passes, otherwise the flag set by the first fill would hide that the second
    // one leaves it alone.
    w->modified = false;
    int result = 0;
    Dialogs d([&](ui::Dialog& dlg) { dlg.ClickButton(kPictureFill); });
    w->EditPictureAt({20, 20});
    (void)result;
    EXPECT_EQ(w->modified, expectChange);
    EXPECT_EQ(w->pictures[0].place.xmin, w->worldWindow.xmin);
    EXPECT_EQ(w->pictures[0].place.ymax, w->worldWindow.ymax);
  }
}

// A window with two objects to tie to: pictures are offered the texts' ties
// and follow the object they are tied to.
class TiedWin : public TZELWinm {
 public:
  // The flag and the two overrides belong together: TieChoices supplies the ids and names, and
  // TiePosition says where an id is now. Ids are not list positions, which is why 3 and 7 are used
  // rather than 0 and 1.
  TiedWin() : TZELWinm(nullptr, "tied") { hasTieObjects = true; }
  std::vector<std::pair<int, std::string>> TieChoices() const override {
    return {{3, "mean"}, {7, "median"}};
  }
  Point2 TiePosition(int id) const override { return id == 7 ? median : Point2{0, 0}; }
  // Must not start at 0, 0: a picture tied there would have the same relative and absolute place,
  // and the check that the two boxes differ would fail.
  Point2 median{1, 1};
};

TEST(Pictures, PicturesAreTiedToTheTextsObjects) {
  FixedScreen screen;
  GraphWindow g{400, 300, new TiedWin};
  auto* w = static_cast<TiedWin*>(g.w);
  ASSERT_TRUE(w->PastePictureAt({100, 100}, Picture({2500, 2500})));
  const ui::Rect pasted = w->PictureBox(w->pictures[0]);
  std::vector<std::string> offered;
  {
    Dialogs d([&](ui::Dialog& dlg) {
      ui::Control* list = dlg.GetItem(299);
      // A failed ASSERT returns from this hook only, not from the test; it keeps the lines below
      // from using a null control.
      ASSERT_NE(list, nullptr);
      for (int i = 0; i < list->GetCount(); ++i) offered.push_back(list->GetString(i));
      // Index 1 is "median", so the anchor stored must be its id 7 and not the index.
      list->SetSelIndex(1);
      dlg.CheckDlgButton(272, ui::kChecked);
      dlg.ClickButton(1);
    });
    w->EditPictureAt({110, 110});
  }
  EXPECT_EQ(offered, (std::vector<std::string>{"mean", "median"}));
  ASSERT_EQ(w->pictures[0].anchor, 7);
  // Works out where a tied picture is drawn. AnchorToWorld changes the item it is given, so it
  // gets a copy; applied to the stored item, it would add the object's position again on the next
  // call.
  auto box = [w] {
    PictureItem absolute = w->pictures[0];
    w->AnchorToWorld(absolute);
    return w->PictureBox(absolute);
  };
  // Stored relative to the median, drawn where it was...
  EXPECT_NE(w->PictureBox(w->pictures[0]), pasted);
  EXPECT_EQ(box(), pasted);
  // ...and it moves with the median.
  w->median = {1 + 40 * w->unitsPerPixel.x, 1};
  // The median went 40 pixels' worth of world units to the right with y left at 1, so only the
  // left edge should follow.
  const ui::Rect moved = box();
  EXPECT_EQ(moved.left, pasted.left + 40);
  EXPECT_EQ(moved.top, pasted.top);

  // The text dialog's list comes from the same ties.
  ui::Dialog host(nullptr, "METADLG");
  // This dialog is not run modally, so the test creates and destroys it by hand to have a real
  // list control to fill.
  ASSERT_TRUE(host.Create());
  ui::Control* list = host.GetItem(299);
  ASSERT_NE(list, nullptr);
  w->FillTieList(*list, 7);
  EXPECT_EQ(w->tieIds, (std::vector<std::int32_t>{3, 7}));
  EXPECT_EQ(list->GetSelIndex(), 1);
  host.Destroy();

  // An anchor to an object the window no longer has is taken as absolute.
  w->pictures[0].anchor = 12;
  // The stale id is not added to the choices, and AnchorPosition reports failure, so its output
  // point must not be used.
  EXPECT_EQ(w->AnchorChoices().size(), 2u);
  Point2 at;
  EXPECT_FALSE(w->AnchorPosition(12, at));
}

TEST(Pictures, DialogClosedByItsCloseBoxChangesNothing) {
  PictureWindow pw;
  TZELWinm* w = pw.w;
  ASSERT_TRUE(w->PastePictureAt({10, 10}, Picture({2500, 2500})));
  w->modified = false;
  const std::vector<std::uint8_t> bytes = w->pictures[0].emf;
  // Answers one modal dialog without a hook, so nothing in the dialog is filled in or clicked
  // before it closes.
  ui::AnswerNextModal(ui::ModalAnswer::kCloseBox);
  w->EditPictureAt({20, 20});
  ASSERT_EQ(w->pictures.size(), 1u);
  EXPECT_EQ(w->pictures[0].emf, bytes);
  EXPECT_FALSE(w->modified);
}

TEST(Pictures, CutCopyAndClearReachTheClipboardAndTheList) {
  PictureWindow pw;
  TZELWinm* w = pw.w;
  ASSERT_TRUE(w->PastePictureAt({10, 10}, Picture({2500, 2500}, ui::Rgb(0, 0, 250))));
  const std::vector<std::uint8_t> bytes = w->pictures[0].emf;
  // Text replaces whatever the clipboard held, so a metafile found there afterwards can only come
  // from the copy.
  ui::SetClipboardText("nothing");
  {
    Dialogs d([](ui::Dialog& dlg) { dlg.ClickButton(kPictureCopy); });
    w->EditPictureAt({15, 15});
  }
  ASSERT_EQ(w->pictures.size(), 1u);
  const auto copied = TZELWinm::PasteMetafile();
  ASSERT_TRUE(copied);
  EXPECT_EQ(*copied, bytes);
  {
    Dialogs d([](ui::Dialog& dlg) { dlg.ClickButton(kPictureCut); });
    w->EditPictureAt({15, 15});
  }
  EXPECT_TRUE(w->pictures.empty());
  // Pasting the cut picture brings it back, equal byte for byte.
  w->EditPictureAt({100, 100});
  ASSERT_EQ(w->pictures.size(), 1u);
  EXPECT_EQ(w->pictures[0].emf, bytes);
  {
    Dialogs d([](ui::Dialog& dlg) { dlg.ClickButton(kPictureClear); });
    w->EditPictureAt({105, 105});
  }
  EXPECT_TRUE(w->pictures.empty());
  MessageLog log;
  ui::SetClipboardText("no picture");
  w->EditPictureAt({100, 100});
  EXPECT_EQ(log.messages,
            std::vector<std::string>{ui::LoadString(400 + msg::NoGraphicsOnClipboard)});
  EXPECT_TRUE(w->pictures.empty());
}

TEST(Pictures, DraggingMovesTheTopLeftCornerToTheDrop) {
  PictureWindow pw;
  TZELWinm* w = pw.w;
  ASSERT_TRUE(w->PastePictureAt({10, 10}, Picture({2500, 1250})));  // 100 x 50
  w->modified = false;
  EXPECT_FALSE(w->DragPicture({300, 300}));
  ASSERT_TRUE(w->DragPicture({30, 20}));  // grabbed 20, 10 inside
  // The corner goes to the drop point itself: the grab offset of 20, 10 is not taken off, which
  // would have given 130, 90.
  w->DropPicture({150, 100});
  EXPECT_FALSE(w->Dragging());
  const ui::Rect box = w->PictureBox(w->pictures[0]);
  EXPECT_EQ(box.left, 150);
  EXPECT_EQ(box.top, 100);
  EXPECT_EQ(box.Width(), 100);
  EXPECT_EQ(box.Height(), 50);
  EXPECT_TRUE(w->modified);
}

// --- Records in data files ----------------------------------------------------

std::vector<std::uint8_t> Written(const std::vector<PictureItem>& list) {
  ByteWriter out;
  WritePictureList(out, list);
  return out.Data();
}

TEST(Pictures, ListsRoundTripByteForByteAndTheOlderFormReads) {
  std::vector<PictureItem> list;
  for (int i = 0; i < 2; ++i) {
    auto item = MakePicture(Picture({2500 + 500 * i, 2500}));
    ASSERT_TRUE(item);
    // 0.1 has no exact binary form, so reading it back through a narrower type would show up as
    // different bytes on the second write.
    item->place = {-1.5L + i, 2.25L, -3, 0.1L};
    item->transparent = i == 0;
    item->anchor = i == 0 ? -1 : 4;
    list.push_back(std::move(*item));
  }
  const std::vector<std::uint8_t> bytes = Written(list);
  ByteReader in(bytes);
  const auto back = ReadPictureList(in);
  ASSERT_TRUE(back);
  EXPECT_EQ(in.Remaining(), 0u);
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ((*back)[1].anchor, 4);
  // The id is not in the record; it comes from the position in the list.
  EXPECT_EQ((*back)[1].id, 1);
  EXPECT_FALSE((*back)[1].transparent);
  EXPECT_EQ((*back)[0].place.xmin, -1.5L);
  EXPECT_EQ(Written(*back), bytes);
  // Layout: count, then place, flag, anchor block, size, bytes.
  EXPECT_EQ(bytes[0], 0xFE);
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(bytes.size(), 2 + 2 * (40 + 1 + 40 + 4) + list[0].emf.size() + list[1].emf.size());

  // The older form: a positive count and no anchor blocks.
  ByteWriter old;
  // Without the 40-byte anchor block the size follows the flag directly, and the reader has to
  // supply -1, no anchor, itself.
  old.I16(1);
  for (Real v : {Real(0), Real(1), Real(0), Real(1)}) old.Real10(v);
  old.U8(0);
  old.I32(static_cast<std::int32_t>(list[0].emf.size()));
  old.Bytes(list[0].emf.data(), list[0].emf.size());
  ByteReader oldIn(old.Data());
  const auto oldList = ReadPictureList(oldIn);
  ASSERT_TRUE(oldList);
  ASSERT_EQ(oldList->size(), 1u);
  EXPECT_EQ((*oldList)[0].anchor, -1);
  EXPECT_EQ((*oldList)[0].emf, list[0].emf);
}

TEST(Pictures, DamagedListsAreRefusedAndTheWindowKeepsItsPictures) {
  auto item = MakePicture(Picture({2500, 2500}));
  ASSERT_TRUE(item);
  item->place = {0, 1, 0, 1};
  const std::vector<std::uint8_t> good = Written({*item});
  // Count, place, flag and anchor block put the size at byte 83 and the metafile at 87. The anchor
  // id opens its block at 2 + 41 = 43. A change to the record layout has to be carried over to
  // these offsets.
  const std::size_t sizeAt = 2 + 40 + 1 + 40;
  const std::size_t emfAt = sizeAt + 4;
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  // Writes the low byte first, as the records do: 0xFFFFFFF0 goes out as F0 FF FF FF and reads as
  // -16 when signed.
  auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  const Case cases[] = {
      {"count beyond the data", [](auto& b) { b[0] = 0xFD; }},
      {"cut inside the place", [](auto& b) { b.resize(20); }},
      {"negative size", [&](auto& b) { put32(b, sizeAt, 0xFFFFFFF0u); }},
      {"size beyond the data", [&](auto& b) { put32(b, sizeAt, 0x7FFFFFF0u); }},
      {"size unlike the metafile's",
       [&](auto& b) { put32(b, sizeAt, static_cast<std::uint32_t>(b.size() - emfAt - 4)); }},
      {"place not a number",
       [](auto& b) {
         // Ten bytes of 0xFF fill the first of the place's reals, setting all exponent and
         // fraction bits, which is a NaN.
         for (int i = 0; i < 10; ++i) b[2 + i] = 0xFF;
       }},
      {"anchor below -1", [&](auto& b) { put32(b, 2 + 41, 0xFFFFFFF0u); }},
      {"not a metafile", [&](auto& b) { b[emfAt + 40] ^= 0xFF; }},
      {"metafile records damaged",
       [&](auto& b) {
         // The header record's own length stands at its byte 4, and adding it leads to the second
         // record. That record's length field is then made far larger than the data, while the
         // header stays intact, so only a walk through the records can notice.
         const std::size_t first = emfAt + (b[emfAt + 4] | b[emfAt + 5] << 8);
         put32(b, first + 4, 0x7FFFFFF0u);
       }},
  };
  PictureWindow pw;
  ASSERT_TRUE(pw.w->PastePictureAt({10, 10}, Picture({2500, 2500})));
  const std::vector<std::uint8_t> kept = Written(pw.w->pictures);
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    c.damage(bytes);
    ByteReader in(bytes);
    EXPECT_FALSE(ReadPictureList(in)) << c.what;
    // The first reader has used up some of the bytes, so the window gets a fresh one over the same
    // damage.
    ByteReader again(bytes);
    EXPECT_FALSE(pw.w->ReadPictures(again)) << c.what;
    EXPECT_EQ(Written(pw.w->pictures), kept) << c.what;
  }
}

// --- Metafile output ---------------------------------------------------------------

TEST(Pictures, CopiedMetafileHasTheWindowSizeNineTimesInHighResolution) {
  PictureWindow pw;
  TZELWinm* w = pw.w;
  ASSERT_TRUE(w->PastePictureAt({10, 10}, Picture({2500, 2500})));
  std::vector<ui::Rect> frames;
  for (bool high : {false, true}) {
    w->highResolution = high;
    w->CmCopyEmf();
    const std::optional<std::string> clip = ui::GetClipboardEmf();
    ASSERT_TRUE(clip);
    const std::vector<std::uint8_t> bytes(clip->begin(), clip->end());
    ASSERT_TRUE(emf::CheckEmf(bytes));
    const auto head = emf::ReadHeader(bytes.data(), bytes.size());
    frames.push_back(head->frame);
    const std::u16string d = head->description;
    // The length 9 keeps the null inside the string; built from the literal alone it would end
    // before it, and the check that the name is terminated would be lost.
    EXPECT_EQ(d.substr(0, 9), std::u16string(u"Morvanta\0", 9));
  }
  // 400 x 300 pixels of 0.25 mm.
  EXPECT_EQ(frames[0], (ui::Rect{0, 0, 10000, 7500}));
  // Nine times along each side, not in area: 90000 is 9 * 10000. The state checked below must be
  // back to its screen values even though this high-resolution copy was the last one.
  EXPECT_EQ(frames[1], (ui::Rect{0, 0, 90000, 67500}));
  EXPECT_EQ(w->penMultiplier, 1);
  EXPECT_FALSE(w->metafileMode);
  EXPECT_EQ(w->drawWidth, 400);
}

TEST(Pictures, ExportWritesTheFileAsksBeforeOverwritingAndKeepsTheOldOneOnFailure) {
  PictureWindow pw;
  TZELWinm* w = pw.w;
  ASSERT_TRUE(w->PastePictureAt({10, 10}, Picture({2500, 2500})));
  const std::string dir = Home() + "out";
  ::mkdir(dir.c_str(), 0755);
  std::string chosen = dir + "/graph.emf";
  // Stands in for the file dialog. It reads chosen by reference at the time of the call, so
  // assigning a new path is enough to steer the next export; it is removed at the end because it
  // refers to locals.
  ui::SetFileDialogHook([&](bool save, ui::FileDialogData& data) {
    EXPECT_TRUE(save);
    EXPECT_EQ(data.filter, "Enhanced metafiles (*.EMF)|*.emf");
    data.fileName = chosen;
    return true;
  });
  MessageLog log;
  w->CmExportEmf();
  const std::string first = ReadBytes(dir + "/graph.emf");
  EXPECT_TRUE(emf::CheckEmf(std::vector<std::uint8_t>(first.begin(), first.end())));
  EXPECT_EQ(log.messages, std::vector<std::string>{"EMF saved"});
  EXPECT_EQ(w->emfBaseName, "graph");

  // An upper-case extension is completed, not dropped.
  chosen = dir + "/upper.EMF";
  w->CmExportEmf();
  EXPECT_FALSE(ReadBytes(dir + "/upper.emf").empty());

  // Overwrite declined: no write, "cannot save file".
  chosen = dir + "/graph.emf";
  WriteBytes(chosen, "old");
  log.messages.clear();
  {
    Dialogs d([](ui::Dialog& dlg) { dlg.EndDialog(ui::kIdNo); });
    w->CmExportEmf();
  }
  EXPECT_EQ(ReadBytes(chosen), "old");
  EXPECT_EQ(log.messages, std::vector<std::string>{ui::LoadString(400 + msg::CannotSave)});

  // The stop key: no file, and the stop is reported.
  chosen = dir + "/stopped.emf";
  log.messages.clear();
  // The key is put in before the export starts, so that it is already waiting when the drawing
  // looks for it.
  ui::SimulateKeyPress(w, 'Q');
  w->CmExportEmf();
  EXPECT_FALSE(ui::FileExists(chosen));
  EXPECT_EQ(log.messages, std::vector<std::string>{ui::LoadString(400 + msg::CannotSave)});
  chosen = dir + "/graph.emf";

  // A folder that cannot be written: the message, and the old file whole.
  if (::geteuid() != 0) {
    ::chmod(dir.c_str(), 0555);
    // Root is left out because permission bits do not stop it. A folder without write permission
    // blocks new files but not writing into an existing one, so this expects the export to go
    // through a new file and leave the old one alone.
    log.messages.clear();
    {
      Dialogs d([](ui::Dialog& dlg) { dlg.EndDialog(ui::kIdYes); });
      w->CmExportEmf();
    }
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(ReadBytes(chosen), "old");
    EXPECT_EQ(log.messages, std::vector<std::string>{ui::LoadString(400 + msg::CannotSave)});
  }
  ui::SetFileDialogHook({});
}

// A writer that keeps the picture elements it is handed.
struct PictureLog : ExportSink {
  std::vector<std::string> calls;
  void PicturePolygon(std::span<const ui::Point> points, const ColorRef* fill, ColorRef, int width,
                      int) override {
    std::string s = "polygon";
    for (const ui::Point& p : points) s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    if (fill) s += " fill " + std::to_string(*fill);
    s += " width " + std::to_string(width);
    calls.push_back(s);
  }
  // A text by the top of its box, whether it came by its top or baseline.
  void PictureText(ui::Point p, std::string_view text, ColorRef, const ui::Font& font, int,
                   int vAlign, const ColorRef*) override {
    // With vAlign 0 the point is on the baseline, so the font's ascent is taken off to get the
    // top; for other values y is logged as it came.
    const int top = vAlign == 0 ? p.y - ui::GetTextMetrics(font).ascent : p.y;
    calls.push_back("text " + std::to_string(p.x) + "," + std::to_string(top) + " " +
                    std::string(text));
  }
};

TEST(Pictures, PicturesReachTheVectorWritersAtTheirPlace) {
  PictureWindow pw;
  TZELWinm* w = pw.w;
  {
    // 2500 x 1250 units of 0.01 mm are 100 x 50 pixels here, so the picture is pasted at scale 1
    // and its contents are only shifted by 40, 30.
    ui::MetafileDC rec({100, 50}, {2500, 1250});
    rec.FillRect({0, 0, 100, 50}, ui::Brush::SolidOf(ui::Rgb(0, 0, 255)));
    rec.TextOut(10, 5, "(a<b)");
    const auto bytes = emf::FromMetafile(rec.Picture(), "", ui::ScreenDeviceCaps());
    ASSERT_TRUE(w->PastePictureAt({40, 30}, bytes));
  }
  PictureLog sink;
  // DrawPictures hands elements to the sink only while these are set. Both are reset afterwards,
  // because the sink is destroyed before the window that points to it.
  w->exportSink = &sink;
  w->svgExport = true;
  ui::RecordingDC dc({400, 300});
  w->DrawPictures(dc);
  w->svgExport = false;
  w->exportSink = nullptr;
  // The filled rectangle must reach the sink alone; a Rectangle call here would mean it was drawn
  // a second time on the device.
  EXPECT_THAT(dc.Calls(), testing::Not(testing::Contains(testing::StartsWith("Rectangle"))));
  EXPECT_THAT(sink.calls, testing::Contains("polygon 40,30 140,30 140,80 40,80 fill " +
                                            std::to_string(ui::Rgb(0, 0, 255)) + " width 0"));
  // The text arrives at 10 + 40, 5 + 30 and unescaped: brackets and the less-than sign are special
  // in EPS or SVG, and escaping them is left to the writer.
  EXPECT_THAT(sink.calls, testing::Contains("text 50,35 (a<b)"));
}

}  // namespace
