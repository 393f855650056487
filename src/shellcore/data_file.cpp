#include "shellcore/data_file.h"

#include <cctype>
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/msgcodes.h"
#include "core/pathtext.h"
#include "settings/settingsfile.h"

DataFileCheck CheckDataFileName(std::string_view path) {
  // Longer than a path may be, or a damaged name: refused whole, whatever
  // it ends with, rather than taken for another name.
  if (!IsHeldPath(path)) return DataFileCheck::kNotMatrixFile;
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || path.size() - dot != 4) return DataFileCheck::kIgnored;
  std::string ext;
  for (char c : path.substr(dot + 1))
    ext.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return ext == "FMA" ? DataFileCheck::kOneVariable : DataFileCheck::kNotMatrixFile;
}

namespace {

constexpr std::size_t kHeaderBytes = 80;
// Fonts, colour roles and the reserved bytes between the settings header
// and the palette.
constexpr std::int64_t kHeaderPartFixed = kSettingsHeaderPartSize - 4 * kPaletteSize;

bool ReadBlock(std::istream& in, std::vector<std::uint8_t>& out) {
  out.assign(kHeaderBytes, 0);
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(kHeaderBytes));
  return in.gcount() == static_cast<std::streamsize>(kHeaderBytes);
}

}  // namespace

DataFileCheck InspectMatrixFile(std::istream& in) {
  std::vector<std::uint8_t> block;
  if (!in || !ReadBlock(in, block)) return DataFileCheck::kBadVersion;
  ByteReader header(block);
  const std::int32_t kind = header.I32();
  const std::int32_t version = header.I32();
  header.Skip(6 * 4);
  const std::int32_t paletteCount = header.I32();
  // A version below 1 is as foreign as one above ours.
  if (kind != KindNumber(WindowFileKind::MatrixFile) || version < 1 || version > kWindowVersion ||
      paletteCount < 0)
    return DataFileCheck::kBadVersion;
  in.seekg(kHeaderPartFixed + 4 * std::int64_t{paletteCount}, std::ios::beg);
  if (!in || !ReadBlock(in, block)) return DataFileCheck::kBadVersion;
  ByteReader matrix(block);
  matrix.Skip(10 * 4);
  return matrix.I32() != 0 ? DataFileCheck::kMultiVariable : DataFileCheck::kOneVariable;
}

int DataFileMessage(DataFileCheck check) {
  switch (check) {
    case DataFileCheck::kNotMatrixFile:
      return msg::CannotOpen;
    case DataFileCheck::kBadVersion:
      return msg::IncompatibleVersions;
    default:
      return 0;
  }
}
