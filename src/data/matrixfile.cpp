/*
 * Converts a data matrix and its window settings to the bytes of a matrix file and back. The
 * writer emits the sections in a fixed order, and the reader must consume them in the same order,
 * since nothing but the header words and stored counts tells where a section starts or whether it
 * exists. Old versions are upgraded while reading, and the writer emits only the current one. The
 * reader fills local staging objects and hands them to the caller after the last check. Graph
 * texts, pictures and settings go through the MatrixFileSections object, whose base version writes
 * empty lists and discards what it reads.
 */
#include "data/matrixfile.h"

#include <utility>

#include "core/numbers.h"
#include "graphics/picture_list.h"
#include "graphics/textitems.h"
#include "interp/funclang.h"
#include "settings/lpstring.h"

MatrixSettings MatrixSettings::Defaults() {
  MatrixSettings s;
  s.ints[0] = 10;
  s.ints[6] = 4;
  s.ints[12] = 1;
  s.ints[13] = 1;
  s.ints[14] = 3;
  s.ints[15] = 2;
  s.ints[16] = 2;
  s.ints[17] = 2;
  s.ints[18] = 3;
  // The marker in entry 19 makes the encoder write the text and picture lists and the decoder read
  // them.
  s.ints[19] = kMatrixMarker;
  s.reals[1] = 1;
  s.reals[2] = 0.5L;
  s.reals[4] = 1;
  return s;
}

// Decoding into a local list moves the reader past the section with the usual checks; the list is
// then dropped.
bool SkipTextList(ByteReader& r) {
  TextList list;
  return DecodeTextList(r, true, list) == msg::Ok;
}

bool SkipPictureList(ByteReader& r) {
  return ReadPictureList(r).has_value();
}

namespace {

// Reads a 16-bit count and skips that many lists, stopping at the first damaged one. A count of 0
// is valid, a negative one is damage.
bool SkipLists(ByteReader& r, bool (*skip)(ByteReader&)) {
  const std::int16_t n = r.I16();
  if (n < 0) return false;
  for (int i = 0; i < n; ++i)
    if (!skip(r)) return false;
  return !r.Failed();
}

}  // namespace

bool MatrixFileSections::ReadGraphTexts(ByteReader& r, bool) {
  return SkipLists(r, SkipTextList);
}
bool MatrixFileSections::ReadGraphPictures(ByteReader& r, bool) {
  return SkipLists(r, SkipPictureList);
}

// Each index is a base-60 digit, lowest first, so it must stay within 0..59 to survive. The
// default 34, 19, 19, 19 gives 34 + 1140 + 68400 + 4104000 = 4173574.
std::int32_t PackBackgrounds(const std::array<std::int16_t, 4>& b) {
  return b[0] + 60 * b[1] + 3600 * b[2] + 216000 * b[3];
}

// Takes the digits off from the low end: 4173574 in base 60 gives 34, then 19 three times.
// Whatever is left above the fourth digit is dropped, and a negative value would give negative
// digits, so the decoder refuses it beforehand.
std::array<std::int16_t, 4> UnpackBackgrounds(std::int32_t packed, int base) {
  std::array<std::int16_t, 4> b{};
  for (std::int16_t& v : b) {
    v = static_cast<std::int16_t>(packed % base);
    packed /= base;
  }
  return b;
}

// ------------------------------------------------------------- writing

