/*
 * Turns the states of 26 plot windows into three sections of a matrix file and back: text items,
 * pictures and settings blocks. A section holds a run for the 2-D letters and then one for the 3-D
 * letters, so a window's index in states is dim * 13 plus its letter. The writers emit the long
 * block layout, while the decoders pick the long or the short one by the file's version. What is
 * read is staged and moved into place after the last check, so damaged input leaves the former
 * states as they were.
 */
#include "multivar/plot_sections.h"

#include <optional>
#include <utility>

// Assigning a fresh state also brings back the defaults that are not zero: degree and fitType 1,
// termMask 7 and full true.
void ResetPlotState(PlotWindowState& s) {
  s = PlotWindowState();
}

namespace {

void WriteFonts(ByteWriter& w, const std::array<PlotFontRecord, kBlockFonts>& fonts) {
  for (const PlotFontRecord& f : fonts) {
    WriteLogFont(w, f.font);
    w.I32(f.size);
    w.U32(f.colour);
  }
}

void ReadFonts(ByteReader& r, std::array<PlotFontRecord, kBlockFonts>& fonts) {
  for (PlotFontRecord& f : fonts) {
    f.font = ReadLogFont(r);
    f.size = r.I32();
    f.colour = r.U32();
  }
}

// Every block starts with the window's place and colour roles...
void WriteHead(ByteWriter& w, const WindowPlacement& placement,
               const std::array<std::int16_t, 15>& roles) {
  WritePlacement(w, placement);
  for (std::int16_t v : roles) w.I16(v);
}

void ReadHead(ByteReader& r, WindowPlacement& placement, std::array<std::int16_t, 15>& roles) {
  placement = ReadPlacement(r);
  for (std::int16_t& v : roles) v = r.I16();
}

// ... and ends with its flags, reals, fonts and the reserved bytes.
template <std::size_t Flags, std::size_t Reals>
void WriteTail(ByteWriter& w, const std::array<std::uint8_t, Flags>& flags,
               const std::array<Real, Reals>& reals,
               const std::array<PlotFontRecord, kBlockFonts>& fonts) {
  // The array sizes are fixed by the types and no count is stored, so a changed length would shift
  // everything behind it in the file.
  for (std::uint8_t v : flags) w.U8(v);
  for (Real v : reals) w.Real10(v);
  WriteFonts(w, fonts);
  w.Zeros(kBlockReservedBytes);
}

}  // namespace

// Writes the long layout whatever s.full says; only a version above kLastShortScatter2Version
// makes the decoder read it back rightly.
void EncodeScatter2Block(ByteWriter& w, const Scatter2Settings& s) {
  WriteHead(w, s.placement, s.colorRoles);
  w.I32(s.degree);
  w.I32(s.fitType);
  for (std::int16_t v : s.shorts) w.I16(v);
  WriteTail(w, s.flags, s.reals, s.fonts);
}

// Decodes into a local record and asks Failed() once, after the last read. The loops have fixed
// lengths, so nothing read from the file can prolong them, and s changes only on success.
bool DecodeScatter2Block(ByteReader& r, std::int32_t version, Scatter2Settings& s) {
  Scatter2Settings in;
  ReadHead(r, in.placement, in.colorRoles);
  in.degree = r.I32();
  in.fitType = r.I32();
  // Version 4 is short and version 5 long.
  in.full = version > kLastShortScatter2Version;
  if (in.full) {
    for (std::int16_t& v : in.shorts) v = r.I16();
    for (std::uint8_t& v : in.flags) v = r.U8();
    for (Real& v : in.reals) v = r.Real10();
  } else {
    // The short block has 2 + 2 + 1 + 10 = 15 bytes here, where the long one has 22 + 9 + 90 =
    // 121; the other values stay zero.
    in.shorts[s2short::Decimals] = r.I16();
    in.shorts[s2short::BulletSize] = r.I16();
    in.flags[s2flag::ShowR] = r.U8();
    in.reals[s2real::Confidence] = r.Real10();
  }
  ReadFonts(r, in.fonts);
  r.Skip(kBlockReservedBytes);
  if (r.Failed()) return false;
  s = std::move(in);
  return true;
}

void EncodeScatter3Block(ByteWriter& w, const Scatter3Settings& s) {
  WriteHead(w, s.placement, s.colorRoles);
  w.I32(s.divisionsX);
  w.I32(s.divisionsY);
  w.I32(s.termMask);
  for (std::int16_t v : {s.decimals, s.bulletSize, s.penSize, s.residualWidth}) w.I16(v);
  WriteTail(w, s.flags, s.reals, s.fonts);
}

bool DecodeScatter3Block(ByteReader& r, std::int32_t version, Scatter3Settings& s) {
  Scatter3Settings in;
  ReadHead(r, in.placement, in.colorRoles);
  // The limit differs from the 2-D one: a file of version 5 to 9 holds long 2-D blocks beside
  // short 3-D ones.
  if (version > kLastShortScatter3Version) {
    in.divisionsX = r.I32();
    in.divisionsY = r.I32();
    in.termMask = r.I32();
    // The order must match the list in EncodeScatter3Block, since nothing in the file names the
    // four values.
    for (std::int16_t* v : {&in.decimals, &in.bulletSize, &in.penSize, &in.residualWidth})
      *v = r.I16();
    for (std::uint8_t& v : in.flags) v = r.U8();
    for (Real& v : in.reals) v = r.Real10();
  } else {
    in.decimals = r.I16();
    in.bulletSize = r.I16();
    in.flags[s3flag::ShowCoords] = r.U8();
    in.flags[s3flag::ShowBox] = r.U8();
  }
  ReadFonts(r, in.fonts);
  r.Skip(kBlockReservedBytes);
  if (r.Failed()) return false;
  s = std::move(in);
  return true;
}

