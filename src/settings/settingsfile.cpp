/*
 * Turns the settings record of a window into a flat run of bytes and back. Encoding and decoding
 * walk the fields in the same order (header, fonts, reserved bytes, roles, palette, two block
 * sets, remembered name), so a change on one side needs the same change on the other. The decoders
 * fill a local record, test the remaining size before they read each large part, and copy to the
 * caller's record only at the end, which leaves it untouched on failure.
 */
#include "settings/settingsfile.h"

#include <algorithm>

#include "core/msgcodes.h"
#include "core/numbers.h"
#include "core/pathtext.h"

namespace {

constexpr std::size_t kReservedSize = 68;
// Fonts, reserved bytes and roles between the header and the palette.
constexpr std::size_t kFontsToRolesSize =
    kFontSlotCount * (4 + kLogFontSize + 4) + kReservedSize + 2 * kColorRoleCount;
// Three blocks of 21 entries for each type, at 4, 10 and 1 bytes an entry: 3 * 21 * 15 = 945
// bytes.
constexpr std::size_t kBlockSetSize = 3 * kBlockLength * (4 + 10 + 1);

std::int32_t Flag(std::int32_t v) {
  return v != 0 ? 1 : 0;
}

// Puts out twenty words, the 80 bytes of kWindowFileHeaderSize. The counts and the last word are
// constants, whatever h holds, because the encoders write full arrays and both block sets every
// time.
void WriteHeader(ByteWriter& w, const WindowFileHeader& h) {
  w.I32(h.kind);
  w.I32(h.version);
  w.I32(h.placement.x);
  w.I32(h.placement.y);
  w.I32(h.placement.width);
  w.I32(h.placement.height);
  w.I32(Flag(h.placement.zoomed));
  w.I32(Flag(h.colorsRemembered));
  w.I32(kPaletteSize);
  w.I32(h.xUnitHundredths);
  w.I32(h.printedWidthHundredths);
  w.I32(h.offsetXHundredths);
  w.I32(h.offsetYHundredths);
  w.I32(Flag(h.framed));
  w.I32(Flag(h.colorPrinter));
  w.I32(kFontSlotCount);
  w.I32(kColorRoleCount);
  w.I32(kPaletteCheck1);
  w.I32(kPaletteCheck2);
  w.I32(1);
}

WindowFileHeader ReadHeader(ByteReader& r) {
  WindowFileHeader h;
  h.kind = r.I32();
  h.version = r.I32();
  h.placement.x = r.I32();
  h.placement.y = r.I32();
  h.placement.width = r.I32();
  h.placement.height = r.I32();
  h.placement.zoomed = static_cast<std::uint8_t>(Flag(r.I32()));
  h.colorsRemembered = Flag(r.I32());
  h.paletteCount = r.I32();
  h.xUnitHundredths = r.I32();
  h.printedWidthHundredths = r.I32();
  h.offsetXHundredths = r.I32();
  h.offsetYHundredths = r.I32();
  h.framed = Flag(r.I32());
  h.colorPrinter = Flag(r.I32());
  h.fontCount = r.I32();
  h.roleCount = r.I32();
  h.paletteCheck1 = r.I32();
  h.paletteCheck2 = r.I32();
  h.extraSets = r.I32();
  return h;
}

void WriteBlockSet(ByteWriter& w, const BlockSet& s) {
  for (const IntBlock& b : s.ints)
    for (std::int32_t v : b) w.I32(v);
  for (const RealBlock& b : s.reals)
    for (Real v : b) w.Real10(v);
  for (const ByteBlock& b : s.bytes) w.Bytes(b.data(), b.size());
}

void ReadBlockSet(ByteReader& r, BlockSet& s) {
  for (IntBlock& b : s.ints)
    for (std::int32_t& v : b) v = r.I32();
  for (RealBlock& b : s.reals)
    for (Real& v : b) v = r.Real10();
  for (ByteBlock& b : s.bytes) r.Bytes(b.data(), b.size());
}

}  // namespace

std::int32_t InchesToHundredths(Real inches) {
  return RoundToInt(inches * 100);
}

Real HundredthsToInches(std::int32_t word) {
  return static_cast<Real>(word) / 100;
}