namespace {

void WriteInventory(ByteWriter& w, const ScatterInventory& inv) {
  EncodeInventoryRecord(w, inv);
  // The count is held to what can really be written. Slot 0 is not stored, so a vector of 4 slots
  // allows at most 3 functions, and an empty vector gives -1, which the last test turns into 0.
  int n = inv.functionCount;
  if (n < 0) n = 0;
  if (n > kMaxFunctions) n = kMaxFunctions;
  if (n >= static_cast<int>(inv.functions.size())) n = static_cast<int>(inv.functions.size()) - 1;
  if (n < 0) n = 0;
  w.I32(n);
  for (int f = 1; f <= n; ++f) {
    EncodeEvalContextRecord(w, inv.functions[f]);
    w.FixedText(inv.functions[f].text.substr(0, kFunctionTextSize - 1), kFunctionTextSize);
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeMatrixFile(const MatrixFileLook& look, const DataMatrix& table,
                                           const MatrixFileSections* sections) {
  static const MatrixFileSections kBase;
  if (!sections) sections = &kBase;
  ByteWriter w;
  // Header part, matrix header, cells, records at their largest, and room
  // for the rest.
  w.Reserve(kSettingsHeaderPartSize + 4 * kMatrixHeaderWords + table.Cells().size() * 10 +
            table.Records().size() * 310 + 65536);
  // Works on a copy so that kind, version and palette size are always the current ones, even when
  // look came from an older file.
  SettingsHeaderPart head = look.head;
  head.header.kind = KindNumber(WindowFileKind::MatrixFile);
  head.header.version = kWindowVersion;
  head.header.paletteCount = kPaletteSize;
  EncodeSettingsHeader(w, head);

  // Word 6 announces the column records, word 11 the backgrounds in word 12, word 13 the notebook,
  // words 14 and 15 the settings blocks and the graph settings, and word 16 a text for every
  // function. They are set unconditionally because the sections below are written whatever the
  // has... flags of look say. Changing a word without its section would shift everything the
  // decoder reads after it.
  const std::int32_t words[kMatrixHeaderWords] = {table.Rows(),
                                                  table.Cols(),
                                                  0,
                                                  0,
                                                  look.fieldWidth,
                                                  look.decimals,
                                                  1,
                                                  0,
                                                  0,
                                                  look.scientific ? 1 : 0,
                                                  table.MultiVariable() ? 1 : 0,
                                                  1,
                                                  PackBackgrounds(look.backgrounds),
                                                  1,
                                                  kMatrixMarker,
                                                  kMatrixMarker,
                                                  kMatrixMarker,
                                                  0,
                                                  0,
                                                  0};
  for (std::int32_t v : words) w.I32(v);
  for (Real v : table.Cells()) w.Real10(v);
  for (const ColumnRecord& rec : table.Records()) EncodeColumnRecord(w, rec);

  if (table.MultiVariable()) {
    w.I16(kPlotLetters);
    for (int i = 0; i < kPlotLetters; ++i) {
      for (int dim = 0; dim < 2; ++dim) {
        // The 2-D inventories fill the first kPlotLetters entries and the 3-D ones the next, while
        // the file alternates 2-D and 3-D letter by letter. An absent plot is stored as -1 with
        // nothing after it.
        const auto& inv = table.plots[static_cast<std::size_t>(dim * kPlotLetters + i)];
        w.I32(inv ? i : -1);
        if (inv) WriteInventory(w, *inv);
      }
    }
  }
  // The text ends at its first NUL; without one, find gives npos and substr keeps it whole.
  std::string notebook = look.notebook.substr(0, look.notebook.find('\0'));
  if (notebook.size() > kMaxLpStringChars) notebook.resize(kMaxLpStringChars);
  WriteLpString(w, notebook);
  for (std::int32_t v : look.settings.ints) w.I32(v);
  for (Real v : look.settings.reals) w.Real10(v);
  if (look.settings.ints[19] > 0) {
    sections->WriteGraphTexts(w);
    sections->WriteGraphPictures(w);
  }
  sections->WriteGraphSettings(w);
  return w.Data();
}

// ------------------------------------------------------------- reading

namespace {

// Both ends are included. The 64-bit parameters let 32-bit fields and wider intermediate codes be
// compared without narrowing.
bool InRange(std::int64_t v, std::int64_t lo, std::int64_t hi) {
  return v >= lo && v <= hi;
}

// One stored function slot: the 36-byte record and its text.
bool ReadFunctionSlot(ByteReader& r, EvalContext& slot, int i, bool alwaysText,
                      std::int32_t version, std::int32_t allTextWord, int x0, int y0, bool twoD) {
  InitEvalContext(slot, i);
  DecodeEvalContextRecord(r, slot);
  // Up to version 9 the column code is rebuilt: the stored code is rounded up to a multiple of
  // 1024 and the x column added, so 2050 with x0 = 3 becomes 3072 + 3 = 3075. Up to version 5 only
  // its sign counts: with y0 = 2 and x0 = 1 the code becomes -2049 if it was positive, otherwise
  // 2049.
  if (twoD && version <= 9) {
    // In 64 bits: a damaged code must not wrap into a plausible one.
    std::int64_t code = ((std::int64_t{slot.columnCode} + 1023) / 1024) * 1024 + x0;
    slot.colour = DefaultSlotColour(i);
    if (version <= 5) {
      const bool positive = code > 0;
      code = std::int64_t{y0} * 1024 + x0;
      if (positive) code = -code;
    }
    if (!InRange(code, -kSecondCellLimit, kSecondCellLimit)) return false;
    slot.columnCode = static_cast<std::int32_t>(code);
  }
  // The text is present for 3-D functions, under the marker, or for type 0. Reading it in any
  // other case would eat bytes of the next record.
  if (alwaysText || allTextWord == kMatrixMarker || slot.type == 0)
    if (!ReadTerminatedText(r, kFunctionTextSize, slot.text)) return false;
  // Types 4 and 5 are folded into 2 and 3, and InventoryFits relies on that, as it refuses 4 and
  // 5.
  if (slot.type == 4) slot.type = 2;
  if (slot.type == 5) slot.type = 3;
  return !r.Failed();
}

bool InventoryFits(const ScatterInventory& inv, int cols) {
  // Must come first: the loop below uses plotCount to index the column arrays. In those arrays -1
  // is accepted as well as a real column.
  if (!InRange(inv.plotCount, 0, kMaxPlots)) return false;
  if (!InRange(inv.activePlot, 0, inv.plotCount > 0 ? inv.plotCount - 1 : 0)) return false;
  for (int i = 0; i < inv.plotCount; ++i)
    for (std::int32_t c :
         {inv.xColumns[i], inv.yColumns[i], inv.zColumns[i], inv.restrictionColumns[i]})
      if (!InRange(c, -1, cols - 1)) return false;
  for (int f = 1; f <= inv.functionCount; ++f) {
    const EvalContext& s = inv.functions[f];
    if (!(s.type == 0 || s.type == 1 || s.type == 2 || s.type == 3 || s.type == 6)) return false;
    if (!InRange(s.degree, 0, kCoefficientCount - 1)) return false;
    if (!InRange(s.colour, 0, kPaletteSize - 1)) return false;
  }
  return true;
}

// A 2-D (twoD) or 3-D inventory record with its functions.
bool ReadInventory(ByteReader& r, ScatterInventory& inv, bool twoD, std::int32_t version,
                   std::int32_t allTextWord) {
  inv.Init();
  DecodeInventoryRecord(r, inv);
  inv.functions.assign(kFunctionSlots, EvalContext{});
  InitEvalContext(inv.functions[0], 0);
  inv.BuildDefaultLine();
  std::int32_t n = 0;
  // 3-D inventories before version 10 carry no function count, so nothing may be read for it and n
  // stays 0.
  if (twoD || version >= 10) n = r.I32();
  if (n < 0) n = 0;
  if (n > kMaxFunctions) n = kMaxFunctions;
  inv.functionCount = n;
  // Older 2-D records share one x column, that of plot 0, which is copied to the other plots.
  if (twoD && version <= 9)
    for (int p = 1; p < kMaxPlots; ++p) inv.xColumns[p] = inv.xColumns[0];
  const int x0 = inv.xColumns[0], y0 = inv.yColumns[0];
  for (int i = 1; i <= kMaxFunctions; ++i) {
    // Slots beyond the stored count take no bytes from the file and get their initial values.
    if (i > n) {
      InitEvalContext(inv.functions[i], i);
      continue;
    }
    if (!ReadFunctionSlot(r, inv.functions[i], i, !twoD, version, allTextWord, x0, y0, twoD))
      return false;
  }
  return !r.Failed();
}

}  // namespace

MsgCode DecodeMatrixFile(const std::uint8_t* data, std::size_t size, MatrixFileLook& look,
                         DataMatrix& table, MatrixFileSections* sections) {
  static MatrixFileSections base;
  if (!sections) sections = &base;
  ByteReader r(data, size);
  // Collects the settings until the file is accepted; look is not touched before that.
  MatrixFileLook in;
  if (DecodeSettingsHeader(r, KindNumber(WindowFileKind::MatrixFile), in.head) != 0)
    return msg::IncompatibleVersions;
  in.version = in.head.header.version;
  if (in.version < 1 || in.version > kWindowVersion) return msg::IncompatibleVersions;
  sections->fileVersion = in.version;

  std::int32_t words[kMatrixHeaderWords];
  for (std::int32_t& v : words) v = r.I32();
  if (r.Failed()) return msg::Inconsistent;
  const std::int64_t rows = words[0], cols = words[1];
  const bool fileMulti = words[10] != 0;
  // A shape beyond what a table may cost is refused before it is built.
  if (rows > 0 && cols > 0 && DataMatrix::CheckCost(rows, cols) != msg::Ok) return msg::TooLarge;
  // Two 32-bit factors cannot overflow this 64-bit product. Shapes with a zero or negative side
  // can pass here and are refused on the next line.
  if (rows * cols > kSecondCellLimit) return msg::TooLarge;
  if (fileMulti != table.MultiVariable() || rows <= 0 || cols <= 0) return msg::Inconsistent;
  if (table.MultiVariable() && cols < 2) return msg::Inconsistent;
  in.fieldWidth = words[4];
  in.decimals = words[5];
  in.scientific = words[9] != 0;
  if (!InRange(in.fieldWidth, 0, kMaxFormatWidth) || !InRange(in.decimals, 0, kMaxFormatDecimals))
    return msg::Inconsistent;
  in.hasBackgrounds = words[11] > 0;
  if (in.hasBackgrounds) {
    if (words[12] < 0) return msg::Inconsistent;
    // Files up to version 9 packed the indices in base 25. Only the upper bound needs checking
    // afterwards, since a non-negative word yields non-negative digits.
    in.backgrounds = UnpackBackgrounds(words[12], in.version <= 9 ? 25 : 60);
    for (std::int16_t b : in.backgrounds)
      if (b >= kPaletteSize) return msg::Inconsistent;
  }

  // The cells: checked against what is left before anything is allocated.
  const std::size_t cellCount = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
  // A cell takes 10 bytes, so 1000 bytes left allow 100 cells. This keeps a false shape from
  // causing an allocation larger than the file justifies.
  if (cellCount > r.Remaining() / 10) return msg::Inconsistent;
  std::vector<Real> cells(cellCount);
  r.Reals10(cells.data(), cellCount);

  // Staging takes the language, kind and recalculation watch of the target, so formulas are set up
  // under the same conditions.
  DataMatrix staging(table.Lang(), table.MultiVariable());
  staging.recalcWatch = table.recalcWatch;
  staging.Assign(static_cast<int>(rows), static_cast<int>(cols), std::move(cells), {});
  // These headings remain when word 6 is 0 and no column records follow.
  staging.SetDefaultHeadings();
  if (words[6] != 0) {
    for (int c = 0; c < cols; ++c) {
      ColumnRecord& rec = staging.Record(c);
      std::int32_t kind = 0;
      if (!DecodeColumnRecord(r, rec, kind)) return msg::Inconsistent;
      if (rec.sumSource >= cols) return msg::Inconsistent;
      // For kind 2 the text goes through SetFormula instead of being left in the record as read,
      // so a formula it refuses rejects the whole file.
      if (kind == 2) {
        const std::string text = rec.formulaText;
        rec.formulaText.clear();
        if (staging.SetFormula(c, text) != 0) return msg::Inconsistent;
      }
    }
  }
  // Runs after the loop, when every column has its record.
  staging.RecalcAll();

  if (fileMulti) {
    const std::int16_t letters = r.I16();
    if (letters < 0) return msg::Inconsistent;
    for (int i = 0; i < letters; ++i) {
      for (int dim = 0; dim < 2; ++dim) {
        const std::int32_t index = r.I32();
        if (r.Failed()) return msg::Inconsistent;
        // A negative index marks an absent plot, with no inventory behind it.
        if (index < 0) continue;
        auto inv = std::make_unique<ScatterInventory>();
        if (!ReadInventory(r, *inv, dim == 0, in.version, words[16])) return msg::Inconsistent;
        // The inventory has to be read even when its index has no place in the table, or the
        // reader would stand at the wrong byte for the next one.
        if (index >= kPlotLetters) continue;
        if (!InventoryFits(*inv, static_cast<int>(cols))) return msg::Inconsistent;
        // The stored index decides the place, not the loop counter; a repeated index replaces the
        // earlier inventory.
        staging.plots[static_cast<std::size_t>(dim * kPlotLetters + index)] = std::move(inv);
      }
    }
  }

  in.hasNotebook = words[13] > 0;
  if (in.hasNotebook && !ReadLpString(r, in.notebook)) return msg::Inconsistent;
  MsgCode result = msg::Ok;
  // Only the exact marker counts here, unlike the notebook word, where any positive value does.
  in.hasSettings = words[14] == kMatrixMarker;
  if (in.hasSettings) {
    result = kReadWithSettings;
    for (std::int32_t& v : in.settings.ints) v = r.I32();
    for (Real& v : in.settings.reals) v = r.Real10();
    if (r.Failed()) return msg::Inconsistent;
    // Written whenever the entry is above 0, but read only under the marker:
    // other values come from files whose lists are not ours to read.
    if (in.settings.ints[19] == kMatrixMarker) {
      if (!sections->ReadGraphTexts(r, fileMulti)) return msg::Inconsistent;
      if (!sections->ReadGraphPictures(r, fileMulti)) return msg::Inconsistent;
    }
  }
  if (words[15] == kMatrixMarker && !sections->ReadGraphSettings(r, fileMulti))
    return msg::Inconsistent;
  // Catches a read past the end that no section reported itself.
  if (r.Failed()) return msg::Inconsistent;

  // The only point where the caller's look and table change; every failure has returned before it.
  look = std::move(in);
  table.TakeTable(staging);
  return result;
}