// ------------------------------------------------------------ lists

namespace {

// Two runs of int16 13 and 13 lists: the 2-D letters, then the 3-D ones.
template <typename Get, typename Write>
void WriteLists(ByteWriter& w, const std::array<PlotWindowState, kPlotStates>& states, Get get,
                Write write) {
  // The 3-D letter C, for example, has dim 1 and i 2 and comes from states[15].
  for (int dim = 0; dim < 2; ++dim) {
    w.I16(kPlotLetters);
    for (int i = 0; i < kPlotLetters; ++i) write(w, get(states[dim * kPlotLetters + i]));
  }
}

// Per kind a count and that many lists; the first 13 go to the letters,
// the others are checked and dropped. Nothing changes unless every list is
// sound.
template <typename List, typename Member, typename Read>
bool ReadLists(ByteReader& r, std::array<PlotWindowState, kPlotStates>& states, Member member,
               Read read) {
  // Starts with empty lists, so a file with fewer than 13 lists in a run empties the remaining
  // letters instead of leaving their old lists.
  std::array<List, kPlotStates> staged{};
  for (int dim = 0; dim < 2; ++dim) {
    const std::int16_t count = r.I16();
    if (r.Failed() || count < 0) return false;
    for (int i = 0; i < count; ++i) {
      List list;
      // Lists past the 13th must be decoded as well, because only that brings the reader to the
      // next run's count.
      if (!read(r, list)) return false;
      if (i < kPlotLetters) staged[dim * kPlotLetters + i] = std::move(list);
    }
  }
  if (r.Failed()) return false;
  for (int k = 0; k < kPlotStates; ++k) states[k].*member = std::move(staged[k]);
  return true;
}

}  // namespace

void BivFileSections::WriteGraphTexts(ByteWriter& w) const {
  WriteLists(
      w, states, [](const PlotWindowState& s) -> const TextList& { return s.texts; },
      EncodeTextList);
}

void BivFileSections::WriteGraphPictures(ByteWriter& w) const {
  WriteLists(
      w, states,
      [](const PlotWindowState& s) -> const std::vector<PictureItem>& { return s.pictures; },
      WritePictureList);
}

// An absent window costs one zero byte and no block: with all 26 absent the section is 2 * 2 + 26
// = 30 bytes.
void BivFileSections::WriteGraphSettings(ByteWriter& w) const {
  w.I16(kPlotLetters);
  for (int i = 0; i < kPlotLetters; ++i) {
    const PlotWindowState& s = states[i];
    w.U8(s.present ? 1 : 0);
    if (s.present) EncodeScatter2Block(w, s.scatter2);
  }
  w.I16(kPlotLetters);
  for (int i = 0; i < kPlotLetters; ++i) {
    const PlotWindowState& s = states[kPlotLetters + i];
    w.U8(s.present ? 1 : 0);
    if (s.present) EncodeScatter3Block(w, s.scatter3);
  }
}

bool BivFileSections::ReadGraphTexts(ByteReader& r, bool) {
  // The shown flags are kept: a hidden text stays hidden.
  return ReadLists<TextList>(r, states, &PlotWindowState::texts, [](ByteReader& in, TextList& l) {
    return DecodeTextList(in, true, l) == msg::Ok;
  });
}

bool BivFileSections::ReadGraphPictures(ByteReader& r, bool) {
  // A plain data table of the multi-variable kind wrote one empty text list
  // count and one picture list count: its file ends here.
  if (r.Remaining() == 0) {
    // Only the pictures are emptied; the texts belong to a section of their own.
    for (PlotWindowState& s : states) s.pictures.clear();
    return true;
  }
  return ReadLists<std::vector<PictureItem>>(
      r, states, &PlotWindowState::pictures, [](ByteReader& in, std::vector<PictureItem>& l) {
        std::optional<std::vector<PictureItem>> read = ReadPictureList(in);
        if (!read) return false;
        l = std::move(*read);
        return true;
      });
}

bool BivFileSections::ReadGraphSettings(ByteReader& r, bool) {
  // Copies the states so that their texts and pictures survive the final move; only the settings
  // are reset, and a letter the file marks absent keeps these defaults.
  std::array<PlotWindowState, kPlotStates> staged = states;
  for (PlotWindowState& s : staged) {
    s.present = false;
    s.scatter2 = Scatter2Settings();
    s.scatter3 = Scatter3Settings();
  }
  // A plain data table writes nothing here.
  if (r.Remaining() == 0) {
    states = std::move(staged);
    return true;
  }
  for (int dim = 0; dim < 2; ++dim) {
    const std::int16_t count = r.I16();
    if (r.Failed() || count < 0) return false;
    for (int i = 0; i < count; ++i) {
      const std::uint8_t present = r.U8();
      // Any byte but 0 or 1 means the reader is out of step with the blocks, so the section is
      // refused.
      if (r.Failed() || present > 1) return false;
      if (present == 0) continue;
      // Letters beyond M are read into a scratch record and dropped.
      PlotWindowState scratch;
      PlotWindowState& s = i < kPlotLetters ? staged[dim * kPlotLetters + i] : scratch;
      // The layout depends on fileVersion, which must hold the file's version before this call.
      const bool ok = dim == 0 ? DecodeScatter2Block(r, fileVersion, s.scatter2)
                               : DecodeScatter3Block(r, fileVersion, s.scatter3);
      if (!ok) return false;
      s.present = true;
    }
  }
  states = std::move(staged);
  return true;
}
