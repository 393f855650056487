#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.h"
#include "core/msgcodes.h"
#include "core/real.h"
#include "settings/logfont.h"
#include "geometry/point2.h"

// The free texts a user puts on a graph, as records and lists, without a
// window: their file records, the size field, the rotated hit test and the
// moves of frame-tied anchors. The window layer (graphics/tzelwint.h)
// draws and edits them.

inline constexpr std::size_t kTextRecordSize = 179;
inline constexpr std::size_t kTextFieldChars = 61;  // with the NUL
inline constexpr int kTextTypedChars = 59;          // what the dialog lets the user type

// Ties: where the anchor is measured from.
inline constexpr std::int16_t kTieFrame = -2;   // the window centre
inline constexpr std::int16_t kTieFigure = -1;  // world coordinates
// Added to the point size when the text is hidden together with its tie.
inline constexpr std::int16_t kHiddenWithTie = 100;
inline constexpr int kMaxTextPoints = 99;

struct TextItem {
  std::int16_t number = 0;       // position in its list, from 0
  std::uint8_t transparent = 0;  // 0: on an opaque background
  std::array<char, kTextFieldChars> text{};
  std::uint32_t color = 0;  // 0x00BBGGRR
  // (xmin, ymax) is the top-left anchor, relative to the tie; xmax and ymin
  // follow the drawn size on screen.
  WorldRect box{};
  LogFont font{};         // escapement: the angle in tenths of a degree
  std::int16_t size = 0;  // points, + 100 when hidden with its tie
  std::int16_t tie = kTieFigure;
  std::uint8_t shown = 1;
  std::int16_t reserved = -1;

  // The text up to its NUL.
  std::string Text() const;
  // Sets the text, cut to what the field holds; the rest of the field zero.
  void SetText(std::string_view s);
  int PointSize() const { return size % kHiddenWithTie; }
  bool HiddenWithTie() const { return size >= kHiddenWithTie; }
  void SetHiddenWithTie(bool hidden);
  // A size chosen in tenths of a point; the hidden part stays. Sizes beyond
  // what the field can tell from the hidden flag are held at 99 points.
  void SetSizeTenths(int tenths);

  friend bool operator==(const TextItem& a, const TextItem& b);
};

using TextList = std::vector<TextItem>;

// One record of 179 bytes; the link slot of the list is written as zeros.
void EncodeTextItem(ByteWriter& w, const TextItem& t);
// False for a record that cannot be one of ours: text or face without
// their NUL, a non-finite box, a size outside 0..199. Reads 179 bytes
// either way (fewer at the end of the data).
bool DecodeTextItem(ByteReader& r, TextItem& t);

// int16 count, then the records. A list longer than the count can say is
// cut to 32767 texts.
void EncodeTextList(ByteWriter& w, const TextList& list);
// Reads what EncodeTextList writes into out; with keepShown false every text
// read is marked shown. A damaged list (negative count, more records than
// the data holds, a damaged record) gives msg::Inconsistent and leaves out
// untouched.
MsgCode DecodeTextList(ByteReader& r, bool keepShown, TextList& out);

// Renumbers the list from 0.
void RenumberTexts(TextList& list);

// The two sides of a text's box of w x h pixels turned by `escapement`
// tenths of a degree (counter-clockwise on the screen): u along the text,
// v down its height.
struct TextSides {
  std::int64_t ux = 0, uy = 0, vx = 0, vy = 0;
};
TextSides RotatedSides(int w, int h, int escapement);
// Whether a point at offset (dx, dy) from the text's top-left pixel lies
// strictly inside its turned box.
bool TextBoxHit(int dx, int dy, int w, int h, int escapement);

// The angle typed in the dialog (whole degrees, any sign) as an escapement
// in 0..3590.
int EscapementFromDegrees(long long degrees);

// Every '-' of text becomes the character `code`.
void ReplaceHyphens(std::string& text, unsigned char code);

// The anchors of the frame-tied texts move with a change of the window's
// half-widths, so they keep their place in the frame.
void RescaleFrameTexts(TextList& list, Point2 newHalf, Point2 oldHalf);
// Frame-tied anchors multiplied by fx and fy.
void ScaleFrameAnchors(TextList& list, Real fx, Real fy);
// Figure-tied anchors (world coordinates) multiplied by factor, so the
// texts stay on the figure when it is drawn larger or smaller.
void ScaleFigureAnchors(TextList& list, Real factor);
