// Text annotations: their data-file records, the rotated hit test, the
// text dialog, ties through view changes, drawing in every output and the
// commands of the layer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "common/message_log.h"
#include "common/shown_window.h"
#include "core/random.h"
#include "graphics/recording_dc.h"
#include "graphics/textdlg.h"
#include "graphics/tzelwinm.h"
#include "graphics/tzelwint.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/fontdialog.h"
#include "platform/msgbox.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace texts_test {

namespace {

// Made by tests/fixtures/graphics/make_text_records.py.
std::vector<std::uint8_t> FixtureBytes() {
  // Opened as binary so the record bytes arrive untranslated. A file that cannot be opened gives
  // an empty vector, which is why the tests check the size with ASSERT_EQ before they index into
  // it.
  std::ifstream in(std::string(MORVANTA_FIXTURES) + "/graphics/text_records.bin", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The box is xmin, xmax, ymin, ymax, so the anchor (top-left) is at (1, 2) and the centre at (2,
// 1.5). Later tests count on these numbers.
TextItem SampleText(std::string_view s, std::int16_t tie = kTieFigure) {
  TextItem t;
  t.SetText(s);
  t.font.SetFace("Times");
  // The height and the size agree at 96 dpi: 12 points * 96 / 72 = 16 pixels. The resolution test
  // scales from the same 12 points.
  t.font.height = -16;
  t.size = 12;
  t.tie = tie;
  t.box = {1, 3, 1, 2};
  return t;
}

// A text-annotation window with a drawing area of exactly w x h pixels.
struct TextWin : Win<TZELWint> {
  // The frame takes width - c.Width() pixels, so an outer width of width plus that amount leaves
  // exactly width for the client area. If 400 gave a client of 392, the window is made 408 wide.
  // The pending events are run before ApplyView so that the resize has been handled by then.
  TextWin(int width = 400, int height = 300) : Win(width, height, "texts") {
    const ui::Rect c = w->GetClientRect();
    w->MoveWindow(0, 0, 2 * width - c.Width(), 2 * height - c.Height());
    ui::ProcessPendingEvents();
    w->ApplyView();
  }
};

// Answers the next text dialogs: fill sets controls, then OK is pressed
// (Cancel when cancel is set). Every answer is counted.
struct DialogAnswers : MessageLog {
  // The hook captures this, so the object has to stay in place while dialogs can open. Only one
  // may live at a time: the destructor clears whatever hook is installed, so an older object that
  // ends later would remove a newer one's answers.
  explicit DialogAnswers(std::function<void(ui::Dialog&)> fill, bool cancel = false) {
    ui::Dialog::SetModalHook([this, fill, cancel](ui::Dialog& d) {
      ++opened;
      if (fill) fill(d);
      // A refused OK leaves the dialog open: it then ends as cancelled.
      d.ClickButton(cancel ? ui::kIdCancel : ui::kIdOk);
    });
  }
  ~DialogAnswers() { ui::Dialog::SetModalHook({}); }
  int opened = 0;
};

// Keeps what the text lists send to the export writers.
struct RecordingSink : ExportSink {
  // One layout serves all three outputs. For PiCTeX, points holds the math flag (1 or 0) and the
  // position goes to texAt at the same index, because it is in world units and not in pixels.
  struct Put {
    std::string text;
    ui::Font font;
    int points = 0;
    bool background = false;
    ui::Point at;
  };
  void TeXPut(std::string_view text, std::string_view, Point2 p, bool math) override {
    tex.push_back({std::string(text), {}, math ? 1 : 0, false, {}});
    texAt.push_back(p);
  }
  void SvgAnnotationText(ui::Point p, std::string_view text, ColorRef, const ui::Font& font,
                         int points, const ColorRef* background) override {
    // Of the background only its presence is kept: a null pointer stands for a transparent text.
    svg.push_back({std::string(text), font, points, background != nullptr, p});
  }
  void EpsAnnotationText(ui::Point p, std::string_view text, ColorRef, const ui::Font& font,
                         int points, const ColorRef* background) override {
    eps.push_back({std::string(text), font, points, background != nullptr, p});
  }
  std::vector<Put> svg, eps, tex;
  std::vector<Point2> texAt;
};

}  // namespace

// --- Records ---

TEST(TextRecords, AHandLaidListReadsAndWritesBackByteForByte) {
  const std::vector<std::uint8_t> file = FixtureBytes();
  // Two bytes of count, then the records back to back. A fixture that is missing or of another
  // layout stops the test here.
  ASSERT_EQ(file.size(), 2 + 2 * kTextRecordSize);
  ByteReader r(file);
  TextList list;
  ASSERT_EQ(DecodeTextList(r, true, list), msg::Ok);
  EXPECT_EQ(r.Remaining(), 0u);
  ASSERT_EQ(list.size(), 2u);

  const TextItem& a = list[0];
  // The text is compared as raw Windows-1252 bytes: 0x96 is the en dash, 0xB0 the degree sign and
  // 0xE9 an accented e. Decoding must not convert them.
  EXPECT_EQ(a.Text(), "x<3 & (a\\b) > \x96 50\xb0 \xe9t\xe9");
  EXPECT_EQ(a.color, 0x000000FFu);
  // These edges are sums of powers of two, so they are exact in binary and can be compared with
  // ==.
  EXPECT_EQ(a.box.xmin, -2.5L);
  EXPECT_EQ(a.box.xmax, 1.25L);
  EXPECT_EQ(a.box.ymin, -3.0L);
  EXPECT_EQ(a.box.ymax, 4.75L);
  EXPECT_EQ(a.font.Face(), "Times");
  // Escapements are tenths of a degree, so 900 is a quarter turn.
  EXPECT_EQ(a.font.escapement, 900);
  EXPECT_EQ(a.font.weight, 700);
  // One size field carries both answers: 100 is added to the points of a text that hides with its
  // tie, so 12 points and hidden are stored as 112.
  EXPECT_EQ(a.PointSize(), 12);
  EXPECT_TRUE(a.HiddenWithTie());
  EXPECT_EQ(a.tie, kTieFrame);
  EXPECT_EQ(a.reserved, -1);

  const TextItem& b = list[1];
  EXPECT_EQ(b.number, 1);
  EXPECT_EQ(b.transparent, 1);
  EXPECT_EQ(b.Text(), "mean");
  EXPECT_EQ(b.shown, 0);  // kept: the caller asked to keep the shown flags
  // The cast widens the double nearest to 1e300. Written as 1e300L, the literal would be rounded
  // to more bits and would not compare equal.
  EXPECT_EQ(b.box.ymax, static_cast<Real>(1e300));

  // Comparing the whole encoded list also covers fields not looked at above: a byte dropped or
  // normalised on reading shows up here.
  ByteWriter w;
  EncodeTextList(w, list);
  EXPECT_EQ(w.Data(), file);

  // Read for a window that shows every text: the flag is set, nothing else.
  ByteReader again(file);
  TextList shown;
  ASSERT_EQ(DecodeTextList(again, false, shown), msg::Ok);
  EXPECT_EQ(shown[1].shown, 1);
}

// The size steps build on each other, as each call starts from the size and the hidden part that
// the one before it left.
TEST(TextRecords, TheLinkSlotIsWrittenAsZerosAndSizesKeepTheHiddenPart) {
  TextItem t = SampleText("a");
  ByteWriter w;
  EncodeTextItem(w, t);
  ASSERT_EQ(w.Size(), kTextRecordSize);
  // number 2, transparent 1, text 61, colour 4, box 40, font 60, size 2.
  const std::size_t link = 2 + 1 + 61 + 4 + 40 + 60 + 2;
  for (std::size_t i = link; i < link + 4; ++i) EXPECT_EQ(w.Data()[i], 0) << i;

  t.SetHiddenWithTie(true);
  // 105 tenths are cut to 10 whole points, and the hidden part adds 100: 110. Below, 144 points
  // are limited to 99 and give 199; clearing the hidden part then leaves 99.
  t.SetSizeTenths(105);  // 10.5 points keep 10, and the hidden part
  EXPECT_EQ(t.size, 110);
  t.SetSizeTenths(1440);  // 144 points would read back as a hidden 44
  EXPECT_EQ(t.size, 199);
  t.SetHiddenWithTie(false);
  EXPECT_EQ(t.size, 99);
}

TEST(TextRecords, DamagedListsAreRefusedAndChangeNothing) {
  // Each row damages one thing in a copy of this valid file, so a refusal can only come from that
  // damage.
  const std::vector<std::uint8_t> good = FixtureBytes();
  ASSERT_EQ(good.size(), 2 + 2 * kTextRecordSize);
  const std::size_t second = 2 + kTextRecordSize;  // the second record
  // Offsets inside one record. The text follows the number (2) and the transparent byte (1); the
  // box follows the text (61) and the colour (4), at 68. The face begins 28 bytes into the 60-byte
  // font, at 136, and its 32 bytes end where the size begins, at 168.
  const std::size_t text = 3, face = 3 + 61 + 4 + 40 + 28, box = 3 + 61 + 4;
  const std::size_t size = face + 32;
  struct Row {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  // The counts are little-endian 16-bit values: FF FF is -1 and FF 7F is 32767, far more than the
  // data can hold. Sizes end at 199, which is 99 points plus the hidden 100, so 200 is the first
  // one refused.
  const Row rows[] = {
      {"negative count", [](auto& b) { b[0] = 0xFF, b[1] = 0xFF; }},
      {"more records than bytes", [](auto& b) { b[0] = 3; }},
      {"a huge count", [](auto& b) { b[0] = 0xFF, b[1] = 0x7F; }},
      {"a cut last record", [](auto& b) { b.resize(b.size() - 1); }},
      {"empty data", [](auto& b) { b.clear(); }},
      {"a text without its NUL",
       [&](auto& b) { std::fill(b.begin() + second + text, b.begin() + second + text + 61, 'x'); }},
      {"a face without its NUL",
       [&](auto& b) { std::fill(b.begin() + 2 + face, b.begin() + 2 + face + 32, 'F'); }},
      {"a NaN anchor",
       [&](auto& b) {
         // exponent all ones with a fraction: a quiet NaN
         std::fill(b.begin() + 2 + box, b.begin() + 2 + box + 10, 0xFF);
       }},
      {"an infinite edge",
       [&](auto& b) {
         // Box edges are 10-byte extended reals, little-endian, and the second is xmax. Infinity
         // needs the top fraction bit alone (0x80 in byte 7) and an exponent of all ones (FF 7F in
         // bytes 8 and 9), so the rest is zeroed first.
         std::fill(b.begin() + second + box + 10, b.begin() + second + box + 20, 0);
         b[second + box + 10 + 7] = 0x80;
         b[second + box + 10 + 8] = 0xFF;
         b[second + box + 10 + 9] = 0x7F;
       }},
      {"a negative size", [&](auto& b) { b[2 + size] = 0xFF, b[2 + size + 1] = 0xFF; }},
      {"a size past hidden 99", [&](auto& b) { b[2 + size] = 200, b[2 + size + 1] = 0; }},
  };
  for (const Row& row : rows) {
    std::vector<std::uint8_t> bytes = good;
    row.damage(bytes);
    // The list starts with one text to prove that a refusal leaves it alone. Rows that damage only
    // the second record matter most here: the good first record must not reach the caller's list
    // either.
    TextList list{SampleText("kept")};
    ByteReader r(bytes);
    EXPECT_EQ(DecodeTextList(r, true, list), msg::Inconsistent) << row.what;
    ASSERT_EQ(list.size(), 1u) << row.what;
    EXPECT_EQ(list[0].Text(), "kept") << row.what;
  }
}

// --- Hit test ---

TEST(TextHit, ARotatedTextIsHitOnItsTurnedBox) {
  // A text 100 x 20 pixels; offsets from its top-left pixel.
  struct Row {
    // Pixel rows grow downwards, so a negative dy is above the anchor, while the escapement turns
    // counterclockwise.
    int escapement, dx, dy;
    bool hit;
  };
  // A hit turns the offset back into the text's own axes: along = dx cos a - dy sin a, down = dx
  // sin a + dy cos a. At 90 degrees (10, -50) gives along 50, down 10, inside 100 x 20. At 45
  // degrees (40, -20) gives about 42 and 14, a hit, and (60, 10) about 35 and 49, a miss.
  const Row rows[] = {
      {0, 50, 10, true},     {0, 50, 25, false},    {0, 0, 10, false},     // edges excluded
      {0, 99, 19, true},     {0, 100, 10, false},   {900, 10, -50, true},  // 90: runs upwards
      {900, 50, 10, false},  {900, 10, -99, true},  {900, 10, -101, false}, {1800, -50, -10, true},
      {1800, 50, 10, false}, {2700, -10, 50, true}, {2700, 10, -50, false}, {450, 40, -20, true},
      {450, 60, 10, false},  {3600, 50, 10, true},
  };
  for (const Row& r : rows)
    EXPECT_EQ(TextBoxHit(r.dx, r.dy, 100, 20, r.escapement), r.hit)
        << r.escapement << " at " << r.dx << "," << r.dy;
}

TEST(TextHit, TheWindowFindsAQuarterTurnedTextWhereItIsDrawn) {
  TextWin w;
  TZELWint& t = *w.w;
  TextItem item = SampleText("turned");
  // The stored box stays unrotated; only the escapement tells the hit test to turn it about the
  // anchor.
  item.font.escapement = 900;
  // Anchor at the centre, 40 pixels wide and 10 high unrotated.
  item.box = {0, 40 * t.unitsPerPixel.x, -10 * t.unitsPerPixel.y, 0};
  t.texts.push_back(item);
  ui::Point c;
  t.WorldToPixel({0, 0}, c);
  // Turned upwards, the text covers 10 pixels to the right and 40 up. This point is 20 along it
  // and 5 across, and the result is the index in the list; -1 means no text.
  EXPECT_EQ(t.FindTextAt({c.x + 5, c.y - 20}, t.texts), 0);
  EXPECT_EQ(t.FindTextAt({c.x + 20, c.y + 5}, t.texts), -1);  // the unturned box
  // The same point that hit above now misses, so a hidden text cannot be picked up with the mouse.
  t.texts[0].shown = 0;
  EXPECT_EQ(t.FindTextAt({c.x + 5, c.y - 20}, t.texts), -1);
}

// --- The text dialog ---

TEST(TextDialog, ARightClickOnEmptySpaceMakesATextFromSlotFourAndPaletteZero) {
  TextWin w;
  TZELWint& t = *w.w;
  // With no text to copy from, the face and the size of a new one come from font slot 4.
  t.fontSlots.logFont[4].SetFace("Times");
  t.fontSlots.pointSize[4] = 14;
  {
    DialogAnswers a([](ui::Dialog& d) {
      // The defaults are checked inside the hook, because the dialog's controls exist only while
      // it is open.
      EXPECT_EQ(d.GetItemText(kIdDashCode), "150");
      EXPECT_EQ(d.GetItemText(kIdTextAngle), "0");
      EXPECT_EQ(d.IsDlgButtonChecked(kIdTieFigure), ui::kChecked);
      EXPECT_EQ(d.IsDlgButtonChecked(kIdOpaque), ui::kChecked);
      EXPECT_FALSE(d.GetItem(kIdTieList)->IsVisible());
      d.SetItemText(kIdTextEdit, "");
    });
    t.NewTextAt({100, 80});
    EXPECT_EQ(a.opened, 1);
  }
  EXPECT_TRUE(t.texts.empty()) << "OK on an empty field makes nothing";
  EXPECT_FALSE(t.modified);

  // The first answers are closed off in their own block above, so that their destructor has
  // cleared the hook before this one installs its own.
  DialogAnswers a([](ui::Dialog& d) { d.SetItemText(kIdTextEdit, "peak"); });
  t.NewTextAt({100, 80});
  ASSERT_EQ(t.texts.size(), 1u);
  const TextItem& item = t.texts[0];
  EXPECT_EQ(item.Text(), "peak");
  EXPECT_EQ(item.font.Face(), "Times");
  EXPECT_EQ(item.PointSize(), 14);
  EXPECT_EQ(item.color, t.PaletteColor(0));
  EXPECT_EQ(item.tie, kTieFigure);
  EXPECT_EQ(item.number, 0);
  // The clicked pixel becomes the anchor, the left and top edges of the box. Exact equality holds
  // because the expected value goes through the same pixel-to-world conversion.
  EXPECT_EQ(item.box.xmin, t.PixelToWorldX(100));
  EXPECT_EQ(item.box.ymax, t.PixelToWorldY(80));
  EXPECT_TRUE(t.modified);
}

// Each row is one filled-in dialog. Refused rows carry a zero escapement and an empty text as
// fillers, which are never compared.
TEST(TextDialog, ReadsAngleDashTieAndBackgroundAndRefusesWhatItCannotRead) {
  TextWin w;
  TZELWint& t = *w.w;
  struct Row {
    const char* angle;
    bool dash;
    const char* code;
    bool frame;
    bool opaque;
    bool accepted;
    int escapement;
    const char* text;
  };
  // Angles are reduced to one turn and rounded to whole degrees before they become tenths: 370
  // gives 100, -90 gives 2700, and 44.6 gives 450, not 446. Dash code 150 is byte 0x96, and 45 is
  // the hyphen itself, so that text stays as typed. 0, 256 and x are no usable byte codes, and
  // 1e99999 exceeds even an extended real.
  const Row rows[] = {
      {"370", false, "150", false, true, true, 100, "a-b"},
      {"-90", false, "150", false, true, true, 2700, "a-b"},
      {"44.6", true, "150", true, false, true, 450,
       "a\x96"
       "b"},
      {"1e6", true, "45", false, true, true, 2800, "a-b"},  // 10^6 mod 360 = 280
      {"0", true, "0", false, true, false, 0, ""},
      {"0", true, "256", false, true, false, 0, ""},
      {"0", true, "x", false, true, false, 0, ""},
      {"1e99999", false, "150", false, true, false, 0, ""},
  };
  for (const Row& r : rows) {
    // The list is emptied for each row because a new text starts as a copy of the last one, which
    // would carry one row's font and tie into the next.
    t.texts.clear();
    DialogAnswers a([&](ui::Dialog& d) {
      d.SetItemText(kIdTextEdit, "a-b");
      d.SetItemText(kIdTextAngle, r.angle);
      d.CheckDlgButton(kIdHyphenToDash, r.dash);
      d.SetItemText(kIdDashCode, r.code);
      // Both tie buttons are set, so exactly one is checked whatever the dialog opened with.
      d.CheckDlgButton(kIdTieFrame, r.frame);
      d.CheckDlgButton(kIdTieFigure, !r.frame);
      d.CheckDlgButton(kIdOpaque, r.opaque);
    });
    t.NewTextAt({60, 60});
    // A refused entry must say so exactly once and add no text. The hook presses OK a single time,
    // so a second message would come from the same refusal.
    if (!r.accepted) {
      EXPECT_TRUE(t.texts.empty()) << r.angle << " " << r.code;
      EXPECT_EQ(a.messages.size(), 1u) << r.angle << " " << r.code;
      continue;
    }
    ASSERT_EQ(t.texts.size(), 1u) << r.angle;
    EXPECT_TRUE(a.messages.empty());
    EXPECT_EQ(t.texts[0].font.escapement, r.escapement) << r.angle;
    EXPECT_EQ(t.texts[0].Text(), r.text) << r.angle;
    EXPECT_EQ(t.texts[0].tie, r.frame ? kTieFrame : kTieFigure);
    EXPECT_EQ(t.texts[0].transparent, r.opaque ? 0 : 1);
  }
}

TEST(TextDialog, LongTextsAreCutAndTheFontButtonKeepsSizesBelowTheHiddenMark) {
  TextWin w;
  TZELWint& t = *w.w;
  // This hook stands in for the font dialog, and returning true accepts the choice. 1500 tenths
  // are 150 points, beyond what the size field can hold as plain points.
  ui::SetFontDialogHook([](ui::FontChoice& c) {
    c.font.face = "Courier New";
    c.font.weight = 700;
    c.pointSizeTenths = 1500;
    c.color = ui::Rgb(0, 128, 0);
    return true;
  });
  DialogAnswers a([](ui::Dialog& d) {
    // The text is set before the font button is pressed, so the nested font dialog runs with the
    // long text already in the field.
    d.SetItemText(kIdTextEdit, std::string(80, 'w'));
    d.ClickButton(kIdTextFont);
  });
  t.NewTextAt({60, 60});
  // The font hook is removed before the first ASSERT, which would leave the function early and
  // keep it installed for later tests.
  ui::SetFontDialogHook({});
  ASSERT_EQ(t.texts.size(), 1u);
  // 80 characters are cut to 59, which leaves room for the closing NUL in the record's 61-byte
  // field.
  EXPECT_EQ(t.texts[0].Text().size(), 59u);
  EXPECT_EQ(t.texts[0].font.Face(), "Courier New");
  EXPECT_EQ(t.texts[0].font.weight, 700);
  // 150 points are limited to 99. From 100 on the size would read back as hidden with its tie,
  // which the next check rules out.
  EXPECT_EQ(t.texts[0].size, 99);
  EXPECT_FALSE(t.texts[0].HiddenWithTie());
  EXPECT_EQ(t.texts[0].color, ui::Rgb(0, 128, 0));
}

TEST(TextDialog, EditingCopiesTheTextUnderThePointerAndAnEmptiedFieldDeletesIt) {
  TextWin w;
  TZELWint& t = *w.w;
  for (const char* s : {"one", "two", "three"}) {
    DialogAnswers a([s](ui::Dialog& d) { d.SetItemText(kIdTextEdit, s); });
    // The list grows by one each time, so the anchors are at y = 50, 90 and 130. At 40 pixels
    // apart, texts drawn 14 high do not overlap.
    t.NewTextAt({50, 50 + 40 * static_cast<int>(t.texts.size())});
  }
  ASSERT_EQ(t.texts.size(), 3u);
  // Drawing gives the texts their size, so the pointer can find them.
  RecordingDC dc;
  // The recording context makes "two" 3 * 8 = 24 pixels wide and 14 high, so the pointer at (52,
  // 92) lies 2 pixels inside the text anchored at (50, 90).
  t.DrawTexts(dc, t.texts, false, 0);
  {
    DialogAnswers a([](ui::Dialog& d) {
      EXPECT_EQ(d.GetItemText(kIdTextEdit), "two");
      d.SetItemText(kIdTextEdit, "");
    });
    t.NewTextAt({52, 92});
  }
  ASSERT_EQ(t.texts.size(), 2u);
  EXPECT_EQ(t.texts[0].Text(), "one");
  EXPECT_EQ(t.texts[1].Text(), "three");
  // Numbers follow the position in the list, so "three" moves from 2 to 1 when the text before it
  // goes.
  EXPECT_EQ(t.texts[1].number, 1) << "renumbered from 0";

  // A new text starts as a copy of the last one, numbered after it.
  DialogAnswers a([](ui::Dialog& d) { EXPECT_EQ(d.GetItemText(kIdTextEdit), "three"); }, true);
  // This point is on none of the texts, so a new one is begun instead of an edit.
  t.NewTextAt({300, 250});
  EXPECT_EQ(t.texts.size(), 2u) << "Cancel changes nothing";
}

// If opening the dialog drew random numbers, every sample taken afterwards from the same seed
// would change, so the state itself is compared. Cancel keeps the text list out of it.
TEST(TextDialog, OpeningItDoesNotShiftTheSeededGenerator) {
  TextWin w;
  SeedRandom(12345);
  const std::uint64_t before = RandomState();
  for (int i = 0; i < 5; ++i) {
    DialogAnswers a([](ui::Dialog&) {}, true);
    w->NewTextAt({40, 40});
  }
  EXPECT_EQ(RandomState(), before);
}

// --- Ties through view changes ---

TEST(TextTies, ZoomingOutKeepsFrameTextsInTheFrameAndMovesFigureTexts) {
  TextWin w;
  TZELWint& t = *w.w;
  t.texts = {SampleText("frame", kTieFrame), SampleText("figure", kTieFigure)};
  t.texts[0].box.xmin = 2;  // relative to the centre
  t.texts[0].box.ymax = 3;
  t.texts[1].box.xmin = 2;  // world units
  t.texts[1].box.ymax = 3;
  // TieToWorld rewrites the box, so it gets a copy. The stored frame offset has to stay relative
  // to the centre for the zoom that follows.
  auto pixel = [&](const TextItem& item) {
    TextItem a = item;
    t.TieToWorld(a);
    ui::Point p;
    t.WorldToPixel({a.box.xmin, a.box.ymax}, p);
    return p;
  };
  const ui::Point frameBefore = pixel(t.texts[0]);
  const ui::Point figureBefore = pixel(t.texts[1]);
  ui::Point centre;
  // Zooming keeps the centre, so its pixel can be taken once and used for both comparisons.
  t.WorldToPixel(t.centre, centre);
  // With factor 2 the half widths double. To stay on its pixel, the frame text's offset of (2, 3)
  // world units has to become (4, 6), while the figure text keeps its world position.
  t.zoomFactor = 2;
  t.Zoom(true);
  EXPECT_EQ(pixel(t.texts[0]).x, frameBefore.x);
  EXPECT_EQ(pixel(t.texts[0]).y, frameBefore.y);
  // The figure text halves its distance to the centre.
  EXPECT_NEAR(pixel(t.texts[1]).x - centre.x, (figureBefore.x - centre.x) / 2.0, 1);
  EXPECT_NEAR(pixel(t.texts[1]).y - centre.y, (figureBefore.y - centre.y) / 2.0, 1);
  // Stepping back must undo that rescaling too, or the frame text would drift with every zoom and
  // return.
  t.LastWindow();
  EXPECT_EQ(pixel(t.texts[0]).x, frameBefore.x);
}

// --- Drawing ---

TEST(TextDrawing, EachTextIsOpaqueOrTransparentByItsOwnFlagUnlessAllAreAsked) {
  TextWin w;
  TZELWint& t = *w.w;
  t.texts = {SampleText("opaque"), SampleText("clear")};
  t.texts[1].transparent = 1;
  t.texts[1].box.ymax = -1;
  RecordingDC dc;
  // The third argument asks for all texts to be transparent, and false leaves it to each text.
  // Drawing also rewrites the box from the measured extent: "opaque" has 6 letters, so 48 pixels.
  t.DrawTexts(dc, t.texts, false, 0);
  ASSERT_EQ(dc.texts.size(), 2u);
  EXPECT_EQ(dc.texts[0].mode, ui::BkMode::Opaque);
  EXPECT_EQ(dc.texts[1].mode, ui::BkMode::Transparent);
  // The drawn extent (8 x 14 a character here) becomes the box.
  EXPECT_NEAR(static_cast<double>((t.texts[0].box.xmax - t.texts[0].box.xmin) * t.pixelsPerUnit.x),
              48, 1);

  RecordingDC all;
  t.DrawTexts(all, t.texts, true, 0);
  EXPECT_EQ(all.texts[0].mode, ui::BkMode::Transparent);

  // Hidden texts, and texts hidden with a tie that is not shown, stay out.
  t.texts[0].shown = 0;
  RecordingDC none;
  t.DrawTexts(none, t.texts, false, 0);
  // Only "clear" is left, since a hidden text does not reach the drawing context.
  EXPECT_EQ(none.texts.size(), 1u);
}

TEST(TextDrawing, EveryExportGetsTheTextBytesAsTheyAre) {
  TextWin w;
  TZELWint& t = *w.w;
  // These bytes are special in PostScript (brackets, backslash) or XML (&, <, >), or lie above
  // ASCII. The sink must get them unescaped; if the list escaped them as well, a writer's own
  // escaping would double it.
  const std::string odd = "( ) \\ & < > \x80\x96\xb0\xe9\xff";
  t.texts = {SampleText(odd), SampleText("clear", kTieFrame)};
  t.texts[0].font.escapement = 450;
  t.texts[0].font.weight = 700;
  t.texts[1].transparent = 1;
  t.texts[1].shown = 0;
  RecordingSink sink;
  t.exportSink = &sink;
  // PiCTeX first: the screen pass of the others sets the box's far corner.
  for (bool* flag : {&t.texExport, &t.svgExport, &t.epsExport}) {
    *flag = true;
    RecordingDC dc;
    t.DrawTexts(dc, t.texts, false, 0);
    *flag = false;
    ASSERT_EQ(dc.texts.size(), 1u) << "and always on the drawing context";
    EXPECT_EQ(dc.texts[0].text, odd);
  }
  // The sink is a local object, so the window must not keep a pointer to it past this test.
  t.exportSink = nullptr;
  ASSERT_EQ(sink.svg.size(), 1u);
  ASSERT_EQ(sink.eps.size(), 1u);
  ASSERT_EQ(sink.tex.size(), 1u) << "hidden texts stay out of every export";
  for (const auto* put : {&sink.svg[0], &sink.eps[0]}) {
    // SVG and EPS get the rotation and weight through the font and the size in points. The
    // background is present because this text is opaque.
    EXPECT_EQ(put->text, odd);
    EXPECT_EQ(put->font.face, "Times");
    EXPECT_EQ(put->font.escapement, 450);
    EXPECT_EQ(put->font.weight, 700);
    EXPECT_EQ(put->points, 12);
    EXPECT_TRUE(put->background);
  }
  EXPECT_EQ(sink.tex[0].text, odd);
  EXPECT_EQ(sink.tex[0].points, 0) << "as text, escaped by the writer";
  // PiCTeX puts the text at the centre of its box.
  EXPECT_EQ(sink.texAt[0].x, 2);
  EXPECT_EQ(sink.texAt[0].y, 1.5L);
}

TEST(TextDrawing, PrintersAndMetafilesGetFontsForTheirResolution) {
  TextWin w;
  TZELWint& t = *w.w;
  t.texts = {SampleText("x")};
  struct Row {
    bool printing, metafile, backColor;
    int multiplier, dpi;
    int height;
    ui::BkMode mode;
  };
  // Heights follow points * dpi / 72, negated. At 600 dpi 12 points give 100; in a metafile with
  // multiplier 9 they give 12 * 862 / 72 = 143.7, rounded to 144.
  const Row rows[] = {
      {false, false, false, 1, 0, -16, ui::BkMode::Opaque},  // screen: as stored
      {true, false, false, 1, 600, -100, ui::BkMode::Opaque},
      {false, true, true, 1, 0, -16, ui::BkMode::Opaque},   // 96 dpi
      {false, true, true, 9, 0, -144, ui::BkMode::Opaque},  // 862 dpi
      {false, true, false, 1, 0, -16, ui::BkMode::Opaque},  // an opaque box stays opaque
  };
  struct FontDC : RecordingDC {
    void TextOut(int x, int y, std::string_view s) override {
      // The height is noted at the moment of writing, because the font may be deselected again by
      // the time DrawTexts returns.
      heights.push_back(CurrentFont().height);
      RecordingDC::TextOut(x, y, s);
    }
    std::vector<int> heights;
  };
  for (const Row& r : rows) {
    t.printing = r.printing;
    t.printerDpi = r.dpi;
    t.metafileMode = r.metafile;
    t.withBackColor = r.backColor;
    t.penMultiplier = static_cast<std::int16_t>(r.multiplier);
    FontDC dc;
    t.DrawTexts(dc, t.texts, false, 0);
    ASSERT_EQ(dc.heights.size(), 1u);
    EXPECT_EQ(dc.heights[0], r.height) << r.dpi << " " << r.multiplier;
    EXPECT_EQ(dc.texts[0].mode, r.mode);
  }
  // A text that is transparent by its own flag stays so in every metafile.
  t.texts[0].transparent = 1;
  for (bool backColor : {false, true}) {
    t.withBackColor = backColor;
    RecordingDC dc;
    t.DrawTexts(dc, t.texts, false, 0);
    ASSERT_EQ(dc.texts.size(), 1u);
    EXPECT_EQ(dc.texts[0].mode, ui::BkMode::Transparent);
  }
  t.printing = t.metafileMode = false;
  t.penMultiplier = 1;
}

TEST(TextDrawing, APiCTeXPageHoldsTheTextsOverThePicture) {
  // The texts are drawn over every page the window writes, PiCTeX's too.
  struct Page : TZELWinm {
    using TZELWinm::TZELWinm;
    // The page itself draws nothing and reports success, so a text found in the output can only
    // come from the text layer.
    bool DrawTeXPage(ui::DC&, int) override { return true; }
    // The finished page is read from the export queue as a string, so the test needs no file under
    // texBaseName. at(0) throws if nothing was queued.
    const std::string& File() const { return exportQueue.at(0).second; }
    std::size_t Files() const { return exportQueue.size(); }
  };
  Win<Page> w(400, 300, "page");
  w->texts = {SampleText("over the page")};
  w->texBaseName = "/nonexistent/page";
  w->overwriteConfirmed = true;
  w->MakeTeXHeader(1);
  w->texExport = true;
  ui::Bitmap scratch(400, 300);
  ui::BitmapDC dc(scratch);
  ASSERT_TRUE(w->WriteTeXPage(dc, 0));
  w->texExport = false;
  ASSERT_EQ(w->Files(), 1u);
  EXPECT_NE(w->File().find("\\put {over the page}"), std::string::npos) << w->File();
}

TEST(TextDrawing, APlacedTextWithTeXSpecialsCompilesAndShowsAsTyped) {
  if (std::system("command -v pdflatex >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") !=
      0)
    GTEST_SKIP() << "pdflatex or pdftotext is not installed";
  struct Page : TZELWinm {
    using TZELWinm::TZELWinm;
    bool DrawTeXPage(ui::DC&, int) override { return true; }
    const std::string& File() const { return exportQueue.at(0).second; }
  };
  Win<Page> w(400, 300, "page");
  const std::string typed = "50% & #2 $3 a_b {c} ~d ^e \\f <g> |h";
  w->texts = {SampleText(typed), SampleText("plain words")};
  // Both edges move down by 2, which keeps the box's height and sets the second text apart from
  // the first, so that the two do not run into each other in the extracted text.
  w->texts[1].box.ymin -= 2;
  w->texts[1].box.ymax -= 2;
  w->texBaseName = "/nonexistent/page";
  w->overwriteConfirmed = true;
  w->ApplyTeXSettings(1, 4, 1, 8, 0);  // LaTeX, the picture in box 4
  w->texExport = true;
  ui::Bitmap scratch(400, 300);
  ui::BitmapDC dc(scratch);
  ASSERT_TRUE(w->WriteTeXPage(dc, 0));
  w->texExport = false;

  // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
  // string literal.
  char pattern[] = "/tmp/mv-pictex-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  // The stream is a temporary, closed at the end of the statement, so the file is complete on disk
  // before pdflatex starts.
  std::ofstream(dir + "/pic.tex", std::ios::binary) << w->File();
  std::ofstream(dir + "/main.tex", std::ios::binary)
      << "\\documentclass{article}\n\\begin{document}\n\\input{pic}\n\\box4\n\\end{document}\n";
  // The && chain gives a nonzero result if any step fails, and -halt-on-error makes TeX stop at
  // its first error instead of carrying on.
  const int rc = std::system(("cd " + dir +
                              " && pdflatex -interaction=nonstopmode -halt-on-error main.tex "
                              ">/dev/null 2>&1 && pdftotext main.pdf main.txt")
                                 .c_str());
  std::ifstream in(dir + "/main.txt", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string shown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The folder goes before the ASSERT, so a failed run leaves nothing behind; the message prints
  // the page from memory.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(rc, 0) << w->File();
  // Every special shows as typed; the blanks between the words stay (the
  // underscore is a drawn rule, which the text reader cannot see).
  EXPECT_NE(shown.find("50% & #2 $3 a"), std::string::npos) << shown;
  EXPECT_NE(shown.find("{c}"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\\f"), std::string::npos) << shown;
  EXPECT_NE(shown.find("<g> |h"), std::string::npos) << shown;
  EXPECT_NE(shown.find("plain words"), std::string::npos) << shown;
}

// --- Commands and list operations ---

TEST(TextCommands, ToggleShowsAllWhenTheFirstIsHiddenAndGathersStrayFrameTexts) {
  TextWin w;
  TZELWint& t = *w.w;
  EXPECT_FALSE(t.IsMenuItemEnabled(kCmToggleTexts));
  t.texts = {SampleText("a"), SampleText("b", kTieFrame), SampleText("c", kTieFrame)};
  // The first text alone decides the direction. It is hidden here while the others are shown, so
  // the command shows all of them.
  t.texts[0].shown = 0;
  t.texts[1].box.xmin = 100;  // far outside the frame
  t.texts[2].box.xmin = 1;    // inside
  t.DispatchCommand(kCmToggleTexts);
  for (const TextItem& item : t.texts) EXPECT_EQ(item.shown, 1);
  // A stray frame text is brought to a tenth of the half width inside the left edge, and likewise
  // below the top one. With a window from -5 to 5 that is x = -4.5. The box holds an offset, so
  // the centre is added back.
  EXPECT_EQ(t.texts[1].box.xmin + t.centre.x, t.worldWindow.xmin + t.halfWidths.x / 10);
  EXPECT_EQ(t.texts[1].box.ymax + t.centre.y, t.worldWindow.ymax - t.halfWidths.y / 10);
  EXPECT_EQ(t.texts[2].box.xmin, 1);
  // Now the first text is shown, so the same command hides them all.
  t.DispatchCommand(kCmToggleTexts);
  for (const TextItem& item : t.texts) EXPECT_EQ(item.shown, 0);
}

TEST(TextCommands, DeleteAllAsksFirst) {
  TextWin w;
  TZELWint& t = *w.w;
  t.texts = {SampleText("a"), SampleText("b")};
  // The hook captures this variable by reference, so changing it below switches the answer from No
  // to Yes without installing another hook.
  int button = kIdNoButton;
  ui::Dialog::SetModalHook([&](ui::Dialog& d) {
    EXPECT_EQ(d.GetItemText(kIdFirstLabel), "delete all text?");
    d.ClickButton(button);
  });
  t.DispatchCommand(kCmDeleteTexts);
  EXPECT_EQ(t.texts.size(), 2u);
  EXPECT_FALSE(t.modified);
  button = kIdYesButton;
  t.DispatchCommand(kCmDeleteTexts);
  ui::Dialog::SetModalHook({});
  EXPECT_TRUE(t.texts.empty());
  EXPECT_TRUE(t.modified);
  EXPECT_FALSE(t.IsMenuItemEnabled(kCmDeleteTexts));
}

TEST(TextDrag, ATextFollowsTheMouseAndADropOutsideLeavesIt) {
  TextWin w(400, 300);
  TZELWint& t = *w.w;
  t.texts = {SampleText("drag me")};
  RecordingDC dc;
  // Drawing gives the box its size, 7 * 8 = 56 by 14 pixels, without which the grab points below
  // would not match it.
  t.DrawTexts(dc, t.texts, false, 0);
  ui::Point at;
  t.WorldToPixel({t.texts[0].box.xmin, t.texts[0].box.ymax}, at);
  const Real x0 = t.texts[0].box.xmin;

  EXPECT_FALSE(t.DragText(t.texts, {at.x - 5, at.y - 5}));
  // The text is grabbed 3 pixels right of and 4 below its corner, and that offset is kept: a
  // pointer at +53, +24 puts the corner at +50, +20.
  ASSERT_TRUE(t.DragText(t.texts, {at.x + 3, at.y + 4}));
  t.EvMouseMove(ui::kMkLButton, {at.x + 53, at.y + 24});
  RecordingDC overlay;
  t.DrawTextDragOutline(overlay);
  // The outline is the box's four sides, and the first begins at the top-left corner, where the
  // text will land.
  ASSERT_EQ(overlay.segments.size(), 4u);
  EXPECT_EQ(overlay.segments[0].a.x, at.x + 50);
  EXPECT_EQ(overlay.segments[0].a.y, at.y + 20);
  t.EvLButtonUp(0, {at.x + 53, at.y + 24});
  EXPECT_FALSE(t.DraggingText());
  EXPECT_EQ(t.texts[0].box.xmin, t.PixelToWorldX(at.x + 50));
  EXPECT_EQ(t.texts[0].box.ymax, t.PixelToWorldY(at.y + 20));
  EXPECT_TRUE(t.modified);

  const Real moved = t.texts[0].box.xmin;
  ui::Point now;
  t.WorldToPixel({moved, t.texts[0].box.ymax}, now);
  ASSERT_TRUE(t.DragText(t.texts, {now.x + 3, now.y + 4}));
  // x = 500 lies beyond the 400-pixel drawing area, so the drop is dropped and the text keeps its
  // place.
  t.EvLButtonUp(0, {500, 100});  // outside the drawing area
  EXPECT_EQ(t.texts[0].box.xmin, moved);
  // Guards the check before it: had the first drag not moved the text, an unchanged position would
  // prove nothing.
  EXPECT_NE(moved, x0);
}

}  // namespace texts_test
