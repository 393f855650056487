#pragma once
// The matrix file (".fma"): the settings header part, the matrix header,
// the cells, the column records, the plot inventories of the
// multi-variable window, the notebook text, the MatrixSettings blocks and
// the sections the derived windows fill. Encoding and decoding are pure
// functions over bytes; the window writes the bytes atomically and reads
// the whole file before decoding.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/msgcodes.h"
#include "datamatrix/datamatrix.h"
#include "settings/settingsfile.h"

inline constexpr std::int32_t kMatrixMarker = 137;
// ReadFile's success code when the MatrixSettings blocks were present.
inline constexpr MsgCode kReadWithSettings = -37;
inline constexpr int kMatrixHeaderWords = 20;
inline constexpr int kMatrixSettingsLength = 20;
inline constexpr std::size_t kTextItemRecordSize = 179;

struct MatrixSettings {
  std::array<std::int32_t, kMatrixSettingsLength> ints{};
  std::array<Real, kMatrixSettingsLength> reals{};
  // The defaults of a new data table.
  static MatrixSettings Defaults();
};

// Everything of the file besides the table itself.
struct MatrixFileLook {
  SettingsHeaderPart head;                // written with kind 441 and version 11
  std::int32_t version = kWindowVersion;  // read: the file's version
  std::int32_t fieldWidth = 10;
  std::int32_t decimals = 4;
  bool scientific = false;
  bool hasBackgrounds = true;  // read: word 11 > 0
  std::array<std::int16_t, 4> backgrounds{34, 19, 19, 19};
  bool hasNotebook = true;
  std::string notebook;
  bool hasSettings = true;  // read: word 14 = 137
  MatrixSettings settings = MatrixSettings::Defaults();
};

// Sections 8 to 10, which belong to the derived windows. The base writes
// an empty list of text lists and of picture lists and no settings, and on
// reading checks and drops whatever lists a file holds. A derived window's reader
// must keep what it reads aside until the whole file has been accepted.
class MatrixFileSections {
 public:
  virtual ~MatrixFileSections() = default;
  virtual void WriteGraphTexts(ByteWriter& w) const { w.I16(0); }
  virtual void WriteGraphPictures(ByteWriter& w) const { w.I16(0); }
  virtual void WriteGraphSettings(ByteWriter&) const {}
  // False when the section is damaged.
  virtual bool ReadGraphTexts(ByteReader& r, bool multiVariable);
  virtual bool ReadGraphPictures(ByteReader& r, bool multiVariable);
  virtual bool ReadGraphSettings(ByteReader&, bool) { return true; }
  // The version of the file being read, set before the sections are read
  // (older files hold less in them).
  std::int32_t fileVersion = kWindowVersion;
};

// One text list and one picture list as the graph layers write them, read
// with every check of their readers and dropped. False when damaged.
bool SkipTextList(ByteReader& r);
bool SkipPictureList(ByteReader& r);

// The four background indices packed by powers of base, and back.
std::int32_t PackBackgrounds(const std::array<std::int16_t, 4>& b);
std::array<std::int16_t, 4> UnpackBackgrounds(std::int32_t packed, int base);

std::vector<std::uint8_t> EncodeMatrixFile(const MatrixFileLook& look, const DataMatrix& table,
                                           const MatrixFileSections* sections = nullptr);

// Decodes a whole file into look and table (a staging table of the
// window's kind: the window swaps it in only on success). Returns 0 or
// kReadWithSettings on success, else the message code, with nothing that
// the caller can see changed for it to keep: 8 for a header that cannot be
// read, another kind or a version outside 1..11; 6 for the other
// multi-variable flag, a file that ends early, or a count, index or text
// that does not fit the table; 20 for more cells than the second limit or
// a shape beyond the cost limit (DataMatrix::CheckCost).
MsgCode DecodeMatrixFile(const std::uint8_t* data, std::size_t size, MatrixFileLook& look,
                         DataMatrix& table, MatrixFileSections* sections = nullptr);