// A stored 0 gives about -0.394 inch, while -39 gives -0.39; the sign is kept.
Real XUnitFromHundredths(std::int32_t word) {
  return word == 0 ? -1 / 2.54L : HundredthsToInches(word);
}

void EncodeSettingsHeader(ByteWriter& w, const SettingsHeaderPart& part) {
  WriteHeader(w, part.header);
  for (std::int32_t v : part.fonts.pointSizes) w.I32(v);
  for (const LogFont& f : part.fonts.logFonts) WriteLogFont(w, f);
  for (std::int32_t v : part.fonts.colors) w.I32(v);
  w.Zeros(kReservedSize);
  for (std::int16_t v : part.colorRoles) w.I16(v);
  for (std::int32_t v : part.palette) w.I32(v);
}

int DecodeSettingsHeader(ByteReader& r, std::int32_t expectedKind, SettingsHeaderPart& out) {
  if (r.Remaining() < kWindowFileHeaderSize) return msg::BadIniFile;
  SettingsHeaderPart part;
  part.header = ReadHeader(r);
  if (part.header.kind != expectedKind) return msg::IncompatibleVersions;
  // With 61 entries, 778 bytes from fonts to roles and 244 bytes of palette must still follow.
  const std::int32_t count = part.header.paletteCount;
  // Checked before anything is multiplied, so a huge count cannot wrap.
  if (count < 0 || r.Remaining() < kFontsToRolesSize ||
      static_cast<std::size_t>(count) > (r.Remaining() - kFontsToRolesSize) / 4)
    return msg::BadIniFile;
  for (std::int32_t& v : part.fonts.pointSizes) v = r.I32();
  for (LogFont& f : part.fonts.logFonts) f = ReadLogFont(r);
  for (std::int32_t& v : part.fonts.colors) v = r.I32();
  r.Skip(kReservedSize);
  for (std::int16_t& v : part.colorRoles) v = r.I16();
  const bool take = part.header.PaletteChecksGood();
  // Entries are read even when they are not taken, since the reader must end just behind the
  // palette for the blocks to be found. With a count of 70 the first 61 are kept and nine are
  // passed over.
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t c = r.I32();
    if (take && i < kPaletteSize) part.palette[static_cast<std::size_t>(i)] = c;
  }
  if (r.Failed()) return msg::BadIniFile;
  part.paletteEntries = take ? std::min<int>(count, kPaletteSize) : 0;
  out = part;
  return 0;
}

std::vector<std::uint8_t> EncodeSettingsFile(const WindowSettingsFile& file) {
  ByteWriter w;
  EncodeSettingsHeader(w, file.head);
  WriteBlockSet(w, file.blocks.standard);
  WriteBlockSet(w, file.blocks.extra);
  // A name that does not fit is left out: cut, it would name another file.
  w.FixedText(PathForField(file.rememberedName, kRememberedNameSize), kRememberedNameSize);
  return w.Data();
}

int DecodeSettingsFile(const std::uint8_t* data, std::size_t size, std::int32_t expectedKind,
                       WindowSettingsFile& out) {
  ByteReader r(data, size);
  WindowSettingsFile file;
  if (const int code = DecodeSettingsHeader(r, expectedKind, file.head)) return code;
  if (file.head.header.version < 1) return msg::IncompatibleVersions;
  // Any positive word means one extra set. The rest must then hold at least 2 * 945 + 256 = 2146
  // bytes, otherwise 1201; longer input is accepted.
  const bool withExtra = file.head.header.extraSets > 0;
  if (r.Remaining() < kBlockSetSize * (withExtra ? 2 : 1) + kRememberedNameSize)
    return msg::BadIniFile;
  ReadBlockSet(r, file.blocks.standard);
  if (withExtra) ReadBlockSet(r, file.blocks.extra);
  file.rememberedName = r.FixedText(kRememberedNameSize);
  if (file.rememberedName.size() >= kRememberedNameSize)
    file.rememberedName.resize(kRememberedNameSize - 1);
  // Bounded by the room for series colours, entries 2 to 11 of the same block.
  const std::int32_t seriesCount = file.blocks.standard.ints[0][1];
  if (r.Failed() || seriesCount < 0 || seriesCount > kSeriesColorCount) return msg::BadIniFile;
  out = std::move(file);
  return 0;
}
