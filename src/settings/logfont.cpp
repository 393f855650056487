/*
 * Handles the fixed-size face name of a logical font and moves the record through a byte stream.
 * WriteLogFont and ReadLogFont must name the fields in the same order, as nothing in the stream
 * marks them.
 */
#include "settings/logfont.h"

#include <algorithm>

std::string LogFont::Face() const {
  const auto end = std::find(faceName.begin(), faceName.end() - 1, '\0');
  return std::string(faceName.begin(), end);
}

void LogFont::SetFace(std::string_view face) {
  // Clearing first removes the tail of a longer old name, which would otherwise reach the file and
  // upset comparisons.
  faceName.fill('\0');
  face = face.substr(0, faceName.size() - 1);
  std::copy(face.begin(), face.end(), faceName.begin());
}

void WriteLogFont(ByteWriter& w, const LogFont& f) {
  w.I32(f.height);
  w.I32(f.width);
  w.I32(f.escapement);
  w.I32(f.orientation);
  w.I32(f.weight);
  w.U8(f.italic);
  w.U8(f.underline);
  w.U8(f.strikeOut);
  w.U8(f.charSet);
  w.U8(f.outPrecision);
  w.U8(f.clipPrecision);
  w.U8(f.quality);
  w.U8(f.pitchAndFamily);
  w.Bytes(f.faceName.data(), f.faceName.size());
}

LogFont ReadLogFont(ByteReader& r) {
  LogFont f;
  f.height = r.I32();
  f.width = r.I32();
  f.escapement = r.I32();
  f.orientation = r.I32();
  f.weight = r.I32();
  f.italic = r.U8();
  f.underline = r.U8();
  f.strikeOut = r.U8();
  f.charSet = r.U8();
  f.outPrecision = r.U8();
  f.clipPrecision = r.U8();
  f.quality = r.U8();
  f.pitchAndFamily = r.U8();
  r.Bytes(f.faceName.data(), f.faceName.size());
  return f;
}
